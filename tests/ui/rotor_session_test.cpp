// Rotors in a real view window on a private X server: the curve is drawn in
// the rotor's colour with a marker at the rotor point, nothing while the
// rotor is not shown, and the marker travels round the curve as the knot
// relaxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

using xtest::kView;

constexpr char kRotorColour[] = "FF00FF";

// The pixels of the rotor colour inside the view: their number, their mean
// place and the middle of the box around them.
struct Spread {
    long count = 0;
    double mean_x = 0, mean_y = 0, box_x = 0, box_y = 0;
};

Spread rotor_pixels(const std::string& shot, const XServer::Geometry& view) {
    // A grey mask of the view, white where the rotor colour is.
    const std::string mask = xtest::shell(
        "convert " + shot + " -crop " + std::to_string(view.width) + "x" + std::to_string(view.height) + "+" +
        std::to_string(view.x) + "+" + std::to_string(view.y) + " +repage -fill black +opaque '#" +
        kRotorColour + "' -fill white -opaque '#" + kRotorColour + "' -colorspace gray -depth 8 pgm:- 2>/dev/null");
    Spread s;
    int width = 0, height = 0, maximum = 0, used = 0;
    if (sscanf(mask.c_str(), "P5 %d %d %d%n", &width, &height, &maximum, &used) != 3) return s;
    const size_t start = static_cast<size_t>(used) + 1;
    if (mask.size() < start + static_cast<size_t>(width) * height) return s;
    int min_x = width, max_x = -1, min_y = height, max_y = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (static_cast<unsigned char>(mask[start + static_cast<size_t>(y) * width + x]) < 128) continue;
            ++s.count;
            s.mean_x += x;
            s.mean_y += y;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
        }
    if (s.count) {
        s.mean_x /= s.count;
        s.mean_y /= s.count;
        s.box_x = (min_x + max_x) / 2.0;
        s.box_y = (min_y + max_y) / 2.0;
    }
    return s;
}

class RotorSession : public xtest::SessionTest {
protected:
    void start(Program& yw) {
        ASSERT_TRUE(yw.start({"-stdin", "-nomonitor", "-nopanel"}));
        ASSERT_TRUE(server.wait_for_window(kView));
        view = server.geometry(kView);
        ASSERT_GT(view.width, 100);
    }
    std::string draw(Program& yw, const std::string& lines, const std::string& name) {
        return xtest::draw_frame(server, yw, view.x, view.y, lines, name);
    }
    XServer::Geometry view;
};

TEST_F(RotorSession, a_shown_rotor_draws_its_curve_and_marker_in_its_colour_and_turns_with_relaxation) {
    Program yw(server);
    start(yw);
    // The knot goes, so that only the rotor's own curve is left to see.
    const Spread start_frame =
        rotor_pixels(draw(yw, "show +rotors; unknot; rotor colour #ff00ff scale 1 add R; delete all; disp", "start"), view);
    // The ring of 80 beads, radius 8.25, spans many pixels; the marker at
    // phase 0 sits on its right.
    ASSERT_GT(start_frame.count, 300);
    EXPECT_GT(start_frame.mean_x - start_frame.box_x, 3);
    EXPECT_LT(std::abs(start_frame.mean_y - start_frame.box_y), 3);

    EXPECT_EQ(rotor_pixels(draw(yw, "rotor noshow R; disp", "hidden"), view).count, 0);

    // A quarter turn: the marker is at the top of the ring.
    const Spread turned = rotor_pixels(draw(yw, "rotor show R; ago 25; disp", "turned"), view);
    EXPECT_GT(turned.count, 300);
    EXPECT_GT(turned.box_y - turned.mean_y, 3);
    EXPECT_LT(std::abs(turned.mean_x - turned.box_x), 3);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
