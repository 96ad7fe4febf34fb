// What a desktop user meets in the windows, with lines typed into the
// command window and the mouse and keys through xdotool: the control panel
// inside the view, overlays anchored in the scene, the Dowker overlay, the
// view grabbed as a texture, the Eroded shader, the pop-up menus' first
// paint, the quadrant view's text buttons, Ctrl-C typed into the command
// window, and a command window destroyed from outside.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Box;
using xtest::kCommand;
using xtest::kView;
using xtest::Program;
using xtest::XServer;

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Pixels of the box whose colour passes the test.
template <class Test>
long pixels_where(const std::string& shot, const Box& b, Test test) {
    long count = 0;
    for (const auto& [c, n] : XServer::colour_counts(shot, b.x, b.y, b.w, b.h)) {
        const int r = std::stoi(c.substr(1, 2), nullptr, 16), g = std::stoi(c.substr(3, 2), nullptr, 16),
                  bl = std::stoi(c.substr(5, 2), nullptr, 16);
        if (test(r, g, bl)) count += n;
    }
    return count;
}

class DesktopUser : public xtest::SessionTest {
protected:
    // The program with all its windows and a log, the lines of START run
    // first; the view's place on the screen.
    void start(Program& yw, const std::string& lines = "") {
        ASSERT_TRUE(start_logged(yw));
        const XServer::Geometry g = server.geometry(kView);
        view = {g.x, g.y, g.width, g.height};
        ASSERT_GT(view.w, 100);
        if (!lines.empty()) run_script(yw, lines);
    }
    // The screen once the frames the last lines posted are drawn.
    std::string shot(const Program& yw, const std::string& name) {
        const std::string path = yw.folder() + "/" + name + ".png";
        xtest::steady_screenshot(server, path);
        return path;
    }
    void finish(Program& yw) {
        type_exit(yw);
        EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    }
    void type_exit(const Program&) { xtest::type_command_line(server, "exit"); }
    Box view{};
};

// The panel inside the view (`txt subwindows`) is drawn over its backing
// quad at the view's lower left corner, twice the panel's size, and a
// click on one of its buttons works the button; a world-point overlay at
// the origin shows at the view's centre, not at its lower left corner.
TEST_F(DesktopUser, the_panel_inside_the_view_is_drawn_and_clicked_and_anchors_project_into_the_scene) {
    Program yw(server);
    start(yw, "unknot\ntxt on\ntxt 0 0 0 CENTRE\ntxt subwindows on\npanel click");
    const std::string path = shot(yw, "inside");
    // The backing quad: the grey background under a translucent dark blue,
    // over most of the panel's place (the command window hides the view's
    // lowest rows).
    const Box panel{view.x, view.y + view.h / 3, 300, view.h / 2};
    auto bluish = [](int r, int g, int b) { return b > r + 20 && b > g + 20; };
    EXPECT_GT(pixels_where(path, panel, bluish), panel.w * panel.h / 3);
    // The label at the origin, white, within 60 pixels of the centre.
    const Box centre{view.x + view.w / 2 - 60, view.y + view.h / 2 - 60, 120, 120};
    EXPECT_GT(xtest::pixels_of(path, centre, "#FFFFFF"), 20);
    // The Torus button, where `panel click` says it is, in the view's
    // pixels: panel units times the panel's scale 2, y up from the bottom.
    std::smatch at;
    const std::string log = yw.log();
    ASSERT_TRUE(std::regex_search(log, at, std::regex("\nTorus at (\\d+),(\\d+)\n"))) << log;
    const int x = view.x + 2 * (std::stoi(at[1]) + 3), y = view.y + view.h - 1 - 2 * (std::stoi(at[2]) + 3);
    server.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    EXPECT_TRUE(xtest::wait_until([&] { return has(yw.log(), "First 64 torus knots"); })) << yw.log();
    server.x("xdotool mousemove " + std::to_string(view.x + view.w - 50) + " " +
             std::to_string(view.y + 50) + " click 1");   // ends the zoo's loading
    finish(yw);
}

