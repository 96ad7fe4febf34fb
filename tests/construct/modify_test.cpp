// Deformations of the current knot: mangle, jitter, snap, flex, bend,
// moebius, alternate and embed.
#include "construct/modify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/util/random.h"
#include "dynamics/bead_weights.h"
#include "dynamics/energy.h"
#include "dynamics/movers.h"
#include "edit_fixture.h"
#include "knot_truths.h"
#include "model/geometry.h"
#include "model/transform.h"
#include "model/utility_sphere.h"

namespace {

class ModifyTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        params.verbose = 1;
        modify_state = ModifyState();
        bead_weights.in_use = false;
        for (int& f : mover_settings.self_avoid) f = 1;
        utility_sphere = UtilitySphere();
    }
};

std::vector<P3> positions() {
    std::vector<P3> p;
    for (int b = 0; b < arena.bead_count; ++b) p.push_back({arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]});
    return p;
}

double largest_difference(const std::vector<P3>& a, const std::vector<P3>& b) {
    double worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(a[i][k] - b[i][k]));
    return worst;
}

// One crankshaft move as the design states it, on a copy of the positions:
// b, then b2 until it is neither b nor a neighbour, the direction of the
// walk on a closed component, the angle; the beads strictly inside the arc
// turn about the axis. Returns the two axis beads.
std::pair<int, int> reference_move(double angle, std::vector<P3>& p) {
    const int b = random_int(0, arena.bead_count);
    int c = 0;
    while (arena.components[c].last < b) ++c;
    const ComponentRecord& r = arena.components[c];
    if (r.last - r.first < 3) return {-1, -1};
    int b2;
    do b2 = random_int(r.first, r.last + 1);
    while (b2 == b || b2 == arena.bead_prev[b] || b2 == arena.bead_next[b]);
    Vec3 a = {p[b][0], p[b][1], p[b][2]}, d, e1, e2;
    for (int k = 0; k < 3; ++k) d[k] = p[b2][k] - a[k];
    vec3_normalize(d, d);
    vec3_perpendicular(e1, d);
    vec3_normalize(e1, e1);
    vec3_cross(e2, e1, d);
    const int32_t* step = arena.bead_next;
    int from = std::min(b, b2), to = std::max(b, b2);
    if (r.closed) {
        from = b;
        to = b2;
        if (random_uniform() < 0.5) step = arena.bead_prev;
    }
    const double theta = random_real(-angle, angle);
    for (int k = step[from]; k != to; k = step[k]) {
        double q[3];
        for (int i = 0; i < 3; ++i) q[i] = p[k][i] - a[i];
        const double x = vec3_dot(q, e1), y = vec3_dot(q, e2), z = vec3_dot(q, d);
        const double phi = std::atan2(y, x) + theta, rho = std::hypot(x, y);
        for (int i = 0; i < 3; ++i) p[k][i] = a[i] + rho * std::cos(phi) * e1[i] + rho * std::sin(phi) * e2[i] + z * d[i];
    }
    return {b, b2};
}

TEST_F(ModifyTest, crankshaft_moves_draw_in_order_and_keep_their_axis) {
    knot({{truths::trefoil(120), true}, {line_points(30, 20), false}, {line_points(3, 40), true}});
    std::vector<P3> expected = positions();
    sRand(17);
    std::vector<std::pair<int, int>> axes;
    for (int i = 0; i < 60; ++i) axes.push_back(reference_move(0.4, expected));
    sRand(17);
    for (int i = 0; i < 60; ++i) {
        const std::vector<P3> before = positions();
        mangle_knot_once(0.4);
        const auto [b, b2] = axes[i];
        if (b < 0) {
            EXPECT_EQ(largest_difference(before, positions()), 0);   // the three-bead ring stays
            continue;
        }
        for (int e : {b, b2})
            for (int k = 0; k < 3; ++k) EXPECT_EQ(arena.bead_pos[e][k], before[e][k]);
    }
    EXPECT_LT(largest_difference(positions(), expected), 1e-9);
    const int32_t after_moves = random_stream.random_state;
    sRand(17);
    std::vector<P3> p = positions();
    for (int i = 0; i < 60; ++i) reference_move(0.4, p);
    EXPECT_EQ(random_stream.random_state, after_moves);   // the same number of draws
}

