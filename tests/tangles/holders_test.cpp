// Tangle holders: the frames of validation, the embedding, the cube layout,
// selection by clicks, holders at the crossings of a cut, and the table's
// growth, refusals and file section.
#include "tangles/holders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "../model/arena_check.h"
#include "../model/arena_fixture.h"
#include "core/util/vec3.h"
#include "model/display_link.h"
#include "model/native_file.h"

namespace {

// Each test runs on a new fixture with an empty arena, no holders and quiet commands. Tests may
// then put their own function in the display link's projection pointer, because the old pointer is
// kept and put back afterwards.
class HolderTest : public testing::Test {
protected:
    void SetUp() override {
        run_line("");   // registers the commands the holders compose
        fresh_arena();
        params.verbose = 0;
        // The order matters: the assignment replaces the whole state, table included, so the table
        // has to be allocated after it. The tests read records of the table by index and need it
        // to have its starting size, whatever an earlier test grew it to.
        tangle_holders = TangleHolderState();
        tholder_alloc(kStartHolders);
    }
    void TearDown() override { display_link.project_to_window = saved_projection_; }
    // Initialised while the fixture is constructed, before the test body runs, so it holds the
    // projection as it was before a test could replace it.
    void (*saved_projection_)(const double*, double*) = display_link.project_to_window;
};

// The triple product (u x v) . w. For an orthonormal frame it is 1 when the frame is right-handed
// and -1 when it is left-handed: the x, y and z axes give 1, and swapping the first two gives -1.
double det(const double* u, const double* v, const double* w) {
    double c[3];
    vec3_cross(c, u, v);
    return vec3_dot(c, w);
}

// Four open arcs of two beads whose first beads lie round (1, 2, 0.5) at
// uneven distances and heights, so that no frame is an axis frame.
void four_arcs() {
    // The second bead of each arc has three times the x and y of the first, so the arcs run
    // outwards and leave the four first beads as the inner ends.
    const double ends[4][3] = {{2.3, 2.9, 0.7}, {0.1, 3.2, 0.2}, {-0.2, 1.1, 0.9}, {1.8, 0.6, 0.3}};
    std::vector<TestComponent> arcs;
    for (const auto& e : ends) arcs.push_back({{{e[0], e[1], e[2]}, {3 * e[0], 3 * e[1], e[2]}}, false});
    set_arena(arcs);
}

TEST_F(HolderTest, validated_frames_are_orthonormal_and_handed_as_their_hand_says) {
    run_line("tholder cube");
    run_line("tholder hand 1");
    run_line("tholder flip 4");
    ASSERT_EQ(tangle_holders.count, 6);
    // Copied out of the table, because the commands below empty it and write other holders into
    // the same records. The copies take indices 0 to 5 and the three made from the arcs take 6 to
    // 8.
    std::vector<TangleHolder> holders(tangle_holders.table.begin(), tangle_holders.table.begin() + 6);
    four_arcs();
    run_line("tholder init");
    run_line("tholder f0 f1 f2 f3");
    run_line("tholder f0 f1 f2 f3 L");
    run_line("tholder f3 f0 f1 f2 l");
    ASSERT_EQ(tangle_holders.count, 3);
    holders.insert(holders.end(), tangle_holders.table.begin(), tangle_holders.table.begin() + 3);
    for (size_t k = 0; k < holders.size(); ++k) {
        const TangleHolder& h = holders[k];
        EXPECT_EQ(h.checked, 1) << k;
        EXPECT_NEAR(vec3_length(h.u), 1, 1e-12) << k;
        EXPECT_NEAR(vec3_length(h.v), 1, 1e-12) << k;
        EXPECT_NEAR(vec3_length(h.w), 1, 1e-12) << k;
        EXPECT_NEAR(vec3_dot(h.u, h.v), 0, 1e-12) << k;
        EXPECT_NEAR(vec3_dot(h.v, h.w), 0, 1e-12) << k;
        EXPECT_NEAR(vec3_dot(h.w, h.u), 0, 1e-12) << k;
        // A set hand means a mirrored holder, whose frame must have determinant -1. This ties the
        // stored flag to the vectors, which the length and angle checks above cannot do.
        EXPECT_NEAR(det(h.u, h.v, h.w), h.hand ? -1 : 1, 1e-12) << k;
    }
    // Index 1 is the cube holder changed by `tholder hand 1`. Indices 7 and 8 are the second and
    // third holders made from the arcs, with `L` and `l`, so both cases of the letter are
    // accepted.
    EXPECT_EQ(holders[1].hand, 1);
    EXPECT_EQ(holders[7].hand, 1);
    EXPECT_EQ(holders[8].hand, 1);
}

TEST_F(HolderTest, embedding_puts_the_beads_on_the_holders_circle_at_45_degrees) {
    four_arcs();
    run_line("tholder f0 f1 f2 f3");
    // Zero stands for the command without a radius. The holder's own radius is then the one the
    // beads are measured against, and with 2.5 the holder must also have taken that value.
    for (double r : {0.0, 2.5}) {
        run_line(r > 0 ? "tholder embed 2.5" : "tholder embed");
        const TangleHolder& h = tangle_holders.table[0];
        if (r > 0) {
            EXPECT_EQ(h.radius, 2.5);
        }
        const double angles[4] = {45, 135, 225, 315};
        for (int i = 0; i < 4; ++i) {
            double d[3];
            vec3_sub(d, arena.bead_pos[h.bead[i]], h.centre);
            EXPECT_NEAR(vec3_length(d), h.radius, 1e-12) << i;
            EXPECT_NEAR(vec3_dot(d, h.w), 0, 1e-12) << i;
            // The angle is measured in the holder's own plane, from u towards v. Since atan2 gives
            // -180 to 180 degrees, the third and fourth beads come out as -135 and -45, and adding
            // 360 turns them into 225 and 315.
            double a = std::atan2(vec3_dot(d, h.v), vec3_dot(d, h.u)) * 180 / M_PI;
            if (a < 0) a += 360;
            EXPECT_NEAR(a, angles[i], 1e-9) << i;
        }
    }
}

TEST_F(HolderTest, the_cube_joins_twelve_straight_arcs_by_six_holders_on_the_faces) {
    for (int n : {2, 5}) {
        run_line("tholder cube " + std::to_string(n));
        ASSERT_EQ(arena.bead_count, 12 * n);
        ASSERT_EQ(arena.component_count, 12);
        EXPECT_TRUE(arena_consistent());
        ASSERT_EQ(tangle_holders.count, 6);
        // A multiset, so that a bead used by two holders shows as a count of 2. Six holders of
        // four beads make 24 entries, exactly the two ends of each of the twelve arcs.
        std::multiset<int> ends;
        std::set<std::vector<double>> centres;
        for (int k = 0; k < 6; ++k) {
            const TangleHolder& h = tangle_holders.table[k];
            EXPECT_EQ(h.checked, 1);
            EXPECT_EQ(h.mass, 1.0);
            EXPECT_NEAR(h.radius, 1, 1e-12);
            EXPECT_NEAR(vec3_length(h.centre), 2, 1e-12);
            // The face's normal points out of the cube.
            EXPECT_NEAR(vec3_dot(h.w, h.centre), 2, 1e-12);
            centres.insert({h.centre[0], h.centre[1], h.centre[2]});
            for (int b : h.bead) ends.insert(b);
        }
        EXPECT_EQ(centres.size(), 6u);
        for (int c = 0; c < 12; ++c) {
            const ComponentRecord& r = arena.components[c];
            EXPECT_FALSE(r.closed);
            EXPECT_EQ(ends.count(r.first), 1u) << c;
            EXPECT_EQ(ends.count(r.last), 1u) << c;
            // An arc must lead from one face to another; both ends in the same holder would join a
            // face to itself.
            EXPECT_NE(tholder_containing(r.first), tholder_containing(r.last)) << c;
            for (int j = r.first; j <= r.last; ++j) {
                double expected[3];
                // Beads are evenly spaced on the straight line between the arc's ends: with n = 5
                // they lie at fractions 0, 0.25, 0.5, 0.75 and 1.
                vec3_lerp(expected, arena.bead_pos[r.first], arena.bead_pos[r.last],
                          static_cast<double>(j - r.first) / (n - 1));
                EXPECT_NEAR(vec3_distance(expected, arena.bead_pos[j]), 0, 1e-12);
            }
        }
    }
    EXPECT_EQ(run_line("tholder cube 1"), " *** number of beads per component must be at least 2\n");
    EXPECT_EQ(run_line("tholder cube 2000"), " *** too many beads (24000) per component\n");
    // The number reported is 12 times 2147483647: the argument is held to the largest 32-bit
    // integer, and the product is formed in a wider type, so it does not wrap round to a small
    // count that would pass.
    EXPECT_EQ(run_line("tholder cube 3000000000"),
              " *** too many beads (25769803764) per component\n");
    // The refused commands leave the last good layout in place, 12 arcs of 5 beads.
    EXPECT_EQ(arena.bead_count, 60);
}

// The trefoil ((2 + cos 3t) cos 2t, (2 + cos 3t) sin 2t, sin 3t) with 48
// beads half a step off t = 0, so that its crossings lie inside edges.
void trefoil48() {
    std::vector<Point3> points;
    for (int k = 0; k < 48; ++k) {
        const double t = 2 * M_PI * (k + 0.5) / 48;
        points.push_back({(2 + std::cos(3 * t)) * std::cos(2 * t), (2 + std::cos(3 * t)) * std::sin(2 * t),
                          std::sin(3 * t)});
    }
    set_arena({{points, true}});
}

// The edges of a closed polygon whose projections along z cross another.
std::set<int> crossing_edges(const std::vector<Point3>& p) {
    // Edge i runs from point i to the next one, wrapping at the end. Pairs start at j = i + 2
    // because neighbouring edges share a point, and edge 0 with edge n - 1 is skipped for the same
    // reason. The crossing is solved as a + s(b - a) = c + t(d - c) in x and y. Parallel edges
    // have den = 0 and are passed over, and the strict bounds on s and t leave out edges that only
    // touch at an end.
    std::set<int> edges;
    const int n = static_cast<int>(p.size());
    for (int i = 0; i < n; ++i)
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            const Point3 &a = p[i], &b = p[(i + 1) % n], &c = p[j], &d = p[(j + 1) % n];
            const double den = (b[0] - a[0]) * (d[1] - c[1]) - (b[1] - a[1]) * (d[0] - c[0]);
            if (den == 0) continue;
            const double s = ((c[0] - a[0]) * (d[1] - c[1]) - (c[1] - a[1]) * (d[0] - c[0])) / den;
            const double t = ((c[0] - a[0]) * (b[1] - a[1]) - (c[1] - a[1]) * (b[0] - a[0])) / den;
            if (s > 0 && s < 1 && t > 0 && t < 1) {
                edges.insert(i);
                edges.insert(j);
            }
        }
    return edges;
}