// The Dowker overlay and the crossing-information overlay show the live
// knot's code and its crossing count once a frame is drawn.
TEST_F(DesktopUser, the_dowker_and_crossing_overlays_show_the_knot) {
    Program yw(server);
    start(yw, "torus 2 3\ntxt on\ntxt 10 10 X\ntxt set dowker\ntxt 10 40 Y\ntxt set xinginfo\ndisp\ntxt list");
    const std::string log = yw.log();
    EXPECT_TRUE(has(log, "1/: >-4 -6 -2 <")) << log;
    EXPECT_TRUE(has(log, "2/: >3 crossings   writhe -3<")) << log;
    finish(yw);
}

// `texture view` puts the view's own picture on the tube, grey and orange,
// not black; the Eroded shader eats holes into the tube but leaves most of
// it drawn.
TEST_F(DesktopUser, the_grabbed_view_texture_and_the_eroded_shader_draw_the_knot) {
    Program yw(server);
    start(yw, "torus 2 3");
    auto dark = [](int r, int g, int b) { return r + g + b < 40; };
    const std::string plain = shot(yw, "plain");
    const long drawn = xtest::pixels_other_than(plain, view, xtest::kViewBackground);
    ASSERT_GT(drawn, 20000);
    const long plain_dark = pixels_where(plain, view, dark);
    run_script(yw, "texture view\ntexture on\ndraw texture");
    const std::string textured = shot(yw, "textured");
    EXPECT_LT(pixels_where(textured, view, dark), plain_dark + drawn / 4);
    EXPECT_NE(XServer::colour_counts(textured, view.x, view.y, view.w, view.h),
              XServer::colour_counts(plain, view.x, view.y, view.w, view.h));
    run_script(yw, "texture off\ndraw normal\nglsl shader eroded");
    const std::string eroded = shot(yw, "eroded");
    const long left = xtest::pixels_other_than(eroded, view, xtest::kViewBackground);
    EXPECT_GT(left, drawn / 3);
    EXPECT_LT(left, drawn * 9 / 10);
    finish(yw);
}

// Entering the tangle calculator's page shows its view at once, in the
// page's own background colour, without waiting for a key.
TEST_F(DesktopUser, the_tangle_calculator_page_shows_its_view_on_entering) {
    Program yw(server);
    start(yw, "unknot");
    ASSERT_EQ(XServer::pixel(shot(yw, "before"), view.x + 5, view.y + 5), xtest::kViewBackground);
    run_script(yw, "panel set 14");
    const std::string entered = yw.folder() + "/entered.png";
    EXPECT_TRUE(xtest::wait_until([&] {
        server.screenshot(entered);
        return XServer::pixel(entered, view.x + 5, view.y + 5) == "#1A4C4C";
    }, 5000)) << XServer::pixel(entered, view.x + 5, view.y + 5);
    finish(yw);
}

// The right button's menus are painted whole the first time they open: a
// right press low in the command window opens the main menu, and pointing
// at "Control Panel" its 27 entries, moved up to stay on the screen. No row
// of either window is left black or unpainted: a row of a menu, its text
// included, is lighter on the whole than #505050, and the view's #444444
// under the windows is darker.
TEST_F(DesktopUser, the_menus_are_painted_whole_the_first_time_they_open) {
    Program yw(server);
    start(yw, "unknot");
    const XServer::Geometry command = server.geometry(kCommand);
    server.x("xdotool mousemove " + std::to_string(command.x + 100) + " " +
             std::to_string(command.y + 40) + " click 3");
    ASSERT_TRUE(xtest::wait_until([&] { return xtest::menu_windows(server).size() == 1; }))
        << server.x("xwininfo -root -tree");
    const Box main_menu = xtest::menu_windows(server)[0];
    ASSERT_EQ(main_menu.h, 9 * 25 + 4);
    EXPECT_EQ(xtest::dark_rows(shot(yw, "main"), main_menu, 0x50), 0);

    server.x("xdotool mousemove " + std::to_string(main_menu.x + 30) + " " +
             std::to_string(xtest::menu_entry_y(main_menu, 1)));
    ASSERT_TRUE(xtest::wait_until([&] { return xtest::menu_windows(server).size() == 2; }))
        << server.x("xwininfo -root -tree");
    const Box panels = xtest::menu_windows(server)[1];
    ASSERT_EQ(panels.h, 27 * 25 + 4);
    EXPECT_GE(panels.y, 0);
    EXPECT_LE(panels.y + panels.h, 1000);
    EXPECT_EQ(xtest::dark_rows(shot(yw, "panels"), panels, 0x50), 0);

    server.x("xdotool key Escape");
    finish(yw);
}

