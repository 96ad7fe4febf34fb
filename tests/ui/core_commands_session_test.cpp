// Function keys, the OpenGL reports, reset and demo mode with real windows.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

using xtest::kCommand;
using xtest::kPanel;
using xtest::kView;

class CoreCommandWindows : public xtest::SessionTest {
protected:
    bool window_shown(const char* name) const {
        return !server.x("xdotool search --onlyvisible --name '^" + std::string(name) + "$'")
                    .empty();
    }
};

bool holds(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

TEST_F(CoreCommandWindows, function_keys_store_list_freeze_and_run) {
    const xtest::LineCase cases[] = {
        {"func 3 echo {hi there}:echo done", ""},
        {"func c 12 echo control twelve", ""},
        {"func 3 _freeze", ""},
        {"func 3 echo replaced", "can't do that! function key is frozen.\n"},
        // func init clears F12 of the control group but keeps the frozen F3
        {"func init", ""},
        {"func", "Function key F3: echo \"hi there\":echo done (frozen)\n"},
        {"func c", ""},
        {"func 13 x", " *** Abominable value 13 is outside valid range from 1 to 12\n"},
        {"func exec 3", "\necho \"hi there\";echo done\nhi there\ndone\nYarnwork> "},
        {"func exec c 12", ""},
        {"func exec x 1", " *** Unexpectedness.\n"},
        {"func sil", ""},
        {"func exec 3", "hi there\ndone\n"},
        {"echo end", "end\n"},
    };
    Program yw(server);
    auto [out, expected] = xtest::run_line_cases(yw, cases);
    xtest::expect_same_lines(out, expected);
}

TEST_F(CoreCommandWindows, opengl_reports_and_reset_with_a_view_window) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-stdin", "-nomonitor", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    yw.send("GLinfo\nGLinfo more\nglmatrix\nunknot\nreset keepview\nreset\nparam ncomps\n"
            "reset dclean\nparam ncomps\necho end\n");
    yw.close_input();
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    const std::string out = yw.output();
    for (const char* e : {"OpenGL version: ", "Vendor: ", "Renderer: ", "Point sizes from ",
                          "(bits in red, green, blue, alpha channels)\n",
                          "use the command `GLinfo ext' to see supported extensions\n",
                          "Projection matrix:\n", "Viewing matrix:\n",
                          "Rotation matrix:\n1.0000 0.0000 0.0000 0.0000 \n",
                          "ncomps = 1\n", "ncomps = 0\n", "end\n"})
        EXPECT_TRUE(holds(out, e)) << e << "\n---\n" << out;
}

// The projection matrix block that glmatrix prints, from its header to the
// viewing matrix.
std::string projection_block(const std::string& out, size_t* from) {
    size_t a = out.find("Projection matrix:\n", *from), b = out.find("Viewing matrix:\n", a);
    if (a == std::string::npos || b == std::string::npos) return "";
    *from = b;
    return out.substr(a, b - a);
}

TEST_F(CoreCommandWindows, reset_returns_the_projection_unless_keepview_was_given) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-stdin", "-nomonitor", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    yw.send("glmatrix\northo\nglmatrix\nreset\nglmatrix\n"
            "ortho\nreset keepview\nreset\nglmatrix\n");
    yw.close_input();
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    const std::string out = yw.output();
    size_t at = 0;
    const std::string start = projection_block(out, &at), ortho = projection_block(out, &at),
                      after_reset = projection_block(out, &at),
                      kept = projection_block(out, &at);
    ASSERT_FALSE(kept.empty()) << out;
    EXPECT_NE(start, ortho);
    EXPECT_EQ(after_reset, start);
    EXPECT_EQ(kept, ortho);
}

