// The program in real windows on a private X server: window places, what
// the windows show, typing into the command window, timed commands, and
// the way out through the window manager.
#include <gtest/gtest.h>

#include "tests/ui/x_session.h"

// Xlib's macros (None, Status ...) clash with GoogleTest's names, so it
// comes last.
#include <X11/Xlib.h>

namespace {

using xtest::Program;
using xtest::XServer;

using xtest::kCommand;
using xtest::kPanel;
using xtest::kView;

using WindowSession = xtest::SessionTest;

// Counts matches that may overlap, because the search resumes one character after each hit: "aa"
// is found twice in "aaa". An empty piece would match at every position, so pass real text.
int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
    return n;
}

TEST_F(WindowSession, windows_open_at_their_places_and_show_background_and_cursor) {
    Program yw(server);
    // With -log the program writes to YWput.log in its scratch folder, which is what yw.log()
    // reads further down.
    ASSERT_TRUE(yw.start({"-log"}));
    // The windows must be mapped before their geometry is asked for, and an ASSERT stops the test
    // here if one does not come up.
    ASSERT_TRUE(server.wait_for_window(kView));
    ASSERT_TRUE(server.wait_for_window(kPanel));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    // On a 1600x1000 screen: the view is a square of (999 * 827 / 1024) at
    // (0, 15); the panel is capped at 428x825 at 806 + 108; the command
    // window sits at min(1000 - 1 - 234, 806 + 175).
    struct Expected {
        const char* name;
        int x, y, width, height;
    } expected[] = {
        {kView, 0, 15, 806, 806},
        {kPanel, 914, 15, 428, 825},
        {kCommand, 0, 765, 1271, 126},
    };
    for (const Expected& e : expected) {
        // A window that xwininfo cannot find leaves all four fields at -1, so it fails these
        // comparisons under its own name.
        auto g = server.geometry(e.name);
        EXPECT_EQ(g.x, e.x) << e.name;
        EXPECT_EQ(g.y, e.y) << e.name;
        EXPECT_EQ(g.width, e.width) << e.name;
        EXPECT_EQ(g.height, e.height) << e.name;
    }
    // The windows draw their first frames in their own time, later on a
    // loaded machine: take screenshots until the prompt shows, for 15 s at most.
    std::string shot = yw.folder() + "/shot.png";
    // The loop does not fail by itself. When the tries run out, the checks after it judge the last
    // screenshot and report the colour they found.
    for (int tries = 0; tries < 30; tries++) {
        xtest::pause_ms(500);
        server.screenshot(shot);
        // The first test looks at one pixel of the cursor cell, (103, 877). The second lists the
        // colours of the 90x16 box to its left, ten 9-pixel columns starting at column 1, where
        // the prompt text stands. Both must be there, since a frame may be caught with only part
        // of its content.
        if (XServer::pixel(shot, 11 * 9 + 4, 765 + 126 - 14) == "#FF0000" &&
            XServer::colours_in(shot, 9, 765 + 126 - 24, 90, 16).find("#FFFFFF") !=
                std::string::npos)
            break;
    }
    EXPECT_EQ(XServer::pixel(shot, 400, 300), "#444444");   // the view's background
    EXPECT_EQ(XServer::pixel(shot, 900, 765 + 30), "#333333");   // the console's background
    // The cursor cell after the prompt: column 11 of 9-pixel cells, from 6
    // to 21 pixels above the bottom of the 126-pixel window.
    EXPECT_EQ(XServer::pixel(shot, 11 * 9 + 4, 765 + 126 - 14), "#FF0000");
    EXPECT_NE(XServer::colours_in(shot, 9, 765 + 126 - 24, 90, 16).find("#FFFFFF"),
              std::string::npos);   // the prompt is written in white

    // xdotool sends keystrokes to whichever window has the focus, so this has to come before
    // type() and key().
    focus(kCommand);
    type("resize view 500 400 30");
    key("Return");
    // The result is dropped on purpose of the checks below: after a timeout they still run and
    // show the size that was reached. The single 30 in the command is expected as both x and y.
    xtest::wait_until([&] { return server.geometry(kView).width == 500; });
    auto g = server.geometry(kView);
    EXPECT_EQ(g.width, 500);
    EXPECT_EQ(g.height, 400);
    EXPECT_EQ(g.x, 30);
    EXPECT_EQ(g.y, 30);

    // A bound key runs its command once, on release, in the view window;
    // Escape there still ends the program.
    type("bindkey q \"echo bound\"");
    key("Return");
    server.x("xdotool search --onlyvisible --name '^" + std::string(kView) + "$' windowfocus --sync");
    key("q");
    // Gives the command bound to q time to run before Escape ends the program.
    xtest::pause_ms(300);
    key("Escape");
    // Waiting for the exit comes before reading the log, so that the log holds everything up to
    // the farewell.
    EXPECT_EQ(yw.wait_exit(), 0);
    std::string log = yw.log();
    // The typed bindkey line appears in the log too, but there a quote follows the word, so
    // "bound\n" matches only what the command printed. One match means the key press and its
    // release ran it once.
    EXPECT_EQ(count_of(log, "bound\n"), 1) << log;
    EXPECT_NE(log.find("Exiting Yarnwork"), std::string::npos);
}

