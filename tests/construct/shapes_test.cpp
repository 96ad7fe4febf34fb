/*
 * Checks the unknot, line, helix and arc commands by measuring the beads they leave in the global
 * arena. Line, helix and arc remember settings between runs, so the order of runs inside a test
 * matters. Circles go through one common checker; the other curves are compared with formulas or
 * known points. Refusal tests first build a 10-bead unknot and then check that a refused command
 * leaves it standing.
 */
#include "construct/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "construct_fixture.h"
#include "model/utility_sphere.h"

namespace {

class ShapesTest : public ConstructTest {
protected:
    void SetUp() override {
        ConstructTest::SetUp();
        shapes = ShapeState();
        // The arc test moves the centre of this shared sphere, so it has to be put back for the
        // next test.
        utility_sphere = UtilitySphere();
    }
};

P3 bead(int i) { return {arena.bead_pos[i][0], arena.bead_pos[i][1], arena.bead_pos[i][2]}; }

double distance(const P3& a, const P3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The z component of the polygon's vector area: positive when it runs
// counterclockwise seen from +z.
double signed_area_z(const std::vector<P3>& pts) {
    double a = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const P3 &p = pts[i], &q = pts[(i + 1) % pts.size()];
        a += p[0] * q[1] - p[1] * q[0];
    }
    return a / 2;
}

// The normal may have any non-zero length, since the height is divided by it. A failed ASSERT
// returns from this function only, so the caller goes on to its next case. The direction of
// turning is not checked here; signed_area_z serves for that.
void expect_circle(const P3& centre, const P3& normal, double radius, int n) {
    ASSERT_EQ(arena.component_count, 1);
    ASSERT_EQ(arena.bead_count, n);
    EXPECT_TRUE(arena.components[0].closed);
    const double len = std::hypot(normal[0], normal[1], normal[2]);
    for (int i = 0; i < n; ++i) {
        const P3 b = bead(i);
        ASSERT_NEAR(distance(b, centre), radius, 1e-9) << i;
        const double h = ((b[0] - centre[0]) * normal[0] + (b[1] - centre[1]) * normal[1] +
                          (b[2] - centre[2]) * normal[2]) / len;
        ASSERT_NEAR(h, 0, 1e-9) << i;
        // Evenly spaced: every chord has the same length.
        ASSERT_NEAR(distance(b, bead((i + 1) % n)), 2 * radius * std::sin(M_PI / n), 1e-9) << i;
    }
}

}  // namespace

TEST_F(ShapesTest, unknot_forms_give_their_circles) {
    // After count and radius, three numbers are a normal and six are a centre followed by a
    // normal, which need not have unit length. Four numbers fit neither form and are ignored.
    const struct {
        const char* line;
        // For a grid of size s and cell c, the expected centres have the offsets c % s - (s - 1) /
        // 2.0 and c / s - (s - 1) / 2.0. Size 4, cell 9 gives 1 - 1.5 = -0.5 and 2 - 1.5 = 0.5;
        // size 3, cell -1 gives -1 - 1 = -2 and 0 - 1 = -1.
        P3 centre, normal;
        double radius;
        int n;
    } cases[] = {
        {"unknot", {0, 0, 0}, {0, 0, 1}, 8.25, 80},
        {"unknot 30", {0, 0, 0}, {0, 0, 1}, 8.25, 30},
        {"unknot 2 5", {0, 0, 0}, {0, 0, 1}, 5, 80},   // fewer than 3: the default count
        {"unknot 20 3 1 1 0", {0, 0, 0}, {1, 1, 0}, 3, 20},
        {"unknot 20 3 1 2 3 0 0 2", {1, 2, 3}, {0, 0, 1}, 3, 20},
        {"unknot 20 3 1 2 3 1 -1 2", {1, 2, 3}, {1, -1, 2}, 3, 20},
        {"unknot 20 1 grid 3 4 0 0 1", {0, 0, 0}, {0, 0, 1}, 1, 20},
        {"unknot 20 1 grid 3 5 0 1 0", {1, 0, 0}, {0, 1, 0}, 1, 20},
        {"unknot 20 1 grid 4 9 0 0 1", {-0.5, 0.5, 0}, {0, 0, 1}, 1, 20},
        {"unknot 20 1 grid 3 -1 0 0 1", {-2, -1, 0}, {0, 0, 1}, 1, 20},   // truncating division
        {"unknot 20 2 1 2 3 4", {0, 0, 0}, {0, 0, 1}, 2, 20},              // 6 words, not random
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), "");
        expect_circle(c.centre, c.normal, c.radius, c.n);
    }
    run("unknot");
    EXPECT_NEAR(bead(0)[0], 8.25, 1e-12);
    EXPECT_NEAR(bead(0)[1], 0, 1e-12);
    EXPECT_GT(signed_area_z(component_points(0)), 0);
}

