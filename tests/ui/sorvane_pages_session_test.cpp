// The Sorvane pages in real windows on a private X server: Sorvane-R built
// with its widgets, "Random" giving four values from -6 to 6, a click on a
// zoo cell setting A/B, and the quadrant view of a solution drawing the
// disc circles in its two left quadrants only. The zoo file is a small
// fixture put ahead of the read path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

class SorvanePagesSession : public xtest::SessionTest {
protected:
    bool logged(const Program& yw, const std::string& text) const {
        return xtest::wait_until([&] { return yw.log().find(text) != std::string::npos; }, 20000);
    }
    // The value a slider of the panel shows, from the panel's EPS picture:
    // each slider writes its value's text just before its label's.
    double slider_value(const Program& yw, const std::string& label) {
        const std::string name = "panel" + std::to_string(++pictures_) + ".eps";
        run_script(yw, "panel psout " + name);
        const std::string eps = xtest::read_file(yw.folder() + "/" + name);
        const size_t at = eps.find("(" + label + ") show");
        if (at == std::string::npos) {
            ADD_FAILURE() << "no slider " << label;
            return 1e9;
        }
        const size_t end = eps.rfind(") show", at - 1);
        const size_t open = eps.rfind('(', end);
        return std::atof(eps.substr(open + 1, end - open - 1).c_str());
    }
    int pictures_ = 0;
};

TEST_F(SorvanePagesSession, sorvane_r_random_zoo_pick_and_the_quadrant_view) {
    Program yw(server);
    xtest::shell("mkdir -p '" + yw.folder() + "/zoo'");
    yw.write_file("zoo/ConwayFractions.txt", "4\n3_1 3 1\n5_2^ 7 3\n4_1 5 2\n5_1 5 1\n");
    yw.write_file("zoo/ConwayFractionsLinks.txt", "1\nHopf 2 1\n");
    ASSERT_TRUE(start_logged(yw));
    run_script(yw, "path " + yw.folder() + "/zoo\npanel set sorvane 2\npanel click");
    for (const char* button : {"Load Zoo at 108,253", "Solve at 4,103", "Random at 43,103", "zoo up at 4,44",
                               "zoo down at 43,44"})
        EXPECT_TRUE(logged(yw, button)) << button << "\n" << yw.log();

    // Random: four values from -6 to 6 on the sliders.
    run_script(yw, "panel click Random");
    for (const char* label : {" A", " B", " Z", " V"}) {
        const double v = slider_value(yw, label);
        EXPECT_GE(v, -6) << label;
        EXPECT_LE(v, 6) << label;
    }

    // Load Zoo for A/B fills a 5 x 5 view from the knots list; the second
    // cell (top row) is the marked 5_2, and a click on it sets A/B to 7/3.
    // The zoo view holds the command lines back until a cell is chosen.
    yw.write_file("zoo.yws", "panel click \"Load Zoo\"\n");
    xtest::type_command_line(server, "<zoo.yws");
    ASSERT_TRUE(logged(yw, "Click on a knot to set A and B values.")) << yw.log();
    xtest::steady_screenshot(server, yw.folder() + "/zoo.png");
    // The page has given the view window its title.
    const auto view = server.geometry("Yarnwork Sorvane-R");
    ASSERT_GT(view.width, 0);
    const int cell = view.width / 5;
    server.x("xdotool mousemove " + std::to_string(view.x + cell + cell / 2) + " " +
             std::to_string(view.y + cell / 2) + " click 1");
    EXPECT_TRUE(logged(yw, "1: 5_2*   7/3")) << yw.log();
    EXPECT_EQ(slider_value(yw, " A"), 7);
    EXPECT_EQ(slider_value(yw, " B"), 3);

    // A solution's four knots: the white disc circles only on the left.
    // Without specular light, and with the solver's white texts cleared,
    // only the rings are pure white.
    run_script(yw, "light specular 0 0 0 1\ntsolver 1 1 3 1\nnstring");
    const std::string shot = yw.folder() + "/quadrants.png";
    xtest::steady_screenshot(server, shot);
    // Above the command window, which covers the view's lower edge.
    const int height = server.geometry(xtest::kCommand).y - view.y;
    const auto whites = [&](int x0) {
        const auto counts = xtest::XServer::colour_counts(shot, x0, view.y, view.width / 2, height);
        const auto white = counts.find("#FFFFFF");
        return white == counts.end() ? 0 : white->second;
    };
    EXPECT_GT(whites(view.x), 50) << yw.log();
    EXPECT_EQ(whites(view.x + view.width / 2), 0);
}

}  // namespace
