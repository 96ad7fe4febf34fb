/*
 * Builds knots from separate open arcs, joins them into one closed component and reads the result
 * back from the arena. Ends meet in pots, which join_arcs finds by rounding end coordinates and
 * potAdd takes by name; join_prepare instead links the arcs in list order. A successful join
 * replaces the current knot, while a failed one must leave it alone. The layout strings give the
 * bead count followed by c for closed or o for open.
 */
#include "construct/arcjoin.h"

#include "edit_fixture.h"

namespace {

class ArcJoinTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // The pots live in a global, so each test starts from a fresh state whatever the one
        // before left in it.
        arc_join = ArcJoinState();
    }
};

Filament arc(const std::vector<Point3>& points) { return Filament(points, false); }

// Keeps the arcs in the given order and leaves all of them open.
Knot knot_of(const std::vector<std::vector<Point3>>& arcs) {
    Knot k;
    for (const auto& points : arcs) k.filaments.push_back(arc(points));
    return k;
}

// Lists the beads of all components in index order with their exact coordinates.
std::vector<Point3> arena_points() {
    std::vector<Point3> points;
    for (int b = 0; b < arena.bead_count; ++b)
        points.push_back({arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]});
    return points;
}

// The ends at 0.1 and 0.2 round to 0, giving the pots 0:0:0 and 3:0:0 with two ends each. Rounding
// only matches ends: all 4 + 4 beads keep their own coordinates.
TEST_F(ArcJoinTest, two_arcs_between_two_pots_use_both_arcs) {
    Knot k = knot_of({{{0, 0, 0}, {1, -1, 0}, {2, -1, 0}, {3, 0, 0}},
                      {{3, 0.2, 0}, {2, 1, 0}, {1, 1, 0}, {0.1, 0, 0}}});
    ASSERT_TRUE(k.join_arcs());
    EXPECT_EQ(layout(), "8c");
    const std::vector<Point3> expected = {{0, 0, 0},   {1, -1, 0}, {2, -1, 0}, {3, 0, 0},
                                          {3, 0.2, 0}, {2, 1, 0},  {1, 1, 0},  {0.1, 0, 0}};
    EXPECT_EQ(arena_points(), expected);
    EXPECT_TRUE(arena_consistent());
}

TEST_F(ArcJoinTest, a_triangle_of_arcs_becomes_one_loop_with_each_corner_twice) {
    // The middle arc runs against the others.
    Knot k = knot_of({{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}},
                      {{0, 4, 0}, {2, 2, 0}, {4, 0, 0}},
                      {{0, 4, 0}, {0, 2, 0}, {0, 0, 0}}});
    ASSERT_TRUE(k.join_arcs());
    EXPECT_EQ(layout(), "9c");
    // Each arc keeps its end beads, hence 3 x 3 = 9 beads and two at each corner. The longest
    // proper step, along the slanted side, is the root of 8, about 2.83, just under the limit of
    // 2.9. A middle arc left unreversed would give a jump of about 5.66.
    const std::vector<Point3> points = arena_points();
    for (const Point3& corner : {Point3{0, 0, 0}, Point3{4, 0, 0}, Point3{0, 4, 0}})
        EXPECT_EQ(std::count(points.begin(), points.end(), corner), 2);
    // Consecutive points never jump across the triangle.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        EXPECT_LE(std::hypot(points[i + 1][0] - points[i][0], points[i + 1][1] - points[i][1]), 2.9) << i;
}

// The ends -0.5 and 4.5 must become -1 and 5 to meet the second arc. Rounding halves to even would
// give 0 and 4, and no ends would match.
TEST_F(ArcJoinTest, ends_round_half_away_from_zero) {
    Knot k = knot_of({{{-0.5, 0, 0}, {2, 0, 0}, {4.5, 0, 0}}, {{5, 0, 0}, {2, 3, 0}, {-1, 0, 0}}});
    EXPECT_TRUE(k.join_arcs());
    EXPECT_EQ(layout(), "6c");
    EXPECT_EQ(k.filaments[0].start_pot, "-1:0:0");
    EXPECT_EQ(k.filaments[0].end_pot, "5:0:0");
}