TEST_F(HolderTest, cutting_a_trefoil_at_its_crossings_frees_four_ends_round_each_for_a_holder) {
    trefoil48();
    std::vector<Point3> before;
    for (int i = 0; i < 48; ++i)
        before.push_back({arena.bead_pos[i][0], arena.bead_pos[i][1], arena.bead_pos[i][2]});
    const std::set<int> expected = crossing_edges(before);
    // Three crossings with two edges each, and no edge taking part in two of them.
    ASSERT_EQ(expected.size(), 6u);
    run_line("cut xings 0.5");
    // Cutting removes edges and no beads: one closed component with six edges gone becomes six
    // open arcs.
    ASSERT_EQ(arena.bead_count, 48);
    ASSERT_EQ(arena.component_count, 6);
    // The edges gone are those from each arc's last bead to the next arc's
    // first, found by position in the polygon as it was.
    const auto index_of = [&](int bead) {
        // The match is exact, so it also demands that the cut leaves bead positions untouched; a
        // moved bead gives -1 and fails the checks below.
        for (int i = 0; i < 48; ++i)
            if (vec3_distance(arena.bead_pos[bead], before[i].data()) == 0) return i;
        return -1;
    };
    std::set<int> cut;
    for (int c = 0; c < 6; ++c) {
        EXPECT_FALSE(arena.components[c].closed);
        const int last = index_of(arena.components[c].last);
        // Arc c + 1 must start where arc c stopped, one edge further on, so the missing edge has
        // the index of the last bead. The remainder handles a gap between points 47 and 0.
        EXPECT_EQ(index_of(arena.components[(c + 1) % 6].first), (last + 1) % 48);
        cut.insert(last);
    }
    EXPECT_EQ(cut, expected);
    ASSERT_TRUE(tangle_holders.points_set);
    ASSERT_EQ(tangle_holders.points.size(), 3u);
    run_line("tholder auto");
    ASSERT_EQ(tangle_holders.count, 3);
    std::set<int> used;
    for (int k = 0; k < 3; ++k) {
        const TangleHolder& h = tangle_holders.table[k];
        EXPECT_EQ(h.checked, 1);
        // Each holder sits at its own crossing, with the four ends round it.
        int nearest = 0;
        for (int q = 1; q < 3; ++q)
            if (std::hypot(h.centre[0] - tangle_holders.points[q].x, h.centre[1] - tangle_holders.points[q].y) <
                std::hypot(h.centre[0] - tangle_holders.points[nearest].x,
                           h.centre[1] - tangle_holders.points[nearest].y))
                nearest = q;
        // Three different nearest points among three holders mean one holder for each crossing.
        used.insert(nearest);
        // Distances are taken in x and y only, since a crossing is a meeting of projections along
        // z and its two strands lie at different heights.
        for (int b : h.bead)
            EXPECT_LT(std::hypot(arena.bead_pos[b][0] - tangle_holders.points[nearest].x,
                                 arena.bead_pos[b][1] - tangle_holders.points[nearest].y),
                      0.5);
    }
    EXPECT_EQ(used.size(), 3u);
}

