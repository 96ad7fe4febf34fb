/*
 * Runs the transform commands as text lines on small knots and compares the resulting bead
 * coordinates, printed output and global settings with values worked out by hand. A table covers
 * the commands that can be stated as one map from start to end position; separate tests follow for
 * those that depend on earlier commands, on drawing settings or on a search. All of them work on
 * the one global arena, so a knot must be set before a command runs, and consecutive commands in a
 * test build on each other's result.
 */
#include "model/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "geometry_fixture.h"
#include "model/geometry.h"
#include "model/reset_hooks.h"
#include "core/util/random.h"
#include "render/draw.h"

using namespace geometry_test;

namespace {

// The knot every table row starts from: a closed triangle A B C and an
// open edge D E above it. Box (0, 0, 0)..(3, 2, 4), centre (1.5, 1, 2);
// mean bead (1.4, 0.4, 1.2).
const std::vector<TestComponent> kFixture = {
    {{{1, 0, 0}, {3, 0, 0}, {3, 2, 0}}, true},
    {{{0, 0, 2}, {0, 0, 4}}, false},
};
// The beads of kFixture in arena order, triangle first. Expected positions are computed from this
// copy, not from the arena, so the two must be changed together.
const Point3 kStart[5] = {{1, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 0, 2}, {0, 0, 4}};

using Map = std::function<Point3(int bead, Point3 p)>;

Point3 shift(Point3 p, double x, double y, double z) { return {p[0] + x, p[1] + y, p[2] + z}; }
// Beads 3 and 4 are component 1, which is also what `last' selects in the table.
bool in_edge(int bead) { return bead >= 3; }

// One command line with everything it should do to the fixture. The output is compared whole, so
// an empty string demands silence.
struct TransformCase {
    const char* line;
    // Gets the bead's index as well as its start position, so that a row can move one component
    // and leave the other in place.
    Map expected;
    // Independent of whether beads move: `translate 1 0 0 7' moves nothing and takes one, while
    // `translate bcomp 1 1 1 1' moves the whole knot and takes none.
    bool checkpoint;   // whether an armed undo checkpoint is taken
    const char* output;
};

// Distance of bead 2, (3, 2, 0), from the origin: the root of 9 + 4.
const double kRoot13 = std::sqrt(13.0);
// Sum of all edges: 2 + 2 + 2 * sqrt(2) around the closed triangle and 2 for the open edge. That
// is four edges, hence the division by 4 in the `avlength' row.
const double kLength = 6 + 2 * std::sqrt(2.0);

// How some of the maps come about: `translate to' brings the first bead of the knot, or of the
// named component, to the point; `bcomp' and `ecomp' bring a component's first or last bead there
// but shift the whole knot, so `ecomp 1 0 0 0' takes (0, 0, 4) to the origin. `about zf 90 0'
// turns around the triangle's first bead (1, 0, 0), `about zb 180 0' around its box centre (2, 1).
// `reflect gxG' mirrors at the box centre x = 1.5, giving 3 - x. `skew 3' widens x and y from 1 at
// z = 0 to 3 at z = 4.
const TransformCase kCases[] = {
    {"centre", [](int, Point3 p) { return shift(p, -1.5, -1, -2); }, true, ""},
    {"centre mass", [](int, Point3 p) { return shift(p, -1.4, -0.4, -1.2); }, true, ""},
    {"centre xy", [](int, Point3 p) { return shift(p, -1.5, -1, 0); }, true, ""},
    {"centre zx", [](int, Point3 p) { return shift(p, -1.5, 0, -2); }, true, ""},
    {"centre z", [](int, Point3 p) { return shift(p, 0, 0, -2); }, true, ""},
    {"centre ends", [](int, Point3 p) { return p; }, true, " *** not valid for closed components\n"},
    {"centre middle", [](int, Point3 p) { return p; }, true, " *** unknown option `middle'\n"},
    {"centre -offset", [](int, Point3 p) { return shift(p, -1.5, -1, -2); }, true, "1.500000 1.000000 2.000000\n"},
    {"translate 1 2 3", [](int, Point3 p) { return shift(p, 1, 2, 3); }, true, ""},
    {"translate 1 0 0 last", [](int i, Point3 p) { return in_edge(i) ? shift(p, 1, 0, 0) : p; }, true, ""},
    {"translate 1 0 0 7", [](int, Point3 p) { return p; }, true, ""},
    {"translate to 0 0 0", [](int, Point3 p) { return shift(p, -1, 0, 0); }, true, ""},
    {"translate to 5 5 5 1", [](int i, Point3 p) { return in_edge(i) ? shift(p, 5, 5, 3) : p; }, true, ""},
    {"translate bcomp 1 1 1 1", [](int, Point3 p) { return shift(p, 1, 1, -1); }, false, ""},
    {"translate ecomp 1 0 0 0", [](int, Point3 p) { return shift(p, 0, 0, -4); }, false, ""},
    {"translate bcomp 4 0 0 0", [](int, Point3 p) { return p; }, false, " *** No component with index number `4'\n"},
    {"translate bead 2 0 0 0", [](int, Point3 p) { return shift(p, -3, -2, 0); }, false, ""},
    {"translate bead 5 0 0 0", [](int, Point3 p) { return p; }, false, " *** No bead with index number `5'\n"},
    {"translate to plane 1", [](int, Point3 p) { return shift(p, 0, 0, 1); }, false, ""},
    {"translate to cplane 0", [](int, Point3 p) { return shift(p, 0, 0, 0.9); }, false, ""},
    {"translate minz to -1", [](int, Point3 p) { return shift(p, 0, 0, -1); }, false, ""},
    {"translate maxx to 0", [](int, Point3 p) { return shift(p, -3, 0, 0); }, false, ""},
    {"translate radially 1", [](int i, Point3 p) {
         // Bead 2 is the one bead with two nonzero coordinates; for the others the distance from
         // the origin is the single nonzero coordinate, which x + z picks out.
         const double r = i == 2 ? kRoot13 : std::fabs(p[0] + p[2]);
         // Lengthens the position vector by 1 and keeps its direction: (3, 0, 0) has r = 3, so the
         // factor 4/3 gives (4, 0, 0).
         return Point3{p[0] * (1 + 1 / r), p[1] * (1 + 1 / r), p[2] * (1 + 1 / r)};
     }, false, ""},
    {"scale 2", [](int, Point3 p) { return Point3{2 * p[0], 2 * p[1], 2 * p[2]}; }, true, ""},
    {"scale 2 1", [](int, Point3 p) { return Point3{2 * p[0], 2 * p[1], 2 * p[2]}; }, true, ""},
    {"scale 1 2 3", [](int, Point3 p) { return Point3{p[0], 2 * p[1], 3 * p[2]}; }, true, ""},
    {"scale 2 2 2 last", [](int i, Point3 p) { return in_edge(i) ? Point3{2 * p[0], 2 * p[1], 2 * p[2]} : p; }, true, ""},
    {"scale 2 2 2 ntlast", [](int i, Point3 p) { return in_edge(i) ? p : Point3{2 * p[0], 2 * p[1], 2 * p[2]}; }, true, ""},
    {"scale 2 2 2 5", [](int, Point3 p) { return p; }, false, " *** value 5 is out of range\n"},
    {"scale 1 2 3 4 5", [](int, Point3 p) { return p; }, false, " *** Wrong number of arguments.\n"},
    {"scale keep -1", [](int, Point3 p) { return p; }, false, " *** scale factor must be positive\n"},
    {"fitto", [](int, Point3 p) { p = shift(p, -1.5, -1, -2); return Point3{0.75 * p[0], 0.75 * p[1], 0.75 * p[2]}; }, true, ""},
    {"fitto x 3", [](int, Point3 p) { p = shift(p, -1.5, -1, -2); return Point3{2 * p[0], 2 * p[1], 2 * p[2]}; }, true, ""},
    {"fitto npx 1", [](int, Point3 p) { p = shift(p, -1.5, -1, -2); return Point3{p[0] / 1.5, p[1], p[2]}; }, true, ""},
    {"fitto length 2", [](int, Point3 p) { const double f = 2 / kLength; return Point3{f * p[0], f * p[1], f * p[2]}; }, true, ""},
    {"fitto avlength 2", [](int, Point3 p) { const double f = 2 / (kLength / 4); return Point3{f * p[0], f * p[1], f * p[2]}; }, true, ""},
    {"fitto length -2", [](int, Point3 p) { return p; }, false, " *** needs a positive argument, not -2.000000\n"},
    {"fitto bogus", [](int, Point3 p) { return p; }, false,
     " *** Unknown option (choose from: x y z npx npy npz radius mindist length avlength thickness)\n"},
    {"fitto natsize 0.5 2 200", [](int, Point3 p) { return p; }, false, " *** Bad value of `200' for number of steps\n"},
    {"fitto natsize -1", [](int, Point3 p) { return p; }, false, " *** Scales must be positive numbers\n"},
    {"about z 90", [](int, Point3 p) { return Point3{-p[1], p[0], p[2]}; }, true, ""},
    {"about z 1/4", [](int, Point3 p) { return Point3{-p[1], p[0], p[2]}; }, true, ""},
    {"about y 90", [](int, Point3 p) { return Point3{p[2], p[1], -p[0]}; }, true, ""},
    {"about x 90 1", [](int i, Point3 p) { return in_edge(i) ? Point3{p[0], -p[2], p[1]} : p; }, true, ""},
    {"about x 90 last", [](int i, Point3 p) { return in_edge(i) ? Point3{p[0], -p[2], p[1]} : p; }, true, ""},
    {"about zf 90 0", [](int i, Point3 p) { return in_edge(i) ? p : Point3{1 - p[1], p[0] - 1, p[2]}; }, true, ""},
    {"about zb 180 0", [](int i, Point3 p) { return in_edge(i) ? p : Point3{4 - p[0], 2 - p[1], p[2]}; }, true, ""},
    {"about q 30", [](int, Point3 p) { return p; }, false, " *** unknown axis of rotation\n"},
    {"about x 30 9", [](int, Point3 p) { return p; }, false, " *** no component with that number\n"},
    {"about z", [](int, Point3 p) { return p; }, false, " *** needs more arguments\n"},
    {"reflect xyz", [](int, Point3 p) { return Point3{-p[0], -p[1], -p[2]}; }, true, ""},
    {"reflect x 1", [](int i, Point3 p) { return in_edge(i) ? Point3{-p[0], p[1], p[2]} : p; }, true, ""},
    {"reflect gxG", [](int, Point3 p) { return Point3{3 - p[0], p[1], p[2]}; }, true, ""},
    {"reflect gyG 0", [](int i, Point3 p) { return in_edge(i) ? p : Point3{p[0], 2 - p[1], p[2]}; }, true, ""},
    {"reflect xk", [](int, Point3 p) { return Point3{-p[0], p[1], p[2]}; }, true,
     " *** Unknown option, choose from: x y z r g G W\n"},
    {"reflect", [](int, Point3 p) { return p; }, false, " *** needs more arguments\n"},
    {"skew x", [](int, Point3 p) { const double s = 1 + p[0] / 3; return Point3{p[0], s * p[1], s * p[2]}; }, true, ""},
    {"skew 3", [](int, Point3 p) { const double s = 1 + p[2] / 2; return Point3{s * p[0], s * p[1], p[2]}; }, true, ""},
    {"skew q 3", [](int, Point3 p) { return p; }, false, " *** bad value for parameter\n"},
    {"stretch z 0 1 2", [](int, Point3 p) { return Point3{p[0], p[1], p[2] > 1 ? p[2] + 1 : 2 * p[2]}; }, true, ""},
    {"stretch z 1 0 2", [](int i, Point3 p) { return in_edge(i) ? p : Point3{p[0], p[1], -1}; }, true, ""},
    {"stretch 0 1 2 3", [](int, Point3 p) { return Point3{p[0] > 2 ? p[0] + 2 : p[0] < 1 ? p[0] : 1 + 3 * (p[0] - 1), p[1], p[2]}; }, true, ""},
    {"stretch z 0 1", [](int, Point3 p) { return p; }, false, " *** Usage: stretch [x|y|z] v1 v2 factor\n"},
    {"align bead 1", [](int, Point3 p) { return Point3{-p[1], p[0], p[2]}; }, true, ""},
    {"align cyl 0", [](int, Point3 p) { return Point3{-p[1], -p[2], p[0]}; }, true, ""},
    {"align stick 0", [](int, Point3 p) { p = shift(p, -1, 0, 0); return Point3{1 - p[1], -p[2], p[0]}; }, true, ""},
    {"align cyl 0 1 0 0", [](int, Point3 p) { return p; }, true, ""},
    {"align triangle 0 0 1", [](int, Point3 p) { return p; }, false, " *** bad values for parameters\n"},
    {"align bead 9", [](int, Point3 p) { return p; }, false, " *** bad value (9) for bead number\n"},
    {"align cyl 9", [](int, Point3 p) { return p; }, false, " *** Bad value for cylinder number.\n"},
    {"align zz", [](int, Point3 p) { return p; }, false,
     " *** unknown option `zz' (choose from: triangle axes ncaxes save tosaved stick xing bead cyl)\n"},
};

}  // namespace

