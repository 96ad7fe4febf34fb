/*
 * Builds small arenas of straight arcs and rings, applies joins, reorderings and cuts, and
 * compares layout(), which gives each component's bead count with o for open or c for closed.
 * Beads are numbered through the whole arena, so moving a component renumbers its beads, and
 * coordinates reveal which arc ended up where. Many tests chain edits, so an expected layout
 * depends on the steps before it. The last test checks only arena_consistent() after random
 * commands.
 */
#include "construct/join.h"

#include "construct/reorder.h"
#include "core/util/random.h"
#include "edit_fixture.h"

namespace {

class JoinTest : public EditTest {};

// n open lines of 3 beads, line k along x at y = 10 k, x from 0 to 2.
void lines(int n) {
    // Bead i of arc k gets number 3 k + i, so bead 9 is the first of arc 3. knot() starts afresh,
    // so a test may call lines() repeatedly.
    std::vector<TestComponent> components;
    for (int k = 0; k < n; ++k) components.push_back({line_points(3, 0, 10.0 * k), false});
    knot(components);
}

double bead_y(int b) { return arena.bead_pos[b][1]; }

TEST_F(JoinTest, joining_both_ends_of_one_arc_closes_it) {
    lines(2);
    swap_beads(5, 3);
    EXPECT_EQ(layout(), "3o:3c");
    EXPECT_TRUE(arena_consistent());
}

TEST_F(JoinTest, a_distant_component_is_brought_next_to_the_first_then_merged) {
    lines(5);
    swap_beads(2, 9);   // last of 0, first of 3
    // Components 3 and 1 trade places, giving the order 0, 3, 2, 1, 4, and then the first two
    // merge. The y values pin that order, since the layout cannot tell arcs of 3 beads apart.
    EXPECT_EQ(layout(), "6o:3o:3o:3o");
    EXPECT_EQ(bead_y(3), 30);
    EXPECT_EQ(bead_y(6), 20);   // the old component 1 went to slot 3, then moved down
    EXPECT_EQ(bead_y(9), 10);
    EXPECT_EQ(bead_y(12), 40);
    EXPECT_TRUE(arena_consistent());
}

TEST_F(JoinTest, the_ends_decide_which_components_are_reversed) {
    // Component 0 leads in all four cases. It is reversed when a is its first bead, and component
    // 1 when b is its last, so that the joined ends meet at beads 2 and 3. For {0, 5} both turn.
    const struct {
        int a, b;
        double xs[6];   // x of the merged beads
        double ys[6];
    } cases[] = {
        {2, 3, {0, 1, 2, 0, 1, 2}, {0, 0, 0, 10, 10, 10}},   // last to first
        {2, 5, {0, 1, 2, 2, 1, 0}, {0, 0, 0, 10, 10, 10}},   // last to last
        {0, 3, {2, 1, 0, 0, 1, 2}, {0, 0, 0, 10, 10, 10}},   // first to first
        {0, 5, {2, 1, 0, 2, 1, 0}, {0, 0, 0, 10, 10, 10}},   // first to last
    };
    for (const auto& c : cases) {
        lines(2);
        swap_beads(c.a, c.b);
        ASSERT_EQ(layout(), "6o") << c.a << " " << c.b;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(bead_x(i), c.xs[i]) << c.a << " " << c.b << " bead " << i;
            EXPECT_EQ(bead_y(i), c.ys[i]) << c.a << " " << c.b << " bead " << i;
        }
        EXPECT_TRUE(arena_consistent());
    }
}

TEST_F(JoinTest, refusals_change_nothing) {
    // The components hold beads 0 to 2, 3 to 6 and 7 to 9, so 10 is the first number out of range.
    // Bead 1 is inside an arc; bead 2 is a valid end, refused only because bead 3 lies on the
    // ring.
    knot({{line_points(3), false}, {ring_points(4), true}, {line_points(3, 0, 10), false}});
    EXPECT_EQ(shown([] { swap_beads(2, 2); }), " *** one or more bad values for bead numbers (2 and 2)\n");
    EXPECT_EQ(shown([] { swap_beads(-1, 2); }), " *** one or more bad values for bead numbers (-1 and 2)\n");
    EXPECT_EQ(shown([] { swap_beads(10, 20); }), " *** one or more bad values for bead numbers (10 and 20)\n");
    EXPECT_EQ(shown([] { swap_beads(1, 7); }), " *** inappropriate selection of beads\n");
    EXPECT_EQ(shown([] { swap_beads(2, 3); }), " *** can only join open components\n");
    EXPECT_EQ(layout(), "3o:4c:3o");
}

TEST_F(JoinTest, join_resolves_keywords_and_bead_references) {
    lines(3);
    // F2 is bead 6, the first of component 2, and L0 is bead 2, the last of component 0. Component
    // 0 still leads although named second, as y = 20 at bead 3 shows.
    run("join F2 L0");
    EXPECT_EQ(layout(), "6o:3o");
    EXPECT_EQ(bead_y(3), 20);
    lines(3);
    run("join last closest");   // the end of component 2 and its nearest free end, its own start
    EXPECT_EQ(layout(), "3o:3o:3c");
    lines(3);
    run("join first 5");
    EXPECT_EQ(layout(), "6o:3o");
    EXPECT_EQ(run("join F7 0"), " *** bad value (7) for component number\n");
    EXPECT_TRUE(arena_consistent());
}

