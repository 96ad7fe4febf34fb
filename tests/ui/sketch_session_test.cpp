// Sketching in a real view window on a private X server: the mode refuses
// to start while the knot relaxes, the arrow keys draw unit steps, presses
// drawn into a square close from the Sketch page into one component, and two
// links sketched across each other, one crossing over and the next under by
// the alternation, make a Hopf link that relaxation keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/x_session.h"

namespace {

using xtest::kView;
using xtest::Program;

constexpr char kSketchView[] = "Yarnwork Sketch";

class SketchSession : public xtest::SessionTest {
protected:
    void start(Program& yw) {
        yw_ = &yw;
        ASSERT_TRUE(start_logged(yw));
        auto g = server.geometry(kView);
        view_ = {g.x, g.y, g.width, g.height};
        ASSERT_GT(view_.w, 100);
    }
    void run(const std::string& lines) { run_script(*yw_, lines); }
    // What the lines print, the log after them.
    std::string log() const { return yw_->log(); }
    // Reports of beads added or removed by presses so far.
    int bead_reports() const {
        const std::string text = log();
        int n = 0;
        for (const char* mark : {"Bead #", "Bead number #"})
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) ++n;
        return n;
    }
    // A press of the button at a point of the view, given as fractions of
    // its size from its top left corner; waits until the sketcher answers.
    void press(double fx, double fy, int button = 1) {
        const int x = view_.x + static_cast<int>(fx * view_.w), y = view_.y + static_cast<int>(fy * view_.h);
        const int before = bead_reports();
        server.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
                 std::to_string(button));
        EXPECT_TRUE(xtest::wait_until([&] { return bead_reports() > before; })) << x << " " << y << "\n" << log();
    }
    // The screen pixel of a point of the view given as fractions of its
    // size from its top left corner.
    std::string pixel(double fx, double fy) const {
        return std::to_string(view_.x + static_cast<int>(fx * view_.w)) + " " +
               std::to_string(view_.y + static_cast<int>(fy * view_.h));
    }
    // A stroke: a press of the button at the first point, the pointer
    // dragged through the others (one bead each), a release.
    void stroke(const std::vector<std::pair<double, double>>& points, int button) {
        int before = bead_reports();
        server.x("xdotool mousemove " + pixel(points[0].first, points[0].second) + " mousedown " +
                 std::to_string(button));
        EXPECT_TRUE(xtest::wait_until([&] { return bead_reports() > before; })) << log();
        for (size_t k = 1; k < points.size(); ++k) {
            before = bead_reports();
            server.x("xdotool mousemove " + pixel(points[k].first, points[k].second));
            EXPECT_TRUE(xtest::wait_until([&] { return bead_reports() > before; })) << k << "\n" << log();
        }
        server.x("xdotool mouseup " + std::to_string(button));
    }
    Program* yw_ = nullptr;
    xtest::Box view_{};
};

TEST_F(SketchSession, relaxing_refuses_and_the_arrow_keys_draw_unit_steps) {
    Program yw(server);
    start(yw);
    run("unknot 12\ngo");
    run("sketch");
    EXPECT_NE(log().find(" *** Can't sketch while in this mode."), std::string::npos) << log();
    run("go 0\ndelete all\nsketch");
    focus(kView);
    key("Right");
    ASSERT_TRUE(xtest::wait_until([&] { return log().find("to 1 0 0\n") != std::string::npos; })) << log();
    key("Right");
    ASSERT_TRUE(xtest::wait_until([&] { return log().find("to 2 0 0\n") != std::string::npos; })) << log();
    key("x");
    ASSERT_TRUE(xtest::wait_until([&] { return log().find("unknown option `x'") != std::string::npos; })) << log();
    run("info -full bo");
    const std::string out = log();
    EXPECT_NE(out.find("3 o \n"), std::string::npos) << "beads at (0,0,0), (1,0,0) and (2,0,0):\n" << out;
    EXPECT_NE(out.find("incr by 1 0 0 to 1 0 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("incr by 1 0 0 to 2 0 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** unknown option `x'"), std::string::npos) << out;
}

TEST_F(SketchSession, a_square_closes_from_the_page_and_two_links_make_a_hopf_link) {
    Program yw(server);
    start(yw);
    run("panel set Sketch");
    ASSERT_TRUE(server.wait_for_window(kSketchView));
    // A square: four presses, closed by the page's button.
    press(0.3, 0.3);
    press(0.5, 0.3);
    press(0.5, 0.5);
    press(0.3, 0.5);
    run("panel click closed\npanel click Finish\ninfo -full bo");
    const std::string square = log();
    EXPECT_NE(square.find("auto-splitting disabled"), std::string::npos) << square;
    EXPECT_NE(square.find("4 c \n"), std::string::npos) << "one closed component of four beads:\n" << square;
    run("delete all\npanel set Sketch");
    // Two links of a chain. The first, pressed with the left button, lies
    // under (at -alpha); the second is dragged from the right button (over)
    // across the first's right edge twice, each time just after a bead, so
    // the alternation makes the second crossing an under-crossing.
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {0.30, 0.35}, {0.40, 0.35}, {0.50, 0.35}, {0.50, 0.50}, {0.50, 0.65}, {0.40, 0.65}, {0.30, 0.65}, {0.30, 0.50}})
        press(x, y);
    run("panel click closed");
    stroke({{0.65, 0.45}, {0.505, 0.45}, {0.38, 0.45}, {0.38, 0.55}, {0.495, 0.55}, {0.65, 0.55}}, 3);
    run("panel click closed\npanel click Finish\nlnknum > link1.txt\ngo 200\nlnknum > link2.txt\nsafe");
    const std::string before = xtest::read_file(yw.folder() + "/link1.txt");
    const std::string after = xtest::read_file(yw.folder() + "/link2.txt");
    EXPECT_NE(before.find("total linking numbers are 1 (signed) and 1 (unsigned)"), std::string::npos) << before << log();
    EXPECT_NE(after.find("total linking numbers are 1 (signed) and 1 (unsigned)"), std::string::npos) << after;
    EXPECT_NE(log().find("Current position is safe."), std::string::npos) << log();
}

}  // namespace