// Starts each test with an empty arena, registered commands and default transform settings, and
// offers the coordinate comparison the tests share.
class TransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        register_geometry_commands();
        register_transform_commands();
        // Angle unit and rotation senses are global and outlive a test that changes them, so the
        // hooks put them back first.
        run_reset_hooks_quietly();
        params.verbose = 1;
    }
    // The hooks print the rotation senses; capturing the text and dropping it keeps the test log
    // short.
    static void run_reset_hooks_quietly() { shown([] { run_reset_hooks(); }); }
    // The count is asserted before the loop so that no stale bead is compared. A failed assertion
    // leaves only this helper, and the calling test goes on; the line passed in names the command
    // in the message.
    static void expect_beads(const Point3* expected, int n, const char* line) {
        ASSERT_EQ(arena.bead_count, n) << line;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(arena.bead_pos[i][k], expected[i][k], 1e-12)
                    << line << ": bead " << i << " coordinate " << k;
    }
};

TEST_F(TransformTest, each_transform_moves_the_fixture_to_known_coordinates) {
    for (const TransformCase& c : kCases) {
        // Every row needs the untouched fixture, since the row before has usually moved it. The
        // reset hooks do not run between rows, so a row must not change the angle unit or the
        // rotation senses.
        fresh_arena();
        params.verbose = 1;
        set_arena(kFixture);
        // Arms the undo checkpoint. The counter is read after the knot is set, so only a snapshot
        // taken by the command itself can raise it.
        knot_memory.undo_dirty = 1;
        const int snapshots = knot_memory.undo_counter;
        EXPECT_EQ(run(c.line), c.output) << c.line;
        Point3 expected[5];
        // For `translate to 5 5 5 1', bead 3 goes from (0, 0, 2) to (5, 5, 5) and bead 4 gets the
        // same shift, to (5, 5, 7).
        for (int i = 0; i < 5; ++i) expected[i] = c.expected(i, kStart[i]);
        expect_beads(expected, 5, c.line);
        // Asks only whether a snapshot was taken, not how many.
        EXPECT_EQ(knot_memory.undo_counter > snapshots, c.checkpoint) << c.line;
    }
}

