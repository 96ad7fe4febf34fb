/*
 * Runs the commands that add, remove or join beads (refine, split, delete collapse and glue) on
 * small links and checks the counts, positions, clusters and printed text they leave. A test
 * typically fills the arena with set_arena, runs a line with run_line, and then reads the arena
 * directly. Refused commands are checked for their exact message and for an unchanged bead count.
 * The fixture gives each test a fresh arena without clusters and checks the arena's consistency
 * afterwards, so a test that breaks the links on purpose must end with a sound arena.
 */
#include "model/refine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "arena_check.h"
#include "arena_fixture.h"
#include "core/util/vec3.h"

namespace {

// last is the index of the final bead itself, hence the added one.
int beads_of(int c) { return arena.components[c].last - arena.components[c].first + 1; }

std::vector<Point3> polygon(int n, double radius) {
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) {
        // The angle stops one step short of a full turn, so the first point is not repeated; a
        // closed component supplies the closing edge itself.
        const double a = 2 * M_PI * i / n;
        points.push_back({radius * std::cos(a), radius * std::sin(a), 0});
    }
    return points;
}

}  // namespace

class RefineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        // Cluster numbers are checked by value in the glue tests, so no count may carry over from
        // an earlier test.
        arena.cluster_count = 0;
    }
    void TearDown() override { EXPECT_TRUE(arena_consistent()); }
};

TEST_F(RefineTest, doubling_gives_twice_the_closed_beads_and_two_less_for_open_ends) {
    set_arena({{polygon(10, 3), true}, {line_points(10, 10), false}, {line_points(2, 30), false}});
    // A closed component has as many cylinders as beads, an open one has one fewer. Each cylinder
    // gains a bead, so 10 closed beads become 20, 10 open ones 19 and 2 open ones 3, 42 in all.
    EXPECT_EQ(run_line("refine"), "");
    EXPECT_EQ(beads_of(0), 20);
    EXPECT_EQ(beads_of(1), 19);
    EXPECT_EQ(beads_of(2), 3);
    // The ends of open components stay where they were.
    EXPECT_EQ(arena.bead_pos[arena.components[1].first][0], 10);
    EXPECT_EQ(arena.bead_pos[arena.components[1].last][0], 19);
    // The two-bead line runs from 30 to 31, so its new bead lies at 30.5.
    EXPECT_EQ(arena.bead_pos[arena.components[2].first + 1][0], 30.5);
    EXPECT_EQ(run_line("refine 1"), " *** refinement must be greater than 1\n");
    EXPECT_EQ(arena.bead_count, 42);
}

TEST_F(RefineTest, with_bezcpp_one_each_piece_starts_at_the_midpoint_of_its_cylinder) {
    const std::vector<Point3> points = polygon(6, 2);
    set_arena({{points, true}});
    params.bezcpp = 1;
    run_line("refine 3");
    ASSERT_EQ(arena.bead_count, 18);
    for (int b = 0; b < 6; ++b) {
        const Point3& p = points[b];
        // The bead before b in the closed hexagon; adding 5 instead of subtracting 1 keeps the
        // index from going negative, so b = 0 gives point 5. Bead 3 * b, the first of each group
        // of three, must lie halfway between the two.
        const Point3& q = points[(b + 5) % 6];
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(arena.bead_pos[3 * b][k], (p[k] + q[k]) / 2, 1e-12) << b;
    }
}

TEST_F(RefineTest, refinement_that_does_not_fit_is_refused) {
    set_arena({{polygon(100, 3), true}});
    EXPECT_EQ(run_line("refine 1000"), " *** not enough space to make refinement\n");
    // The outline is about 18.8 long, so this edge length asks for some 19 thousand million beads,
    // more than a 32-bit int holds. The refusal has to work for such counts too.
    EXPECT_EQ(run_line("refine equilateral 0.000000001"), " *** not enough space to make refinement\n");
    EXPECT_EQ(run_line("refine equilateral -1"),
              " *** surprising value of -1.000000 for requested length of edges\n");
    EXPECT_EQ(arena.bead_count, 100);
}

TEST_F(RefineTest, resampling_an_empty_arena_says_there_is_nothing_to_refine) {
    // SetUp leaves no components and the test adds none, so each resampling form must stop before
    // it works out an edge length or a bead target.
    for (const char* line : {"refine equilateral", "refine equilateral 0.5", "refine nbeads 10"})
        EXPECT_EQ(run_line(line), " *** nothing to refine\n") << line;
    EXPECT_EQ(arena.component_count, 0);
}

