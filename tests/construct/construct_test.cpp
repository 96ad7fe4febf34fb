/*
 * Checks the steps by which a constructor puts components into the shared arena: reserve room,
 * write beads behind those in use, then finish them as one component. The first tests call these
 * steps directly; the later ones type commands and then read the arena, the parameters and the
 * undo memory. That state is global, so each test starts from the fixture's fresh arena, and a
 * setting such as `new = 0` holds for the commands that follow it.
 */
#include "construct/construct.h"

#include <gtest/gtest.h>

#include <cstring>

#include "construct/shapes.h"
#include "construct_fixture.h"

namespace {

class ProtocolTest : public ConstructTest {};

// Writes n beads along x behind the current ones and finishes them.
void add_component(int n, int closed, double y = 0) {
    // new_bead(k) reaches k places behind the beads in use without moving their count, so k has to
    // grow here; finish_component then takes all n beads in at once.
    for (int k = 0; k < n; ++k) vec3_set(new_bead(k), k, y, 0);
    finish_component(n, closed);
}

}  // namespace

TEST_F(ProtocolTest, finish_component_records_links_and_announces) {
    add_component(3, 0);
    // Slot 1 is not in use yet, so the leftover name shows whether finishing a component clears
    // the slot it takes.
    std::strcpy(arena.components[1].name, "stale");
    params.dirty = params.locdirty = 0;
    add_component(4, 1, 1);
    ASSERT_EQ(arena.component_count, 2);
    const ComponentRecord& r = arena.components[1];
    EXPECT_EQ(r.first, 3);
    EXPECT_EQ(r.last, 6);
    EXPECT_EQ(r.closed, 1);
    EXPECT_STREQ(r.name, "");
    EXPECT_EQ(arena.bead_next[6], 3);
    EXPECT_EQ(arena.bead_prev[3], 6);
    EXPECT_EQ(arena.bead_next[2], 0);   // the open one is cyclic in its links too
    EXPECT_EQ(params.nbeads, 7);
    EXPECT_EQ(params.ncomps, 2);
    EXPECT_EQ(params.dirty, 1);
    EXPECT_EQ(params.locdirty, 1);
    // The full hue circle is shared among the components: 360 / 2 = 180.
    EXPECT_DOUBLE_EQ(params.hincr, 180.0);
    // An empty component is refused, and so are bead_capacity beads, because 7 are already in use.
    EXPECT_FALSE(finish_component(0, 1));
    EXPECT_FALSE(finish_component(arena.bead_capacity, 1));
    EXPECT_EQ(arena.component_count, 2);
}

TEST_F(ProtocolTest, hues_are_respaced_only_with_auto_colour) {
    for (int c = 0; c < 4; ++c) add_component(3, 1, c);
    EXPECT_DOUBLE_EQ(params.hincr, 90.0);
    params.auto_colour = 0;
    params.hincr = 7;
    // Slot 4 is the one the fifth component will take, so the colour is planted before that
    // component exists.
    arena.components[4].rgb[0] = 0.25;
    add_component(3, 1);
    EXPECT_DOUBLE_EQ(params.hincr, 7);
    EXPECT_DOUBLE_EQ(arena.components[4].rgb[0], 0.25);   // the slot keeps its colour
}

TEST_F(ProtocolTest, reserve_refuses_negative_and_oversized_requests_without_change) {
    add_component(5, 1);
    const int capacity = arena.bead_capacity;
    // With replace set, the request counts alone; without it, the 5 beads present are added. So 2
    // * capacity replacing and 2 * capacity - 5 adding report the same total.
    const struct {
        int beads, components, replace;
        std::string shown;
    } cases[] = {
        {-1, 1, 0, " *** too few new beads\n"},
        {5, -1, 0, " *** too few new components\n"},
        {2 * capacity, 1, 1, " *** too many beads (" + std::to_string(2 * capacity) + ") to make construction\n"},
        {2 * capacity - 5, 1, 0, " *** too many beads (" + std::to_string(2 * capacity) + ") to make construction\n"},
        // Counted in 64 bits: the sum must not wrap into a small request.
        {INT32_MAX, 1, 0, " *** too many beads (2147483652) to make construction\n"},
        {5, 2 * arena.component_capacity, 1,
         " *** too many components (" + std::to_string(2 * arena.component_capacity) + ") to make construction\n"},
    };
    for (const auto& c : cases) {
        bool ok = true;
        EXPECT_EQ(shown([&] { ok = construct_reserve(c.beads, c.components, c.replace); }), c.shown);
        EXPECT_FALSE(ok);
        EXPECT_EQ(arena.bead_capacity, capacity);
        // The old beads must survive a refusal even where the request was to replace them.
        EXPECT_EQ(arena.bead_count, 5);
    }
}

