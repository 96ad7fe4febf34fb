// rmsgo, the snaff trace image, bswap, fmax and the bounding-sphere test,
// each checked against what this file measures or reads back itself.
#include "dynamics/relax_utilities.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/conditions.h"
#include "render/geometry_sink.h"
#include "relax_fixture.h"
#include "tests/ui/x_session.h"

namespace {

// Gives each test a private scratch folder for the images it writes and deletes it afterwards.
// Hooks are global, so teardown clears the step hook even for a test that leaves it set.
class RelaxUtilities : public ::testing::Test {
protected:
    void SetUp() override {
        run_line("noop");   // the commands are registered
        fresh_relaxation();
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/yw-relax-utilities-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        relax_hooks.after_step = nullptr;
        std::filesystem::remove_all(folder);
    }
    std::string folder;
};

// A file that can't be opened reads as no bytes, so the header comparisons in the tests also catch
// an image that was never written.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- rmsgo

std::vector<Point3> start_positions;
std::vector<double> rms_after_step;   // measured by the test after every step
std::vector<bool> relaxing_seen;

// This is the root of the summed squares, not divided by the number of beads. With 24 beads that
// have each moved 0.1 it gives sqrt(24 * 0.01), about 0.49, so the distance asked for depends on
// the knot's size.
double rms_from_start() {
    double sum = 0;
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) sum += std::pow(arena.bead_pos[b][k] - start_positions[b][k], 2);
    return std::sqrt(sum);
}

// Runs as the after-step hook. It takes no arguments, so it leaves its measurements in the vectors
// above, one entry per step.
void record_step() {
    rms_after_step.push_back(rms_from_start());
    relaxing_seen.push_back(if_condition_holds("relaxing"));
}

TEST_F(RelaxUtilities, rmsgo_stops_at_the_first_step_that_reaches_the_distance) {
    std::vector<Point3> p;
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        // The sine shifts beads by at most 0.4 of a spacing. Neighbours keep at least a fifth of
        // the even gap, so the beads stay in order but are uneven enough for relaxation to move
        // them.
        const double t = 2 * M_PI * (i + 0.4 * std::sin(3.0 * i)) / n;
        p.push_back({4 * std::cos(t), 4 * std::sin(t), 0.5 * std::sin(2 * t)});
    }
    set_knot({{p, true}});
    start_positions = p;
    rms_after_step.clear();
    relaxing_seen.clear();
    relax_hooks.after_step = record_step;
    run_line("rmsgo init");
    const double D = 0.8;
    const std::string out = run_line("rmsgo 0.8");
    relax_hooks.after_step = nullptr;
    const int steps = static_cast<int>(rms_after_step.size());
    // Fatal on purpose: the check on the last step but one indexes steps - 2.
    ASSERT_GE(steps, 3) << out;
    EXPECT_EQ(out, std::to_string(steps) + " steps\n");
    EXPECT_GE(rms_after_step[steps - 1], D);
    EXPECT_LT(rms_after_step[steps - 2], D);
    // The run counts as relaxing for `if relaxing` while it runs, and only then.
    for (bool seen : relaxing_seen) EXPECT_TRUE(seen);
    EXPECT_FALSE(if_condition_holds("relaxing"));
}

// ---- snaff

TEST_F(RelaxUtilities, the_trace_of_the_default_unknot_reads_back_through_imagemagick) {
    if (!xtest::tool_exists("convert") || !xtest::tool_exists("identify")) GTEST_SKIP() << "no ImageMagick";
    run_line("unknot");
    const std::string out = run_line("snaff " + folder + "/trace 3 1");
    EXPECT_NE(out.find("size 80x3 pixels, 1 relaxation steps per row"), std::string::npos) << out;
    const std::string path = folder + "/trace.ppm";
    EXPECT_EQ(xtest::shell("identify -format '%w %h' " + path), "80 3");
    // Bead 0 starts at (8.25, 0, 0): (8.25 + 10) / 20 of 254, and 10 / 20 of 254.
    const std::string pixel = xtest::shell("convert " + path + " -crop 1x1+0+0 -depth 8 txt:-");
    EXPECT_NE(pixel.find("(231,127,127)"), std::string::npos) << pixel;
    EXPECT_EQ(params.iteration, 3);
}

