/*
 * Checks how time words become seconds and how a stopwatch reads. Durations with a unit letter go
 * through parse_time_spec, and times of day are measured from a given current time, which keeps
 * those cases independent of the real clock. The stopwatch test does use the real clock and
 * therefore checks mostly order, not exact values.
 */
#include "core/timers.h"

#include <gtest/gtest.h>

#include "core/messages.h"

namespace {

struct SpecCase {
    const char* word;
    bool accepted;
    double seconds;
};

// A number is scaled by its unit letter in either case, so 1.5m is 1.5 * 60 = 90. A word that does
// not start with a number is accepted as 0, while an unknown unit after a number is refused.
TEST(TimeSpec, words_give_seconds_by_their_unit_letter) {
    const SpecCase cases[] = {
        {"90", true, 90},   {"1.5m", true, 90},  {"2H", true, 7200}, {"0.5d", true, 43200},
        {"3s", true, 3},    {"now", true, 0},    {"", true, 0},      {"x5", true, 0},
        {"abc:1", true, 0}, {"q", true, 0},      {"-5", true, -5},   {"5x", false, 0},
        {"+", false, 0},    {"1e999", false, 0},
    };
    channels.graphics = 0;
    for (const SpecCase& c : cases) {
        // No case expects -1, so a match proves that the result was written, even for refused
        // words, which give 0.
        double out = -1;
        testing::internal::CaptureStdout();
        bool ok = parse_time_spec(c.word, &out);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, c.accepted) << c.word;
        EXPECT_DOUBLE_EQ(out, c.seconds) << c.word;
    }
}

struct ClockCase {
    const char* now;
    const char* target;
    double seconds;
};

// A target already past today wraps to tomorrow: 9:59 seen from 10:00 is 86400 - 60 = 86340. An
// equal time gives 0, not a full day. A trailing +30 or -30 shifts the target by seconds, so
// 10:01-30 is 60 - 30 = 30.
TEST(TimeSpec, clock_times_count_to_the_next_time_of_day) {
    const ClockCase cases[] = {
        {"10:00:00", "10:00:30", 30},   {"10:00:00", "9:59", 86340},
        {"10:00:00", "10:00+30", 30},   {"10:00:00", "1pm", 10800},
        {"10:00:00", "9am", 82800},     {"10:00:00", "10:00:00", 0},
        {"23:59:59", "0:00", 1},        {"10:00:00", "10:01-30", 30},
    };
    for (const ClockCase& c : cases) {
        double out = -1;
        ASSERT_TRUE(seconds_until_clock_time(c.now, c.target, &out)) << c.target;
        EXPECT_DOUBLE_EQ(out, c.seconds) << c.target;
    }
    double out;
    EXPECT_FALSE(parse_clock_time("10:xx", &out));
}

TEST(Stopwatch, readings_grow_and_restart_goes_back_to_zero) {
    Stopwatch watch;
    double first = stopwatch_seconds(watch);
    double second = stopwatch_seconds(watch);
    // Equal readings are allowed, since the clock need not advance between two calls.
    EXPECT_GE(first, 0);
    EXPECT_GE(second, first);
    double millis = stopwatch_millis(watch);
    // Compares with the elapsed_ns that the call itself stored; a fresh reading would already be
    // later.
    EXPECT_NEAR(millis, watch.elapsed_ns * 1e-6, 1e-9);
    int64_t before_restart = watch.start_ns;
    stopwatch_restart(watch);
    EXPECT_GT(watch.start_ns, before_restart);
    EXPECT_GT(elapsed_time(), 0);
}

}  // namespace
