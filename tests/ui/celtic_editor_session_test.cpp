// The Celtic editor in a real view window on a private X server: entering
// its page titles the view and draws the 4 x 2 grid at the editor's zoom,
// key r traces the strands, a mouse click on the shared edge of a 2 x 1
// grid breaks its one strand into two, and leaving gives the view its own
// zoom back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

constexpr char kCelticView[] = "Yarnwork Celtic";

class CelticEditorSession : public xtest::SessionTest {
protected:
    void start(Program& yw) {
        yw_ = &yw;
        ASSERT_TRUE(start_logged(yw));
    }
    void run(const std::string& lines) { run_script(*yw_, lines); }
    bool logged(const std::string& text) const {
        return xtest::wait_until([&] { return yw_->log().find(text) != std::string::npos; });
    }
    Program* yw_ = nullptr;
};

TEST_F(CelticEditorSession, the_page_edits_the_grid_with_mouse_and_keys) {
    Program yw(server);
    start(yw);
    run("scale = 0.8");
    run("panel set Celtic");
    ASSERT_TRUE(server.wait_for_window(kCelticView));
    run("param scale > zoom.txt");
    EXPECT_EQ(xtest::read_file(yw.folder() + "/zoom.txt"), "scale = 1.500000\n");

    // The grid is drawn flat in its colours: the primary grid in dark cyan.
    auto view = server.geometry(kCelticView);
    const std::string shot = yw.folder() + "/celtic.png";
    EXPECT_TRUE(xtest::wait_until([&] {
        server.screenshot(shot);
        return xtest::XServer::colour_counts(shot, view.x, view.y, view.width, view.height)["#006666"] > 100;
    })) << "no primary grid in the view";

    // The first visit's 4 x 2 grid, traced by key r into two strands of 32
    // segments.
    focus(kCelticView);
    key("r");
    EXPECT_TRUE(logged("32 knot path segments in 2 components, 10 crossings")) << yw.log();

    // The shared edge of a 2 x 1 grid lies on the y axis; a click on it, off
    // the centre line, puts a primary break there.
    run("celtic grid 2 1");
    auto g = server.geometry(kCelticView);
    const double half_y = g.width >= g.height ? 10.0 : 10.0 * g.height / g.width;
    const int x = g.x + g.width / 2;
    const int y = g.y + g.height / 2 - static_cast<int>(std::lround(0.2 * 1.5 / (2 * half_y) * g.height));
    server.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    EXPECT_TRUE(logged("8 knot path segments in 2 components")) << yw.log();

    run("panel set Main\nparam scale > zoom2.txt");
    EXPECT_EQ(xtest::read_file(yw.folder() + "/zoom2.txt"), "scale = 0.800000\n");
}

}  // namespace
