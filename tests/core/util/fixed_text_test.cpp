// The mesh writers' number texts against printf itself: random doubles of
// every size and sign, the halfway cases that printf breaks to even, and the
// ends of the range; and integers.
#include "core/util/fixed_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string fixed(double v) {
    char text[kFixedTextMost];
    return std::string(text, put_fixed6(text, v));
}

std::string printed(const char* format, double v) {
    char text[400];
    snprintf(text, sizeof text, format, v);
    return text;
}

TEST(FixedText, random_doubles_read_as_printf_writes_them) {
    std::mt19937_64 random(77);
    std::uniform_real_distribution<double> exponent(-12, 14);
    for (int i = 0; i < 300000; ++i) {
        // Sizes spread over the decades, and raw bit patterns of every kind.
        double v = std::pow(10.0, exponent(random)) * (random() & 1 ? -1 : 1);
        if (i % 3 == 0) {
            const uint64_t bits = random();
            memcpy(&v, &bits, sizeof v);
        }
        ASSERT_EQ(fixed(v), printed("%f", v)) << std::hexfloat << v;
    }
}

TEST(FixedText, halfway_values_break_to_even_and_the_ends_of_the_range_hold) {
    const double cases[] = {0.0078125,   // 7812.5 millionths: to 7812
                            0.0234375,   // 23437.5: to 23438
                            1.0000005,   2.5e-7, 5e-7, 4.9999999999e-7, 0.0, -0.0, -1e-9, 1e-300,
                            std::numeric_limits<double>::denorm_min(), 0.5, 1.5, 123456.7890125,
                            9007199254740993.0, 9.2233720368547748e18, 9.3e18, -9.3e18, 1e308,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (double v : cases) EXPECT_EQ(fixed(v), printed("%f", v)) << std::hexfloat << v;
    for (int64_t v : {int64_t{0}, int64_t{-1}, int64_t{7}, int64_t{1234567890123},
                      std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
        char text[24];
        EXPECT_EQ(std::string(text, put_decimal(text, v)), std::to_string(v));
    }
}

}  // namespace