TEST_F(TransformTest, offset_prints_once) {
    set_arena(kFixture);
    // The printed offset is the mean bead, not the box centre.
    EXPECT_EQ(run("centre -offset mass"), "1.400000 0.400000 1.200000\n");
    // The option holds for its own command alone; a plain `centre' afterwards is silent.
    EXPECT_EQ(run("centre"), "");
}

TEST_F(TransformTest, rotation_senses_units_and_velocities) {
    set_arena({{{{1, 0, 0}, {2, 0, 0}}, false}});
    // A velocity along x on bead 0, to be found along y after the quarter turn.
    arena.bead_vel[0][0] = 1;
    run("about z 90");
    const Point3 turned[2] = {{0, 1, 0}, {0, 2, 0}};
    expect_beads(turned, 2, "about z 90");
    EXPECT_NEAR(arena.bead_vel[0][1], 1, 1e-12);   // the velocity turns with the bead
    EXPECT_EQ(run("rotsense"), "rotation senses set to R R R\n");
    EXPECT_EQ(run("rotsense z l"), "rotation senses set to R R L\n");
    // With sense L the same 90 degrees run the other way, which undoes the first turn.
    run("about z 90");
    const Point3 back[2] = {{1, 0, 0}, {2, 0, 0}};
    expect_beads(back, 2, "about z 90 with sense L");
    EXPECT_EQ(run("rotsense q r"), " *** unknown option\n");
    EXPECT_EQ(run("rotsense reset"), "rotation senses set to R R R\n");
    // Makes one turn the unit of angle, so that 0.25 below means 90 degrees. The reply gives the
    // same unit in degrees, turns, hours and radians.
    EXPECT_EQ(run("about inunits 1t"),
              "angle units are 360.000000 degrees / 1.000000 turns / 24.000000 hours / "
              "6.283185 radians\n");
    run("about z 0.25");
    expect_beads(turned, 2, "a quarter turn in turns");
    // Without a value the command reports the unit and leaves it as it is.
    EXPECT_EQ(run("about inunits"),
              "angle units are 360.000000 degrees / 1.000000 turns / 24.000000 hours / "
              "6.283185 radians\n");
    EXPECT_EQ(run("about inunits 2q"), " *** unknown unit `q', use one of :d r h t\n");
    // A number without a unit letter gets the usage text; only its first 15 characters are
    // compared.
    EXPECT_EQ(run("about inunits 7").substr(0, 15), "example usages:");
    run("about inunits 6h");
    // The unit is stored in degrees: 6 of 24 hours is a quarter of 360.
    EXPECT_EQ(transform_state.angle_unit, 90);
    // A zero denominator is reported in two messages, and the command does not turn the knot by
    // it.
    EXPECT_EQ(run("about z 1/0"), " *** bad fraction: 1/0\n *** denominator of 0 in `1/0'\n");
    // reset returns the unit and the senses.
    run("rotsense x l");
    EXPECT_EQ(shown([] { run_reset_hooks(); }), "rotation senses set to R R R\n");
    // Back to one degree per unit.
    EXPECT_EQ(transform_state.angle_unit, 1);
}

