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
#include "tangles/holders.h"
#include "tangles/rational_string.h"
#include "tangles/tangle.h"
#include "tangles/tzoo.h"
#include "tests/model/arena_fixture.h"
#include "tests/shown_output.h"
#include "tests/tangles/link_determinant.h"
#include "tests/tangles/tangle_fixture.h"

namespace {

// Feeds command lines to the interpreter and measures the link they leave in the global arena,
// with expected values that come from arithmetic, graph counts or the knot table. Each fixture
// test starts from fresh_tangle_state, but lines within one test build on each other, so a value
// must be read before the next line replaces the link. The stack count tells a string that was
// closed from one that stopped with a tangle still waiting. Printed text is captured by shown and
// either compared or dropped.
class CalculatorTest : public testing::Test {
protected:
    void SetUp() override { fresh_tangle_state(); }
    // Runs the line and answers the closed knot's determinant.
    static int64_t determinant_after(const std::string& line) {
        shown([&] { execute_line(line); });
        return link_det::of_arena();
    }
};

int writhe_now() { return compute_linking_numbers(false, 1, 0, 0, "", "", 0); }

// Terms are read from the last one outwards: (5,2,3) is 3 + 1/(2 + 1/5) = 38/11, hence 38, and the
// even numerator gives two components. With commas the pretzel rule applies: 3,3,2 gives 3*3 + 3*2
// + 3*2 = 21, and 3,3,2- counts the 2 as -2, so 9 - 6 - 6 leaves 3 once the sign is dropped.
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
        // Closing the tangle takes it off the stack, so a finished line leaves nothing there.
        EXPECT_EQ(tangles.stack.count, 0) << c.line;
    }
}

TEST_F(CalculatorTest, even_integer_tangles_close_to_links_of_linking_number_half_the_twists) {
    for (int k = 1; k <= 4; ++k) {
        shown([&] { execute_line("tangle " + std::to_string(2 * k)); });
        // Fatal on failure, because the linking number below needs components 0 and 1 to exist.
        ASSERT_EQ(arena.component_count, 2);
        // The 2k crossings between the two components count one half each, which makes k. The sign
        // is left to the Hopf link check below.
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
    // The sense applies to tangles built afterwards, so the trefoil is built again before its
    // writhe is read.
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
    // The 2 was pushed before the bracket failed and stays on the stack because the N was never
    // reached.
    EXPECT_EQ(tangles.stack.count, 1);
    // A continued fraction of twenty terms (consecutive Fibonacci numbers)
    // cannot be written as a calculator program.
    const std::string fib = shown([] { execute_line(std::string("tangle (17711/10946)")); });
    EXPECT_NE(fib.find("error"), std::string::npos);
    EXPECT_EQ(arena.bead_count, beads);
}

// A program starts at the innermost term, and each further term t followed by * turns the value x
// into t + 1/x. For 7/3, 12*2* runs 1, then 2 + 1/1 = 3, then 2 + 1/3 = 7/3. The number of terms
// is kept odd by splitting the last one, so 2,3 becomes 2,2,1. Terms of two digits stand in
// brackets, and a final z negates.
TEST(TcalcString, fractions_become_calculator_programs) {
    const struct {
        int32_t p, q;
        const char* text;
    } cases[] = {{1, 0, "i"},      {3, 1, "3"},      {13, 1, "(13)"}, {7, 3, "12*2*"},
                 {-2, 1, "2z"},    {1, 3, "12*0*"},  {0, 1, "0"},     {3, 2, "11*1*"},
                 {-7, 3, "12*2*z"}, {23, 10, "33*2*"},  {21, 2, "11*(10)*"}};
    for (const auto& c : cases) {
        const auto text = rational_to_tcalc_string(c.p, c.q);
        // An empty result must stop the test here, before the text is dereferenced.
        ASSERT_TRUE(text.has_value()) << c.p << "/" << c.q;
        EXPECT_EQ(*text, c.text) << c.p << "/" << c.q;
    }
    std::string out = shown([] { EXPECT_FALSE(rational_to_tcalc_string(0, 0)); });
    EXPECT_NE(out.find("(0,0)"), std::string::npos);
    // Ratios of consecutive Fibonacci numbers: 6765/4181 has 18 terms (19
    // once made odd), 10946/6765 19, and 17711/10946 needs a 20th.
    int32_t terms[kCalcFractionTerms];
    // The result is the number of terms written, or 0 when they do not fit.
    EXPECT_EQ(FractionExpand(6765, 4181, terms), 19);
    EXPECT_EQ(FractionExpand(10946, 6765, terms), 19);
    out = shown([&] { EXPECT_EQ(FractionExpand(17711, 10946, terms), 0); });
    EXPECT_EQ(out, "error\n");
    // With a zero denominator the single term keeps just the sign of the numerator.
    EXPECT_EQ(FractionExpand(5, 0, terms), 1);
    EXPECT_EQ(terms[0], 1);
    EXPECT_EQ(FractionExpand(-5, 0, terms), 1);
    EXPECT_EQ(terms[0], -1);
}

}  // namespace