// In the main loop: a demo script queued by `demo K`, the exhibit log in the
// working folder, F3 pressed over the view, the interrupt run by a mouse
// movement after a timer fired, and the tool windows closed without ending
// the program.
TEST_F(CoreCommandWindows, demo_mode_in_the_main_loop) {
    Program yw(server);
    yw.write_file("demo1.yws", "echo demo one ran\n");
    yw.write_file("start.yws",
                  "func 3 echo pressed\n"
                  "demo Ndemos 2\n"
                  "demo prob 1 1 one\n"
                  "demo prob 0 0\n"
                  "demo\n"
                  "exhibit interrupt \"echo interrupted\"\n"
                  "tfunc 2.5 \"echo armed > armed.txt\"\n");
    ASSERT_TRUE(yw.start({"-log", "-start", "<start.yws"}));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    ASSERT_TRUE(server.wait_for_window(kPanel));
    // The timed line has fired (and armed the interrupt) once its file is there.
    ASSERT_TRUE(xtest::wait_until([&] { return access((yw.folder() + "/armed.txt").c_str(), F_OK) == 0; }))
        << yw.output();
    server.x("xdotool search --onlyvisible --name '^" + std::string(kView) +
             "$' windowfocus --sync");
    server.x("xdotool mousemove 300 300 sleep 0.2 mousemove 320 320 sleep 0.2 mousemove 340 340");
    server.x("xdotool key F3");
    xtest::wait_until([&] { return holds(yw.output(), "exhibit interrupted"); });
    xtest::pause_ms(300);   // room for a second interrupt, which must not come
    const std::string out = yw.output();
    EXPECT_TRUE(holds(out, "Exhibit interrupt action set to `echo interrupted'.\n")) << out;
    // one firing arms one interrupt, however often the mouse moves
    size_t first = out.find("exhibit interrupted, executing `echo interrupted'.\n");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("exhibit interrupted", first + 1), std::string::npos) << out;
    EXPECT_TRUE(holds(xtest::read_file(yw.folder() + "/YWexhibit.log"),
                      "Yarnwork exhibit started at "));

    server.x("xdotool search --onlyvisible --name '^" + std::string(kCommand) +
             "$' windowfocus --sync");
    server.x("xdotool type --delay 20 'demo closewin'");
    server.x("xdotool key Return");
    xtest::wait_until([&] { return !window_shown(kCommand) && !window_shown(kPanel); });
    EXPECT_FALSE(window_shown(kCommand));
    EXPECT_FALSE(window_shown(kPanel));
    EXPECT_TRUE(window_shown(kView));
    EXPECT_EQ(yw.wait_exit(300), -1) << "closing the tool windows ended the program";

    // The way out through the view window writes the closing record.
    server.x("xdotool search --onlyvisible --name '^" + std::string(kView) +
             "$' windowfocus --sync");
    server.x("xdotool key Escape");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    // The log file is flushed only at the end.
    const std::string log = yw.log();
    EXPECT_TRUE(holds(log, "demo one ran\n")) << log;
    EXPECT_TRUE(holds(xtest::read_file(yw.folder() + "/armed.txt"), "armed\n"));
    EXPECT_TRUE(holds(log, "\necho pressed\npressed\n")) << log;
    const std::string record = xtest::read_file(yw.folder() + "/YWexhibit.log");
    EXPECT_TRUE(holds(record, "Yarnwork exhibit exited at  ")) << record;
    EXPECT_TRUE(holds(record, "1 demo sequences called.\n")) << record;
}

// The installation's demos, played by `demo K` in the main loop as a show
// would play them: demo 3 runs its lattice moves and names the knot.
TEST_F(CoreCommandWindows, an_installed_demo_plays_in_the_main_loop) {
    Program yw(server);
    yw.write_file("start.yws", "demo Ndemos 5\ndemo 3\n");
    ASSERT_TRUE(yw.start({"-log", "-nopanel", "-start", "<start.yws"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    EXPECT_TRUE(xtest::wait_until([&] { return holds(yw.log(), "after 5000 BFACF moves still\nidentified as 3.1\n"); },
                                  20000))
        << yw.log();
    server.x("xdotool search --onlyvisible --name '^" + std::string(kView) + "$' windowfocus --sync");
    server.x("xdotool key Escape");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
