// Deformations and satellites typed into the command window with a real
// view window: the picture follows the knot, and a typed line can be undone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

using xtest::kCommand;
using xtest::kView;

class DeformSession : public xtest::SessionTest {
protected:
    void run(Program& yw, const std::string& line) { run_typed(yw, line); }
    // Pixels of the view window (at 0, 15) that are not background, once
    // `shows` holds for a count that `settle` screenshots in a row agree on:
    // the frame of the last line may come a while after the line has run.
    template <class Shows>
    int knot_pixels(Program& yw, Shows shows, int settle = 2) {
        const std::string shot = yw.folder() + "/shot.png";
        int last = -1, same = 0;
        for (int tries = 0; tries < 100; ++tries) {
            server.screenshot(shot);
            auto counts = XServer::colour_counts(shot, 0, 15, 800, 800);
            int total = 0;
            for (const auto& [colour, n] : counts) total += n;
            const int knot = total - counts["#444444"];
            same = knot == last ? same + 1 : 1;
            last = knot;
            if (same >= settle && shows(knot)) return knot;
            xtest::pause_ms(300);
        }
        return last;
    }
};

TEST_F(DeformSession, satellites_and_mangling_are_drawn_and_undone_in_the_window) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-log", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    run(yw, "unknot 80");
    const int single = knot_pixels(yw, [](int n) { return n > 1000; });
    ASSERT_GT(single, 1000) << yw.errors();
    run(yw, "double 2");
    const int doubled = knot_pixels(yw, [&](int n) { return n > single * 3 / 2 && n < single * 5 / 2; });
    EXPECT_GT(doubled, single * 3 / 2);
    EXPECT_LT(doubled, single * 5 / 2);
    run(yw, "undo");
    const int undone = knot_pixels(yw, [&](int n) { return std::abs(n - single) <= single / 20; });
    EXPECT_NEAR(undone, single, single / 20);
    // A fixed seed, so that the mangled shape (and how much the radial
    // squeeze below shrinks its picture) is the same in every run.
    run(yw, "seed 3");
    run(yw, "mangle 40 30 1 0 1");
    const int mangled = knot_pixels(yw, [&](int n) { return n != undone; }, 4);
    run(yw, "cable 0.5");
    const int cabled = knot_pixels(yw, [&](int n) { return n != mangled; }, 4);
    run(yw, "trform radcyl 0 0.5");
    const int squeezed = knot_pixels(yw, [&](int n) { return n < cabled * 3 / 4; });
    EXPECT_LT(squeezed, cabled * 3 / 4);   // half as wide and deep
    server.screenshot("/tmp/deform-shot.png");
    focus(kCommand);
    type("exit");
    key("Return");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    EXPECT_NE(yw.log().find(" of 40 succeeded.\n"), std::string::npos) << yw.log();
}

}  // namespace
