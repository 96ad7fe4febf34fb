// Picking under a fixed camera: the 12-pixel radius, the order handles >
// beads > cylinders, the ties, the handle's place beside its component,
// the pickable kinds, redisplays only on a change, the fast pick against
// the plain one that re-reads the matrices for every bead, the rays, and
// the actions of select mode 4.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <cmath>
#include <random>

#include "core/view_hooks.h"
#include "tests/ui/fixed_camera.h"

namespace {

using Picking = FixedCamera;

// Each case moves the only bead sideways by dx pixels and keeps the pointer at (128, 128), so the
// distance is exactly |dx|. The limit is inclusive: 12 still picks and 12.5 does not, on either
// side.
TEST_F(Picking, a_bead_twelve_pixels_away_is_picked_and_one_twelve_and_a_half_is_not) {
    const struct {
        double dx;
        int kind;
    } cases[] = {{0, kPickBead}, {11.5, kPickBead}, {12, kPickBead}, {12.5, kPickNothing}, {-12.5, kPickNothing}};
    for (const auto& c : cases) {
        set_arena({{{at_pixel(128 + c.dx, 128)}, false}});
        pick_under_mouse(128, glut_y(128));
        EXPECT_EQ(selection.pick.kind, c.kind) << c.dx;
        // The conditional relies on kPickNothing being zero. A miss has to leave index -1, since 0
        // is a real bead.
        EXPECT_EQ(selection.pick.index, c.kind ? 0 : -1) << c.dx;
    }
}

// Both beads lie 10 pixels from the pointer, on opposite sides. Swapping their places shows that
// the index decides the tie, not the side. The stored best is the distance in pixels, 10, not its
// square.
TEST_F(Picking, of_two_beads_at_the_same_distance_the_lower_index_wins) {
    set_arena({{{at_pixel(118, 128), at_pixel(138, 128)}, false}});
    pick_under_mouse(128, glut_y(128));
    EXPECT_EQ(selection.pick.index, 0);
    set_arena({{{at_pixel(138, 128), at_pixel(118, 128)}, false}});
    pick_under_mouse(128, glut_y(128));
    EXPECT_EQ(selection.pick.index, 0);
    EXPECT_DOUBLE_EQ(selection.pick.best, 10);
}

// The handle starts from the middle of the component's first cylinder and moves 40 pixels away
// from the centre of the view, (128, 128). Component 0: the middle of (100, 200) and (156, 200) is
// (128, 200), so the handle is at (128, 240). Its third bead, higher up at 230, has no influence.
// Component 2 has an upright cylinder with its middle at (220, 130), which gives (260, 130).
TEST_F(Picking, a_handle_sits_forty_pixels_across_the_first_cylinder_away_from_the_centre) {
    // Above the centre the handle goes up, below it down, beside it sideways.
    set_arena({{{at_pixel(100, 200), at_pixel(156, 200), at_pixel(128, 230)}, true},
               {{at_pixel(90, 50), at_pixel(170, 50)}, false},
               {{at_pixel(220, 100), at_pixel(220, 160)}, false}});
    // The handle has no depth of its own: this value comes back as the window z of every handle,
    // and the world position has to project back to the same pixel.
    selection.handle_depth = 0.25;
    const double expected[3][2] = {{128, 240}, {130, 10}, {260, 130}};
    for (int c = 0; c < 3; c++) {
        double window[3], world[3];
        component_handle_position(window, world, c);
        EXPECT_NEAR(window[0], expected[c][0], 1e-9) << c;
        EXPECT_NEAR(window[1], expected[c][1], 1e-9) << c;
        EXPECT_DOUBLE_EQ(window[2], 0.25);
        double back[3];
        world_to_window(back, world);
        EXPECT_NEAR(back[0], window[0], 1e-9);
        EXPECT_NEAR(back[1], window[1], 1e-9);
    }
}

// The pointer at height 245 is 5 pixels from the handle and 2 from the bead, so distance alone
// would choose the bead.
TEST_F(Picking, handles_win_over_nearer_beads_only_while_they_are_shown) {
    // Component 0's handle is at (128, 240); a bead of component 1 lies
    // nearer the pointer than the handle does.
    set_arena({{{at_pixel(100, 200), at_pixel(156, 200)}, false},
               {{at_pixel(128, 243), at_pixel(200, 243)}, false}});
    selection.flags = 15;
    pick_under_mouse(128, glut_y(245));
    EXPECT_EQ(selection.pick.kind, kPickHandle);
    EXPECT_EQ(selection.pick.index, 0);
    // 15 and 7 differ only in the bit of value 8, which turns the handles on. Without it the same
    // pointer position finds bead 2, the first bead of component 1, as beads are numbered through
    // all components.
    selection.flags = 7;
    pick_under_mouse(128, glut_y(245));
    EXPECT_EQ(selection.pick.kind, kPickBead);
    EXPECT_EQ(selection.pick.index, 2);
}

// A cylinder carries the index of its first bead, so these two open components have cylinders 0
// and 2 and none numbered 1. At (108, 133) the cylinder is 5 pixels away and bead 0 about 9.4, yet
// the bead wins. At (152, 130) both cylinders are 2 pixels away and the later one is kept.
TEST_F(Picking, beads_beat_cylinders_and_the_last_cylinder_of_the_walk_wins) {
    set_arena({{{at_pixel(100, 128), at_pixel(200, 128)}, false},
               {{at_pixel(150, 60), at_pixel(150, 200)}, false}});
    const struct {
        const char* kinds;
        double x, y;
        int kind, index;
    } cases[] = {
        {"bc", 108, 133, kPickBead, 0},      // a bead and its cylinder: the bead
        {"c", 108, 133, kPickCylinder, 0},   // beads not pickable
        {"bc", 130, 133, kPickCylinder, 0},  // along the first cylinder only
        {"bc", 152, 130, kPickCylinder, 2},  // both cylinders: the later one
        {"b", 152, 130, kPickNothing, -1},   // cylinders not pickable
        {"", 108, 133, kPickNothing, -1},    // nothing pickable
        {"bc", 90, 128, kPickBead, 0},       // beyond the end: the bead, not the cylinder
        {"c", 90, 128, kPickNothing, -1},
    };
    for (const auto& c : cases) {
        set_pickable_kinds(c.kinds);
        pick_under_mouse(static_cast<int>(c.x), glut_y(c.y));
        EXPECT_EQ(selection.pick.kind, c.kind) << c.kinds << " " << c.x << "," << c.y;
        EXPECT_EQ(selection.pick.index, c.index) << c.kinds << " " << c.x << "," << c.y;
    }
}

// The counter stands outside the test because the hook is a plain function pointer: only a lambda
// without captures converts to one, so it could not count in a local variable.
int redisplays = 0;

// What counts as a change is the kind and index, not the distance: the second pick moves from 0 to
// about 2.2 pixels from bead 0 and posts nothing. The steps to the cylinder and then to nothing
// post one each, and a second miss adds none, which makes 3.
TEST_F(Picking, a_redisplay_is_posted_only_when_the_pick_changes) {
    set_arena({{{at_pixel(128, 128), at_pixel(200, 128)}, false}});
    void (*saved)(int) = view_hooks.post_redisplay;
    view_hooks.post_redisplay = [](int) { redisplays++; };
    redisplays = 0;
    pick_under_mouse(128, glut_y(128));
    pick_under_mouse(130, glut_y(129));   // the same bead
    EXPECT_EQ(redisplays, 1);
    pick_under_mouse(160, glut_y(129));   // its cylinder
    pick_under_mouse(10, glut_y(10));     // nothing
    pick_under_mouse(12, glut_y(10));
    EXPECT_EQ(redisplays, 3);
    view_hooks.post_redisplay = saved;
}

TEST_F(Picking, the_fast_pick_agrees_with_the_pick_that_rereads_the_matrices_per_bead) {
    // A perspective camera, turned and scaled, over a knot of random beads.
    ViewState& v = view_state;
    double rotation[16];
    std::memcpy(rotation, view_rotation.knot_rotation, sizeof rotation);
    const double c = std::cos(0.7), s = std::sin(0.7);
    // The matrices are in OpenGL's column order, so this is a turn of 0.7 radians about the y
    // axis, and the -8 in the next one is a shift along z.
    const double turn[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
    std::memcpy(view_rotation.knot_rotation, turn, sizeof turn);
    const double eye[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -8, 1};
    std::memcpy(v.base_modelview, eye, sizeof eye);
    const double f = 1 / std::tan(M_PI / 6), n = 1, far_plane = 28;
    const double perspective[16] = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, (far_plane + n) / (n - far_plane), -1,
                                    0, 0, 2 * far_plane * n / (n - far_plane), 0};
    std::memcpy(v.cached_projection, perspective, sizeof perspective);
    params.scale = 0.35;
    params.trx = 0.3;
    // This has to follow the changes to the rotation, base matrix, scale and offset, or the cached
    // matrix would still describe the previous camera.
    knot_modelview(v.cached_modelview);

    // The fixed seed makes a failure repeatable. Coordinates reach 8, or 2.8 after scaling, so no
    // bead is more than about 4.9 from the knot's centre. With the eye 8 away, the whole knot
    // stays beyond the near plane at 1.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-8, 8);
    std::vector<Point3> points;
    for (int i = 0; i < 400; i++) points.push_back({coordinate(random), coordinate(random), coordinate(random)});
    set_arena({{points, true}});
    int picked[3] = {0, 0, 0};
    // The second round leaves beads out, because a bead in reach hides any cylinder and would
    // leave the cylinder search little tested.
    for (const char* kinds : {"bc", "c"})
        for (int y = 0; y < kSide; y += 8)
            for (int x = 0; x < kSide; x += 8) {
                set_pickable_kinds(kinds);
                pick_under_mouse_reference(x, y);
                // Both picks write to selection.pick, so the plain result is copied before the
                // fast pick replaces it.
                const PickResult plain = selection.pick;
                pick_under_mouse(x, y);
                ASSERT_EQ(selection.pick.kind, plain.kind) << x << "," << y;
                ASSERT_EQ(selection.pick.index, plain.index) << x << "," << y;
                ASSERT_DOUBLE_EQ(selection.pick.best, plain.best);
                // Slot 0 counts misses, 1 beads and 2 cylinders. The totals checked below keep the
                // test from passing on a grid that hits almost nothing.
                picked[plain.kind == kPickBead ? 1 : plain.kind == kPickCylinder ? 2 : 0]++;
            }
    EXPECT_GT(picked[1], 100);   // the grid meets beads and cylinders alike
    EXPECT_GT(picked[2], 100);
    std::memcpy(view_rotation.knot_rotation, rotation, sizeof rotation);
    param_set_defaults();
}

// Pixel 192 maps to 192 / 128 - 1 = 0.5 in x, and the middle row to 0 in y.
TEST_F(Picking, the_ray_through_a_pixel_points_at_the_viewer_and_finds_the_most_aligned_bead) {
    double origin[3], direction[3];
    window_point_to_ray(192, glut_y(128), origin, direction);
    EXPECT_NEAR(origin[0], 0.5, 1e-12);
    EXPECT_NEAR(origin[1], 0, 1e-12);
    EXPECT_NEAR(origin[2], -1, 1e-12);   // depth 0
    EXPECT_NEAR(direction[2], -1, 1e-12);  // from the far plane towards depth 0

    // Bead 0 is well off the ray and bead 1 misses it by 0.01. Bead 3, at z 10, lies behind the
    // starting point at z 5 but on the same line; bead 2 has to be returned all the same.
    set_arena({{{{1, 0, 0}, {0, 0.01, 0}, {0, 0, 0}, {0, 0, 10}}, false}});
    const double from[3] = {0, 0, 5}, along[3] = {0, 0, -1};
    EXPECT_EQ(bead_most_aligned_with_ray(from, along), 2);   // ties: beads 2 and 3 are exact
    // An empty arena gives 0, not -1, so the result alone does not tell a caller that a bead
    // exists.
    set_arena({});
    EXPECT_EQ(bead_most_aligned_with_ray(from, along), 0);
}

// Only the component capacity is raised, by 100, while the bead capacity is passed unchanged. The
// label of component 3 has to survive that growth and disappear only with "select init".
TEST_F(Picking, an_action_stays_with_its_component_when_the_component_capacity_grows) {
    set_arena({{line_points(2), false}, {line_points(2, 0, 2), false}, {line_points(2, 0, 4), false},
               {line_points(2, 0, 6), false}});
    run_line("select action 3 three");
    bool grown = false;
    // shown() hands back the printed text, so the success of the reservation is carried out
    // through the captured flag.
    shown([&] { grown = arena_reserve(arena.bead_capacity, arena.component_capacity + 100); });
    ASSERT_TRUE(grown);
    EXPECT_EQ(selection_action_label(3), "three");
    run_line("select init");
    EXPECT_EQ(selection_action_label(3), "");
}

TEST_F(Picking, select_mode_4_runs_a_command_only_for_a_press_and_release_on_one_component) {
    run_line("select on");
    set_arena({{{at_pixel(60, 128), at_pixel(100, 128)}, false},
               {{at_pixel(160, 128), at_pixel(200, 128)}, false}});
    run_line("select action 0 zero \"echo clicked zero\"");
    // A click is the full sequence of hover, press, drag and release, and its value is whatever
    // was printed meanwhile. The x values 80 and 180 are the middles of components 0 and 1.
    const auto click = [](int press_x, int release_x) {
        return shown([&] {
            mouse_move_select(press_x, glut_y(128));
            select_mode4_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, press_x, glut_y(128));
            select_mode4_motion(release_x, glut_y(128));
            select_mode4_mouse(GLUT_LEFT_BUTTON, GLUT_UP, release_x, glut_y(128));
        });
    };
    EXPECT_EQ(click(80, 82), "clicked zero\n");
    EXPECT_EQ(click(80, 180), "");   // pressed on 0, released on 1
    EXPECT_EQ(click(180, 180), "");  // component 1 has no command
    // The last release leaves no component hovered, although the pointer is still over component
    // 1.
    EXPECT_EQ(selection.hovered_component, -1);
    EXPECT_TRUE(selection.no_hover);
    // With two components, 5000 is out of range: the command prints an error.
    EXPECT_EQ(run_line("select action 5000 x"), " *** Bad value for component number\n");
    // Besides clearing the actions, "select init" puts the mode back to 0, so the command given to
    // component 0 reads as empty again.
    run_line("select init");
    EXPECT_EQ(selection.mode, 0);
    EXPECT_EQ(selection_action_command(0), "");
}

}  // namespace
