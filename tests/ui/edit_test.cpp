// Mouse editing under a fixed camera: the region-of-influence walk, the
// movement constraints, the move drag, the added loop's geometry, the
// length tool, joins of open ends (and the refusal of an unsafe one), the
// refusal of unsafe edits from ".temp", the keys of the view window and the
// `edit` command.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "construct/components.h"
#include "dynamics/forces.h"
#include "dynamics/movers.h"
#include "dynamics/relax.h"
#include "model/knot_memory.h"
#include "models/worm.h"
#include "render/draw.h"
#include "ui/mouse.h"
#include "tests/ui/fixed_camera.h"

namespace {

using Editing = FixedCamera;

// The beads start at (radius, 0, 0) and run counterclockwise in the plane z = 0, so neighbours lie
// a chord of 2 * radius * sin(pi / n) apart. For ring(12) that is 2 * 5 * sin(15 degrees), about
// 2.59.
std::vector<Point3> ring(int n, double radius = 5) {
    std::vector<Point3> points;
    for (int i = 0; i < n; i++)
        points.push_back({radius * std::cos(2 * M_PI * i / n), radius * std::sin(2 * M_PI * i / n), 0});
    return points;
}

// How far each bead moved along x from where it was.
std::vector<double> x_moves(const std::vector<Point3>& before) {
    // Entry i of `before` is compared with arena bead i, so `before` has to be the list the arena
    // was filled from, with no bead added or removed since.
    std::vector<double> moved;
    for (size_t i = 0; i < before.size(); i++) moved.push_back(arena.bead_pos[i][0] - before[i][0]);
    return moved;
}

// Each case moves by (1, 0, 0), so the distance a bead travels along x is directly its weight,
// which is decay raised to the number of beads between it and the grabbed one. With decay 0.5 and
// reach 2 around bead 10, bead 8 gets 0.5 * 0.5 = 0.25 and bead 7 stays.
TEST_F(Editing, the_region_of_influence_decays_along_the_component_and_stops_at_its_ends) {
    // The edge cases are the ends and the overlap. On the open strand, grabbing bead 1 with reach
    // 5 covers beads 0 to 6 and does not wrap round to bead 9. On the closed rings of 4 and 5
    // beads the reach goes past the whole loop from both sides, and the expected 1 shows that no
    // bead is moved twice. A grabbed cylinder gives both its beads the full move, and cylinder 4
    // of the closed ring of 5 joins beads 4 and 0.
    const struct {
        const char* name;
        int beads;
        bool closed;
        int grabbed;
        bool cylinder;
        int reach;
        double decay;
        std::vector<std::pair<int, double>> moved;   // every other bead stays
    } cases[] = {
        {"closed, bead 10", 20, true, 10, false, 2, 0.5, {{8, 0.25}, {9, 0.5}, {10, 1}, {11, 0.5}, {12, 0.25}}},
        {"reach 0", 20, true, 10, false, 0, 0.5, {{10, 1}}},
        {"open, second bead", 10, false, 1, false, 5, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {"open, first bead", 10, false, 0, false, 2, 0.5, {{0, 1}, {1, 0.5}, {2, 0.25}}},
        {"cylinder 3-4", 20, true, 3, true, 1, 0.5, {{2, 0.5}, {3, 1}, {4, 1}, {5, 0.5}}},
        {"closed, whole", 5, true, 2, false, 5, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"closed cylinder, whole", 5, true, 4, true, 5, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"four beads, whole", 4, true, 0, false, 4, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
    };
    for (const auto& c : cases) {
        // The ring is built afresh for each case, and the closed flag alone decides whether its
        // last bead is joined to its first.
        const std::vector<Point3> before = ring(c.beads);
        set_arena({{before, c.closed}});
        const double move[3] = {1, 0, 0};
        region_of_influence_move(c.grabbed, c.cylinder, move, c.reach, c.decay);
        // Starting from zeros means that beads a case does not list are checked too: any that move
        // fail the comparison.
        std::vector<double> expected(before.size(), 0.0);
        for (const auto& [bead, amount] : c.moved) expected[bead] = amount;
        const std::vector<double> got = x_moves(before);
        for (size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], expected[i], 1e-12) << c.name << " bead " << i;
    }
}

TEST_F(Editing, constraints_zero_the_blocked_axes) {
    // Values 2, 4 and 8 block one axis, and 32, 64 and 128 block two, leaving z, x and y free in
    // that order. Both 1 and 16 leave the vector as it was; the radius constraint works on the
    // bead's position instead, as the sphere test below shows.
    const struct {
        uint32_t constraint;
        double x, y, z;
    } cases[] = {{1, 1, 1, 1},  {2, 0, 1, 1},  {4, 1, 0, 1},  {8, 1, 1, 0},
                 {16, 1, 1, 1}, {32, 0, 0, 1}, {64, 1, 0, 0}, {128, 0, 1, 0}};
    for (const auto& c : cases) {
        // constrain_move changes the vector in place, so each case needs a new one.
        double move[3] = {1, 1, 1};
        constrain_move(c.constraint, move);
        EXPECT_EQ(move[0], c.x) << c.constraint;
        EXPECT_EQ(move[1], c.y) << c.constraint;
        EXPECT_EQ(move[2], c.z) << c.constraint;
    }
}

// Presses the move tool on the pick under (x, y) and drags to (x2, y2);
// pixels counted from the bottom.
void move_drag_between(double x, double y, double x2, double y2) {
    // The pick has to come first, because the press and the drag act on the current selection.
    // Then press_x and press_y fix the point the drag is measured from. The casts cut off
    // fractions of a pixel, so a start given in fractional pixels may be pressed slightly beside
    // it. The arguments 0 and 1 of move_press are the button states GLUT_DOWN and GLUT_UP.
    pick_under_mouse(static_cast<int>(x), FixedCamera::glut_y(y));
    manipulate.press_x = static_cast<int>(x);
    manipulate.press_y = FixedCamera::glut_y(y);
    move_press(0);
    move_drag(static_cast<int>(x2), FixedCamera::glut_y(y2));
    move_press(1);
}

TEST_F(Editing, the_move_drag_puts_the_grabbed_bead_under_the_pointer_at_its_depth) {
    // Under the fixed camera 128 pixels make one unit, so the drag from (140, 100) to (172, 116)
    // is a move of 0.25 in x and 0.125 in y.
    set_arena({{{at_pixel(100, 100), at_pixel(140, 100), at_pixel(180, 100)}, false}});
    // The grabbed bead is lifted out of the plane of its neighbours, so that a drag which dropped
    // it to some default depth would show in the z check.
    arena.bead_pos[1][2] = 0.5;
    params.roisize = 1;
    params.roidecay = 0.5;
    move_drag_between(140, 100, 172, 116);
    EXPECT_NEAR(arena.bead_pos[1][0], at_pixel(172, 116)[0], 1e-12);
    EXPECT_NEAR(arena.bead_pos[1][1], at_pixel(172, 116)[1], 1e-12);
    EXPECT_NEAR(arena.bead_pos[1][2], 0.5, 1e-12);
    EXPECT_NEAR(arena.bead_pos[0][0], at_pixel(116, 100)[0], 1e-12);   // half of 32 pixels
    EXPECT_FALSE(edit_settings.dragging);

    // Mode 1 carries the whole component, whatever roisize says.
    edit_settings.move_mode = 1;
    // With a region of 0 the grabbed bead would move alone in the other mode, so a move of bead 2
    // below can come from the mode only.
    params.roisize = 0;
    const double before = arena.bead_pos[2][1];
    // The first drag left bead 1 at (172, 116), which is why the second one starts there; it goes
    // straight up by 20 pixels, or 20 / 128 units.
    move_drag_between(172, 116, 172, 136);
    EXPECT_NEAR(arena.bead_pos[2][1] - before, 20.0 / 128, 1e-12);
    // Beads 0 and 2 each took half of the first drag's rise, so they were level before this one,
    // and an equal carry keeps them level.
    EXPECT_NEAR(arena.bead_pos[0][1] - arena.bead_pos[2][1], 0, 1e-12);
}

TEST_F(Editing, constraint_r_keeps_the_grabbed_bead_on_its_sphere_and_xy_only_lets_z_change) {
    // The window's centre (128, 128) is the origin, so bead 1 starts at x = 52 / 128 and its
    // sphere has a radius of 0.40625.
    set_arena({{{at_pixel(160, 128), at_pixel(180, 128), at_pixel(200, 128)}, false}});
    const double r0 = vec3_length(arena.bead_pos[1]);
    params.roisize = 1;
    // With decay 1 the neighbours get the full move of the pointer, 10 pixels in x. They are not
    // pulled back to a sphere of their own, which is what the check on bead 0 relies on.
    params.roidecay = 1;
    edit_settings.constraint = 16;
    move_drag_between(180, 128, 190, 150);
    EXPECT_NEAR(vec3_length(arena.bead_pos[1]), r0, 1e-12);
    EXPECT_GT(arena.bead_pos[1][1], 0.1);   // it did move, round the sphere
    EXPECT_NEAR(arena.bead_pos[0][0] - at_pixel(160, 128)[0], 10.0 / 128, 1e-12);   // neighbours move freely

    edit_settings.constraint = 32;
    // The position is copied by value, because the drag overwrites the arena's coordinates in
    // place.
    const Point3 kept = {arena.bead_pos[1][0], arena.bead_pos[1][1], arena.bead_pos[1][2]};
    double w[3];
    // After the first drag the bead lies at no round pixel, so the place to press is found by
    // projecting it.
    world_to_window(w, arena.bead_pos[1]);
    move_drag_between(w[0], w[1], w[0] + 40, w[1] - 60);
    // Without a bead picked nothing would move and the two checks below would pass for no reason.
    ASSERT_EQ(selection.pick.kind, kPickBead);
    // An exact comparison is right here: the blocked parts of the move are exactly zero, and
    // adding zero does not change a coordinate.
    EXPECT_EQ(arena.bead_pos[1][0], kept[0]);
    EXPECT_EQ(arena.bead_pos[1][1], kept[1]);
}

TEST_F(Editing, the_added_loop_is_a_regular_ring_around_the_strand) {
    set_arena({{ring(12), true}});
    // The loop is a regular octagon with sides of length 1, so its radius is 1 / (2 * sin(22.5
    // degrees)) = 1.3066.
    const LoopGeometry g = loop_geometry(kPickBead, 3);
    EXPECT_EQ(g.beads, 8);
    EXPECT_NEAR(g.radius, 1.3066, 1e-4);
    double tangent[3];
    // The strand's direction at bead 3 is taken from its two neighbours. Each loop bead, seen from
    // the centre, must be perpendicular to it, so the loop lies in the plane that cuts the strand.
    vec3_sub(tangent, arena.bead_pos[4], arena.bead_pos[2]);
    for (int k = 0; k < 8; k++) {
        double a[3], b[3], d[3];
        g.bead(k, a);
        // The index wraps, so the side from bead 7 back to bead 0 is measured as well.
        g.bead((k + 1) % 8, b);
        EXPECT_NEAR(vec3_distance(a, b), 1.0, 1e-12);
        vec3_sub(d, a, g.centre);
        EXPECT_NEAR(vec3_dot(d, tangent), 0, 1e-12);
    }
    EXPECT_NEAR(vec3_distance(g.centre, arena.bead_pos[3]), 0, 1e-12);   // no offset at start

    // A "frac" offset of 1 moves the centre a radius along the bead's normal,
    // which points out of the ring; "abso" moves it one unit.
    edit_settings.offset = 1;
    LoopGeometry moved = loop_geometry(kPickBead, 3);
    EXPECT_NEAR(vec3_distance(moved.centre, arena.bead_pos[3]), moved.radius, 1e-12);
    // Bead 3 lies 5 from the origin and its normal points away from it, so the centre ends at 5 +
    // 1.3066. An inward normal would pass the distance check above but fail this one.
    EXPECT_NEAR(vec3_length(moved.centre), 5 + moved.radius, 1e-12);
    edit_settings.offset_mode = 1;
    moved = loop_geometry(kPickCylinder, 3);
    double mid[3];
    // For a cylinder the offset starts from the midpoint of its two beads, here beads 3 and 4.
    for (int k = 0; k < 3; k++) mid[k] = 0.5 * (arena.bead_pos[3][k] + arena.bead_pos[4][k]);
    EXPECT_NEAR(vec3_distance(moved.centre, mid), 1, 1e-12);

    double normal[3];
    set_arena({{line_points(3), false}});
    // A straight strand bends to no side, and its first bead gets the zero vector rather than an
    // arbitrary or undefined direction.
    bead_normal(0, normal);
    EXPECT_EQ(vec3_length(normal), 0);
}

TEST_F(Editing, a_length_drag_of_200_pixels_doubles_or_halves_the_cylinder_about_its_midpoint) {
    set_arena({{{{0, 0, 0}, {0.5, 0.5, 0}, {1, 0, 0}}, false}});
    // The cylinder from (0, 0, 0) to (0.5, 0.5, 0) has its midpoint at (0.25, 0.25), which is
    // pixel (160, 160). That is also where the press lands.
    pick_under_mouse(static_cast<int>(128 + 0.25 * 128), glut_y(128 + 0.25 * 128));
    ASSERT_EQ(selection.pick.kind, kPickCylinder);
    // The tool must be set before the press, as edit_mouse starts whatever tool is current.
    manipulate.tool = kToolLength;
    const std::string told = shown([] { edit_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 160, glut_y(160)); });
    EXPECT_NE(told.find("Move mouse to the left to decrease length"), std::string::npos);
    // The factor is 2 to the power of the pixels moved over 200: x = 360 is +200 and doubles, x =
    // -40 is -200 and halves. The positions are tried one after another without a new press, so
    // the length has to be worked out from the press and not from the previous drag; otherwise 160
    // would not give back the starting length.
    for (const auto& [x, factor] : {std::pair{360, 2.0}, std::pair{-40, 0.5}, std::pair{160, 1.0}}) {
        length_drag(x);
        EXPECT_NEAR(vec3_distance(arena.bead_pos[0], arena.bead_pos[1]), factor * std::sqrt(0.5), 1e-12) << x;
        // The midpoint (0.25, 0.25) must stay put, so the two ends' coordinates keep adding up to
        // 0.5.
        EXPECT_NEAR(arena.bead_pos[0][0] + arena.bead_pos[1][0], 0.5, 1e-12);
        EXPECT_NEAR(arena.bead_pos[0][1] + arena.bead_pos[1][1], 0.5, 1e-12);
    }
}

TEST_F(Editing, dragging_an_open_end_within_48_pixels_of_the_other_offers_and_makes_the_join) {
    // The ends lie 40 pixels apart, then 50.
    for (const auto& [gap, joined] : {std::pair{40.0, true}, std::pair{50.0, false}}) {
        // The strand is an open box whose ends are beads 0 and 3, with the gap between them along
        // the bottom. Picking bead 3 makes bead 0 the other end to look for.
        set_arena({{{at_pixel(100, 100), at_pixel(100, 160), at_pixel(100 + gap, 160), at_pixel(100 + gap, 100)}, false}});
        pick_under_mouse(static_cast<int>(100 + gap), glut_y(100));
        ASSERT_EQ(selection.pick.index, 3);
        join_search();
        EXPECT_EQ(manipulate.join_a >= 0, joined) << gap;
        // At 50 pixels there is no pair to join, so the rest applies to the 40 pixel gap alone.
        if (!joined) continue;
        EXPECT_EQ(manipulate.join_a, 0);
        EXPECT_EQ(manipulate.join_b, 3);
        const std::string shown_text = shown([] { join_attempt(); });
        EXPECT_NE(shown_text.find("Joining ends, click `undo' button"), std::string::npos);
        // Joining the two ends of one component closes it, so the number of components stays at 1.
        EXPECT_EQ(arena.component_count, 1);
        EXPECT_TRUE(arena.components[0].closed);
    }
    edit_settings.join_open_ends = 0;
    // This is the 40 pixel box that was joined above, so the setting alone accounts for there
    // being no offer.
    set_arena({{{at_pixel(100, 100), at_pixel(100, 160), at_pixel(140, 160), at_pixel(140, 100)}, false}});
    pick_under_mouse(140, glut_y(100));
    join_search();
    EXPECT_EQ(manipulate.join_a, -1);
}

TEST_F(Editing, an_unsafe_join_is_undone_even_without_the_press_snapshot) {
    // The gap between the ends of component 0 is crossed by component 1:
    // closing it would pass through that strand.
    edit_settings.prohibit_unsafe = 0;
    // One pixel in units. The ends of component 0 are 40 pixels apart and so within reach of a
    // join.
    const double u = 1.0 / 128;
    // Component 1 runs from z = 0.5 to z = -0.5 and is at y = 0, z = 0 exactly halfway, at x = 20
    // pixels. That is the middle of the gap, so the closing cylinder would hit it, while the open
    // strand is clear of it.
    set_arena({{{{0, 0, 0}, {0, 40 * u, 0}, {40 * u, 40 * u, 0}, {40 * u, 0, 0}}, false},
               {{{20 * u, 1, 0.5}, {20 * u, -1, -0.5}}, false}});
    ASSERT_TRUE(is_safe_position());
    const Point3 end = {arena.bead_pos[3][0], arena.bead_pos[3][1], arena.bead_pos[3][2]};
    // The selection is filled in by hand, so no mouse press has taken a snapshot that the undo
    // could fall back on.
    selection.pick.kind = kPickBead;
    selection.pick.index = 3;
    join_search();
    ASSERT_EQ(manipulate.join_b, 3);
    const std::string text = shown([] { join_attempt(); });
    EXPECT_NE(text.find("Not allowing join because it would lead to unsafe position."), std::string::npos);
    EXPECT_EQ(arena.component_count, 2);
    EXPECT_FALSE(arena.components[0].closed);
    // The refusal must put back the component table as well as the beads: two components, the
    // first still open and ending at bead 3.
    EXPECT_EQ(arena.components[0].last, 3);
    EXPECT_EQ(arena.bead_pos[3][0], end[0]);
    EXPECT_TRUE(is_safe_position());
}

TEST_F(Editing, a_move_that_makes_the_knot_unsafe_is_undone_only_while_prohibited) {
    // Bead 0 is an open end and is dropped 20 pixels from the end at (140, 130), near enough for a
    // join to be offered, which would mix with the check under test.
    edit_settings.join_open_ends = 0;
    for (uint32_t prohibit : {1u, 0u}) {
        edit_settings.prohibit_unsafe = prohibit;
        set_arena({{{at_pixel(100, 100), at_pixel(140, 100), at_pixel(180, 100)}, false},
                   {{at_pixel(140, 130), at_pixel(140, 200)}, false}});
        ASSERT_TRUE(is_safe_position());
        // Bead 0 goes onto the other strand.
        edit_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, glut_y(100));
        move_drag(140, glut_y(150));
        // The safety check comes at the release: the drag itself may pass through unsafe
        // positions, and the message appears when the button goes up.
        const std::string text = shown([] { edit_mouse(GLUT_LEFT_BUTTON, GLUT_UP, 140, glut_y(150)); });
        const bool refused = text.find("Prohibiting operation because it creates an unsafe position.") != std::string::npos;
        EXPECT_EQ(refused, prohibit == 1);
        EXPECT_EQ(is_safe_position(), prohibit == 1);
        // When refused, the bead is back at pixel 100; when allowed, it stays at pixel 140 on the
        // other strand. The y given to at_pixel does not matter, since x alone is compared.
        EXPECT_NEAR(arena.bead_pos[0][0], at_pixel(prohibit ? 100 : 140, 0)[0], 1e-12);
    }
}