TEST_F(ShapesTest, a_negative_count_runs_the_circle_clockwise) {
    // The sign only reverses the direction: 12 beads are built, and bead 0 stays at x = 3.
    run("unknot -12 3");
    expect_circle({0, 0, 0}, {0, 0, 1}, 3, 12);
    EXPECT_LT(signed_area_z(component_points(0)), 0);
    EXPECT_NEAR(bead(0)[0], 3, 1e-12);
}

TEST_F(ShapesTest, unknot_random_normal_and_grid_of_size_zero) {
    run("unknot 24 2 1 1 1 random");
    ASSERT_EQ(arena.bead_count, 24);
    const P3 c = {1, 1, 1};
    // Planar: the normal of the first three beads is normal to every radius.
    const P3 a = bead(0), b = bead(6);
    P3 ra = {a[0] - 1, a[1] - 1, a[2] - 1}, rb = {b[0] - 1, b[1] - 1, b[2] - 1};
    const P3 n = {ra[1] * rb[2] - ra[2] * rb[1], ra[2] * rb[0] - ra[0] * rb[2], ra[0] * rb[1] - ra[1] * rb[0]};
    expect_circle(c, n, 2, 24);
    // The grid is refused with a message, but the circle is still built, about the origin.
    EXPECT_EQ(run("unknot 20 1 grid 0 4 random"), " *** can't have a grid size of 0\n");
    ASSERT_EQ(arena.bead_count, 20);
    for (int i = 0; i < 20; ++i) ASSERT_NEAR(distance(bead(i), {0, 0, 0}), 1, 1e-9);
}

TEST_F(ShapesTest, verbose_two_reports_the_circle) {
    params.verbose = 2;
    EXPECT_EQ(run("unknot 12 2"), "constructing unknot with 12 beads and radius 2.000000\n");
}

TEST_F(ShapesTest, line_plain_forms_step_from_the_remembered_start) {
    run("line number 5");
    EXPECT_EQ(run("line"), "");
    ASSERT_EQ(arena.bead_count, 5);
    EXPECT_FALSE(arena.components[0].closed);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bead(i), (P3{0, 0, static_cast<double>(i)}));
    // Three numbers replace the start for this run only. The end is still the remembered start (0,
    // 0, 0) plus 4 steps of (0, 0, 1), and the next plain run begins at the origin again.
    run("line 1 1 1");
    ASSERT_EQ(arena.bead_count, 5);
    EXPECT_EQ(bead(0), (P3{1, 1, 1}));
    EXPECT_EQ(bead(4), (P3{0, 0, 4}));
    run("line direction 2 0 0");
    run("line");
    EXPECT_EQ(bead(4), (P3{8, 0, 0}));
    run("line 0 0 0 3 3 0");
    ASSERT_EQ(arena.bead_count, 5);
    EXPECT_EQ(bead(4), (P3{3, 3, 0}));
    EXPECT_EQ(bead(2), (P3{1.5, 1.5, 0}));
}

