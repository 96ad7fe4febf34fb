#include "core/values.h"

#include <gtest/gtest.h>

#include "core/registry.h"

TEST(Values, parse_value_forms) {
    struct Case { const char* word; unsigned char kind; int ival; double rval; };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        int i = 77;
        double r = 77;
        EXPECT_EQ(parse_value(c.word, &i, &r), c.kind) << c.word;
        EXPECT_EQ(i, c.ival) << c.word;
        EXPECT_DOUBLE_EQ(r, c.rval) << c.word;
    }
    for (const char* text : {"1.2.3", "one", "nope", "0x1F", "abc", "1/x"}) {
        int i = 0;
        double r = 0;
        EXPECT_EQ(parse_value(text, &i, &r), kKindText) << text;
    }
}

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
    EXPECT_FALSE(abbrev_match_min("pa", "param", 3));
    EXPECT_TRUE(abbrev_match_min("PaR", "param", 3));
}

TEST(Values, flag_range_all_set) {
    const unsigned char flags[] = {1, 3, 2, 1};
    EXPECT_TRUE(flag_range_all_set(flags, 0, 1, 4, 1));
    EXPECT_FALSE(flag_range_all_set(flags, 0, 2, 4, 1));
    EXPECT_FALSE(flag_range_all_set(flags, 0, 4, 4, 1));   // last past the limit
    EXPECT_TRUE(flag_range_all_set(flags, 3, 2, 4, 1));    // empty range
}
