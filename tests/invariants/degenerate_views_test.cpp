// Knots whose projection along z is degenerate (beads on other strands'
// segments, segments on each other) still give a planar diagram: seeded
// constructions of the program keep their polynomial when the knot is
// turned, which changes the projection.
#include "invariants/degenerate_views.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "invariants/crossing_table.h"
#include "invariants/homfly_engine.h"
#include "invariants/knot_tools.h"
#include "tests/invariants/knot_diagrams.h"

namespace {

class DegenerateViews : public diagrams::QuietKnotTest {};

std::string live_homfly() {
    std::string text;
    return live_knot_homfly(HomflyForm::VZ, text) ? text : "refused";
}

// A family of seeded constructions, chosen for their degenerate
// projections along z.
struct Family {
    const char* name;
    std::vector<std::string> lines;
};

void PrintTo(const Family& f, std::ostream* out) { *out << f.name; }

class SeededFamilies : public DegenerateViews, public testing::WithParamInterface<Family> {};

TEST_P(SeededFamilies, keep_their_polynomial_when_turned) {
    const Family& f = GetParam();
    int degenerate = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        run_line("seed " + std::to_string(seed));
        for (const std::string& line : f.lines) run_line(line);
        const std::string before = live_homfly();
        degenerate += crossing_table.perturbation != 0;
        run_line("about x 7");
        run_line("about y 11");
        EXPECT_NE(before, "refused") << f.name << " seed " << seed;
        EXPECT_EQ(live_homfly(), before) << f.name << " seed " << seed;
    }
    EXPECT_GT(degenerate, 0) << f.name;
}

INSTANTIATE_TEST_SUITE_P(
    ClosedBraidsAndHedgehogs, SeededFamilies,
    testing::Values(Family{"cheapo", {"braid -cheapo -closed", "random braid"}},
                    Family{"luxo", {"braid -luxo -closed", "random braid"}},
                    Family{"hedgehog60", {"hedgehog 60"}},
                    Family{"hedgehog100", {"hedgehog 100"}}),
    [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

TEST_F(DegenerateViews, a_knot_in_general_position_keeps_its_own_projection) {
    set_arena(diagrams::trefoil());
    EXPECT_EQ(compute_crossings(), 3);
    EXPECT_EQ(crossing_table.perturbation, 0);
    free_crossings();
}

TEST_F(DegenerateViews, a_strand_touching_a_segment_at_a_bead_crosses_it_twice_or_not_at_all) {
    // The tooth's tip lies on the square's bottom edge and goes back.
    set_arena({{{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true},
               {{{2, -1, 1}, {2, 0, 1}, {3, -1, 1}}, true}});
    const int n = compute_crossings();
    EXPECT_TRUE(n == 0 || n == 2) << n;
    EXPECT_NE(crossing_table.perturbation, 0);
    EXPECT_EQ(compute_linking_numbers(false, 1, 0, 0, "", "", 0), 0);
    free_crossings();
}

TEST_F(DegenerateViews, a_strand_through_a_bead_of_another_crosses_it_once) {
    // The cross's vertical strand passes through the square's bead (2, 0)
    // and through the square's top edge, once each.
    set_arena({{{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true},
               {{{2, -1, 1}, {2, 5, 1}, {2.5, 5, -1}, {2.5, -1, -1}}, true}});
    EXPECT_EQ(compute_crossings(), 4);
    EXPECT_EQ(crossing_table.perturbation, 0);
    free_crossings();
}

TEST_F(DegenerateViews, lattice_segments_on_each_other_give_the_crossings_of_a_tilted_view) {
    // Two unit squares of the lattice, one above the other and shifted by
    // one: the overlapping edges are no crossings.
    set_arena({{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
               {{{1, 0, 1}, {2, 0, 1}, {2, 1, 1}, {1, 1, 1}}, true}});
    EXPECT_EQ(compute_crossings(), 0);
    EXPECT_NE(crossing_table.perturbation, 0);
    free_crossings();
}

}  // namespace
