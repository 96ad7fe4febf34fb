/*
 * Moves knots between the global arena and a Knot and checks what arrives on each side.
 * capture_arena turns the arena's beads into filaments of vertices and edges, and install_arena
 * writes them back together with the counts, links, name and meta list. Because arena, params and
 * current_meta are shared by the whole program, SetUp starts each test from a fresh arena. The
 * later tests build filaments directly and check the texts, blending and copying that depend on
 * their edge counts and vertex numbers.
 */
#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "model/knot.h"

class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override { fresh_arena(); }
};

TEST_F(ConversionTest, capture_and_install_round_trip) {
    // The square takes beads 0 to 3 and the open line beads 4 to 6, with x running 5, 6, 7. Four
    // closed edges and two open ones give the string "4c:2o".
    set_arena({{square_points(), true}, {line_points(3, 5), false}});
    arena.components[0].rgb[1] = 0.5;
    Knot k;
    k.capture_arena();
    EXPECT_EQ(k.config_string(), "4c:2o");
    EXPECT_EQ(k.filaments[1].vertices[0].index, 4u);
    // Comparing serials shows that the last edge of a closed filament ends in the same vertex the
    // first edge starts from, not merely in one with equal coordinates.
    EXPECT_EQ(k.filaments[0].edges.back().second.serial, k.filaments[0].edges.front().first.serial);

    // Overwrites the arena with a nine-bead line, so the counts, flags and positions checked below
    // can come from the install alone.
    set_arena({{line_points(9), false}});
    ASSERT_TRUE(k.install_arena());
    EXPECT_EQ(arena.component_count, 2);
    EXPECT_EQ(arena.bead_count, 7);
    EXPECT_EQ(params.nbeads, 7);
    EXPECT_EQ(params.ncomps, 2);
    EXPECT_TRUE(arena.components[0].closed);
    EXPECT_FALSE(arena.components[1].closed);
    EXPECT_EQ(arena.components[0].rgb[1], 0.5);
    EXPECT_EQ(arena.components[1].first, 4);
    EXPECT_EQ(arena.components[1].last, 6);
    EXPECT_EQ(arena.bead_pos[2][0], 1.0);
    EXPECT_EQ(arena.bead_pos[2][1], 1.0);
    EXPECT_EQ(arena.bead_pos[6][0], 7.0);
    // The links of an open component wrap round too: bead 6 leads back to bead 4. Code that walks
    // the links must ask the closed flag whether that last step is a real edge.
    EXPECT_EQ(arena.bead_next[6], 4);
    EXPECT_EQ(arena.bead_prev[4], 6);
}

TEST_F(ConversionTest, capture_appends_after_existing_filaments) {
    set_arena({{line_points(3), false}});
    Knot k;
    // The empty filament must survive as entry 0. The captured line follows as entry 1, where
    // three open beads make two edges.
    k.new_filament();
    k.capture_arena();
    ASSERT_EQ(k.filaments.size(), 2u);
    EXPECT_EQ(k.filaments[1].edges.size(), 2u);
}

// The bead count after an install is what was written, also when the
// vertex lists no longer match the edges.
TEST_F(ConversionTest, bead_count_comes_from_the_beads_written) {
    Knot k;
    k.filaments.push_back(Filament(line_points(5), false));
    k.filaments[0].remove_end_edge(true);   // vertices not rebuilt: 5 vertices, 3 edges
    ASSERT_EQ(k.total_vertices(), 5);
    ASSERT_TRUE(k.install_arena());
    // Three edges of an open filament write 3 + 1 = 4 beads, although total_vertices still reports
    // 5. Taking the count from the vertex lists would claim a bead that was never written.
    EXPECT_EQ(arena.bead_count, 4);
    EXPECT_EQ(params.nbeads, 4);
}

TEST_F(ConversionTest, install_grows_the_arena_for_a_larger_knot) {
    Knot big;
    for (int c = 0; c < kStartComponents + 30; ++c)
        big.filaments.push_back(Filament(line_points(20, 0, c), false));
    // The arena already holds a square, so the exact counts below also show that an install
    // replaces the old contents and does not append to them.
    set_arena({{square_points(), true}});
    ASSERT_TRUE(big.install_arena());
    EXPECT_GE(arena.bead_capacity, (kStartComponents + 30) * 20);
    EXPECT_GE(arena.component_capacity, kStartComponents + 30);
    EXPECT_EQ(arena.component_count, kStartComponents + 30);
    EXPECT_EQ(arena.bead_count, (kStartComponents + 30) * 20);
    const ComponentRecord& last = arena.components[arena.component_count - 1];
    EXPECT_EQ(arena.bead_pos[last.last][0], 19.0);
    // Filament c lies at y = c, so the last one, c = kStartComponents + 29, shows that the final
    // component landed in its own place after the growth.
    EXPECT_EQ(arena.bead_pos[last.last][1], kStartComponents + 29.0);
    EXPECT_EQ(arena.bead_next[last.last], last.first);
}

TEST_F(ConversionTest, filaments_without_edges_do_not_read_past_their_vertices) {
    Knot k;
    k.new_filament();                 // no vertex at all: nothing installed
    k.new_filament();
    k.add_point(3, 4, 5);             // one vertex, no edge: one bead
    ASSERT_TRUE(k.install_arena());
    EXPECT_EQ(arena.component_count, 1);
    EXPECT_EQ(arena.bead_count, 1);
    EXPECT_EQ(arena.bead_pos[0][2], 5.0);
}