// The open three-bead knot loaded first is the marker: `3o' after each attempt shows that it
// survived. Among the cases are an arc with both ends in pot 0:0:0, three ends sharing one pot,
// and a single arc, which is refused without a message.
TEST_F(ArcJoinTest, failures_leave_the_current_knot) {
    knot({{line_points(3), false}});
    const struct {
        Knot knot;
        const char* said;
    } cases[] = {
        {knot_of({{{0, 0, 0}, {1, 1, 0}, {0.2, 0.1, 0}}, {{5, 0, 0}, {6, 0, 0}}}),
         " *** endpoints in same pot\n\n\n *** endpoints in same pot!"},
        {knot_of({{{0, 0, 0}, {3, 0, 0}}, {{0, 0, 0}, {0, 3, 0}}, {{0, 0, 0}, {0, 0, 3}}}),
         "bad sizes! 3 3  0:0:0\n0: c0\n1: c1\n2: c2\n *** bad sizes!!\n"},
        {knot_of({{{0, 0, 0}, {3, 0, 0}}, {{3, 0, 0}, {0, 0, 0}}}),
         " *** less than 4 beads\n*** less than 4 beads"},
        {knot_of({{{0, 0, 0}, {3, 0, 0}}}), ""},
    };
    for (const auto& c : cases) {
        // The table entry is const and join_arcs writes to the filaments, so each case works on a
        // copy.
        Knot k = c.knot;
        bool joined = true;
        EXPECT_EQ(shown([&] { joined = k.join_arcs(); }), c.said);
        EXPECT_FALSE(joined);
        EXPECT_EQ(layout(), "3o");
    }
    // A closed filament is refused with the same message as an arc with both ends in one pot,
    // although its first and last points round to different places.
    Knot closed = knot_of({{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}, {{5, 0, 0}, {6, 0, 0}}});
    closed.filaments[0].close();
    EXPECT_EQ(shown([&] { EXPECT_FALSE(closed.join_arcs()); }), " *** endpoints in same pot\n\n\n *** endpoints in same pot!");
}

// The gaps between these arcs are far too wide for a shared pot, so the ring follows from the list
// order alone.
TEST_F(ArcJoinTest, join_prepare_makes_one_ring_in_list_order) {
    Knot k = knot_of({{{0, 0, 0}, {1, 0, 0}}, {{5, 5, 5}, {6, 5, 5}}, {{9, 0, 0}, {9, 1, 0}}});
    shown([&] { EXPECT_TRUE(k.join_prepare()); });
    EXPECT_EQ(layout(), "6c");
    EXPECT_EQ(arena_points().front(), (Point3{0, 0, 0}));
    EXPECT_EQ(arena_points().back(), (Point3{9, 1, 0}));
}

// The calls go potInit, potAdd for each arc, then potFinish. Names decide what meets: the ends (3,
// 0, 0) and (3, 1, 0) would round to different pots but are joined through B.
TEST_F(ArcJoinTest, the_pot_protocol_joins_named_pots) {
    std::string out = shown([] {
        potInit();
        potAdd(knot_of({{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}), "A", "B");
        potAdd(knot_of({{{3, 1, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}}}), "B", "A");
        EXPECT_TRUE(potFinish());
    });
    // potInit prints its name without a line break, so the next call's output follows directly;
    // only the first 19 characters are compared.
    EXPECT_EQ(out.substr(0, 19), "potInitpotAdd A B\nc");
    EXPECT_EQ(layout(), "8c");
    EXPECT_TRUE(arc_join.pots.empty());

    // One arc whose two ends share a pot closes on itself.
    shown([] {
        potInit();
        potAdd(knot_of({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}}}), "P", "P");
        EXPECT_TRUE(potFinish());
    });
    EXPECT_EQ(layout(), "5c");

    // A fresh open knot shows that finishing without any pots fails and leaves the arena as it
    // was.
    knot({{line_points(3), false}});
    out = shown([] {
        potInit();
        EXPECT_FALSE(potFinish());
    });
    EXPECT_EQ(out, "potInitpotFinish *** less than 4 beads\n*** less than 4 beads");
    EXPECT_EQ(layout(), "3o");
    EXPECT_TRUE(arena_consistent());
}

}  // namespace