namespace {

// The determinant of a table knot from its DT code in the installation's
// copy of the knot table.
std::map<std::string, int64_t> table_determinants() {
    // If the file cannot be opened the loop never runs and the map comes back empty; the callers
    // differ in how they take a missing knot.
    std::map<std::string, int64_t> dets;
    std::ifstream in(std::string(YW_TESTS_DIR) + "/../home/basic/knot-table-dt.csv");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            cells.push_back(line.substr(start, comma - start));
        // The last cell has no comma after it, so the loop leaves it over; after a trailing comma
        // it is an empty cell.
        cells.push_back(line.substr(start));
        // Rows with another number of cells or another value in the fourth are passed over. The
        // second cell is the key and the sixth the DT code.
        if (cells.size() == 6 && cells[3] == "1") dets[cells[1]] = link_det::of_dt_code(cells[5]);
    }
    return dets;
}

TEST_F(CalculatorTest, published_polyhedral_notations_build_their_table_knots) {
    const struct {
        const char* notation;
        const char* knot;
        int64_t det;
    } cases[] = {
        {"8*", "8_18", 45},      {".2.2", "8_17", 37},     {".2.20", "8_16", 35},
        {"20:20:20", "9_41", 49}, {"9*", "9_40", 75},      {"10*", "10_123", 121},
        {"2:2:20", "9_39", 55},  {".2.2.2", "9_38", 57},   {".21.20", "9_32", 59},
        {".21.2", "9_33", 61},   {"8*20", "9_34", 69},     {"8*3", "10_112", 87},
        {"8*21", "10_113", 111}, {"8*30", "10_114", 93},   {"9*20", "10_121", 115},
        {"8*20.20", "10_115", 109}, {"3:2:2", "10_100", 65}, {"2.2.2.2", "10_109", 85},
        {".4.2", "10_82", 63},   {".3.2.2", "10_90", 77},
    };
    const std::map<std::string, int64_t> table = table_determinants();
    for (const auto& c : cases) {
        const auto known = table.find(c.knot);
        // A knot absent from the table skips this comparison, but the determinant of the built
        // knot is still checked below.
        if (known != table.end()) {
            EXPECT_EQ(known->second, c.det) << c.knot << " in the table";
        }
        EXPECT_EQ(determinant_after(std::string("conway ") + c.notation), c.det) << c.notation;
        EXPECT_EQ(arena.component_count, 1) << c.notation;
    }
}

// A trailing sign in algebraic notation belongs to the whole last term:
// 3,3,21- (the table's 9_46) is 3,3,(21)-, not 3,3,2(1-).
TEST_F(CalculatorTest, a_trailing_sign_takes_the_whole_last_term) {
    const std::map<std::string, int64_t> table = table_determinants();
    // Here the row is required: at() throws when 9_46 is absent, which fails the test.
    ASSERT_EQ(table.at("9_46"), 9);
    for (const char* notation : {"3,3,21-", "3,3,(21)-", "21,3,3-"}) {
        SCOPED_TRACE(notation);
        // By the Montesinos rule 27 * (1/3 + 1/3 + 2/3 - 1) = 9, whereas losing the sign would
        // give 36.
        EXPECT_EQ(determinant_after(std::string("conway ") + notation), 9);
        EXPECT_EQ(arena.component_count, 1);
        // The determinant does not settle the knot, as 6_1 also has 9, so the knot is identified
        // as well. The command writes the name with a dot where the table has an underscore.
        const std::string id = shown([] { execute_line(std::string("id")); });
        EXPECT_NE(id.find("identified as 9.46"), std::string::npos) << id;
    }
}