// The quadrant view of a solved tangle problem shows its `nstring` texts,
// the solver's and a button of the user's at the view's centre: white text
// on the button's green box, red under the pointer, and a click runs it.
TEST_F(DesktopUser, the_quadrant_view_shows_its_text_buttons_and_clicks_them) {
    Program yw(server);
    start(yw, "light specular 0 0 0 1\ntsolver 1 1 3 1\nnstring cm cm HELLO 9 \"echo pressed\"");
    // Inside the box, which reaches 10 pixels below the text and 20 above.
    const Box button{view.x + view.w / 2 - 25, view.y + view.h / 2 - 15, 50, 20};
    const std::string drawn = shot(yw, "quadrants");
    EXPECT_GT(xtest::pixels_of(drawn, button, "#1AB24C"), 400);
    EXPECT_GT(xtest::pixels_of(drawn, button, "#FFFFFF"), 20);
    server.x("xdotool mousemove " + std::to_string(button.x + 25) + " " + std::to_string(button.y + 10));
    const std::string hovered = shot(yw, "hovered");
    EXPECT_GT(xtest::pixels_of(hovered, button, "#B21A4C"), 400);
    EXPECT_GT(xtest::pixels_of(hovered, button, "#FFFFFF"), 20);
    server.x("xdotool click 1");
    EXPECT_TRUE(xtest::wait_until([&] { return has(yw.log(), "\npressed\n"); })) << yw.log();
    finish(yw);
}

// Ctrl-C typed into the command window stops a run that holds the window
// loop at its next step, as Ctrl-C at the terminal does; the prompt takes
// lines again at once.
TEST_F(DesktopUser, ctrl_c_typed_into_the_command_window_stops_a_long_run) {
    Program yw(server);
    start(yw, "unknot 40");
    xtest::type_command_line(server, "go until 100000000 30");
    ASSERT_TRUE(xtest::wait_until([&] { return has(yw.log(), "Relaxing for 100000000 iterations"); }))
        << yw.log();
    xtest::pause_ms(500);
    const auto pressed = std::chrono::steady_clock::now();
    focus(kCommand);
    key("ctrl+c");
    EXPECT_TRUE(xtest::wait_until([&] { return has(yw.log(), " *** interrupted"); }, 5000)) << yw.log();
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(5));
    run_typed(yw, "echo alive");
    EXPECT_TRUE(has(yw.log(), "alive")) << yw.log();
    finish(yw);
}

// Without a window manager `xdotool windowclose` destroys the command
// window, and the idle program, which draws nothing, ends at once in order.
TEST_F(DesktopUser, a_destroyed_command_window_ends_the_idle_program_within_a_second) {
    Program yw(server);
    start(yw, "unknot");
    xtest::pause_ms(500);
    server.x("xdotool search --name '^" + std::string(kCommand) + "$' windowclose");
    // A second, and a little for the exit itself on a loaded machine.
    EXPECT_EQ(yw.wait_exit(1500), 0) << yw.errors();
    EXPECT_TRUE(has(yw.log(), "Exiting Yarnwork")) << yw.log();
}

}  // namespace
