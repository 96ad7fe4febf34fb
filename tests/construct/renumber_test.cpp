/*
 * Runs shift, revbeads, nbeads, tsp and deform as command lines on small knots and reads the
 * result back from the global arena. The shift and revbeads checks work because a bead's x
 * coordinate tells which bead it was, so a list of x values shows the new order. Refused commands
 * are checked by their printed text.
 */
#include "construct/renumber.h"

#include <algorithm>

#include "construct/deform.h"
#include "edit_fixture.h"

namespace {

class RenumberTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // The stored shape outlives a command, so without this reset a test could morph towards
        // the shape another test left.
        deform_state = DeformState();
    }
};

// A closed ring of 10 beads whose bead i sits at x = i.
void numbered_ring() {
    std::vector<Point3> points;
    for (int i = 0; i < 10; ++i) points.push_back({static_cast<double>(i), 0, 0});
    knot({{points, true}});
}

std::vector<double> xs() {
    std::vector<double> v;
    for (int b = 0; b < arena.bead_count; ++b) v.push_back(bead_x(b));
    return v;
}

TEST_F(RenumberTest, shift_rotates_closed_components_only) {
    // A positive count moves beads to higher indices: shift 1 puts old bead 9 first. Counts wrap
    // modulo 10, so -21 acts as -1, and the fraction 0.5 means half the ring, 5 beads. With minx
    // or maxx the bead at that extreme becomes bead 0.
    const struct {
        const char* line;
        std::vector<double> xs;
    } cases[] = {
        {"shift 1", {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"shift -1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        {"shift -21", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        {"shift 0.5", {5, 6, 7, 8, 9, 0, 1, 2, 3, 4}},
        {"shift minx", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},   // already first
        {"shift maxx", {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"shift 0", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        numbered_ring();
        run(c.line);
        EXPECT_EQ(xs(), c.xs) << c.line;
        EXPECT_TRUE(arena_consistent()) << c.line;
    }
    // The ring's z values 0, 5, 1 become 1, 0, 5 after shift 1, so its first bead, arena bead 4,
    // has z = 1.
    knot({{line_points(4), false}, {{{0, 0, 0}, {0, 0, 5}, {0, 0, 1}}, true}});
    run("shift 1");
    EXPECT_EQ(xs(), (std::vector<double>{0, 1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(arena.bead_pos[4][2], 1);   // only the closed one turned
    // The trailing 1 is a component number counted from 0, so it names the ring.
    run("shift maxz 1");
    EXPECT_EQ(arena.bead_pos[4][2], 5);
    EXPECT_EQ(run("shift min"), " *** bad parameter (min) with wrong length\n");
    EXPECT_EQ(run("shift 1 7"), " *** no component with that number\n");
    EXPECT_TRUE(arena_consistent());
}

TEST_F(RenumberTest, revbeads_reverses_all_or_one_component) {
    knot({{line_points(3), false}, {line_points(4, 10), false}});
    // Only the second component turns here. The next call has no number and turns both, which
    // brings this one back to 10..13.
    run("revbeads 1");
    EXPECT_EQ(xs(), (std::vector<double>{0, 1, 2, 13, 12, 11, 10}));
    run("revb");
    EXPECT_EQ(xs(), (std::vector<double>{2, 1, 0, 10, 11, 12, 13}));
    run("revbeads");
    EXPECT_EQ(xs(), (std::vector<double>{0, 1, 2, 13, 12, 11, 10}));
    EXPECT_TRUE(arena_consistent());
}

TEST_F(RenumberTest, nbeads_resamples_a_closed_knot) {
    knot({{square_points(4), true}});
    // The rows run on one knot without a rebuild, so each starts from the count before it: + makes
    // 4 into 5, mult 2 makes 8 into 16, and -13 takes 21 down to 8. Reordering the rows changes
    // the expected counts.
    const struct {
        const char* line;
        int beads;
    } cases[] = {
        {"nbeads +", 5}, {"nbeads -", 4}, {"nbeads 8", 8}, {"nbead mult 2", 16},
        {"nbeads 7:3:1:5", 21}, {"nbeads 8:3:1:5", 21}, {"nbeads -13", 8},
    };
    for (const auto& c : cases) {
        run(c.line);
        EXPECT_EQ(arena.bead_count, c.beads) << c.line;
        EXPECT_TRUE(arena.components[0].closed) << c.line;
        EXPECT_TRUE(arena_consistent()) << c.line;
    }
    // Eight beads on the square of side 4: the corners and the midpoints.
    knot({{square_points(4), true}});
    // The perimeter is 16, so 8 beads sit 2 apart: bead 1 at x = 2, bead 2 on the corner at x = 4,
    // bead 3 at y = 2.
    run("nbeads 8");
    EXPECT_EQ(arena.bead_pos[1][0], 2);
    EXPECT_EQ(arena.bead_pos[2][0], 4);
    EXPECT_EQ(arena.bead_pos[3][1], 2);
    EXPECT_EQ(run("nbeads 1"), " *** bad value (1) for new number of beads\n");
    EXPECT_EQ(run("nbeads 8"), " *** knot already has that many beads\n");
    EXPECT_EQ(run("nbeads 2000000000"), " *** bad value (2000000000) for new number of beads\n");
    EXPECT_EQ(run("nbeads 1:0:0:1"), " *** bad value (0) for B!\n");
    EXPECT_EQ(run("nbeads 1:2"), " *** bad usage of command\n");
    knot({{line_points(3), false}, {line_points(3), false}});
    EXPECT_EQ(run("nbeads 8"), " *** command only works for proper knots\n");
    EXPECT_EQ(layout(), "3o:3o");
}

TEST_F(RenumberTest, tsp_restores_a_scrambled_polygon) {
    const std::vector<Point3> ring = ring_points(12, 5);
    // The ring neighbours of point 0 are points 1 and 11, stored here as beads 4 and 6. Going to
    // bead 4 first gives the ring order 0, 1, 2 and so on; bead 6 would give the reverse and fail
    // the comparison.
    const int order[12] = {0, 7, 3, 10, 1, 5, 11, 8, 2, 6, 4, 9};
    std::vector<Point3> scrambled;
    for (int i : order) scrambled.push_back(ring[static_cast<size_t>(i)]);
    knot({{scrambled, true}});
    run("tsp");
    // From bead 0 round the polygon; its two neighbours tie, and the lower
    // index (bead 4, ring point 1) wins.
    for (int b = 0; b < 12; ++b) {
        EXPECT_NEAR(arena.bead_pos[b][0], ring[static_cast<size_t>(b)][0], 1e-9) << b;
        EXPECT_NEAR(arena.bead_pos[b][1], ring[static_cast<size_t>(b)][1], 1e-9) << b;
    }
    EXPECT_TRUE(arena_consistent());
    knot({{ring_points(5), true}});
    EXPECT_EQ(run("tsp"), "need more beads\n");
}

TEST_F(RenumberTest, deform_morphs_between_the_stored_and_the_current_shape) {
    knot({{ring_points(6, 4), true}});
    run("deform store");
    EXPECT_EQ(layout(), "-");
    EXPECT_EQ(params.zvareset, 1);   // left as it was
    knot({{ring_points(6, 1), true}});
    knot_changed();                  // clears forces: the stored shape must not care
    allocate_beads(30000, 1);        // nor about a growth of the arena
    knot({{ring_points(6, 1), true}});
    // The fraction weighs the current shape of radius 1 against the stored one of radius 4, giving
    // 3.25.
    run("deform interp 0 0.25");
    EXPECT_DOUBLE_EQ(bead_x(0), 0.25 * 1 + 0.75 * 4);
    // The interpolation left 3.25 behind, so radius 1 is set again before the full morph.
    knot({{ring_points(6, 1), true}});
    run("deform go");
    EXPECT_DOUBLE_EQ(bead_x(0), 4);
    run("deform go 3");   // the pre-morph shape was kept: back again
    EXPECT_DOUBLE_EQ(bead_x(0), 1);
    run("deform rgo");    // from the stored shape back to the current one
    EXPECT_DOUBLE_EQ(bead_x(0), 1);
    EXPECT_TRUE(arena_consistent());
}

TEST_F(RenumberTest, deform_refusals) {
    knot({{ring_points(6, 4), true}});
    run("deform store");
    knot({{ring_points(6, 1), true}});
    EXPECT_EQ(run("deform go 0"), " *** bad number of steps (0)\n");
    EXPECT_EQ(run("deform rgo -2"), " *** bad number of steps (-2)\n");
    EXPECT_DOUBLE_EQ(bead_x(0), 1);
    EXPECT_EQ(run("deform sideways"), " *** unknown option `sideways'\n");
    knot({{ring_points(8, 1), true}, {ring_points(8, 2), true}});
    EXPECT_EQ(run("deform go"), " *** command only works for proper knots\n");
    EXPECT_EQ(layout(), "8c:8c");
    knot({{ring_points(12, 1), true}});
    run("deform go");   // resampled to the stored count first
    EXPECT_EQ(layout(), "6c");
    EXPECT_DOUBLE_EQ(bead_x(0), 4);
    EXPECT_EQ(run("deform twfix 1"), "Twist fixing while deforming set to on.\n");
    params.sformat = 2;
    EXPECT_EQ(run("deform t 0"), "Changing sformat to 0.\nTwist fixing while deforming set to off.\n");
    EXPECT_TRUE(arena_consistent());
}

}  // namespace
