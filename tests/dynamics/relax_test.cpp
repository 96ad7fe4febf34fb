// Relaxation of small knots, checked against truths that do not come from
// the relaxation code: equal edges of a relaxed polygon, falling energy,
// segments kept apart, linking numbers kept, reproducible thermal runs.
#include <gtest/gtest.h>

#include "core/util/random.h"
#include "relax_fixture.h"

namespace {

class Relaxation : public ::testing::Test {
protected:
    void SetUp() override { fresh_relaxation(); }
};

// A circle whose beads are bunched on one side: springs and repulsion alone
// spread them to near-equal edges, and the energy they descend falls.
TEST_F(Relaxation, springs_and_repulsion_spread_a_polygon_to_equal_edges) {
    std::vector<Point3> p;
    const int n = 30;
    for (int i = 0; i < n; ++i) {
        const double u = double(i) / n;
        const double t = 2 * M_PI * (u + 0.12 * std::sin(2 * M_PI * u));
        p.push_back({5 * std::cos(t), 5 * std::sin(t), 0.3 * std::sin(3 * t)});
    }
    set_knot({{p, true}});
    auto ratio = [] {
        const auto e = edge_lengths(0);
        return *std::max_element(e.begin(), e.end()) / *std::min_element(e.begin(), e.end());
    };
    ASSERT_GT(ratio(), 2.0);
    double energy = spring_repulsion_energy();
    for (int round = 0; round < 20; ++round) {
        run_steps(100);
        const double e = spring_repulsion_energy();
        EXPECT_LE(e, energy * (1 + 1e-12)) << "round " << round;
        energy = e;
    }
    EXPECT_LT(ratio(), 1.02);
    EXPECT_EQ(params.iteration, 2000);
}

// A tight trefoil pulled tighter by its springs alone, repulsion off: every
// step must keep every pair of non-adjacent segments at least `close` apart.
TEST_F(Relaxation, safe_moves_keep_a_tightening_trefoil_apart) {
    set_knot({{trefoil_points(40, 2.0, 0.9), true}});
    ASSERT_EQ(three_colourings(0), 9);
    params.elecforce = 0;
    params.hooke = 200;
    const double start = min_nonadjacent_distance();
    ASSERT_GT(start, params.close);
    double least = start;
    int refused = 0;
    for (int step = 0; step < 400; ++step) {
        run_steps(1);
        refused += relax.stuck_count;
        least = std::min(least, min_nonadjacent_distance());
        ASSERT_GE(least, params.close) << "step " << step;
        ASSERT_EQ(three_colourings(0), 9) << "step " << step;   // still a trefoil
    }
    // The knot did pull tight: strands were held back by the test.
    EXPECT_LT(least, 0.13);
    EXPECT_GT(refused, 0);
}

// With collisions allowed the same pull lets strands cross, and the trefoil
// stops being one; the colouring count above is therefore a real check.
TEST_F(Relaxation, allowed_collisions_let_the_trefoil_untie) {
    set_knot({{trefoil_points(40, 2.0, 0.9), true}});
    params.elecforce = 0;
    params.hooke = 200;
    mover_settings.CollisionMode = kCollisionAllow;
    int steps = 0;
    for (; steps < 400 && three_colourings(0) == 9; steps += 20) run_steps(20);
    EXPECT_NE(three_colourings(0), 9);
    // An unknot for comparison.
    set_knot({{ring_points(30, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), true}});
    EXPECT_EQ(three_colourings(0), 3);
}

// Two rings of a Hopf link shrink under their springs. With safe moves they
// stay linked; with collisions allowed they pass through each other.
TEST_F(Relaxation, linking_number_survives_safe_relaxation_and_not_allowed_collisions) {
    for (int mode : {kCollisionFast, kCollisionNone, kCollisionAllow}) {
        fresh_relaxation();
        set_knot({{ring_points(40, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.01), true},
                   {ring_points(40, 3, {3, 0, 0}, {1, 0, 0}, {0, 0.8, 0.6}, 0.02), true}});
        ASSERT_EQ(std::abs(linking_number(0, 1)), 1);
        params.elecforce = 0;
        params.hooke = 20;
        mover_settings.CollisionMode = mode;
        run_steps(600);
        const int lk = std::abs(linking_number(0, 1));
        if (mode == kCollisionAllow) EXPECT_EQ(lk, 0);
        else {
            EXPECT_EQ(lk, 1) << "mode " << mode;
            EXPECT_GE(min_nonadjacent_distance(), params.close);
        }
    }
}

// The thermal kick of each bead is a random unit vector times a uniform
// number times `thfstrength`, drawn bead by bead from the one stream.
TEST_F(Relaxation, thermal_kicks_come_from_the_one_stream_in_bead_order) {
    const auto ring = ring_points(12, 4, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    set_knot({{ring, true}});
    params.mechforce = 0;
    params.elecforce = 0;
    params.thermalforce = 1;
    params.thfstrength = 0.05;
    params.max_dr = 1;   // no clamping: the move is force x time step
    mover_settings.CollisionMode = kCollisionAllow;
    sRand(1234);
    run_steps(1);
    const int32_t after_step = random_stream.random_state;

    sRand(1234);
    for (int b = 0; b < 12; ++b) {
        double u[3];
        random_unit_vec3(u);
        const double r = random_uniform();
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(arena.bead_pos[b][k], ring[b][k] + u[k] * r * 0.05 * forces.time_step);
    }
    EXPECT_EQ(random_stream.random_state, after_step);
}

TEST_F(Relaxation, seeded_thermal_run_is_reproducible) {
    auto run = [](int seed) {
        fresh_relaxation();
        set_knot({{trefoil_points(60, 3, 1.5), true}});
        params.thermalforce = 1;
        params.thfstrength = 0.5;
        sRand(seed);
        run_steps(50);
        std::vector<double> out;
        for (int b = 0; b < arena.bead_count; ++b)
            for (int k = 0; k < 3; ++k) out.push_back(arena.bead_pos[b][k]);
        return out;
    };
    const auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Steps stop when `iteration` reaches `ittarget`; the remaining passes of a
// synchronous run do nothing.
TEST_F(Relaxation, iteration_target_stops_a_synchronous_run) {
    set_knot({{ring_points(10, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), true}});
    params.ittarget = 10;
    relax_run_sync(100);
    EXPECT_EQ(params.iteration, 10);
    EXPECT_EQ(relax.relaxing, 0);
    relax_run_sync(0);   // counts as one pass; the target is already reached
    EXPECT_EQ(params.iteration, 11);
}

// Glued beads: a negative cluster byte moves the bead by the force it has
// gathered and leaves it with zero force; a positive one replaces the force
// by the pull of the other clusters.
TEST_F(Relaxation, cluster_pass_moves_glued_beads_untested) {
    set_knot({{line_points(3, 0, 0), false}, {line_points(3, 0, 2), false}});
    static signed char clusters[32];
    arena.cluster_of = clusters;
    arena.cluster_count = 2;
    for (int b = 0; b < 6; ++b) clusters[b] = b < 3 ? -1 : 0;
    params.elecforce = 0;
    mover_settings.CollisionMode = 99;   // no bead moves in the move phase
    const double before = arena.bead_pos[0][0];
    run_steps(1);
    // Bead 0 is pulled toward bead 1 by its spring (length 1: force k_spring).
    EXPECT_NEAR(arena.bead_pos[0][0], before + forces.k_spring * forces.time_step, 1e-12);
    EXPECT_EQ(arena.bead_force[0][0], 0.0);
    arena.cluster_of = nullptr;
    arena.cluster_count = 0;
}

// The bead limit applies with graphics: the first refusal of a run is
// reported even right after start-up, and one soon after it is silent.
TEST_F(Relaxation, first_bead_limit_refusal_is_reported) {
    set_knot({{ring_points(10, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), true}});
    relax.bead_limit = 5;
    relax.limit_quiet_until = -1e300;
    auto refusal_text = [] {
        channels.graphics = 1;
        testing::internal::CaptureStdout();
        const int refused = check_bead_limit();
        std::string out = testing::internal::GetCapturedStdout();
        channels.graphics = 0;
        EXPECT_EQ(refused, 1);
        return out;
    };
    const std::string first = refusal_text();
    const std::string second = refusal_text();
    EXPECT_NE(first.find("Number of beads (10) exceeds the limit allowed for relaxation (5)"),
              std::string::npos);
    EXPECT_NE(first.find("go beadlimit 11"), std::string::npos);
    EXPECT_EQ(second, "");
    EXPECT_EQ(relax.steps_left, -1);
    relax.bead_limit = 3000;
}

}  // namespace