TEST_F(WindowSession, typed_lines_run_with_echo_and_history_and_timed_commands_fire) {
    Program yw(server);
    // The script has to exist before the start, because -start names it on the command line. The
    // program runs inside its scratch folder, so the bare file name is enough.
    yw.write_file("timed.yws",
                  "tfunc 0.2 \"echo once\"\n"
                  "tfunc -1 \"echo tick\" 51 repeat 0.1\n"
                  "tfunc 0.3 exit\n"
                  "tfunc 0.9 \"tfunc reset echo\"\n"
                  "tfunc 1.1 \"timer check afterwards\"\n");
    // No shell takes part in the start, so the "<" reaches the program as it stands and is its own
    // way of reading a script.
    ASSERT_TRUE(yw.start({"-log", "-start", "<timed.yws"}));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    // Outlasts the last timer, due at 1.1 s, so that timer output does not mix with the lines
    // typed next.
    xtest::pause_ms(1800);
    focus(kCommand);
    type("echo typed");
    // The first Return runs the typed line, Up recalls it from the history and the second Return
    // runs it again.
    key("Return Up Return");
    type("exit");
    key("Return");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    std::string log = yw.log();
    EXPECT_NE(log.find("once\n"), std::string::npos) << log;
    // Ticks every 0.1 s until the reset at 0.9 s would give about nine; asking for three leaves
    // room for a slow machine.
    EXPECT_GE(count_of(log, "tick\n"), 3) << log;
    size_t ignored = log.find("ignoring tfunction `echo tick'\n");
    // This must be an ASSERT: with npos, the sum ignored + 30 below would wrap round to 29 and
    // search from near the start of the log.
    ASSERT_NE(ignored, std::string::npos) << log;
    // The message is 30 characters plus its newline, so the search begins at that newline. Any
    // later "tick\n" would come from a timer that survived the reset.
    EXPECT_EQ(log.find("tick\n", ignored + 30), std::string::npos) << log;   // cancelled for good
    // a timed exit did not stop the program
    EXPECT_NE(log.find("no timer named `afterwards'\n"), std::string::npos);
    // Each pair is the prompt with the echoed line, then its output. The second pair proves that
    // the recalled line ran as well.
    EXPECT_NE(log.find("Yarnwork> echo typed\ntyped\nYarnwork> echo typed\ntyped\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Yarnwork> exit\n"), std::string::npos);
}

TEST_F(WindowSession, a_window_closed_by_the_window_manager_ends_the_program_in_order) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-log", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    // The test connects to the private server as a client of its own, beside the program.
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    // xdotool prints the window id in decimal. std::stoul throws on empty text, so the wait for
    // the view window above has to succeed first.
    Window view = std::stoul(server.x("xdotool search --onlyvisible --name '^Yarnwork Arena$'"));
    // What a window manager sends when the user clicks the close box.
    XEvent event = {};
    // The event imitates the WM_DELETE_WINDOW message of the WM_PROTOCOLS convention: the protocol
    // goes in the first data word and a timestamp in the second.
    event.xclient.type = ClientMessage;
    event.xclient.window = view;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means that the data are passed as the long values of data.l.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, here the program under test.
    XSendEvent(display, view, False, NoEventMask, &event);
    // XSendEvent only queues the request in this client's buffer; the flush hands it to the
    // server.
    XFlush(display);
    XCloseDisplay(display);
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    EXPECT_NE(yw.log().find("Exiting Yarnwork"), std::string::npos);
    // The notice about the log file goes to standard error, so it is looked for in errors() and
    // not in the log.
    EXPECT_NE(yw.errors().find("Log file written to `YWput.log'"), std::string::npos);
}