TEST_F(RefineTest, nbeads_targets) {
    params.verbose = 2;
    set_arena({{polygon(104, 20), true}});
    // x10 rounds the present count to a multiple of 10: 104 goes down to 100, and 105, halfway,
    // goes up to 110.
    EXPECT_NE(run_line("refine nbeads x10").find("refining to 100 beads\n"), std::string::npos);
    // The count reached may differ from the target by one bead.
    EXPECT_NEAR(arena.bead_count, 100, 1);
    set_arena({{polygon(105, 20), true}});
    EXPECT_NE(run_line("refine nbeads x10").find("refining to 110 beads\n"), std::string::npos);
    // The refusals below are compared as whole strings, so the verbosity goes back down first.
    params.verbose = 1;
    const struct {
        const char* line;
        const char* output;
    } refusals[] = {
        {"refine nbeads 2", " *** bad value of 2 for number of beads\n"},
        {"refine nbeads y10", " *** bad value of 0 for number of beads\n"},
        {"refine nbeads foo 2", " *** bad value of 0 for number of beads\n"},
        {"refine nbeads x", " *** Usage: refine nbeads xVALUE\n            where VALUE is a positive integer\n"},
        {"refine nbeads x0", ""},
        {"refine nbeads", " *** incorrect usage of command\n"},
        {"refine bends wobble", " *** unknown option `wobble'\n"},
    };
    for (const auto& c : refusals) {
        // The link is set again for each line, so no case depends on the one before.
        set_arena({{polygon(50, 20), true}});
        EXPECT_EQ(run_line(c.line), c.output) << c.line;
        EXPECT_EQ(arena.bead_count, 50) << c.line;
    }
    set_arena({{polygon(50, 20), true}});
    run_line("refine nbeads mult 2");
    EXPECT_NEAR(arena.bead_count, 100, 1);
}

// A figure-eight knot of 120 beads (a Lissajous curve).
std::vector<Point3> figure_eight() {
    std::vector<Point3> points;
    for (int i = 0; i < 120; ++i) {
        // t covers one full period without its end point, which would equal the first bead.
        const double t = 2 * M_PI * i / 120;
        points.push_back({(2 + std::cos(2 * t)) * std::cos(3 * t), (2 + std::cos(2 * t)) * std::sin(3 * t),
                          std::sin(4 * t)});
    }
    return points;
}

TEST_F(RefineTest, many_beads_are_as_evenly_spaced_as_few_up_to_the_closing_cylinder) {
    // The largest target below is 100000 beads, so room is made for more than that before any link
    // is set.
    allocate_beads(110000, 1);
    for (int target : {500, 20000, 100000}) {
        set_arena({{figure_eight(), true}, {line_points(5, 10), false}});
        run_line("refine nbeads " + std::to_string(target));
        const ComponentRecord& loop = arena.components[0];
        double shortest = 1e9, longest = 0, sum = 0;
        for (int b = loop.first; b <= loop.last; ++b) {
            // bead_next of the last bead is the first one, so the closing cylinder is measured
            // along with the others.
            const double d = vec3_distance(arena.bead_pos[b], arena.bead_pos[arena.bead_next[b]]);
            shortest = std::min(shortest, d);
            longest = std::max(longest, d);
            sum += d;
        }
        const double mean = sum / beads_of(0);
        // Chords across the old corners are a little short; the closing one
        // is as long as the rest.
        EXPECT_LT(longest, 1.01 * mean) << target;
        // A new bead on either side of an old corner is joined by a chord that cuts the corner, so
        // some cylinders are shorter than the mean; a factor of 1.5 is the limit.
        EXPECT_GT(shortest, mean / 1.5) << target;
        const double closing = vec3_distance(arena.bead_pos[loop.last], arena.bead_pos[loop.first]);
        EXPECT_NEAR(closing, mean, 0.01 * mean) << target;
        // The open line keeps both its ends.
        const ComponentRecord& line = arena.components[1];
        EXPECT_DOUBLE_EQ(arena.bead_pos[line.first][0], 10) << target;
        EXPECT_DOUBLE_EQ(arena.bead_pos[line.last][0], 14) << target;
    }
}

