#include "construct/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "construct_fixture.h"
#include "core/placeholders.h"

namespace {

class ShapesTest : public ConstructTest {};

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
    const struct {
        const char* line;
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
    EXPECT_EQ(run("unknot 20 1 grid 0 4 random"), " *** can't have a grid size of 0\n");
    ASSERT_EQ(arena.bead_count, 20);
    for (int i = 0; i < 20; ++i) ASSERT_NEAR(distance(bead(i), {0, 0, 0}), 1, 1e-9);
}

TEST_F(ShapesTest, verbose_two_reports_the_circle) {
    params.verbose = 2;
    EXPECT_EQ(run("unknot 12 2"), "constructing unknot with 12 beads and radius 2.000000\n");
}
