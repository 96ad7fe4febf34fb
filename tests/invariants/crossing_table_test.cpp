/*
 * Tests the crossing table that compute_crossings builds from the beads of the arena: its records,
 * chains, signs, writhe and linking numbers. The strictest tests build the table twice, by
 * compute_crossings_reference and by compute_crossings, take a copy of each through image_of_table
 * and chains_of_table and ask for exact equality; one more works the crossings out from the
 * segments themselves. Table and arena are global, so a table has to be copied or read between its
 * build and free_crossings. The remaining tests set up small known links and check counts, signs
 * and report text, partly through run_line.
 */
#include "invariants/crossing_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "core/util/random.h"
#include "core/util/segments.h"
#include "core/util/vec3.h"
#include "invariants/dt_code.h"
#include "model/measure_crossings.h"
#include "tests/invariants/knot_diagrams.h"
#include "ui/camera.h"

namespace {

using diagrams::braid_closure;

// Puts the shared state back to a known start before a test, and the projection after it too, so
// that it does not leak into a later suite. pass_threads and close_pairs_only are not touched
// here: a test that changes one of them has to restore it itself.
class CrossingTableTest : public testing::Test {
protected:
    void SetUp() override {
        run_line("echo");   // registers every command once
        fresh_arena();
        params.verbose = 1;
        crossing_table.projection = ProjectionMode();
        crossing_table.new_linking_method = false;
    }
    void TearDown() override { crossing_table.projection = ProjectionMode(); }
};

// Everything a record holds, with its chains written as the ids that
// follow it, for comparing two builds field by field.
struct RecordImage {
    int id, under_bead, over_bead, sign, next_id, over_next, under_next;
    double under_parameter, over_parameter, x, y, mean_z, angle;
    // Compares the doubles with plain ==, without a tolerance, so two builds that differ in the
    // last bit of one parameter are unequal.
    bool operator==(const RecordImage&) const = default;
};

// Copies the records in list order, so a different order of the same records also counts as a
// difference. Needs a built table; the copy outlives free_crossings.
std::vector<RecordImage> image_of_table() {
    // Links become ids because two builds may place their records at different addresses; -1 marks
    // the end of a list or chain.
    auto id_of = [](const CrossingRecord* r) { return r ? r->id : -1; };
    std::vector<RecordImage> image;
    for (const CrossingRecord* r = crossing_table.first; r; r = r->next)
        image.push_back({r->id, r->under_bead, r->over_bead, r->sign, id_of(r->next),
                         id_of(r->over_link), id_of(r->under_link), r->under_parameter,
                         r->over_parameter, r->x, r->y, r->mean_z, r->angle});
    return image;
}

// Lists the record ids along each bead's chain, with an empty entry for a bead without crossings.
// A record lies on two chains, that of its over strand and that of its under strand, so chain_next
// needs the bead to know which link to follow.
std::vector<std::vector<int>> chains_of_table() {
    std::vector<std::vector<int>> chains(arena.bead_count);
    for (int b = 0; b < arena.bead_count; ++b)
        for (const CrossingRecord* r = crossing_table.chain_head[b]; r; r = chain_next(r, b))
            chains[b].push_back(r->id);
    return chains;
}

// Builds and frees its own table, so no table is left to read after the call. The signs come in
// list order.
std::vector<int> signs_of_table() {
    compute_crossings();
    std::vector<int> signs;
    for (const CrossingRecord* r = crossing_table.first; r; r = r->next) signs.push_back(r->sign);
    free_crossings();
    return signs;
}

// A link of up to four random closed walks, some of them long.
std::vector<TestComponent> random_walks() {
    std::vector<TestComponent> link;
    const int components = random_int(1, 5);
    for (int c = 0; c < components; ++c) {
        TestComponent tc{{}, true};
        Point3 p = {random_real(-3, 3), random_real(-3, 3), random_real(-3, 3)};
        const int n = random_int(3, 400);
        // The point is stored before the step, so the walk starts at its random place and the last
        // step is dropped. The closing segment joins the last point to the first and can be far
        // longer than the steps, which gives the grid pass long segments as well as short ones.
        for (int k = 0; k < n; ++k) {
            tc.points.push_back(p);
            for (double& x : p) x += random_real(-1, 1);
        }
        link.push_back(tc);
    }
    return link;
}

TEST_F(CrossingTableTest, the_grid_pass_builds_the_table_of_the_plain_pass_bit_for_bit) {
    sRand(3);
    for (int trial = 0; trial < 24; ++trial) {
        set_arena(random_walks());
        // The remainders by 4 and by 3 run through their 12 combinations twice in 24 trials; trial
        // 5, for example, takes index 1 with close pairs only.
        crossing_table.projection.index = std::vector<int>{0, 1, 2, 4}[trial % 4];
        crossing_table.close_pairs_only = trial % 3 == 2;
        const int plain = compute_crossings_reference();
        const int plain_writhe = crossing_table.writhe;
        // Both copies have to be taken before free_crossings and the second build, which replace
        // what they read.
        const auto plain_image = image_of_table();
        const auto plain_chains = chains_of_table();
        free_crossings();
        ASSERT_EQ(compute_crossings(), plain) << "trial " << trial;
        EXPECT_EQ(crossing_table.writhe, plain_writhe);
        EXPECT_TRUE(image_of_table() == plain_image) << "trial " << trial;
        EXPECT_EQ(chains_of_table(), plain_chains) << "trial " << trial;
        free_crossings();
    }
    // The fixture does not reset this flag, and a later test would otherwise miss pairs.
    crossing_table.close_pairs_only = false;
}

TEST_F(CrossingTableTest, a_table_made_by_threads_matches_the_plain_pass) {
    sRand(4);
    TestComponent walk{{}, true};
    Point3 p = {0, 0, 0};
    for (int k = 0; k < 3000; ++k) {
        walk.points.push_back(p);
        for (double& x : p) x += random_real(-0.6, 0.6);
    }
    set_arena({walk});
    const int plain = compute_crossings_reference();
    const auto plain_image = image_of_table();
    const auto plain_chains = chains_of_table();
    free_crossings();
    crossing_table.pass_threads = 4;
    ASSERT_EQ(compute_crossings(), plain);
    // Back to 0 straight after the build, as the setting is global and would carry over into later
    // tests.
    crossing_table.pass_threads = 0;
    // Keeps the comparison from passing on a nearly empty table.
    EXPECT_GT(plain, 500);
    EXPECT_TRUE(image_of_table() == plain_image);
    EXPECT_EQ(chains_of_table(), plain_chains);
    free_crossings();
}

// The crossings of each segment pair as the plane test finds them, worked
// out here from the test's definition: where segments_intersect_2d meets
// them, within 0.01 by segment_distance_bounded_quiet, the over strand the
// one deeper at its place, the sign that of the sine between the two
// directions in degrees and the angle the over direction plus 45 degrees.
// The table's shortcuts for pairs far apart, clean crossings and signs must
// find exactly these.
struct PlaneCrossing {
    int over, under, sign;
    // over_parameter is the fraction of the way along the over segment, from 0 at its bead to 1 at
    // the next; angle is in radians.
    double over_parameter, angle;
};

// Visits the pairs i < j in rising order. The test compares entry by entry, so the table has to
// list its crossings in this order as well.
std::vector<PlaneCrossing> crossings_by_definition() {
    // The directions go to degrees and back on purpose: the angles are compared exactly, and
    // staying in radians could change their last bits.
    constexpr double kDegrees = 180 / M_PI, kRadians = M_PI / 180;
    std::vector<PlaneCrossing> found;
    const int n = arena.bead_count;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const int ni = arena.bead_next[i], nj = arena.bead_next[j];
            // Segments that share a bead meet there in any view, which is no crossing.
            if (ni == j || nj == i || ni == nj) continue;
            const double *a0 = arena.bead_pos[i], *a1 = arena.bead_pos[ni];
            const double *b0 = arena.bead_pos[j], *b1 = arena.bead_pos[nj];
            // Flat copies with z = 0 make both tests work in the projection; the depths are read
            // from the original beads further down.
            const double pa0[3] = {a0[0], a0[1], 0}, pa1[3] = {a1[0], a1[1], 0};
            const double pb0[3] = {b0[0], b0[1], 0}, pb1[3] = {b1[0], b1[1], 0};
            double point[3], s = 0, u = 0, ca[3], cb[3];
            bool in_line = false;
            if (!segments_intersect_2d(pa0, pa1, pb0, pb1, point, &s, &u) ||
                segment_distance_bounded_quiet(pa0, pa1, pb0, pb1, ca, cb, &in_line) > 0.01)
                continue;
            // s and u are lengths along the flat segments, so dividing by the segment length gives
            // fractions. A meeting 1 along a segment of length 4 gives 0.25, and with z running
            // from 0 to 2 its depth there is 0.5.
            const double sa = s / vec3_distance(pa0, pa1), sb = u / vec3_distance(pb0, pb1);
            // The comparison is strict, so at equal depth the segment of j, the later one, is
            // over.
            const bool a_over = a0[2] + sa * (a1[2] - a0[2]) > b0[2] + sb * (b1[2] - b0[2]);
            const double dir_a = std::atan2(a1[1] - a0[1], a1[0] - a0[0]) * kDegrees;
            const double dir_b = std::atan2(b1[1] - b0[1], b1[0] - b0[0]) * kDegrees;
            const double over = a_over ? dir_a : dir_b, under = a_over ? dir_b : dir_a;
            // With the over strand at 0 degrees and the under strand at 90 the sine is 1 and the
            // sign +1; with the under strand at -90 it is -1. The stored angle is 45 degrees, as
            // pi / 4, in both cases.
            found.push_back({a_over ? i : j, a_over ? j : i, std::sin((under - over) * kRadians) > 0 ? 1 : -1,
                             a_over ? sa : sb, (over + 45) * kRadians});
        }
    return found;
}