TEST_F(ModifyTest, arcs_longer_than_a_thousand_beads_are_turned) {
    knot({{ring_points(3000, 500), true}});
    sRand(3);
    int longest = 0;
    for (int i = 0; i < 20; ++i) {
        const std::vector<P3> before = positions();
        mangle_knot_once(0.1);
        int moved = 0;
        const std::vector<P3> after = positions();
        for (size_t b = 0; b < after.size(); ++b) moved += after[b] != before[b];
        longest = std::max(longest, moved);
    }
    EXPECT_GT(longest, 1023);
}

// The design's loop, with the whole safe-position test after every move.
std::string reference_mangle(int n, double degrees, int centre, int safe) {
    return shown([&] {
        const double angle = degrees * M_PI / 180;
        const bool constrained = modify_state.inside || modify_state.outside;
        int successes = 0;
        for (int i = 0; i < n; ++i) {
            if (constrained) save_bead_positions();
            if (safe) {
                save_bead_positions();
                mangle_knot_once(angle);
                if (is_safe_position()) {
                    ++successes;
                } else {
                    std::memcpy(arena.bead_pos, arena.bead_prev_pos, sizeof arena.bead_pos[0] * arena.bead_count);
                }
            } else {
                mangle_knot_once(angle);
            }
            if (centre > 0 && i % centre == centre - 1) centre_knot_default();
            if (constrained) {
                double largest, smallest;
                origin_distance_range(&largest, &smallest);
                if ((modify_state.inside && largest > modify_state.inside_radius) ||
                    (modify_state.outside && smallest < modify_state.outside_radius))
                    std::memcpy(arena.bead_pos, arena.bead_prev_pos, sizeof arena.bead_pos[0] * arena.bead_count);
            }
        }
        if (safe) message_printf("%d of %d succeeded.\n", successes, n);
    });
}

// The safe form answers from the segments a move changed; it must keep and
// refuse exactly the moves the whole test keeps and refuses: with several
// components, one of them without self-avoidance, from a knot that starts
// unsafe, with centring and with a constraint.
TEST_F(ModifyTest, safe_mangle_keeps_exactly_the_moves_the_whole_test_keeps) {
    const struct {
        const char* line;
        int n, centre;
        double degrees;
        bool start_unsafe, inside;
    } cases[] = {
        {"mangle 400 40 0 0 1", 400, 0, 40, false, false},
        {"mangle 400 90 0 7 1", 400, 7, 90, true, false},
        {"mangle 300 60 0 0 1", 300, 0, 60, false, true},
    };
    for (const auto& c : cases) {
        std::vector<TestComponent> k = {{truths::trefoil(150, 0.4), true},
                                        {ring_points(40, 1.5), true},
                                        {line_points(10, -4.5, 0.5), false}};
        for (auto& p : k[1].points) p[0] += 8;
        for (auto& p : k[2].points) p[2] = 4;
        // A ring that touches the other one at one place: unsafe until a
        // move parts them there.
        if (c.start_unsafe) {
            std::vector<Point3> touching;
            for (const auto& p : ring_points(40, 1.5)) touching.push_back({p[0] + 10.95, 0, p[1]});
            k.push_back({touching, true});
        }
        knot(k);
        mover_settings.self_avoid[2] = 0;
        modify_state.inside = c.inside;
        modify_state.inside_radius = 9.8;
        ASSERT_EQ(is_safe_position(), c.start_unsafe ? 0 : 1);
        const std::vector<P3> start = positions();
        sRand(5);
        const std::string expected = reference_mangle(c.n, c.degrees, c.centre, 1);
        const std::vector<P3> result = positions();
        set_arena(k);
        sRand(5);
        EXPECT_EQ(run(c.line), expected) << c.line;
        EXPECT_EQ(largest_difference(positions(), result), 0) << c.line;
        EXPECT_NE(largest_difference(start, result), 0) << c.line;
        EXPECT_NE(expected, "0 of " + std::to_string(c.n) + " succeeded.\n");
        EXPECT_NE(expected, std::to_string(c.n) + " of " + std::to_string(c.n) + " succeeded.\n");
    }
}