TEST_F(ShapesTest, line_keywords_set_the_remembered_settings) {
    EXPECT_EQ(run("line from 0 0 0 to 10 0 0 beads 11"), "beads from 11 to 11\n");
    ASSERT_EQ(arena.bead_count, 11);
    for (int i = 0; i < 11; ++i) ASSERT_NEAR(bead(i)[0], i, 1e-12);
    // The remembered start moves one spacing past the last bead, from 10 to 11.
    EXPECT_EQ((P3{shapes.line.from[0], shapes.line.from[1], shapes.line.from[2]}), (P3{11, 0, 0}));

    // Trim cuts 1 from both ends, leaving 1 to 9, and 8 edges mean 9 beads.
    EXPECT_EQ(run("line from 0 0 0 to 10 0 0 trim 1 edges 8"), "beads from 9 to 9\n");
    ASSERT_EQ(arena.bead_count, 9);
    EXPECT_NEAR(bead(0)[0], 1, 1e-12);
    EXPECT_NEAR(bead(8)[0], 9, 1e-12);
    EXPECT_NEAR(shapes.line.to[0], 9, 1e-12);   // a trimmed end stays trimmed

    // The two bounds may come in either order. Later builds pick a count between them, hence the
    // repeated runs.
    EXPECT_EQ(run("line trim 0 beads 7 3"), "beads from 3 to 7\n");
    for (int i = 0; i < 20; ++i) {
        run("line from 0 0 0 to 1 1 1");
        ASSERT_GE(arena.bead_count, 3);
        ASSERT_LE(arena.bead_count, 7);
    }
    const int built = arena.bead_count;
    EXPECT_EQ(run("line to 5 5 5"), "");   // only the settings change
    EXPECT_EQ(arena.bead_count, built);
    EXPECT_EQ(shapes.line.to[0], 5);
}

TEST_F(ShapesTest, line_refusals) {
    run("unknot 10");
    // The rows depend on their order. A count of 1 or 2147483647 is accepted without a message and
    // refused only by the plain line after it. Trim applies at both ends, so 0.5 already uses up a
    // line of length 1.
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"line number x", " *** expecting an integer for number of beads:\nline number NBEADS\n"},
        {"line number 4 5", " *** expecting an integer for number of beads:\nline number NBEADS\n"},
        {"line direction 1 2", " *** expecting three coordinate values:\nline direction XDIR YDIR ZDIR\n"},
        {"line from 0 0 0 to 1 0 0 trim 0.5", " *** value of 0.500000 for trim too large\n"},
        {"line from 0 0 0 to 0 0 0 trim -1", " *** value of -1.000000 for trim too large\n"},
        {"line from 0 0 0 to 1 0 0 incr 1 0 0", " *** can't set from, to and incr at once\n"},
        {"line from 1 2", " *** incorrect use of command\n"},
        {"line number 1", ""},
        {"line", " *** line must have at least two beads\n"},
        {"line number 2147483647", ""},   // the top of the range does not wrap
        {"line", " *** too many beads (2147483647) to make construction\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.shown) << c.line;
        EXPECT_EQ(arena.bead_count, 10) << c.line;
    }
    // A reading that stops early still builds when both ends were given.
    run("line number 3");
    EXPECT_EQ(run("line from 0 0 0 to 2 0 0 trim"), " *** incorrect use of command\n");
    EXPECT_EQ(arena.bead_count, 3);
}

TEST_F(ShapesTest, helix_widens_and_climbs_over_its_turns) {
    EXPECT_EQ(run("helix 100 5/10 2 4"), "");
    ASSERT_EQ(arena.bead_count, 100);
    EXPECT_FALSE(arena.components[0].closed);
    EXPECT_EQ(arena.knot_name, "helix 5.000000/10.000000 2.000000 4.000000");
    const std::vector<P3> pts = component_points(0);
    // Bead 99 is the last, so k / 99 runs from 0 to 1: the radius goes from 5 to 10, and the
    // height, 2 per turn over 4 turns, from -4 to 4.
    for (int k = 0; k < 100; ++k) {
        ASSERT_NEAR(std::hypot(pts[k][0], pts[k][1]), 5 + 5.0 * k / 99, 1e-9) << k;
        ASSERT_NEAR(pts[k][2], -4 + 8.0 * k / 99, 1e-9) << k;
    }
    // Four turns about the axis: the open polyline's angle gains 4 turns.
    double turns = 0;
    for (int k = 0; k + 1 < 100; ++k) {
        // A step is 4 / 99 of a turn, about 14.5 degrees, so a difference beyond 180 degrees can
        // only be the jump of atan2 and is corrected by a full turn.
        double d = std::atan2(pts[k + 1][1], pts[k + 1][0]) - std::atan2(pts[k][1], pts[k][0]);
        if (d < -M_PI) d += 2 * M_PI;
        if (d > M_PI) d -= 2 * M_PI;
        turns += d / (2 * M_PI);
    }
    EXPECT_NEAR(turns, 4, 1e-9);

    run("helix 40 ...");
    ASSERT_EQ(arena.bead_count, 40);
    EXPECT_EQ(arena.knot_name, "helix 5.000000/10.000000 2.000000 4.000000");
    EXPECT_NEAR(pts[0][2], arena.bead_pos[0][2], 1e-12);

    // Left-out values are not carried over from the last helix: rise and turns become 1.8 and 3,
    // not 2 and 4. The height is 5.4, so the top bead is at 2.7.
    run("helix 30 6");
    EXPECT_EQ(arena.knot_name, "helix 6.000000 1.800000 3.000000");
    EXPECT_NEAR(arena.bead_pos[29][2], 2.7, 1e-9);
}

