// The DNA looping construction in a real view window on a private X server,
// read back from screenshots: the cones and fans, the zones and the draw
// modes that draw nothing of their own; and in the full main loop, a
// repeating search that queues itself again and the two control-panel pages.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

constexpr const char* kBackground = xtest::kViewBackground;

using xtest::pixels_of;

int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
    return n;
}

class DnaLoopViewSession : public xtest::ViewSessionTest {};

TEST_F(DnaLoopViewSession, cones_fans_and_zones_are_drawn_by_the_draw_mode) {
    Program yw(server);
    start(yw);
    const std::string arcs =
        draw(yw, "seed 7; ldna acnI 0 0.5; ldna close 40; ldna 300 > /dev/null; ldna draw 1; disp", "arcs");
    const long arc_pixels = xtest::pixels_other_than(arcs, view, kBackground);
    EXPECT_GT(arc_pixels, 500);
    // Perps and chords draw nothing of their own.
    const std::string perps = draw(yw, "ldna draw 193; disp", "perps-chords");
    EXPECT_EQ(xtest::pixels_other_than(perps, view, kBackground), arc_pixels);
    const std::string cones = draw(yw, "ldna draw 25; disp", "cones-fans");
    EXPECT_GT(xtest::pixels_other_than(cones, view, kBackground), arc_pixels + 500);
    EXPECT_NE(XServer::colour_counts(cones, view.x, view.y, view.w, view.h),
              XServer::colour_counts(arcs, view.x, view.y, view.w, view.h));
    // The zones alone: red circles about the four points, without the knot.
    const std::string zones = draw(yw, "ldna draw 32; disp", "zones");
    const long red = pixels_of(zones, view, "#FF0000");
    EXPECT_GT(red, 200);
    EXPECT_EQ(xtest::pixels_other_than(zones, view, kBackground), red);
    // Mode 0 draws neither the knot nor the construction.
    const std::string nothing = draw(yw, "ldna draw 0; disp", "nothing");
    EXPECT_EQ(xtest::pixels_other_than(nothing, view, kBackground), 0);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

class DnaLoopMainLoopSession : public xtest::SessionTest {};

TEST_F(DnaLoopMainLoopSession, a_repeating_search_queues_itself_and_the_pages_drive_it) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-log"}));
    ASSERT_TRUE(server.wait_for_window(xtest::kPanel));
    ASSERT_TRUE(server.wait_for_window(xtest::kCommand));
    // A window no INVERSE pair reaches: every slice fails and queues the next.
    run_typed(yw, "ldna acnI 500 600");
    run_typed(yw, "ldna try 0.05");
    EXPECT_TRUE(xtest::wait_until([&] { return count_of(yw.log(), "Trying again in 0.20 seconds...") >= 3; }))
        << yw.log();

    // The search page: its widgets on show, and its stop button ends the
    // repeats.
    run_typed(yw, "panel set 19 1");
    run_typed(yw, "panel info");
    run_typed(yw, "panel click stop");
    const std::string shot_search = yw.folder() + "/search-page.png";
    xtest::steady_screenshot(server, shot_search);
    const int after_stop = count_of(yw.log(), "Trying again");
    xtest::pause_ms(1000);
    EXPECT_LE(count_of(yw.log(), "Trying again"), after_stop + 1);

    run_typed(yw, "panel set 19 2");
    run_typed(yw, "panel info");
    const std::string shot_display = yw.folder() + "/display-page.png";
    xtest::steady_screenshot(server, shot_display);
    const XServer::Geometry panel = server.geometry(xtest::kPanel);
    EXPECT_NE(XServer::colour_counts(shot_search, panel.x, panel.y, panel.width, panel.height),
              XServer::colour_counts(shot_display, panel.x, panel.y, panel.width, panel.height));
    type_command_line(server, "exit");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();

    const std::string log = yw.log();
    EXPECT_NE(log.find("SLIDER  cone at"), std::string::npos) << log;
    EXPECT_NE(log.find("BUTTON search/search at"), std::string::npos) << log;
    EXPECT_NE(log.find("clicking on stop at"), std::string::npos) << log;
    EXPECT_NE(log.find("SLIDER  bgvalue at"), std::string::npos) << log;
    EXPECT_NE(log.find("Current control panel is 524288, subpanel 4"), std::string::npos) << log;
}

}  // namespace
