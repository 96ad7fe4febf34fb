// The panels' pages, the zoo view and the pop-up menus in the full main loop
// on a private X server: tabs and page widgets under the mouse, a zoo of
// torus knots whose clicked cell is loaded, and the right button's menus
// (a panel chosen, a local copy of a template made twice).
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Box;
using xtest::menu_entry_y;
using xtest::menu_windows;
using xtest::Program;
using xtest::XServer;

using xtest::kCommand;
using xtest::kPanel;
using xtest::kView;

using xtest::screen_x;
using xtest::screen_y;

// The lower row of tabs: 22.8 units wide, its centre line at 292.7 units.
constexpr double kTabWidth = 159.627 / 7, kLowerTabs = 292.7;

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

class PagesSession : public xtest::SessionTest {
protected:
    void type_line(const std::string& line) {
        focus(kCommand);
        server.x("xdotool type --delay 15 '" + line + "'");
        server.x("xdotool key Return");
        xtest::pause_ms(300);
    }
    void click(int x, int y, int button = 1) {
        server.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
                 std::to_string(button));
        xtest::pause_ms(400);
    }
    // Waits until the Main page is drawn: the "spec coll" button's fill.
    bool main_page_shows(Program& yw) {
        const std::string shot = yw.folder() + "/shot.png";
        return xtest::wait_until([&] {
            server.screenshot(shot);
            return XServer::pixel(shot, screen_x(100), screen_y(266)) == "#998877";
        });
    }
};

TEST_F(PagesSession, tabs_and_widgets_act_and_a_clicked_zoo_cell_loads_its_knot) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-log"}));
    ASSERT_TRUE(server.wait_for_window(kPanel));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    ASSERT_TRUE(main_page_shows(yw));

    click(screen_x(1.5 * kTabWidth), screen_y(kLowerTabs));   // "Dyna"
    type_line("panel info");
    click(screen_x(8), screen_y(267));                          // " elec "
    type_line("param elecforce");
    type_line("panel click Main");
    type_line("cyl-rad = 0.5");
    type_line("panel click Torus");
    xtest::pause_ms(3000);   // the 64 cells, one per idle call
    const XServer::Geometry view = server.geometry(kView);
    // The second cell of the top row holds torus knot number 2: the (2, 2) link.
    click(view.x + view.width * 3 / 16, view.y + view.height / 16);
    type_line("param ncomps");
    type_line("param cyl-rad");
    type_line("exit");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();

    const std::string log = yw.log();
    EXPECT_TRUE(has(log, "Current control panel is 4096, subpanel 1\n")) << log;
    EXPECT_TRUE(has(log, "SLIDER  charge at  (29.0, 263.0)")) << log;
    EXPECT_TRUE(has(log, "elecforce = false")) << log;
    EXPECT_TRUE(has(log, "clicking on Main at")) << log;
    EXPECT_TRUE(has(log, "First 64 torus knots in order of crossing number.\n")) << log;
    EXPECT_TRUE(has(log, " ----> Click on a knot to load it. <----\n")) << log;
    EXPECT_TRUE(has(log, "ncomps = 2\n")) << log;
    EXPECT_TRUE(has(log, "cyl-rad = 0.500000\n")) << log;
}

TEST_F(PagesSession, the_right_button_menus_choose_a_panel_and_make_a_local_file) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-log"}));
    ASSERT_TRUE(server.wait_for_window(kPanel));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    ASSERT_TRUE(main_page_shows(yw));

    // A right press opens the main menu at the pointer.
    click(screen_x(80), screen_y(205), 3);
    auto menus = menu_windows(server);
    ASSERT_EQ(menus.size(), 1u) << server.x("xwininfo -root -tree");
    ASSERT_EQ(menus[0].h, 9 * 25 + 4) << "nine entries";
    const Box main_menu = menus[0];
    server.screenshot(yw.folder() + "/menu.png");
    EXPECT_NE(XServer::pixel(yw.folder() + "/menu.png", main_menu.x + 20, menu_entry_y(main_menu, 1)),
              "#000033")
        << "the menu is drawn over the panel";
    // Control Panel (entry 1) opens the panel list; Sorvane-X is its 13th entry.
    server.x("xdotool mousemove " + std::to_string(main_menu.x + 30) + " " +
             std::to_string(menu_entry_y(main_menu, 1)));
    xtest::pause_ms(500);
    menus = menu_windows(server);
    ASSERT_GE(menus.size(), 2u) << server.x("xwininfo -root -tree");
    const Box panels = menus.back();   // the longest list
    server.x("xdotool mousemove " + std::to_string(panels.x + 30) + " " +
             std::to_string(menu_entry_y(panels, 12)));
    xtest::pause_ms(300);
    click(panels.x + 30, menu_entry_y(panels, 12));
    type_line("panel info");

    // Create Local (entry 5), "yarnworkrc.yws" (its first entry), twice.
    for (int k = 0; k < 2; k++) {
        click(screen_x(80), screen_y(205), 3);
        const Box top = menu_windows(server).at(0);
        server.x("xdotool mousemove " + std::to_string(top.x + 30) + " " +
                 std::to_string(menu_entry_y(top, 5)));
        xtest::pause_ms(500);
        menus = menu_windows(server);
        ASSERT_EQ(menus.size(), 2u) << server.x("xwininfo -root -tree");
        const Box local = menus[0];   // three entries, below the main menu's nine
        server.x("xdotool mousemove " + std::to_string(local.x + 30) + " " +
                 std::to_string(menu_entry_y(local, 0)));
        xtest::pause_ms(300);
        click(local.x + 30, menu_entry_y(local, 0));
    }
    type_line("exit");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();

    const std::string log = yw.log();
    EXPECT_TRUE(has(log, "Current control panel is 512, subpanel 8\n")) << log;
    EXPECT_TRUE(has(log, "created `yarnworkrc.yws' in current working directory\n")) << log;
    EXPECT_TRUE(has(log, " *** file `yarnworkrc.yws' already exists\n")) << log;
    const std::string made = xtest::read_file(yw.folder() + "/yarnworkrc.yws");
    EXPECT_EQ(made.substr(0, 15), "% created file ") << made;
    EXPECT_TRUE(has(made, "A local Yarnwork resource file")) << made;
}

}  // namespace
