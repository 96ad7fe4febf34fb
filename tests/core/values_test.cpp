/*
 * Checks how a typed word becomes a value: parse_value returns a kind and fills both an integer
 * and a real. The tables run through expect_values, which compares the three results for each
 * word. The remaining tests cover random integers, words without digits, abbreviation matching and
 * bit tests over a range of flags.
 */
#include "core/values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/registry.h"

namespace {

struct ValueCase { const char* word; unsigned char kind; int ival; double rval; };

template <size_t N>
void expect_values(const ValueCase (&cases)[N]) {
    for (const ValueCase& c : cases) {
        // 77 is not an expected result in either table, so an output left unwritten shows up as a
        // failure.
        int i = 77;
        double r = 77;
        EXPECT_EQ(parse_value(c.word, &i, &r), c.kind) << c.word;
        EXPECT_EQ(i, c.ival) << c.word;
        EXPECT_DOUBLE_EQ(r, c.rval) << c.word;
    }
}

}  // namespace

TEST(Values, parse_value_forms) {
    // A decimal point or a slash makes a number real, and its integer is then rounded with halves
    // away from zero, so -3.5 gives -4. Without a point the exponent is ignored: 1e5 reads as 1,
    // but 1.e5 as 100000. The lone letter o means on, not off.
    const ValueCase cases[] = {
        {"42", kKindInteger, 42, 42.0},   {"-3.5", kKindReal, -4, -3.5},
        {"3/4", kKindReal, 1, 0.75},      {"1e5", kKindInteger, 1, 1.0},
        {"1.5e2", kKindReal, 150, 150.0}, {"1.e5", kKindReal, 100000, 100000.0},
        {"2.5", kKindReal, 3, 2.5},       {"-2.5", kKindReal, -3, -2.5},
        {"o", kKindInteger, 1, 1},        {"on", kKindInteger, 1, 1},
        {"true", kKindInteger, 1, 1},     {"ye", kKindInteger, 1, 1},
        {"of", kKindInteger, 0, 0},       {"off", kKindInteger, 0, 0},
        {"f", kKindInteger, 0, 0},        {"fals", kKindInteger, 0, 0},
        {"n", kKindInteger, 0, 0},        {"no", kKindInteger, 0, 0},
    };
    expect_values(cases);
    for (const char* text : {"1.2.3", "one", "nope", "0x1F", "abc", "1/x"}) {
        int i = 0;
        double r = 0;
        EXPECT_EQ(parse_value(text, &i, &r), kKindText) << text;
    }
}

// Integers beyond the 32-bit range are clamped, not wrapped, and keep their
// real value; reals beyond it and NaN never reach an integer conversion.
TEST(Values, numbers_out_of_the_32_bit_range_are_clamped) {
    // In the last row the division must use the real values. Clamping both parts to 2147483647
    // first would give exactly 1, which the comparison tells apart from 1 + 2^-32.
    const ValueCase cases[] = {
        {"2147483647", kKindInteger, 2147483647, 2147483647.0},
        {"-2147483648", kKindInteger, -2147483647 - 1, -2147483648.0},
        {"-2147483649", kKindInteger, -2147483647 - 1, -2147483649.0},
        {"4294967296", kKindInteger, 2147483647, 4294967296.0},
        {"99999999999999999999", kKindInteger, 2147483647, 1e20},
        {"1e10", kKindInteger, 1, 1.0},   // only the leading digits, as always
        {"3e9.", kKindReal, 2147483647, 3e9},
        {"-1e300.", kKindReal, -2147483647 - 1, -1e300},
        {"1.5e999", kKindReal, 2147483647, HUGE_VAL},
        {"6000000000/2", kKindReal, 2147483647, 3e9},
        {"4294967297/4294967296", kKindReal, 1, 4294967297.0 / 4294967296.0},
    };
    expect_values(cases);
}

TEST(Values, random_integers_reach_the_ends_of_the_range_without_overflow) {
    for (const char* word : {"\\ri2147483647", "\\ri[2147483646/2147483647]", "\\ri+-99999999999"}) {
        int i = 0;
        double r = 0;
        EXPECT_EQ(parse_value(word, &i, &r), kKindInteger) << word;
        EXPECT_EQ(r, i) << word;
    }
    int i = 0;
    double r = 0;
    parse_value("\\ri[2147483646/2147483647]", &i, &r);
    // The bounds leave just two possible results, both at the top of the int range.
    EXPECT_GE(i, 2147483646);
}

// The caller's integer acts as the default here: it stays 9 and is copied to the real. It must
// therefore be initialised before the call.
TEST(Values, words_without_digits_keep_the_integer) {
    int i = 9;
    double r = 0;
    EXPECT_EQ(parse_value("-", &i, &r), kKindInteger);
    EXPECT_EQ(i, 9);
    EXPECT_EQ(parse_value("", &i, &r), kKindInteger);
    EXPECT_EQ(r, 9.0);
}

TEST(Values, abbreviations) {
    EXPECT_TRUE(abbrev_match("par", "param"));
    EXPECT_TRUE(abbrev_match("param", "param"));
    EXPECT_FALSE(abbrev_match("Par", "param"));
    EXPECT_FALSE(abbrev_match("", "param"));
    EXPECT_FALSE(abbrev_match("params", "param"));
    EXPECT_TRUE(abbrev_match_nocase("PAR", "param"));
    // The minimum length is 3, so two matching letters are too few; the variant with a minimum
    // also ignores case.
    EXPECT_FALSE(abbrev_match_min("pa", "param", 3));
    EXPECT_TRUE(abbrev_match_min("PaR", "param", 3));
}

TEST(Values, flag_range_all_set) {
    // Bit 1 is tested as a mask, so the flag 3 passes and the flag 2 fails.
    const unsigned char flags[] = {1, 3, 2, 1};
    EXPECT_TRUE(flag_range_all_set(flags, 0, 1, 4, 1));
    EXPECT_FALSE(flag_range_all_set(flags, 0, 2, 4, 1));
    EXPECT_FALSE(flag_range_all_set(flags, 0, 4, 4, 1));   // last past the limit
    EXPECT_TRUE(flag_range_all_set(flags, 3, 2, 4, 1));    // empty range
}
