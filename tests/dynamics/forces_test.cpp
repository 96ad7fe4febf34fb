// Force kernels, force terms and the constraints after the moves.
#include <gtest/gtest.h>
#include <sched.h>

#include <fstream>

#include "relax_fixture.h"

namespace {

class Forces : public ::testing::Test {
protected:
    void SetUp() override { fresh_relaxation(); }
};

double force_length(int b) { return vec3_length(arena.bead_force[b]); }

// Two free beads (two one-bead components) at a distance: the repulsion is
// k_charge / d^power above the floor and uses the floor 0.01 below it.
TEST_F(Forces, repulsion_strength_follows_the_power_law_and_the_floor) {
    struct Case {
        double d, power, expected;
    } cases[] = {
        {1.0, 5, 1.5},
        {2.0, 5, 1.5 / 32},
        {0.05, 5, 1.5 * 0.05 / 1e-6},   // 75000: the floor replaces 0.0025
        {2.0, 4, 1.5 / 16},             // half-integer exponent 2.5
        {2.0, 2, 1.5 / 4},
        {2.0, 2.2, 1.5 / std::pow(2.0, 2.2)},
    };
    for (const Case& c : cases) {
        set_knot({{{{0, 0, 0}}, true}, {{{c.d, 0, 0}}, true}});
        params.power = c.power;
        update_force_constants();
        zero_velocities_and_forces();
        elec_force();
        EXPECT_NEAR(force_length(0), c.expected, 1e-9 * c.expected) << c.d << " " << c.power;
        EXPECT_LT(arena.bead_force[0][0], 0);   // pushed apart
        EXPECT_DOUBLE_EQ(arena.bead_force[0][0], -arena.bead_force[1][0]);
    }
}

// The row-wise repulsion against the textbook loop over pairs i < j,
// on a knot large enough to be shared among threads.
TEST_F(Forces, all_pairs_repulsion_matches_the_pairwise_loop) {
    for (double power : {5.0, 4.0, 2.4}) {
        for (int short_range : {0, 1}) {
            fresh_relaxation();
            set_knot({{trefoil_points(1500, 20, 8), true}, {line_points(40, -20, 3), false}});
            params.power = power;
            params.aelmag = 1.5;
            update_force_constants();
            zero_velocities_and_forces();
            if (short_range) aelec_force();
            else elec_force();
            const int n = arena.bead_count;
            std::vector<double> want(3 * n, 0.0);
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j) {
                    if (arena.bead_next[j] == i || arena.bead_prev[j] == i) continue;
                    if (short_range && vec3_distance2(arena.bead_pos[i], arena.bead_pos[j]) > 1.5 * 1.5)
                        continue;
                    double f[3];
                    pair_power_repulsion(i, j, f);
                    for (int k = 0; k < 3; ++k) {
                        want[3 * i + k] += f[k];
                        want[3 * j + k] -= f[k];
                    }
                }
            double worst = 0;
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, std::fabs(arena.bead_force[i][k] - want[3 * i + k]) /
                                                (1 + std::fabs(want[3 * i + k])));
            EXPECT_LT(worst, 1e-11) << power << " " << short_range;
        }
    }
}

// The repulsion is shared among as many threads as there are processors to
// run on; the forces must come out bit for bit the same on one.
TEST_F(Forces, repulsion_does_not_depend_on_the_number_of_threads) {
    set_knot({{trefoil_points(5000, 60, 25), true}});
    auto forces_now = [] {
        zero_velocities_and_forces();
        elec_force();
        std::vector<double> out;
        for (int b = 0; b < arena.bead_count; ++b)
            for (int k = 0; k < 3; ++k) out.push_back(arena.bead_force[b][k]);
        return out;
    };
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const auto many = forces_now();
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const auto single = forces_now();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(many, single);
}

// The positions after twenty default steps of a knot several tiles long
// (a trefoil and an open line beside it), with the processors this process
// may use restricted to `cpus` (all of them when 0).
std::vector<double> positions_after_twenty_steps(int cpus) {
    cpu_set_t all, some;
    EXPECT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&some);
    for (int c = 0, taken = 0; c < CPU_SETSIZE && (cpus == 0 || taken < cpus); ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &some);
            ++taken;
        }
    EXPECT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    fresh_relaxation();
    set_knot({{trefoil_points(1200, 87, 35), true}, {line_points(40, -20, 3), false}});
    run_steps(20);
    EXPECT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    std::vector<double> out;
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) out.push_back(arena.bead_pos[b][k]);
    return out;
}

