// The control panel for real, in the full main loop on a private X server:
// widgets under the mouse and keyboard, tabs, script buttons, the colour
// scheme on the screen, the EPS picture read by Ghostscript, the help
// window and the memo written at an orderly exit.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

using xtest::kCommand;
using xtest::kPanel;

using xtest::screen_x;
using xtest::screen_y;

// The FOV slider of the camera settings: its row, its knob at fov 60 (the
// centre of the 8-unit knob at t = 55/70 of the 97-unit travel from x 5),
// its value box and its label box.
constexpr double kFovRow = 47.78 + 5;
constexpr double kFovKnob = 5 + 55.0 / 70 * 97 + 4;
constexpr double kFovValue = 121;
constexpr double kFovLabel = 143.5;

class PanelSession : public xtest::SessionTest {
protected:
    void focus(const char* window) {
        server.x("xdotool search --onlyvisible --name '^" + std::string(window) + "$' windowfocus --sync");
    }
    void type_line(const std::string& line) {
        focus(kCommand);
        server.x("xdotool type --delay 15 '" + line + "'");
        server.x("xdotool key Return");
        xtest::pause_ms(300);
    }
    void click(int x, int y, int repeat = 1) {
        server.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                 " click --repeat " + std::to_string(repeat) + " --delay 60 1");
        xtest::pause_ms(300);
    }
    // Waits until a screen pixel shows the colour.
    bool pixel_becomes(Program& yw, int x, int y, const std::string& colour) {
        const std::string shot = yw.folder() + "/shot.png";
        return xtest::wait_until([&] {
            server.screenshot(shot);
            return XServer::pixel(shot, x, y) == colour;
        });
    }
};

TEST_F(PanelSession, widgets_tabs_and_the_scheme_work_under_mouse_and_keyboard) {
    Program yw(server);
    // The memo of an earlier run brings the Surface panel back.
    xtest::shell("mkdir -p '" + yw.folder() + "/.Yarnwork'");
    yw.write_file(".Yarnwork/cpanelMemo.yws",
                  "require cPanelTabLayout 7\n\npanel lastsubpanel 9 3\npanel set 3 0\n"
                  "panel memo 1\n");
    ASSERT_TRUE(yw.start({"-log"}));
    ASSERT_TRUE(server.wait_for_window(kPanel));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    const int row = screen_y(kFovRow);
    ASSERT_TRUE(pixel_becomes(yw, screen_x(kFovKnob), row, "#0077BB")) << "the FOV knob";
    // Empty panel space shows the scheme's background.
    EXPECT_TRUE(pixel_becomes(yw, screen_x(80), screen_y(150), "#000033"));
    type_line("panel info");

    // Dragged 20 units to the left, the knob sets the fov to about 45.6.
    server.x("xdotool mousemove " + std::to_string(screen_x(kFovKnob)) + " " + std::to_string(row) +
             " mousedown 1 mousemove " + std::to_string(screen_x(kFovKnob - 10)) + " " +
             std::to_string(row) + " mousemove " + std::to_string(screen_x(kFovKnob - 20)) + " " +
             std::to_string(row) + " mouseup 1");
    xtest::pause_ms(300);
    type_line("param fov");
    click(screen_x(kFovLabel), row, 2);   // back to 60
    type_line("param fov");
    focus(kPanel);
    click(screen_x(kFovValue), row, 2);   // the value field opens with "60."
    server.x("xdotool key --delay 50 BackSpace BackSpace BackSpace 3 3 Return");
    xtest::pause_ms(300);
    type_line("param fov");

    // The Main tab stands in the upper row while a panel of the lower row shows.
    click(screen_x(11.4), screen_y(302.7));
    type_line("panel info");

    type_line("panel colour background #112233");
    type_line("panel colour sbutton #ff0000");
    EXPECT_TRUE(pixel_becomes(yw, screen_x(80), screen_y(150), "#112233"));
    type_line("panel set SURF");
    // The knob now stands at fov 33; in an orthographic view it is greyed out.
    const int knob33 = screen_x(5 + 28.0 / 70 * 97 + 4);
    EXPECT_TRUE(pixel_becomes(yw, knob33, row, "#FF0000"));
    type_line("ortho");
    EXPECT_TRUE(pixel_becomes(yw, knob33, row, "#777777"));
    type_line("persp");
    EXPECT_TRUE(pixel_becomes(yw, knob33, row, "#FF0000"));
    type_line("exit");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();

    const std::string log = yw.log();
    const size_t surf = log.find("Current control panel is 8, subpanel 1\n");
    ASSERT_NE(surf, std::string::npos) << log;
    EXPECT_NE(log.find("SLIDER  FOV at  (4.0, 47.8), size (152.0, 10.0), panel 8"), std::string::npos);
    const size_t dragged = log.find("fov = 4", surf);   // 45.x
    ASSERT_NE(dragged, std::string::npos) << log;
    EXPECT_EQ(log.substr(dragged, 7), "fov = 4") << log.substr(dragged, 20);
    const size_t reset = log.find("fov = 60.000000\n", dragged);
    ASSERT_NE(reset, std::string::npos) << log;
    EXPECT_NE(log.find("fov = 33.000000\n", reset), std::string::npos) << log;
    EXPECT_NE(log.find("Current control panel is 1, subpanel 1\n", reset), std::string::npos)
        << log;
}