TEST_F(TransformTest, lattice_move_snaps_bead_zero) {
    set_arena({{{{1.25, -0.5, 2.75}, {3, 3, 3}}, false}});
    params.verbose = 2;
    // Bead 0 decides the shift, from (1.25, -0.5, 2.75) to (1, -1, 3), and the other beads follow
    // by the same amount. The tie at -0.5 goes down to -1.
    EXPECT_EQ(run("translate to lattice"), "translated by (-0.250000, -0.500000, 0.250000) to cubic lattice\n");
    const Point3 snapped[2] = {{1, -1, 3}, {2.75, 2.5, 3.25}};
    expect_beads(snapped, 2, "lattice");
    // Bead 0 already sits on a lattice point, so there is nothing to report.
    EXPECT_EQ(run("translate to lattice"), "");
}

// Doubling the coordinates while halving the view scale leaves the picture the same size. Radii
// must grow with the knot, but only those of the parts being drawn, which is why the test switches
// the show flags between the runs.
TEST_F(TransformTest, scale_keep_keeps_the_picture) {
    set_arena(kFixture);
    draw_state.show_flags = 1;   // smooth tubes
    const double vscale = params.scale, cyl_rad = params.cyl_rad, bead_radius = params.bead_radius;
    run("scale keep 2");
    EXPECT_DOUBLE_EQ(params.scale, vscale / 2);
    EXPECT_DOUBLE_EQ(params.cyl_rad, 2 * cyl_rad);        // tubes are drawn
    EXPECT_DOUBLE_EQ(params.bead_radius, bead_radius);    // beads are not
    EXPECT_EQ(arena.bead_pos[1][0], 6);
    draw_state.show_flags = 16;  // beads only
    run("scale keep 2");
    // Still the value from the first run: with tubes off, the second run leaves their radius
    // alone.
    EXPECT_DOUBLE_EQ(params.cyl_rad, 2 * cyl_rad);
    EXPECT_DOUBLE_EQ(params.bead_radius, 2 * bead_radius);
    draw_state.show_flags = 0;
    EXPECT_EQ(run("scale").substr(0, 12), "scale SCALE\n");
    // The draw state is global, so smooth tubes are switched back on for whatever runs next.
    draw_state.show_flags = kShowSmoothTubes;
}