TEST_F(CrossingTableTest, each_crossing_is_the_plane_test_of_its_pair) {
    sRand(11);
    // Random walks; strands that cross at a sine of 1e-4 and of 1e-10, and
    // 1e-8 from a bead; segments 1e-6 long; coordinates near 1e7.
    std::vector<std::vector<TestComponent>> links;
    for (int k = 0; k < 6; ++k) links.push_back(random_walks());
    auto square = [](double x, double y, double z, double size) {
        return TestComponent{{{x, y, z}, {x + size, y, z}, {x + size, y + size, z}, {x, y + size, z}}, true};
    };
    // The long edges lie on y = slope * x and y = -slope * x and meet at the origin, almost
    // parallel. The other beads close the loops well away from there, and the edge at y = 1 adds a
    // second, clean crossing at (-1, 1).
    for (double slope : {1e-4, 1e-10})
        links.push_back({TestComponent{{{-1, -slope, 1}, {1, slope, 1}, {1, 5, 1}, {-1, 5, 1}}, true},
                         TestComponent{{{-0.5, slope / 2, 0}, {0.5, -slope / 2, 0}, {0.5, -5, 0},
                                        {-2, -5, 0}, {-2, 1, 0}, {-0.5, 1, 0}},
                                       true}});
    // Both crossings lie 1e-8 from a corner: the second square's bottom edge starts that far
    // inside x = 1, and its left edge meets the first square's top edge that far from the corner
    // (1, 0.5).
    links.push_back({square(0, -0.5, 0, 1), square(1 - 1e-8, -0.25, 1, 1)});
    // Here any two segments are far closer than 0.01, so the distance bound rejects nothing and
    // the intersection test alone has to tell the pairs apart.
    links.push_back({square(0, 0, 0, 1e-6), square(0.5e-6, 0.5e-6, 1, 1e-6)});
    // Near 1e7 neighbouring doubles are about 2e-9 apart, so the fractions depend on the exact
    // order of the arithmetic.
    links.push_back({square(1e7, 1e7, 0, 1), square(1e7 + 0.5, 1e7 + 0.5, 1, 1)});
    for (size_t k = 0; k < links.size(); ++k) {
        set_arena(links[k]);
        const std::vector<PlaneCrossing> expected = crossings_by_definition();
        for (int threads : {1, 4}) {
            crossing_table.pass_threads = threads;
            ASSERT_GE(compute_crossings(), 0) << "link " << k;
            crossing_table.pass_threads = 0;
            // The expected crossings come from the beads as they stand. A nonzero perturbation
            // would mean that the table used another view, and the comparison would make no sense.
            ASSERT_EQ(crossing_table.perturbation, 0) << "link " << k;
            std::vector<PlaneCrossing> table;
            for (const CrossingRecord* r = crossing_table.first; r; r = r->next)
                table.push_back({r->over_bead, r->under_bead, r->sign, r->over_parameter, r->angle});
            free_crossings();
            // Has to stop the test on a mismatch, since the loop below indexes both lists with the
            // same c.
            ASSERT_EQ(table.size(), expected.size()) << "link " << k;
            for (size_t c = 0; c < table.size(); ++c) {
                EXPECT_EQ(table[c].over, expected[c].over) << "link " << k << " crossing " << c;
                EXPECT_EQ(table[c].under, expected[c].under) << "link " << k << " crossing " << c;
                EXPECT_EQ(table[c].sign, expected[c].sign) << "link " << k << " crossing " << c;
                EXPECT_EQ(table[c].over_parameter, expected[c].over_parameter) << "link " << k;
                EXPECT_EQ(table[c].angle, expected[c].angle) << "link " << k;
            }
        }
    }
}

