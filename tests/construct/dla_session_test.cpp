// The aggregation cluster in a real view window on a private X server, read
// back from screenshots: green unlit lines for the cluster even with the
// arena empty, cylinders with luxo on, white points for the walkers, and
// nothing once reset has emptied it.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

class DlaSession : public xtest::ViewSessionTest {
protected:
    long count(const std::string& shot, const std::string& colour) const {
        long n = 0;
        for (const auto& [c, k] : XServer::colour_counts(shot, view.x, view.y, view.w, view.h))
            if (c == colour) n += k;
        return n;
    }
    long drawn(const std::string& shot) const {
        return xtest::pixels_other_than(shot, view, xtest::kViewBackground);
    }
};

TEST_F(DlaSession, the_cluster_is_drawn_over_an_empty_arena_and_reset_removes_it) {
    Program yw(server);
    start(yw);
    // The ring becomes the cluster and the knot is deleted.
    const std::string ring = draw(yw, "unknot 60 6; dla seed knot; disp", "ring");
    const long green = count(ring, "#00FF00");
    EXPECT_GT(green, 300);
    EXPECT_EQ(drawn(ring), green);   // nothing but the unlit green lines
    // As cylinders the segments are lit: shades, not the flat green.
    const std::string tubes = draw(yw, "dla luxo on; disp", "tubes");
    EXPECT_LT(count(tubes, "#00FF00"), green / 10);
    EXPECT_GT(drawn(tubes), 4 * green);
    // Walkers are white points.
    const std::string walkers = draw(yw, "dla luxo off; unknot 40 3; dla points knot; disp", "walkers");
    EXPECT_GE(count(walkers, "#FFFFFF"), 20);
    EXPECT_GT(count(walkers, "#00FF00"), 300);
    // Reset empties the cluster; the knot drawn then is all there is.
    const std::string lit = draw(yw, "reset; unknot 40 3; disp", "lit");
    EXPECT_EQ(count(lit, "#00FF00"), 0);
    EXPECT_GT(drawn(lit), 1000);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
