/*
 * Runs `cut` and `reap` commands on small rings and lines and compares what is left with a short
 * layout text. In that text each component is its bead count followed by c for closed or o for
 * open, joined by colons, and `-` stands for an empty arena. Cutting removes edges, and a bead
 * left with no edge disappears, so the counts show which edges went. The cut mode is global and
 * outlasts a command, so the fixture sets it before each test.
 */
#include "construct/cut.h"

#include "edit_fixture.h"
#include "model/reset_hooks.h"

namespace {

class CutTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        cut_reap.cut_mode = kCutInside;
    }
};

// A closed 8-bead ring, or an open line of 10 beads along x at 0 ... 9.
void ring8() { knot({{ring_points(8), true}}); }
void line10() { knot({{line_points(10), false}}); }

TEST_F(CutTest, selectors_cut_the_edges_they_name) {
    // The counts follow from the edges removed. `cut sphere 2.5` on the line removes edges 0-1 and
    // 1-2; beads 0 and 1 lose all their edges and vanish, while bead 2 keeps edge 2-3 and heads
    // the remaining 8.
    const struct {
        void (*fixture)();
        const char* line;
        const char* layout;
        double first_x;   // x of bead 0 afterwards
    } cases[] = {
        {ring8, "cut", "8c", 1},
        {ring8, "cut 0", "8o", std::cos(M_PI / 4)},   // opens between beads 0 and 1
        {ring8, "cut 7", "8o", 1},                    // the closing edge
        {line10, "cut sphere 2.5", "8o", 2},          // edges 0-1, 1-2 inside
        {line10, "cut msphere 2.5", "8o", 2},         // midpoint 2.5 is not inside
        {line10, "cut sphere 2.5 1 0 0", "7o", 3},    // edges 0-1 ... 2-3
        {line10, "cut out sphere 2.5", "4o", 0},   // edge 2-3 spans the sphere
        {line10, "cut span sphere 2.5", "3o:7o", 0},
        {line10, "cut spin sphere 2.5", "7o", 3},
        {line10, "cut spout sphere 2.5", "3o", 0},
        {line10, "cut sphere 2.5 invert", "3o", 0},
        {line10, "cut invert", "-", 0},
        {line10, "cut cylinder 1.5 5 0", "5o:4o", 0},
        {line10, "cut edge 1.5", "9o", 1},
        {line10, "cut plane 4.5 0 0 1 0 0", "6o", 4},
        {line10, "cut plane 1 0 0", "10o", 0},   // through the origin: nothing below x = 0
        {line10, "cut x 4.5", "6o", 4},
        {line10, "cut X 4.5", "6o", 0},
        {line10, "cut xX 4.5", "2o", 4},
        {line10, "cut line 4.5 -1 4.5 1", "6o", 4},
        {line10, "cut zone 2 3", "3o:5o", 0},
        {line10, "cut zone -1 -2", "8o", 0},
        {line10, "cut 2sap", "9o", 1},
        {line10, "cut 3 6", "4o:3o:3o", 0},
        {line10, "cut longer 0.5 invert", "10o", 0},
        {line10, "cut longer 1.5", "10o", 0},
    };
    for (const auto& c : cases) {
        c.fixture();
        // Words such as `out` and `span` change the mode for later commands too, so without this
        // line a row would depend on the one before it.
        cut_reap.cut_mode = kCutInside;
        run(c.line);
        EXPECT_EQ(layout(), c.layout) << c.line;
        // `cut invert` removes every edge and so every bead, which leaves no bead 0 to read.
        if (arena.bead_count > 0) {
            EXPECT_NEAR(bead_x(0), c.first_x, 1e-9) << c.line;
        }
        EXPECT_TRUE(arena_consistent()) << c.line;
    }
}

