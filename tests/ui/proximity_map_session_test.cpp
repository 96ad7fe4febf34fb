// The proximity map in its own window on a private X server: its title,
// size and place, the red diagonal of a unit square's bead map, the cursor
// keys reporting the cells they reach and wrapping at the edge, a click
// picking a cell and an Alt drag rotating the picture in 15-degree steps.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

constexpr char kMap[] = "Yarnwork Proximity Map";

class ProximityMapSession : public xtest::SessionTest {
protected:
    bool logged(const Program& yw, const std::string& text) const {
        return xtest::wait_until([&] { return yw.log().find(text) != std::string::npos; });
    }
};

TEST_F(ProximityMapSession, the_window_shows_the_map_and_follows_keys_and_mouse) {
    Program yw(server);
    yw.write_file("sq.txt", "0 0 0\n1 0 0\n1 1 0\n0 1 0\n");
    ASSERT_TRUE(yw.start({"-log"}));
    ASSERT_TRUE(server.wait_for_window(xtest::kView) && server.wait_for_window(xtest::kCommand));
    run_script(yw, "load sq.txt\nmap mode 2\nmap open");
    ASSERT_TRUE(server.wait_for_window(kMap));
    const auto g = server.geometry(kMap);
    EXPECT_EQ(g.width, 432);
    EXPECT_EQ(g.height, 432);
    EXPECT_EQ(g.x, 1600 - 432 - 20);
    EXPECT_EQ(g.y, 1000 - 432 - 20);

    // Each of the four beads is a cell of 108 pixels, bead 0 at the bottom
    // left; the diagonal (distance 0) is pure red in colouring 0, the
    // cells beside it are not.
    const std::string shot = yw.folder() + "/map.png";
    auto centre_x = [&](int i) { return g.x + 108 * i + 54; };
    auto centre_y = [&](int j) { return g.y + g.height - 108 * j - 54; };
    EXPECT_TRUE(xtest::wait_until([&] {
        server.screenshot(shot);
        return xtest::XServer::pixel(shot, centre_x(0), centre_y(0)) == "#FF0000";
    }));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(xtest::XServer::pixel(shot, centre_x(i), centre_y(i)), "#FF0000") << i;
    EXPECT_NE(xtest::XServer::pixel(shot, centre_x(1), centre_y(0)), "#FF0000");

    // Left from (0, 0) wraps to bead 3; up goes to (3, 1), across the square.
    focus(kMap);
    key("Left");
    EXPECT_TRUE(logged(yw, "distance between beads 3 and 0 is 1.000000")) << yw.log();
    key("Up");
    EXPECT_TRUE(logged(yw, "distance between beads 3 and 1 is 1.414214")) << yw.log();

    // A click picks the cell under the pointer; space reports it.
    server.x("xdotool mousemove " + std::to_string(centre_x(2)) + " " + std::to_string(centre_y(1)) +
             " mousedown 1 mousemove " + std::to_string(centre_x(2) + 1) + " " +
             std::to_string(centre_y(1)) + " mouseup 1");
    key("space");
    EXPECT_TRUE(logged(yw, "distance between beads 2 and 1 is 1.000000")) << yw.log();

    // Alt and a drag of 40 pixels: the angle is cut down to 30 degrees.
    server.x("xdotool mousemove " + std::to_string(centre_x(1)) + " " + std::to_string(centre_y(1)) +
             " keydown alt mousedown 1 mousemove_relative 20 0 mousemove_relative 20 0 mouseup 1 keyup alt");
    run_script(yw, "map angle");
    EXPECT_TRUE(logged(yw, "map angle is 30.000000")) << yw.log();

    run_script(yw, "map close");
    EXPECT_TRUE(xtest::wait_until([&] { return server.x("xdotool search --onlyvisible --name '^Yarnwork Proximity Map$'").empty(); }));
}

}  // namespace
