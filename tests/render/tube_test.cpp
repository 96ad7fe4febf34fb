#include "render/tube.h"

#include <gtest/gtest.h>

#include <cmath>

#include "recording_sink.h"
#include "render/draw.h"

using namespace drawing_test;

namespace {

class SmoothTube : public testing::Test {
protected:
    void SetUp() override { fresh_drawing(); }
};

TEST_F(SmoothTube, closed_component_emits_beads_times_ncurve_times_nsegments_quads) {
    const struct { int beads, ncurve, nsegments; } cases[] = {
        {12, 3, 12}, {7, 1, 5}, {20, 4, 2}, {5, 6, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.beads << " beads, ncurve " << c.ncurve
                                        << ", nsegments " << c.nsegments);
        fresh_drawing();
        params.ncurve = c.ncurve;
        params.nsegments = c.nsegments;
        add_component(circle_points(c.beads), true);
        draw_knot();
        int expected = c.beads * c.ncurve * c.nsegments;
        EXPECT_EQ(static_cast<int>(recorder.quads.size()), expected);
        EXPECT_EQ(params.par_Npoly, expected);
        EXPECT_EQ(params.dirty, 0);
    }
}

// Every quad runs previous j, previous j+1, current j+1, current j; within
// a band the next quad shares the edge (previous j+1, current j+1).
TEST_F(SmoothTube, quads_share_edges_and_normals_point_away_from_the_centre_curve) {
    add_component(circle_points(10), true);
    draw_knot();
    const int n = params.nsegments;
    ASSERT_EQ(static_cast<int>(recorder.quads.size()), 10 * 3 * n);
    for (size_t q = 0; q < recorder.quads.size(); ++q) {
        const RecordedQuad& a = recorder.quads[q];
        const RecordedQuad& b = recorder.quads[q - q % n + (q % n + 1) % n];
        EXPECT_LT(distance(a.corner[1], b.corner[0]), 1e-9) << "quad " << q;
        EXPECT_LT(distance(a.corner[2], b.corner[3]), 1e-9) << "quad " << q;
        for (int k = 0; k < 4; ++k) {
            double len = std::sqrt(a.normal[k][0] * a.normal[k][0] +
                                   a.normal[k][1] * a.normal[k][1] +
                                   a.normal[k][2] * a.normal[k][2]);
            EXPECT_NEAR(len, 1.0, 1e-9);
        }
        // Each corner stands at sradius along its normal from its ring's
        // centre: corners 0, 1 share one centre, corners 2, 3 the next.
        for (int pair : {0, 2}) {
            P3 c0, c1;
            for (int k = 0; k < 3; ++k) {
                c0[k] = a.corner[pair][k] - params.sradius * a.normal[pair][k];
                c1[k] = a.corner[pair + 1][k] - params.sradius * a.normal[pair + 1][k];
            }
            EXPECT_LT(distance(c0, c1), 1e-9) << "quad " << q;
        }
    }
    // Bands follow the path: a band's first ring is the previous band's second.
    for (size_t q = n; q < recorder.quads.size(); ++q)
        EXPECT_LT(distance(recorder.quads[q].corner[0], recorder.quads[q - n].corner[3]), 1e-9);
}

TEST_F(SmoothTube, two_segments_make_a_ribbon_and_one_curve_step_visits_edge_midpoints) {
    params.nsegments = 2;
    params.ncurve = 1;
    add_component(circle_points(8), true);
    draw_knot();
    EXPECT_EQ(recorder.quads.size(), 8u * 1 * 2);
    // With one step per bead the rings stand at the edge midpoints: their
    // centres (the mean of the two ribbon corners) lie on the chords.
    auto pts = circle_points(8);
    for (size_t q = 0; q + 1 < recorder.quads.size(); q += 2) {
        const RecordedQuad& a = recorder.quads[q];
        P3 centre;
        for (int k = 0; k < 3; ++k) centre[k] = (a.corner[3][k] + a.corner[2][k]) / 2;
        double best = 1e9;
        for (int i = 0; i < 8; ++i) {
            P3 m;
            for (int k = 0; k < 3; ++k) m[k] = (pts[i][k] + pts[(i + 1) % 8][k]) / 2;
            best = std::min(best, distance(centre, m));
        }
        EXPECT_LT(best, 1e-9);
    }
}

// The measurement leaves the closing residual of the frame: drawn with the
// stored twist, the seam's residual turn is a small fraction of the one
// measured without twist (the rest is a whole-point offset of the seam).
TEST_F(SmoothTube, measured_twist_closes_the_seam_of_a_twisted_frame) {
    add_component(trefoil_points(300), true);
    draw_knot();
    double untwisted = params.test_twist;
    EXPECT_GT(std::fabs(untwisted), 0.1);   // a non-planar curve's frame does not close
    compute_tube_twists(1, 0);
    double stored = arena.components[0].twist;
    EXPECT_DOUBLE_EQ(stored, untwisted);
    EXPECT_EQ(params.itw, 0);   // one component: the pass keeps the global twist
    EXPECT_EQ(params.dirty, 1);
    EXPECT_EQ(params.twist, stored);
    install_recorder();
    draw_knot();
    EXPECT_LT(std::fabs(params.test_twist), 0.15 * std::fabs(untwisted));
}

TEST_F(SmoothTube, planar_circle_closes_without_twist) {
    add_component(circle_points(300), true);
    compute_tube_twists(1, 0);
    EXPECT_EQ(tube.closing_offset, 0);
    EXPECT_LT(std::fabs(arena.components[0].twist), 0.01);
}

TEST_F(SmoothTube, twist_measurement_keeps_open_components_and_sets_itw_for_links) {
    add_component(trefoil_points(40), true);
    std::vector<P3> line = {{20, 0, 0}, {21, 0, 0}, {22, 1, 0}};
    add_component(line, false);
    arena.components[1].twist = 7;
    compute_tube_twists(1, 0);
    EXPECT_EQ(arena.components[1].twist, 7);
    EXPECT_NE(arena.components[0].twist, 0);
    EXPECT_EQ(params.itw, 1);
    EXPECT_EQ(draw_state.first_component, 0);
    EXPECT_EQ(draw_state.last_component, 1000000000);
}

TEST_F(SmoothTube, twist_turns_each_ring_by_twist_thousandths_of_a_radian) {
    // A straight open run: the rotation-minimising frame does not turn, so
    // any turn between rings is the twist.
    std::vector<P3> line;
    for (int i = 0; i < 10; ++i) line.push_back({0, 0, static_cast<double>(i)});
    add_component(line, false);
    params.twist = 100;   // 0.1 rad per ring
    params.nsegments = 12;
    draw_knot();
    const int n = 12;
    ASSERT_GE(recorder.quads.size(), 3u * n);
    // Compare ring point 0 of two consecutive rings, seen from the axis.
    const auto& a = recorder.quads[n].corner[0];
    const auto& b = recorder.quads[n].corner[3];
    double turn = std::atan2(b[1], b[0]) - std::atan2(a[1], a[0]);
    turn = std::remainder(turn, 2 * M_PI);
    EXPECT_NEAR(std::fabs(turn), 0.1, 1e-6);
}

TEST_F(SmoothTube, twalign_out_of_range_wraps_into_the_ring) {
    add_component(trefoil_points(30), true);
    params.atw = 1;
    params.twalign = params.nsegments;   // wraps to point 0
    draw_knot();
    double wrapped = params.test_twist;
    params.twalign = 0;
    install_recorder();
    draw_knot();
    EXPECT_DOUBLE_EQ(params.test_twist, wrapped);
    params.twalign = -1000001;
    draw_knot();   // far outside either way: must stay inside the buffers
    EXPECT_TRUE(std::isfinite(params.test_twist));
}

TEST_F(SmoothTube, oversized_nsegments_is_clamped_to_the_ring_buffers) {
    add_component(circle_points(6), true);
    params.nsegments = 100000;
    draw_knot();
    EXPECT_EQ(params.nsegments, 40);
    EXPECT_EQ(recorder.quads.size(), 6u * 3 * 40);
    // Even without the pass's clamp the emitter stays inside its buffers.
    params.nsegments = 5000;
    install_recorder();
    tube_path_restart(1);
    for (int i = 0; i < 5; ++i) {
        double p[3] = {0, 0, static_cast<double>(i)};
        tube_add_path_point(p);
    }
    EXPECT_EQ(recorder.quads.size(), 3u * 40);
}

TEST_F(SmoothTube, per_component_resolution_sets_each_components_counts) {
    add_component(circle_points(5), true);
    add_component(circle_points(7, 9), true);
    add_component(circle_points(4, 13), true);
    arena.per_component_resolution = true;
    arena.components[0].nseg = 6, arena.components[0].ncur = 2;
    arena.components[1].nseg = 8, arena.components[1].ncur = 1;
    arena.components[2].nseg = 1000, arena.components[2].ncur = 1;   // beyond the buffers
    draw_knot();
    int per[3] = {0, 0, 0};
    for (const RecordedQuad& q : recorder.quads) ++per[q.component];
    EXPECT_EQ(per[0], 5 * 2 * 6);
    EXPECT_EQ(per[1], 7 * 1 * 8);
    EXPECT_EQ(per[2], 4 * 1 * 40);
}

TEST_F(SmoothTube, ring_limits) {
    testing::internal::CaptureStdout();
    set_max_nseg(2);
    std::string refused = testing::internal::GetCapturedStdout();
    EXPECT_NE(refused.find("the value of 2 is unacceptable"), std::string::npos);
    EXPECT_EQ(tube.max_nseg, 40);
    params.nsegments = 12;
    testing::internal::CaptureStdout();
    set_max_nseg(8);
    std::string told = testing::internal::GetCapturedStdout();
    EXPECT_EQ(params.nsegments, 8);
    EXPECT_NE(told.find("maximum allowable value for nseg set to 8"), std::string::npos);
    set_max_ncur(0);
    EXPECT_EQ(tube.max_ncur, 60);
}

TEST_F(SmoothTube, coincident_points_are_dropped_quietly_unless_panic_is_allowed) {
    tube_circle_tables();
    auto run = [] {
        install_recorder();
        tube_path_restart(1);
        const double path[][3] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
        for (const auto& p : path) tube_add_path_point(p);
    };
    testing::internal::CaptureStdout();
    run();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Rings at z = 1, 2, 3: two bands; the repeated point added none.
    EXPECT_EQ(static_cast<int>(recorder.quads.size()), 2 * tube.segments);
    EXPECT_EQ(params.Drawing, 1);

    params.PanicAllow = 1;
    testing::internal::CaptureStdout();
    run();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Null vector along path."), std::string::npos);
    EXPECT_NE(out.find("Graphics PANIC!  Setting parameter `Draw' to `off'."), std::string::npos);
    EXPECT_EQ(params.Drawing, 0);
}

TEST_F(SmoothTube, undulating_radius_swings_between_half_and_one_and_a_half) {
    params.vcn = 3;
    params.vcA = 0.5;
    add_component(circle_points(40), true);
    draw_knot();
    double lo = 1e9, hi = 0;
    for (const RecordedQuad& q : recorder.quads) {
        const auto& p = q.corner[3];
        double r = std::hypot(std::hypot(p[0], p[1]) - 5, p[2]);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_NEAR(lo, 0.5 * params.sradius, 0.02);
    EXPECT_NEAR(hi, 1.5 * params.sradius, 0.02);
}

TEST_F(SmoothTube, open_component_has_straight_ends_and_no_seam) {
    std::vector<P3> line;
    for (int i = 0; i < 6; ++i) line.push_back({static_cast<double>(i), 0, 0});
    add_component(line, false);
    draw_knot();
    // Start piece: n = 2 points (one ring), inner beads 1..4: 4 * 3 points,
    // end piece 2 points; every point after the first ring adds a band.
    const int n = params.nsegments;
    int points = 2 + 4 * 3 + 2;
    EXPECT_EQ(static_cast<int>(recorder.quads.size()), (points - 2) * n);
    // Nothing wraps from the end back to the start.
    for (const RecordedQuad& q : recorder.quads)
        for (const auto& c : q.corner) EXPECT_LE(c[0], 5.0 + 1e-9);
}

TEST_F(SmoothTube, a_closed_single_bead_draws_nothing_and_joins_no_stale_rings) {
    add_component(circle_points(6), true);
    add_component({{30, 0, 0}}, true);
    add_component({{40, 0, 0}, {40, 0, 0}}, true);
    draw_knot();
    EXPECT_EQ(static_cast<int>(recorder.quads.size()), 6 * 3 * params.nsegments);
    for (const RecordedQuad& q : recorder.quads) EXPECT_EQ(q.component, 0);
}

TEST_F(SmoothTube, frenet_tubes_emit_one_band_per_ring_of_the_budget) {
    add_component(trefoil_points(20), true);
    draw_state.show_flags = kShowFrenetTubes;
    draw_knot();
    EXPECT_EQ(static_cast<int>(recorder.quads.size()), 20 * 3 * params.nsegments);
}

}  // namespace
