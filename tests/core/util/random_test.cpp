/*
 * Checks the random number generator against independent arithmetic: integer states are compared
 * with plain 64-bit modular multiplication, and real draws with formulas, ranges or sample
 * statistics. The tests share one global stream, random_stream, which holds the state, the trace
 * flag and a cached normal deviate. Each test therefore sets its own state before it draws, while
 * the fixture clears only the flag.
 */
#include "core/util/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

constexpr int64_t kM = 2147483647;

// 16807^n * start mod m by plain 64-bit arithmetic, independent of Schrage.
int32_t reference_state(int64_t start, int steps) {
    // The remainder takes the sign of the dividend, so a start that wrapped to a negative number
    // needs the second step: -2147483648 gives -1, then 2147483646.
    int64_t x = ((start % kM) + kM) % kM;
    for (int i = 0; i < steps; i++) x = x * 16807 % kM;
    return static_cast<int32_t>(x);
}

class Random : public testing::Test {
  protected:
    // A flag left set by an earlier test would lengthen the warm-up in sRand and shift the
    // expected states.
    void SetUp() override { random_stream.seeding_trace = 0; }
};

}  // namespace

TEST_F(Random, first_draw_from_the_unseeded_state) {
    random_set_state(1);
    EXPECT_DOUBLE_EQ(random_uniform(), 7.826369259425611e-06);
    EXPECT_EQ(random_stream.random_state, 16807);
}

TEST_F(Random, seeding_warms_up_fifty_one_steps_from_abs_plus_two) {
    struct Case { int32_t seed; int64_t start; };
    const Case cases[] = {
        {0, 2}, {5, 7}, {-5, 7}, {1000, 1002}, {-2147483646, -2147483648LL},
        {2147483646, -2147483648LL},  // |seed| + 2 wraps to -2^31
        {INT32_MIN, -2147483646LL},   // |INT32_MIN| is INT32_MIN itself
    };
    for (const Case& c : cases) {
        sRand(c.seed);
        EXPECT_EQ(random_stream.random_state, reference_state(c.start, 51)) << c.seed;
        int32_t expected_next = reference_state(c.start, 52);
        EXPECT_EQ(random_next_state(), expected_next) << c.seed;
    }
    sRand(0);
    EXPECT_EQ(random_stream.random_state, 1144586355);
}

TEST_F(Random, trace_flag_adds_six_steps) {
    random_stream.seeding_trace = 1;
    sRand(0);
    EXPECT_EQ(random_stream.random_state, reference_state(2, 57));
}

// These four seeds start at a multiple of 2^31 - 1, from which the step never
// leaves 2^31 - 1: every draw would be 1.0 and the polar method would never
// end. They start from state 1 instead.
TEST_F(Random, seeds_that_would_stick_start_from_one) {
    // 2147483645 + 2 is the modulus itself, and 2147483647 + 2 wraps to -2147483647; both are 0
    // modulo 2^31 - 1.
    for (int32_t seed : {2147483645, -2147483645, 2147483647, -2147483647}) {
        sRand(seed);
        EXPECT_EQ(random_stream.random_state, reference_state(1, 51)) << seed;
        for (int i = 0; i < 1000; i++) {
            double u = random_uniform();
            ASSERT_GT(u, 0.0) << seed;
            ASSERT_LT(u, 1.0) << seed;
        }
        double g = random_normal();
        EXPECT_TRUE(std::isfinite(g));
    }
}

TEST_F(Random, every_step_stays_in_range_and_matches_the_reference) {
    // 16807 * 127773 = 2147480811 is the last product below the modulus and 16807 * 127774 the
    // first above it, so these two starts stand on either side of the first reduction.
    for (int32_t start : {1, 2, 127773, 127774, 16807, 2147483646, 1073741824}) {
        random_set_state(start);
        int64_t reference = start;
        for (int i = 0; i < 2000; i++) {
            reference = reference * 16807 % kM;
            int32_t s = random_next_state();
            ASSERT_EQ(s, reference) << start;
            ASSERT_GE(s, 1);
            ASSERT_LE(s, 2147483646);
        }
    }
}

