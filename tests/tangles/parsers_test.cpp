// The Conway-notation parser's calculator strings and errors, and the
// braid-word parser's expansions, the knots it builds and its TeX macro.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../model/arena_check.h"
#include "../model/arena_fixture.h"
#include "tangles/braid_parser.h"
#include "tangles/conway_parser.h"

namespace {

// Each open place of a polyhedron is filled with 1. One dot moves to the next place, one colon
// skips one place and two colons skip three, so 3.2, 3:2 and 3::2 put the 2 in the second, third
// and fifth place. A comma marks the parts with r before # sums them, and a bracketed sum used as
// a part gets an r of its own, which tells (2,3),4 from 2,3,4.
TEST(ConwayParser, notations_give_their_calculator_strings) {
    const struct {
        const char* notation;
        const char* program;
    } cases[] = {
        {"3", "3N"},
        {"23", "23*N"},
        {"2,3", "2r3r#N"},
        {"(2,3)", "2r3r#N"},
        {"2,3,4", "2r3r#4r#N"},
        {"(2,3),4", "2r3r#r4r#N"},
        {"[2,3],4", "2r3r#r4r#N"},
        {"3.2", "321111a"},
        {".3.2", "321111b"},
        {"3:2", "312111a"},
        {"3::2", "311121a"},
        {"6**2.3", "231111b"},
        {"8*", "11111111f"},
        {"6***", "111111c"},
        {"3*2", "211S"},
        {"2-", "2-N"},
        {"2,3+", "2r3+r#N"},
        {"3,3,21-", "3r3r#21*-r#N"},
        {"21-3", "21*-3*N"},
        {"2.3,4", "23r4r#1111a"},
        {"i", "iN"},
        {"A2", "A2*N"},
    };
    for (const auto& c : cases) {
        std::optional<std::string> program;
        EXPECT_EQ(shown([&] { program = conway_parse(c.notation); }), "") << c.notation;
        ASSERT_TRUE(program) << c.notation;
        EXPECT_EQ(*program, c.program) << c.notation;
    }
}

TEST(ConwayParser, every_failed_parse_reports_its_error) {
    // A character that no notation holds is named with its place; any other
    // misfit names the notation and what is expected.
    const auto stray = [](const char* c, int place, const char* notation) {
        return std::string("`") + c + "' (place " + std::to_string(place) + " of `" + notation +
               "') is no part of a Conway notation, which is written with digits, the letters A to L and i, "
               "and , . : * + - ( )";
    };
    const auto misfit = [](const char* notation) {
        return std::string("`") + notation +
               "' is no Conway notation: tangles such as 3, 21 or (2,3)- are expected, joined by commas, and "
               "dots or colons after a polyhedron, as in 3,2 or 6*2.2";
    };
    // The first stray character is the one reported, so xyz names x at place 1. The dot limit
    // depends on the shape, six tangles without a written polyhedron and eight after 8*, and these
    // cases go one beyond it.
    const struct {
        const char* notation;
        std::string report;
    } cases[] = {
        {"7*", "Unknown polyhedron."},
        {"1.2.3.4.5.6.7", "Too many dots for indicated polyhedron type"},
        {"8*1.2.3.4.5.6.7.8.9", "Too many dots for indicated polyhedron type"},
        {"*3", "Invalid polyhedron specification"},
        {"2#3", stray("#", 2, "2#3")},
        {"xyz", stray("x", 1, "xyz")},
        {"(2,3", misfit("(2,3")},
        {"2)", misfit("2)")},
        {"2,", misfit("2,")},
        {"99999999999999*", "Unknown polyhedron."},
    };
    for (const auto& c : cases) {
        // An accepted parse before each one hides nothing.
        ASSERT_TRUE(conway_parse("3"));
        std::optional<std::string> program;
        EXPECT_EQ(shown([&] { program = conway_parse(c.notation); }),
                  std::string("conway: ") + c.report + "\n")
            << c.notation;
        EXPECT_FALSE(program) << c.notation;
    }
    const std::string deep(10001, '(');
    EXPECT_EQ(shown([&] { EXPECT_FALSE(conway_parse(deep.c_str())); }), "conway: parser stack overflow\n");
}

// The number returned is how many tangles the shape takes: 6 for c, which is why 6*** alone became
// 111111c, and 1 for N. An unknown letter gives 0, and a null name pointer is accepted when only
// the number is wanted.
TEST(ConwayParser, shapes_are_looked_up_by_letter) {
    std::string name;
    EXPECT_EQ(conway_symbol_lookup(&name, 'c'), 6);
    EXPECT_EQ(name, "6***");
    EXPECT_EQ(conway_symbol_lookup(&name, 'k'), 10);
    EXPECT_EQ(name, "10***");
    EXPECT_EQ(conway_symbol_lookup(nullptr, 'N'), 1);
    EXPECT_EQ(conway_symbol_lookup(nullptr, 'z'), 0);
}

// The complete flag and the error are independent: a1 stops at the 1 with an error, yet the a
// before it was a whole word and is kept, while (ab was never finished. Powers apply from left to
// right, so a^2^3 is (a^2)^3 with six letters, and a zero power gives an empty but complete word.
TEST(BraidParser, words_expand_by_groups_products_and_powers) {
    const struct {
        const char* word;
        const char* expansion;
        bool complete;
        const char* error;
    } cases[] = {
        {"aBa", "aBa", true, nullptr},
        {"(ab)^2", "abab", true, nullptr},
        {"a^12", "aaaaaaaaaaaa", true, nullptr},
        {"a^0", "", true, nullptr},
        {"a^2^3", "aaaaaa", true, nullptr},
        {"a(bc)^2d", "abcbcd", true, nullptr},
        {"a*0*b", "a0b", true, nullptr},
        {"a0b", "a", true, "parse error"},   // a step after a generator needs its '*'
        {"a1", "a", true, "parse error"},
        {"a*1", "", false, "parse error"},   // 0 is the only digit that stands for a generator
        {"ab)", "ab", true, "parse error"},
        {"(ab", "", false, "parse error"},
        {"a^", "", false, "parse error"},
        {"*a", "", false, "parse error"},
        {"", "", false, "parse error"},
        {"a^9999999", "", false, "braid word too long"},
    };
    for (const auto& c : cases) {
        const BraidExpansion e = braid_expand(braid_preprocess(c.word));
        EXPECT_EQ(e.complete, c.complete) << c.word;
        if (c.complete) {
            EXPECT_EQ(e.word, c.expansion) << c.word;
        }
        EXPECT_STREQ(e.error ? e.error : "", c.error ? c.error : "") << c.word;
    }
    EXPECT_EQ(braid_preprocess("aB^2(ab)c"), "a*B^2*(a*b)*c");
    EXPECT_EQ(braid_preprocess("a"), "a");
}

// Gives each test a fresh arena and verbosity 0, at which a build prints its errors but no size
// line; the exact output comparisons below depend on that.
class BraidBuild : public testing::Test {
protected:
    void SetUp() override {
        run_line("");
        fresh_arena();
        params.verbose = 0;
    }
    // The command takes a writable char pointer, so the word is copied with its terminating zero.
    // With strings at -1 the word sets the number of strings: ab gives three. The 0 turns the TeX
    // output off, so file and macro name can be empty.
    static int build(const char* word, char quality = 'c', int strings = -1) {
        std::vector<char> text(word, word + strlen(word) + 1);
        return braid_command_parse(quality, strings, 0, "", "", text.data());
    }
};

// With quality c a string has one starting bead, then two for a row in which it crosses and one
// for a row it passes straight. In aBa each string crosses twice and runs straight once, 1 + 2 + 2
// + 1 = 6 beads, 18 in all.
TEST_F(BraidBuild, each_string_is_an_open_component_passing_above_when_it_moves_left) {
    ASSERT_EQ(build("aBa"), 1);
    ASSERT_EQ(arena.component_count, 3);
    EXPECT_EQ(arena.bead_count, 18);
    EXPECT_TRUE(arena_consistent());
    for (int c = 0; c < 3; ++c) {
        EXPECT_FALSE(arena.components[c].closed);
        EXPECT_EQ(arena.components[c].last - arena.components[c].first + 1, 6);
    }
    // The strings start in a row, the braid centred on the origin.
    const double h = 5.000056, v = -9.2;
    for (int c = 0; c < 3; ++c) {
        const double* first = arena.bead_pos[arena.components[c].first];
        EXPECT_NEAR(first[0], -h + c * h, 1e-9);
        // v is negative, so the rows go down: the strings start at 13.8 and, three rows of 9.2
        // later, end at -13.8.
        EXPECT_NEAR(first[1], -1.5 * v, 1e-9);
        // Three generator rows down, in the place the permutation a B a
        // sends it: strings 0, 1, 2 end in places 2, 1, 0.
        const double* last = arena.bead_pos[arena.components[c].last];
        const int place[3] = {2, 1, 0};
        EXPECT_NEAR(last[0], -h + place[c] * h, 1e-9) << c;
        EXPECT_NEAR(last[1], first[1] + 3 * v, 1e-9) << c;
    }
    // At the first crossing (a) string 1 moves left, above string 0.
    EXPECT_NEAR(arena.bead_pos[arena.components[1].first + 1][2], 0.600013, 1e-9);
    // Bead first is the start, so first + 1 opens the row of a; string 0 takes two beads there, so
    // first + 3 opens the row of B.
    EXPECT_NEAR(arena.bead_pos[arena.components[0].first + 1][2], -0.600013, 1e-9);
    // At B the inverse: string 0, now in place 1, moves right above string 2.
    EXPECT_NEAR(arena.bead_pos[arena.components[0].first + 3][2], 0.600013, 1e-9);
    // Quality l spends eight beads on a crossing row and four on a straight one, so the two
    // crossing strings have 1 + 8 beads and the two idle ones 1 + 4.
    EXPECT_EQ(build("a", 'l', 4), 1);
    EXPECT_EQ(arena.component_count, 4);
    EXPECT_EQ(arena.bead_count, 2 * 9 + 2 * 5);
    // String 0 moves right in both rows, string 1 moves left and then waits, string 2 waits and
    // then moves left, with one bead for a wait: 15 beads in all.
    EXPECT_EQ(build("ab", 'r'), 1);
    // Crossing strands gain 3 beads moving right and 2 moving left.
    EXPECT_EQ(arena.bead_count, 3 + (3 + 3) + (2 + 1) + (1 + 2));
}

TEST_F(BraidBuild, a_word_that_cannot_be_built_reports_and_builds_nothing) {
    ASSERT_EQ(build("ab"), 1);
    const std::string generators =
        "' cannot stand there: the generators are the letters a, b, c, ... (a is sigma1, the crossing of "
        "strings 1 and 2), capitals their inverses (A is sigma1^-1), grouped with ( ) and raised to powers "
        "with ^N\n";
    EXPECT_EQ(shown([] { EXPECT_EQ(build("a*1"), 0); }), " *** Braid error: `1' at place 3 of `a*1" + generators);
    EXPECT_EQ(arena.component_count, 3);   // the knot of "ab" is still there
    EXPECT_EQ(shown([] { EXPECT_EQ(build("ab", 'c', 2), 0); }),
              " *** the braid word needs 3 strings for its letter b, more than the 2 of -strings: a, b, c, ... "
              "cross strings 1 and 2, 2 and 3, 3 and 4, ...\n");
    EXPECT_EQ(arena.component_count, 3);
    // A word read whole before the character that cannot go on is built.
    EXPECT_EQ(shown([] { EXPECT_EQ(build("a1"), 1); }), " *** Braid error: `1' at place 2 of `a1" + generators);
    EXPECT_EQ(arena.component_count, 2);
    EXPECT_EQ(shown([] { EXPECT_EQ(build("(a^"), 0); }),
              " *** Braid error: `(a^' ends before it is complete: each ( needs its ), and each ^ its number\n");
    // Too many beads is found before anything is deleted.
    const int beads = arena.bead_count;
    // The a just built has 2 + 4 = 6 beads; 9999 such crossings would need 2 + 9999 * 4 = 39998.
    EXPECT_EQ(shown([] { EXPECT_EQ(build("a^9999"), 0); }),
              " *** too many beads in braid, limit is 19995\n");
    EXPECT_EQ(arena.bead_count, beads);
    EXPECT_EQ(arena.component_count, 2);
    EXPECT_EQ(shown([] { EXPECT_EQ(build("a", 'c', 5000), 0); }),
              " *** too many strings in braid to make knot\n");
    EXPECT_EQ(shown([] { EXPECT_EQ(build("a@99999999"), 0); }), " *** Braid error: braid word too long\n");
}

TEST_F(BraidBuild, verbose_builds_report_the_size_and_the_expanded_word) {
    params.verbose = 2;
    // Here [ ] and @ do the work of ( ) and ^. Three starting beads and four rows of 2 + 2 + 1
    // make 23.
    EXPECT_EQ(shown([] { build("[ab]@2"); }), "3 string braid with 4 generators (23 beads)\nabab\n");
}

// The macro follows the word as typed, not its expansion: B^2 stays one sigma with the exponent
// -2, and the star after the group becomes a relax command.
TEST_F(BraidBuild, the_tex_macro_is_appended_to_its_file) {
    char folder[] = "/tmp/yw-braid-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/braids";
    char word[] = "aB^2";
    EXPECT_EQ(shown([&] { braid_command_parse('c', -1, 1, file.c_str(), "M", word); }),
              "TeX written to file `" + file + ".tex'.\n");
    char second[] = "(aB)*C0";
    // This name already ends in .tex and does not get the suffix twice, so both macros land in one
    // file.
    shown([&] { braid_command_parse('c', -1, 1, (file + ".tex").c_str(), "N", second); });
    std::ifstream in(file + ".tex");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "\\def\\M{$ \\sigma_{1}\\sigma_{2}^{-2} $}\n"
              "\\def\\N{$ (\\sigma_{1}\\sigma_{2}^{-1} ) \\relax \\sigma_{3}^{-1}  $}\n");
    remove((file + ".tex").c_str());
    rmdir(folder);
}

}  // namespace