TEST_F(HolderTest, cutting_at_one_crossing_keeps_the_mode_and_lists_every_point_sorted_by_x) {
    trefoil48();
    // Sets a mode that the `cut xings` command must leave as it was; its trailing `mode` prints
    // the setting after the cut.
    run_line("cut out");
    EXPECT_EQ(run_line("cut xings 0.5 1 mode"),
              "cutting cylinder radius 0.500000 at -1.964022,-0.000000\n"
              "current cut mode is `out | outside'\n");
    // One crossing takes two edges from the closed curve, which leaves two arcs. The trefoil's
    // crossings lie at about 60, 180 and 300 degrees, so the point cut at x = -1.964022 is the
    // leftmost, while the other two have x near 0.98.
    EXPECT_EQ(arena.component_count, 2);
    ASSERT_EQ(tangle_holders.points.size(), 3u);
    EXPECT_TRUE(std::is_sorted(tangle_holders.points.begin(), tangle_holders.points.end(),
                               [](const CrossingPoint& a, const CrossingPoint& b) { return a.x < b.x; }));
    // Puts the cut mode back, so that later tests do not inherit `out`.
    run_line("cut in");
}

TEST_F(HolderTest, the_point_list_is_sorted_by_x_keeping_ties_in_their_order) {
    // The y values label the entries: those with x = 1 come first as 5, 6, then those with x = 2
    // as 0, 1, each pair in its input order. An unstable sort could swap them.
    tholder_set_point_list({{2, 0, 0, 0.1, 1}, {1, 5, 0, 0.2, 1}, {2, 1, 0, 0.3, -1}, {1, 6, 0, 0.4, 1}});
    std::vector<double> ys;
    for (const CrossingPoint& p : tangle_holders.points) ys.push_back(p.y);
    EXPECT_EQ(ys, (std::vector<double>{5, 6, 0, 1}));
}