// All rows fit one rule: with h = 3.5 / vscale, the byte is (x + h) / (2h) * 254, cut to a whole
// number and held within 0 to 254. For vscale 0.175, h is 20, and x = 10 gives 30 / 40 * 254 =
// 190.5, hence 190.
struct ByteCase {
    double vscale, coordinate;
    int byte;
};

TEST_F(RelaxUtilities, coordinates_map_to_bytes_by_the_view_scale) {
    const ByteCase cases[] = {{0.35, -10, 0},   {0.35, 10, 254}, {0.35, 25, 254}, {0.35, 0, 127},
                              {0.35, -11, 0},   {0.35, 9.96, 253}, {0.7, -5, 0},  {0.7, 5, 254},
                              {0.7, 0, 127},    {0.175, 10, 190}};
    for (const ByteCase& c : cases) {
        // Bead 0 has the same value on all three axes, so the first pixel's three bytes must
        // agree. The other two beads only fill out the row.
        set_knot({{{{c.coordinate, c.coordinate, c.coordinate}, {0, 30, 0}, {0, 60, 0}}, false}});
        params.scale = c.vscale;
        shown([&] { snaff_command((folder + "/b").c_str(), 1, 1, 3); });
        const std::string bytes = file_bytes(folder + "/b.ppm");
        const std::string header = "P6\n3 1\n255\n";
        // Must stop the test on a mismatch, because the loop below indexes past the header.
        ASSERT_EQ(bytes.substr(0, header.size()), header);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(static_cast<unsigned char>(bytes[header.size() + k]), c.byte)
                << "vscale " << c.vscale << " coordinate " << c.coordinate;
    }
}

// A step that adds a bead, as the stuck split does.
void add_bead_at_iteration_3() {
    // The hook runs after every step, and this guard makes the knot grow only once.
    if (params.iteration != 3) return;
    ComponentRecord& r = arena.components[0];
    // Writes the slot just past the component's last bead, which is free only because the knot has
    // a single component.
    for (int k = 0; k < 3; ++k) arena.bead_pos[r.last + 1][k] = arena.bead_pos[r.last][k] + 0.5;
    ++r.last;
    ++arena.bead_count;
    relink_all_components();
}

// Rows are taken before the steps that follow them: row 1 at iteration 0, row 2 at iteration 2.
// The bead arrives during the next two steps, so the run ends at iteration 4 with two rows, and
// the header must say 2 although 10 were requested.
TEST_F(RelaxUtilities, a_trace_stops_where_the_bead_count_changes_and_says_how_many_rows_it_holds) {
    set_knot({{ring_points(6, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), true}});
    relax_hooks.after_step = add_bead_at_iteration_3;
    const std::string out = shown([&] { snaff_command((folder + "/grow").c_str(), 10, 2, 3); });
    EXPECT_NE(out.find("*** The bead count changed to 7 during the trace; the image ends after row 2"),
              std::string::npos)
        << out;
    const std::string bytes = file_bytes(folder + "/grow.ppm");
    const std::string header = "P6\n6 2\n255\n";
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    EXPECT_EQ(bytes.size(), header.size() + 6 * 3 * 2);
    EXPECT_EQ(params.iteration, 4);
}

TEST_F(RelaxUtilities, a_trace_that_cannot_be_opened_writes_and_relaxes_nothing) {
    set_knot({{ring_points(6, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), true}});
    const std::string out = shown([&] { snaff_command((folder + "/missing/dir/t").c_str(), 5, 2, 3); });
    EXPECT_NE(out.find("can't open"), std::string::npos) << out;
    EXPECT_EQ(params.iteration, 0);
}

// ---- bswap

struct SwapCase {
    const char *a, *b;
    int first, second;   // arrays: 0 positions, 1 velocities, 2 forces, 3 previous positions
    bool moves_knot;
};

