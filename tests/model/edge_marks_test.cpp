/*
 * Marks edges with numbers and then cuts, counts or trims filaments by those marks. The helpers
 * build a filament with a given number of edges, set marks on chosen positions and read them back
 * as a set of positions. A cut at a mark removes the edges carrying it and returns the runs
 * between them as new open filaments, which the knot puts in place of the old one. The tests use
 * no fixture, so a changed params.verbose stays in force for the tests that follow unless it is
 * set back.
 */
#include <gtest/gtest.h>

#include <set>

#include "arena_fixture.h"
#include "model/knot.h"

namespace {

Filament filament_of(int edges, bool closed) {
    std::vector<Point3> points;
    // A closed filament has as many points as edges, an open one has one more: six edges need 6
    // points closed and 7 open.
    const int n = closed ? edges : edges + 1;
    for (int i = 0; i < n; ++i) points.push_back({static_cast<double>(i), static_cast<double>(i % 2), 0});
    Filament f(points, closed);
    return f;
}

// Returns positions in the edge list, not serials, so the result is meaningful only until the
// filament is cut or reordered.
std::set<int> marked(const Filament& f, uint32_t mark) {
    std::set<int> edges;
    for (size_t i = 0; i < f.edges.size(); ++i)
        if (f.edges[i].mark == mark) edges.insert(static_cast<int>(i));
    return edges;
}

// Clears every other edge to 0 first, so that a cut at 1 meets the listed edges alone. The
// positions are not checked and must lie inside the edge list.
void mark_only(Filament& f, std::initializer_list<int> edges) {
    for (Edge& e : f.edges) e.mark = 0;
    for (int i : edges) f.edges[static_cast<size_t>(i)].mark = 1;
}

}  // namespace

TEST(EdgeMarks, runs_wrap_on_closed_filaments_and_stop_on_open_ones) {
    // With six edges the start is taken modulo 6, on open filaments too: -1 means edge 5 and 8
    // means edge 2. A negative count runs backwards, so 0 with -2 marks 0 and 5 on a closed
    // filament, but only 0 on an open one, where the run stops at the end. A count of 7 exceeds
    // the number of edges and marks nothing, while -6 just covers them all.
    const struct {
        int start, count;
        bool closed;
        std::set<int> expected;
    } cases[] = {
        {-1, 3, true, {5, 0, 1}}, {-1, 3, false, {5}},   {0, -2, true, {0, 5}},
        {0, -2, false, {0}},      {2, 7, true, {}},      {2, 0, true, {}},
        {8, 2, true, {2, 3}},     {4, -6, true, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        Filament f = filament_of(6, c.closed);
        ASSERT_EQ(f.edges.size(), 6u);
        for (Edge& e : f.edges) e.mark = 0;
        f.mark_run(c.start, c.count, 1);
        EXPECT_EQ(marked(f, 1), c.expected) << c.start << " " << c.count << " " << c.closed;
    }
    Filament empty;
    // Without edges there is nothing to reduce the start by, so the call has to return before any
    // modulo or access.
    empty.mark_run(0, 1, 1);
}

TEST(EdgeMarks, a_closed_filament_cut_once_becomes_one_spliced_open_piece) {
    Filament f = filament_of(10, true);
    // Serials are noted before the cut because positions shift while surviving edges keep their
    // serials. Removing edge 3 joins 4 to 9 with 0 to 2 across the old closing point: nine edges,
    // from old edge 4 to old edge 2.
    const uint32_t edge4 = f.edges[4].serial, edge2 = f.edges[2].serial;
    mark_only(f, {3});
    uint32_t count = 0;
    std::vector<Filament> pieces = f.cut_at_mark(1, count);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].edges.size(), 9u);
    EXPECT_EQ(pieces[0].edges.front().serial, edge4);
    EXPECT_EQ(pieces[0].edges.back().serial, edge2);
    EXPECT_FALSE(pieces[0].closed);
    EXPECT_EQ(pieces[0].check_code(), 0);
}