TEST_F(Random, ranged_integers_truncate_toward_zero) {
    sRand(11);
    std::map<int32_t, int> zero_to_ten, minus_three_to_three;
    for (int i = 0; i < 70000; i++) {
        zero_to_ten[random_int(0, 10)]++;
        minus_three_to_three[random_int(-3, 3)]++;
    }
    // The map is ordered, so its first and last keys are the smallest and largest values drawn;
    // the upper bound 10 is never among them.
    EXPECT_EQ(zero_to_ten.begin()->first, 0);
    EXPECT_EQ(zero_to_ten.rbegin()->first, 9);
    EXPECT_EQ(zero_to_ten.size(), 10u);
    EXPECT_EQ(minus_three_to_three.begin()->first, -2);
    EXPECT_EQ(minus_three_to_three.rbegin()->first, 2);
    // -0.x and 0.x both truncate to 0: twice the share of the others.
    double ratio = static_cast<double>(minus_three_to_three[0]) / minus_three_to_three[1];
    EXPECT_NEAR(ratio, 2.0, 0.15);
}

TEST_F(Random, ranged_reals) {
    sRand(3);
    EXPECT_EQ(random_real(5, 5), 5.0);
    for (int i = 0; i < 1000; i++) {
        // With the bounds reversed the draw runs down from 1 towards 0 and reaches neither.
        double r = random_real(1, 0);
        ASSERT_GT(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
    random_set_state(1);
    EXPECT_DOUBLE_EQ(random_real(2, 4), 2 + 2 * (16807 / 2147483647.0));
}

TEST_F(Random, polar_method_caches_the_unscaled_partner) {
    sRand(42);
    int32_t before = random_stream.random_state;
    double scaled = random_gaussian(10, 2);
    int32_t after = random_stream.random_state;
    EXPECT_NE(after, before);
    ASSERT_TRUE(random_stream.have_deviate);
    double partner = random_stream.cached_deviate;
    EXPECT_EQ(random_normal(), partner);
    EXPECT_EQ(random_stream.random_state, after);  // no step for the cached deviate
    EXPECT_FALSE(random_stream.have_deviate);

    // The pair from the same two uniforms, by the textbook formula.
    random_set_state(before);
    double x, y, w;
    do {
        // x must be drawn before y: the returned deviate comes from the second uniform and the
        // cached partner from the first.
        x = 2 * random_uniform() - 1;
        y = 2 * random_uniform() - 1;
        w = x * x + y * y;
    } while (w >= 1);
    double f = std::sqrt(-2 * std::log(w) / w);
    EXPECT_NEAR(scaled, 10 + 2 * y * f, 1e-12);
    EXPECT_NEAR(partner, x * f, 1e-12);

    // This leaves a deviate cached. Both sRand and random_set_state must drop it, or the first
    // normal after reseeding would still belong to the old sequence.
    random_gaussian(0, 1);
    sRand(42);
    EXPECT_FALSE(random_stream.have_deviate);
    random_gaussian(0, 1);
    random_set_state(7);
    EXPECT_FALSE(random_stream.have_deviate);
}

TEST_F(Random, normal_deviates_have_unit_spread) {
    sRand(99);
    double sum = 0, sum2 = 0;
    const int n = 20000;
    for (int i = 0; i < n; i++) {
        double g = random_gaussian(3, 0.5);
        sum += g;
        sum2 += g * g;
    }
    double mean = sum / n, variance = sum2 / n - mean * mean;
    // The standard error of the mean is 0.5 / sqrt(20000), about 0.0035, so the tolerance is more
    // than five of them; the fixed seed makes the result repeatable.
    EXPECT_NEAR(mean, 3.0, 0.02);
    EXPECT_NEAR(variance, 0.25, 0.01);
}

TEST_F(Random, clock_seeding_stores_the_trace_flag) {
    set_sRand(0);
    EXPECT_EQ(random_stream.seeding_trace, 0);
    EXPECT_GE(random_stream.random_state, 1);
    EXPECT_LE(random_stream.random_state, 2147483646);
    set_sRand(5);
    EXPECT_EQ(random_stream.seeding_trace, 5);
    random_stream.seeding_trace = 0;
}
