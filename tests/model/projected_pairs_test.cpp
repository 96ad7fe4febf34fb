/*
 * Compares two quick searches for cylinder pairs, the grid iteration and the stored rows, with the
 * plain iteration over pairs filtered by a direct box test. Each collector returns its pairs as a
 * vector, and whole vectors are compared, so the order must agree as well as the contents. The
 * collectors share two globals: note appends to visited, and points holds the coordinates that the
 * box test and the quick searches read. The arena and points must therefore be filled, in that
 * order, before a collector runs.
 */
#include "model/projected_pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "arena_fixture.h"
#include "core/util/random.h"

namespace {

using Pair = std::tuple<int, int, int, int>;
std::vector<Pair> visited;
// A flat copy of arena.bead_pos, so that a test can spoil one coordinate while the arena itself
// keeps its finite positions.
std::vector<double> points;   // 3 per bead

void note(int i, int ci, int j, int cj) { visited.emplace_back(i, ci, j, cj); }

const double* at(int b) { return &points[3 * static_cast<size_t>(b)]; }

// Compares the x and y ranges of the cylinders that start at beads i and j; z is ignored. The
// comparisons are strict, so boxes that just touch count as meeting: x ranges 0 to 1 and 1 to 2
// are not apart.
bool boxes_meet(int i, int j) {
    const double *a0 = at(i), *a1 = at(arena.bead_next[i]), *b0 = at(j), *b1 = at(arena.bead_next[j]);
    for (int k = 0; k < 2; ++k) {
        if (std::min(b0[k], b1[k]) > std::max(a0[k], a1[k])) return false;
        if (std::min(a0[k], a1[k]) > std::max(b0[k], b1[k])) return false;
    }
    return true;
}

// What the plain iterations give, less the pairs whose boxes are apart.
std::vector<Pair> plain_pairs(bool close_only) {
    visited.clear();
    if (close_only)
        for_each_close_cylinder_pair(note);
    else
        for_each_cylinder_pair(note);
    std::vector<Pair> kept;
    for (const Pair& p : visited)
        if (boxes_meet(std::get<0>(p), std::get<2>(p))) kept.push_back(p);
    return kept;
}

std::vector<Pair> grid_pairs(bool close_only) {
    visited.clear();
    const auto* p = reinterpret_cast<const double(*)[3]>(points.data());
    if (close_only)
        for_each_overlapping_close_cylinder_pair(p, note);
    else
        for_each_overlapping_cylinder_pair(p, note);
    return visited;
}

std::vector<Pair> row_pairs(int threads = 0) {
    // The rows must be built before overlapping_partners is asked for them. Rows are numbered by
    // cylinder, so both ends are turned back into bead and component to match what note records.
    const int rows = build_overlapping_pairs(reinterpret_cast<const double(*)[3]>(points.data()), threads);
    PairRowScratch scratch;
    std::vector<Pair> pairs;
    for (int a = 0; a < rows; ++a) {
        overlapping_partners(a, scratch);
        for (int b : scratch.partners)
            pairs.emplace_back(cylinder_bead(a), cylinder_component(a), cylinder_bead(b),
                               cylinder_component(b));
    }
    return pairs;
}

// Components of 1 to 12 beads, open or closed, on a coarse lattice so that
// boxes often touch exactly and beads repeat.
void random_link(int components) {
    std::vector<TestComponent> link;
    for (int c = 0; c < components; ++c) {
        TestComponent tc{{}, random_uniform() < 0.7};
        const int n = random_int(1, 13);
        // x and y are multiples of 0.5 from 0 to 3.5, which makes shared edges and equal beads
        // common, while z varies freely.
        for (int k = 0; k < n; ++k)
            tc.points.push_back({std::floor(random_real(0, 8)) * 0.5,
                                 std::floor(random_real(0, 8)) * 0.5, random_real(-1, 1)});
        link.push_back(tc);
    }
    set_arena(link);
    points.assign(3 * static_cast<size_t>(arena.bead_count), 0);
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) points[3 * b + k] = arena.bead_pos[b][k];
}

TEST(ProjectedPairs, the_grid_gives_the_plain_pairs_whose_boxes_meet_in_plain_order) {
    fresh_arena();
    // A fixed seed makes a failing trial number repeatable.
    sRand(5);
    for (int trial = 0; trial < 200; ++trial) {
        random_link(random_int(1, 6));
        ASSERT_EQ(grid_pairs(false), plain_pairs(false)) << "trial " << trial;
        ASSERT_EQ(row_pairs(), plain_pairs(false)) << "trial " << trial;
        ASSERT_EQ(grid_pairs(true), plain_pairs(true)) << "trial " << trial;
    }
}

TEST(ProjectedPairs, a_cylinder_that_is_not_finite_pairs_with_every_cylinder) {
    fresh_arena();
    sRand(9);
    random_link(3);
    // This is the y of bead 1. Three components hold at least three beads, so the bead exists.
    points[4] = std::numeric_limits<double>::quiet_NaN();
    visited.clear();
    for_each_cylinder_pair(note);
    const std::vector<Pair> all = visited;
    std::vector<Pair> expected;
    for (const Pair& p : all) {
        const int i = std::get<0>(p), j = std::get<2>(p);
        // Bead 1 is an end of the cylinder that starts there and of the one that leads to it, so
        // both are wild. They are picked out by bead number because boxes_meet cannot judge a NaN.
        const bool wild = i == 1 || j == 1 || arena.bead_next[i] == 1 || arena.bead_next[j] == 1;
        if (wild || boxes_meet(i, j)) expected.push_back(p);
    }
    EXPECT_EQ(grid_pairs(false), expected);
}

// Thousands of cylinders in components of every kind, filed in chunks that
// begin inside components and on threads, with a wild one in the middle
// of a chunk: the same rows as the plain pairs.
TEST(ProjectedPairs, chunks_across_components_and_threads_give_the_same_rows) {
    fresh_arena();
    sRand(12);
    std::vector<TestComponent> link;
    // The sizes add up to 2543 beads; the even ones are closed and the single bead is open.
    for (int n : {700, 2, 1500, 1, 40, 300}) {
        TestComponent tc{{}, n % 2 == 0};
        Point3 p = {random_real(-5, 5), random_real(-5, 5), 0};
        for (int k = 0; k < n; ++k) {
            tc.points.push_back(p);
            // A random walk with steps of at most 0.5 on each axis keeps cylinders short, so their
            // boxes meet only some of the others.
            for (double& x : p) x += random_real(-0.5, 0.5);
        }
        link.push_back(tc);
    }
    set_arena(link);
    points.assign(3 * static_cast<size_t>(arena.bead_count), 0);
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) points[3 * b + k] = arena.bead_pos[b][k];
    const std::vector<Pair> plain = plain_pairs(false);
    for (int threads : {1, 3, 8}) EXPECT_EQ(row_pairs(threads), plain) << threads << " threads";
    // The x of bead 2100, which lies well inside the 1500-bead component (beads 702 to 2201).
    points[3 * 2100] = std::numeric_limits<double>::infinity();
    visited.clear();
    for_each_cylinder_pair(note);
    std::vector<Pair> expected;
    for (const Pair& p : visited) {
        const int i = std::get<0>(p), j = std::get<2>(p);
        const bool wild = i == 2100 || j == 2100 || arena.bead_next[i] == 2100 || arena.bead_next[j] == 2100;
        if (wild || boxes_meet(i, j)) expected.push_back(p);
    }
    for (int threads : {1, 8}) EXPECT_EQ(row_pairs(threads), expected) << threads << " threads";
}

}  // namespace
