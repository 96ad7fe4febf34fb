// Movers and the safe-move test.
#include <gtest/gtest.h>

#include "core/util/random.h"
#include "relax_fixture.h"

namespace {

class Movers : public ::testing::Test {
protected:
    void SetUp() override { fresh_relaxation(); }
};

// The grid answers exactly what the plain walk over every segment answers,
// also after beads have moved, for open and closed components, with and
// without self-avoidance, and for queries far from everything.
TEST_F(Movers, grid_test_agrees_with_the_plain_walk) {
    sRand(99);
    int refusals = 0, queries = 0;
    for (int trial = 0; trial < 12; ++trial) {
        fresh_relaxation();
        std::vector<TestComponent> comps;
        const int count = 1 + trial % 4;
        for (int c = 0; c < count; ++c) {
            std::vector<Point3> p;
            const int n = c == 3 ? 1 : 2 + int(random_uniform() * 40);
            Point3 at = {random_real(-2, 2), random_real(-2, 2), random_real(-2, 2)};
            for (int i = 0; i < n; ++i) {
                for (double& x : at) x += random_real(-0.6, 0.6);
                p.push_back(at);
            }
            comps.push_back({p, (trial + c) % 2 == 0});
        }
        set_knot(comps);
        for (int f = 0; f < 6; ++f) mover_settings.self_avoid[f] = (trial >> f) & 1;
        params.close = trial == 5 ? 0.5 : 0.12;
        SegmentGrid grid;
        grid.build();
        for (int q = 0; q < 400; ++q) {
            const int b = int(random_uniform() * arena.bead_count) % arena.bead_count;
            int c = 0;
            while (arena.components[c].last < b) ++c;
            const int nb = q % 2 ? arena.bead_next[b] : arena.bead_prev[b];
            const double reach = q % 50 == 0 ? 30 : 0.3;
            double P[3];
            for (int k = 0; k < 3; ++k) P[k] = arena.bead_pos[b][k] + random_real(-reach, reach);
            const int plain = move_is_safe(P, b, nb, c);
            ASSERT_EQ(grid.move_is_safe(P, b, nb, c), plain) << trial << " " << q;
            const int n1 = arena.bead_next[b], n2 = arena.bead_prev[b];
            ASSERT_EQ(grid.move_is_safe_both(P, b, n1, n2, c),
                      move_is_safe(P, b, n1, c) && move_is_safe(P, b, n2, c))
                << trial << " " << q;
            ++queries;
            refusals += !plain;
            // Move the bead now and then, as the step does.
            if (q % 3 == 0) {
                for (int k = 0; k < 3; ++k) arena.bead_pos[b][k] = P[k];
                grid.bead_moved(b);
            }
        }
    }
    EXPECT_GT(refusals, queries / 10);
    EXPECT_LT(refusals, queries * 9 / 10);
}

// Every segment clear of the others is the whole safe-position test, for
// random tangles of open and closed components (a lone bead among them)
// with and without self-avoidance, also after beads moved.
TEST_F(Movers, all_segments_clear_is_the_safe_position) {
    sRand(7);
    int unsafe = 0;
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<TestComponent> comps;
        for (int c = 0; c < 1 + trial % 4; ++c) {
            std::vector<Point3> p;
            const int n = c == 2 ? 1 : 2 + int(random_uniform() * 12);
            Point3 at = {random_real(-1.5, 1.5), random_real(-1.5, 1.5), random_real(-1.5, 1.5)};
            for (int i = 0; i < n; ++i) {
                for (double& x : at) x += random_real(-0.5, 0.5);
                p.push_back(at);
            }
            comps.push_back({p, (trial + c) % 3 != 0});
        }
        set_knot(comps);
        for (int f = 0; f < 6; ++f) mover_settings.self_avoid[f] = (trial >> (f % 3)) & 1;
        SegmentGrid grid;
        grid.build();
        for (int round = 0; round < 3; ++round) {
            bool clear = true;
            for (int k = 0; k < arena.bead_count; ++k) clear = grid.segment_is_clear(k) && clear;
            ASSERT_EQ(clear, is_safe_position() == 1) << trial << " " << round;
            unsafe += !clear;
            const int b = int(random_uniform() * arena.bead_count) % arena.bead_count;
            for (int k = 0; k < 3; ++k) arena.bead_pos[b][k] += random_real(-0.4, 0.4);
            grid.bead_moved(b);
        }
    }
    EXPECT_GT(unsafe, 10);
    EXPECT_LT(unsafe, 110);
}

// Two components: a straight open strand (component 0) and a short open
// strand of component 1 whose middle bead is moved toward it.
struct SafeCase {
    const char* name;
    double gap;          // distance of the moved segment from strand 0
    int flag0, flag1;    // self-avoid flags of components 0 and 1
    int expected;
};