// The safe form tests the knot where a move ends, not on the way there: a
// move no bead of which travels as far as `close` cannot carry a strand
// through another one unseen, so a long run of such moves keeps the knot
// type. (Larger turns of long arcs can jump strands across each other and
// still end safe.) Neither knot is 20 across, so a turn of 0.34 degrees
// moves no bead by more than 0.119.
TEST_F(ModifyTest, safe_mangle_with_small_turns_keeps_the_knot_type) {
    const struct {
        std::vector<P3> points;
        int64_t det;
    } knots[] = {{truths::trefoil(160), 3}, {truths::figure_eight(200, 3.2), 5}};
    for (const auto& k : knots) {
        knot({{k.points, true}});
        ASSERT_EQ(truths::determinant(k.points), k.det);
        ASSERT_EQ(run("safe -s"), "true\n");
        sRand(11);
        const std::string report = run("mangle 2000 0.34 0 0 1");
        EXPECT_NE(report.find(" of 2000 succeeded.\n"), std::string::npos);
        EXPECT_GT(largest_difference(k.points, component_points(0)), 0.3);
        EXPECT_EQ(truths::determinant(component_points(0)), k.det);
        EXPECT_EQ(run("safe -s"), "true\n");
        // Wide turns keep the knot safe where they end.
        run("mangle 300 30 0 0 1");
        EXPECT_EQ(run("safe -s"), "true\n");
    }
}

TEST_F(ModifyTest, constraints_hold_the_knot_inside_or_outside_a_sphere) {
    knot({{ring_points(60, 5), true}});
    EXPECT_EQ(run("mangle inside 7"), "mangling inside a sphere of radius 7.000000 \n");
    sRand(2);
    run("mangle 500 60");
    double largest, smallest;
    origin_distance_range(&largest, &smallest);
    EXPECT_LE(largest, 7.0);
    EXPECT_EQ(run("mangle i 0"), "mangling freely\n");
    EXPECT_EQ(run("mangle out 4.5"), "mangling outside a sphere of radius 4.500000 \n");
    knot({{ring_points(60, 5), true}});
    run("mangle 500 60");
    origin_distance_range(&largest, &smallest);
    EXPECT_GE(smallest, 4.5);
    EXPECT_EQ(run("mangle inside 30"),
              "mangling inside a sphere of radius 30.000000 and outside a sphere of radius 4.500000 \n");
    run("reset");
    EXPECT_FALSE(modify_state.inside || modify_state.outside);
}

// The minimisation keeps a move only when it lowers the MD energy; the
// keyword alone turns by 0 degrees and so changes nothing beyond rounding.
TEST_F(ModifyTest, minemd_only_lowers_the_md_energy) {
    std::vector<Point3> wobbly = truths::trefoil(60);
    for (size_t i = 0; i < wobbly.size(); i += 3) wobbly[i][2] += 0.8;
    knot({{wobbly, true}});
    const double before = energy_md();
    sRand(4);
    EXPECT_EQ(run("mangle minemd"), "");
    EXPECT_LT(largest_difference(positions(), wobbly), 1e-12);
    run("mangle minemd 300 10");
    EXPECT_LT(energy_md(), before);
    EXPECT_NE(largest_difference(positions(), wobbly), 0);
}

TEST_F(ModifyTest, mangle_and_jitter_go_back_with_undo) {
    knot({{truths::trefoil(50), true}});
    const std::vector<P3> start = positions();
    for (const char* line : {"mangle 20", "jitter 0.5", "jitter 7 2", "snap 0.5", "bend 1.4", "moebius",
                             "alternate", "mbead 3 1 1 1"}) {
        knot_memory.undo_dirty = 1;
        run(line);
        EXPECT_NE(largest_difference(start, positions()), 0) << line;
        knot_memory.undo_last_step = -1e9;   // a step of its own, not a walk back
        run("undo");
        EXPECT_EQ(largest_difference(start, positions()), 0) << line;
    }
}

