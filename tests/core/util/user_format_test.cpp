/*
 * Feeds caller-supplied format strings to three formatters and to the checker that goes with them.
 * The rule under test is at most one conversion, of the kind the value needs. A refusal shows up
 * as an empty optional from a formatter and as a nonempty message from the checker.
 */
#include "core/util/user_format.h"

#include <gtest/gtest.h>

TEST(UserFormat, accepts_the_intended_conversion_and_percent_signs) {
    EXPECT_EQ(format_user_int("frame%04d.ppm", 7), "frame0007.ppm");
    EXPECT_EQ(format_user_int("100%% at %-3d|", 5), "100% at 5  |");
    EXPECT_EQ(format_user_real("E = %.3f", 1.23456), "E = 1.235");
    EXPECT_EQ(format_user_text("[%s]", "knot"), "[knot]");
    EXPECT_EQ(format_user_int("no conversion", 3), "no conversion");
}

TEST(UserFormat, refuses_everything_else) {
    const char* bad_int[] = {"%s", "%d %d", "%n", "%*d", "%ld", "trailing %", "%f"};
    for (const char* f : bad_int) {
        // Text printed during a refusal is captured and dropped, so it neither clutters the log
        // nor gets asserted.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(format_user_int(f, 1).has_value()) << f;
        testing::internal::GetCapturedStdout();
        EXPECT_NE(check_user_format(f, UserConversion::Integer), "") << f;
    }
    EXPECT_NE(check_user_format("%d", UserConversion::Real), "");
    EXPECT_NE(check_user_format("%p", UserConversion::Text), "");
}

TEST(UserFormat, long_results_are_not_truncated) {
    std::string wide = *format_user_int("%600d", 1);
    EXPECT_EQ(wide.size(), 600u);
}
