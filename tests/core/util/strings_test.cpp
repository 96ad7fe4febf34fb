/*
 * Checks the string helpers on literal inputs, chiefly at their edges: empty separators and
 * patterns, overlapping matches, repeated calls and widths of zero. The tests share no state and
 * can run in any order.
 */
#include "core/util/strings.h"

#include <gtest/gtest.h>

TEST(Strings, split_keeps_or_drops_empty_pieces) {
    struct Case { const char* sep; const char* text; bool drop; StringList want; };
    // Empty text still gives one empty piece, but an empty separator gives none at all. Matches
    // are taken from the left without overlap, so "aaa" split at "aa" leaves "" and "a".
    const Case cases[] = {
        {",", "a,,b,", false, {"a", "", "b", ""}},
        {",", "a,,b,", true, {"a", "b"}},
        {",", "", false, {""}},
        {"", "abc", false, {}},
        {"aa", "aaa", false, {"", "a"}},
        {",", ",x", false, {"", "x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(str_split(c.sep, c.text, c.drop), c.want) << c.text;
}

TEST(Strings, replace_all_never_rescans_the_replacement) {
    std::string s = "aaa";
    str_replace_all(s, "a", "aa");
    EXPECT_EQ(s, "aaaaaa");
    s = "abc";
    str_replace_all(s, "x", "y");
    EXPECT_EQ(s, "abc");
    str_replace_all(s, "", "y");  // an empty pattern occurs nowhere
    EXPECT_EQ(s, "abc");
    s = "red 3";
    // The first pair turns "red 3" into "3 3", and the second then replaces both, so the order of
    // the pairs matters.
    str_replace_each(s, {"red", "3"}, {"3", "blue"});
    EXPECT_EQ(s, "blue blue");  // later pairs see earlier results
}

TEST(Strings, tests_with_empty_arguments) {
    EXPECT_TRUE(str_contains("abc", ""));
    EXPECT_FALSE(str_find("abc", ""));
    EXPECT_TRUE(str_find("abc", "ab"));
    // Unlike str_contains, str_find does not accept a match that begins later in the text.
    EXPECT_FALSE(str_find("cab", "ab"));
    EXPECT_TRUE(str_ends_with("abc", ""));
    EXPECT_FALSE(str_ends_with("c", "bc"));
    std::string s = "file";
    str_ensure_suffix(".k", s);
    // The second call must change nothing, or the name would end in ".k.k".
    str_ensure_suffix(".k", s);
    EXPECT_EQ(s, "file.k");
}

TEST(Strings, trims_and_cases) {
    EXPECT_EQ(str_trim("  ab  ", " "), "ab");
    EXPECT_EQ(str_trim("   ", " "), "");
    EXPECT_EQ(str_trim(" a ", ""), " a ");
    EXPECT_EQ(str_trim_right("ab..", "."), "ab");
    EXPECT_EQ(str_trim_left("..ab.", "."), "ab.");
    EXPECT_EQ(str_capitalize("aBcDEEEslkdfjsdl"), "Abcdeeeslkdfjsdl");
    EXPECT_EQ(str_capitalize("ZOIK"), "Zoik");
    EXPECT_EQ(str_lower("MiXeD"), "mixed");
}

TEST(Strings, count_and_noun_uses_irregular_plurals) {
    EXPECT_EQ(count_and_noun(1, "alias"), "1 alias");
    EXPECT_EQ(count_and_noun(2, "alias"), "2 aliases");
    EXPECT_EQ(count_and_noun(0, "command"), "0 commands");
    EXPECT_EQ(count_and_noun(-1, "bead"), "-1 beads");
}

TEST(Strings, wrap_closes_a_line_once_it_exceeds_the_width) {
    // "aa " has 3 characters and stays open; adding "bb " makes 6, which is over 4, so the line
    // closes there. Separators stay at the line ends, and a width of 0 turns wrapping off.
    EXPECT_EQ(str_wrap(" ", "aa bb cc", 4), (StringList{"aa bb ", "cc"}));
    EXPECT_EQ(str_wrap(" ", "aa bb cc", 0), (StringList{"aa bb cc"}));
    const std::string poly = "z^-2.( a^-4 -2.a^-2 + 1 ) + ( a^-4 -3.a^-2 + 2 ) + z^4.( 1 +a^2 )";
    std::string joined;
    for (auto& line : str_wrap(" + ", poly, 15)) joined += line;
    EXPECT_EQ(joined, poly);
}

TEST(Strings, hashes_match_their_published_values) {
    EXPECT_EQ(hash_string("hypergumby"), 3444057970u);
    EXPECT_EQ(hash_djb2(""), 5381u);
    EXPECT_EQ(hash_djb2("a"), 5381u * 33 + 'a');
    EXPECT_EQ(hash_x65599("ab"), 65599u * 'a' + 'b');
    // Blocks of twelve and every tail length go through the mix.
    const char* text = "abcdefghijklmnopqrstuvwxyz";
    // Neighbouring prefixes are compared, from 0 against 1 up to 25 against 26 characters, so the
    // last one takes in the whole text.
    for (int n = 0; n < 26; n++)
        EXPECT_NE(hash_lookup2(reinterpret_cast<const unsigned char*>(text), n, 0),
                  hash_lookup2(reinterpret_cast<const unsigned char*>(text), n + 1, 0));
}