TEST(EdgeMarks, open_filaments_fall_into_the_runs_between_marked_edges) {
    // Marks 0 and 9 leave edges 1 to 8 as one piece; marks 4 and 5 leave 0 to 3 and 6 to 9. No
    // marks and all marks both give an empty list, so a caller needs the count, 0 or 10, to know
    // whether to keep the filament or drop it.
    const struct {
        std::initializer_list<int> marks;
        std::vector<size_t> pieces;
    } cases[] = {
        {{0, 9}, {8}},
        {{4, 5}, {4, 4}},
        {{}, {}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
    };
    for (const auto& c : cases) {
        Filament f = filament_of(10, false);
        mark_only(f, c.marks);
        uint32_t count = 0;
        std::vector<size_t> sizes;
        for (const Filament& piece : f.cut_at_mark(1, count)) sizes.push_back(piece.edges.size());
        EXPECT_EQ(sizes, c.pieces);
        EXPECT_EQ(count, c.marks.size());
    }
}

TEST(EdgeMarks, cutting_a_knot_names_and_colours_the_pieces_and_keeps_unmarked_filaments) {
    Knot knot;
    knot.filaments.push_back(filament_of(10, false));
    knot.filaments.push_back(filament_of(4, true));
    knot.filaments[0].colour[1] = 0.5;
    const std::string old_name = knot.filaments[0].name;
    const uint32_t untouched = knot.filaments[1].serial;
    // New edges carry 1022, which a cut at 1 leaves alone.
    EXPECT_EQ(knot.cut_marked(1), 0);
    EXPECT_EQ(knot.filaments.size(), 2u);
    knot.mark_all_edges(0);
    knot.apply_to_filaments(4, 2, 1);   // edges 4 and 5 of the arc, 0 and 1 of the loop
    // The result is the number of marked edges over all filaments, two in the arc and two in the
    // loop, not the number of pieces.
    EXPECT_EQ(knot.cut_marked(1), 4);
    ASSERT_EQ(knot.filaments.size(), 3u);
    EXPECT_EQ(knot.filaments[0].edges.size(), 4u);
    EXPECT_EQ(knot.filaments[1].edges.size(), 4u);
    EXPECT_EQ(knot.filaments[2].edges.size(), 2u);
    EXPECT_NE(knot.filaments[0].name, old_name);
    EXPECT_EQ(knot.filaments[0].name, "F" + std::to_string(knot.filaments[0].serial));
    EXPECT_EQ(knot.filaments[1].colour[1], 0.5);
    // The loop yields a single piece, yet that piece is a new filament with a new serial;
    // references by the old serial do not survive a cut.
    EXPECT_NE(knot.filaments[2].serial, untouched);
    for (const Filament& f : knot.filaments) EXPECT_FALSE(f.closed);
    // Numbering runs on across the pieces.
    EXPECT_EQ(knot.filaments[1].edges.front().first.index, 5u);
}

TEST(EdgeMarks, swapping_exchanges_two_marks_only) {
    Knot knot;
    knot.filaments.push_back(filament_of(3, false));
    knot.filaments[0].edges[0].mark = 0;
    knot.filaments[0].edges[1].mark = 1;
    // Both directions must happen in one pass per edge. Changing all 0 to 1 and then all 1 to 0
    // would leave both edges at 0.
    knot.swap_edge_marks(0, 1);
    EXPECT_EQ(knot.filaments[0].edges[0].mark, 1u);
    EXPECT_EQ(knot.filaments[0].edges[1].mark, 0u);
    EXPECT_EQ(knot.filaments[0].edges[2].mark, 1022u);
}

TEST(EdgeMarks, predicates_and_the_marking_report) {
    Knot knot;
    knot.name = "k";
    // The midpoints lie at x = -1.5, 0.75 and 3.75, so only edge 1 is within 1.
    knot.filaments.push_back(Filament({{-3, 0, 0}, {0, 0, 0}, {1.5, 0, 0}, {6, 0, 0}}, false));
    params.verbose = 3;
    EXPECT_EQ(shown([&] { knot.mark_edges(edge_midpoint_x_within_1, 7); }), "total edges marked in k with 7 is 1\n");
    params.verbose = 1;
    EXPECT_EQ(marked(knot.filaments[0], 7), std::set<int>{1});
    // Edge 2 runs from x = 1.5 to 6 and is not counted although its midpoint, 3.75, is within 5:
    // this predicate does not go by the midpoint.
    EXPECT_EQ(knot.filaments[0].mark_edges(edge_within_5_of_z_axis, 8), 2);
}

TEST(EdgeMarks, sala_test_keeps_a_range_of_edges) {
    Knot knot;
    knot.filaments.push_back(filament_of(10, false));
    const std::string out = shown([&] { knot.sala_test(2, 3); });
    EXPECT_EQ(out.substr(0, 16), "sala test 2 3\n>>");
    EXPECT_NE(out.find("keep 4, delete 6\n"), std::string::npos);
    EXPECT_EQ(params.verbose, 1);
    ASSERT_EQ(knot.filaments.size(), 1u);
    EXPECT_EQ(knot.filaments[0].edges.size(), 4u);
    // A second filament makes the knot unfit for this operation, which then prints its refusal.
    knot.filaments.push_back(filament_of(3, false));
    EXPECT_EQ(shown([&] { knot.sala_test(0, 1); }), " *** cant' do it\n");
}
