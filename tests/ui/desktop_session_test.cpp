// What a user meets on a desktop: lines in their own colours, full screen
// drawn at the screen's size, windows raised in the order asked for, -stdin
// answering at the terminal, the prompt kept below texts that arrive on their
// own, and the orderly end when a window or the display goes away.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <regex>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

using xtest::kCommand;
using xtest::kPanel;
using xtest::kView;

constexpr char kBackground[] = "#444444";   // the view's
constexpr char kConsoleBackground[] = "#333333";
constexpr char kWhite[] = "#FFFFFF";

// With -nopanel on the 1600x1000 screen the command window lies at (0, 765),
// 126 pixels high. Console line i (0 the newest) is written from x = 9 with
// its baseline i * 21 + 9 pixels above the window's bottom, in 9x15 cells.
constexpr int kConsoleBottom = 765 + 126;
int console_text_top(int line) { return kConsoleBottom - 24 - 21 * line; }
int console_column_x(int column) { return 9 + 9 * column; }

class DesktopSession : public xtest::SessionTest {
protected:
    // A line typed into the command window.
    void run(const std::string& line) {
        focus(kCommand);
        type(line);
        key("Return");
    }
    bool shot_shows(const std::string& shot, std::function<bool()> seen) {
        return xtest::wait_until([&] {
            server.screenshot(shot);
            return seen();
        });
    }
};

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// The private scratch folder that the program (with Debug on) names at start.
std::string scratch_folder(const Program& yw) {
    std::smatch m;
    std::string out = yw.output();
    std::regex found("Found scratch directory >([^<]+)<");
    return std::regex_search(out, m, found) ? m[1].str() : std::string();
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// "#RRGGBB" of a colour with components 0 to 1, as OpenGL rounds them.
std::string hex_of(double r, double g, double b) {
    char text[8];
    snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(r * 255)),
             static_cast<int>(std::lround(g * 255)), static_cast<int>(std::lround(b * 255)));
    return text;
}

