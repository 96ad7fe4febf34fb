// The knot drags of the sketch modes: a knot scale stretches x and y by
// 1.05 per 300 pixels (right and up) from the positions at the press and
// leaves z alone; a release ends every drag.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include "tests/model/arena_fixture.h"
#include "ui/interaction.h"
#include "ui/sketch.h"

namespace {

TEST(SketchDrag, knot_scale_stretches_from_the_press_positions) {
    fresh_arena();
    set_arena({{{{1, 2, 3}, {-2, 4, 5}}, false}});
    InteractionState& s = interaction;
    s.knot_scale = true;
    s.press_x = 100;
    s.press_y = 100;
    for (int i = 0; i < arena.bead_count; i++)
        for (int k = 0; k < 3; k++) arena.bead_prev_pos[i][k] = arena.bead_pos[i][k];
    sketch_motion(400, 100);   // 300 to the right: x grows, y stays
    sketch_motion(400, -200);  // and 300 up: y grows too, from the press
    EXPECT_DOUBLE_EQ(arena.bead_pos[0][0], 1.05);
    EXPECT_DOUBLE_EQ(arena.bead_pos[0][1], 2 * 1.05);
    EXPECT_DOUBLE_EQ(arena.bead_pos[1][0], -2 * 1.05);
    EXPECT_DOUBLE_EQ(arena.bead_pos[1][1], 4 * 1.05);
    EXPECT_DOUBLE_EQ(arena.bead_pos[1][2], 5);
    sketch_mouse(GLUT_LEFT_BUTTON, GLUT_UP, 400, -200);
    EXPECT_FALSE(s.knot_scale);
    EXPECT_FALSE(s.pen_down);
    s = InteractionState();
    fresh_arena();
}

// The slot behind the last bead holds the mouse-drag target: a sketch that
// reaches the capacity grows the arena instead of writing into that slot.
TEST(SketchDrag, a_sketch_at_the_bead_capacity_grows_the_arena) {
    fresh_arena();
    const int capacity = arena.bead_capacity;
    set_arena({{line_points(capacity - 1), false}});
    SketchState& s = sketch_state;
    s.active = true;
    s.drawn = arena.bead_count;
    for (int k = 0; k < 3; k++) sketch_add_bead(0, 0, 20 * k);
    EXPECT_EQ(arena.bead_count, capacity + 2);
    EXPECT_GT(arena.bead_capacity, capacity + 2);
    EXPECT_EQ(arena.components[0].last, capacity + 1);
    s = SketchState();
    fresh_arena();
}

}  // namespace