TEST_F(WindowSession, a_visual_the_display_lacks_falls_back_with_a_warning) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-stereo", "-stdin", "-nomonitor", "-nopanel"}));
    // The pipe keeps the line until the program reads it, so there is no need to wait for a window
    // first.
    yw.send("echo alive\n");
    // No exit command is sent: the end of the input is what ends the program.
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    EXPECT_NE(yw.output().find(" *** the display has no quad-buffer stereo; continuing without it\n"),
              std::string::npos)
        << yw.output();
    // Piped lines are not echoed after the prompt, so this text is the command's output and shows
    // that the program went on working after the warning.
    EXPECT_NE(yw.output().find("alive\n"), std::string::npos);
}

TEST_F(WindowSession, without_the_main_loop_disp_draws_the_view) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-stdin", "-nomonitor", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    // Gives an unrequested drawing the time to appear, so that the check on the first screenshot
    // means something.
    xtest::pause_ms(300);
    std::string before = yw.folder() + "/before.png", after = yw.folder() + "/after.png";
    server.screenshot(before);
    EXPECT_NE(XServer::pixel(before, 400, 300), "#444444");   // nothing has drawn it yet
    yw.send("disp\n");
    // Each poll overwrites the same file with a fresh screenshot; the check after the loop reads
    // the last one.
    xtest::wait_until([&] {
        server.screenshot(after);
        return XServer::pixel(after, 400, 300) == "#444444";
    });
    EXPECT_EQ(XServer::pixel(after, 400, 300), "#444444");
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

// One pixel with channels from 0 to 255; a default one is black.
struct Rgb {
    int r = 0, g = 0, b = 0;
    int sum() const { return r + g + b; }
};

// The pixels of one screenshot row, from x0 on, w of them.
std::vector<Rgb> row_of(const std::string& shot, int x0, int y, int w) {
    // Crops a strip w pixels wide and one high and has ImageMagick print it as text, one line for
    // each pixel.
    std::string text = xtest::shell("convert " + shot + " -crop " + std::to_string(w) + "x1+" +
                                    std::to_string(x0) + "+" + std::to_string(y) +
                                    " -depth 8 txt:- 2>/dev/null");
    // The row has w entries whatever the tool prints. Pixels without a readable line stay black,
    // so a failed screenshot gives a black row rather than a short one.
    std::vector<Rgb> row(w);
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        int x, y0, r, g, b;
        // A pixel line looks like "3,0: (68,68,68)", with x counted from the left edge of the
        // crop. The header line starts with "#" and fails the match, and anything after the blue
        // value is ignored.
        if (sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y0, &r, &g, &b) == 5 && x >= 0 && x < w)
            row[x] = {r, g, b};
    }
    return row;
}

TEST_F(WindowSession, the_knot_is_drawn_lit_in_its_material) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-stdin", "-nomonitor", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    auto view = server.geometry(kView);
    // Also catches the width of -1 that geometry() gives for a window it did not find, before the
    // width is used as a row length.
    ASSERT_GT(view.width, 100);
    // The rows are taken at half the height of the view, in screen coordinates.
    int y = view.y + view.height / 2;
    // Sends one line, waits a fixed time for the frame and returns the middle row. The calls build
    // on each other in one program: the second recolours the torus of the first and the third
    // darkens that result. The shape stays in place, so the same index means the same spot in all
    // three rows.
    auto shot_row = [&](const char* lines, const char* name) {
        yw.send(std::string(lines) + "\n");
        xtest::pause_ms(600);
        std::string shot = yw.folder() + "/" + name + ".png";
        server.screenshot(shot);
        return row_of(shot, view.x, y, view.width);
    };
    // The component's own hue (hue 33, orange) written into the tube material.
    auto hue = shot_row("torus 2 3; disp", "hue");
    // The material's own colour.
    auto blue = shot_row("scmode = 1; matrgb s 0 0 1; disp", "blue");
    // No light: only the dim ambient share is left.
    auto dark = shot_row("light off 0; disp", "dark");
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();

    int tube = 0, orange = 0, bluish = 0, darker = 0;
    for (int x = 0; x < view.width; x++) {
        const Rgb& p = hue[x];
        // The first shot alone decides which columns belong to the tube; the other two are then
        // judged at those columns.
        if (p.r == 0x44 && p.g == 0x44 && p.b == 0x44) continue;   // the background
        tube++;
        if (p.r > p.b + 100 && p.g > p.b) orange++;
        if (blue[x].b > blue[x].r + 100 && blue[x].b > blue[x].g + 100) bluish++;
        // Dark means less than a third of the lit brightness: against a lit sum of 240, a sum of
        // 60 counts (180 < 240) and 80 does not.
        if (dark[x].sum() * 3 < blue[x].sum()) darker++;
    }
    // Without this minimum an empty view would pass, since the ratio checks below hold when every
    // count is 0.
    EXPECT_GE(tube, 40);
    // Edges blend into the background; nearly all the rest is the tube's colour.
    EXPECT_GE(orange * 10, tube * 8) << orange << " of " << tube;
    // Whole-number form of "at least 80 percent": with 40 tube pixels, 32 must be bluish.
    EXPECT_GE(bluish * 10, tube * 8) << bluish << " of " << tube;
    EXPECT_GE(darker * 10, tube * 8) << darker << " of " << tube;
}