TEST_F(ProtocolTest, reserve_grows_by_margins_and_keeps_the_knot) {
    add_component(5, 1);
    arena.components[0].rgb[1] = 0.5;
    arena.knot_name = "kept";
    const int capacity = arena.bead_capacity;
    EXPECT_TRUE(construct_reserve(capacity - 5, 1, 0));   // exactly full: no growth
    EXPECT_EQ(arena.bead_capacity, capacity);
    // One bead too many: the total is capacity + 1, and the new size is that total plus a margin
    // of 1022.
    EXPECT_TRUE(construct_reserve(capacity - 4, 1, 0));
    EXPECT_EQ(arena.bead_capacity, capacity + 1 + 1022);
    EXPECT_EQ(arena.bead_count, 5);
    EXPECT_DOUBLE_EQ(arena.bead_pos[4][0], 4);
    EXPECT_DOUBLE_EQ(arena.components[0].rgb[1], 0.5);
    EXPECT_EQ(arena.knot_name, "kept");
    // Growing must leave no `.alloc` entry among the stored knots and must not count as an undo
    // step.
    EXPECT_EQ(knot_memory.knots.count(".alloc"), 0u);
    EXPECT_EQ(knot_memory.undo_counter, 0);

    // Replacing counts from an empty arena.
    const int grown = arena.bead_capacity;
    EXPECT_TRUE(construct_reserve(grown, 1, 1));
    EXPECT_EQ(arena.bead_capacity, grown);
}

TEST_F(ProtocolTest, a_full_component_table_grows_by_its_margin) {
    const int capacity = arena.component_capacity;
    // The records are filled by hand, one bead each, up to one slot short of the table. The bead
    // count is raised in every round, which is why new_bead(0) gives a new bead each time.
    for (int c = 0; c < capacity - 1; ++c) {
        vec3_set(new_bead(0), c, 0, 0);
        ComponentRecord& r = arena.components[c];
        r.first = r.last = c;
        r.closed = 0;
        arena.bead_count++;
        arena.component_count++;
    }
    arena.components[3].rgb[2] = 0.75;
    EXPECT_TRUE(construct_reserve(1, 0, 0));
    EXPECT_EQ(arena.component_capacity, capacity);
    // One more component would fill the table exactly, and that already makes it grow, to the
    // total plus 104. Beads differ: they may fill their arena to the last place.
    EXPECT_TRUE(construct_reserve(1, 1, 0));
    EXPECT_EQ(arena.component_capacity, capacity + 104);
    EXPECT_EQ(arena.component_count, capacity - 1);
    EXPECT_DOUBLE_EQ(arena.components[3].rgb[2], 0.75);
    add_component(2, 0);
    EXPECT_EQ(arena.component_count, capacity);
}

TEST_F(ProtocolTest, constructions_replace_or_add_with_new) {
    run("unknot 10");
    run("new = 0");
    run("torus 2 3");
    ASSERT_EQ(arena.component_count, 2);
    // The circle holds beads 0 to 9, so the added torus knot starts at 10.
    EXPECT_EQ(arena.components[1].first, 10);
    EXPECT_NEAR(arena.bead_pos[0][0], 8.25, 1e-12);
    run("new = 1");
    run("unknot 12");
    EXPECT_EQ(arena.component_count, 1);
    EXPECT_EQ(arena.bead_count, 12);
}

TEST_F(ProtocolTest, a_large_construction_grows_the_arena_and_keeps_earlier_beads) {
    const int capacity = arena.bead_capacity;
    run("unknot " + std::to_string(capacity + 5000));
    EXPECT_EQ(arena.bead_capacity, capacity + 5000 + 1022);
    run("unknot 5000");
    run("new = 0");
    // The arena now holds capacity + 6022 beads and 5000 are in use, so adding a circle of the
    // full size forces a second growth.
    run("unknot " + std::to_string(arena.bead_capacity));
    EXPECT_EQ(arena.bead_count, 5000 + capacity + 5000 + 1022);
    EXPECT_EQ(arena.components[0].last, 4999);
    EXPECT_NEAR(arena.bead_pos[0][0], 8.25, 1e-12);   // the first circle is still there
}

TEST_F(ProtocolTest, a_replacing_construction_takes_one_undo_snapshot_of_the_old_knot) {
    run("unknot 10");
    // Setting undo_dirty arms the checkpoint; the next construction that replaces the knot then
    // stores the old one, here the ten-bead circle `10c`.
    knot_memory.undo_dirty = 1;
    run("torus 2 3");
    ASSERT_EQ(knot_memory.knots.count("undo0"), 1u);
    EXPECT_EQ(knot_memory.knots.at("undo0").config_string(), "10c");
    EXPECT_EQ(knot_memory.undo_counter, 1);
    // Adding takes none, except the circle, which always checkpoints.
    params.new_ = 0;
    knot_memory.undo_dirty = 1;
    run("torus 2 5");
    EXPECT_EQ(knot_memory.undo_counter, 1);
    run("unknot 10");
    EXPECT_EQ(knot_memory.undo_counter, 2);
    // A refused construction leaves the armed checkpoint alone.
    knot_memory.undo_dirty = 1;
    params.new_ = 1;
    // The first command is refused for its arguments and the second for its size. The three
    // components built before must remain, and the undo counter must stay at 2.
    run("torus 2 3 2");
    run("helix " + std::to_string(2 * arena.bead_capacity));
    EXPECT_EQ(knot_memory.undo_counter, 2);
    EXPECT_EQ(arena.component_count, 3);
}

TEST_F(ProtocolTest, reset_restores_the_line_settings) {
    run("line number 4");
    run("line direction 1 0 0");
    construct_reset_defaults();
    EXPECT_EQ(shapes.line.low, 15);
    EXPECT_EQ(shapes.line.high, 15);
    EXPECT_DOUBLE_EQ(shapes.line.incr[2], 1);
    EXPECT_DOUBLE_EQ(shapes.line.incr[0], 0);
}
