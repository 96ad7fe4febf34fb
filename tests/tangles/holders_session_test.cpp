// Making tangle holders with the mouse in a real view window: clicks near
// the cube layout's holder places make holders of the same four beads,
// Shift and Control clicks on a holder change it, a right click ends the
// selection, and `tholder oauto` clicks at the crossings a cut handed over.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/x_session.h"

namespace {

using xtest::kCommand;
using xtest::kView;
using xtest::Program;
using xtest::XServer;

class HolderSelection : public xtest::SessionTest {
protected:
    // Runs the line with the output of its last command going to the file,
    // and returns the file once it is written: the log is complete only
    // at the end.
    std::string run_to_file(Program& yw, const std::string& line, const std::string& file) {
        xtest::type_command_line(server, line + " > " + file);
        const std::string path = yw.folder() + "/" + file;
        EXPECT_TRUE(xtest::wait_until([&] { return !xtest::read_file(path).empty(); })) << line;
        return xtest::read_file(path);
    }
    // A click with a button at the view window's pixel (x, y up), with the
    // keys held.
    void click(const XServer::Geometry& view, double x, double y, int button, const std::string& held = "") {
        const std::string at = std::to_string(view.x + static_cast<int>(std::lround(x))) + " " +
                               std::to_string(view.y + view.height - static_cast<int>(std::lround(y)));
        if (!held.empty()) {
            focus(kView);
            server.x("xdotool keydown " + held);
        }
        server.x("xdotool mousemove " + at + " click " + std::to_string(button));
        if (!held.empty()) server.x("xdotool keyup " + held);
        xtest::pause_ms(200);
    }
};

struct Listed {
    std::vector<int> beads;
    char hand;
    std::set<int> bead_set() const { return {beads.begin(), beads.end()}; }
};

// The "thold B0 B1 B2 B3 H M" lines of `tholder info`.
std::vector<Listed> holders_listed(const std::string& text) {
    std::vector<Listed> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        int b[4];
        char hand;
        if (sscanf(line.c_str(), "thold %d %d %d %d %c", &b[0], &b[1], &b[2], &b[3], &hand) == 5)
            out.push_back({{b[0], b[1], b[2], b[3]}, hand});
    }
    return out;
}

TEST_F(HolderSelection, clicks_make_and_change_holders_and_a_right_click_ends) {
    Program yw(server);
    std::string trefoil;
    for (int k = 0; k < 48; ++k) {
        const double t = 2 * M_PI * (k + 0.5) / 48;
        char line[100];
        snprintf(line, sizeof line, "%.9f %.9f %.9f\n", (2 + std::cos(3 * t)) * std::cos(2 * t),
                 (2 + std::cos(3 * t)) * std::sin(2 * t), std::sin(3 * t));
        trefoil += line;
    }
    yw.write_file("trefoil.txt", trefoil);
    ASSERT_TRUE(yw.start({"-log", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    xtest::pause_ms(500);
    const XServer::Geometry view = server.geometry(kView);
    ASSERT_GT(view.width, 0);

    // The holders of a cube layout with faces 4 from the middle, then none:
    // the clicks make them again. Holders 0, 1, 3 and 4 sit on the side
    // faces, whose ends lie 1 from their middles; a click at the middle of
    // the view finds the back face's four ends (holder 5), drawn nearer to
    // it than the front face's.
    const auto cube = holders_listed(run_to_file(yw, "tholder cube 2 4 1; tholder info", "cube.txt"));
    ASSERT_EQ(cube.size(), 6u);
    const double places[5][3] = {{0, 4, 0}, {-4, 0, 0}, {4, 0, 0}, {0, -4, 0}, {0, 0, 0}};
    const int cube_holder[5] = {0, 1, 3, 4, 5};
    xtest::type_command_line(server, "tholder init; tholder select");
    for (const auto& p : places) {
        char line[80];
        snprintf(line, sizeof line, "vpproject %g %g %g >> places.txt", p[0], p[1], p[2]);
        xtest::type_command_line(server, line);
    }
    xtest::type_command_line(server, "echo > done.txt");
    ASSERT_TRUE(xtest::wait_until([&] { return !xtest::read_file(yw.folder() + "/done.txt").empty(); }));
    std::vector<std::array<double, 2>> window;
    {
        std::stringstream in(xtest::read_file(yw.folder() + "/places.txt"));
        double x, y, z;
        while (in >> x >> y >> z) window.push_back({x, y});
    }
    ASSERT_EQ(window.size(), 5u);
    for (const auto& w : window) {
        ASSERT_GT(w[0], 20);
        ASSERT_LT(w[0], view.width - 20);
        ASSERT_GT(w[1], 20);
        ASSERT_LT(w[1], view.height - 20);
    }
    for (const auto& w : window) click(view, w[0], w[1], 1);
    const auto made = holders_listed(run_to_file(yw, "tholder info", "made.txt"));
    ASSERT_EQ(made.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(made[k].bead_set(), cube[cube_holder[k]].bead_set()) << "click " << k;
        EXPECT_EQ(made[k].hand, 'R');
    }

    // On a holder: Shift mirrors it, Control shifts its beads; a click
    // without either changes nothing.
    click(view, window[0][0] + 3, window[0][1] - 2, 1, "shift");
    click(view, window[1][0], window[1][1], 1, "ctrl");
    click(view, window[2][0], window[2][1], 1);
    const auto changed = holders_listed(run_to_file(yw, "tholder info", "changed.txt"));
    ASSERT_EQ(changed.size(), 5u);
    const std::vector<int>& a = made[0].beads;
    const std::vector<int>& b = made[1].beads;
    EXPECT_EQ(changed[0].beads, (std::vector<int>{a[3], a[2], a[1], a[0]}));
    EXPECT_EQ(changed[0].hand, 'L');
    EXPECT_EQ(changed[1].beads, (std::vector<int>{b[1], b[2], b[3], b[0]}));
    EXPECT_EQ(changed[1].hand, 'R');
    EXPECT_EQ(changed[2].beads, made[2].beads);

    // A right click ends the selection; oauto then clicks at the crossings
    // of the cut trefoil, one holder each.
    click(view, window[3][0], window[3][1], 3);
    const auto automatic =
        holders_listed(run_to_file(yw, "load trefoil.txt; cut xings 0.5; tholder oauto; tholder info", "auto.txt"));
    EXPECT_EQ(automatic.size(), 3u);
    std::set<int> ends;
    for (const auto& h : automatic) ends.insert(h.beads.begin(), h.beads.end());
    EXPECT_EQ(ends.size(), 12u);   // the twelve ends of the six arcs, each once
    xtest::type_command_line(server, "exit");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    const std::string log = yw.log();
    for (const char* line : {"tholder hand 0\n", "tholder shift 1 1\n", "tangle holder selection ended\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    EXPECT_EQ(log.find("tholder hand 2"), std::string::npos);
}

}  // namespace