TEST_F(Editing, keys_select_toggle_and_delete_components_and_a_held_letter_picks_a_tool) {
    // The strands lie at y = 0, 2 and 4, so a bead's y tells which strand a slot holds after a
    // deletion.
    set_arena({{line_points(3), false}, {line_points(3, 0, 2), false}, {line_points(3, 0, 4), false}});
    arena.components[1].flags |= kComponentSelected;
    view_keyboard(26, 1, 0, 0);   // Ctrl-Z toggles every component
    EXPECT_EQ(arena.components[0].flags & kComponentSelected, kComponentSelected);
    EXPECT_EQ(arena.components[1].flags & kComponentSelected, 0u);
    view_keyboard(26, 1, 0, 0);   // twice: the earlier selection again
    EXPECT_EQ(arena.components[0].flags & kComponentSelected, 0u);
    EXPECT_EQ(arena.components[1].flags & kComponentSelected, kComponentSelected);
    view_keyboard(127, 0, 0, 0);  // releases do nothing
    EXPECT_EQ(arena.component_count, 3);
    view_keyboard(127, 1, 0, 0);  // DEL: the selected one goes
    EXPECT_EQ(arena.component_count, 2);
    // The strand from y = 4 has moved down into slot 1, the place of the deleted one.
    EXPECT_EQ(arena.bead_pos[arena.components[1].first][1], 4);
    view_keyboard(1, 1, 0, 0);    // Ctrl-A
    // The flags are combined with a bitwise and, so the bit survives only if both components have
    // it.
    EXPECT_EQ(arena.components[0].flags & arena.components[1].flags & kComponentSelected, kComponentSelected);

    // Releasing a tool letter goes back to the default tool, so the default is set to something
    // other than the letter's own tool.
    manipulate.default_tool = kToolFlex;
    view_keyboard('c', 1, 0, 0);
    EXPECT_EQ(manipulate.tool, kToolDelete);
    view_keyboard('c', 0, 0, 0);
    EXPECT_EQ(manipulate.tool, kToolFlex);
    view_keyboard('y', 1, 0, 0);  // an axis key fixes the turn
    EXPECT_EQ(mouse_track.axis_mode, 1);
    EXPECT_EQ(mouse_track.axis[1], 1);
    view_keyboard('y', 0, 0, 0);
    EXPECT_EQ(mouse_track.axis_mode, 0);
    // While a button is held a letter only marks the release.
    mouse_track.editing_button_state = 0;
    view_keyboard('m', 1, 0, 0);
    EXPECT_EQ(manipulate.tool, kToolFlex);
    view_keyboard('m', 0, 0, 0);
    EXPECT_TRUE(manipulate.key_released_during_drag);
    // A state of 1 means released, as in GLUT. It is put back because mouse_track is shared and
    // would otherwise go on showing a held button.
    mouse_track.editing_button_state = 1;
}

