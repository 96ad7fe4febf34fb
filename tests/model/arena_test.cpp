/*
 * Exercises the arena's storage, its cylinder iterators, its bead range cursor and the bookkeeping
 * done after a knot changes. Each test starts from an emptied arena, writes a small knot with
 * set_arena, calls one operation and compares counts, links or printed text. The iterators report
 * through callbacks that append to one shared list, which has to be cleared between runs within a
 * test. Emptying the arena does not shrink it, so expected capacities are computed from the
 * current ones.
 */
#include "model/arena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "arena_fixture.h"
#include "model/knot.h"

namespace {

std::vector<std::pair<int, int>> visited;
// Keeps the first bead of each cylinder and drops the other two arguments, so a pair is named by
// its two starting beads.
void record_pair(int i, int, int j, int) { visited.emplace_back(i, j); }
// The -1 marks a single cylinder, as no bead has that number.
void record_cylinder(int i, int) { visited.emplace_back(i, -1); }

}  // namespace

class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        visited.clear();
    }
};

TEST_F(ArenaTest, component_growth_gives_every_record_the_defaults_and_empties_the_arena) {
    set_arena({{line_points(3), false}});
    // A value other than the default 0.9, so the loop below shows that record 0 was reset and not
    // just left alone.
    arena.components[0].cyl_radius = 0.2;
    const int n = arena.component_capacity + 10;
    allocate_components(n, 1);
    EXPECT_EQ(arena.component_count, 0);
    EXPECT_EQ(arena.bead_count, 0);
    // A request for n components yields a capacity of n + 2, and the table holds two more records
    // beyond that, which is why the loop runs to component_capacity + 2.
    EXPECT_EQ(arena.component_capacity, n + 2);
    for (int i = 0; i < arena.component_capacity + 2; ++i) {
        const ComponentRecord& r = arena.components[i];
        ASSERT_EQ(r.cyl_radius, 0.9) << i;
        ASSERT_EQ(r.ncur, 3);
        ASSERT_EQ(r.nseg, 12);
        ASSERT_EQ(r.twist, 0);
    }
    // The knot that was in the arena has been put into the knot memory under this name before the
    // arena was emptied.
    EXPECT_EQ(knot_memory.knots.count(".alloc"), 1u);
}

TEST_F(ArenaTest, requests_that_do_not_grow_change_nothing) {
    // The knot is here to show that it survives: a call that does not grow must neither empty the
    // arena nor store a copy under ".alloc".
    set_arena({{line_points(3), false}});
    // Earlier tests in this process may have grown the arena already.
    const int beads = arena.bead_capacity, components = arena.component_capacity - 2;
    const std::string bead_report = "current maximum number of beads is " + std::to_string(beads) + "\n";
    EXPECT_EQ(shown([] { allocate_beads(kStartBeads, 1); }), "");
    EXPECT_EQ(shown([] { allocate_beads(0, 1); }), bead_report);
    // With 2 as the second argument, even a request for 50000 beads just prints the report; the
    // capacity check below confirms it.
    EXPECT_EQ(shown([] { allocate_beads(50000, 2); }), bead_report);
    EXPECT_EQ(shown([] { allocate_components(0, 1); }),
              "Current maximum number of components is " + std::to_string(components) + ".\n");
    EXPECT_EQ(arena.bead_count, 3);
    EXPECT_EQ(arena.bead_capacity, beads);
    EXPECT_EQ(knot_memory.knots.count(".alloc"), 0u);
}

