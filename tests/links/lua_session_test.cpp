// The Lua hooks in a real view window on a private X server: a mouse hook
// that takes the clicks keeps the view still, the key, resize and draw hooks
// see what happens in the window.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/x_session.h"

namespace {

using xtest::kCommand;
using xtest::kView;
using xtest::Program;

class LuaSession : public xtest::SessionTest {
protected:
    void run(const std::string& line) { xtest::type_command_line(server, line); }
    // A left drag across the view window, which lies at (0, 15) on the screen.
    void drag(int x0, int y0, int x1, int y1) {
        server.x("xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0 + 15) +
                 " mousedown 1 mousemove " + std::to_string(x1) + " " + std::to_string(y1 + 15) +
                 " mouseup 1");
        xtest::pause_ms(150);
    }
    void keys(const std::string& names) {
        server.x("xdotool search --onlyvisible --name '^" + std::string(kView) +
                 "$' windowfocus --sync key --delay 50 " + names);
        xtest::pause_ms(150);
    }
};

std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
    std::vector<std::string> found;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
}

TEST_F(LuaSession, hooks_fire_in_the_view_window) {
    Program yw(server);
    yw.write_file("knot.yws", "torus 2 3\n");
    yw.write_file("hooks.lua", R"lua(
clicks, keys, sizes, draws = 0, "", "", 0
function __mouseFunc(x, y, button, released) clicks = clicks + 1 return true end
function __mouseMotionFunc(x, y) return true end
function __keyboardFunc(x, y, key, down)
  if down then keys = keys .. key end
  return key == "x"
end
function resized(w, h) sizes = sizes .. w .. "x" .. h .. " " end
function drawn(pass, c) if pass == 0 and c == 0 then draws = draws + 1 end end
function report()
  echoYW("report clicks=" .. clicks .. " keys=" .. keys .. " draws>0=" .. tostring(draws > 0))
  echoYW("sizes " .. sizes)
end
mouseYW("mouse") mouseYW("motion") keyboardYW("keyboard")
)lua");
    ASSERT_TRUE(yw.start({"-log", "-nopanel", "-start", "<knot.yws"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    xtest::pause_ms(500);

    run("lua do hooks");
    run("lua resize resized");
    run("lua draw drawn");
    run("viewmatrix");
    drag(403, 403, 553, 453);   // taken by the hook: the view stays
    run("viewmatrix");
    keys("q x");
    run("resize view 700 700 0 15");
    xtest::pause_ms(400);
    run("lua . report()");
    run("lua . mouseYW()");
    drag(403, 403, 553, 453);   // no hook: the trackball turns the view
    run("viewmatrix");
    run("exit");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();

    const std::string log = yw.log();
    auto views = lines_starting(log, "viewmatrix ");
    ASSERT_EQ(views.size(), 3u) << log;
    EXPECT_EQ(views[0], views[1]) << "a drag the hook takes leaves the view";
    EXPECT_NE(views[1], views[2]) << "without the hook the drag turns the view";
    EXPECT_NE(log.find("report clicks=2 keys=qx draws>0=true"), std::string::npos) << log;
    auto sizes = lines_starting(log, "sizes ");
    ASSERT_EQ(sizes.size(), 1u) << log;
    EXPECT_NE(sizes[0].find("700x700"), std::string::npos) << sizes[0];
    EXPECT_EQ(log.find("something went wrong"), std::string::npos) << log;
}

}  // namespace