TEST_F(Movers, safe_move_cases) {
    const SafeCase cases[] = {
        {"0.11 from another component is refused", 0.11, 1, 1, 0},
        {"even when that component does not avoid itself", 0.11, 0, 0, 0},
        {"exactly close is safe", 0.12, 1, 1, 1},
        {"beyond close is safe", 0.2, 1, 1, 1},
    };
    for (const SafeCase& c : cases) {
        set_knot({{line_points(6, 0, 0), false}, {{{2, 1, 1}, {2.5, 1, 0.5}, {3, 1, 1}}, false}});
        mover_settings.self_avoid[0] = c.flag0;
        mover_settings.self_avoid[1] = c.flag1;
        // Bead 7 moves to gap above strand 0; its segment to bead 6 is tested.
        arena.bead_pos[6][0] = 2.5;
        arena.bead_pos[6][1] = c.gap;
        arena.bead_pos[6][2] = 0;
        const double P[3] = {2.5, c.gap, 0.0};
        EXPECT_EQ(move_is_safe(P, 7, 6, 1), c.expected) << c.name;
    }
}

TEST_F(Movers, own_component_rules) {
    // A hairpin of component 0 folded back at 0.05 above itself.
    set_knot({{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.05, 0}, {1, 0.05, 0}, {0, 0.05, 0}}, false}});
    const double at4[3] = {1, 0.05, 0};
    EXPECT_EQ(move_is_safe(at4, 4, 5, 0), 0);   // segment 4-5 runs along 0-1
    mover_settings.self_avoid[0] = 0;
    EXPECT_EQ(move_is_safe(at4, 4, 5, 0), 1);   // component 0 may pass through itself
    mover_settings.self_avoid[0] = 1;
    // Segments that share b or nb are never tested: 2-3 is only 0.05 long and
    // touches bead 3, whose move is tested against bead 2.
    const double at3[3] = {2, 0.05, 0};
    set_knot({{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.05, 0}}, false}});
    EXPECT_EQ(move_is_safe(at3, 3, 2, 0), 1);
    // The closing link of an open component (last back to first) is no
    // segment: a bead of another component may sit on it.
    set_knot({{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false},
              {{{-1, 0.5, 0}, {0, 0.5, 0}}, false}});
    const double on_link[3] = {0, 0.5, 0};
    EXPECT_EQ(move_is_safe(on_link, 5, 4, 1), 1);
    arena.components[0].closed = 1;
    EXPECT_EQ(move_is_safe(on_link, 5, 4, 1), 0);
    EXPECT_EQ(is_safe_position(), 0);
    arena.components[0].closed = 0;
    EXPECT_EQ(is_safe_position(), 1);
}

TEST_F(Movers, movers_step_and_clamp) {
    set_knot({{{{0, 0, 0}, {1, 0, 0}}, false}});
    arena.bead_force[0][0] = 0.01;
    arena.bead_force[0][1] = 1;   // long: clamped to max-dr
    arena.bead_force[0][2] = 1;
    double P[3];
    move_bead_step(0, P);
    EXPECT_NEAR(vec3_length(P), params.max_dr, 1e-15);
    move_bead_step_capped(0, P);
    EXPECT_EQ(P[0], 0.0);
    EXPECT_EQ(P[1], 0.0);
    EXPECT_NEAR(P[2], 0.1 / std::sqrt(1e-4 + 2), 1e-15);   // clamped first, then flattened
    arena.bead_rmass[0] = 0;   // weight 0 freezes the bead
    move_bead_step_weighted(0, P);
    EXPECT_EQ(vec3_length(P), 0.0);
    arena.bead_force[0][1] = arena.bead_force[0][2] = 0;
    move_velocity_step(0, P);
    EXPECT_DOUBLE_EQ(arena.bead_vel[0][0], 0.01 * forces.time_step);
    EXPECT_DOUBLE_EQ(P[0], 0.01 * forces.time_step * forces.time_step);
}

// ForceType 64 moves beads along z only, so a knot in the xy plane stays put;
// an unknown force type keeps the mover of the previous step.
TEST_F(Movers, force_type_selects_the_mover) {
    const auto ring = ring_points(16, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.1);
    set_knot({{ring, true}});
    mover_settings.ForceType = 64;
    run_steps(5);
    for (int b = 0; b < 16; ++b)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(arena.bead_pos[b][k], ring[b][k]);
    mover_settings.ForceType = 1;
    run_steps(1);
    EXPECT_EQ(relax.mover, move_velocity_step);
    mover_settings.ForceType = 7;
    run_steps(1);
    EXPECT_EQ(relax.mover, move_velocity_step);
    mover_settings.ForceType = 2;
    bead_weights.in_use = true;
    run_steps(1);
    EXPECT_EQ(relax.mover, move_bead_step_weighted);
}

}  // namespace