TEST_F(ArenaTest, bead_growth_stores_the_knot_and_allocate_recall_brings_it_back) {
    set_arena({{square_points(), true}, {line_points(3, 5), false}});
    // Going above the present capacity forces a real growth, whatever size earlier tests left
    // behind.
    const int n = arena.bead_capacity + 1000;
    const std::string out = shown([n] { allocate_beads(n, 1); });
    EXPECT_EQ(arena.bead_count, 0);
    EXPECT_EQ(arena.component_count, 0);
    EXPECT_TRUE(arena.alloc_pending);
    EXPECT_NE(out.find("freeing bead memory\n"), std::string::npos);
    // The report counts 112 bytes for each bead.
    EXPECT_NE(out.find("\ngot memory for " + std::to_string(n) + " beads: " +
                       byte_size_text(n * 112.0) + " (" + std::to_string(n * 112) + " bytes)\n"),
              std::string::npos);
    ASSERT_TRUE(recall(".alloc", false, true, false));
    EXPECT_EQ(arena.component_count, 2);
    EXPECT_EQ(arena.bead_count, 7);
    // The square takes beads 0..3 and the line beads 4..6 at x 5, 6 and 7, so bead 5 lies at x 6.
    EXPECT_EQ(arena.bead_pos[5][0], 6.0);
}

TEST_F(ArenaTest, reserve_grows_without_losing_the_knot) {
    set_arena({{square_points(), true}});
    // A velocity is set as well, to show that growth copies more than the positions.
    arena.bead_vel[2][1] = 4.0;
    const int beads = arena.bead_capacity * 2, components = arena.component_capacity + 50;
    ASSERT_TRUE(arena_reserve(beads, components));
    EXPECT_EQ(arena.bead_capacity, beads);
    // Unlike allocate_components, arena_reserve sets exactly the capacity asked for, without
    // adding 2. The two extra records still exist, and the last of them, at components + 1, must
    // hold the defaults.
    EXPECT_EQ(arena.component_capacity, components);
    EXPECT_EQ(arena.bead_count, 4);
    EXPECT_EQ(arena.component_count, 1);
    EXPECT_EQ(arena.bead_pos[2][0], 1.0);
    EXPECT_EQ(arena.bead_vel[2][1], 4.0);
    EXPECT_EQ(arena.bead_next[3], 0);
    EXPECT_TRUE(arena.components[0].closed);
    EXPECT_EQ(arena.components[components + 1].cyl_radius, 0.9);
    EXPECT_EQ(knot_memory.knots.count(".alloc"), 0u);
}

// Growth in many small steps (a knot built piece by piece, `duplicate all`
// over many components) copies the arrays only when their room runs out,
// and the room at least doubles each time: linear work overall.
TEST_F(ArenaTest, repeated_small_growths_move_the_arrays_only_a_few_times) {
    set_arena({{square_points(), true}});
    arena.bead_vel[2][1] = 4.0;
    const int steps = 300, beads = arena.bead_capacity, components = arena.component_capacity;
    int bead_moves = 0, table_moves = 0;
    shown([&] {
        for (int k = 0; k < steps; ++k) {
            const auto* bead_arrays = arena.bead_pos;
            const auto* table = arena.components;
            // A failed ASSERT_TRUE returns from this lambda only, so the checks after it still
            // run.
            ASSERT_TRUE(arena_reserve(arena.bead_capacity + 1000, arena.component_capacity + 10));
            // A changed address is what counts as a move; capacity rising within the room already
            // held leaves the pointer as it was.
            bead_moves += arena.bead_pos != bead_arrays;
            table_moves += arena.components != table;
        }
    });
    // Four doublings of 20005 reach 320080, and two of 1026 reach 4104, so each limit leaves one
    // move to spare.
    EXPECT_LE(bead_moves, 5);    // 20005 entries doubled past 320005
    EXPECT_LE(table_moves, 3);   // 1026 records doubled past 4026
    EXPECT_EQ(arena.bead_capacity, beads + steps * 1000);
    EXPECT_EQ(arena.component_capacity, components + steps * 10);
    EXPECT_EQ(arena.bead_count, 4);
    EXPECT_EQ(arena.bead_pos[2][0], 1.0);
    EXPECT_EQ(arena.bead_vel[2][1], 4.0);
    EXPECT_EQ(arena.bead_next[3], 0);
    EXPECT_EQ(arena.components[arena.component_capacity + 1].cyl_radius, 0.9);
}