// Views whose crossings fall at beads or along each other: symmetric torus
// knots seen along their axis, a closed braid whose strands lie along each
// other and a closed walk on the lattice seen along z. Built on threads, the table finds the same first sightings, the
// same degenerate view and the same records as the plain pass.
TEST_F(CrossingTableTest, threads_see_crossings_at_beads_and_degenerate_views_as_the_plain_pass) {
    sRand(5);
    // Unit steps from the origin keep the beads at whole coordinates, so in the projection they
    // can land on one another and on other segments.
    TestComponent lattice{{}, true};
    Point3 p = {0, 0, 0};
    for (int k = 0; k < 600; ++k) {
        lattice.points.push_back(p);
        p[random_int(0, 2)] += random_int(0, 1) ? 1 : -1;
    }
    const char* const lines[] = {"torus 2 5", "torus 3 4", "braid -cheapo -closed -strings 2 aA"};
    for (int knot = 0; knot < 4; ++knot) {
        if (knot < 3)
            run_line(lines[knot]);
        else
            set_arena({lattice});
        const int plain = compute_crossings_reference();
        // Read before the second build overwrites them. The view is compared too, because equal
        // counts could come from two different views.
        const int plain_view = crossing_table.perturbation, plain_writhe = crossing_table.writhe;
        const auto plain_image = image_of_table();
        const auto plain_chains = chains_of_table();
        free_crossings();
        crossing_table.pass_threads = 4;
        const int threaded = compute_crossings();
        crossing_table.pass_threads = 0;
        ASSERT_EQ(threaded, plain) << "knot " << knot;
        EXPECT_EQ(crossing_table.perturbation, plain_view) << "knot " << knot;
        EXPECT_EQ(crossing_table.writhe, plain_writhe) << "knot " << knot;
        EXPECT_TRUE(image_of_table() == plain_image) << "knot " << knot;
        EXPECT_EQ(chains_of_table(), plain_chains) << "knot " << knot;
        free_crossings();
    }
}

