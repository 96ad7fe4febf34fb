// The lattice engine's sites in a real view window on a private X server:
// with the bfacf extra on, the occupied sites of the display box show as
// points in the occupied colour, the empty ones in theirs, and nothing
// without the extra.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

using xtest::kView;

// Pixels of one colour inside the view.
long pixels_of(const std::string& shot, const XServer::Geometry& view, const char* colour) {
    const std::string mask = xtest::shell(
        "convert " + shot + " -crop " + std::to_string(view.width) + "x" + std::to_string(view.height) + "+" +
        std::to_string(view.x) + "+" + std::to_string(view.y) + " +repage -fill black +opaque '#" + colour +
        "' -fill white -opaque '#" + colour + "' -colorspace gray -depth 8 pgm:- 2>/dev/null");
    int width = 0, height = 0, maximum = 0, used = 0;
    if (sscanf(mask.c_str(), "P5 %d %d %d%n", &width, &height, &maximum, &used) != 3) return -1;
    const size_t start = static_cast<size_t>(used) + 1;
    if (mask.size() < start + static_cast<size_t>(width) * height) return -1;
    long count = 0;
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
        count += static_cast<unsigned char>(mask[start + i]) >= 128;
    return count;
}

class LatticeSitesSession : public xtest::SessionTest {
protected:
    void start(Program& yw) {
        ASSERT_TRUE(yw.start({"-stdin", "-nomonitor", "-nopanel"}));
        ASSERT_TRUE(server.wait_for_window(kView));
        view = server.geometry(kView);
        ASSERT_GT(view.width, 100);
    }
    long shown(Program& yw, const std::string& lines, const std::string& name, const char* colour) {
        return pixels_of(xtest::draw_frame(server, yw, view.x, view.y, lines, name), view, colour);
    }
    XServer::Geometry view;
};

TEST_F(LatticeSitesSession, occupied_and_empty_sites_show_in_their_colours) {
    Program yw(server);
    start(yw);
    // A 3 x 3 lattice square: 12 occupied sites. The arena's copy of the
    // knot goes, so that only the sites are left to see.
    const long occupied = shown(yw,
                                "show +bfacf; bfacf news NNNEEESSSWWW; bfacf colour occupied #ff00ff; "
                                "bfacf colour empty #00ffff; bfacf show 2; delete all; disp",
                                "occupied", "FF00FF");
    EXPECT_GE(occupied, 12);
    EXPECT_LT(occupied, 200);
    EXPECT_EQ(shown(yw, "disp", "occupied-again", "00FFFF"), 0);
    // The empty sites of the 5 x 5 x 5 box, and none of the occupied ones.
    EXPECT_GT(shown(yw, "bfacf show empty; disp", "empty", "00FFFF"), 12);
    EXPECT_EQ(shown(yw, "disp", "empty-again", "FF00FF"), 0);
    EXPECT_EQ(shown(yw, "show -bfacf; disp", "off", "00FFFF"), 0);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