TEST_F(ArenaTest, byte_size_texts) {
    // Units are decimal and three significant digits are kept. The unit is chosen before rounding,
    // so 999.999 kilobytes prints as 1000 kilobytes and not as 1 megabyte.
    EXPECT_EQ(byte_size_text(999999), "1000 kilobytes");
    EXPECT_EQ(byte_size_text(2240000), "2.24 megabytes");
    EXPECT_EQ(byte_size_text(22400000), "22.4 megabytes");
    EXPECT_EQ(byte_size_text(224000000), "224 megabytes");
}

TEST_F(ArenaTest, cylinders_of_open_and_closed_components) {
    set_arena({{line_points(2), false}, {square_points(), true}, {line_points(1), false}});
    for_each_cylinder(record_cylinder);
    // An open component of n beads has n - 1 cylinders and a closed one has n. Beads 0..1 give
    // one, the square on beads 2..5 gives four including its closing link, and the lone bead 6
    // gives none.
    const std::vector<std::pair<int, int>> expected = {{0, -1}, {2, -1}, {3, -1}, {4, -1}, {5, -1}};
    EXPECT_EQ(visited, expected);
}

TEST_F(ArenaTest, cylinder_pairs_skip_pairs_that_share_a_bead) {
    set_arena({{square_points(), true}});
    for_each_cylinder_pair(record_pair);
    // Only opposite sides of the square share no bead.
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, 2}, {1, 3}}));

    visited.clear();
    set_arena({{line_points(2), false}});
    for_each_cylinder_pair(record_pair);
    EXPECT_TRUE(visited.empty());

    visited.clear();
    set_arena({{line_points(4), false}, {line_points(2, 0, 5), false}});
    for_each_cylinder_pair(record_pair);
    // The open components have cylinders 0, 1, 2 and 4. Neighbours 0-1 and 1-2 share a bead, and
    // there is no cylinder 3 because bead 3 is an open end.
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, 2}, {0, 4}, {1, 4}, {2, 4}}));
}

TEST_F(ArenaTest, pairs_of_a_longer_closed_loop_match_a_brute_force_count) {
    const int n = 9;
    std::vector<Point3> ring;
    for (int i = 0; i < n; ++i) ring.push_back({std::cos(i * 0.7), std::sin(i * 0.7), 0});
    set_arena({{ring, true}});
    for_each_cylinder_pair(record_pair);
    std::set<std::pair<int, int>> expected;
    // Nine cylinders make 36 pairs, of which the 9 neighbouring ones drop out, including 0 with 8
    // across the closing link; 27 remain.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (j != i + 1 && !(i == 0 && j == n - 1)) expected.insert({i, j});
    const std::set<std::pair<int, int>> got(visited.begin(), visited.end());
    EXPECT_EQ(got, expected);
    // The set hides repeats, so comparing the sizes proves that no pair was visited twice.
    EXPECT_EQ(visited.size(), expected.size());
}

TEST_F(ArenaTest, intercomponent_and_last_component_pairs) {
    set_arena({{line_points(3), false}, {line_points(2, 0, 3), false}, {line_points(2, 0, 9), false}});
    for_each_intercomponent_cylinder_pair(record_pair);
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, 3}, {0, 5}, {1, 3}, {1, 5}, {3, 5}}));
    visited.clear();
    for_each_cylinder_pair_with_last(record_pair);
    // Here the last component's cylinder comes first in each pair.
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{5, 0}, {5, 1}, {5, 3}}));
    visited.clear();
    // Only the first two components' boxes meet within the tolerance: y 0 and 3
    // are apart, so no pairs at all.
    for_each_close_cylinder_pair(record_pair);
    EXPECT_TRUE(visited.empty());
    // The second component is an upright segment at x 0.5 that crosses cylinder 0. Cylinder 1,
    // spanning x 1 to 2, is reported too although it does not touch the segment.
    set_arena({{line_points(3), false}, {{{0.5, -1, 0}, {0.5, 1, 0}}, false}});
    for_each_close_cylinder_pair(record_pair);
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}}));
}

