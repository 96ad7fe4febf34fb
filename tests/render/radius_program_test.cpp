#include "render/radius_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/interpreter.h"
#include "core/messages.h"
#include "recording_sink.h"

using namespace drawing_test;

namespace {

class RadiusProgram : public testing::Test {
protected:
    void SetUp() override {
        fresh_drawing();
        radfunction_clear_program();
        radfunction_cache_reset(1);
    }
    void TearDown() override {
        radfunction_clear_program();
        radfunction_cache_reset(1);
    }
    // Compiles the program as `surface radfunction` does and returns what
    // it reported.
    std::string compile(const std::string& program) {
        testing::internal::CaptureStdout();
        execute_line("surface radfunction " + program);
        return testing::internal::GetCapturedStdout();
    }
};

// Programs against the values they must give; arc is the path angle.
TEST_F(RadiusProgram, programs_give_their_closed_forms) {
    const struct {
        const char* program;
        double arc, expected;
    } cases[] = {
        {"2 3", 0, 2},                       // the bottom of the stack
        {"5 0 div", 0, 5},                   // division by zero leaves a
        {"1 2 max 3 add", 0, 5},
        {"7 2 sub 3 exch div", 0, 3.0 / 5},
        {"-4 sqrt", 0, -4},                  // no root of a negative value
        {"9 sqrt dup mul", 0, 9},
        {"arc cos", 1.0, std::cos(1.0)},
        {"arc csaw", 0, 1},                  // the triangle wave in phase with cos
        {"arc csaw", M_PI, -1},
        {"arc ssaw", M_PI / 2, 1},
        {"arc csquare", 0.1, 1},
        {"arc ssquare", -0.1, -1},
        {"2 clamp -3 clamp add 0.25 clamp add", 0, 1.25},
        {"pi piby2 sub piby4 twopi add add", 0, M_PI / 2 + M_PI / 4 + 2 * M_PI},
        {"8 init 4", 0, 4},                  // init starts the program afresh
        {"cyl vcA mul vcphi add", 0, 0.9 * 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(compile(c.program), "");
        EXPECT_EQ(radius_program.mode, 1);
        params.HVB = c.arc;
        double r = 0;
        ASSERT_TRUE(radfunction_run(&r));
        EXPECT_NEAR(r, c.expected, 1e-12);
    }
}

// Any error drops the whole program: the tube goes back to `sradius`.
TEST_F(RadiusProgram, errors_are_reported_and_drop_the_program) {
    const struct {
        const char* program;
        const char* message;
    } cases[] = {
        {"1 add", " *** stack underflow for `add' command\n"},
        {"1 2 min add", " *** stack underflow for `add' command\n"},
        {"cos", " *** stack underflow for `cos' command\n"},
        {"1 exch", " *** stack underflow for `exch' command\n"},
        {"2 radius mul", " *** parameter `radius' is not a number\n"},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", " *** Stack overflow.\n\n"},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 dup", " *** Stack overflow.\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        compile("3");
        ASSERT_EQ(radius_program.mode, 1);
        EXPECT_EQ(compile(c.program), c.message);
        EXPECT_EQ(radius_program.mode, 0);
        EXPECT_TRUE(radius_program.steps.empty());
        double r = 0;
        EXPECT_FALSE(radfunction_run(&r));
    }
    // Sixteen values fit, and a program may go on with them.
    EXPECT_EQ(compile("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 add"), "");
    EXPECT_EQ(radius_program.mode, 1);
}

// The radius of the ring that ends band b is the program's value at the
// path angle of that ring: (b + 1) 2 pi / R, the seam's rebuilt ring at 2 pi.
TEST_F(RadiusProgram, the_tube_follows_the_program_at_every_ring) {
    params.sradius = 0.7;
    add_component(circle_points(16, 6), true);
    compile("cyl arc 3 mul cos 0.3 mul 1 add mul");
    draw_knot();
    const int n = params.nsegments, rings = 16 * params.ncurve;
    ASSERT_EQ(n % 2, 0);
    ASSERT_EQ(static_cast<int>(recorder.quads.size()), rings * n);
    for (int b = 0; b < rings; ++b) {
        // Corner 3 of side j and of side j + n/2 are opposite points of the
        // band's current ring.
        const RecordedQuad& a = recorder.quads[static_cast<size_t>(b * n)];
        const RecordedQuad& o = recorder.quads[static_cast<size_t>(b * n + n / 2)];
        double arc = (b + 1) * 2 * M_PI / rings;
        EXPECT_NEAR(distance(a.corner[3], o.corner[3]) / 2, 0.7 * (1 + 0.3 * std::cos(3 * arc)), 1e-9)
            << "band " << b;
    }
}

// Colours are stored before a program exists but reach the tube only while
// one runs; a last index without a colour is skipped.
TEST_F(RadiusProgram, bead_colours_apply_only_while_a_program_runs) {
    testing::internal::CaptureStdout();
    execute_line(std::string("surface colour 3 red 5 rgb:0/1/0 7"));
    execute_line(std::string("surface colour 99999999 blue"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "colour at bead #3 set to (1.00, 0.00, 0.00)\n"
              "colour at bead #5 set to (0.00, 1.00, 0.00)\n");
    EXPECT_EQ(radfunction_bead_colour(3), nullptr);
    compile("1");
    const double* red = radfunction_bead_colour(3);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red[0], 1.0);
    EXPECT_EQ(red[1], 0.0);
    EXPECT_LT(radfunction_bead_colour(7)[0], -0.5);   // unset
    execute_line(std::string("surface colour init"));
    EXPECT_LT(radfunction_bead_colour(3)[0], -0.5);
    execute_line(std::string("surface init"));
    EXPECT_EQ(radfunction_bead_colour(5), nullptr);
}

// The clock the `T` token reads is taken once per pass.
TEST_F(RadiusProgram, the_clock_is_sampled_at_the_start_of_each_pass) {
    add_component(circle_points(8), true);
    compile("T");
    radius_program.clock = -1;
    draw_knot();
    double taken = radius_program.clock;
    EXPECT_GE(taken, 0);
    double r = 0;
    radfunction_run(&r);
    EXPECT_EQ(r, taken);
}

}  // namespace
