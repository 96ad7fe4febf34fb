/*
 * Tests the knot model: filaments made of edges, edges made of two vertices, and the knot that
 * gathers filaments. Identity rests on serial numbers, so two vertices at the same position are
 * still different, and neighbouring edges must share a vertex serial to be joined. Most edits work
 * on the edge list, and sanity_check then brings the separate vertex list back in step, with
 * check_code returning 0 once the two agree.
 */
#include "model/knot.h"

#include <gtest/gtest.h>

#include "arena_fixture.h"

namespace {

Filament open_filament(int n) { return Filament(line_points(n), false); }

}  // namespace

TEST(Filament, points_build_edges_and_close_reuses_the_first_vertex) {
    Filament f = open_filament(3);
    EXPECT_EQ(f.vertices.size(), 3u);
    EXPECT_EQ(f.edges.size(), 2u);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(f.vertices.size(), 3u);
    EXPECT_EQ(f.edges.size(), 3u);
    EXPECT_EQ(f.check_code(), 0);
    // Closing adds one edge from the last vertex back to the first, and it carries the first
    // vertex's own serial instead of a new vertex at the same place.
    EXPECT_EQ(f.edges.back().second.serial, f.edges.front().first.serial);

    Filament two = open_filament(2);
    EXPECT_FALSE(two.close());
    // Asking the constructor for a closed filament has the same limit as close(): two points stay
    // open.
    EXPECT_FALSE(Filament(line_points(2), true).closed);
}

TEST(Filament, serials_names_and_marks_of_new_objects) {
    Filament a, b;
    EXPECT_EQ(b.serial, a.serial + 1);
    EXPECT_EQ(a.name, "F" + std::to_string(a.serial));
    Edge e;
    EXPECT_EQ(e.mark, 1022u);
    EXPECT_EQ(e.second.serial, e.first.serial + 1);
    const uint32_t before = stored_knot_serials.vertices;
    Edge joined(e.first, e.second);
    // Building an edge from two given vertices still uses up two vertex serials, although the edge
    // ends up with the serials passed in.
    EXPECT_EQ(stored_knot_serials.vertices, before + 2);
    EXPECT_EQ(joined.first.serial, e.first.serial);
}

TEST(Filament, copies_keep_every_serial) {
    Knot k;
    k.new_filament();
    k.add_point(0, 0, 0);
    k.add_point(1, 0, 0);
    Knot copy = k;
    EXPECT_EQ(copy.serial, k.serial);
    EXPECT_EQ(copy.filaments[0].serial, k.filaments[0].serial);
    EXPECT_EQ(copy.filaments[0].edges[0].serial, k.filaments[0].edges[0].serial);
    EXPECT_EQ(copy.filaments[0].vertices[1].serial, k.filaments[0].vertices[1].serial);
}

TEST(Filament, open_rotate_and_reverse) {
    Filament triangle(line_points(3), true);
    ASSERT_TRUE(triangle.closed);
    EXPECT_TRUE(triangle.open());
    EXPECT_EQ(triangle.edges.size(), 2u);
    Filament closed_two = open_filament(3);
    closed_two.closed = 1;
    closed_two.edges.pop_back();   // a closed filament of one edge cannot open
    EXPECT_FALSE(closed_two.open());

    Filament pentagon(line_points(5), true);
    std::vector<uint32_t> serials;
    for (const Edge& e : pentagon.edges) serials.push_back(e.serial);
    pentagon.rotate_edges(-1);
    // The edge at new index i comes from old index i + shift, modulo the count: with -1 and five
    // edges, index 0 takes old edge 4 and index 1 takes old edge 0.
    EXPECT_EQ(pentagon.edges[0].serial, serials[4]);
    EXPECT_EQ(pentagon.edges[1].serial, serials[0]);

    Filament single = open_filament(2);
    const uint32_t a = single.edges[0].first.serial, b = single.edges[0].second.serial;
    single.reverse();
    ASSERT_EQ(single.edges.size(), 1u);
    // Reversing must swap the two ends inside an edge as well as the order of edges; a single edge
    // shows the swap alone.
    EXPECT_EQ(single.edges[0].first.serial, b);
    EXPECT_EQ(single.edges[0].second.serial, a);
}

