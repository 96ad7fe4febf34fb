// Portals: the panel-unit rule of their rectangles and the list the
// command and the pages keep.
#include <gtest/gtest.h>

#include <string>

#include "app/registrars.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "scene/portals.h"
#include "tests/shown_output.h"

namespace {

// The portal list and the parameters are global, so each test starts from default parameters and
// an empty list; a portal left by an earlier test would upset the size and index checks.
struct PortalsTest : testing::Test {
    // Runs once before the first test of the suite, since execute_line needs the commands
    // registered.
    static void SetUpTestSuite() { init_commands(); }
    void SetUp() override {
        param_set_defaults();
        portal_state.portals.clear();
    }
};

// A panel unit is 1/160 of the window's width; edges round half away from zero.
TEST_F(PortalsTest, the_rectangle_is_in_panel_units_of_the_window_width) {
    struct Case {
        double x, y, w, h;
        int width;
        int expected[4];
    };
    // Position and size are each scaled by width / 160 and rounded on their own. At width 428 a
    // unit is 2.675 pixels: y = 10.7 gives 11 and the height 200.625 gives 201, whereas the
    // rounded top edge 211 less 11 would give 200. Width 0 collapses everything to zeros.
    const Case cases[] = {
        {80, 4, 75, 75, 320, {160, 8, 150, 150}},
        {80, 4, 75, 75, 101, {51, 3, 47, 47}},     // 50.5 and 2.525 round up
        {80, 4, 75, 75, 428, {214, 11, 201, 201}},
        {-0.5, -2.5, 0, 1.5, 160, {-1, -3, 0, 2}},   // halves away from zero below it too
        {80, 4, 75, 75, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PortalRecord p;
        p.x = c.x;
        p.y = c.y;
        p.width = c.w;
        p.height = c.h;
        int r[4];
        portal_pixel_rect(p, c.width, r);
        for (int k = 0; k < 4; k++) EXPECT_EQ(r[k], c.expected[k]) << "width " << c.width << " item " << k;
    }
}

TEST_F(PortalsTest, pages_add_portals_at_the_current_scale_and_set_their_own_scale) {
    // Set before the portal is added, because the new record takes its vscale from this value.
    params.scale = 0.5;
    add_arena_portal("celtic", 1, 0x800000, 80, 4, 75, 75);
    ASSERT_EQ(portal_state.portals.size(), 1u);
    const PortalRecord& p = portal_state.portals[0];
    EXPECT_EQ(p.page, 0x800000u);
    EXPECT_EQ(p.vscale, 0.5);
    EXPECT_TRUE(p.use_global_vscale);
    // Giving a portal its own scale also clears its use_global_vscale flag.
    set_portal_vscale("celtic", 0.7);
    EXPECT_EQ(portal_state.portals[0].vscale, 0.7);
    EXPECT_FALSE(portal_state.portals[0].use_global_vscale);
    execute_line(std::string("portal init"));
    EXPECT_TRUE(portal_state.portals.empty());
    // With the list emptied the name lookup fails, which prints a message.
    EXPECT_EQ(shown([] { set_portal_vscale("celtic", 0.7); }), " *** no portal named `celtic'\n");
}

TEST_F(PortalsTest, the_command_keeps_the_list_and_refuses_a_window_it_does_not_know) {
    const std::string out = shown([] {
        execute_line(std::string("portal test"));
        execute_line(std::string("portal add x"));
        execute_line(std::string("portal ds 0.3 0"));
        execute_line(std::string("portal set 1"));
        execute_line(std::string("portal unknown"));
    });
    // The refusal of window 1 is the only output, so the other four lines, the unknown subcommand
    // included, print nothing.
    EXPECT_EQ(out, " *** no window 1\n");
    ASSERT_EQ(portal_state.portals.size(), 3u);
    const char* names[] = {"Pluto", "Mars", "Venus"};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(portal_state.portals[k].name, names[k]);
        EXPECT_EQ(portal_state.portals[k].window, k);
        EXPECT_TRUE(portal_state.portals[k].use_global_vscale);
        EXPECT_EQ(portal_state.portals[k].width, 0);
    }
    // The first number of portal ds is the diffuse light, the second the specular.
    EXPECT_FLOAT_EQ(portal_state.diffuse, 0.3f);
    EXPECT_FLOAT_EQ(portal_state.specular, 0.0f);
}

}  // namespace