// Commands whose reports need an OpenGL context: one program with a view
// window and standard input, each line followed by what it prints.
TEST_F(WindowSession, render_state_commands_report_with_a_window) {
    // Order matters, as each line works on the state the earlier ones left. An empty text means
    // the next prompt follows directly. Some values worked out: brightening 0.8 0.2 0.2 by 0.5
    // gives 1.00 0.70 0.70, capped at 1; green 128 of 255 shows as 0.50, with a fifth of it, 0.10,
    // as ambient; matrgb c 2 -1 0.5 is clamped to 1.00 0.00 0.50; matrgb k 1 takes the absent
    // channels as 0. The second "blend sa msa" prints nothing although verbose is still 2, because
    // it changes nothing.
    const xtest::LineCase cases[] = {
        {"light",
         "light define 0 % currently on\n"
         "light ambient 0.00 0.00 0.00 1.00  % R G B A\n"
         "light colour 1.00 1.00 1.00 1.00  % R G B A\n"
         "light specular 1.00 1.00 1.00 1.00  % R G B A\n"
         "light position 0.00 0.00 1.00 0.00  % x y z w\n"},
        {"light define 3", ""},
        {"light colour 1 0 0 1", ""},
        {"light on", ""},
        {"light info",
         "light off all\n"
         "light define 0 % currently on\n"
         "light ambient 0.00 0.00 0.00 1.00  % R G B A\n"
         "light colour 1.00 1.00 1.00 1.00  % R G B A\n"
         "light specular 1.00 1.00 1.00 1.00  % R G B A\n"
         "light position 0.00 0.00 1.00 0.00  % x y z w\n"
         "light on 0\n"
         "light define 3 % currently on\n"
         "light ambient 0.00 0.00 0.00 1.00  % R G B A\n"
         "light colour 1.00 0.00 0.00 1.00  % R G B A\n"
         "light specular 1.00 1.00 1.00 1.00  % R G B A\n"
         "light position 0.00 0.00 1.00 0.00  % x y z w\n"
         "light on 3\n"},
        {"light colour 0.8 0.2 0.2 1", ""},
        {"light brighten 0.5", ""},
        {"light position 1 2 3", ""},
        {"light",
         "light define 3 % currently on\n"
         "light ambient 0.00 0.00 0.00 1.00  % R G B A\n"
         "light colour 1.00 0.70 0.70 1.00  % R G B A\n"
         "light specular 1.00 1.00 1.00 1.00  % R G B A\n"
         "light position 1.00 2.00 3.00 1.00  % x y z w\n"},
        {"light reset", ""},
        {"light define 0", ""},   // a reset keeps the current light number
        {"light colour 1 0 0.5 1", ""},
        {"light unsat", ""},
        {"light",
         "light define 0 % currently on\n"
         "light ambient 0.00 0.00 0.00 1.00  % R G B A\n"
         "light colour 0.50 0.50 0.50 1.00  % R G B A\n"
         "light specular 1.00 1.00 1.00 1.00  % R G B A\n"
         "light position 0.00 0.00 1.00 0.00  % x y z w\n"},
        {"light define 9", " *** Out of range error for parameter.\n"},
        {"light on 12", " *** Odious value of 12 for parameter (should be from 0 to 7)\n"},
        {"light bind", ""},
        {"light bind 1 2 3", " *** wrong number (4) of parameters\n"},
        {"light spotlight", " *** Not implemented yet.\n"},
        {"light model foo",
         "Unknown option: `foo' (choose from: local infinite twosided onesided)\n"},
        {"light model two", "Lighting model set to twosided.\n"},
        {"glop foo",
         " *** Unknown option, choose from: polygonmode  shademodel  backface\n"
         "silhouette  tess  reset\n"},
        {"glop p l", ""},
        {"glop r", ""},
        {"material b green", ""},   // the database's green is 0 128 0
        {"smat b",
         "SPECULAR  1.00 1.00 1.00\nDIFFUSE   0.00 0.50 0.00\nAMBIENT   0.00 0.10 0.00\n"
         "SHININESS 30.00\nEMISSION  0.40 0.20 0.00\nALPHA     1.00\n"},
        {"material bead green s", ""},
        {"matrgb c 2 -1 0.5", ""},
        {"smat bead",
         "SPECULAR  0.00 0.50 0.00\nDIFFUSE   0.00 0.50 0.00\nAMBIENT   0.00 0.10 0.00\n"
         "SHININESS 30.00\nEMISSION  0.40 0.20 0.00\nALPHA     1.00\n"},
        {"smat cyl",
         "SPECULAR  0.50 0.50 0.50\nDIFFUSE   1.00 0.00 0.50\nAMBIENT   0.20 0.00 0.10\n"
         "SHININESS 30.00\nEMISSION  0.00 0.00 0.00\nALPHA     1.00\n"},
        {"matrgb k 1", ""},
        {"mathsv s 120", ""},
        {"smat k",
         "SPECULAR  0.50 0.50 0.50\nDIFFUSE   1.00 0.00 0.00\nAMBIENT   0.20 0.00 0.00\n"
         "SHININESS 30.00\nEMISSION  0.00 0.00 0.00\nALPHA     1.00\n"},
        {"smat s",
         "SPECULAR  0.50 0.50 0.50\nDIFFUSE   0.00 1.00 0.00\nAMBIENT   0.00 0.20 0.00\n"
         "SHININESS 30.00\nEMISSION  0.00 0.00 0.00\nALPHA     1.00\n"},
        {"material b green x", "unknown material component `x', choose from: d e s a\n"},
        {"matrgb c", " *** Incorrect number of arguments.\n"},
        {"alpha s 1.5", " *** bad value (1.500000) for alpha\n"},
        {"alpha 4 0.25", ""},
        {"smat 4",
         "SPECULAR  0.00 0.00 0.00\nDIFFUSE   0.30 0.10 0.00\nAMBIENT   0.06 0.04 0.00\n"
         "SHININESS 30.00\nEMISSION  0.00 0.00 0.00\nALPHA     0.25\n"},
        {"blend sa dc", " *** illegal blending function\n"},
        {"blend sc one", " *** illegal blending function\n"},
        {"blend sa", " *** needs two parameters\n"},
        {"blend sa foo", " *** unknown blending functions\n"},
        {"blend off", ""},
        {"verbose = 2", ""},
        {"blend sa msa", "blending functions set to 770, 771\n"},
        {"blend sa msa", ""},
        {"verbose = 1", ""},
        {"zfunction", ""},
        {"zfunction l", ""},
        {"zfunction leq", ""},
        {"zfunction foo", " *** Unknown option.\n"},
        {"zbuffer off", "zbuffer is off\n"},
        {"zbuffer", "zbuffer is off\n"},
        {"zbuffer t", "zbuffer is on\n"},
        {"zbuffer maybe", ""},
        {"backface on", "backface is on\n"},
        {"wincom font 7", "Usage: wincom font WHICH\nwhere WHICH is from 0 to 6\n"},
        {"wincom font 5", "Fixed Width 8x13 8x13 18\n"},
        {"wincom font", "Usage:\n  wincom font 4|5|6   (default is 6)\n"},
        {"fullscreen d", ""},
        {"fullscreen", "fullscreen is on\n"},
        {"fullscreen", "fullscreen is off\n"},
        {"bindkey q \"echo bound\"", ""},
        {"bindkey", "q --> echo bound\n"},
        {"exhibit fullscreen 0", ""},
        {"exhibit fullscreen go", ""},
        {"font 21 40", ""},
        {"disp", ""},
    };
    Program yw(server);
    // Sends all the lines, closes the input and waits for the exit, then cuts away the banner and
    // the farewell. If the program does not start, the failure is already recorded and both texts
    // are empty.
    auto [out, expected] = xtest::run_line_cases(yw, cases);
    xtest::expect_same_lines(out, expected);
}

}  // namespace

// A desktop start runs the installation's upgrade script a second after the
// windows open; the installation ships it, so nothing is complained about.
TEST_F(WindowSession, a_windowed_start_prints_no_warning) {
    Program yw(server);
    // The timer fires at 1.6 s, after the upgrade script's turn. It needs "exit force", since a
    // plain exit from a timer does not end the program, as the timed commands test shows.
    ASSERT_TRUE(yw.start({"-log", "-start", "tfunc 1.6 \"exit force\""}));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    std::string log = yw.log();
    // The program's complaints carry "***", as the expected texts of the other tests show, so one
    // search covers them.
    EXPECT_EQ(log.find("***"), std::string::npos) << log;
    // Guards the check above: a missing log reads as empty text, which would hold no "***" either.
    EXPECT_NE(log.find("Exiting Yarnwork"), std::string::npos) << log;
}
