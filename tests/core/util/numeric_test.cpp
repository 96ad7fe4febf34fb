/*
 * Pins down the exact results of the small numeric, text and date helpers, mostly through tables
 * of inputs and expected values. Helpers that print are run inside shown() or a stdout capture, so
 * their messages are compared as text along with the values they return or modify. Many rows sit
 * on edges such as integer limits, empty words, and too few or too many fields.
 */
#include "core/util/numeric.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/messages.h"
#include "tests/shown_output.h"

// Halves round away from zero and values beyond 32 bits are clamped. fmod_positive takes the sign
// of its divisor, so 1 with -360 gives 1 - 360 = -359.
TEST(Numeric, rounding_and_remainders) {
    EXPECT_EQ(nint(2.5), 3);
    EXPECT_EQ(nint(-2.5), -3);
    EXPECT_EQ(nint(-0.4), 0);
    EXPECT_EQ(nint(1e12), INT32_MAX);
    EXPECT_EQ(nint(-1e12), INT32_MIN);
    EXPECT_EQ(fmod_positive(-1, 360), 359);
    EXPECT_EQ(fmod_positive(1, -360), -359);
    struct Case { int32_t a, b, gcd; };
    // The sign of the result follows from the remainders: 4 and -6 leave -2, while -4 and 6 leave
    // 2. The last row matters because INT32_MIN % -1 overflows in C++.
    const Case cases[] = {{12, 18, 6}, {7, 0, 7}, {0, 5, 5}, {4, -6, -2}, {-4, 6, 2},
                          {INT32_MIN, -1, -1}};
    for (const Case& c : cases) EXPECT_EQ(gcd(c.a, c.b), c.gcd) << c.a << " " << c.b;
}

TEST(Numeric, exact_powers_of_two) {
    EXPECT_EQ(log2_exact(1), 0);
    EXPECT_EQ(log2_exact(1024), 10);
    EXPECT_EQ(log2_exact(1 << 30), 30);
    // 31 means "not a power of two". It cannot be a real exponent, as 2^30 is the largest power an
    // int32_t holds. INT32_MIN gets it too, although it has a single bit set.
    for (int32_t n : {1023, 0, -4, INT32_MIN, 3}) EXPECT_EQ(log2_exact(n), 31) << n;
}

TEST(Numeric, ackermann) {
    EXPECT_EQ(ackermann(0, 5), 6);
    EXPECT_EQ(ackermann(1, 2), 4);
    EXPECT_EQ(ackermann(2, 3), 9);
    EXPECT_EQ(ackermann(3, 3), 61);
    EXPECT_EQ(ackermann_diagonal(2), 7);
    // A negative argument gives 0, which the function cannot yield for valid arguments, where the
    // smallest value is 1.
    EXPECT_EQ(ackermann(-1, 3), 0);
    EXPECT_EQ(ackermann(1, -1), 0);
    EXPECT_EQ(ackermann(0, -1), 0);
}

TEST(Numeric, byte_count_texts) {
    struct Case { int64_t n; const char* text; };
    // The unit is chosen before rounding, so 999999 stays in thousands and reads 1000k, while one
    // more reads 1.00M. Millions keep three significant digits and billions three decimals.
    const Case cases[] = {{999999, "1000k"},       {1000000, "1.00M"},        {12345678, "12.3M"},
                          {123456789, "123M"},     {1234567890, "1.235G"},    {0, "0k"},
                          {-5000, "-5k"}};
    for (const Case& c : cases) {
        char text[kSizeTextSize];
        format_size(text, c.n);
        EXPECT_STREQ(text, c.text) << c.n;
    }
}

TEST(Numeric, progress_percent) {
    EXPECT_EQ(shown([] { progress_percent(1, 3); }), "- 33% \t");
    // A total of zero prints nothing, so there is no division by it.
    EXPECT_EQ(shown([] { progress_percent(1, 0); }), "");
}

TEST(Numeric, on_off_words) {
    struct Case { const char* word; int32_t value; unsigned char before; bool handled; unsigned char after; };
    // A numeric word sets the flag by its value, with any nonzero number stored as 1. Shortened
    // words work where they are unambiguous: o and of could begin both on and off, so they are
    // refused and the flag keeps its value.
    const Case cases[] = {
        {"2", 2, 0, true, 1},       {"0", 0, 1, true, 0},        {"t", 0, 0, true, 1},
        {"toggle", 0, 1, true, 0},  {"e", 0, 0, true, 1},        {"on", 1, 0, true, 1},
        {"d", 0, 1, true, 0},       {"off", 0, 1, true, 0},      {"maybe", 0, 1, false, 1},
        {"o", 1, 0, false, 0},      {"of", 0, 1, false, 1},      {"-1", -1, 0, true, 1},
    };
    for (const Case& c : cases) {
        unsigned char flag = c.before;
        bool handled = false;
        std::string out = shown([&] { handled = parse_on_off(&flag, c.word, c.value, 2, "thing"); });
        EXPECT_EQ(handled, c.handled) << c.word;
        EXPECT_EQ(flag, c.after) << c.word;
        EXPECT_EQ(out, c.handled ? std::string("thing is ") + (c.after ? "on\n" : "off\n") : "") << c.word;
    }
    unsigned char flag = 1;
    // With a count of 1 instead of 2 the call only reports the state and leaves the flag
    // unchanged.
    EXPECT_EQ(shown([&] { parse_on_off(&flag, "", 0, 1, "state"); }), "state is on\n");
    EXPECT_EQ(flag, 1);
}