TEST_F(DesktopSession, lines_are_drawn_unlit_in_the_colours_of_their_components) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-stdin", "-nomonitor", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    auto view = server.geometry(kView);
    // The tubes are drawn first, so that their material and the lights are
    // in place when the lines follow.
    yw.send("torus 2 4\ncolour\ndisp\necho tubes drawn\n");
    ASSERT_TRUE(xtest::wait_until([&] { return has(yw.output(), "tubes drawn\n"); }));
    std::vector<std::string> colours;
    std::string out = yw.output();
    std::regex listed("colour \\d+ rgb:([0-9.]+)/([0-9.]+)/([0-9.]+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), listed);
         it != std::sregex_iterator(); ++it)
        colours.push_back(hex_of(std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])));
    ASSERT_EQ(colours.size(), 2u) << out;

    const std::string shot = yw.folder() + "/lines.png";
    for (const char* lines : {"mode l\ndisp\n", "light off\ndisp\n"}) {
        yw.send(lines);
        bool shown = shot_shows(shot, [&] {
            auto counts = XServer::colour_counts(shot, view.x, view.y, view.width, view.height);
            return counts[colours[0]] >= 500 && counts[colours[1]] >= 500;
        });
        auto counts = XServer::colour_counts(shot, view.x, view.y, view.width, view.height);
        EXPECT_TRUE(shown) << lines << colours[0] << ": " << counts[colours[0]] << ", "
                           << colours[1] << ": " << counts[colours[1]];
    }
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(DesktopSession, full_screen_shows_the_view_drawn_anew_at_the_screen_size) {
    Program yw(server);
    // The last script of the start-up (the upgrade script, after a second)
    // draws the knot, so that nothing of the start-up draws after the switch.
    yw.write_file("YWupgrade.yws", "torus 2 3\n");
    ASSERT_TRUE(yw.start({"-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    const std::string shot = yw.folder() + "/shot.png";
    // The torus covers a point 330 pixels right of the centre of the
    // 806-pixel view at (0, 15).
    ASSERT_TRUE(shot_shows(
        shot, [&] { return XServer::pixel(shot, 403 + 330, 15 + 403) != kBackground; }));
    run("fullscreen");
    ASSERT_TRUE(xtest::wait_until([&] { return server.geometry(kView).width == 1600; }));
    // A frame left at the old size would leave the far side of the screen
    // black.
    EXPECT_TRUE(shot_shows(shot, [&] {
        return XServer::pixel(shot, 1590, 400) == kBackground &&
               XServer::pixel(shot, 1200, 100) == kBackground;
    })) << XServer::pixel(shot, 1590, 400);
    run("exit");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(DesktopSession, push_and_pop_restack_the_windows_in_the_order_asked_for) {
    Program yw(server);
    ASSERT_TRUE(yw.start({}));
    for (const char* name : {kView, kPanel, kCommand}) ASSERT_TRUE(server.wait_for_window(name));
    const std::vector<std::string> names = {kView, kPanel, kCommand};
    // Each line, then the stack it leaves, from the top down.
    struct Step {
        const char* line;
        std::vector<std::string> stack;
    } steps[] = {
        {"pop 0", {kView, kCommand, kPanel}},
        {"pop 1", {kPanel, kView, kCommand}},
        // the panel, then the command window, then the view
        {"pop", {kView, kCommand, kPanel}},
        {"push 0", {kCommand, kPanel, kView}},
        {"pop 1", {kPanel, kCommand, kView}},
        {"wlayout fullscreen", {kView, kCommand, kPanel}},
    };
    for (const Step& step : steps) {
        run(step.line);
        bool reached =
            xtest::wait_until([&] { return server.stacking(names) == step.stack; }, 5000);
        std::string got;
        for (const auto& n : server.stacking(names)) got += " [" + n + "]";
        EXPECT_TRUE(reached) << step.line << ":" << got;
    }
    EXPECT_TRUE(xtest::wait_until([&] { return server.geometry(kView).width == 1600; }));
    EXPECT_EQ(server.stacking(names).front(), kView) << "the full-screen view is on top";
    const std::string shot = yw.folder() + "/shot.png";
    EXPECT_TRUE(shot_shows(shot, [&] { return XServer::pixel(shot, 1590, 400) == kBackground; }))
        << "and drawn at its new size";
    run("exit");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(DesktopSession, with_stdin_texts_reach_the_terminal_and_disp_draws_the_command_window) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-stdin", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    yw.send("echo stdin-answer\n");
    EXPECT_TRUE(xtest::wait_until([&] { return has(yw.output(), "Yarnwork> stdin-answer\n"); }))
        << yw.output();
    // The command window keeps its copy and shows it when the view is drawn:
    // "Yarnwork> stdin-answer" above the prompt of the next line.
    yw.send("disp\n");
    const std::string shot = yw.folder() + "/shot.png";
    EXPECT_TRUE(shot_shows(shot, [&] {
        return XServer::pixel(shot, 900, 765 + 30) == kConsoleBackground &&
               has(XServer::colours_in(shot, console_column_x(10), console_text_top(1), 12 * 9, 16),
                   kWhite) &&
               has(XServer::colours_in(shot, console_column_x(0), console_text_top(0), 10 * 9, 16),
                   kWhite);
    }));
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(DesktopSession, a_text_arriving_on_its_own_leaves_the_prompt_and_the_typed_line_below_it) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    ASSERT_TRUE(server.wait_for_window(kView));
    run("bindkey q \"echo arrived\"");
    focus(kCommand);
    type("abc");
    // The bound key's command writes its text while "abc" waits on the prompt's line.
    focus(kView);
    key("q");
    const std::string shot = yw.folder() + "/shot.png";
    auto white_in = [&](int line, int from_column, int columns) {
        return has(XServer::colours_in(shot, console_column_x(from_column), console_text_top(line),
                                       columns * 9, 16),
                   kWhite);
    };
    // "arrived" (7 columns) on the line above the prompt's, where the echo
    // of the bindkey line stood before.
    ASSERT_TRUE(shot_shows(shot, [&] { return white_in(1, 0, 7) && !white_in(1, 8, 30); }));
    // "Yarnwork> abc" below it, the cursor after the c.
    EXPECT_TRUE(white_in(0, 0, 10)) << "the prompt";
    EXPECT_TRUE(white_in(0, 10, 3)) << "the typed line";
    EXPECT_EQ(XServer::pixel(shot, 14 * 9 + 4, kConsoleBottom - 14), "#FF0000") << "the cursor";
    focus(kCommand);
    key("ctrl+u");
    run("exit");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

// A command window destroyed without asking the window manager, and then
// the whole display gone: each ends the program through the orderly exit,
// which removes the scratch folder; the exit status tells the two apart.
TEST_F(DesktopSession, a_destroyed_window_or_a_lost_display_ends_the_program_in_order) {
    for (bool display_lost : {false, true}) {
        SCOPED_TRACE(display_lost ? "display lost" : "window destroyed");
        Program yw(server);
        // Something to write into the command window all the time.
        yw.write_file("tick.yws", "tfunc -1 \"echo tick\" 10000 repeat 0.2\n");
        ASSERT_TRUE(yw.start({"-log", "-nopanel", "-par", "Debug", "1", "-start", "<tick.yws"}));
        ASSERT_TRUE(server.wait_for_window(kCommand));
        ASSERT_TRUE(server.wait_for_window(kView));
        // The start-up goes on after the windows show: the menus are built
        // then, and the display goes once the main loop runs.
        ASSERT_TRUE(xtest::wait_until([&] { return has(yw.output(), "Initializing menus."); }))
            << yw.output();
        xtest::pause_ms(1000);
        const std::string scratch = scratch_folder(yw);
        ASSERT_FALSE(scratch.empty()) << yw.output();
        ASSERT_TRUE(exists(scratch));
        if (display_lost)
            server.stop();
        else
            server.x("xdotool search --name '^" + std::string(kCommand) + "$' windowclose");
        int status = yw.wait_exit();
        if (display_lost)   // an exit with a failure, not a signal
            EXPECT_TRUE(status > 0 && status < 128) << status << "\n" << yw.errors();
        else
            EXPECT_EQ(status, 0) << yw.errors();
        EXPECT_FALSE(exists(scratch));
        EXPECT_TRUE(has(yw.log(), "Exiting Yarnwork")) << yw.errors();
    }
}

}  // namespace
