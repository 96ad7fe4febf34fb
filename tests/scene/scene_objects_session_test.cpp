// The clip plane, the utility sphere, the backdrop and the texts of the
// information line and the text slots in a real view window on a private X
// server: what the frames show, the icosahedron's vertex file, and the
// plane turned and moved with the mouse in the main loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Box;
using xtest::pixels_other_than;
using xtest::Program;
using xtest::XServer;

using xtest::kCommand;
using xtest::kView;
using xtest::kViewBackground;

// Pixels of the box whose red, green and blue all exceed LEVEL (0 to 255).
long bright_pixels(const std::string& shot, const Box& b, int level) {
    long bright = 0;
    for (const auto& [c, n] : XServer::colour_counts(shot, b.x, b.y, b.w, b.h)) {
        const long v = std::strtol(c.c_str() + 1, nullptr, 16);
        if (((v >> 16) & 255) > level && ((v >> 8) & 255) > level && (v & 255) > level) bright += n;
    }
    return bright;
}

class SceneObjectsSession : public xtest::ViewSessionTest {};

TEST_F(SceneObjectsSession, a_clip_plane_with_normal_x_removes_the_left_half_of_a_centred_knot) {
    Program yw(server);
    start(yw);
    const Box left{view.x, view.y, view.w / 2 - 2, view.h};
    const Box right{view.x + view.w / 2 + 2, view.y, view.w / 2 - 2, view.h};
    const std::string whole = draw(yw, "unknot 60; disp", "whole");
    const long whole_left = pixels_other_than(whole, left, kViewBackground);
    const long whole_right = pixels_other_than(whole, right, kViewBackground);
    ASSERT_GT(whole_left, 500);
    ASSERT_GT(whole_right, 500);
    const std::string cut = draw(yw, "clipplane normal 1 0 0; clipplane on; disp", "cut");
    EXPECT_EQ(pixels_other_than(cut, left, kViewBackground), 0);
    EXPECT_NEAR(pixels_other_than(cut, right, kViewBackground), whole_right, whole_right / 10);
    // Off again, and flipped: the other half goes.
    const std::string flipped = draw(yw, "clipplane flip; disp", "flipped");
    EXPECT_EQ(pixels_other_than(flipped, right, kViewBackground), 0);
    const std::string off = draw(yw, "clipplane off; disp", "off");
    EXPECT_NEAR(pixels_other_than(off, left, kViewBackground), whole_left, whole_left / 20);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(SceneObjectsSession, the_vertex_file_of_icosahedron_level_7_has_every_vertex_on_the_unit_sphere) {
    Program yw(server);
    start(yw);
    const std::string shot = draw(yw, "sphere eobj; sphere icos 9; show sphere; disp", "icos");
    EXPECT_GT(pixels_other_than(shot, view, kViewBackground), 1000);   // the wire sphere
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    EXPECT_NE(yw.output().find("will write vertices\n"), std::string::npos);
    EXPECT_NE(yw.output().find("vertices written to file `__icos-tmp.txt'\n"), std::string::npos)
        << yw.output();
    std::ifstream in(yw.folder() + "/__icos-tmp.txt");
    std::string line;
    long lines = 0, off_sphere = 0;
    while (std::getline(in, line)) {
        ++lines;
        double v[9];
        if (std::sscanf(line.c_str(), "%lf %lf %lf|%lf %lf %lf|%lf %lf %lf", &v[0], &v[1], &v[2],
                        &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]) != 9) {
            ADD_FAILURE() << "line " << lines << ": " << line;
            break;
        }
        for (int k = 0; k < 9; k += 3)
            if (std::fabs(std::sqrt(v[k] * v[k] + v[k + 1] * v[k + 1] + v[k + 2] * v[k + 2]) - 1) > 2e-6)
                ++off_sphere;
    }
    EXPECT_EQ(lines, 20L * 4 * 4 * 4 * 4 * 4 * 4 * 4);
    EXPECT_EQ(off_sphere, 0);
}

