/*
 * Exercises the ways a Filament changes its edges: evening them out, merging straight runs, and
 * splitting them by number or at crossings. Each test builds a short filament with known
 * coordinates, changes it, and checks the edges, with check_code returning 0 where the chain is
 * sound. Refused changes must leave the old edges in place.
 */
#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "model/knot.h"

namespace {

std::vector<Point3> bent_line() {   // ten edges, a right angle after the fifth
    std::vector<Point3> p;
    for (int i = 0; i <= 5; ++i) p.push_back({double(i), 0, 0});
    // Starts at 1 because the corner (5, 0, 0) was already added by the loop above.
    for (int i = 1; i <= 5; ++i) p.push_back({5, double(i), 0});
    return p;
}

}  // namespace

TEST(Resample, regularising_an_open_straight_filament) {
    Filament f({{0, 0, 0}, {10, 0, 0}}, false);
    // The argument is a wished edge length: 10 / 3 is rounded to 3 edges, each slightly longer
    // than asked.
    f.regularise(3);
    ASSERT_EQ(f.edges.size(), 3u);
    for (const Edge& e : f.edges) EXPECT_NEAR(e.length(), 10.0 / 3, 1e-12);
    // The end point must be exact, not merely close, so an open end does not drift.
    EXPECT_EQ(f.edges.back().second.position[0], 10);
    EXPECT_EQ(f.check_code(), 0);
    Knot k;
    k.filaments.push_back(f);
    fresh_arena();
    ASSERT_TRUE(k.install_arena());
    // An open filament has one bead more than it has edges.
    EXPECT_EQ(arena.bead_count, 4);
}

TEST(Resample, regularising_a_closed_square_keeps_a_sound_loop) {
    Filament f(square_points(), true);
    f.regularise(1);
    EXPECT_EQ(f.edges.size(), 4u);
    EXPECT_TRUE(f.closed);
    EXPECT_EQ(f.check_code(), 0);
    // The outline is only 4 long, so edges of length 9 would leave too few for a loop.
    EXPECT_EQ(shown([&] { f.regularise(9); }), " *** too few edges!\n");
    EXPECT_EQ(f.edges.size(), 4u);
}

TEST(Resample, merging_straight_runs) {
    Filament straight(line_points(11), false);
    // All ten edges lie on one line, so merging would leave too little; the whole change is
    // refused.
    EXPECT_EQ(shown([&] { EXPECT_FALSE(straight.merge_edges(5)); }),
              "merging angle less than 5.000000\n *** too much merging went on!\n");
    EXPECT_EQ(straight.edges.size(), 10u);

    Filament bent(bent_line(), false);
    // The right angle is wider than 5 degrees, so the corner stays and each straight half becomes
    // one edge.
    EXPECT_EQ(shown([&] { EXPECT_TRUE(bent.merge_edges(5)); }),
              "merging angle less than 5.000000\nmerged from 10 to 2 edges\n");
    EXPECT_EQ(bent.check_code(), 0);

    Filament zigzag({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, false);
    EXPECT_EQ(shown([&] { EXPECT_FALSE(zigzag.merge_edges(10)); }),
              "merging angle less than 10.000000\nnothing merged\n");
}

TEST(Resample, splitting_edges_into_parts) {
    Filament f(line_points(4), false);
    // The serial of the old point between edges 0 and 1. After the split that point ends edge 3,
    // and points put in between must have other serials.
    const uint32_t end_serial = f.edges[0].second.serial;
    f.split_edges_n(4);
    ASSERT_EQ(f.edges.size(), 12u);
    EXPECT_EQ(f.edges[3].second.serial, end_serial);
    EXPECT_NE(f.edges[1].first.serial, end_serial);
    EXPECT_EQ(f.edges[1].mark, 1022u);
    EXPECT_EQ(f.check_code(), 0);
    // Edge 5 is the second quarter of the old edge from 1 to 2.
    EXPECT_DOUBLE_EQ(f.edges[5].first.position[0], 1.25);
}

TEST(Resample, splitting_at_crossings_and_distances) {
    Filament open(line_points(4), false);
    EXPECT_FALSE(open.split_at_crossings());
    // A bow tie: edges 0 and 2 cross, so edges 1 and 3 (whose neighbours
    // they are) are split.
    Filament bow({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, true);
    EXPECT_TRUE(bow.split_at_crossings());
    EXPECT_EQ(bow.edges.size(), 6u);

    Filament a(line_points(3), false);
    Filament copy = a;
    EXPECT_EQ(a.distance_to(copy), 0.0);
    // A result of 0.0 does not prove that two filaments coincide: 2 edges against 3 edges
    // elsewhere on the axis give it too.
    EXPECT_EQ(a.distance_to(Filament(line_points(4, 7), false)), 0.0);
}