TEST_F(CutTest, pieces_cut_at_multiples_of_the_step_across_the_arena) {
    knot({{ring_points(100), true}});
    run("cut pieces 4");
    EXPECT_EQ(layout(), "25o:25o:25o:25o");
    EXPECT_TRUE(arena_consistent());
    // Three beads cannot make four pieces, and a single piece is refused as a number; the ring
    // must stay closed after both.
    knot({{ring_points(3), true}});
    EXPECT_EQ(run("cut pieces 4"), " *** something bad happened\n");
    EXPECT_EQ(run("cut pieces 1"), " *** unreasonable value of 1 for number of pieces\n");
    EXPECT_EQ(layout(), "3c");
}

TEST_F(CutTest, bad_arguments_cut_nothing) {
    // Some rows announce edge 0 before the bad word is reached, yet the ring must stay whole: a
    // line with an error in it cuts nothing, not even the edges already named.
    const struct {
        const char* line;
        const char* said;
    } cases[] = {
        {"cut 0 z", "cutting at edge 0\n *** expecting `z' to be followed by a number\n"
                    " *** incorrect use of command\n"},
        {"cut sphere", " *** incorrect use of command\n"},
        {"cut plane 1 2", " *** incorrect use of command\n"},
        {"cut pieces 2.5", " *** incorrect use of command\n"},
        {"cut zone 1", " *** incorrect use of command\n"},
        {"cut 0 nowhere", "cutting at edge 0\n *** unknown option `nowhere'\n"},
        {"cut 1.5", " *** unknown option `1.5'\n"},
    };
    for (const auto& c : cases) {
        ring8();
        EXPECT_EQ(run(c.line), c.said) << c.line;
        EXPECT_EQ(layout(), "8c") << c.line;
    }
}

TEST_F(CutTest, the_mode_persists_until_reset) {
    line10();
    run("cut out sphere 2.5");
    EXPECT_EQ(run("cut mode"), "current cut mode is `out | outside'\n");
    line10();
    run("cut x 4.5");   // outside of x < 4.5: edges with both ends above
    // Edges 5-6 to 8-9 go. Bead 5 stays because edge 4-5 spans the limit, so beads 0 to 5 are
    // left.
    EXPECT_EQ(layout(), "6o");
    EXPECT_EQ(bead_x(0), 0);
    run_reset_hooks();
    EXPECT_EQ(run("cut mode"), "current cut mode is `in | inside'\n");
    set_cut_mode("span");
    EXPECT_EQ(cut_reap.cut_mode, kCutSpan);
    // A longer word that merely begins with a mode's name is refused and leaves the mode as it
    // was.
    EXPECT_EQ(shown([] { set_cut_mode("spanning"); }), " *** unknown cut mode `spanning'\n");
    EXPECT_EQ(cut_reap.cut_mode, kCutSpan);
}

// A flat ring has no crossings, so nothing is cut; with no knot the crossing
// table refuses, the failure is reported and the next word still runs.
TEST_F(CutTest, cutting_at_crossings_reports_a_refused_projection_and_goes_on) {
    ring8();
    EXPECT_EQ(run("cut xings 1 mode"), "current cut mode is `in | inside'\n");
    EXPECT_EQ(layout(), "8c");
    knot({});
    EXPECT_EQ(run("cut xings 1 mode"),
              " *** nothing loaded\n *** operation failed for reasons unknown (but time will "
              "tell)\ncurrent cut mode is `in | inside'\n");
    EXPECT_EQ(run("cut out xings"), " *** incorrect use of command\n");
}

TEST_F(CutTest, reaping_after_a_cut) {
    knot({{line_points(10), false}, {ring_points(4), true}});
    run("cut 1 2");   // a lone bead's worth of arc between the two cuts
    // Edges 1-2 and 2-3 go, so bead 2 has no edge left and vanishes. Beads 0 and 1 form one piece,
    // beads 3 to 9 the other, and the ring is untouched.
    EXPECT_EQ(layout(), "2o:7o:4c");
    run("reap 3");
    // Only the two-bead piece is dropped; the components behind it must then still have matching
    // ranges and links, which the next check covers.
    EXPECT_EQ(layout(), "7o:4c");
    EXPECT_TRUE(arena_consistent());
    run("reap open");
    EXPECT_EQ(layout(), "4c");
    EXPECT_TRUE(arena_consistent());
}

}  // namespace
