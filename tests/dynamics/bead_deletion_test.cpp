/*
 * Tests the removal of single beads from the shared arena and the sliding of a bead to the
 * midpoint of its neighbours. Components occupy consecutive index ranges, so a removal shifts the
 * later beads down and adjusts the ranges. The fixture resets the arena before each test and
 * checks its consistency afterwards.
 */
#include "dynamics/bead_deletion.h"

#include <gtest/gtest.h>

#include "../model/arena_check.h"
#include "../model/arena_fixture.h"

class BeadDeletionTest : public ::testing::Test {
protected:
    void SetUp() override { fresh_arena(); }
    void TearDown() override { EXPECT_TRUE(arena_consistent()); }
};

TEST_F(BeadDeletionTest, a_bead_goes_only_from_a_component_of_more_than_dbmin_beads) {
    params.dbmin = 5;
    set_arena({{line_points(5), false}, {line_points(6, 10), false}});
    // Five beads are not more than dbmin, so this is refused; the six of the second component
    // allow one removal.
    EXPECT_EQ(delete_bead(2, 0), 0);
    EXPECT_EQ(delete_bead(7, 0), 1);
    EXPECT_EQ(arena.bead_count, 10);
    EXPECT_EQ(arena.components[1].first, 5);
    EXPECT_EQ(arena.components[1].last, 9);
    // The beads after the removed one moved down.
    EXPECT_EQ(arena.bead_pos[7][0], 13);
    EXPECT_EQ(delete_bead(10, 0), 0);
    EXPECT_EQ(delete_bead(-1, 1), 0);
    EXPECT_EQ(comp_of_bead(4), 0);
    EXPECT_EQ(comp_of_bead(5), 1);
    EXPECT_EQ(comp_of_bead(99), 0);
}

TEST_F(BeadDeletionTest, no_component_is_ever_emptied) {
    // Even with dbmin at 0, the last bead of a component must stay.
    params.dbmin = 0;
    set_arena({{line_points(1), false}, {line_points(2, 5), false}});
    EXPECT_EQ(delete_bead(0, 1), 0);
    EXPECT_EQ(delete_bead(1, 1), 1);
    EXPECT_EQ(delete_bead(1, 1), 0);
    EXPECT_EQ(arena.component_count, 2);
    EXPECT_EQ(arena.bead_count, 2);
}

TEST_F(BeadDeletionTest, weights_and_velocities_move_with_positions_only_while_weights_are_used) {
    params.dbmin = 1;
    for (bool weighted : {false, true}) {
        set_arena({{line_points(4), false}});
        for (int b = 0; b < 4; ++b) {
            arena.bead_rmass[b] = b;
            arena.bead_vel[b][0] = 10 + b;
        }
        bead_weights.in_use = weighted;
        ASSERT_EQ(delete_bead(1, 1), 1);
        // Slot 1 takes over the old bead 2 only when weights are in use; otherwise its weight and
        // velocity stay put.
        EXPECT_EQ(arena.bead_rmass[1], weighted ? 2 : 1);
        EXPECT_EQ(arena.bead_vel[1][0], weighted ? 12 : 11);
    }
    // The flag is global and would otherwise carry over into later tests.
    bead_weights.in_use = false;
}

TEST_F(BeadDeletionTest, sliding_to_the_midpoint_ends_past_it_and_tolerates_degenerate_steps) {
    set_arena({{{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, false}});
    params.max_dr = 0.1;
    EXPECT_EQ(slide_bead_to_midpoint(1, 0), 1);
    EXPECT_NEAR(arena.bead_pos[1][0], 1, 1e-12);
    EXPECT_LT(arena.bead_pos[1][1], 0.05);
    params.max_dr = 0;   // no walk: only the midpoint is tested
    EXPECT_EQ(slide_bead_to_midpoint(1, 0), 1);
    // The distance to walk is zero, so no direction can be derived from it, and the position must
    // not change.
    set_arena({{line_points(3), false}});   // already at its midpoint
    EXPECT_EQ(slide_bead_to_midpoint(1, 0), 1);
    EXPECT_EQ(arena.bead_pos[1][0], 1);
}
