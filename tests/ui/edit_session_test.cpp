// Editing the knot with the mouse in real windows, on a private X server:
// in edit mode the hover feedback shows in each tool's colours and the
// tools delete, move, split, add loops, stretch cylinders and join ends
// under the pointer; the view window's keys select, delete and keep
// components and hold tools; select mode 4 runs a component's command line
// for a click on it, select mode 3 previews a flex; and while the knot
// relaxes with `drag` on, the bead under the pointer is the one dragged.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/x_session.h"

namespace {

using xtest::kCommand;
using xtest::kView;
using xtest::Program;
using xtest::XServer;

constexpr char kEditView[] = "Yarnwork Edit";   // the view window's title in edit mode

struct P3 {
    double x, y, z;
};
using Knot = std::vector<std::vector<P3>>;

// A closed rectangle above the view's centre (its first cylinder, and so
// its handle, off the centre row) and a triangle below it.
constexpr char kKnotFile[] =
    "-4 1 0\n-2 1 0\n0 1 0\n2 1 0\n4 1 0\n4 4 0\n-4 4 0\n\n"
    "-4 -4 0\n4 -4 0\n0 -6 0\n";

Knot parse_knot(const std::string& text) {
    Knot knot(1);
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        P3 p;
        if (sscanf(line.c_str(), "%lf %lf %lf", &p.x, &p.y, &p.z) == 3)
            knot.back().push_back(p);
        else if (!knot.back().empty())
            knot.emplace_back();
    }
    if (knot.back().empty()) knot.pop_back();
    return knot;
}

class EditSession : public xtest::SessionTest {
protected:
    void run(const std::string& line) { run_script(*yw_, line); }
    // What the line prints (its last command's output goes to a file).
    std::string output_of(const std::string& line) {
        const std::string file = "out" + std::to_string(++lines_) + ".txt";
        run(line + " > " + file);
        return xtest::read_file(yw_->folder() + "/" + file);
    }
    Knot knot() {
        const std::string name = "k" + std::to_string(++lines_);
        run("save " + name + " txt");
        return parse_knot(xtest::read_file(yw_->folder() + "/" + name));
    }
    // The screen pixels of model points, through `vpproject`.
    std::vector<std::pair<int, int>> screen_of(const std::vector<P3>& points) {
        const std::string file = "places" + std::to_string(++lines_) + ".txt";
        std::string script;
        for (const P3& p : points) {
            char line[120];
            snprintf(line, sizeof line, "%svpproject %g %g %g >> %s", script.empty() ? "" : "\n", p.x,
                     p.y, p.z, file.c_str());
            script += line;
        }
        run(script);
        std::stringstream in(xtest::read_file(yw_->folder() + "/" + file));
        std::vector<std::pair<int, int>> out;
        double x, y, depth;
        while (in >> x >> y >> depth)
            out.push_back({view_.x + static_cast<int>(std::lround(x)),
                           view_.y + view_.height - static_cast<int>(std::lround(y))});
        EXPECT_EQ(out.size(), points.size());
        out.resize(points.size());
        return out;
    }
    void move_to(std::pair<int, int> at) {
        server.x("xdotool mousemove " + std::to_string(at.first) + " " + std::to_string(at.second));
        xtest::pause_ms(150);
    }
    // A press at `from`, the pointer moved in steps to `to`, a release.
    void drag(std::pair<int, int> from, std::pair<int, int> to, int steps = 8) {
        move_to(from);
        server.x("xdotool mousedown 1");
        xtest::pause_ms(100);
        for (int k = 1; k <= steps; ++k) {
            const int x = from.first + (to.first - from.first) * k / steps;
            const int y = from.second + (to.second - from.second) * k / steps;
            server.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
            xtest::pause_ms(40);
        }
        xtest::pause_ms(150);
        server.x("xdotool mouseup 1");
        xtest::pause_ms(200);
    }
    void click_at(std::pair<int, int> at) {
        move_to(at);
        server.x("xdotool click 1");
        xtest::pause_ms(200);
    }
    // A click with a key of the view window held: the tool of that letter.
    void click_holding(const std::string& key, std::pair<int, int> at) {
        focus(title_);
        server.x("xdotool keydown " + key);
        xtest::pause_ms(100);
        click_at(at);
        server.x("xdotool keyup " + key);
        xtest::pause_ms(150);
    }
    // How many pixels of the colour the 40 x 40 box about the point shows,
    // once the frame of the last event has come.
    int colour_near(std::pair<int, int> at, const char* colour) {
        const std::string shot = yw_->folder() + "/hover.png";
        int count = 0;
        xtest::wait_until([&] {
            server.screenshot(shot);
            auto counts = XServer::colour_counts(shot, at.first - 20, at.second - 20, 40, 40);
            count = counts[colour];
            return count > 0;
        }, 3000);
        return count;
    }
    bool start(Program& yw, const std::vector<std::string>& args) {
        yw_ = &yw;
        yw.write_file("knot.txt", kKnotFile);
        if (!yw.start(args) || !server.wait_for_window(kView) || !server.wait_for_window(kCommand))
            return false;
        xtest::pause_ms(500);
        const XServer::Geometry g = server.geometry(kView);
        view_ = g;
        return g.width > 100;
    }
    Program* yw_ = nullptr;
    XServer::Geometry view_;
    const char* title_ = kView;
    int lines_ = 0;
};