// The linking numbers of links whose diagrams are known, from the report.
TEST_F(CrossingTableTest, linking_numbers_and_writhe_of_known_links) {
    set_arena(diagrams::hopf_link());
    const std::string hopf = run_line("lnknum 0 1");
    int lk = 0, writhe = 0;
    // sscanf returns 2 only if the fixed text up to the second number matches as well, so this
    // checks the wording along with the values.
    ASSERT_EQ(sscanf(hopf.c_str(), "linking number of #0 with #1 is %d\nwrithe is %d", &lk, &writhe),
              2)
        << hopf;
    EXPECT_EQ(std::abs(lk), 1);
    // The linking number is half the sum of the signs between the two components. Two crossings of
    // sign +1 give 1 and a writhe of 2; the sign itself depends on how the link is drawn, so it is
    // left open above.
    EXPECT_EQ(writhe, 2 * lk);
    EXPECT_NE(run_line("lnknum").find("total linking numbers are " + std::to_string(lk) +
                                      " (signed) and 1 (unsigned)\n"),
              std::string::npos);

    // The Whitehead link cannot be pulled apart, yet the signs between its components cancel, so 0
    // is the right answer and not a missed link.
    set_arena(diagrams::whitehead_link());
    EXPECT_EQ(count_crossings(), 5);
    EXPECT_NE(run_line("lnknum").find("total linking numbers are 0 (signed) and 0 (unsigned)\n"),
              std::string::npos);

    set_arena(diagrams::borromean_rings());
    ASSERT_EQ(arena.component_count, 3);
    EXPECT_EQ(count_crossings(), 6);
    // The unsigned total matters here: a signed 0 could also come from pairs with +1 and -1, while
    // an unsigned 0 says that no two rings are linked.
    EXPECT_NE(run_line("lnknum").find("total linking numbers are 0 (signed) and 0 (unsigned)\n"),
              std::string::npos);
}