TEST(Numeric, on_off_on_an_integer_flag) {
    // Narrowing 256 to an unsigned char would give 0, so the int version has to test the whole
    // value.
    int32_t flag = 256;  // on, although its low byte is 0
    EXPECT_EQ(shown([&] { parse_on_off_int(&flag, "", 0, 1, "big"); }), "big is on\n");
    EXPECT_NE(flag, 0);
    flag = 5;
    EXPECT_FALSE(parse_on_off_int(&flag, "maybe", 0, 2, "x"));
    EXPECT_EQ(flag, 5);
    shown([&] { parse_on_off_int(&flag, "t", 0, 2, "x"); });
    EXPECT_EQ(flag, 0);
}

TEST(Numeric, character_and_name_tests) {
    EXPECT_TRUE(contains_char("abc", 'b'));
    // The terminating zero does not count as a character of the text, whereas strchr would find
    // it.
    EXPECT_FALSE(contains_char("abc", '\0'));
    EXPECT_TRUE(has_dot("a.b"));
    EXPECT_FALSE(has_colon("a.b"));
    for (int c : {8, 9, 10, 13, 32}) EXPECT_TRUE(is_blank_char(c)) << c;
    // Vertical tab and form feed, 11 and 12, are not blanks here, although isspace accepts them.
    for (int c : {0, 11, 12, 97}) EXPECT_FALSE(is_blank_char(c)) << c;
    EXPECT_TRUE(is_all_digits(""));
    EXPECT_TRUE(is_all_digits("0123"));
    EXPECT_FALSE(is_all_digits("12a"));
    EXPECT_FALSE(is_all_digits("1\xb2"));
    char text[] = "a\nb\n";
    // The newline at the very end is dropped, not turned into a space.
    newlines_to_spaces(text);
    EXPECT_STREQ(text, "a b");
    EXPECT_TRUE(has_suffix_nocase(".K", "trefoil.k"));
    EXPECT_FALSE(has_suffix_nocase("long.k", ".k"));
    char name[32] = "knot";
    append_suffix(".k", name);
    // The name already ends in .k, and the comparison ignores case, so the second call adds
    // nothing. The suffix is written in place, so the buffer needs room for it.
    append_suffix(".K", name);
    EXPECT_STREQ(name, "knot.k");
}

TEST(Numeric, short_extensions) {
    struct Case { const char* name; bool result; };
    // One to four characters may follow the dot, and something must precede it: cdef passes, defgh
    // is too long, and .k has no name before it.
    const Case cases[] = {{"a.txt", true}, {".k", false}, {"a.", false}, {"a", false},
                          {"abc.defgh", false}, {"x.k", true}, {"ab.cdef", true}};
    for (const Case& c : cases) {
        bool result = !c.result;
        testing::internal::CaptureStdout();
        result = has_short_extension(c.name);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result) << c.name;
    }
    testing::internal::CaptureStdout();
    has_short_extension("ab.c");
    // The search runs backwards from the last character and prints each one with its index until
    // it meets the dot.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "checking `c' 3\nchecking `.' 2\n");
}

TEST(Numeric, date_texts_fill_the_fields_they_name) {
    for (const char* text : {"2021-03-04_05:06:07", "2021-03-04 5h6m7s", "2021 3 4 5 6 7"}) {
        struct tm t = parse_date(text);
        // struct tm counts years from 1900 and months from 0, so 2021 is 121 and March is 2.
        EXPECT_EQ(t.tm_year, 121) << text;
        EXPECT_EQ(t.tm_mon, 2) << text;
        EXPECT_EQ(t.tm_mday, 4) << text;
        EXPECT_EQ(t.tm_hour, 5) << text;
        EXPECT_EQ(t.tm_min, 6) << text;
        EXPECT_EQ(t.tm_sec, 7) << text;
        EXPECT_EQ(t.tm_isdst, 0) << text;
    }
    // Fields that are not given keep fixed defaults, here month 9, day 22 and 12:22; an empty text
    // also keeps the default year, 59.
    struct tm year_only = parse_date("2021");
    EXPECT_EQ(year_only.tm_year, 121);
    EXPECT_EQ(year_only.tm_mon, 9);
    EXPECT_EQ(year_only.tm_mday, 22);
    EXPECT_EQ(year_only.tm_hour, 12);
    EXPECT_EQ(year_only.tm_min, 22);
    struct tm empty = parse_date("");
    EXPECT_EQ(empty.tm_year, 59);
    struct tm odd = parse_date("x99999999999 y");  // not a number: no defined value, no crash
    (void)odd;
}

