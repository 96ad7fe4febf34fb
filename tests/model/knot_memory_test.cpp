/*
 * Tests the store of named knots and the undo steps built on it, all of which work on the globals
 * arena, params and knot_memory. A test puts beads in the arena with set_arena, stores them by
 * name or as a checkpoint, changes the arena, and then recalls or undoes to see which state comes
 * back. The fixture calls fresh_arena before each test because these globals outlive a single
 * test.
 */
#include "model/knot_memory.h"

#include <gtest/gtest.h>

#include "arena_fixture.h"

namespace {

// One interactive change: arm the checkpoint, take it, then change the knot.
void interactive_change(const std::vector<TestComponent>& next) {
    // The checkpoint stores nothing unless the flag is armed, and it has to run before set_arena,
    // or it would keep the new state instead of the one being replaced.
    knot_memory.undo_dirty = 1;
    undo_checkpoint();
    set_arena(next);
}

int first_x() { return static_cast<int>(arena.bead_pos[0][0]); }

}  // namespace

class KnotMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { fresh_arena(); }
};

TEST_F(KnotMemoryTest, storing_replaces_and_an_empty_arena_erases) {
    set_arena({{line_points(3), false}});
    memorize("k");
    set_arena({{square_points(), true}});
    memorize("k");
    EXPECT_EQ(knot_memory.knots.at("k").config_string(), "4c");
    set_arena({});
    params.verbose = 2;
    EXPECT_EQ(shown([] { memorize("k"); }), "removing k (4c)\n");
    EXPECT_EQ(shown([] { memorize("absent"); }), "");
    params.verbose = 1;
    EXPECT_TRUE(knot_memory.knots.empty());
}

TEST_F(KnotMemoryTest, checkpoint_needs_an_armed_flag_and_components) {
    knot_memory.undo_dirty = 1;
    EXPECT_FALSE(undo_checkpoint());
    // A checkpoint refused for lack of components leaves the flag armed, so the next call can
    // still succeed. A successful one clears it, which is why the third call returns false.
    EXPECT_EQ(knot_memory.undo_dirty, 1);
    set_arena({{line_points(3), false}});
    EXPECT_TRUE(undo_checkpoint());
    EXPECT_FALSE(undo_checkpoint());
    EXPECT_EQ(knot_memory.knots.count("undo0"), 1u);
    EXPECT_EQ(knot_memory.knots.at("undo0").kind, 1);
}

TEST_F(KnotMemoryTest, quick_undo_steps_walk_back_and_a_pause_starts_again) {
    shown([] { undo_command(""); });   // nothing stored: nothing happens
    EXPECT_EQ(arena.component_count, 0);
    set_arena({{line_points(2, 0), false}});
    interactive_change({{line_points(2, 1), false}});
    interactive_change({{line_points(2, 2), false}});
    interactive_change({{line_points(2, 3), false}});
    // The checkpoints hold x = 0, 1 and 2 while the arena holds 3. Quick steps therefore give 2,
    // 1, 0, and the fourth stays at the oldest state.
    knot_memory.undo_last_step = -1e9;   // long since the last step
    std::vector<int> seen;
    for (int step = 0; step < 4; ++step) {
        undo_command("");
        seen.push_back(first_x());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 0}));
    // After a pause the walk restarts at the newest checkpoint, x = 2, and "redo" then holds the
    // state that was in the arena before it, x = 0.
    knot_memory.undo_last_step -= 2.0;   // as if a second had passed
    undo_command("");
    EXPECT_EQ(first_x(), 2);
    ASSERT_TRUE(recall("redo", false, true, false));
    EXPECT_EQ(first_x(), 0);
}

TEST_F(KnotMemoryTest, list_and_init) {
    EXPECT_EQ(shown([] { undo_command("list"); }), "");
    set_arena({{line_points(3), false}});
    memorize("b");
    memorize("a");
    const std::string listing = shown([] { undo_command("list"); });
    // The count is of edges, not beads: three points in an open line give "2o".
    EXPECT_EQ(listing.substr(0, 6), "a: 2o ");
    EXPECT_NE(listing.find(" seconds\nb: 2o "), std::string::npos);
    undo_command("init");
    EXPECT_TRUE(knot_memory.knots.empty());
    EXPECT_EQ(knot_memory.undo_counter, 0);
}

TEST_F(KnotMemoryTest, missing_names_are_reported_only_when_asked) {
    EXPECT_EQ(shown([] { EXPECT_FALSE(recall("nope", false, false, false)); }), "");
    EXPECT_EQ(shown([] { EXPECT_FALSE(recall("nope", false, true, false)); }),
              " *** `nope' not found (M)\n");
    params.verbose = 0;
    EXPECT_EQ(shown([] { recall("nope", false, true, false); }), "");
    params.verbose = 1;
}

TEST_F(KnotMemoryTest, recall_restores_the_hue_step_before_respacing) {
    set_arena({{line_points(3), false}, {line_points(3, 0, 2), false}, {line_points(2, 0, 4), false}});
    params.hincr = 33;
    memorize("three");
    set_arena({});
    params.hincr = 5;
    // Neither the stored 33 nor the current 5 survives, since three components are respaced to 360
    // / 3 = 120.
    ASSERT_TRUE(recall("three", true, true, false));   // combine on an empty arena
    EXPECT_EQ(arena.component_count, 3);
    EXPECT_EQ(params.hincr, 120.0);
}

// Combining again and again must grow the arena rather than write past it.
TEST_F(KnotMemoryTest, repeated_combine_grows_the_arena) {
    std::vector<TestComponent> block;
    for (int c = 0; c < 200; ++c) block.push_back({line_points(40, 0, c), false});
    set_arena(block);
    memorize("block");
    // The first 200 components plus six combined copies make 7 * 200 = 1400.
    for (int round = 0; round < 6; ++round) ASSERT_TRUE(recall("block", true, true, false));
    EXPECT_EQ(arena.component_count, 1400);
    EXPECT_EQ(arena.bead_count, 1400 * 40);
    EXPECT_GE(arena.bead_capacity, arena.bead_count);
    EXPECT_GE(arena.component_capacity, arena.component_count);
    const ComponentRecord& last = arena.components[arena.component_count - 1];
    EXPECT_EQ(last.last, arena.bead_count - 1);
    EXPECT_EQ(arena.bead_pos[last.last][1], 199.0);
}