TEST(Filament, vertices_follow_the_edges_only_after_a_sanity_check) {
    Filament f = open_filament(4);
    EXPECT_TRUE(f.remove_end_edge(true));
    // The edge is gone but its vertex is still listed, so four vertices face two edges and the
    // code is 3.
    EXPECT_EQ(f.check_code(), 3);
    f.sanity_check();
    EXPECT_EQ(f.check_code(), 0);
    EXPECT_EQ(f.vertices.size(), 3u);

    Filament g = open_filament(2);
    const Vertex v(-1, 0, 0);
    EXPECT_TRUE(g.attach_vertex(false, v));
    // Passing false attaches at the front, yet the new vertex waits at the back of the list until
    // sanity_check puts it in edge order.
    EXPECT_EQ(g.vertices.back().serial, v.serial);
    g.sanity_check();
    EXPECT_EQ(g.vertices.front().serial, v.serial);
    EXPECT_EQ(g.check_code(), 0);
}

TEST(Filament, check_codes_of_broken_filaments) {
    Filament self_loop = open_filament(2);
    self_loop.edges[0].second = self_loop.edges[0].first;
    self_loop.vertices.pop_back();
    // The list keeps the two entries that one open edge needs, so the code reports the loop and
    // not a wrong vertex count.
    self_loop.vertices.push_back(self_loop.edges[0].first);
    EXPECT_EQ(self_loop.check_code(), 5);

    Filament gap = open_filament(3);
    // The new vertex has the same position as the old one but another serial, which is enough to
    // count as a gap.
    gap.edges[1].first = Vertex(1, 0, 0);
    EXPECT_EQ(gap.check_code(), 6);

    Filament loose(line_points(4), true);
    loose.edges.back().second = Vertex(0, 0, 0);
    EXPECT_EQ(loose.check_code(), 4);
}

TEST(Filament, ends_that_meet_close_the_filament) {
    Filament f({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, false);
    // The last point repeats the first, so closing joins the two ends and adds no edge: three
    // edges before, three after.
    EXPECT_TRUE(f.close_if_ends_meet());
    EXPECT_TRUE(f.closed);
    EXPECT_EQ(f.edges.size(), 3u);
    f.sanity_check();
    EXPECT_EQ(f.check_code(), 0);
}

TEST(Filament, geometry_queries) {
    Filament square(square_points(2), true);
    EXPECT_DOUBLE_EQ(square.length(), 8.0);
    double c[3];
    square.centre(c);
    EXPECT_DOUBLE_EQ(c[0], 1.0);
    EXPECT_DOUBLE_EQ(c[1], 1.0);
    const double inside[3] = {1, 1, 0}, outside[3] = {3, 1, 0};
    EXPECT_TRUE(square.contains_xy(inside));
    EXPECT_FALSE(square.contains_xy(outside));
    const double above[3] = {1, 1, 5};
    // The nearest edge is 1 away in the plane and 5 below, hence sqrt(1 + 25).
    EXPECT_DOUBLE_EQ(square.distance_to_point(above), std::sqrt(26.0));
    size_t pos = 3;
    EXPECT_TRUE(square.next_edge(pos));
    // On a closed filament the step from the last index, 3, wraps to 0; on the open arc there is
    // nothing after index 1.
    EXPECT_EQ(pos, 0u);
    Filament arc = open_filament(3);
    pos = 1;
    EXPECT_FALSE(arc.next_edge(pos));
}

TEST(Knot, builder_closes_only_on_bit_zero_and_ignores_points_before_a_filament) {
    Knot k;
    EXPECT_FALSE(k.add_point(1, 2, 3));
    k.set_close_flag(1);
    const float red[3] = {1, 0, 0};
    k.set_colour(red);
    EXPECT_EQ(k.flags, 0u);
    for (uint32_t flag : {1u, 2u}) {
        k.new_filament();
        k.set_close_flag(flag);
        for (const Point3& p : square_points()) k.add_point(p[0], p[1], p[2]);
    }
    k.set_colour(red);
    k.finish();
    EXPECT_TRUE(k.filaments[0].closed);
    EXPECT_FALSE(k.filaments[1].closed);
    EXPECT_EQ(k.flags, 1u);
    // The closed square has four edges and the open one three, while both keep four vertices.
    EXPECT_EQ(k.num_edges(), 7);
    EXPECT_EQ(k.total_vertices(), 8);
    double box[6];
    Knot().bounding_box(box);
    // A knot without points gives a very wide box instead of an inverted or zero-sized one.
    EXPECT_EQ(box[0], -1e9);
    EXPECT_EQ(box[3], 1e9);
}