TEST_F(RelaxUtilities, bswap_exchanges_the_arrays_themselves_and_marks_what_changed) {
    const SwapCase cases[] = {{"l", "v", 0, 1, true},      {"vel", "loc", 0, 1, true}, {"a", "l", 0, 2, true},
                              {"s", "l", 0, 3, true},      {"a", "v", 1, 2, false},   {"a", "s", 2, 3, false},
                              {"velocity", "s", 1, 3, false}};
    for (const SwapCase& c : cases) {
        // Holds the array pointers, not the coordinates, so a swap that copied contents would
        // fail. They are read afresh for each case because earlier swaps are not undone.
        double(*before[4])[3] = {arena.bead_pos, arena.bead_vel, arena.bead_force, arena.bead_prev_pos};
        params.dirty = params.locdirty = 0;
        bswap_command(c.a, c.b);
        double(*after[4])[3] = {arena.bead_pos, arena.bead_vel, arena.bead_force, arena.bead_prev_pos};
        for (int k = 0; k < 4; ++k) {
            // For the case "a", "l" (0 and 2), slot 0 must now hold the old pointer 2 and slot 2
            // the old pointer 0, while 1 and 3 stay put.
            const int expected = k == c.first ? c.second : k == c.second ? c.first : k;
            EXPECT_EQ(after[k], before[expected]) << c.a << " " << c.b << " array " << k;
        }
        EXPECT_EQ(params.dirty, 1);
        EXPECT_EQ(params.locdirty, c.moves_knot ? 1 : 0) << c.a << " " << c.b;
    }
}

// ---- fmax

TEST_F(RelaxUtilities, fmax_ties_go_to_the_lowest_bead_and_the_drawing_can_ask_for_the_scale) {
    set_knot({{line_points(5), false}});
    // Bead 1 has force (3, 4, 0) and bead 3 has (0, 0, -5), both of length 5; bead 4 falls just
    // short at 4.9.
    arena.bead_force[1][0] = 3;
    arena.bead_force[1][1] = 4;
    arena.bead_force[3][2] = -5;
    arena.bead_force[4][0] = 4.9;
    EXPECT_EQ(shown([] { fmax_report(""); }), "Maximum force of 5.000000 on bead 1.\n");
    // The report only prints; the stored scale changes when the drawing's callback runs below.
    EXPECT_EQ(params.fmax, 0);
    ASSERT_NE(sink_state.callbacks.max_force_report_set, nullptr);
    shown([] { sink_state.callbacks.max_force_report_set(); });
    EXPECT_EQ(params.fmax, 5);
}

// ---- bounding spheres

// Four beads at distance 1 from the centre: mean and radius are exact.
std::vector<Point3> diamond(double cx, double cy) {
    return {{cx + 1, cy, 0}, {cx, cy + 1, 0}, {cx - 1, cy, 0}, {cx, cy - 1, 0}};
}

struct SphereCase {
    std::vector<std::array<double, 2>> centres;
    int disjoint;
};

// Each diamond has radius 1, so two are disjoint from a centre distance of 2 upwards: 2 passes and
// 1.9 fails. In the last case the overlapping pair is 1.5 apart and excludes the first component,
// so comparing against component 0 alone would miss it.
TEST_F(RelaxUtilities, bounding_spheres_that_only_touch_count_as_disjoint) {
    const SphereCase cases[] = {
        {{{0, 0}}, 1},
        {{{0, 0}, {2, 0}}, 1},                  // touching
        {{{0, 0}, {1.9, 0}}, 0},
        {{{0, 0}, {0, 5}, {3, 0}}, 1},
        {{{0, 0}, {5, 5}, {5, 6.5}}, 0},        // only the last two overlap
    };
    for (const SphereCase& c : cases) {
        std::vector<TestComponent> components;
        for (const auto& centre : c.centres) components.push_back({diamond(centre[0], centre[1]), true});
        set_knot(components);
        EXPECT_EQ(bounding_spheres_disjoint(), c.disjoint) << c.centres.size() << " components";
        EXPECT_EQ(if_condition_holds("compsep"), c.disjoint == 1);
    }
}

}  // namespace