// One entry for each live component, in slot order. Slots past component_count are not covered,
// which is why the test below looks at them directly.
std::vector<bool> selected_components() {
    std::vector<bool> selected;
    for (int c = 0; c < arena.component_count; ++c)
        selected.push_back((arena.components[c].flags & kComponentSelected) != 0);
    return selected;
}

TEST_F(Editing, a_new_knot_arrives_with_nothing_selected_and_deleting_keeps_the_survivors_selection) {
    // DEL of a middle component: the one that moves into its slot is not
    // selected; Shift-DEL keeps the selected ones, still selected.
    set_arena({{line_points(3), false}, {line_points(3, 0, 2), false}, {line_points(3, 0, 4), false}});
    arena.components[1].flags |= kComponentSelected;
    view_keyboard(127, 1, 0, 0);
    ASSERT_EQ(arena.component_count, 2);
    EXPECT_EQ(arena.bead_pos[arena.components[1].first][1], 4);
    EXPECT_EQ(selected_components(), std::vector<bool>({false, false}));
    set_arena({{line_points(3), false}, {line_points(3, 0, 2), false}, {line_points(3, 0, 4), false},
               {line_points(3, 0, 6), false}});
    arena.components[1].flags |= kComponentSelected;
    arena.components[3].flags |= kComponentSelected;
    // The argument 1 reverses the choice: the unselected strands at y = 0 and 4 go, and those at y
    // = 2 and 6 close up into slots 0 and 1.
    delete_selected_components(1);
    ASSERT_EQ(arena.component_count, 2);
    EXPECT_EQ(arena.bead_pos[arena.components[0].first][1], 2);
    EXPECT_EQ(selected_components(), std::vector<bool>({true, true}));
    // The slots left over hold no selection for the components made next.
    EXPECT_EQ(arena.components[2].flags & kComponentSelected, 0u);
    EXPECT_EQ(arena.components[3].flags & kComponentSelected, 0u);

    const std::string path = testing::TempDir() + "/two-rings.txt";
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The blank line separates the two squares, so the file loads as two components of four
        // beads.
        std::fputs("0 0 0\n1 0 0\n1 1 0\n0 1 0\n\n5 0 0\n6 0 0\n6 1 0\n5 1 0\n", f);
        std::fclose(f);
    }
    set_arena({{line_points(3), false}, {line_points(3, 0, 2), false}, {line_points(3, 0, 4), false}});
    // Selecting all three before deleting them leaves slots that were last used by selected
    // components, which the load then fills again.
    view_keyboard(1, 1, 0, 0);     // Ctrl-A
    view_keyboard(127, 1, 0, 0);   // DEL: all three go
    ASSERT_EQ(arena.component_count, 0);
    run_line("load " + path);
    ASSERT_EQ(arena.component_count, 2);
    EXPECT_EQ(selected_components(), std::vector<bool>({false, false}));
    view_keyboard(127, 1, 0, 0);   // nothing selected: nothing goes
    EXPECT_EQ(arena.component_count, 2);

    // A selection on one knot does not pass to the next; a combining load
    // keeps the selection of the components already there.
    arena.components[1].flags |= kComponentSelected;
    run_line("load " + path);
    EXPECT_EQ(selected_components(), std::vector<bool>({false, false}));
    arena.components[0].flags |= kComponentSelected;
    run_line("load combine " + path);
    // The combining load appends its two squares after the two already there, so the selected one
    // is still in slot 0 and the new ones arrive unselected.
    EXPECT_EQ(selected_components(), std::vector<bool>({true, false, false, false}));
    std::remove(path.c_str());

    // Nor does it pass to the knots of a sequence.
    const std::string sequence = testing::TempDir() + "/square-sequence.txt";
    {
        std::FILE* f = std::fopen(sequence.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The leading 4 is the number of beads, followed by their twelve coordinates: one square
        // on one line.
        std::fputs("4 0 0 0 1 0 0 1 1 0 0 1 0\n", f);
        std::fclose(f);
    }
    run_line("seq o " + sequence);
    run_line("seq +");
    ASSERT_EQ(arena.component_count, 1);
    EXPECT_EQ(selected_components(), std::vector<bool>({false}));
    // The sequence is closed before its file is removed.
    run_line("seq c");
    std::remove(sequence.c_str());
}

