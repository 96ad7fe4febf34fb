// The Sorvane solver's number helpers and runs: calculator programs of
// fractions, modular inverses against trial division, continued fractions
// against their values, the 2-bridge test of sums, the input checks, the
// failure scripts, duplicates, and the constructor program's answer.
#include "tangles/sorvane/sorvane_solver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tangles/sorvane/sorvane_constructor.h"

namespace {

// A = 1, B = 1, Z = 3, V = 1 with f1/g1 = 0/1 and f2/g2 = 2/1, the rest
// (N, i, j, flags) as given.
bool run(std::vector<int32_t> values) { return sorvane_construct(values); }

// Searches the output of the latest run only, since solver is global and a new run replaces its
// lines.
std::vector<std::string> lines_with(const std::string& piece) {
    std::vector<std::string> found;
    for (const std::string& line : solver.lines)
        if (line.find(piece) != std::string::npos) found.push_back(line);
    return found;
}

std::string tsolver_new_line() {
    const auto lines = lines_with("tsolver new ");
    return lines.empty() ? std::string() : lines[0];
}

// The continued fraction is written from its last term to its first, with a * after each term
// except the one written first: 7/3 = 2 + 1/(2 + 1/1) gives 12*2*. A negative value is the program
// of its absolute value with z at the end, a sign in the denominator counts too, and a term above
// 9 goes in parentheses.
TEST(SorvaneHelpers, fractions_become_calculator_programs) {
    const struct {
        int32_t p, q;
        bool zero;
        const char* text;
    } cases[] = {
        {1, 0, false, "i"},      {3, 1, false, "3"},      {13, 1, false, "(13)"},
        {7, 3, false, "12*2*"},  {-2, 1, false, "2z"},    {1, 3, false, "12*0*"},
        {1, 3, true, "12*_*"},   {0, 1, true, "_"},       {-1, 2, true, "11*_*z"},
        {10, 1, true, "(10)"},   {1, -1, false, "1z"},    {-7, -3, false, "12*2*"},
    };
    for (const auto& c : cases) {
        // With this option on, a zero term is written _ instead of 0.
        solver.zero_option = c.zero;
        solver.error.clear();
        EXPECT_EQ(solver_rational_to_tcalc_string(c.p, c.q), c.text) << c.p << "/" << c.q;
        EXPECT_EQ(solver.error, "") << c.p << "/" << c.q;
    }
    solver.zero_option = false;
    EXPECT_EQ(solver_rational_to_tcalc_string(0, 0), "");
    EXPECT_EQ(solver.error,
              "rational_to_tcalc_string () called with arguments (0,0) (line 10 file sorvane/Sorvane-util)");
    EXPECT_EQ(SumString(1, 2, 3, 1), "11*0*3s");
}

// An inverse lies in 1 ... |m|, so modulo 1 it is 1 and not 0, and -9 marks that there is none.
// Modulo 0 only 1 and -1 have an inverse, each its own. The sign of m makes no difference to the
// result.
TEST(SorvaneHelpers, inverse_mod_agrees_with_trial_division) {
    for (int64_t m = -25; m <= 25; ++m) {
        for (int64_t a = -30; a <= 30; ++a) {
            int64_t expected = -9;
            if (m == 0) {
                if (a == 1 || a == -1) expected = a;
            } else {
                const int64_t modulus = m < 0 ? -m : m;
                for (int64_t x = 1; x <= modulus && expected == -9; ++x)
                    if ((a * x - 1) % m == 0) expected = x;
            }
            EXPECT_EQ(InverseMod(a, m), expected) << a << " mod " << m;
        }
    }
    // Beyond the reach of trial division.
    EXPECT_EQ(InverseMod(2, 2147483647), 1073741824);
    // Here |m| is 2^31, one more than a signed 32-bit integer holds, hence the wide literal; 3 *
    // 715827883 = 2147483649 = 2^31 + 1.
    EXPECT_EQ(InverseMod(3, -2147483648LL), 715827883);
}

// An expansion of even length is made odd by splitting its last term, which keeps the value: 7/3 =
// 2 + 1/3 becomes 2, 2, 1. For a negative fraction the nonzero terms all carry the sign, as in -2,
// -2, -1 for -7/3.
TEST(SorvaneHelpers, continued_fractions_have_an_odd_length_and_their_value) {
    const struct {
        int32_t alpha, beta;
        std::vector<int32_t> terms;
    } cases[] = {
        {7, 3, {2, 2, 1}},  {1, 3, {0, 2, 1}},     {-7, 3, {-2, -2, -1}}, {-7, -3, {2, 2, 1}},
        {0, 5, {0}},        {4, 0, {0, -1, 1}},    {-4, 0, {0, 1, -1}},   {13, 1, {13}},
        {13, 5, {2, 1, 1, 1, 1}},   // four terms 2 1 1 2: the last splits
    };
    for (const auto& c : cases) {
        int32_t terms[kSolverFractionTerms];
        const int n = solver_fraction_expand(c.alpha, c.beta, terms);
        EXPECT_EQ(std::vector<int32_t>(terms, terms + n), c.terms) << c.alpha << "/" << c.beta;
        // 4/0 expands to 0, -1, 1, whose value 0 + 1/(-1 + 1/1) is not finite, so there is nothing
        // to compare.
        if (c.beta == 0) continue;
        int64_t wide[kSolverFractionTerms];
        for (int k = 0; k < n; ++k) wide[k] = terms[k];
        int32_t a, b, x, y;
        ASSERT_TRUE(abxy(wide, n, &a, &b, &x, &y)) << c.alpha << "/" << c.beta;
        // The ratio y/x is compared with the fraction by cross products in 64 bits, so nothing is
        // divided and nothing overflows. The determinant check after it rules out the empty answer
        // x = y = 0.
        EXPECT_EQ(int64_t{y} * c.beta, int64_t{x} * c.alpha) << c.alpha << "/" << c.beta;
        EXPECT_EQ(int64_t{a} * x - int64_t{b} * y, 1);
    }
    int64_t even[2] = {1, 2};
    int32_t a, b, x, y;
    EXPECT_FALSE(abxy(even, 2, &a, &b, &x, &y));
    EXPECT_EQ(solver.error, "n must be odd \n (line 4 file sorvane/Sorvane-util)");
}

// Up to 29 terms fit. F(31)/F(30) has exactly 29, F(30)/F(29) has 28 and grows to 29 when the
// length is made odd, and F(32)/F(31) has 30 and is refused with length 0 and an error.
TEST(SorvaneHelpers, thirty_terms_are_refused) {
    // Consecutive Fibonacci numbers F(n + 1)/F(n) take n - 1 terms.
    std::vector<int32_t> fib = {0, 1};
    while (fib.size() < 34) fib.push_back(fib[fib.size() - 1] + fib[fib.size() - 2]);
    int32_t terms[kSolverFractionTerms];
    solver.error.clear();
    EXPECT_EQ(solver_fraction_expand(fib[31], fib[30], terms), 29);
    EXPECT_EQ(solver_fraction_expand(fib[30], fib[29], terms), 29);   // 28, the last one split
    EXPECT_EQ(solver.error, "");
    EXPECT_EQ(solver_fraction_expand(fib[32], fib[31], terms), 0);
    EXPECT_EQ(solver.error, "array length exceeded (line 1 file sorvane/Sorvane-util)");

    // The same fraction as the parental tangle stops the run.
    EXPECT_FALSE(run({1, 1, 3, 1, fib[32], fib[31], 2, 1, 0, 0, 0, 0}));
    EXPECT_EQ(solver.error, "array length exceeded (line 1 file sorvane/Sorvane-util)");
    EXPECT_TRUE(solver.lines.empty());
}

// Asks whether N(a/b + c/d) is N(e/f): 1 for yes, -8 for no. The sum 1/2 + 1/3 has the numerator 1
// * 3 + 2 * 1 = 5, so e must be 5, and f may be 4 or -1, which are equal modulo 5. Changing the
// signs of both e and f changes nothing; changing one gives the mirror image.
TEST(SorvaneHelpers, check_addition_follows_the_two_bridge_classification) {
    const struct {
        int32_t a, b, c, d, e, f;
        int expected;
    } cases[] = {
        {1, 1, 1, 1, 2, 1, 1},    // 1 + 1 closes to the Hopf link
        {1, 1, 1, 1, 3, 1, -8},
        {1, 2, 1, 3, 5, 4, 1},    // N(1/2 + 1/3) = N(5/4) = N(5/-1)
        {1, 2, 1, 3, 5, -1, 1},
        {1, 2, 1, 3, 5, 2, -8},   // 2 is neither 4 nor its inverse mod 5
        {1, 2, 1, 3, 1, 6, -8},   // not the difference
        {2, 1, 1, 1, 3, 1, 1},
        {2, 1, 1, 1, -3, -1, 1},
        {2, 1, 1, 1, -3, 1, -8},  // the mirror image
        {0, 1, 0, 1, 0, 1, 1},    // 0 + 0: the two-component unlink
        {0, 1, 1, 0, 0, 1, -8},
        {1, 1, 1, 1, 0, 1, -8},
        {0, 1, 0, 1, 0, 2, -8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckAddition(c.a, c.b, c.c, c.d, c.e, c.f), c.expected)
            << c.a << "/" << c.b << " + " << c.c << "/" << c.d << " -> " << c.e << "/" << c.f;
    solver.error.clear();
    EXPECT_EQ(CheckAddition(0, 2, 1, 1, 1, 1), 0);
    EXPECT_EQ(solver.error, "Sorvane mistake:  pd-qj != -1\n (line 8 file sorvane/Sorvane-util)");
}

TEST(SorvaneRun, the_input_checks_stop_the_run_before_any_line) {
    // Ten values are one short of the least number accepted; the runs below get past this check
    // with eleven, leaving out the flags.
    EXPECT_FALSE(run({1, 1, 3, 1, 0, 1, 2, 1, 0, 0}));
    EXPECT_EQ(solver.error, "too few arguments (line 1 file sorvane/Sorvane-YW)");
    EXPECT_FALSE(run({4, 2, 3, 1, 0, 1, 2, 1, 0, 0, 0}));
    EXPECT_EQ(solver.error, "A (4) and B (2) must be relatively prime (line 46 file sorvane/Sorvane)");
    // These errors stand in solver.error alone; unlike a failed search they make no script.
    EXPECT_TRUE(solver.lines.empty());
    EXPECT_FALSE(run({1, 1, 4, 2, 0, 1, 2, 1, 0, 0, 0}));
    EXPECT_EQ(solver.error, "V (2) and Z (4) must be relatively prime (line 47 file sorvane/Sorvane)");
    EXPECT_TRUE(solver.lines.empty());
}

TEST(SorvaneRun, a_crossing_change_script_line_for_line) {
    ASSERT_TRUE(run({1, 1, 3, 1, 0, 1, 2, 1, 0, 0, 0, 77}));
    EXPECT_EQ(solver.error, "");
    // The crossing-change flag replaces the moves passed in, 0/1 and 2/1, by 1/1 and 1/-1, as the
    // first line shows. The annotations can be checked by hand: -1/2 + 1/1 has the numerator -1 +
    // 2 = 1, and -1/2 + 1/-1 has 1 + 2 = 3.
    const std::vector<std::string> expected = {
        "% A=1 B=1 Z=3 V=1 f1=1 g1=1 filter=1 f2=1 g2=-1 N=0 i=0 j=1 flags=77",
        "% ignore=1 filter_f2g2=1, Sorvane-X",
        "tsolver new 1 1 h ?",
        "tsolver title \"Solution #1 of 1 for h = 1: A = 1, B = 1, Z = 3, V = 1\"",
        "tsolver title \"" + solver_version_title() + "\"",
        "tsolver eqbox \"11*_*z1s\" \"1\"",
        "tsolver annote \"N(-1/2 + 1/1) = N(1/1)\"",
        "tsolver eqbox \"11*_*z1zs\" \"3\"",
        "tsolver annote \"N(-1/2 + 1/-1) = N(3/1)\"",
    };
    EXPECT_EQ(solver.lines, expected);
    // Searching backwards from position 0 can match only there, so this is a prefix test that
    // leaves the rest of the title free.
    EXPECT_EQ(solver_version_title().rfind("Sorvane-X Redux Version ", 0), 0u);
}

// The title names the parameter of the solution it shows, not that of the
// last candidate the f2/g2 filter looked at: the family O(h) of the first
// annotation, taken at the title's h, is the O of the second.
TEST(SorvaneRun, a_solution_title_names_the_parameter_of_the_solution_shown) {
    for (const int32_t N : {0, 1}) {
        SCOPED_TRACE(N);
        ASSERT_TRUE(run({1, 1, 2, 3, 0, 1, 1, 1, N, 0, 0, 9}));
        const auto titles = lines_with("tsolver title \"Solution #");
        ASSERT_EQ(titles.size(), 1u);
        int h = 0;
        ASSERT_EQ(sscanf(titles[0].c_str() + titles[0].find(" for h = "), " for h = %d", &h), 1) << titles[0];
        const auto notes = lines_with("tsolver annote \"N(");
        ASSERT_GE(notes.size(), 2u);
        long a, b, c, d, p, q;
        // Reads the family (a - b h)/(c + d h) from the first annotation. All four numbers have to
        // be filled, or the check below would use uninitialised values.
        ASSERT_EQ(sscanf(notes[0].c_str(), "tsolver annote \"N((%ld - %ldh)/(%ld + %ldh)", &a, &b, &c, &d), 4)
            << notes[0];
        ASSERT_EQ(sscanf(notes[1].c_str(), "tsolver annote \"N(%ld/%ld", &p, &q), 2) << notes[1];
        EXPECT_EQ((a - b * h) * q, p * (c + d * h)) << notes[0] << " at h = " << h << " against " << notes[1];
        EXPECT_EQ(h, 0);
    }
}

TEST(SorvaneRun, no_crossing_change_gives_the_path_button_and_two_failure_scripts) {
    EXPECT_FALSE(run({5, 1, 1, 1, 0, 1, 2, 1, 0, 0, 0, 77}));
    EXPECT_EQ(solver.error, "something went wrong (line 6 file sorvane/Sorvane-YW)");
    const std::vector<std::string> head = {
        "scenery init", "txt init", "txt on", "txt centre", "txt fcolour hsv:102/.6/.6", "txt fill on",
        "txt font 4", "txt c 150 \"find path between N(5/1) and N(1/1)\" \"sorvane 3drp short 5 1 1 1\""};
    // The checks below slice by position: two % lines, eight for the path button, ten for the
    // first script and nine for the second. An added line shifts all that follow.
    ASSERT_GT(solver.lines.size(), 2 + head.size());
    EXPECT_EQ(std::vector<std::string>(solver.lines.begin() + 2, solver.lines.begin() + 2 + head.size()), head);
    const std::string impossible = "It is not possible to convert N(5/1) into N(1/1) via a single crossing change.";
    // N counts from 0 and the message from 1, so N = 0 is solution 1, and with no solutions the
    // range is the empty 1 to 0.
    const std::string range = "Solution requested (1) out of range 1 to 0";
    const std::vector<std::string> failure = {
        "echo", "echo", "echo \" *** " + impossible + "\"", "echo", "tsolver init", "spec vwt", "nstring",
        "nstring cm cm \"" + impossible + "\" 1", "nstring cm -20 \"" + solver_version_title() + "\"",
        "history delete last"};
    EXPECT_EQ(std::vector<std::string>(solver.lines.begin() + 10, solver.lines.begin() + 20), failure);
    // The second script is the same but for its message, and leaves the
    // history alone: its one entry went with the first.
    std::vector<std::string> second = failure;
    second[2] = "echo \" *** " + range + "\"";
    second[7] = "nstring cm cm \"" + range + "\" 1";
    second.pop_back();
    EXPECT_EQ(std::vector<std::string>(solver.lines.begin() + 20, solver.lines.end()), second);
}

TEST(SorvaneRun, an_out_of_range_request_gives_the_failure_script) {
    // 5/2 to the unknot has two crossing changes.
    EXPECT_TRUE(run({5, 2, 1, 1, 0, 1, 2, 1, 1, 0, 0, 77}));
    EXPECT_EQ(tsolver_new_line(), "tsolver new 2 1 h ?");
    // N = 5 asks for the sixth of two. Solutions do exist, so only the range script appears, not
    // the two scripts of a failed search.
    EXPECT_FALSE(run({5, 2, 1, 1, 0, 1, 2, 1, 5, 0, 0, 77}));
    EXPECT_EQ(lines_with("*** "), (std::vector<std::string>{"echo \" *** Solution requested (6) out of range 1 to 2\""}));
    EXPECT_EQ(tsolver_new_line(), "");
    EXPECT_FALSE(run({5, 2, 1, 1, 0, 1, 2, 1, -1, 0, 0, 77}));
    EXPECT_EQ(lines_with("*** ").size(), 1u);
}

TEST(SorvaneRun, other_moves_name_why_they_fail) {
    // The filter keeps no solution: a move of distance 3 cannot do it.
    EXPECT_FALSE(run({1, 1, 3, 1, 0, 1, 3, 1, 0, 0, 0, 1}));
    EXPECT_EQ(lines_with(" *** ")[0],
              "echo \" *** It is not possible to convert N(1/1) into N(3/1) by an (0/1, 3/1) move.\"");
}

TEST(SorvaneRun, duplicates_are_marked_or_left_out) {
    // Without ignoring, the unknot to the trefoil by a 0/1 move has nine
    // records, some of them duplicates; ignoring them leaves four.
    ASSERT_TRUE(run({1, 1, 3, 1, 0, 1, 2, 1, 0, 0, 0, 64}));
    EXPECT_EQ(tsolver_new_line(), "tsolver new 9 2 i k");
    int duplicates = 0;
    for (const SolverSolution& s : solver.solutions) duplicates += s.duplicate;
    // Five duplicates among nine records leave four, the count that the run with flags 72 reports.
    EXPECT_EQ(duplicates, 5);
    // N = 3 picks the fourth record, a duplicate, so its title is marked. Once duplicates are left
    // out, the same N is the last of four.
    ASSERT_TRUE(run({1, 1, 3, 1, 0, 1, 2, 1, 3, 0, 0, 64}));
    EXPECT_EQ(lines_with("(duplicate)"), (std::vector<std::string>{"tsolver title \"(duplicate)\""}));
    ASSERT_TRUE(run({1, 1, 3, 1, 0, 1, 2, 1, 3, 0, 0, 72}));
    EXPECT_EQ(tsolver_new_line(), "tsolver new 4 1 h ?");
    EXPECT_TRUE(lines_with("(duplicate)").empty());
    // Records stay in creation order: serial numbers 0, 1, 2 ...
    int serial = 0;
    for (const SolverSolution& s : solver.solutions) EXPECT_EQ(s.serial, serial++);
}

TEST(SorvaneRun, large_inputs_finish_and_never_wrap) {
    // |d| near a billion: a double loop over 1 ... |d| would not end.
    ASSERT_TRUE(run({1, 1, 999999937, 1, 0, 1, 2, 1, 0, 0, 0, 72}));
    for (const SolverSolution& s : solver.solutions) {
        EXPECT_EQ(s.A, 1);
        EXPECT_TRUE(s.Z == 999999937 || s.Z == -999999937);
    }
    // Values beyond 32 bits are errors, not solutions.
    EXPECT_FALSE(run({2147483647, 1, -2147483647, 1, 0, 1, 2, 1, 0, 0, 0, 72}));
    EXPECT_NE(solver.error.find("leaves the 32-bit range"), std::string::npos) << solver.error;
    EXPECT_TRUE(solver.lines.empty());
}

TEST(SorvaneRun, a_zero_substrate_and_product_has_only_the_two_parameter_family) {
    ASSERT_TRUE(run({0, 1, 0, 1, 0, 1, 2, 1, 0, 0, 0, 0}));
    // Without this an empty result would pass the loop with nothing checked.
    ASSERT_FALSE(solver.solutions.empty());
    for (const SolverSolution& s : solver.solutions) EXPECT_EQ(s.kind, 2);
}

// Either bit overrides the moves passed in, here 7/3 and 4/5, with 1/1 and 1/-1 and turns the
// f2/g2 filter on. Bit 16 keeps duplicates (ignore=0), while bit 4 ignores them.
TEST(SorvaneRun, the_crossing_change_bits_set_the_move) {
    ASSERT_TRUE(run({5, 2, 1, 1, 7, 3, 4, 5, 0, 0, 0, 16}));
    EXPECT_EQ(solver.lines[0], "% A=5 B=2 Z=1 V=1 f1=1 g1=1 filter=1 f2=1 g2=-1 N=0 i=0 j=0 flags=16");
    EXPECT_EQ(solver.lines[1], "% ignore=0 filter_f2g2=1, Sorvane-R");
    ASSERT_TRUE(run({5, 2, 1, 1, 7, 3, 4, 5, 0, 0, 0, 4}));
    EXPECT_EQ(solver.lines[1], "% ignore=1 filter_f2g2=1, Sorvane-X");
}

TEST(SorvaneRun, debug_titles_and_the_filter_title) {
    ASSERT_TRUE(run({1, 1, 3, 1, 0, 1, 2, 1, 0, 0, 0, 2}));
    EXPECT_EQ(lines_with("PrintRat, YW_f1").size(), 1u);
    ASSERT_TRUE(run({3, 1, 1, 1, 0, 1, 2, 1, 0, 0, 0, 1}));
    EXPECT_EQ(lines_with("Filtering f2/g2 to 2/1").size(), 1u);
}

// The constructor program prints what an in-process run makes.
TEST(SorvaneConstructor, answers_the_legacy_line_with_the_solvers_lines) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"1", "1", "3", "1", "0", "1", "2", "1", "0", "0", "0", "77"},
          {"5", "1", "1", "1", "0", "1", "2", "1", "0", "0", "0", "77"},
          {"1", "1", "3", "1", "0", "1", "2", "1", "3", "0", "0", "64"}}) {
        std::vector<std::string> args = {"base", "0", "10221028"};
        args.insert(args.end(), words.begin(), words.end());
        char* text = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&text, &size);
        // The status is 0 even for the word list whose search fails; that failure is reported in
        // the text.
        EXPECT_EQ(sorvane_constructor_main(args, out), 0);
        fclose(out);
        const std::string printed(text, size);
        free(text);
        std::vector<int32_t> values;
        for (const std::string& w : words) values.push_back(std::stoi(w));
        // This runs after the answer was captured, because both use the global solver and the
        // second run replaces its lines.
        const bool ok = sorvane_construct(values);
        std::string expected = "% Yarnwork\n";
        // The error of a failed run comes as an echo after the header and ahead of the script
        // lines.
        if (!ok) expected += "echo \"" + solver.error + "\"\n";
        for (const std::string& line : solver.lines) expected += line + "\n";
        EXPECT_EQ(printed, expected);
    }
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    // Malformed words, unlike a failed search, give status 1 and a plain message without the
    // header. Both calls write to one stream, so the text holds the two messages in order.
    EXPECT_EQ(sorvane_constructor_main({"base", "0", "1022", "1", "1", "3", "1"}, out), 1);
    EXPECT_EQ(sorvane_constructor_main({"base", "0", "10221028", "1", "x"}, out), 1);
    fclose(out);
    EXPECT_EQ(std::string(text, size), "Sorvane: wrong marker `1022'\nSorvane: `x' is no 32-bit integer\n");
    free(text);
}

}  // namespace