// The search keeps the scale among LO..HI at which one relaxation step
// moves the beads least, and scales the stored knot by it.
TEST_F(TransformTest, natural_size_scales_the_stored_knot_by_the_best_factor) {
    // `natsize' changes only the knot; `snatsize' also scales the tube radius and divides the view
    // scale by the same factor.
    for (const char* option : {"natsize", "snatsize"}) {
        set_arena({{circle_points(40, 8.25), true}});
        // Set so that the check after the run can tell whether the search leaves drawing switched
        // on.
        params.Drawing = 1;
        // Read anew on each pass, because the pass before may have changed them.
        const double cyl_rad = params.cyl_rad, vscale = params.scale;
        const std::string out = run(std::string("fitto ") + option + " 0.5 2 7");
        SCOPED_TRACE(out);
        // rfind from position 0 matches only at the start, so this compares a prefix; the figures
        // that follow are not fixed.
        EXPECT_EQ(out.rfind("Looking for natural size of link with current dynamics settings,\n"
                            "scaling from 0.50 to 2.00 in 7 steps.\n1.00:", 0), 0u);
        EXPECT_EQ(params.Drawing, 1);
        // The search keeps its copy of the knot under this name.
        ASSERT_TRUE(knot_memory.knots.count(".natsize"));
        // The factor is taken from the printed text. If the knot is already near its natural size
        // there is no such line, and the factor stays 1.
        double best = 1;
        const size_t at = out.find("\nScaling link by ");
        // 17 is the length of the searched text, its leading newline included, so the number
        // starts right behind it.
        if (at != std::string::npos) best = std::stod(out.substr(at + 17));
        else EXPECT_NE(out.find("\nLink is close to natural size, not scaling.\n"), std::string::npos);
        // Bead 0 starts 8.25 from the origin, so its distance now shows the applied factor. The
        // tolerance is wider than elsewhere because the factor was read back from print.
        EXPECT_NEAR(vec3_length(arena.bead_pos[0]), 8.25 * best, 1e-5);
        const bool s = option[0] == 's';
        EXPECT_NEAR(params.cyl_rad, s ? cyl_rad * best : cyl_rad, 1e-5);
        EXPECT_NEAR(params.scale, s ? vscale / best : vscale, 1e-6);
    }
}