// The view as a plain map: window pixel (500 + 100 x, 500 + 100 y).
void flat_view(const double* p, double* w) {
    w[0] = 500 + 100 * p[0];
    w[1] = 500 + 100 * p[1];
    w[2] = 0;
}

// Four arcs whose inner ends lie round the origin at NE, NW, SW and SE, in
// a shuffled order of components.
void four_ends_round_the_origin() {
    // Components 0 to 3 point NW, SE, NE and SW, and the inner end of component c is bead 2c. A
    // holder listing beads in component order would therefore not go round the origin.
    const double dirs[4][2] = {{-1, 1}, {1, -1}, {1, 1}, {-1, -1}};
    std::vector<TestComponent> arcs;
    for (const auto& d : dirs) arcs.push_back({{{0.3 * d[0], 0.3 * d[1], 0}, {3 * d[0], 3 * d[1], 0}}, false});
    set_arena(arcs);
}

TEST_F(HolderTest, a_click_makes_a_holder_from_the_four_nearest_ends_counter_clockwise_from_east) {
    display_link.project_to_window = flat_view;
    four_ends_round_the_origin();
    const std::string made = shown([] { tholder_select_at(500, 500, false, false); });
    // NE is bead 4 (component 2), NW 0, SW 6, SE 2.
    EXPECT_EQ(made, "\n *** creating new tangle holder with beads 4 0 6 2\ntholder 4 0 6 2\nYarnwork> ");
    ASSERT_EQ(tangle_holders.count, 1);
    // A reference into the table, so the checks after each later click see the changed record.
    const TangleHolder& h = tangle_holders.table[0];
    EXPECT_EQ(std::vector<int>(h.bead, h.bead + 4), (std::vector<int>{4, 0, 6, 2}));
    EXPECT_NEAR(h.w[2], 1, 1e-12);   // facing the viewer
    // The clicks build on each other. Shift reverses 4 0 6 2 to 2 6 0 4 and sets the hand; Control
    // moves the first bead to the end, giving 6 0 4 2; both together swap within each pair, giving
    // 0 6 2 4, and keep the hand.
    const struct {
        bool shift, control;
        const char* runs;
        int beads[4];
        int hand;
    } clicks[] = {
        {false, false, "", {4, 0, 6, 2}, 0},
        {true, false, "tholder hand 0\nYarnwork> ", {2, 6, 0, 4}, 1},
        {false, true, "tholder shift 0 1\nYarnwork> ", {6, 0, 4, 2}, 1},
        {true, true, "tholder flip 0\nYarnwork> ", {0, 6, 2, 4}, 1},
    };
    for (const auto& c : clicks) {
        EXPECT_EQ(shown([&] { tholder_select_at(510, 490, c.shift, c.control); }), c.runs);
        EXPECT_EQ(std::vector<int>(h.bead, h.bead + 4), std::vector<int>(c.beads, c.beads + 4)) << c.runs;
        EXPECT_EQ(h.hand, c.hand) << c.runs;
    }
    // The far ends of the arcs are nearest to a click far out: two of them
    // are in no holder, two in holder 0.
    EXPECT_EQ(shown([] { tholder_select_at(800, 500, false, false); }),
              "\nfour closest beads are in different tangle holders!\nignoring selection...\n");
    // Pixel (800, 500) is the point (3, 0). Beads 4 and 2 are about 2.72 away and the free beads 5
    // and 3 are 3 away, ahead of beads 0 and 6 at about 3.31, so the four are mixed and no holder
    // is added.
    EXPECT_EQ(tangle_holders.count, 1);
}