TEST_F(Editing, edit_sets_its_options_from_pairs_and_a_key_without_value_changes_nothing) {
    // The rows depend on their order, since each starts from the settings the previous one left.
    // `PROH 1` changes prohibit and keeps join at 0, and the last two rows keep the 1 and 1 set
    // before them. The rows also cover abbreviated and upper case keys, and an unknown key, which
    // is reported while the valid pair before it still takes effect.
    const struct {
        const char* line;
        uint32_t prohibit, join;
        const char* shown_text;
    } cases[] = {
        {"edit prohibit 0 join 0", 0, 0, ""},
        {"edit PROH 1", 1, 0, ""},
        {"edit j 1 prohibit 0", 0, 1, ""},
        {"edit prohibit 1 bogus 2", 1, 1, " *** unknown option `bogus'\n"},
        {"edit join", 1, 1, ""},
        {"edit", 1, 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run_line(c.line), c.shown_text) << c.line;
        EXPECT_EQ(edit_settings.prohibit_unsafe, c.prohibit) << c.line;
        EXPECT_EQ(edit_settings.join_open_ends, c.join) << c.line;
    }
}


TEST_F(Editing, the_edit_page_refuses_unbuilt_tools_and_reports_the_constraints) {
    // The tool radio: up to 64 becomes the tool, above it the radio goes back.
    uint32_t radio = 2;
    EXPECT_EQ(shown([&] { default_tool_changed(1, &radio, 32); }), "");
    EXPECT_EQ(manipulate.tool, kToolFlex);
    radio = 128;
    // The first argument is the value to go back to: the refused 128 is replaced by 32 in the
    // radio, and the tool stays as it was.
    EXPECT_EQ(shown([&] { default_tool_changed(32, &radio, 128); }), " *** not implemented yet\n");
    EXPECT_EQ(radio, 32u);
    EXPECT_EQ(manipulate.tool, kToolFlex);

    // The single and the pair radio exclude each other: setting one clears the other to 0. In the
    // pair rows the radio value is the constraint divided by 32, so 32 gives 1 and 128 gives 4.
    const struct {
        uint32_t constraint;
        const char* text;
        uint32_t single, pair;
    } cases[] = {
        {1, "\nmovement constraints off\n", 1, 0},
        {2, "\nmovement constraints on, no movement in: x direction  \n", 2, 0},
        {8, "\nmovement constraints on, no movement in: z direction  \n", 8, 0},
        {16, "\nmovement constraints on, no movement in: r direction (radius)  \n", 16, 0},
        {32, "\nmovement constraints on, no movement in: x direction  y direction  \n", 0, 1},
        {128, "\nmovement constraints on, no movement in: x direction  z direction  \n", 0, 4},
    };
    edit_settings.reported_once = false;
    edit_settings.constraint = 4;
    EXPECT_EQ(shown(report_constraint), "");   // the first report of the run is quiet
    // The first report is silent but still brings the radio into line with the constraint.
    EXPECT_EQ(edit_settings.constraint_single, 4u);
    for (const auto& c : cases) {
        edit_settings.constraint = c.constraint;
        EXPECT_EQ(shown(report_constraint), c.text) << c.constraint;
        EXPECT_EQ(edit_settings.constraint_single, c.single) << c.constraint;
        EXPECT_EQ(edit_settings.constraint_pair, c.pair) << c.constraint;
    }
}