TEST_F(PanelSession, buttons_run_commands_and_the_picture_help_and_memo_are_written) {
    Program yw(server);
    yw.write_file("buttons.yws",
                  "button panel MAIN\n"
                  "button Hello \"echo clicked-hello\"\n");
    yw.write_file("three.txt", "one\ntwo\nthree\n");
    ASSERT_TRUE(yw.start({"-log", "-start", "<buttons.yws"}));
    ASSERT_TRUE(server.wait_for_window(kPanel));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    // The button fills its slot at the top left of the Main panel: (5, 275),
    // 33.75 by 10 units, in the panel's button colour.
    ASSERT_TRUE(pixel_becomes(yw, screen_x(21.9), screen_y(276), "#998877"));
    type_line("panel off");   // presses are ignored, colours dimmed
    EXPECT_TRUE(pixel_becomes(yw, screen_x(21.9), screen_y(276), "#4C443B"));
    click(screen_x(21.9), screen_y(280));
    type_line("reset");   // a full reset turns the panel on again
    ASSERT_TRUE(pixel_becomes(yw, screen_x(21.9), screen_y(276), "#998877"));
    click(screen_x(21.9), screen_y(280));

    // The middle button probes where it is, in panel units.
    server.x("xdotool mousemove " + std::to_string(screen_x(50)) + " " +
             std::to_string(screen_y(100)) + " click 2");
    xtest::pause_ms(300);
    type_line("panel psout");
    // A short help text opens a window of the least size.
    type_line("help popup three.txt");
    ASSERT_TRUE(server.wait_for_window("Yarnwork Help"));
    auto help = server.geometry("Yarnwork Help");
    EXPECT_EQ(help.width, 487);
    EXPECT_EQ(help.height, 122);
    // Its "close window" button, centred 20 pixels above the bottom, closes it.
    click(help.x + help.width / 2, help.y + help.height - 25);
    EXPECT_TRUE(xtest::wait_until(
        [&] { return server.x("xdotool search --onlyvisible --name '^Yarnwork Help$'").empty(); }));

    // A press on empty space gives a squashed panel its 827:429 aspect again.
    type_line("resize cpanel 428 412");
    ASSERT_TRUE(xtest::wait_until([&] { return server.geometry(kPanel).height == 412; }));
    auto squashed = server.geometry(kPanel);
    // Empty space of the Main page: (90, 205) in panel units, at 0.3729 by
    // 0.7468 units per pixel in the squashed window.
    click(squashed.x + 241, squashed.y + 137);
    EXPECT_TRUE(xtest::wait_until([&] { return server.geometry(kPanel).width == 214; }));
    EXPECT_EQ(server.geometry(kPanel).height, 412);
    type_line("exit");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();

    const std::string log = yw.log();
    const size_t clicked = log.find("clicked-hello\n");
    ASSERT_NE(clicked, std::string::npos) << log;
    EXPECT_EQ(log.find("clicked-hello\n", clicked + 1), std::string::npos) << log;
    EXPECT_NE(yw.log().find("Data written to file `cpanel.eps'.\n"), std::string::npos);
    if (xtest::tool_exists("gs")) {
        std::string said = xtest::shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" +
                                        yw.folder() + "/cpanel.eps' 2>&1; echo status $?");
        EXPECT_EQ(said, "status 0\n");
    }
    // The whole rectangle of 159.627 by 307.692 units, at 2.2 points each.
    EXPECT_NE(xtest::read_file(yw.folder() + "/cpanel.eps").find("%%BoundingBox: 30 30 381 706\n"),
              std::string::npos);
    EXPECT_NE(log.find("x = 50.0, y = 100.0, dx = 50.0, dy = 100.0\n"), std::string::npos) << log;
    const std::string memo = xtest::read_file(yw.folder() + "/.Yarnwork/cpanelMemo.yws");
    EXPECT_EQ(memo.substr(0, 27), "require cPanelTabLayout 7\n\n") << memo;
    EXPECT_NE(memo.find("panel lastsubpanel 9 3\n"), std::string::npos) << memo;
    EXPECT_NE(memo.find("panel set 0 0\npanel memo 1\n"), std::string::npos) << memo;
}

}  // namespace