TEST_F(ConversionTest, names_meta_and_attributes_travel_with_the_knot) {
    set_arena({{line_points(3), false}});
    arena.knot_name = "trefoil";
    meta_set(current_meta, "Creator", "ann");
    Knot k;
    k.capture_arena();
    EXPECT_EQ(k.name, "trefoil");
    ASSERT_EQ(k.meta.size(), 1u);

    arena.knot_name = "other";
    current_meta.clear();
    meta_set(current_meta, "x", "1");
    // Takes over the filaments alone, leaving name and meta unset. Installing such a knot keeps
    // the arena's name and the current meta list and adds the attributes behind the existing
    // entries.
    Knot unnamed;
    unnamed.filaments = k.filaments;
    unnamed.attributes["colour"] = "red";
    ASSERT_TRUE(unnamed.install_arena());
    EXPECT_EQ(*arena.knot_name, "other");
    EXPECT_EQ(current_meta, (MetaList{{"x", "1"}, {"colour", "red"}}));

    // This knot has both a name and a meta list, so both replace what is there: the entries x and
    // colour disappear instead of being merged.
    ASSERT_TRUE(k.install_arena());
    EXPECT_EQ(*arena.knot_name, "trefoil");
    EXPECT_EQ(current_meta, (MetaList{{"Creator", "ann"}}));

    current_meta.clear();
    Knot empty_meta;
    empty_meta.capture_arena();
    EXPECT_TRUE(empty_meta.meta.empty());
}

TEST_F(ConversionTest, configuration_strings_stop_after_nine_entries) {
    Knot k;
    for (int i = 0; i < 10; ++i) k.filaments.push_back(Filament(line_points(2), false));
    // The dots come with the ninth entry whether or not a tenth follows, so ten and nine filaments
    // give the same string.
    const std::string nine = "1o:1o:1o:1o:1o:1o:1o:1o:1o...";
    EXPECT_EQ(k.config_string(), nine);
    k.filaments.pop_back();
    EXPECT_EQ(k.config_string(), nine);
    EXPECT_EQ(Knot().config_string(), "");
}

TEST_F(ConversionTest, describe_gives_edge_counts_and_vertex_ranges) {
    set_arena({{square_points(), true}, {line_points(3, 5), false}});
    Knot k;
    k.capture_arena();
    k.name = "K";
    // Vertex numbers run on from one filament to the next: the closed square with 4 edges has
    // vertices 0 to 3, the open line with 2 edges has one vertex more than edges, 4 to 6.
    k.number_vertices();
    const std::string text = k.describe();
    EXPECT_EQ(text, "K: number of filaments is 2\n" + k.filaments[0].name +
                        "(0): 4 edges, closed, vertices from 0 to 3\n" + k.filaments[1].name +
                        "(1): 2 edges, open, vertices from 4 to 6\n");
}

TEST_F(ConversionTest, interpolation_blends_matching_knots_and_refuses_others) {
    Knot a, b;
    a.filaments.push_back(Filament(line_points(3), false));
    b.filaments.push_back(Filament(line_points(3, 10), false));
    // The receiver must have the same configuration as both sources, so it starts as a copy of a.
    // Weight 0 gives a and weight 1 gives b: the last bead lies at x = 2 or x = 12.
    Knot k = a;
    ASSERT_TRUE(k.interpolate(a, b, 1.0));
    ASSERT_TRUE(k.install_arena());
    EXPECT_EQ(arena.bead_pos[0][0], 10.0);
    EXPECT_EQ(arena.bead_pos[2][0], 12.0);
    ASSERT_TRUE(k.interpolate(a, b, 0.0));
    ASSERT_TRUE(k.install_arena());
    EXPECT_EQ(arena.bead_pos[2][0], 2.0);

    Knot c;
    c.filaments.push_back(Filament(line_points(4), false));
    EXPECT_EQ(shown([&] { EXPECT_FALSE(k.interpolate(a, c, 0.5)); }),
              "mismatched configurations: 2o 3o 2o\n");
    // A mismatch prints a message and returns 0.0, the same value as for equal knots, so the
    // result alone does not tell the two cases apart.
    EXPECT_EQ(shown([&] { EXPECT_EQ(a.distance_to(c), 0.0); }),
              " *** other knot must have the same filament configuration\n");
    // Three vertex pairs, each 10 apart, give the root of 3 * 100: the squares are summed, not
    // averaged.
    EXPECT_DOUBLE_EQ(a.distance_to(b), std::sqrt(300.0));
}

TEST_F(ConversionTest, combined_copies_are_named_and_renumbered) {
    Knot a;
    a.filaments.push_back(Filament(line_points(3), false));
    Knot b = a;
    a.combine_copy(b);
    ASSERT_EQ(a.filaments.size(), 2u);
    EXPECT_EQ(a.filaments[1].name, a.filaments[0].name + " (copy)");
    // The serial is carried along by the copy, so within one knot two filaments can share it, and
    // the name is what differs. The vertices are renumbered: the first filament holds 0 to 2, the
    // copy starts at 3.
    EXPECT_EQ(a.filaments[1].serial, a.filaments[0].serial);
    EXPECT_EQ(a.filaments[1].edges[0].first.index, 3u);
}