// In this square the x coordinate of bead 2 equals the fitted measure, for the thickness as well
// as for the smallest distance. Each command starts from the size the one before left.
TEST_F(TransformTest, fitting_to_thickness_and_mindist) {
    set_arena({{square_points(2), true}});
    run("fitto thickness 1");
    EXPECT_NEAR(arena.bead_pos[2][0], 1, 1e-12);
    run("fitto mindist 3");
    EXPECT_NEAR(arena.bead_pos[2][0], 3, 1e-12);
    // A target of 0 does not shrink the knot to a point; the result is 1.02 * 0.12 = 0.1224.
    run("fitto mindist 0");   // 1.02 close
    EXPECT_NEAR(arena.bead_pos[2][0], 1.02 * 0.12, 1e-12);
}

TEST_F(TransformTest, fitting_refuses_what_would_destroy_the_coordinates) {
    // Two beads on one spot: no length, and a triangle has no pair of
    // cylinders that faces each other.
    set_arena({{{{1, 1, 1}, {1, 1, 1}}, false}});
    // The scale factor is the wanted length over the present one, so a length of zero has to be
    // refused before the division.
    EXPECT_EQ(run("fitto length 2"), " *** can't fit because the length is zero!\n");
    EXPECT_EQ(run("fitto avlength 2"), " *** can't fit because the length is zero!\n");
    // The refusal must leave the beads where they were, not merely print a message.
    EXPECT_EQ(arena.bead_pos[1][0], 1);
    set_arena({{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true}});
    EXPECT_EQ(run("fitto thickness 2"), " *** can't fit because no two cylinders give a thickness!\n");
    EXPECT_EQ(arena.bead_pos[1][0], 1);
}

