// Field lines: where the tracers start, the four fields against truths
// computed here (the field of a polygon at its centre, the plane of a
// planar loop, the standard map's fixed point, a plain Euler integration),
// the counters, the traced lines against the plain one-thread reference,
// and the debug save.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "construct/lorenz.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "models/field.h"
#include "tests/models/field_reference.h"
#include "tests/render/recording_sink.h"
#include "tests/shown_output.h"

namespace {

using drawing_test::add_component;
using drawing_test::circle_points;

class Field : public testing::Test {
protected:
    void SetUp() override {
        drawing_test::fresh_drawing();
        field_defaults();
        field.K = 0.6;
    }
    void TearDown() override {
        field_defaults();
        field.trace = FieldTrace{};
        draw_state = DrawState{};
    }
    static std::string run(const std::string& line) {
        return shown([&] { execute_line(line); });
    }
    // The points of start s, strip k.
    static const FieldPoint* strip(int s, int k) {
        const FieldTrace& t = field.trace;
        return &t.points[(static_cast<size_t>(s) * t.strips + k) * t.strip_points];
    }
};

TEST_F(Field, the_grids_start_with_x_outermost_and_the_beads_in_index_order) {
    run("field type mag tracer grid ncells 2 npoints 1");
    field_trace();
    const std::vector<FieldPoint> grid = {{-10, -10, 0}, {-10, 0, 0}, {-10, 10, 0}, {0, -10, 0}, {0, 0, 0},
                                          {0, 10, 0},    {10, -10, 0}, {10, 0, 0},  {10, 10, 0}};
    EXPECT_EQ(field.trace.starts, grid);
    run("field tracer cubic ncells 1 gsize 2");
    field_trace();
    const std::vector<FieldPoint> cube = {{-2, -2, -2}, {-2, -2, 2}, {-2, 2, -2}, {-2, 2, 2},
                                          {2, -2, -2},  {2, -2, 2},  {2, 2, -2},  {2, 2, 2}};
    EXPECT_EQ(field.trace.starts, cube);
    add_component({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, true);
    run("field tracer beads");
    field_trace();
    EXPECT_EQ(field.trace.starts, (std::vector<FieldPoint>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    // Custom locations are the beads at the time of `install`, and stay.
    run("field install tracer custom");
    arena.bead_count = arena.component_count = 0;
    field_trace();
    EXPECT_EQ(field.trace.starts.size(), 3u);
    EXPECT_EQ(run("field install"), " *** nothing to install\n");
    EXPECT_EQ(field.custom.size(), 3u);
    field_defaults();
    run("field tracer custom");
    field_trace();
    EXPECT_TRUE(field.trace.starts.empty());
}

TEST_F(Field, the_field_at_the_centre_of_a_regular_polygon_is_its_exact_sum_along_the_normal) {
    // Each side of the n-gon of circumradius R lies at R cos(pi/n) from the
    // centre and subtends the half angle pi/n: the sides add up to
    // 2 n tan(pi/n) / R along +z for a loop running counter-clockwise.
    const int n = 12;
    const double R = 3;
    add_component(circle_points(n, R, 0), true);
    field.custom = {{0, 0, 0}, {0.7, -1.1, 0}};
    run("field type mag tracer custom npoints 3 step 0.5");
    field_trace();
    const FieldPoint* forward = strip(0, 0);
    EXPECT_NEAR(forward[1][2], 0.5 * 2 * n * std::tan(M_PI / n) / R, 1e-12);
    // In the plane of a planar loop the field is perpendicular to it: the
    // first step moves a start of the plane along z only, both ways.
    for (int s = 0; s < 2; s++)
        for (int k = 0; k < 2; k++) {
            const FieldPoint* p = strip(s, k);
            EXPECT_EQ(p[1][0], p[0][0]);
            EXPECT_EQ(p[1][1], p[0][1]);
            EXPECT_NE(p[1][2], 0);
            EXPECT_EQ(p[1][2], -strip(s, 1 - k)[1][2]);
        }
}

TEST_F(Field, a_closed_loop_counts_one_line_and_two_npoints_points_per_bead_and_stays_finite) {
    add_component(drawing_test::trefoil_points(20), true);
    run("field type magnetic npoints 50");
    field_trace();
    EXPECT_EQ(field.lines_drawn, 20);
    EXPECT_EQ(field.points_drawn, 2 * 20 * 50);
    EXPECT_EQ(run("field"),
              "Current field type is `magnetic', traced using the `beads' method.\n"
              "2000 points drawn in 20 field lines\n");
    // Every start sits on the two segments that meet at its bead.
    for (const FieldPoint& p : field.trace.points)
        for (double x : p) ASSERT_TRUE(std::isfinite(x));
    EXPECT_NE(strip(0, 0)[1], strip(0, 0)[0]);
    // The other fields count nothing.
    run("field type lorenz");
    field_trace();
    EXPECT_EQ(field.lines_drawn, 0);
    EXPECT_EQ(field.points_drawn, 0);
}

TEST_F(Field, the_traced_lines_agree_with_the_plain_one_thread_tracing) {
    add_component(drawing_test::trefoil_points(30), true);
    add_component(circle_points(9, 2, 1.5), true);
    run("field type magnetic tracer cubic ncells 3 gsize 6 npoints 60 step 0.05");
    field_trace();
    std::vector<FieldPoint> reference;
    field_reference::magnetic_lines(reference);
    ASSERT_EQ(field.trace.points.size(), reference.size());
    ASSERT_EQ(reference.size(), 64u * 2 * 61);
    for (size_t i = 0; i < reference.size(); i++)
        for (int k = 0; k < 3; k++)
            ASSERT_NEAR(field.trace.points[i][k], reference[i][k], 1e-9 * std::max(1.0, std::fabs(reference[i][k])))
                << "point " << i;
}

TEST_F(Field, the_lorenz_lines_take_twenty_euler_steps_per_point) {
    field.custom = {{1, 2, 3}, {-4, 0.5, 20}};
    run("field type lorenz tracer custom npoints 30 deltat 0.002");
    field_trace();
    const LorenzState& L = lorenz;
    for (int s = 0; s < 2; s++) {
        double x = field.custom[s][0], y = field.custom[s][1], z = field.custom[s][2];
        const FieldPoint* p = strip(s, 0);
        for (int k = 0; k <= 30; k++) {
            EXPECT_NEAR(p[k][0], x, 1e-12);
            EXPECT_NEAR(p[k][1], y, 1e-12);
            EXPECT_NEAR(p[k][2], z, 1e-12);
            for (int e = 0; e < 20; e++) {
                const double dx = L.sigma * (y - x), dy = x * (L.r - z) - y, dz = x * y - L.b * z;
                x += 0.002 * dx;
                y += 0.002 * dy;
                z += 0.002 * dz;
            }
        }
    }
}

TEST_F(Field, the_standard_maps_keep_the_fixed_point_and_wrap_into_the_square) {
    field.custom = {{-10, -10, 0}, {3, -2, 0}, {-10, -10, 4}};
    run("field type standardmap tracer custom npoints 40");
    field_trace();
    ASSERT_TRUE(field.trace.dots);
    for (int k = 0; k <= 40; k++) EXPECT_EQ(strip(0, 0)[k], (FieldPoint{-10, -10, 0}));
    const FieldPoint* p = strip(1, 0);
    EXPECT_EQ(p[0], (FieldPoint{3, -2, 0}));
    // One map step done by hand from the start's angles.
    const double p0 = 13 * M_PI / 10, t0 = 8 * M_PI / 10;
    const double p1 = std::fmod(p0 + 0.6 * std::sin(t0), 2 * M_PI), t1 = std::fmod(t0 + p1, 2 * M_PI);
    EXPECT_NEAR(p[1][0], p1 * 10 / M_PI - 10, 1e-12);
    EXPECT_NEAR(p[1][1], t1 * 10 / M_PI - 10, 1e-12);
    for (int k = 0; k <= 40; k++) {
        EXPECT_GE(p[k][0], -10);
        EXPECT_LT(p[k][0], 10);
        EXPECT_EQ(p[k][2], 0);
    }
    // The 3-D map draws at the start's height, with its own kick.
    run("field type 3d");
    field_trace();
    for (int k = 0; k <= 40; k++) EXPECT_EQ(strip(2, 0)[k], (FieldPoint{-10, -10, 4}));
    EXPECT_EQ(strip(1, 0)[0][2], 0);
}

TEST_F(Field, debug_8888_saves_the_magnetic_lines_of_one_pass_to_f) {
    char folder[] = "/tmp/yw-field-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    char* here = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(folder), 0);
    add_component(circle_points(6, 2, 0), true);
    field.custom = {{0, 0, 0}};
    run("field type mag tracer custom npoints 2");
    params.Debug = 8888;
    testing::internal::CaptureStdout();
    field_draw();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "opening file for saving!\nclosing file!\n");
    EXPECT_EQ(params.Debug, 0);
    std::ifstream in("f");
    std::stringstream text;
    text << in.rdbuf();
    std::string want;
    for (int k = 0; k < 2; k++) {
        for (int i = 0; i < 3; i++) {
            const FieldPoint& q = strip(0, k)[i];
            char line[100];
            snprintf(line, sizeof line, "%f %f %f\n", q[0], q[1], q[2]);
            want += line;
        }
        want += "\n";
    }
    EXPECT_EQ(text.str(), want);
    // The next pass saves nothing.
    unlink("f");
    field_draw();
    EXPECT_NE(access("f", F_OK), 0);
    ASSERT_EQ(chdir(here), 0);
    free(here);
    rmdir(folder);
}

TEST_F(Field, the_defaults_keep_the_kick) {
    run("field type mag tracer grid npoints 7 ncells 3 step 1 gsize 2 deltat 3 poff 1 toff 1 start 2 K 1.2");
    field_defaults();
    EXPECT_EQ(field.type, kFieldLorenz);
    EXPECT_EQ(field.tracer, kTracerBeads);
    EXPECT_EQ(field.npoints, 432);
    EXPECT_EQ(field.ncells, 8);
    EXPECT_EQ(field.step, 0.02);
    EXPECT_EQ(field.gsize, 10.0);
    EXPECT_EQ(field.deltat, 0.001);
    EXPECT_EQ(field.poff, 0.0);
    EXPECT_EQ(field.toff, 0.0);
    EXPECT_EQ(field.start, 0.0);
    EXPECT_EQ(field.K, 1.2);
}

TEST_F(Field, the_display_pass_hands_the_letter_f_to_the_field_lines) {
    add_component(circle_points(6, 2, 0), true);
    run("field type mag npoints 3");
    draw_state.slots.field_lines = field_draw;   // fresh_drawing emptied the slots
    draw_state.show_flags = kShowFieldLines;
    draw_knot();
    EXPECT_EQ(field.lines_drawn, 6);
    // Immediate drawing only: the geometry sink sees none of it.
    EXPECT_TRUE(drawing_test::recorder.calls.empty());
    EXPECT_EQ(drawing_test::recorder.vertex_calls, 0);
}

}  // namespace