TEST_F(Editing, entering_edit_mode_draws_beads_and_cylinders_and_takes_the_default_tool) {
    set_arena({{ring(6), true}});
    // Entering edit mode replaces the show flags with exactly the two bits checked below, so the
    // old ones are kept here and put back at the end.
    const uint32_t show_flags = draw_state.show_flags;
    const int snapshots = knot_memory.undo_counter;
    // With the knot marked as changed, entering edit mode takes one undo snapshot, which the
    // counter below shows.
    knot_memory.undo_dirty = 1;
    manipulate.default_tool = kToolDrag;   // left over from a relaxation's drag
    manipulate.tool = kToolSplit;
    edit_mode_begin();   // the interaction mode changes only with windows
    EXPECT_TRUE(manipulate.handlers);
    EXPECT_EQ(manipulate.default_tool, kToolMove);
    EXPECT_EQ(manipulate.tool, kToolMove);
    EXPECT_EQ(selection.hover_drawer, hover_draw_default);
    EXPECT_EQ(knot_memory.undo_counter, snapshots + 1);
    EXPECT_EQ(draw_state.show_flags, static_cast<uint32_t>(kShowCylinders | kShowBeads));
    edit_mode_end();
    EXPECT_FALSE(manipulate.handlers);
    draw_state.show_flags = show_flags;
}


