/*
 * Checks demo_pick through the indices it returns and the counters it leaves in the global
 * `demos`. Each test rebuilds that shared state first, because the records of earlier draws decide
 * which demos are held back. A failed pick returns -1, and its message is captured with shown().
 */
#include "ui/demo.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/messages.h"
#include "core/util/random.h"
#include "tests/shown_output.h"

namespace {

// A fresh table of n demos with lag as `demo Ndemos n lag` would make it,
// without the exhibit log and exhibit mode.
void make_demos(int n, int lag) {
    demos = DemoState();
    demos.demo_count = n;
    demos.demo_lag = lag;
    // One record more than there are demos: 0 to n - 1 can be drawn, while the extra one at n gets
    // weight 0.
    demos.table.assign(n + 1, DemoRecord());
    demos.table[n].weight = 0;
}

TEST(DemoPick, no_demo_repeats_within_lag_plus_one_draws_and_calls_add_up) {
    struct Case {
        int count, lag;
    } cases[] = {{5, 2}, {5, 4}, {4, 2}, {7, 0}, {1, 0}};
    for (const Case& c : cases) {
        sRand(7);
        make_demos(c.count, c.lag);
        std::vector<int> drawn;
        for (int i = 0; i < 400; i++) drawn.push_back(demo_pick());
        int total = 0;
        for (int k = 0; k < c.count; k++) total += demos.table[k].calls;
        EXPECT_EQ(total, 400) << c.count << " " << c.lag;
        EXPECT_EQ(demos.demo_calls, 400);
        for (size_t i = 0; i < drawn.size(); i++) {
            ASSERT_GE(drawn[i], 0);
            ASSERT_LT(drawn[i], c.count);
            // With lag 2, draw 10 is compared with 11 and 12. Five demos with lag 4 must therefore
            // repeat one fixed cycle; lag 0 compares nothing.
            for (size_t j = i + 1; j < drawn.size() && j <= i + c.lag; j++)
                EXPECT_NE(drawn[i], drawn[j]) << "draws " << i << " and " << j;
        }
        // Draws are numbered from 0, so the last of 400 leaves 399.
        EXPECT_EQ(demos.table[drawn.back()].order, 399);
    }
}

TEST(DemoPick, a_weight_0_demo_is_never_drawn) {
    sRand(3);
    make_demos(4, 1);
    demos.table[2].weight = 0;
    for (int i = 0; i < 300; i++) EXPECT_NE(demo_pick(), 2);
    EXPECT_EQ(demos.table[2].calls, 0);
}

TEST(DemoPick, ends_with_a_complaint_when_no_drawable_demo_has_weight) {
    // All weights 0; and weights 0 everywhere except the demos held back.
    make_demos(3, 0);
    for (int k = 0; k < 3; k++) demos.table[k].weight = 0;
    std::string out = shown([] { EXPECT_EQ(demo_pick(), -1); });
    EXPECT_EQ(out, " *** No demo can be chosen: every demo that may be drawn has weight 0.\n");

    make_demos(3, 2);
    demos.table[2].weight = 0;
    int first = demo_pick(), second = demo_pick();
    EXPECT_NE(first, second);
    shown([] { EXPECT_EQ(demo_pick(), -1); });   // 0 and 1 sit out, 2 weighs nothing
    // The failed third pick is not counted.
    EXPECT_EQ(demos.demo_calls, 2);
}

TEST(DemoPick, without_demos_complains_and_changes_nothing) {
    demos = DemoState();
    EXPECT_EQ(shown([] { EXPECT_EQ(demo_pick(), -1); }), " *** Demos not initialized.\n");
    EXPECT_EQ(demos.demo_calls, 0);
}

}  // namespace