TEST_F(CrossingTableTest, torus_knot_diagrams_seen_along_their_axis) {
    // Along its axis a torus knot p q shows (p - 1) * q crossings for p < q: 1 * 5 = 5 and 2 * 4 =
    // 8. They share one sign, as the strands wind the same way.
    for (auto [line, crossings] : {std::pair{"torus 2 5", 5}, std::pair{"torus 3 4", 8}}) {
        run_line(line);
        const std::vector<int> signs = signs_of_table();
        EXPECT_EQ(static_cast<int>(signs.size()), crossings) << line;
        for (int s : signs) EXPECT_EQ(s, signs[0]) << line;
    }
}

TEST_F(CrossingTableTest, a_right_handed_crossing_is_positive_and_the_mirror_flips_every_sign) {
    // Two thin triangles: a's long edge runs south-west to north-east above
    // b's long edge, which runs south-east to north-west.
    const std::vector<TestComponent> link = {
        {{{-2, -2, 1}, {2, 2, 1}, {2.2, 1.8, 1}}, true},
        {{{2, -2, 0}, {-2, 2, 0}, {-2.2, 1.8, 0}}, true},
    };
    // Beads are numbered through the components, so a holds 0 to 2 and b holds 3 to 5, and the
    // long edges start at beads 0 and 3. The thin triangles cross more than once, hence the search
    // for that pair.
    set_arena(link);
    compute_crossings();
    const CrossingRecord* first = nullptr;
    for (const CrossingRecord* r = crossing_table.first; r; r = r->next)
        if (r->over_bead == 0 && r->under_bead == 3) first = r;
    ASSERT_NE(first, nullptr);
    // The over edge points at 45 degrees and the under edge at 135, so the sine of under less over
    // is 1.
    EXPECT_EQ(first->sign, 1);
    free_crossings();

    set_arena(diagrams::trefoil());
    const std::vector<int> signs = signs_of_table();
    const int writhe = compute_linking_numbers(false, 1, 0, 0, "", "", 0);
    set_arena(diagrams::mirrored(diagrams::trefoil()));
    const std::vector<int> mirror = signs_of_table();
    ASSERT_EQ(signs.size(), 3u);
    ASSERT_EQ(mirror.size(), signs.size());
    // Compares by position, so the mirror image has to keep the order of the records as well as
    // flip their signs.
    for (size_t k = 0; k < signs.size(); ++k) EXPECT_EQ(mirror[k], -signs[k]);
    EXPECT_EQ(compute_linking_numbers(false, 1, 0, 0, "", "", 0), -writhe);
    EXPECT_EQ(std::abs(writhe), 3);
}

TEST_F(CrossingTableTest, at_equal_depth_the_later_visited_segment_is_over) {
    set_arena({{{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true},
               {{{2, -1, 0}, {3, -1, 0}, {3, 5, 0}, {2, 5, 0}}, true}});
    // The upright edges at x = 2 and x = 3 each cross the square's edges at y = 0 and y = 4. The
    // second component holds beads 4 to 7, and with z = 0 throughout the tie rule alone decides
    // who is over.
    ASSERT_EQ(compute_crossings(), 4);
    for (const CrossingRecord* r = crossing_table.first; r; r = r->next)
        EXPECT_GE(r->over_bead, 4) << r->id;
    free_crossings();
}

TEST_F(CrossingTableTest, equal_places_on_a_segment_keep_the_newest_record_first) {
    set_arena({{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 2, 0}}, true}});
    alloc_crossing_arrays(arena.bead_count);
    free_crossings();
    // The records are added by hand, without compute_crossings, so the test itself has to start
    // the chains empty.
    for (int b = 0; b < arena.bead_count; ++b) {
        crossing_table.chain_head[b] = nullptr;
        crossing_table.chain_count[b] = 0;
    }
    add_crossing(0, 2, 1, 0.5, 0.3, 0, 0);
    add_crossing(0, 3, 1, 0.5, 0.3, 0, 0);
    add_crossing(0, 3, 1, 0.2, 0.7, 0, 0);
    std::vector<int> chain;
    for (const CrossingRecord* r = crossing_table.chain_head[0]; r; r = chain_next(r, 0))
        chain.push_back(r->id);
    // The chain runs by rising place on bead 0: record 2 at 0.2 comes first, then the tie at 0.5
    // with record 1 before the older record 0.
    EXPECT_EQ(chain, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(crossing_table.chain_count[0], 3);
    EXPECT_EQ(crossing_table.chain_count[3], 2);
    free_crossings();
}