TEST_F(Editing, a_click_runs_the_select_callback_keeps_temp_only_when_prohibiting_and_toggles_handles) {
    set_arena({{{at_pixel(100, 200), at_pixel(156, 200), at_pixel(128, 230)}, true}});
    run_line("select callback \"echo cb\"");
    for (const uint32_t prohibit : {0u, 1u}) {
        edit_settings.prohibit_unsafe = prohibit;
        // Any earlier copy is removed, so the count after the press tells whether this press
        // stored one: 0 or 1, the same as the setting.
        knot_memory.knots.erase(".temp");
        EXPECT_EQ(shown([] { edit_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, glut_y(200)); }), "cb 0\n");
        EXPECT_EQ(knot_memory.knots.count(".temp"), prohibit);
        // The callback gets a number appended to it. The press runs it with 0, and the release
        // runs it with 0 and then with 1.
        EXPECT_EQ(shown([] { edit_mouse(GLUT_LEFT_BUTTON, GLUT_UP, 100, glut_y(200)); }), "cb 0\ncb 1\n");
    }
    // A callback of fewer than 4 characters is not run; a click on empty
    // space goes to navigation without it.
    run_line("select callback abc");
    EXPECT_EQ(shown([] { edit_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, glut_y(200)); }), "");
    // Each press is paired with a release, so that no button is still held when the next click
    // begins.
    edit_mouse(GLUT_LEFT_BUTTON, GLUT_UP, 100, glut_y(200));
    run_line("select callback \"echo cb\"");
    EXPECT_EQ(shown([] { edit_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 5, glut_y(5)); }), "");
    edit_mouse(GLUT_LEFT_BUTTON, GLUT_UP, 5, glut_y(5));
    // The handle (40 pixels above the first cylinder) toggles at the press only.
    selection.flags = 15;
    // The first cylinder runs from x = 100 to 156 at y = 200, so its handle is at (128, 240). The
    // first click selects the component and the second deselects it; the check after each release
    // would catch a second toggle.
    for (const uint32_t selected : {kComponentSelected, 0u}) {
        edit_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 128, glut_y(240));
        EXPECT_EQ(arena.components[0].flags & kComponentSelected, selected);
        edit_mouse(GLUT_LEFT_BUTTON, GLUT_UP, 128, glut_y(240));
        EXPECT_EQ(arena.components[0].flags & kComponentSelected, selected);
    }
}


