/*
 * Tests two queries on small hand-made knots: the position at a fractional bead number, and the
 * rmsd between two components, whose results and refusals are read from captured stdout.
 */
#include "model/arena_queries.h"

#include "tests/model/arena_fixture.h"

TEST(ArenaQueries, bead_position_interpolates_towards_the_next_bead) {
    fresh_arena();
    set_arena({{line_points(3), true}});
    Vec3 a;
    std::string error;
    ASSERT_TRUE(bead_position_at(a, 0.25, &error));
    EXPECT_DOUBLE_EQ(a[0], 0.25);
    ASSERT_TRUE(bead_position_at(a, 2.5, &error));   // the closing link wraps to bead 0
    EXPECT_DOUBLE_EQ(a[0], 1.0);
    // Three beads accept numbers from 0 up to but not including 3; the message rounds downwards,
    // so -0.5 is reported as -1.
    EXPECT_FALSE(bead_position_at(a, 3.0, &error));
    EXPECT_EQ(error, "!bad bead number of 3");
    EXPECT_FALSE(bead_position_at(a, -0.5, &error));
    EXPECT_EQ(error, "!bad bead number of -1");
}

TEST(ArenaQueries, rmsd_pairs_the_two_halves_and_refuses_other_links) {
    fresh_arena();
    set_arena({{line_points(2), false}, {line_points(2, 0, 2), false}});
    testing::internal::CaptureStdout();
    // The channel setting is global, so it is put back before the test ends.
    int saved = channels.graphics;
    channels.graphics = 0;
    rmsd_components();   // two pairs, each 2 apart: sqrt(4 + 4)
    set_arena({{line_points(2), false}, {line_points(3), false}});
    rmsd_components();
    set_arena({{line_points(2), false}});
    rmsd_components();
    channels.graphics = saved;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "2.828427\n *** components must be same size\n *** must have exactly 2 components\n");
}