TEST_F(ModifyTest, jitter_moves_beads_within_the_amount) {
    knot({{ring_points(40, 5), true}});
    std::vector<P3> start = positions();
    run("jitter 0.25");
    double largest = 0;
    for (int b = 0; b < 40; ++b) largest = std::max(largest, vec3_distance(arena.bead_pos[b], start[b].data()));
    EXPECT_LE(largest, 0.25);
    EXPECT_GT(largest, 0.1);
    start = positions();
    run("jitter 6 0.5");
    for (int b = 0; b < 40; ++b) EXPECT_EQ(arena.bead_pos[b][0] != start[b][0], b == 6);
    EXPECT_EQ(run("jitter 40 1"), " *** bad bead number 40\n");
    EXPECT_EQ(run("jitter -1 1"), " *** bad bead number -1\n");
    EXPECT_EQ(largest_difference(start, positions()) > 0.5, false);
    // Weights scale the displacement: a weight of 0 holds a bead.
    start = positions();
    bead_weights.in_use = true;
    for (int b = 0; b < 40; ++b) arena.bead_rmass[b] = b < 20 ? 0 : 1;
    run("jitter 0.3");
    for (int b = 0; b < 40; ++b) EXPECT_EQ(arena.bead_pos[b][1] == start[b][1], b < 20) << b;
}

TEST_F(ModifyTest, snap_and_flex_and_mbead) {
    knot({{ring_points(12, 3.3), true}, {line_points(4, 10), false}});
    run("snap 0.5");
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(std::fmod(arena.bead_pos[b][k] * 2, 1.0), 0.0);
    EXPECT_EQ(run("snap 0"), " *** bad parameter value (0.000000)\n");
    EXPECT_EQ(run("snap -2"), " *** bad parameter value (-2.000000)\n");
    const std::vector<P3> p = positions();
    run("flex 5");
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(arena.bead_pos[5][k], p[4][k] + p[6][k] - p[5][k]);
    EXPECT_EQ(run("flex 12"), " *** bead 12 cannot be flexed\n");
    EXPECT_EQ(run("flex 15"), " *** bead 15 cannot be flexed\n");
    EXPECT_EQ(run("flex 16"), " *** bad bead number 16\n");
    EXPECT_EQ(run("flex"), " *** needs an argument (bead number or command)\n");
    run("flex 13");
    EXPECT_DOUBLE_EQ(arena.bead_pos[13][0], 11);   // a straight run reflects onto itself
    EXPECT_EQ(run("mbead 13 to 1 2 3; mbead 13 0.5 0 -1; mbead 13"), "bead 13 at 1.500000 2.000000 2.000000\n");
    EXPECT_EQ(run("mbead 16"), " *** bad value (16) for bead number\n");
    const std::string usage =
        "Usage:\n  mbead BEAD           -- to query location\n  mbead BEAD to X Y Z  -- absolute move\n"
        "  mbead BEAD DX DY DZ  -- relative move\n";
    EXPECT_EQ(run("mbead"), usage);
    EXPECT_EQ(run("mbead 2 1 2"), usage);
    EXPECT_EQ(run("mbead 2 at 1 2 3"), usage);
}

TEST_F(ModifyTest, addbead_extends_the_last_component_or_starts_one) {
    EXPECT_EQ(run("addbead 1 2 3; addbead 2 2 3; addbead newcomp; addbead 5 5 5; addbead 6 5 5"), "");
    EXPECT_EQ(layout(), "2o:2o");
    EXPECT_EQ(arena.bead_pos[2][0], 5);
    EXPECT_EQ(params.nbeads, 4);
    EXPECT_EQ(params.ncomps, 2);
    EXPECT_EQ(arena.bead_next[3], 2);
    EXPECT_EQ(run("addbead x"), " *** Unknown option, try: newcomp | x y z\n");
    EXPECT_EQ(run("addbead 1 2 3 4"), " *** Expecting three numeric arguments\n");
    EXPECT_EQ(run("addbead 1 b 3"), " *** Expecting three numeric arguments\n");
    EXPECT_EQ(layout(), "2o:2o");
}

// Bending about the utility sphere keeps every bead's distance from its
// centre and the beads on the line from the centre to the origin.
TEST_F(ModifyTest, bend_turns_beads_about_the_sphere_centre) {
    std::vector<Point3> pts = ring_points(30, 4);
    pts.push_back({0, 0, 3});
    pts.push_back({0, 0, -2});
    knot({{pts, true}});
    EXPECT_EQ(run("bend 1"), "Utility sphere moved away from origin to 0,0,15\n");
    EXPECT_LT(largest_difference(positions(), pts), 1e-12);
    EXPECT_EQ(run("bend 1.7"), "");
    for (size_t b = 0; b < pts.size(); ++b) {
        const double centre[3] = {0, 0, 15};
        EXPECT_NEAR(vec3_distance(arena.bead_pos[b], centre), vec3_distance(pts[b].data(), centre), 1e-9);
    }
    for (int b : {30, 31})
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(arena.bead_pos[b][k], pts[b][k], 1e-9);
    EXPECT_GT(largest_difference(positions(), pts), 1);
}