TEST_F(JoinTest, join_all_closes_everything_within_the_threshold) {
    // Two arcs whose ends nearly meet, and a far one.
    knot({{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false},
          {{{2.2, 0, 0}, {1, 1, 0}, {0.2, 0, 0}}, false},
          {line_points(4, 50), false}});
    params.jthresh = 0.5;
    // Both gaps, 2 to 2.2 and 0.2 to 0, are 0.2 wide, so the arcs merge and the remaining ends
    // then close the ring.
    run("join all");
    EXPECT_EQ(layout(), "6c:4o");
    EXPECT_TRUE(arena_consistent());
    params.jthresh = 2000000000;
    run("join all");
    EXPECT_EQ(layout(), "6c:4c");
    EXPECT_EQ(run("join all"), "");   // no open ends left
    EXPECT_EQ(layout(), "6c:4c");
}

TEST_F(JoinTest, swap_exchanges_and_reorders_components) {
    knot({{line_points(3), false}, {ring_points(4), true}});
    run("swap");
    EXPECT_EQ(layout(), "4c:3o");
    knot({{line_points(2), false}, {line_points(3), false}, {line_points(4), false}});
    // Up moves each component one slot on and wraps the last to the front; down 2 moves them two
    // slots back, turning 4, 2, 3 into 3, 4, 2.
    run("swap up");
    EXPECT_EQ(layout(), "4o:2o:3o");
    run("swap down 2");
    EXPECT_EQ(layout(), "3o:4o:2o");
    run("swap size");
    EXPECT_EQ(layout(), "2o:3o:4o");
    run("swap rev");
    EXPECT_EQ(layout(), "4o:3o:2o");
    run("swap 0 2");
    EXPECT_EQ(layout(), "2o:3o:4o");
    EXPECT_TRUE(arena_consistent());
    knot({{line_points(3, 0, 0), false}, {line_points(2, 0, -5), false}, {line_points(4, 0, 5), false}});
    // Sorts by position along the vector: y = -5, 0, 5 belong to the arcs of 2, 3 and 4 beads.
    run("swap dir 0 1 0");
    EXPECT_EQ(layout(), "2o:3o:4o");
    run("swap dir -y");
    EXPECT_EQ(layout(), "4o:3o:2o");
    EXPECT_EQ(run("swap dir +q"), " *** unknown direction `q'\n");
    EXPECT_EQ(run("swap dir x"), " *** incorrect usage of command\n");
    EXPECT_EQ(run("swap sideways"), " *** unknown option `sideways'\n");
    EXPECT_EQ(layout(), "4o:3o:2o");
    knot({{line_points(3), false}});
    EXPECT_EQ(run("swap"), "nothing to swap\n");
}

TEST_F(JoinTest, opening_a_closed_component_at_a_bead) {
    knot({{ring_points(6), true}});
    cut_component_at(5, 1);   // at the last bead: the closing edge opens
    EXPECT_EQ(layout(), "6o");
    EXPECT_EQ(bead_x(0), 1);
    knot({{ring_points(6), true}});
    cut_component_at(2, 1);   // bead 3 becomes the first, bead 2 the last
    EXPECT_EQ(layout(), "6o");
    EXPECT_NEAR(bead_x(0), -1, 1e-12);
    EXPECT_NEAR(bead_x(5), std::cos(2 * M_PI * 2 / 6), 1e-12);
    EXPECT_TRUE(arena_consistent());
}

TEST_F(JoinTest, splitting_an_open_component_reaps_a_one_bead_tail) {
    knot({{line_points(5), false}, {ring_points(4), true}});
    cut_component_at(1, 1);
    EXPECT_EQ(layout(), "2o:3o:4c");
    EXPECT_TRUE(arena_consistent());
    // Component 1 holds beads 2 to 4, so bead 4 would be left alone and is removed. Eight beads
    // remain, which makes 8 the first bad number below.
    cut_component_at(3, 1);   // one bead before the end of component 1
    EXPECT_EQ(layout(), "2o:2o:4c");
    EXPECT_TRUE(arena_consistent());
    EXPECT_EQ(shown([] { cut_component_at(1, 1); }), " *** component already open at that point\n");
    EXPECT_EQ(shown([] { cut_component_at(1, 0); }), " *** needs an argument (cut)\n");
    EXPECT_EQ(shown([] { cut_component_at(8, 1); }), " *** bad bead number (8)\n");
    EXPECT_EQ(layout(), "2o:2o:4c");
}

}  // namespace

namespace {

// Random sequences of edits on a torus link: after every one the arena
// must still hold contiguous components with cyclic links and matching
// counts.
TEST_F(JoinTest, random_edit_sequences_keep_the_arena_consistent) {
    const char* const edits[] = {
        "cut %d", "cut pieces %d", "cut span sphere %d", "cut zone %d 2", "join all", "join first closest",
        "join last %d", "swap", "swap up %d", "swap size", "shift %d", "shift 0.3", "revbeads %d",
        "revbeads random", "reap %d", "reap open", "duplicate last", "tsp", "shift random",
    };
    // The fixed seed makes a failing sequence repeatable.
    sRand(7);
    for (int round = 0; round < 20; ++round) {
        run("torus 3 6 60");
        for (int step = 0; step < 25; ++step) {
            const char* edit = edits[random_int(0, sizeof edits / sizeof *edits)];
            char line[64];
            // The max keeps the random range from being empty if an edit has removed every bead.
            // Formats without %d ignore the extra argument.
            snprintf(line, sizeof line, edit, random_int(0, std::max(1, arena.bead_count)) % 7 + 1);
            shown([&] { execute_line(std::string(line)); });
            ASSERT_TRUE(arena_consistent()) << "round " << round << ", after " << line;
        }
    }
}

}  // namespace