TEST_F(Editing, while_relaxing_q_and_w_drag_the_target_along_the_ray_and_e_at_its_depth) {
    set_arena({{ring(6), true}});
    relax.relaxing = true;
    manipulate.tool = kToolDrag;
    // The ray through the window's centre points at the viewer, which the
    // fixed camera has at -z (depth 0 is z = -1).
    const struct {
        unsigned char key;
        int32_t tool;
        double z;
    } cases[] = {{'q', kToolDepthAway, 1}, {'w', kToolDepthToward, -1}, {'e', kToolDrag, 0}};
    for (const auto& c : cases) {
        view_keyboard(c.key, 1, 128, 128);
        EXPECT_EQ(manipulate.tool, c.tool) << c.key;
        EXPECT_EQ(forces.drag_target_moving, c.z != 0) << c.key;
        // The velocity is compared for q and w alone, because with e the target is not moving.
        if (c.z != 0) {
            EXPECT_NEAR(forces.drag_target_velocity[2], c.z, 1e-12) << c.key;
        }
        EXPECT_EQ(selection.hover_drawer, c.z != 0 ? hover_draw_depth_drag : hover_draw_drag) << c.key;
        view_keyboard(c.key, 0, 128, 128);   // the release ends the depth drag
        EXPECT_EQ(manipulate.tool, kToolDrag) << c.key;
        EXPECT_FALSE(forces.drag_target_moving) << c.key;
    }
    relax.relaxing = false;
}