TEST_F(HolderTest, simulated_clicks_at_the_points_make_holders_quietly_and_a_short_click_ends_selection) {
    display_link.project_to_window = flat_view;
    four_ends_round_the_origin();
    EXPECT_EQ(run_line("tholder oauto"), " *** no point list set\n");
    EXPECT_EQ(run_line("tholder auto"), " *** no point list set\n");
    tholder_set_point_list({{0, 0, 0, M_PI / 4, 1}});
    EXPECT_EQ(run_line("tholder oauto"), "");
    params.verbose = 1;
    // The holder from the run before has to go first, so that the click makes a new one instead of
    // landing on it.
    run_line("tholder init");
    EXPECT_EQ(run_line("tholder oauto"), "0: 0.000,0.000  angle = 45\n");
    ASSERT_EQ(tangle_holders.count, 1);
    EXPECT_EQ(std::vector<int>(tangle_holders.table[0].bead, tangle_holders.table[0].bead + 4),
              (std::vector<int>{4, 0, 6, 2}));
    // The quiet flag must be off again after oauto, since the direct click below is expected to
    // print.
    EXPECT_FALSE(tangle_holders.quiet);
    // With three arcs there are only six ends, all taken; with two, four.
    set_arena({{{{0, 0, 0}, {1, 0, 0}}, false}, {{{0, 1, 0}, {1, 1, 0}}, false}});
    // The old holder names beads of the arena just replaced, which has only beads 0 to 3.
    run_line("tholder init");
    // Set by hand, so that the last check can see the short click turn it off.
    tangle_holders.selecting = true;
    EXPECT_EQ(shown([] { tholder_select_at(500, 500, false, false); }),
              "\n *** creating new tangle holder with beads 3 2 0 1\ntholder 3 2 0 1\n"
              "Yarnwork> ");
    set_arena({{{{0, 0, 0}, {1, 0, 0}}, false}});
    EXPECT_EQ(shown([] { tholder_select_at(500, 500, false, false); }),
              "tangle holder selection ended\nYarnwork> ");
    EXPECT_FALSE(tangle_holders.selecting);
}