// The three named beads fix the whole frame: their centroid becomes the origin, the first lies on
// the positive x axis, and the order of the three decides which side faces +z. The fourth bead
// only goes along and is not checked.
TEST_F(TransformTest, triangle_alignment_puts_the_triangle_in_the_xy_plane) {
    set_arena({{{{5, 1, 2}, {4, 3, 7}, {-2, 0, 1}, {1, 1, 1}}, true}});
    run("align triangle 0 1 2");
    const double* a = arena.bead_pos[0];
    const double* b = arena.bead_pos[1];
    const double* c = arena.bead_pos[2];
    // The coordinates of the three beads sum to zero on every axis when their centroid is the
    // origin.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k] + b[k] + c[k], 0, 1e-12);
    EXPECT_GT(a[0], 0);
    EXPECT_NEAR(a[1], 0, 1e-12);
    for (const double* p : {a, b, c}) EXPECT_NEAR(p[2], 0, 1e-12);
    // Counterclockwise seen from +z.
    EXPECT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0);
}

TEST_F(TransformTest, principal_axis_alignment_and_saved_axes) {
    // A box 4 x 2 x 1 along x, y, z: the axis of the middle moment (y)
    // comes onto x, that of the smallest (x, the longest edge) onto y.
    std::vector<Point3> box;
    // The three low bits of k choose the signs of x, y and z, which yields all eight corners.
    for (int k = 0; k < 8; ++k) box.push_back({k & 1 ? 2.0 : -2.0, k & 2 ? 1.0 : -1.0, k & 4 ? 0.5 : -0.5});
    set_arena({{box, false}});
    // With squares summing to 32, 8 and 2 along x, y and z, the moments are 8 + 2 = 10, 32 + 2 =
    // 34 and 32 + 8 = 40, and 40 / 10 is 4.
    EXPECT_EQ(run("align ncaxes ratio"), "ratio of maximum to minimum moment is 4\n");
    run("align axes");
    for (int i = 0; i < 8; ++i) {
        // Absolute values, because an axis may come out pointing either way; the half edges 1, 2
        // and 0.5 are enough to tell the axes apart.
        EXPECT_NEAR(std::fabs(arena.bead_pos[i][0]), 1, 1e-9);
        EXPECT_NEAR(std::fabs(arena.bead_pos[i][1]), 2, 1e-9);
        EXPECT_NEAR(std::fabs(arena.bead_pos[i][2]), 0.5, 1e-9);
    }
    // Has to come before the save below, as it expects that no axes are stored yet.
    EXPECT_EQ(run("align tosaved"), " *** no axes saved\n");
    set_arena({{box, false}});
    EXPECT_EQ(run("align axes save"),
              "saved the axes, to align another knot to\nthese axes, enter `align tosaved'\n");
    // A fresh copy of the box, so that the long edge can reach y only through the saved axes.
    set_arena({{box, false}});
    run("align tosaved");
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(std::fabs(arena.bead_pos[i][1]), 2, 1e-9);
    set_arena({{line_points(2), false}});
    EXPECT_EQ(run("align axes"), " *** nothing to align\n");
}

