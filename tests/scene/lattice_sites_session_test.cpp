// The lattice engine's sites in a real view window on a private X server:
// with the bfacf extra on, the occupied sites of the display box show as
// points in the occupied colour, the empty ones in theirs, and nothing
// without the extra.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

class LatticeSitesSession : public xtest::ViewSessionTest {
protected:
    // Pixels of the colour ("#RRGGBB", ImageMagick's upper case) in the view
    // of the frame the lines draw.
    int shown(Program& yw, const std::string& lines, const std::string& name, const char* colour) {
        const auto counts = XServer::colour_counts(draw(yw, lines, name), view.x, view.y, view.w, view.h);
        const auto it = counts.find(colour);
        return it == counts.end() ? 0 : it->second;
    }
};

TEST_F(LatticeSitesSession, occupied_and_empty_sites_show_in_their_colours) {
    Program yw(server);
    start(yw);
    // A 3 x 3 lattice square: 12 occupied sites. The arena's copy of the
    // knot goes, so that only the sites are left to see.
    const int occupied = shown(yw,
                               "bfacf init; show +bfacf; bfacf news NNNEEESSSWWW; bfacf colour occupied #ff00ff; "
                               "bfacf colour empty #00ffff; bfacf show 2; delete all; disp",
                               "occupied", "#FF00FF");
    EXPECT_GE(occupied, 12);
    EXPECT_LT(occupied, 200);
    EXPECT_EQ(shown(yw, "disp", "occupied-again", "#00FFFF"), 0);
    // The empty sites of the 5 x 5 x 5 box, and none of the occupied ones.
    EXPECT_GT(shown(yw, "bfacf show empty; disp", "empty", "#00FFFF"), 12);
    EXPECT_EQ(shown(yw, "disp", "empty-again", "#FF00FF"), 0);
    EXPECT_EQ(shown(yw, "show -bfacf; disp", "off", "#00FFFF"), 0);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    // With windows, init also runs the idle, special and redisplay lines.
    EXPECT_EQ(yw.output().find(" *** "), std::string::npos) << yw.output();
}

}  // namespace