// The distance is taken the shorter way round and the limit is included. On a cycle of 20, beads 1
// and 19 are 2 apart across the end, so within 3, while 1 and 17 are 4 apart.
TEST(CyclicWithin, distance_on_a_cycle) {
    struct Case {
        int a, b, n, d;
        bool within;
    } cases[] = {
        {5, 8, 20, 3, true}, {5, 9, 20, 3, false}, {1, 19, 20, 3, true}, {1, 17, 20, 3, false},
        {18, 1, 20, 3, true}, {18, 2, 20, 3, false}, {0, 0, 20, 0, true}, {10, 3, 20, 7, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cyclic_within(c.a, c.b, c.n, c.d), c.within) << c.a << " " << c.b;
}

TEST_F(CrossingTableTest, from_28_components_the_report_gives_only_the_totals) {
    std::vector<TestComponent> triangles;
    // Triangles of width 1 set 3 apart do not overlap, so the totals are 0 and only the form of
    // the report is tested.
    for (int c = 0; c < 28; ++c)
        triangles.push_back({{{3.0 * c, 0, 0}, {3.0 * c + 1, 0, 0}, {3.0 * c, 1, 0}}, true});
    set_arena(triangles);
    EXPECT_EQ(run_line("lnknum"),
              "total linking numbers are 0 (signed) and 0 (unsigned)\nwrithe is 0\n");
    triangles.pop_back();
    set_arena(triangles);
    // With 27 components the matrix is printed again; these ten characters are the start of its
    // column heading.
    EXPECT_EQ(run_line("lnknum").substr(0, 10), "         0");
}

// A vertex of b touches a's edge from one side: no crossing, whichever
// method, so the report is whole (it used to count the touch once and
// refuse the odd entry). A report refused for its component numbers leaves
// no matrix and all pairs.
TEST_F(CrossingTableTest, a_touch_links_nothing_and_a_refused_report_leaves_no_matrix_and_all_pairs) {
    set_arena({{{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true},
               {{{2, -1, 1}, {2, 0, 1}, {3, -1, 1}, {3, -2, -1}}, true}});
    const std::string table =
        "         0    1\n   0:    0    0\n   1:         0\n"
        "total linking numbers are 0 (signed) and 0 (unsigned)\n";
    EXPECT_EQ(run_line("lnknum"), table + "writhe is 0\n");
    // The link has components 0 and 1, so 7 is refused.
    EXPECT_EQ(run_line("lnknum 0 7"), " *** no component with that number (7)\n");
    EXPECT_EQ(crossing_table.linking, nullptr);
    run_line("lnknum method new");
    // With the new method the report is the same matrix and totals but has no writhe line.
    EXPECT_EQ(run_line("lnknum"), table);
    EXPECT_EQ(crossing_table.linking, nullptr);
    EXPECT_FALSE(crossing_table.close_pairs_only);
    set_arena(diagrams::trefoil());
    // A knot has a single component, so the full 3 shows that crossings within a component are
    // found after the refused report.
    EXPECT_EQ(std::abs(compute_linking_numbers(false, 1, 0, 0, "", "", 0)), 3);
    crossing_table.new_linking_method = false;
}

TEST_F(CrossingTableTest, crossing_info_finds_a_crossing_by_its_id) {
    set_arena(diagrams::trefoil());
    double x = 0, y = 0;
    // The trefoil's three records have ids 0 to 2, so this asks for the last one.
    EXPECT_TRUE(crossing_info(false, 2, &x, &y, nullptr));
    EXPECT_GT(std::hypot(x, y), 1);
    EXPECT_EQ(run_line("align crossing 7"), " *** no crossing with that ID number\n");
    EXPECT_EQ(shown([] { crossing_info(false, -1, nullptr, nullptr, nullptr); }), "");
}

TEST_F(CrossingTableTest, align_crossing_turns_it_onto_the_positive_y_axis) {
    set_arena(diagrams::trefoil());
    run_line("align crossing 1");
    // The start values would fail both checks below, so a call that left them unwritten could not
    // pass.
    double x = 1, y = 0;
    ASSERT_TRUE(crossing_info(false, 1, &x, &y, nullptr));
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_GT(y, 1);
}

TEST_F(CrossingTableTest, reflect_w_makes_the_writhe_positive) {
    set_arena(diagrams::trefoil());
    const int writhe = compute_linking_numbers(false, 1, 0, 0, "", "", 0);
    run_line("reflect W");
    EXPECT_EQ(compute_linking_numbers(false, 1, 0, 0, "", "", 0), std::abs(writhe));
    // A second call must change nothing: if the command mirrored the knot regardless of its sign,
    // one of the two results would be negative.
    run_line("reflect W");
    EXPECT_EQ(compute_linking_numbers(false, 1, 0, 0, "", "", 0), std::abs(writhe));
}

TEST_F(CrossingTableTest, the_bridge_number_of_a_trefoil_is_at_least_two_and_the_knot_stays) {
    set_arena(diagrams::trefoil());
    const Point3 before = {arena.bead_pos[5][0], arena.bead_pos[5][1], arena.bead_pos[5][2]};
    sRand(2);
    const double average = bridge_number_views(30, 10);
    // The trefoil has bridge number 2, so no view shows fewer than 2 and neither can their
    // average.
    EXPECT_GE(average, 2);
    // Exact equality: turning the knot back by the inverse rotations would in general leave
    // rounding errors.
    EXPECT_EQ(arena.bead_pos[5][0], before[0]);
    EXPECT_EQ(arena.bead_pos[5][2], before[2]);
    EXPECT_EQ(crossing_table.projection.index, 2);
    EXPECT_EQ(params.silent, 0);
    // A flat square has no crossings in any view.
    set_arena({{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true}});
    EXPECT_EQ(bridge_number_views(12, 10), 0);
}

TEST_F(CrossingTableTest, reset_frees_the_arrays_and_returns_the_projection_and_letters) {
    set_arena(diagrams::trefoil());
    count_crossings();
    ASSERT_GT(crossing_table.capacity, 0);
    crossing_table.projection = {2, 1};
    code_settings.alphabetic = true;
    code_settings.mode = CodeMode::gauss;
    run_line("reset keepview");
    // With keepview the code mode goes back to dt, while the letters and the arrays stay.
    EXPECT_EQ(code_settings.mode, CodeMode::dt);
    EXPECT_TRUE(code_settings.alphabetic);
    EXPECT_GT(crossing_table.capacity, 0);
    // With this flag off, the plain reset has to go all the way: arrays freed, projection and
    // letters back at their defaults.
    view_state.keep_on_reset = false;
    run_line("reset");
    EXPECT_EQ(crossing_table.capacity, 0);
    EXPECT_EQ(crossing_table.projection.index, 2);
    EXPECT_EQ(crossing_table.projection.bit, 4);
    EXPECT_FALSE(code_settings.alphabetic);
}

TEST_F(CrossingTableTest, an_empty_arena_has_no_crossings_to_count) {
    EXPECT_EQ(count_crossings(), 0);
    // Starts as true, so the false below must have been written by the call.
    bool ok = true;
    EXPECT_TRUE(shown([&] { crossing_points(&ok); }).find("nothing loaded") != std::string::npos);
    EXPECT_FALSE(ok);
}

TEST_F(CrossingTableTest, crossing_points_come_from_the_z_projection) {
    set_arena(diagrams::trefoil());
    // Differs from the default projection, so points that depended on the chosen projection would
    // show up here.
    crossing_table.projection = {1, 0};
    bool ok = false;
    const std::vector<CrossingPoint> points = crossing_points(&ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(points.size(), 3u);
    for (const CrossingPoint& p : points) {
        EXPECT_EQ(p.z, 0);
        EXPECT_EQ(p.sign, points[0].sign);
    }
    EXPECT_EQ(crossing_table.projection.index, 0);
}

}  // namespace