// With the tangle 1 everywhere each template gives the alternating link of
// its plane graph, whose determinant is the graph's number of spanning
// trees; the link has one holder per edge and two components per holder.
TEST_F(CalculatorTest, every_template_file_holds_its_base_shape) {
    // For example, 3* comes from a triangle, with 3 edges and 3 spanning trees, and .1 from the
    // complete graph on four points, with 6 edges and 4*4 = 16 trees.
    const struct {
        const char* file;
        const char* notation;
        int holders;
        int64_t trees;
    } cases[] = {
        {"3stpoly.k", "3*", 3, 3},       {"6stpoly.k", "1.1", 6, 16},    {"6sstpoly.k", ".1", 6, 16},
        {"8stpoly.k", "8*", 8, 45},      {"9stpoly.k", "9*", 9, 75},     {"10stpoly.k", "10*", 10, 121},
        {"10sstpoly.k", "10**", 10, 130}, {"10ssstpoly.k", "10***", 10, 128},
        {"11stpoly.k", "11*", 11, 224},
    };
    for (const auto& c : cases) {
        shown([&] { execute_line(std::string("load ") + c.file); });
        // Holders and components are counted before the conway line below, which puts the closed
        // link in place of the bare template.
        EXPECT_EQ(tangle_holders.count, c.holders) << c.file;
        EXPECT_EQ(arena.component_count, 2 * c.holders) << c.file;
        for (int i = 0; i < tangle_holders.count; ++i) EXPECT_EQ(tangle_holders.table[i].checked, 1) << c.file;
        const std::string out = shown([&] { execute_line(std::string("conway ") + c.notation); });
        EXPECT_EQ(link_det::of_arena(), c.trees) << c.file << out;
    }
}

TEST_F(CalculatorTest, the_three_star_template_is_the_montesinos_link) {
    // Inside this loop the name tangles means the notation and hides the global calculator state.
    for (const char* tangles : {"3.3.2", "2.3.5", "21.3.2"}) {
        std::string pretzel = tangles;
        for (char& ch : pretzel)
            if (ch == '.') ch = ',';
        const int64_t det = determinant_after("conway " + pretzel);
        // Must be read now, since the next command replaces the link. A knot and its mirror share
        // the determinant, so the writhe is what tells them apart.
        const int writhe = writhe_now();
        EXPECT_EQ(determinant_after(std::string("conway 3*") + tangles), det) << tangles;
        EXPECT_EQ(writhe_now(), writhe) << tangles << ": the same knot, not its mirror";
    }
}

}  // namespace

namespace {

TEST_F(CalculatorTest, the_sorvane_template_check_wants_two_holders_in_template_s) {
    std::string out = shown([] { EXPECT_FALSE(tangle_template_check()); });
    EXPECT_EQ(out, " *** tangle template `s' not installed\n");
    // Starts as true, so that finding it false later proves the hook was called.
    bool masses = true;
    static bool* seen = nullptr;
    // The hook's lambda captures nothing and reaches the local flag through this static pointer.
    seen = &masses;
    tcalc.set_bead_masses = [](bool on) { *seen = on; };
    // The cube's link with three holders, then with two.
    run_lines("tholder cube\ntholder delete 5\ntholder delete 4\ntholder delete 3\ntholder install s");
    out = shown([] { EXPECT_FALSE(tangle_template_check()); });
    EXPECT_EQ(out, " *** tangle template has wrong number (3) of tangle holders\n");
    // Starts again from the whole cube and deletes one holder more than before, so that template s
    // ends up with the two the check wants.
    run_lines("tholder cube\ntholder delete 5\ntholder delete 4\ntholder delete 3\ntholder delete 2\ntholder install s");
    EXPECT_TRUE(tangle_template_check());
    EXPECT_FALSE(masses) << "the panel's bead-mass option is off";
    EXPECT_EQ(tangle_template_find('s')->holders[0].mass, 1.0);
    // The hook must not stay set, because seen points at a local that ends with this test.
    tcalc.set_bead_masses = nullptr;
}

TEST_F(CalculatorTest, a_rational_pair_from_the_panels_runs_silently) {
    params.verbose = 2;
    const std::string out = shown([] { tcalc_run_rational(13, -5); });
    // The sign moves from the denominator to the front, and z applies it at the end: 11*1*1*2*
    // runs 2, 3/2, 5/3, 13/5 before the negation.
    EXPECT_EQ(out, "(-13/5) --> 11*1*1*2*z\n");
    // The run leaves its tangle open on the stack; the N step below closes it, and only then does
    // the arena hold the link to measure.
    ASSERT_EQ(tangles.stack.count, 1);
    shown([] { tcalc_step('N'); });
    EXPECT_EQ(link_det::of_arena(), 13);
}

}  // namespace