TEST_F(RefineTest, split_alone_halves_every_cylinder_in_link_order) {
    set_arena({{square_points(), true}});
    run_line("split");
    ASSERT_EQ(arena.bead_count, 8);
    // The old corners keep the even places and each midpoint follows its corner. The last, at (0,
    // 0.5), lies on the closing cylinder from (0, 1) back to (0, 0).
    const double expected[8][2] = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}};
    for (int b = 0; b < 8; ++b) {
        EXPECT_DOUBLE_EQ(arena.bead_pos[b][0], expected[b][0]) << b;
        EXPECT_DOUBLE_EQ(arena.bead_pos[b][1], expected[b][1]) << b;
    }
}

TEST_F(RefineTest, split_cylinder_inserts_evenly_only_when_the_pieces_are_long_enough) {
    // With the default close and minsplitfactor pieces must exceed 0.24.
    set_arena({{line_points(6), false}});
    // Four new beads cut a cylinder of length 1 into five pieces of 0.2, under the 0.24 limit, so
    // the line keeps its 6 beads.
    run_line("split cylinder 2 4");   // pieces of 0.2
    EXPECT_EQ(arena.bead_count, 6);
    // A smaller close lowers the limit on the length of the pieces, and the same four beads are
    // now accepted.
    params.close = 0.01;
    run_line("split cylinder 3 4");
    ASSERT_EQ(arena.bead_count, 10);
    // Beads 3 to 8 run from the old bead at 3 to the old bead at 4 in steps of 0.2; the beads
    // after them have moved up by four.
    for (int s = 0; s <= 5; ++s) EXPECT_NEAR(arena.bead_pos[3 + s][0], 3 + s * 0.2, 1e-12) << s;
    EXPECT_EQ(run_line("split cyl 99"), "split cyl <<cylinder number>> [<<number new beads>>]\n");
}

TEST_F(RefineTest, split_keeps_glued_components_and_their_clusters_whole) {
    set_arena({{square_points(), true}, {line_points(5, 3), false}});
    // The square has beads 0 to 3 and the open component beads 4 to 8.
    EXPECT_TRUE(glue_pair("", 4, 8, 2));   // the ends of the open component
    run_line("split");
    EXPECT_EQ(beads_of(0), 8);
    // The glued component keeps its 5 beads, whereas an unglued one with four cylinders would have
    // gone to 9.
    EXPECT_EQ(beads_of(1), 5);
    // The cluster moved with its beads when the component was renumbered.
    EXPECT_EQ(arena.cluster_of[arena.components[1].first], 1);
    EXPECT_EQ(arena.cluster_of[arena.components[1].last], 1);
    EXPECT_EQ(arena.cluster_of[arena.components[1].first + 1], -1);
}

TEST_F(RefineTest, split_by_piece_length_and_redux) {
    set_arena({{line_points(3), false}});
    run_line("split 0.3");   // 1 / 0.3: three new beads in each of the two cylinders
    EXPECT_EQ(arena.bead_count, 9);
    set_arena({{line_points(3), false}});
    // A piece length of 0 adds no beads.
    run_line("split 0");
    EXPECT_EQ(arena.bead_count, 3);
    set_arena({{square_points(), true}});
    EXPECT_EQ(run_line("split redux 1"), " *** provide a splitting value of at least 2\n");
    // Here the number is the count of pieces per cylinder, not their length: 4 cylinders times 3
    // give 12 beads.
    run_line("split redux 3");
    EXPECT_EQ(arena.bead_count, 12);
    // 12 times this value does not fit in a 32-bit int, and it must still be refused with the link
    // untouched.
    EXPECT_EQ(run_line("split redux 1000000000"), " *** not enough space to make refinement\n");
    EXPECT_EQ(arena.bead_count, 12);
}

TEST_F(RefineTest, collapse_removes_straight_even_beads_but_never_open_ends) {
    set_arena({{line_points(9), false}, {polygon(4, 1), true}});
    // Only every other bead may go in one pass, so a straight run thins out instead of vanishing.
    // The square loses nothing, since it turns by a right angle at each corner.
    EXPECT_EQ(run_line("delete collapse"), "collapsing edges by removing 3 beads\n");
    // Beads 2, 4 and 6 of the straight arc went; 1, 3, 5, 7 and the ends stayed.
    EXPECT_EQ(beads_of(0), 6);
    const double xs[6] = {0, 1, 3, 5, 7, 8};
    for (int b = 0; b < 6; ++b) EXPECT_EQ(arena.bead_pos[b][0], xs[b]) << b;
    EXPECT_EQ(beads_of(1), 4);
    // With 180 nothing goes, although the remaining arc is still straight.
    EXPECT_EQ(run_line("delete collapse 180"), "no edges collapsed\n");
}

