/*
 * Fills the global arena with small knots, calls the reap and duplicate functions directly, and
 * checks how many components and beads are left. Every test starts from a fresh arena and ends
 * with a consistency check.
 */
#include "construct/reap.h"

#include <gtest/gtest.h>

#include "../model/arena_check.h"
#include "../model/arena_fixture.h"
#include "construct/duplicate.h"

class ReapTest : public ::testing::Test {
protected:
    void SetUp() override { fresh_arena(); }
    void TearDown() override { EXPECT_TRUE(arena_consistent(false)); }
};

TEST_F(ReapTest, components_go_by_size_or_openness) {
    const auto knot = [] {
        // The sizes are 3, 2, 4 and 6 beads. A bound of 3 for small takes the 3 and the 2, while a
        // bound of 4 for large takes only the 6.
        set_arena({{line_points(1), false}, {line_points(2, 3), false}, {square_points(), true},
                   {line_points(6, 10), false}});
    };
    const struct {
        const char* word;
        int i1, i2;
        unsigned char kind;
        int nargs;
        int left;
    } cases[] = {
        {"3", 3, 0, kKindInteger, 1, 2},   {"small", 0, 3, kKindText, 2, 2},
        {"large", 0, 4, kKindText, 2, 3},  {"open", 0, 0, kKindText, 1, 1},
        {"closed", 0, 0, kKindText, 1, 3}, {"long", 0, 100, kKindText, 2, 4},
    };
    for (const auto& c : cases) {
        knot();
        reap_components(c.word, c.i1, c.i2, c.kind, c.nargs);
        EXPECT_EQ(arena.component_count, c.left) << c.word;
        EXPECT_TRUE(arena_consistent(false)) << c.word;
    }
    knot();
    // Without its number the word small is refused and all four components stay.
    EXPECT_EQ(shown([] { reap_components("small", 0, 0, kKindText, 1); }), " *** incorrect usage\n");
    EXPECT_EQ(arena.component_count, 4);
    set_arena({});
    EXPECT_EQ(shown([] { reap_components("all", 0, 0, kKindText, 1); }), "nothing to reap\n");
}

TEST_F(ReapTest, duplicating_the_last_and_all_components) {
    set_arena({{square_points(), true}, {line_points(3, 5), false}});
    duplicate_components("last", 0);
    ASSERT_EQ(arena.component_count, 3);
    EXPECT_FALSE(arena.components[2].closed);
    // The copy follows the 4 + 3 old beads, so bead 9 is its last, at x = 7.
    EXPECT_EQ(arena.bead_pos[9][0], 7);
    duplicate_components("all", 0);
    EXPECT_EQ(arena.component_count, 6);
    EXPECT_EQ(arena.bead_count, 20);
    EXPECT_TRUE(arena_consistent());
}