double distance(const P3& a, const P3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(EditSession, the_tools_edit_under_the_pointer_and_hover_in_their_colours) {
    Program yw(server);
    ASSERT_TRUE(start(yw, {"-log"}));
    run("load knot.txt");
    const auto at = screen_of({{0, 1, 0}, {2, 1, 0}, {0, 4, 0}, {-2, 1, 0}, {0, -4, 0}, {2, 3, 0},
                               {0, -6, 0}, {-8, -4, 0}});
    const auto centre = at[0], right = at[1], top_middle = at[2], left = at[3], triangle_base = at[4],
               two_up = at[5], last = at[6], first = at[7];
    run("panel set EDIT");
    ASSERT_TRUE(server.wait_for_window(kEditView));
    title_ = kEditView;

    // The move tool marks the bead under the pointer with a light orange
    // icosahedron; holding d the delete tool's orange one and red cross.
    move_to(centre);
    EXPECT_GT(colour_near(centre, "#FFCC80"), 10);
    focus(kEditView);
    server.x("xdotool keydown d");
    EXPECT_GT(colour_near(centre, "#FF9900"), 10);
    EXPECT_GT(colour_near(centre, "#FF0000"), 10);
    server.x("xdotool click 1");
    xtest::pause_ms(200);
    server.x("xdotool keyup d");
    Knot k = knot();
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].size(), 6u);   // the bead at (0, 1) is gone
    for (const P3& p : k[0]) EXPECT_GT(distance(p, {0, 1, 0}), 1);

    // The key released, the move tool is back: a drag 2 units up moves the
    // bead at (2, 1) alone (no region of influence at start).
    drag(right, two_up);
    k = knot();
    ASSERT_EQ(k[0].size(), 6u);
    EXPECT_NEAR(k[0][2].x, 2, 0.1);
    EXPECT_NEAR(k[0][2].y, 3, 0.1);
    EXPECT_NEAR(k[0][1].y, 1, 1e-9);
    EXPECT_NEAR(k[0][3].y, 1, 1e-9);

    // f flexes it to P(prev) + P(next) - P(bead): (-2, 1) + (4, 1) - (2, 3);
    // the preview marks the target in orange first.
    const auto flexed = screen_of({{0, -1, 0}})[0];
    focus(kEditView);
    server.x("xdotool keydown f");
    move_to({two_up.first + 1, two_up.second});
    move_to(two_up);
    EXPECT_GT(colour_near(flexed, "#FF9900"), 10);
    server.x("xdotool click 1");
    xtest::pause_ms(200);
    server.x("xdotool keyup f");
    k = knot();
    EXPECT_NEAR(k[0][2].x, 0, 0.1);
    EXPECT_NEAR(k[0][2].y, -1, 0.1);

    // s splits the top cylinder, u adds a loop of 8 beads at a bead, and a
    // length drag of 200 pixels to the right doubles the triangle's base.
    click_holding("s", top_middle);
    click_holding("u", left);
    EXPECT_EQ(output_of("param ncomps"), "ncomps = 3\n");
    EXPECT_EQ(output_of("param nbeads"), "nbeads = 18\n");   // 7 + 3 + 8
    focus(kEditView);
    server.x("xdotool keydown a");
    xtest::pause_ms(100);
    drag(triangle_base, {triangle_base.first + 200, triangle_base.second}, 10);
    server.x("xdotool keyup a");
    k = knot();
    ASSERT_EQ(k.size(), 3u);
    EXPECT_NEAR(k[1][0].x, -8, 0.05);
    EXPECT_NEAR(k[1][1].x, 8, 0.05);
    EXPECT_NEAR(k[1][0].y, -4, 1e-9);

    // The open triangle's last bead dragged next to its first closes it.
    run("open 1");
    drag(last, {first.first + 20, first.second});
    k = knot();
    ASSERT_EQ(k.size(), 3u);
    const std::string closed = output_of("close info");
    xtest::type_command_line(server, "exit");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    const std::string log = yw.log();
    EXPECT_NE(log.find(" *** Joining ends, click `undo' button if you didn't want that."), std::string::npos)
        << log;
    EXPECT_EQ(closed, "close 0\nclose 1\nclose 2\n");
}

