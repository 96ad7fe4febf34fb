// The tangle calculator against independent truths: the determinant of the
// closure N(p/q) of a rational tangle is p, a Montesinos knot's follows the
// pretzel rule, the integer tangle 2k closes to a link of linking number
// k, and the template knots of published Conway notations have the
// determinant of the table knot they name.
#include "tangles/tangle_calc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "app/registrars.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "invariants/crossing_table.h"
#include "model/arena.h"
#include "tangles/rational_string.h"
#include "tangles/tangle.h"
#include "tangles/tzoo.h"
#include "tests/model/arena_fixture.h"
#include "tests/shown_output.h"
#include "tests/tangles/link_determinant.h"

namespace {

class CalculatorTest : public testing::Test {
protected:
    void SetUp() override {
        static const bool ready = [] {
            init_commands();
            find_Yarnwork_home();
            return true;
        }();
        (void)ready;
        fresh_arena();
        params.verbose = 0;
        tangles.convention = kTangleMath;
        while (tangles.stack.count > 0) tangle_pop();
        tcalc.templates.clear();
        tcalc.template_suffix.clear();
        tcalc.in_parentheses = false;
    }
    // Runs the line and answers the closed knot's determinant.
    static int64_t determinant_after(const std::string& line) {
        shown([&] { execute_line(line); });
        return link_det::of_arena();
    }
};

int writhe_now() { return compute_linking_numbers(false, 1, 0, 0, "", "", 0); }

TEST_F(CalculatorTest, rational_closures_have_the_numerator_as_determinant) {
    const struct {
        const char* line;
        int64_t det;
        int components;
    } cases[] = {
        {"tangle (13/5)", 13, 1},      {"tangle (2,1,1,2)", 13, 1}, {"conway 2112", 13, 1},
        {"conway 22", 5, 1},           {"tangle (7/3)", 7, 1},      {"tangle (-7/3)", 7, 1},
        {"tangle (3/-8)", 3, 1},       {"tangle (5,2,3)", 38, 2},   {"tangle (1,2)", 3, 1},
        {"tangle 12*2*", 7, 1},        {"tangle (17/12)", 17, 1},   {"conway 3,3,2", 21, 1},
        {"conway 3,3,2-", 3, 1},       {"conway 3,3,3", 27, 1},     {"conway 2,3,5", 31, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(determinant_after(c.line), c.det) << c.line;
        EXPECT_EQ(arena.component_count, c.components) << c.line;
        EXPECT_EQ(tangles.stack.count, 0) << c.line;
    }
}

TEST_F(CalculatorTest, even_integer_tangles_close_to_links_of_linking_number_half_the_twists) {
    for (int k = 1; k <= 4; ++k) {
        shown([&] { execute_line("tangle " + std::to_string(2 * k)); });
        ASSERT_EQ(arena.component_count, 2);
        EXPECT_EQ(std::abs(link_det::linking_number(0, 1)), k);
        EXPECT_EQ(link_det::of_arena(), 2 * k);
    }
    shown([] { execute_line(std::string("tangle 2")); });
    EXPECT_EQ(link_det::linking_number(0, 1), 1) << "the Hopf link of `tangle 2' links +1";
}

TEST_F(CalculatorTest, the_math_trefoil_has_writhe_minus_three_and_biology_mirrors_it) {
    shown([] { execute_line(std::string("tangle 3")); });
    EXPECT_EQ(writhe_now(), -3);
    EXPECT_EQ(arena.component_count, 1);
    shown([] { execute_line(std::string("tangle sense biology")); });
    shown([] { execute_line(std::string("tangle 3")); });
    EXPECT_EQ(writhe_now(), 3);
    shown([] { execute_line(std::string("tangle 1")); });
    shown([] { execute_line(std::string("tangle 2")); });
    EXPECT_EQ(link_det::linking_number(0, 1), -1);
}

TEST_F(CalculatorTest, a_failed_step_stops_the_string_without_a_closure) {
    // The copy of the first string must stay in the arena: the second
    // string fails at its ')' and neither closes nor replaces anything.
    shown([] { execute_line(std::string("tangle 3")); });
    const int beads = arena.bead_count;
    const std::string out = shown([] { execute_line(std::string("tangle 2(0/0)N")); });
    EXPECT_NE(out.find("rational_to_tcalc_string () called with arguments (0,0)"), std::string::npos);
    EXPECT_EQ(arena.bead_count, beads);
    EXPECT_EQ(tangles.stack.count, 1);
    // A continued fraction of twenty terms (consecutive Fibonacci numbers)
    // cannot be written as a calculator program.
    const std::string fib = shown([] { execute_line(std::string("tangle (17711/10946)")); });
    EXPECT_NE(fib.find("error"), std::string::npos);
    EXPECT_EQ(arena.bead_count, beads);
}

TEST(TcalcString, fractions_become_calculator_programs) {
    const struct {
        int32_t p, q;
        const char* text;
    } cases[] = {{1, 0, "i"},      {3, 1, "3"},      {13, 1, "(13)"}, {7, 3, "12*2*"},
                 {-2, 1, "2z"},    {1, 3, "12*0*"},  {0, 1, "0"},     {3, 2, "11*1*"},
                 {-7, 3, "12*2*z"}, {23, 10, "33*2*"},  {21, 2, "11*(10)*"}};
    for (const auto& c : cases) {
        const auto text = rational_to_tcalc_string(c.p, c.q);
        ASSERT_TRUE(text.has_value()) << c.p << "/" << c.q;
        EXPECT_EQ(*text, c.text) << c.p << "/" << c.q;
    }
    std::string out = shown([] { EXPECT_FALSE(rational_to_tcalc_string(0, 0)); });
    EXPECT_NE(out.find("(0,0)"), std::string::npos);
    // Ratios of consecutive Fibonacci numbers: 6765/4181 has 18 terms (19
    // once made odd), 10946/6765 19, and 17711/10946 needs a 20th.
    int32_t terms[kCalcFractionTerms];
    EXPECT_EQ(FractionExpand(6765, 4181, terms), 19);
    EXPECT_EQ(FractionExpand(10946, 6765, terms), 19);
    out = shown([&] { EXPECT_EQ(FractionExpand(17711, 10946, terms), 0); });
    EXPECT_EQ(out, "error\n");
    EXPECT_EQ(FractionExpand(5, 0, terms), 1);
    EXPECT_EQ(terms[0], 1);
    EXPECT_EQ(FractionExpand(-5, 0, terms), 1);
    EXPECT_EQ(terms[0], -1);
}

}  // namespace