TEST_F(HolderTest, a_larger_table_keeps_the_holders_in_use_and_zeroes_only_the_new_records) {
    run_line("tholder cube");
    const std::string listing = run_line("tholder");
    // A request below the present size does not shrink the table; it only reports the size.
    EXPECT_EQ(run_line("tholder alloc 50"), "maximum number of tangle holders is 102\n");
    EXPECT_EQ(run_line("tholder alloc 4445"), " *** absurd number (4445) of tangle holders requested\n");
    EXPECT_EQ(run_line("tholder alloc 300"), "");
    ASSERT_EQ(tangle_holders.table.size(), 300u);
    EXPECT_EQ(run_line("tholder"), listing);
    for (size_t k = 6; k < 300; ++k) {
        const TangleHolder& h = tangle_holders.table[k];
        EXPECT_TRUE(h.bead[0] == 0 && h.hand == 0 && h.checked == 0 && h.radius == 0) << k;
    }
}

TEST_F(HolderTest, a_bad_bead_refuses_only_the_new_holder) {
    run_line("tholder cube");
    // The default cube has 24 beads, so 0 to 23 are valid. The message gives the position in the
    // holder as well as the number.
    EXPECT_EQ(run_line("tholder 0 1 2 99"), "bad bead number (bead [3] = 99)\n");
    EXPECT_EQ(run_line("tholder -1 1 2 3"), "bad bead number (bead [0] = -1)\n");
    EXPECT_EQ(tangle_holders.count, 6);
}

TEST_F(HolderTest, a_loaded_section_naming_beads_the_file_lacks_drops_every_holder) {
    set_arena({{square_points(), true}});
    // Written straight into the table, because the command would refuse beads 5 to 8.
    tangle_holders.count = 1;
    tangle_holders.table[0] = TangleHolder();
    for (int i = 0; i < 4; ++i) tangle_holders.table[0].bead[i] = 5 + i;
    const std::string file = "/tmp/yw-holders-" + std::to_string(getpid()) + ".k";
    FILE* f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    write_native_knot(f);
    fclose(f);
    run_line("tholder cube");
    // The beads loaded are numbered after the cube's 24, so the saved bead 5 becomes 29, beyond
    // the combined arena. The cube's own six valid holders are dropped too.
    EXPECT_EQ(run_line("load combine " + file), "bad bead number (bead [0] = 29)\n");
    EXPECT_EQ(tangle_holders.count, 0);
    remove(file.c_str());
}

TEST_F(HolderTest, undo_drops_the_holders_with_the_knot_they_named) {
    run_line("tholder cube");
    knot_memory.undo_dirty = 1;
    // Replaces the 24-bead layout by one of 36 beads, whose holders would name wrong or absent
    // beads once the undo brings the first layout back.
    run_line("tholder cube 3");
    ASSERT_EQ(tangle_holders.count, 6);
    knot_memory.undo_last_step = -1e9;   // long since the last step
    run_line("undo");
    EXPECT_EQ(arena.bead_count, 24);
    EXPECT_EQ(tangle_holders.count, 0);
}

TEST_F(HolderTest, bead_deletion_keeps_holder_beads_and_renumbers_the_rest) {
    run_line("tholder cube 3");
    const TangleHolder before = tangle_holders.table[0];
    EXPECT_TRUE(tangle_holder_uses_bead(before.bead[0]));
    EXPECT_FALSE(tangle_holder_uses_bead(1));   // an inner bead
    // Only the holders' numbering is told of the removal; the arena keeps its beads. Numbers above
    // 1 drop by one, 3 becoming 2, and bead 0 keeps its number.
    tangle_holders_after_bead_removal(1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tangle_holders.table[0].bead[i], before.bead[i] - (before.bead[i] > 1 ? 1 : 0));
    tangle_holders_set_unused();
    EXPECT_EQ(tangle_holder_count(), 0);
}

TEST_F(HolderTest, the_markers_take_each_holders_frame) {
    run_line("tholder cube");
    ASSERT_EQ(tangle_holder_count(), 6);
    double centre[3], radius, u[3], v[3], w[3];
    tangle_holder_place(2, centre, &radius, u, v, w);
    const TangleHolder& h = tangle_holders.table[2];
    // Compared without a tolerance: the markers must get the very values stored in the table, not
    // a frame worked out again.
    EXPECT_EQ(radius, h.radius);
    EXPECT_TRUE(vec3_equal(centre, h.centre) && vec3_equal(u, h.u) && vec3_equal(v, h.v) &&
                vec3_equal(w, h.w));
}

}  // namespace
