/*
 * Tests the commands that copy the arena into a scratch knot, edit it there and write it back, and
 * the tracing of a medial axis through a closed curve. Commands go through run_line, which returns
 * what they printed, while the axis functions are called directly. Both work on the global
 * workbench: test_knot_1 holds the curves and medial_axis the axis being built. An axis is cleared
 * with medial_axis_init, seeded near the curve's first point and then extended in steps of 0.2.
 */
#include "model/knot_workbench.h"

#include <gtest/gtest.h>

#include <cmath>

#include "arena_check.h"
#include "arena_fixture.h"

namespace {

// The first point lies at (radius, 0) and is not repeated at the end, since a filament built as
// closed adds the joining edge itself.
std::vector<Point3> circle(int n, double radius) {
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        points.push_back({radius * std::cos(a), radius * std::sin(a), 0});
    }
    return points;
}

std::vector<Point3> rectangle(double w, double h) { return {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}}; }

int count_of(const std::string& text, const std::string& word) {
    int n = 0;
    // The search resumes one character further on, so overlapping matches count: "aa" is found
    // twice in "aaa".
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

}  // namespace

class WorkbenchTest : public ::testing::Test {
protected:
    // The workbench outlives a test, so a curve or axis left there would otherwise show up in the
    // next test's counts.
    void SetUp() override {
        fresh_arena();
        workbench.test_knot_1 = Knot();
        workbench.medial_axis = Filament();
        workbench.axis_trace_flag = 0;
    }
};

TEST_F(WorkbenchTest, copy_f_then_t_gives_the_arena_back) {
    set_arena({{square_points(2), true}, {line_points(3, 5), false}});
    arena.components[1].rgb[2] = 0.75;
    run_line("copy f");
    set_arena({});
    params.dirty = 0;
    EXPECT_EQ(run_line("copy t"), "");
    EXPECT_EQ(params.dirty, 1);
    ASSERT_EQ(arena.component_count, 2);
    EXPECT_TRUE(arena.components[0].closed);
    EXPECT_FALSE(arena.components[1].closed);
    EXPECT_EQ(arena.components[1].rgb[2], 0.75);
    EXPECT_EQ(arena.bead_pos[2][0], 2);
    EXPECT_EQ(arena.bead_pos[6][0], 7);
    EXPECT_TRUE(arena_consistent());
    workbench.test_knot_1 = Knot();
    run_line("copy trace");   // only the first letter counts
    // Writing back an empty scratch knot empties the arena, although it held two components just
    // before.
    EXPECT_EQ(arena.component_count, 0);
}

TEST_F(WorkbenchTest, letters_and_their_reports) {
    set_arena({{square_points(), true}});
    run_line("copy +");
    run_line("copy +");
    EXPECT_EQ(workbench.test_knot_1.filaments.size(), 2u);
    run_line("copy N");
    EXPECT_EQ(run_line("copy i").substr(0, 10), "Test Name:");
    const std::string q = run_line("iq");
    // The query prints one line per filament, its index followed by its serial.
    EXPECT_EQ(q, "0: " + std::to_string(workbench.test_knot_1.filaments[0].serial) + "\n1: " +
                     std::to_string(workbench.test_knot_1.filaments[1].serial) + "\n");
    params.dirty = 0;
    EXPECT_EQ(run_line("copy q"), "unknown option `q'\n");
    EXPECT_EQ(run_line("copy"), "unknown option `'\n");
    // An unknown letter prints its message and must not mark the arena as changed.
    EXPECT_EQ(params.dirty, 0);
    EXPECT_EQ(run_line("ijoin"), "");
    run_line("copy o");
    EXPECT_FALSE(workbench.test_knot_1.filaments[0].closed);
    EXPECT_EQ(run_line("copy d"), "");
    EXPECT_EQ(workbench.test_knot_1.filaments.size(), 2u);
    workbench.test_knot_1 = Knot();
    EXPECT_EQ(run_line("iquery"), "");
}

TEST_F(WorkbenchTest, copy_z_rotates_the_first_loop_by_the_truncated_par1) {
    set_arena({{circle(6, 1), true}});
    run_line("copy f");
    const uint32_t fourth = workbench.test_knot_1.filaments[0].edges[3].serial;
    params.par1 = 3.7;
    // The number goes straight to standard output, which run_line captures.
    EXPECT_EQ(run_line("copy z"), "par1 is 3\n");
    // 3.7 is cut to 3, so the edge that stood at index 3 becomes the first.
    EXPECT_EQ(workbench.test_knot_1.filaments[0].edges[0].serial, fourth);
    workbench.test_knot_1 = Knot();
    // The value is printed before the knot is looked at, so it appears even when there is nothing
    // to shift.
    EXPECT_EQ(run_line("copy z"), "par1 is 3\nnothing to shift\n");
}