// A swirl turns each bead about an axis by an angle proportional to its height along that axis.
// The heights do not change in the process, so the opposite angle undoes it.
TEST_F(TransformTest, swirl_turns_by_height) {
    // Beads at heights 1 and -2 on the x axis side; y spans -2..1.
    set_arena({{{{1, 1, 0}, {1, -2, 0}, {1, 0, 0}}, false}});
    run("swirl ends");
    const double r45 = std::sqrt(0.5);
    // The bead farthest from y = 0, at -2, turns by 45 degrees; the one at 1 turns by half as
    // much, the other way; the one at 0 stays.
    const Point3 expected[3] = {{std::cos(M_PI / 8), 1, std::sin(M_PI / 8)}, {r45, -2, -r45}, {1, 0, 0}};
    expect_beads(expected, 3, "swirl ends");
    // A knot in the plane y = 0 does not move.
    set_arena({{{{1, 0, 0}, {0, 0, 3}, {-2, 0, 1}}, true}});
    run("swirl 30");
    // Every bead has height 0 on the y axis and so turns by 0 degrees.
    const Point3 flat[3] = {{1, 0, 0}, {0, 0, 3}, {-2, 0, 1}};
    expect_beads(flat, 3, "swirl in y = 0");
    // There and back about a random axis.
    sRand(9);
    run("swirl r 10");
    // Makes sure the first swirl moved the knot out of its plane; otherwise the return below would
    // pass without having tested anything.
    EXPECT_GT(std::fabs(arena.bead_pos[1][1]), 1e-3);
    // Takes the axis that `r' drew and turns back by the same angle.
    run("swirl a -10");
    expect_beads(flat, 3, "swirl r then a");
    // "2 30": about z by 30 degrees per unit, so a bead at z = 1 turns by 30.
    set_arena({{{{1, 0, 1}, {1, 0, 0}}, false}});
    run("swirl 2 30");
    // hypot is zero only if both differences are: x must be cos 30 degrees and y must be 0.5 in
    // size. The sign of y is left open.
    EXPECT_NEAR(std::hypot(arena.bead_pos[0][0] - std::cos(M_PI / 6), std::fabs(arena.bead_pos[0][1]) - 0.5), 0, 1e-12);
    EXPECT_EQ(run("swirl 3 30"), " *** unknown axis `{'\n");
    // An arena without beads is refused before any extent is computed.
    fresh_arena();
    EXPECT_EQ(run("swirl ends"), " *** nothing to swirl\n");
    // Both beads have y = 0, so there is no height range to spread the angle over. The `skew' line
    // below meets the same zero range on this knot.
    set_arena({{{{1, 0, 0}, {2, 0, 0}}, false}});
    EXPECT_EQ(run("swirl ends"), " *** extent is y-direction is zero, can't swirl\n");
    EXPECT_EQ(run("skew y 3"), " *** range is zero, ignoring\n");
}