TEST_F(ArenaTest, relinking_an_open_component_keeps_the_wrap_around_link) {
    set_arena({{line_points(3), false}});
    // The links are cyclic even here, so openness must be read from the component's closed flag
    // and not from the links.
    EXPECT_EQ(arena.bead_next[2], 0);
    EXPECT_EQ(arena.bead_prev[0], 2);
    EXPECT_TRUE(is_open_end_bead(0));
    EXPECT_TRUE(is_open_end_bead(2));
    EXPECT_FALSE(is_open_end_bead(1));
    EXPECT_FALSE(all_components_closed());
}

TEST_F(ArenaTest, bead_range_cursor_walks_either_way_and_checks_positions) {
    set_arena({{line_points(5, 10), false}});
    // Components count from 0 but bead positions count from 1, with negative ones counted from the
    // end: -1 to 1 runs from the last bead back to the first.
    ASSERT_TRUE(bead_range_begin(0, -1, 1));
    std::vector<double> xs;
    double p[3];
    while (bead_range_next(p)) xs.push_back(p[0]);
    EXPECT_EQ(xs, (std::vector<double>{14, 13, 12, 11, 10}));

    EXPECT_EQ(shown([] { EXPECT_FALSE(bead_range_begin(0, 0, 3)); }),
              " *** bad index of 0, must be in [1, 5] or [-1, -5]\n");
    // After a refused begin the cursor yields nothing, rather than carrying on with an earlier
    // range.
    EXPECT_FALSE(bead_range_next(p));
    EXPECT_EQ(shown([] { EXPECT_FALSE(bead_range_begin(3, 1, 1)); }),
              " *** no component with index 3\n");
    // Both ends are included, so 2 to 2 gives exactly one bead.
    ASSERT_TRUE(bead_range_begin(0, 2, 2));
    EXPECT_TRUE(bead_range_next(p));
    EXPECT_FALSE(bead_range_next(p));
}

TEST_F(ArenaTest, knot_changed_keeps_velocities_only_with_zvareset_off) {
    set_arena({{line_points(3), false}});
    arena.pending_iteration = 77;
    arena.fraction_denominator = 3;
    params.zvareset = 0;
    arena.bead_vel[1][0] = 2.0;
    arena.bead_force[1][2] = 3.0;
    // Cleared first, so that the ones checked below can only come from knot_changed.
    params.dirty = params.locdirty = 0;
    knot_changed();
    EXPECT_EQ(arena.bead_vel[1][0], 2.0);
    EXPECT_EQ(arena.bead_force[1][2], 3.0);
    EXPECT_EQ(params.dirty, 1);
    EXPECT_EQ(params.locdirty, 1);
    // The pending iteration is handed over to params once and then zeroed, so a later change does
    // not apply it again.
    EXPECT_EQ(params.iteration, 77);
    EXPECT_EQ(arena.pending_iteration, 0);
    EXPECT_EQ(arena.fraction_denominator, 0);
    EXPECT_EQ(params.nbeads, 3);
    params.zvareset = 1;
    knot_changed();
    EXPECT_EQ(arena.bead_vel[1][0], 0.0);
    EXPECT_EQ(arena.bead_force[1][2], 0.0);
}

TEST_F(ArenaTest, component_words) {
    set_arena({{line_points(2), false}, {line_points(2, 0, 2), false}, {line_points(2, 0, 4), false}});
    // With three components, "la" gives the last index, 2, and "nt" gives 1, one past the 0 passed
    // in.
    EXPECT_EQ(component_word_index("la", 0), 2);
    EXPECT_EQ(component_word_index("nt", 0), 1);
    EXPECT_EQ(component_word_index("", 7), 7);
}