TEST_F(WorkbenchTest, seeding_starts_inside_the_curve_a_step_from_its_first_point) {
    Filament curve(circle(64, 3), true);
    medial_axis_init();
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(axis_extend(curve, true, false));
    const double* first = curve.edges.front().first.position;
    const Filament& axis = workbench.medial_axis;
    // Two successful extensions of a cleared axis leave a single edge, the same count that
    // axis_seed gives below.
    ASSERT_EQ(axis.edges.size(), 1u);
    for (const Vertex* v : {&axis.edges[0].first, &axis.edges[0].second}) {
        EXPECT_NEAR(std::hypot(v->position[0] - first[0], v->position[1] - first[1]), 0.2, 1e-9);
        EXPECT_TRUE(curve.contains_xy(v->position));
    }
    // The axis is shared, so without this reset the seed would be judged together with the edge
    // made above.
    medial_axis_init();
    axis_seed(curve);
    ASSERT_EQ(workbench.medial_axis.edges.size(), 1u);
    EXPECT_NEAR(workbench.medial_axis.edges[0].length(), 0.2, 1e-9);
    EXPECT_FALSE(axis_extend(Filament(), true, false));
}

TEST_F(WorkbenchTest, trace_all_replaces_the_curves_by_their_axes) {
    workbench.test_knot_1.filaments.push_back(Filament(rectangle(6, 2), true));
    workbench.test_knot_1.filaments.push_back(Filament(circle(40, 1.5), true));
    EXPECT_EQ(run_line("copy A"), "");
    ASSERT_EQ(workbench.test_knot_1.filaments.size(), 2u);
    // The curves are replaced in place, and an axis takes the index of its curve as its name.
    EXPECT_EQ(workbench.test_knot_1.filaments[0].name, "0");
    EXPECT_EQ(workbench.test_knot_1.filaments[1].name, "1");
    const Filament& axis = workbench.test_knot_1.filaments[0];
    ASSERT_GE(axis.edges.size(), 2u);
    EXPECT_EQ(axis.edges.front().first.position[2], -0.5);
    EXPECT_EQ(axis.edges.back().second.position[2], -0.5);
    // Every step is 0.2 long in the plane and stays inside the strip.
    const Filament strip(rectangle(6, 2), true);
    for (const Edge& e : axis.edges) {
        // Height is left out because the ends of the axis are set to z = -0.5, and only the
        // distance in the plane is fixed.
        EXPECT_NEAR(std::hypot(e.second.position[0] - e.first.position[0],
                               e.second.position[1] - e.first.position[1]),
                    0.2, 1e-9);
        EXPECT_TRUE(strip.contains_xy(e.second.position));
    }
    // The finished axes live in test_knot_1, so the working axis is left empty for the next trace.
    EXPECT_TRUE(workbench.medial_axis.edges.empty());
    EXPECT_EQ(workbench.axis_trace_flag, 1);
    workbench.test_knot_1 = Knot();
    EXPECT_EQ(run_line("copy A"), "Nothing to trace\n");
}

TEST_F(WorkbenchTest, a_trace_that_runs_too_long_stops_at_its_panic_point) {
    // The real limit is 1023 steps; a small one shows the same stop faster.
    Filament curve(circle(48, 400), true);
    medial_axis_init();
    axis_seed(curve);
    const std::string out = shown([&] { axis_trace(curve, 40); });
    EXPECT_EQ(count_of(out, "PANIC!\n"), 1);
    // The curve's centre is 400 away, some 2000 steps of 0.2, so the trace cannot finish first. It
    // stops once the limit is passed, not when it is met: 41 steps for a limit of 40, on top of
    // the seed's one edge.
    EXPECT_EQ(workbench.medial_axis.edges.size(), 1u + 41u);
}

TEST_F(WorkbenchTest, strict_steps_refuse_sharp_turns) {
    // Coming along +x to the origin, the point farthest from this curve lies
    // straight back, towards the curve's centre at (-1, 0).
    std::vector<Point3> points = circle(90, 1.3);
    // The circle now runs from x = -2.3 to 0.3, which leaves the origin inside it and close to its
    // right side.
    for (Point3& p : points) p[0] -= 1;
    const Filament curve(points, true);
    medial_axis_init();
    const double centre[3] = {0, 0, 0}, previous[3] = {-0.2, 0, 0};
    double out[3];
    EXPECT_TRUE(axis_step_search(curve, out, centre, previous, true, false));
    // The step of 0.2 lands back on the previous point, a full reversal. The last argument makes
    // the search refuse such a turn.
    EXPECT_NEAR(out[0], -0.2, 1e-6);
    EXPECT_FALSE(axis_step_search(curve, out, centre, previous, true, true));
    EXPECT_FALSE(axis_step_search(curve, out, centre, centre, true, false));   // no direction to turn from
}

TEST_F(WorkbenchTest, insane_filaments_are_reported) {
    Filament broken(circle(4, 1), true);
    broken.edges.pop_back();   // a loop that no longer closes
    broken.name = "loose";
    // The expected text takes its number from check_code, so the test holds whichever code this
    // damage gives. An empty filament counts as sane and prints nothing.
    EXPECT_EQ(shown([&] { report_insane_filament(broken); }),
              "*** filament loose is insane with error code " + std::to_string(broken.check_code()) + "!\n");
    EXPECT_EQ(shown([] { report_insane_filament(Filament()); }), "");
}