// Twenty steps give the same positions bit for bit on one, eight and all
// processors, and stay within 1e-12 of the knot's size of the positions
// stored in relax_twenty_steps.txt, which the step wrote before its
// repulsion was rewritten for speed.
TEST_F(Forces, twenty_steps_keep_their_positions_on_any_number_of_threads) {
    const std::vector<double> many = positions_after_twenty_steps(0);
    EXPECT_EQ(positions_after_twenty_steps(1), many);
    EXPECT_EQ(positions_after_twenty_steps(8), many);
    std::ifstream in(YW_TESTS_DIR "/dynamics/relax_twenty_steps.txt");
    std::vector<double> stored;
    for (double x; in >> x;) stored.push_back(x);
    ASSERT_EQ(stored.size(), many.size());
    double size = 0, worst = 0;
    for (size_t i = 0; i < stored.size(); ++i) {
        size = std::max(size, std::fabs(stored[i]));
        worst = std::max(worst, std::fabs(many[i] - stored[i]));
    }
    EXPECT_LT(worst, 1e-12 * size);
}

// Springs: a spring shorter than 0.1 exerts nothing; a closed two-bead
// component has its spring twice and no repulsion between its beads.
TEST_F(Forces, springs_floor_and_two_bead_loops) {
    set_knot({{{{0, 0, 0}, {0.09, 0, 0}}, false}});
    mech_force();
    EXPECT_EQ(force_length(0), 0.0);

    set_knot({{{{0, 0, 0}, {2, 0, 0}}, true}});
    zero_velocities_and_forces();
    mech_force();
    EXPECT_DOUBLE_EQ(arena.bead_force[0][0], 2 * 0.05 * 8);   // both links pull
    zero_velocities_and_forces();
    elec_force();
    EXPECT_EQ(force_length(0), 0.0);

    set_knot({{{{0, 0, 0}, {2, 0, 0}}, false}});
    zero_velocities_and_forces();
    mech_force();
    EXPECT_DOUBLE_EQ(arena.bead_force[0][0], 0.05 * 8);   // k_spring L^3 toward bead 1
}

// One open component: its two ends draw together by the constant pull and
// the reversed repulsion.
TEST_F(Forces, end_force_draws_open_ends_together) {
    set_knot({{line_points(5, 0, 0), false}});
    params.par0 = 0.5;
    end_force();
    const double pull = 0.5 + 1.5 / std::pow(4.0, 5);
    EXPECT_NEAR(arena.bead_force[0][0], pull, 1e-12);
    EXPECT_NEAR(arena.bead_force[4][0], -pull, 1e-12);
    EXPECT_EQ(force_length(2), 0.0);
}

TEST_F(Forces, wall_mirrors_beads_below_the_plane) {
    set_knot({{{{0, -12, 0}, {0, 3, 0}}, false}});
    arena.bead_vel[0][1] = -2;
    wall_bounce();
    EXPECT_DOUBLE_EQ(arena.bead_pos[0][1], -8);
    EXPECT_DOUBLE_EQ(arena.bead_vel[0][1], 2);
    EXPECT_DOUBLE_EQ(arena.bead_pos[1][1], 3);
}

// The segment-pair kernel: translation along the line of midpoints, nothing
// for parallel-to-rho or degenerate pairs.
TEST_F(Forces, segment_pair_kernel_cases) {
    const double p0[3] = {0, -0.5, 0}, p1[3] = {0, 0.5, 0};
    const double q0[3] = {2, -0.5, 0}, q1[3] = {2, 0.5, 0};
    double E[3], F[3];
    const double value = segment_pair_force(p0, p1, q0, q1, E, F, 1);
    // K = 1 * 1 * 1 / 4; the push is K / rho along +x, scaled by 0.01.
    EXPECT_NEAR(E[0], 0.01 * 0.25 / 2, 1e-15);
    EXPECT_NEAR(F[0], E[0], 1e-15);
    EXPECT_NEAR(value, 0.25, 1e-15);
    const double a0[3] = {0, 0, 0}, a1[3] = {1, 0, 0};   // along rho
    EXPECT_EQ(segment_pair_force(a0, a1, q0, q1, E, F, 1), 0.0);
    EXPECT_EQ(vec3_length(E), 0.0);
    EXPECT_EQ(segment_pair_force(p0, p0, q0, q1, E, F, 1), 0.0);
}

}  // namespace