TEST_F(ShapesTest, helix_refusals_keep_the_knot) {
    run("unknot 10");
    const std::string too_many = std::to_string(2 * arena.bead_capacity);
    const struct {
        std::string line, shown;
    } cases[] = {
        {"helix 3", " *** absurd number (3) of beads requested\n"},
        {"helix 20 5/x", " *** radius can be either a single number or of form INNERRADIUS/OUTERRADIUS\n"},
        {"helix " + too_many, " *** too many beads (" + too_many + ") to make construction\n"},
        {"helix ? 1", "Usage: helix NBEADS [RADIUS [RISE [NTURNS]]]\n"
                      "       where RADIUS can be of the form INNERRADIUS/OUTERRADIUS\n"
                      "       helix NBEADS ...\n"
                      "       to recreate with the previous parameters except with NBEADS\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.shown) << c.line;
        EXPECT_EQ(arena.bead_count, 10) << c.line;
        EXPECT_EQ(arena.component_count, 1) << c.line;
    }
}

TEST_F(ShapesTest, arc_through_four_points_and_between_the_poles) {
    run("arc 7 0 0 0 1 0 0 2 0 0 3 0 0");   // evenly spaced points: a uniform line
    ASSERT_EQ(arena.bead_count, 7);
    EXPECT_FALSE(arena.components[0].closed);
    for (int i = 0; i < 7; ++i) ASSERT_NEAR(bead(i)[0], i * 0.5, 1e-12);

    // With the centre at z = 1 and a radius of 6, the poles lie at z = 7 and z = -5.
    utility_sphere.centre[2] = 1;
    EXPECT_EQ(run("arc latitude 90 in latitude -90 out 50"),
              "latitude is 90.000000\nlatitude is -90.000000\n");
    ASSERT_EQ(arena.bead_count, 50);
    EXPECT_NEAR(distance(bead(0), {0, 0, 7}), 0, 1e-9);
    EXPECT_NEAR(distance(bead(49), {0, 0, -5}), 0, 1e-9);
    for (int i = 0; i < 50; ++i) ASSERT_NEAR(std::hypot(bead(i)[0], bead(i)[1]), 0, 1e-9);
    EXPECT_EQ(shapes.arc.endpoints, 0);

    // Both ends on the sphere, the arc bulging outside it ("out" then "in").
    utility_sphere.centre[2] = 0;
    // Longitude 90 on the equator is (0, 6, 0) and 180 is (-6, 0, 0). Bead 10 of 21 is the middle
    // of the arc.
    run("arc init longitude 90 latitude 0 out longitude 180 in 21");
    ASSERT_EQ(arena.bead_count, 21);
    EXPECT_NEAR(distance(bead(0), {0, 6, 0}), 0, 1e-9);
    EXPECT_NEAR(distance(bead(20), {-6, 0, 0}), 0, 1e-9);
    EXPECT_GT(distance(bead(10), {0, 0, 0}), 6);
}

TEST_F(ShapesTest, arc_refusals) {
    run("unknot 10");
    // Two ends are the limit. They stay counted after the refusal, so one more is refused as well;
    // the bad bead count 2 then clears them.
    EXPECT_EQ(run("arc in in in"), " *** incorrect usage\n");
    EXPECT_EQ(run("arc in"), " *** incorrect usage\n");   // the ends stay placed
    EXPECT_EQ(run("arc 2"), " *** ridiculous value of `2' for number of beads\n");
    EXPECT_EQ(shapes.arc.endpoints, 0);
    EXPECT_EQ(run("arc 1023"), " *** ridiculous value of `1023' for number of beads\n");
    run("arc latitude 30");
    // An unknown word also drops the angle set before it, so the latitude goes from 30 back to 0.
    EXPECT_EQ(run("arc frob"), " *** something was incorrectly done\n");
    EXPECT_EQ(shapes.arc.latitude, 0);
    EXPECT_EQ(arena.bead_count, 10);
}