// Inversion is its own inverse and reverses orientation: the linking
// number of a link away from the centre changes sign.
TEST_F(ModifyTest, moebius_twice_restores_and_once_mirrors) {
    std::vector<Point3> a = ring_points(200, 2), b = ring_points(200, 2);
    for (auto& p : a) p[0] += 9;
    for (auto& p : b) p = {p[0] + 11, 0.3, p[1]};
    knot({{a, true}, {b, true}});
    ASSERT_EQ(std::abs(truths::linking_number(component_points(0), component_points(1))), 1);
    const int before = truths::linking_number(component_points(0), component_points(1));
    const std::vector<P3> start = positions();
    run("moebius");
    EXPECT_EQ(truths::linking_number(component_points(0), component_points(1)), -before);
    run("moeb");
    EXPECT_LT(largest_difference(start, positions()), 1e-9);
    vec3_copy(utility_sphere.centre, arena.bead_pos[0]);
    run("moebius");   // a bead at the centre stays there
    for (int k = 0; k < 3; ++k) EXPECT_EQ(arena.bead_pos[0][k], utility_sphere.centre[k]);
}

// The flat trefoil diagram made alternating is the trefoil again; the
// sequence decides the first crossing segments, then they alternate.
TEST_F(ModifyTest, alternate_lifts_crossing_segments_in_turn) {
    // 301 beads: no crossing of the diagram falls on a bead.
    knot({{truths::trefoil(301), true}});
    run("alternate uu");
    std::vector<double> heights;
    for (int b = 0; b < 301; ++b) {
        const double z = arena.bead_pos[b][2];
        EXPECT_TRUE(z == 0 || z == 1 || z == -1);
        // Each flagged segment starts a pair of beads at its height.
        if (z != 0 && (heights.empty() || arena.bead_pos[b - 1][2] == 0)) heights.push_back(z);
    }
    EXPECT_EQ(heights, (std::vector<double>{-1, -1, 1, -1, 1, -1}));
    run("alternate");
    EXPECT_EQ(truths::determinant(component_points(0), false), 3);
    params.verbose = 2;
    EXPECT_EQ(run("alternate ouou"), "sequence length is 4\n");
    run("delete all");
    EXPECT_EQ(run("alternate"), " *** nothing to make alternating!\n");
}

TEST_F(ModifyTest, embed_circle_spaces_all_beads_round_a_circle) {
    knot({{truths::trefoil(60), true}, {line_points(40), false}});
    run("embed circle");
    for (int i = 0; i < 100; ++i) {
        EXPECT_NEAR(std::hypot(arena.bead_pos[i][0], arena.bead_pos[i][1]), 10, 1e-12);
        EXPECT_NEAR(std::atan2(arena.bead_pos[i][1], arena.bead_pos[i][0]),
                    std::remainder(2 * M_PI * i / 100, 2 * M_PI), 1e-12);
    }
    run("embed circle 3");
    EXPECT_NEAR(arena.bead_pos[25][1], 3, 1e-12);
    // On the lattice every step between neighbouring beads is one unit
    // along an axis, the closing step of the closed component too.
    run("embed clk");
    ASSERT_EQ(arena.component_count, 2);
    for (int c = 0; c < 2; ++c) {
        const ComponentRecord& r = arena.components[c];
        EXPECT_EQ(r.closed, c == 0 ? 1 : 0);
        for (int b = r.first; b < r.last + (r.closed ? 1 : 0); ++b) {
            const int next = b == r.last ? r.first : b + 1;
            double steps = 0;
            for (int k = 0; k < 3; ++k) steps += std::fabs(arena.bead_pos[next][k] - arena.bead_pos[b][k]);
            EXPECT_EQ(steps, 1.0) << "component " << c << " bead " << b;
        }
    }
    EXPECT_EQ(run("embed x"), " *** unknown option, choose from: circle [radius]    clk\n");
}

}  // namespace