TEST_F(EditSession, keys_select_delete_and_keep_components_and_a_handle_click_selects_one) {
    Program yw(server);
    ASSERT_TRUE(start(yw, {"-log"}));
    run("load knot.txt; new = 0; unknot 8 0.5");
    const auto base = screen_of({{0, -4, 0}})[0];
    run("panel set EDIT");
    ASSERT_TRUE(server.wait_for_window(kEditView));
    title_ = kEditView;
    auto keys = [&](const std::string& names) {
        focus(kEditView);
        key(names);
        xtest::pause_ms(200);
    };
    // Ctrl-A selects all, Ctrl-Z twice toggles back to all: Shift-DEL keeps them.
    keys("ctrl+a ctrl+z ctrl+z shift+Delete");
    EXPECT_EQ(output_of("param ncomps"), "ncomps = 3\n");
    // None selected, then the triangle's handle (40 pixels below the middle
    // of its first cylinder) clicked: DEL deletes the triangle alone, and
    // undo brings it back.
    keys("ctrl+z");
    click_at({base.first, base.second + 40});
    keys("Delete");
    EXPECT_EQ(output_of("param ncomps"), "ncomps = 2\n");
    const Knot left = knot();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1].size(), 8u);   // the triangle went, the ring stayed
    run("undo");
    EXPECT_EQ(output_of("param ncomps"), "ncomps = 3\n");
    // Shift-DEL with nothing selected deletes every component.
    keys("ctrl+a ctrl+z shift+Delete");
    EXPECT_EQ(output_of("param ncomps"), "ncomps = 0\n");
    // Keys that choose no tool and no axis are misuse: the fourth one hints.
    keys("1 2 3 4");
    xtest::type_command_line(server, "exit");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    EXPECT_NE(yw.log().find("Maybe you want to be typing into the command window?"), std::string::npos)
        << yw.log();
}

TEST_F(EditSession, clickable_components_the_flex_preview_and_a_relaxing_drag_under_the_pointer) {
    Program yw(server);
    ASSERT_TRUE(start(yw, {"-log", "-nopanel"}));
    run("load knot.txt; txt on");
    const auto at = screen_of({{-3, 1, 0}, {2, -5, 0}, {4, 1, 0}, {4, -2, 0}, {0, 1, 0}, {0, -6, 0}, {0, -2, 0}});
    const auto upper = at[0], lower = at[1], corner = at[2], below = at[3], middle = at[4], tip = at[5],
               tip_target = at[6];
    run("select action 0 upper \"echo zero > clicked0.txt\"; select action 1 lower \"echo one > clicked1.txt\"");
    run("select on");
    // The hovered component shows its label (black on white) and a white
    // wire tube around it.
    move_to({upper.first + 1, upper.second});
    move_to(upper);
    EXPECT_GT(colour_near({upper.first, upper.second - 12}, "#000000"), 20);
    EXPECT_GT(colour_near(upper, "#FFFFFF"), 20);
    // A press on one component released on the other runs nothing; a click runs the line.
    drag(upper, lower);
    click_at(upper);
    EXPECT_TRUE(xtest::wait_until([&] { return !xtest::read_file(yw.folder() + "/clicked0.txt").empty(); }));
    EXPECT_EQ(xtest::read_file(yw.folder() + "/clicked1.txt"), "");
    // Select mode 3 previews the flex of the bead under the pointer (its
    // target, (0, -2), in orange) but does not flex it.
    run("select off; select bfacf");
    move_to({tip.first + 1, tip.second});
    move_to(tip);
    EXPECT_GT(colour_near(tip_target, "#FF9900"), 10);
    click_at(tip);
    run("select off");
    EXPECT_NEAR(knot()[1][2].y, -6, 1e-9);

    // With only the drag force on, the bead under the pointer is the one
    // dragged: it follows the pointer, and holding w pulls it towards the
    // viewer.
    run("mechforce = 0; elecforce = 0; drag = 1; go");
    move_to({corner.first + 1, corner.second});
    move_to(corner);
    EXPECT_TRUE(xtest::wait_until([&] { return output_of("mouse bead") == "4\n"; }, 5000));
    move_to(corner);
    server.x("xdotool mousedown 1");
    for (int k = 1; k <= 8; ++k) {
        move_to({corner.first, corner.second + (below.second - corner.second) * k / 8});
    }
    xtest::pause_ms(1000);
    server.x("xdotool mouseup 1");
    move_to(middle);
    server.x("xdotool mousedown 1");
    focus(kView);
    server.x("xdotool keydown w");
    xtest::pause_ms(600);
    server.x("xdotool keyup w");
    xtest::pause_ms(500);
    server.x("xdotool mouseup 1");
    run("go 0");
    const Knot k = knot();
    ASSERT_EQ(k.size(), 2u);
    EXPECT_LT(distance(k[0][4], {4, -2, 0}), 0.3);
    EXPECT_GT(k[0][2].z, 1);
    EXPECT_LT(distance(k[0][0], {-4, 1, 0}), 1e-9);   // nothing pulls the others
}

}  // namespace