// Eight fields void the whole date: even the leading 1 is dropped and the defaults are returned.
// Seven are accepted without a message.
TEST(Numeric, too_many_date_fields_are_reported) {
    struct tm t;
    EXPECT_EQ(shown([&] { t = parse_date("1 2 3 4 5 6 7 8"); }), "badly formed date `1 2 3 4 5 6 7 8'\n");
    EXPECT_EQ(t.tm_year, 59);
    EXPECT_EQ(t.tm_mon, 9);
    EXPECT_EQ(shown([&] { t = parse_date("2000 1 1 0 0 0 9"); }), "");
    EXPECT_EQ(t.tm_year, 100);
}

// The result is the second date minus the first. Dates without a time get the same default time,
// which cancels out and leaves whole days of 86400 seconds.
TEST(Numeric, seconds_between_dates) {
    EXPECT_EQ(seconds_between_dates("2021-01-10", "2021-01-10"), 0);
    EXPECT_EQ(seconds_between_dates("2021-01-10", "2021-01-11"), 86400);
    EXPECT_EQ(seconds_between_dates("2021-01-11 0 0 0", "2021-01-10 0 0 0"), -86400);
    EXPECT_EQ(seconds_between_dates("2021-01-10_00:00:00", "2021-01-10_00:01:30"), 90);
}

TEST(Numeric, time_point_needs_six_fields) {
    struct tm t;
    testing::internal::CaptureStdout();
    // Saved and put back because channels is global and later tests would otherwise see the
    // changed value.
    int saved = channels.graphics;
    channels.graphics = 0;
    t = parse_time_point("2021 3 4");
    channels.graphics = saved;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "\n>>>2021 3 4<<< 3\nwrong size for timePoint (3)\nwrong size for timePoint (3)\n");
    EXPECT_EQ(t.tm_year, 59);
    testing::internal::CaptureStdout();
    t = parse_time_point("2021 3 4 5 6 7");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(t.tm_sec, 7);
}

TEST(Numeric, date_field_report) {
    // The report shows the calendar year and a month counted from 1, undoing the offsets of struct
    // tm.
    EXPECT_EQ(shown([] { print_date_fields("2021-03-04_05:06:07"); }), "y 2021 m 3 d 4 h 5 m 6 s 7\n");
}

TEST(Numeric, current_time_texts) {
    char text[kDateTextSize];
    utc_timestamp(text);
    EXPECT_EQ(strlen(text), strlen("2021-03-04 05:06:07 UTC"));
    EXPECT_STREQ(text + strlen(text) - 4, " UTC");
    date_string(text, 1);
    // Platforms differ in how they abbreviate this zone, so either name passes.
    EXPECT_TRUE(strstr(text, "UTC") != nullptr || strstr(text, "GMT") != nullptr) << text;
    local_date_string(text);
    // The local zone is unknown to the test, so only a plausible length is required.
    EXPECT_GT(strlen(text), 10u);
}

TEST(Numeric, anger_warning_hints_and_complains_on_schedule) {
    // The counters are global, so the schedule of hints is only predictable after a reset.
    anger = AngerCounters();
    std::string out;
    for (int call = 1; call <= 14; call++) out += shown([] { anger_warning(); });
    const std::string hint = "\nMaybe you want to be typing into the command window?\n\n";
    size_t first = out.find(hint);
    ASSERT_NE(first, std::string::npos);
    // Searching from one past the first match proves that the hint was printed a second time.
    EXPECT_NE(out.find(hint, first + 1), std::string::npos);  // the 4th and 9th calls
    EXPECT_NE(out.find(" *** Approaching maximum anger level!\n"), std::string::npos);
    EXPECT_EQ(anger.anger_hint_count, 14);
    EXPECT_EQ(anger.anger_count, 14);
}

TEST(Numeric, environment_report) {
    setenv("YW_TEST_VARIABLE", "forty", 1);
    EXPECT_EQ(shown([] { print_env_var("YW_TEST_VARIABLE"); }), "YW_TEST_VARIABLE = forty\n");
    unsetenv("YW_TEST_VARIABLE");
    EXPECT_EQ(shown([] { print_env_var("YW_TEST_VARIABLE"); }), "YW_TEST_VARIABLE is not set\n");
}
