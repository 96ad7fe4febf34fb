/*
 * Reorders, removes and searches the filaments of a knot. The tests recognise filaments by their
 * serials, which stay with them when the list is rearranged, or by edge counts chosen to differ.
 * The last two tests go over edges and open ends instead, counting the pairs visited and picking
 * the ends nearest a point. There is no fixture, so a test that fills the arena clears it itself,
 * and one that raises params.verbose sets it back.
 */
#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "model/knot.h"

namespace {

Knot knot_of_edge_counts(const std::vector<int>& edges) {
    Knot k;
    // Filament i has the requested number of edges, hence one point more, and lies at y = i so
    // that no two coincide.
    for (size_t i = 0; i < edges.size(); ++i)
        k.filaments.push_back(Filament(line_points(edges[i] + 1, 0, static_cast<double>(i)), false));
    return k;
}

std::vector<uint32_t> serials(const Knot& k) {
    std::vector<uint32_t> out;
    for (const Filament& f : k.filaments) out.push_back(f.serial);
    return out;
}

}  // namespace

TEST(FilamentList, sort_by_edge_count_is_stable) {
    Knot k = knot_of_edge_counts({5, 3, 3});
    const std::vector<uint32_t> before = serials(k);
    params.verbose = 1;
    EXPECT_EQ(shown([&] { k.sort_filaments(0); }), "");
    // The order is ascending: 5, 3, 3 becomes 3, 3, 5. The two filaments of three edges keep their
    // order, which the serials show and edge counts could not.
    EXPECT_EQ(serials(k), (std::vector<uint32_t>{before[1], before[2], before[0]}));
    // Modes 4 and 7 leave the order alone and print nothing even at the higher verbosity, unlike
    // mode 5 below.
    for (uint32_t mode : {4u, 7u}) {
        const std::vector<uint32_t> now = serials(k);
        params.verbose = 2;
        EXPECT_EQ(shown([&] { k.sort_filaments(mode); }), "");
        EXPECT_EQ(serials(k), now);
    }
    EXPECT_EQ(shown([&] { k.sort_filaments(5); }), "reversing order of components\n");
    params.verbose = 1;
}

TEST(FilamentList, rotation_moves_each_filament_by_k) {
    const struct {
        int k;
        std::vector<int> order;
    } cases[] = {{1, {2, 0, 1}}, {-1, {1, 2, 0}}, {0, {0, 1, 2}}, {4, {2, 0, 1}}};
    // The filament at i moves to i + k modulo the list size. With k = 1 the last one comes to the
    // front, giving 2, 0, 1; k = 4 does the same with three filaments, and -1 turns the other way.
    for (const auto& c : cases) {
        Knot k = knot_of_edge_counts({1, 2, 3});
        const std::vector<uint32_t> s = serials(k);
        EXPECT_TRUE(k.rotate_filaments(c.k));
        EXPECT_EQ(serials(k), (std::vector<uint32_t>{s[c.order[0]], s[c.order[1]], s[c.order[2]]}))
            << c.k;
    }
}

TEST(FilamentList, keep_delete_swap_and_reap) {
    Knot one = knot_of_edge_counts({2});
    // A planted vertex number: keeping the sole filament succeeds without renumbering, so the 9 is
    // still there afterwards.
    one.filaments[0].edges[0].first.index = 9;
    EXPECT_TRUE(one.keep_filament(0));
    EXPECT_EQ(one.filaments[0].edges[0].first.index, 9u);
    EXPECT_FALSE(one.keep_filament(1));

    Knot k = knot_of_edge_counts({1, 2, 3});
    EXPECT_FALSE(k.delete_filament(3));
    EXPECT_FALSE(k.swap_filaments(0, -1));
    EXPECT_TRUE(k.swap_filaments(0, 2));
    EXPECT_EQ(k.filaments[0].edges.size(), 3u);
    EXPECT_FALSE(k.valid_pair(1, 1));
    k.set_filament_field(0);
    // With no filament carrying the value there is nothing to reap, and the result is false. When
    // all carry it, the call succeeds and leaves an empty knot.
    EXPECT_FALSE(k.reap_filaments(1));
    k.set_filament_field(1);
    EXPECT_TRUE(k.reap_filaments(1));
    EXPECT_TRUE(k.filaments.empty());
}

TEST(FilamentList, edge_pairs_skip_neighbours) {
    const struct {
        std::vector<TestComponent> arena;
        int pairs;
    } cases[] = {
        {{{square_points(), true}}, 2},
        {{{line_points(3), true}}, 0},
        {{{line_points(3), false}, {line_points(4, 0, 5), false}}, 6 + 1},
        {{{line_points(3), false}, {line_points(4, 0, 5), true}}, 8 + 2},
    };
    // Edges sharing a bead are left out. The closed square has 6 pairs less 4 neighbours, so 2; a
    // triangle has none left. Two and three open edges give 2 * 3 = 6 pairs across components,
    // plus 3 - 2 = 1 inside the longer one. Closing that one makes four edges: 8 across and 2
    // inside.
    for (const auto& c : cases) {
        fresh_arena();
        set_arena(c.arena);
        Knot k;
        k.capture_arena();
        int calls = 0;
        EXPECT_EQ(k.for_each_edge_pair([&](const Edge&, const Edge&) { ++calls; }), c.pairs);
        EXPECT_EQ(calls, c.pairs);
    }
}

TEST(FilamentList, nearest_open_ends_keeps_four_ordered_by_angle) {
    Knot k;
    k.filaments.push_back(Filament({{1, 0, 0}, {5, 0, 0}}, false));
    k.filaments.push_back(Filament({{0, 1, 0}, {0, 6, 0}}, false));
    k.filaments.push_back(Filament({{-1, 0, 0}, {-7, 0, 0}}, false));
    const double origin[3] = {0, 0, 0};
    // Distance decides which ends are kept, bearing decides their order: (5, 0) is the farthest of
    // the four and still comes second.
    const std::vector<Vertex> ends = k.nearest_open_ends(origin, M_PI / 2);
    ASSERT_EQ(ends.size(), 4u);
    // The four nearest drop (0, 6) and (-7, 0); with the angle pi/2 the
    // bearings are the plain atan2 angles, and (5, 0) ties with (1, 0).
    EXPECT_EQ(ends[0].position[0], 1.0);
    EXPECT_EQ(ends[1].position[0], 5.0);
    EXPECT_EQ(ends[2].position[1], 1.0);
    EXPECT_EQ(ends[3].position[0], -1.0);
    Knot closed;
    closed.filaments.push_back(Filament(square_points(), true));
    EXPECT_TRUE(closed.nearest_open_ends(origin, 0).empty());
}