TEST_F(Editing, the_worm_tool_turns_a_segment_by_the_drag_and_a_click_moves_on_to_the_next_angle) {
    run_line("worm number 4 0");
    run_line("worm");
    // Four segments need five beads, one more than their number.
    ASSERT_EQ(arena.bead_count, 5);
    const Point3 before = {arena.bead_pos[3][0], arena.bead_pos[3][1], arena.bead_pos[3][2]};
    manipulate.tool = kToolWorm;
    double w[3];
    world_to_window(w, arena.bead_pos[1]);
    // The pixel is rounded rather than cut off, to press as near as possible to the projected
    // bead.
    const int x = static_cast<int>(std::lround(w[0])), y = glut_y(std::lround(w[1]));
    WormSegment* segment = worm_find_segment(1);
    ASSERT_NE(segment, nullptr);
    const double theta = segment->theta, phi = segment->phi;
    // A drag of 54 pixels adds half a radian to theta and rebuilds the knot.
    edit_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
    worm_angle_drag(x + 54);
    EXPECT_NEAR(segment->theta, theta + 0.5, 1e-12);
    // Both segments began with the same theta, so segment 2 still having the old value shows that
    // the turn was not passed on.
    EXPECT_EQ(worm_find_segment(2)->theta, theta);   // Shift was not held
    edit_mouse(GLUT_LEFT_BUTTON, GLUT_UP, x + 54, y);
    // The release is 54 pixels from the press, which makes it a drag, so the tool stays on theta.
    EXPECT_EQ(manipulate.worm_angle, 0);
    // Bead 3 lies further along than the turned segment, so it moves if the knot was really
    // rebuilt from the new angle.
    EXPECT_GT(std::fabs(arena.bead_pos[3][0] - before[0]) + std::fabs(arena.bead_pos[3][1] - before[1]) +
                  std::fabs(arena.bead_pos[3][2] - before[2]),
              0.1);
    // A click goes on to phi, whose drag leaves theta alone.
    segment = worm_find_segment(1);
    edit_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
    edit_mouse(GLUT_LEFT_BUTTON, GLUT_UP, x, y);
    EXPECT_EQ(manipulate.worm_angle, 1);
    edit_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
    // The scale is 108 pixels to a radian, so this drag takes 1 from phi. Adding 2 pi before fmod
    // keeps the expected angle from being negative, as fmod keeps the sign of its first argument.
    worm_angle_drag(x - 108);
    EXPECT_NEAR(segment->phi, std::fmod(phi - 1 + 2 * M_PI, 2 * M_PI), 1e-12);
    EXPECT_NEAR(segment->theta, theta + 0.5, 1e-12);
    run_line("worm delete");
}

}  // namespace
