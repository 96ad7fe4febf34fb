// The enumeration of rational tangles: windows of the order, whole levels
// and compositions skipped, and the refusals.
#include "tangles/tzoo.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

// Renders a window as text, such as "0/1 1/0", so that one string comparison checks values, order
// and length; a refused call gives "refused".
std::string listed(int n, int64_t k) {
    std::vector<TangleFraction> list;
    if (!tzoo_generate(n, k, &list)) return "refused";
    std::string out;
    for (const TangleFraction& f : list) out += (out.empty() ? "" : " ") + std::to_string(f.p) + "/" + std::to_string(f.q);
    return out;
}

TEST(Tzoo, windows_of_the_order) {
    // n is the length of the window and k the number of fractions skipped. From level 2 on, level
    // L holds 2^L fractions and starts at k = 2^L: {8, 8} is all of level 3, and {2, 63} takes the
    // last of level 5 and the first of level 6.
    const struct {
        int n;
        int64_t k;
        const char* fractions;
    } cases[] = {
        {1, 0, "0/1"},
        {2, 0, "0/1 1/0"},
        {1, 1, "1/0"},
        {1, 3, "-1/1"},
        {4, 2, "1/1 -1/1 2/1 -2/1"},
        {3, 5, "-2/1 1/2 -1/2"},
        {8, 8, "3/1 -3/1 1/3 -1/3 3/2 -3/2 2/3 -2/3"},
        {16, 16, "4/1 -4/1 1/4 -1/4 4/3 -4/3 3/4 -3/4 5/2 -5/2 2/5 -2/5 5/3 -5/3 3/5 -3/5"},
        {8, 32, "5/1 -5/1 1/5 -1/5 5/4 -5/4 4/5 -4/5"},
        {4, 56, "8/3 -8/3 3/8 -3/8"},
        {3, 57, "-8/3 3/8 -3/8"},
        {2, 63, "-5/8 6/1"},
    };
    for (const auto& c : cases) EXPECT_EQ(listed(c.n, c.k), c.fractions) << c.n << " after " << c.k;
}

TEST(Tzoo, the_first_102_fractions_end_with_the_second_form_of_2_3_1) {
    std::vector<TangleFraction> list;
    ASSERT_TRUE(tzoo_generate(102, 0, &list));
    ASSERT_EQ(list.size(), 102u);
    EXPECT_EQ(list.back().p, -9);
    EXPECT_EQ(list.back().q, 7);
    // Every fraction is reduced, and none comes twice.
    for (size_t i = 0; i < list.size(); ++i) {
        // std::gcd ignores signs and gives 1 for 0/1 and 1/0, so these need no special case.
        EXPECT_EQ(std::gcd(list[i].p, list[i].q), 1) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(list[i].p == list[j].p && list[i].q == list[j].q) << i << " " << j;
    }
}

TEST(Tzoo, skips_far_into_the_order_cost_no_walk_and_huge_ones_are_refused) {
    // Levels 0 ... 20 hold 4 + 4 (2^19 - 1) fractions: the window starts level 21,
    // whose first composition is (21) itself.
    const int64_t before_21 = 4 + 4 * ((int64_t{1} << 19) - 1);
    EXPECT_EQ(listed(2, before_21), "21/1 -21/1");
    std::vector<TangleFraction> list;
    EXPECT_TRUE(tzoo_generate(102, int64_t{1} << 30, &list));
    EXPECT_EQ(list.size(), 102u);
    // Just outside the accepted range: lengths 0 and 103, a negative skip, and a skip of 2^40,
    // where 2^30 still worked.
    for (const auto& [n, k] : std::vector<std::pair<int, int64_t>>{
             {0, 0}, {103, 0}, {1, -1}, {1, int64_t{1} << 40}}) {
        EXPECT_EQ(listed(n, k), "refused") << n << " " << k;
        EXPECT_EQ(tzoo_last_error(), "invalid arguments");
    }
    // A success does not clear the error text, so callers must go by the return value.
    EXPECT_EQ(listed(1, 0), "0/1");
    EXPECT_EQ(tzoo_last_error(), "invalid arguments") << "the text outlives a later success";
}

}  // namespace