TEST_F(SceneObjectsSession, the_backdrop_the_information_line_and_a_string_slot_are_drawn) {
    Program yw(server);
    start(yw);
    const std::string shot =
        xtest::draw_frame(server, yw, view.x, view.y,
                          "show backdrop energy; string 0 0 0 0 4 HELLO; disp", "texts", "#330033");
    // The backdrop's corner colours: blue below, purple above.
    EXPECT_EQ(XServer::pixel(shot, view.x + 1, view.y + view.h - 2), "#224488");
    EXPECT_EQ(XServer::pixel(shot, view.x + 1, view.y + 1), "#330033");
    // The energy text in the lower left corner and HELLO right of the centre, both light.
    EXPECT_GT(bright_pixels(shot, {view.x + 8, view.y + view.h - 32, 160, 26}, 0xA0), 20);
    EXPECT_GT(bright_pixels(shot, {view.x + view.w / 2, view.y + view.h / 2 - 22, 90, 24}, 0xA0), 20);
    EXPECT_EQ(bright_pixels(shot, {view.x + 8, view.y + view.h / 2 - 22, 90, 24}, 0xA0), 0);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

// Lines typed into the command window, each waited for.
class ClipPlaneMouseSession : public xtest::SessionTest {
protected:
    void run(Program& yw, const std::string& line) { run_typed(yw, line); }
    // The plane's point and normal, and the first row of the view matrix.
    struct State {
        double p[3], n[3], row[3];
    };
    State state(Program& yw) {
        const std::string name = "state" + std::to_string(typed_lines_) + ".txt";
        run(yw, "clipplane > " + name);
        run(yw, "viewmatrix >> " + name);
        State s{};
        const std::string text = xtest::read_file(yw.folder() + "/" + name);
        EXPECT_EQ(std::sscanf(text.c_str(),
                              "clipplane point %lf %lf %lf\nclipplane normal  %lf %lf %lf\n"
                              "%% %lf %lf %lf",
                              &s.p[0], &s.p[1], &s.p[2], &s.n[0], &s.n[1], &s.n[2], &s.row[0],
                              &s.row[1], &s.row[2]),
                  9)
            << text;
        return s;
    }
    // A drag in the view window from (x, y) by (dx, dy) in steps, with the
    // button and the keys held.
    void drag(int x, int y, int dx, int dy, int button = 1, const std::string& keys = "") {
        server.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
        xtest::pause_ms(300);
        if (!keys.empty()) server.x("xdotool keydown " + keys);
        server.x("xdotool mousedown " + std::to_string(button));
        xtest::pause_ms(100);
        for (int k = 1; k <= 6; k++) {
            server.x("xdotool mousemove " + std::to_string(x + dx * k / 6) + " " +
                     std::to_string(y + dy * k / 6));
            xtest::pause_ms(60);
        }
        server.x("xdotool mouseup " + std::to_string(button));
        if (!keys.empty()) server.x("xdotool keyup " + keys);
        xtest::pause_ms(300);
    }
};

TEST_F(ClipPlaneMouseSession, a_drag_from_the_point_turns_the_plane_shift_moves_it_others_turn_the_view) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-log", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    run(yw, "unknot 40; clipplane on; show clipplane");
    const XServer::Geometry g = server.geometry(kView);
    const int cx = g.x + g.width / 2, cy = g.y + g.height / 2;

    drag(cx, cy, 0, 80);   // from P: the plane turns about the screen's x axis
    State turned = state(yw);
    EXPECT_LT(turned.n[2], 0.99);
    EXPECT_NEAR(turned.n[0], 0, 1e-3);
    EXPECT_NEAR(turned.row[0], 1, 1e-9);   // the view stays
    EXPECT_NEAR(turned.p[0], 0, 1e-9);

    drag(cx + 250, cy - 200, 80, 0);   // far from P: the view turns, the plane stays
    State viewed = state(yw);
    EXPECT_LT(viewed.row[0], 0.999);
    for (int k = 0; k < 3; k++) EXPECT_NEAR(viewed.n[k], turned.n[k], 1e-5) << k;

    drag(cx, cy, 60, 0, 1, "shift");   // Shift from P: the point moves
    State moved = state(yw);
    EXPECT_GT(std::hypot(moved.p[0], moved.p[1], moved.p[2]), 0.5);
    for (int k = 0; k < 3; k++) EXPECT_NEAR(moved.n[k], turned.n[k], 1e-5) << k;
    focus(kCommand);
    type("exit");
    key("Return");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