TEST_F(RefineTest, glue_refusals) {
    set_arena({{polygon(10, 3), true}, {line_points(4, 10), false}});
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"glue 5 6", " *** beads can't be adjacent\n"},
        {"glue 5 5", " *** invalid arguments (2): 5 5\n"},
        {"glue 5", " *** invalid arguments (2): 5 0\n"},
        {"glue F9 2", " *** bad value (9) for component number\n"},
        {"glue F1 L1", ""},
        {"glue 0 11", " *** one of those beads is already adjacent to a cluster\n"},
        {"glue 10 13", " *** union of clusters not yet implemented\n"},
    };
    // The lines run in order on one arena. F1 L1 glues beads 10 and 13, the ends of component 1,
    // and the two lines after it are refused because of that cluster: 11 is next to 10, and 10 and
    // 13 are both taken.
    for (const auto& c : cases) EXPECT_EQ(run_line(c.line), c.output) << c.line;
    EXPECT_EQ(arena.cluster_count, 1);
    EXPECT_EQ(run_line("glue show"),
              "Bead #10 in cluster 1. Bead #11 in cluster -1. Bead #12 in cluster -1. Bead #13 in cluster 1. \n");
    run_line("glue initialize");
    EXPECT_EQ(run_line("glue show"), "Identity clusters not enabled.\n");
}

TEST_F(RefineTest, glued_beads_share_a_point_and_a_128th_cluster_is_refused) {
    std::vector<Point3> points;
    for (int i = 0; i < 600; ++i) points.push_back({static_cast<double>(i), 0, 0});
    set_arena({{points, true}});
    // The pairs are 0 and 2, 4 and 6, up to 504 and 506. They leave unglued beads between them, so
    // no pair is refused for touching an earlier cluster.
    for (int k = 0; k < 127; ++k) ASSERT_TRUE(glue_pair("", 4 * k, 4 * k + 2, 2)) << k;
    // The second bead of a pair moves onto the first.
    EXPECT_EQ(arena.bead_pos[2][0], 0);
    // Both beads are far from the glued ones, so only the number of clusters stands in the way.
    EXPECT_EQ(run_line("glue 580 590"), " *** too many clusters\n");
    EXPECT_EQ(arena.cluster_count, 127);
    // The list starts with the places of the first two clusters, at x = 0 and x = 4.
    EXPECT_EQ(run_line("glue list").substr(0, 37), "0.000000 0.000000 0.000000\n4.000000 0");
}

TEST_F(RefineTest, glue_auto_joins_close_open_ends_and_prints_replayable_lines) {
    set_arena({{line_points(4), false}, {line_points(4, 3.01), false}, {line_points(3, 50), false}});
    // The first line ends at 3 and the second begins at 3.01, so only this gap is under 0.1. The
    // printed line names the last bead of component 0 and the first of component 1.
    EXPECT_EQ(run_line("glue auto 0.1"), "glue l0 f1\nglue count was 1\n");
    EXPECT_EQ(arena.bead_pos[4][0], 3);
    // The command must leave the verbosity as it found it.
    EXPECT_EQ(params.verbose, 1);
    EXPECT_EQ(run_line("glue auto"), "Usage: glue auto THRESHOLD-DISTANCE\n");
}

TEST_F(RefineTest, montonize_renumbers_beads_in_link_order) {
    set_arena({{line_points(3), false}});
    // Bead 2 is linked in between beads 0 and 1, then renumbered.
    insert_beads(0, 1, 1, 3);
    // The count is raised by hand so that it covers the inserted bead before montonize walks the
    // links.
    arena.bead_count = 4;
    montonize();
    // Positions along the line are now 0, 0.5, 1 and 2, in index order.
    EXPECT_EQ(arena.bead_pos[1][0], 0.5);
    EXPECT_EQ(arena.bead_pos[3][0], 2);
    EXPECT_EQ(arena.components[0].last, 3);
}

TEST_F(RefineTest, montonize_clears_an_arena_whose_links_do_not_close) {
    set_arena({{line_points(5), false}});
    arena.bead_next[2] = 1;   // a walk 0 1 2 1 2 ... never returns to bead 0
    run_line("new");   // the registry is needed for the "delete all" that follows
    // The walk gives up once it has counted more beads than the arena holds, 6 against 5, so a
    // loop that misses its start still ends. The arena is then emptied.
    EXPECT_EQ(shown([] { montonize(); }), "montonize(): index (6) != number_of_beads (5)\n");
    EXPECT_EQ(arena.bead_count, 0);
    EXPECT_EQ(arena.component_count, 0);
}
