// The mesh writers' number texts against printf itself: random doubles of
// every size and sign, the halfway cases that printf breaks to even, and the
// ends of the range; and integers.
#include "core/util/fixed_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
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
    // The same as a point's three coordinates, every case in each place.
    for (size_t i = 0; i + 2 < std::size(cases); ++i) {
        char text[3 * kFixedTextMost + 8], expected[3 * 400];
        snprintf(expected, sizeof expected, "%f, %f, %f", cases[i], cases[i + 1], cases[i + 2]);
        EXPECT_EQ(std::string(text, put_fixed6_point(text, cases + i)), expected) << i;
    }
    for (int64_t v : {int64_t{0}, int64_t{-1}, int64_t{7}, int64_t{1234567890123},
                      std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
        char text[24];
        EXPECT_EQ(std::string(text, put_decimal(text, v)), std::to_string(v));
    }
}

// Values whose millionths lie at or within a rounding of a half: the
// halfway points between two six-place decimals and their neighbours, and
// binary fractions that are exact ties; below and above 2^31, where the
// quick rounding gives way to the exact one. And integers at every power of
// ten, where the digit count changes, alone and in a row.
TEST(FixedText, values_next_to_halfway_points_and_integers_next_to_powers_of_ten) {
    std::mt19937_64 random(31);
    for (int i = 0; i < 200000; ++i) {
        const double scale = std::ldexp(1.0, static_cast<int>(random() % 64) - 20);
        const double half_way = (std::floor(scale * (random() % 1000000000)) + 0.5) / 1e6;
        const double tie = std::ldexp(static_cast<double>(random() % 4000000001) - 2000000000.0,
                                      -static_cast<int>(random() % 44));
        for (double v : {half_way, std::nextafter(half_way, 0.0), std::nextafter(half_way, 1e300), -half_way, tie})
            ASSERT_EQ(fixed(v), printed("%f", v)) << std::hexfloat << v;
    }
    for (double v : {2147483647.4999995, 2147483648.0000005, 2147483648.5, -2147483649.25})
        EXPECT_EQ(fixed(v), printed("%f", v)) << std::hexfloat << v;
    uint64_t power = 1;
    for (int digits = 1; digits <= 19; ++digits, power *= 10)
        for (uint64_t v : {power - 1, power, power + 1}) {
            char text[24];
            const int64_t signed_v = static_cast<int64_t>(v);
            EXPECT_EQ(std::string(text, put_decimal(text, signed_v)), std::to_string(signed_v));
            EXPECT_EQ(std::string(text, put_decimal(text, -signed_v)), std::to_string(-signed_v));
        }
    const int row[] = {std::numeric_limits<int>::min(), -100000000, -99999999, -1, 0, 7, 99999999,
                       100000000, std::numeric_limits<int>::max()};
    char text[12 * std::size(row)];
    std::string expected;
    for (int v : row) expected += (expected.empty() ? "" : " ") + std::to_string(v);
    EXPECT_EQ(std::string(text, put_decimal_row(text, row, static_cast<int>(std::size(row)))), expected);
}

}  // namespace
