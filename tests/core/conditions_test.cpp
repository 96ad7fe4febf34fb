/*
 * Feeds format_duration one value per range and compares the whole text: six decimals at 0.25 and
 * for a negative, two from 0.3 through days, four for years.
 */
#include "core/conditions.h"

#include <gtest/gtest.h>

TEST(FormatDuration, each_range_has_its_unit_and_precision) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.25, "0.250000 seconds"},
        {-3, "-3.000000 seconds"},
        {0.3, "0.30 seconds"},
        {59.5, "59.50 seconds"},
        {90, "1.50 minutes"},
        {5400, "1.50 hours"},
        {86400, "1.00 days"},
        {86400 * 365.24 * 2, "2.0000 years"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_duration(c.seconds), c.text) << c.seconds;
}
