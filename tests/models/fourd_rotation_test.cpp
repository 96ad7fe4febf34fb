// The 4-D rotation and the four projections, against truths of their own:
// orthogonality, the Hopf map's squaring of lengths, the perspective's
// similar triangles.
#include <cmath>

#include "tests/models/fourd_fixture.h"

namespace fourd_test {
namespace {

// Angles in spin4d.theta and in the matrix functions are in radians; the tests multiply by this to
// write them in degrees.
constexpr double kDeg = M_PI / 180;

TEST_F(FourD, axis_masks_and_the_plane_rotation_follow_the_conventions) {
    // Axis k of x, y, z, w has the mask 8 >> k, so the planes are stored as pairs of single bits.
    const uint32_t masks[4] = {8, 4, 2, 1};
    for (int axis = 0; axis < 4; axis++) {
        EXPECT_EQ(axis_mask(axis), masks[axis]);
        EXPECT_EQ(mask_axis(masks[axis]), axis);
    }
    // 3 has two bits set and so names no single axis; -1 reports that.
    EXPECT_EQ(mask_axis(3), -1);
    // Plane (y, z): v_y -> cos v_y + sin v_z, v_z -> -sin v_y + cos v_z.
    double m[16];
    const double theta = 0.3;
    plane_rotation_matrix(m, 4, 2, theta);
    spin4d.plane[0][0] = 4;
    spin4d.plane[0][1] = 2;
    std::memcpy(spin4d.rotation, m, sizeof m);
    // y = 2 and z = 5 are the coordinates that mix. x = 0 and w = 7 lie outside the plane and must
    // come through exactly, which is why they are compared without a tolerance.
    auto p = times(m, {0, 2, 5, 7});
    EXPECT_DOUBLE_EQ(p[1], std::cos(theta) * 2 + std::sin(theta) * 5);
    EXPECT_DOUBLE_EQ(p[2], -std::sin(theta) * 2 + std::cos(theta) * 5);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[3], 7);
    // One axis named twice turns nothing.
    plane_rotation_matrix(m, 2, 2, theta);
    // The entries 0, 5, 10 and 15 form the diagonal of a 4 by 4 matrix in row or column order, so
    // this is a test for the identity.
    for (int i = 0; i < 16; i++) EXPECT_EQ(m[i], i % 5 == 0 ? 1 : 0) << i;
}

// The first plane of a fresh model is (x, w). With the convention above, x = 1 gives x' = cos 90 =
// 0 and w' = -sin 90 = -1, while w = 1 gives x' = 1. The tolerance is there because cos(M_PI / 2)
// is about 6e-17 in double arithmetic, not 0.
TEST_F(FourD, a_quarter_turn_in_the_x_w_plane_sends_x_to_minus_w) {
    spin4d.theta[0] = 90 * kDeg;
    // The projections read spin4d.rotation and not the angles, so the matrix has to be composed
    // again after theta changes.
    compose_4d_rotation_software();
    auto x = times(spin4d.rotation, {1, 0, 0, 0}), w = times(spin4d.rotation, {0, 0, 0, 1});
    const std::array<double, 4> minus_w = {0, 0, 0, -1}, plus_x = {1, 0, 0, 0};
    for (int k = 0; k < 4; k++) {
        EXPECT_NEAR(x[k], minus_w[k], 1e-15);
        EXPECT_NEAR(w[k], plus_x[k], 1e-15);
    }
    double out[3], depth;
    project_orthographic_depth(out, &depth, std::array<double, 4>{1, 0, 0, 0}.data());
    // The orthographic depth is the rotated w, here that of the x axis after its quarter turn.
    EXPECT_NEAR(depth, -1, 1e-15);
}

TEST_F(FourD, plane_zero_turns_first) {
    // Plane 0 (x, y) and plane 1 (y, z), both a quarter turn: x goes to -y
    // first, and -y then to -(-z)... computed by hand as M2 (M1 x).
    spin4d.plane[0][0] = 8, spin4d.plane[0][1] = 4;
    spin4d.plane[1][0] = 4, spin4d.plane[1][1] = 2;
    // The third plane is given valid axes, but its angle is not set, so it adds no turn to the
    // product and the expected result is just M2 M1.
    spin4d.plane[2][0] = 2, spin4d.plane[2][1] = 1;
    spin4d.theta[0] = spin4d.theta[1] = 90 * kDeg;
    compose_4d_rotation_software();
    double m1[16], m2[16];
    plane_rotation_matrix(m1, 8, 4, 90 * kDeg);
    plane_rotation_matrix(m2, 4, 2, 90 * kDeg);
    // By the numbers, (1, 0, 0, 0) goes to (0, -1, 0, 0) under the first matrix and to (0, 0, 1,
    // 0) under the second. Composing them the other way round would leave x alone first and end at
    // (0, -1, 0, 0).
    auto first = times(m2, times(m1, {1, 0, 0, 0})), composed = times(spin4d.rotation, {1, 0, 0, 0});
    for (int k = 0; k < 4; k++) EXPECT_NEAR(composed[k], first[k], 1e-15) << k;
    EXPECT_NEAR(composed[2], 1, 1e-15);   // x -> -y -> z; the other order would keep -y
}

double determinant(const double* m) {
    // Laplace expansion along the first row of the row-major copy.
    double a[4][4];
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) a[r][c] = m[c * 4 + r];
    // The 3 by 3 minor of rows 1 to 3 without column `skip`. The remaining columns stay in rising
    // order, for example 0, 2, 3 for skip 1, and the alternating signs in the sum below depend on
    // that.
    auto det3 = [&](int skip) {
        int cols[3], k = 0;
        for (int c = 0; c < 4; c++)
            if (c != skip) cols[k++] = c;
        return a[1][cols[0]] * (a[2][cols[1]] * a[3][cols[2]] - a[2][cols[2]] * a[3][cols[1]]) -
               a[1][cols[1]] * (a[2][cols[0]] * a[3][cols[2]] - a[2][cols[2]] * a[3][cols[0]]) +
               a[1][cols[2]] * (a[2][cols[0]] * a[3][cols[1]] - a[2][cols[1]] * a[3][cols[0]]);
    };
    return a[0][0] * det3(0) - a[0][1] * det3(1) + a[0][2] * det3(2) - a[0][3] * det3(3);
}

TEST_F(FourD, the_composed_rotation_is_orthogonal_with_determinant_one) {
    // Besides ordinary planes, the cases name axes in reverse order, use one plane three times and
    // turn the same plane both ways round, since any of these may be set by the user.
    const struct {
        int planes[3][2];
        double degrees[3];
    } cases[] = {
        {{{0, 3}, {1, 2}, {2, 3}}, {17, 250, 333}},
        {{{3, 0}, {0, 1}, {1, 3}}, {91, 0.5, 180}},
        {{{0, 1}, {0, 1}, {0, 1}}, {10, 20, 30}},
        {{{2, 1}, {3, 0}, {1, 2}}, {359, 45, 123.4}},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 3; k++) {
            spin4d.plane[k][0] = axis_mask(c.planes[k][0]);
            spin4d.plane[k][1] = axis_mask(c.planes[k][1]);
            spin4d.theta[k] = c.degrees[k] * kDeg;
        }
        compose_4d_rotation_software();
        const double* r = spin4d.rotation;
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) {
                double dot = 0;
                // r[i * 4 + k] runs down column i, as the matrix is column-major. Unit length on
                // the diagonal and 0 elsewhere make the columns orthonormal.
                for (int k = 0; k < 4; k++) dot += r[i * 4 + k] * r[j * 4 + k];
                EXPECT_NEAR(dot, i == j ? 1 : 0, 1e-14) << "columns " << i << " " << j;
            }
        // Orthogonality alone would also admit a mirror image with determinant -1, so the sign is
        // checked separately.
        EXPECT_NEAR(determinant(r), 1, 1e-14);
    }
}

TEST_F(FourD, each_depth_projection_gives_the_point_projection_and_its_depth) {
    spin4d.theta[0] = 0.4, spin4d.theta[1] = 1.1, spin4d.theta[2] = 2.5;
    compose_4d_rotation_software();
    params.p4deye = 40;
    const std::array<double, 4> v = {1.5, -2, 3, 4.5};
    // The expected depths come from this independent product of matrix and point, not from the
    // projections under test.
    const auto p = times(spin4d.rotation, v);
    // Each drawing projection is paired with the variant that also returns a depth. The test
    // projection shares its image with the perspective and differs only in the depth, which is the
    // rotated x in this first pass.
    const struct {
        PointProjection point;
        DepthProjection depth;
        double expected_depth;
    } pairs[] = {
        {project_orthographic, project_orthographic_depth, p[3]},
        {project_perspective, project_perspective_depth, p[3]},
        {project_hopf, project_hopf_depth, p[3]},
        {project_perspective, project_test_depth, p[0]},
    };
    for (const auto& pair : pairs) {
        double a[3], b[3], depth;
        pair.point(a, v.data());
        pair.depth(b, &depth, v.data());
        // The comparison is exact: both variants must arrive at identical coordinates, or a point
        // would move when its depth is asked for as well.
        for (int k = 0; k < 3; k++) EXPECT_EQ(a[k], b[k]);
        EXPECT_DOUBLE_EQ(depth, pair.expected_depth);
    }
    // The test depth takes the rotated coordinate 4dsl names.
    for (int slot = 0; slot < 4; slot++) {
        params.p4dsl = slot;
        double out[3], depth;
        project_test_depth(out, &depth, v.data());
        EXPECT_DOUBLE_EQ(depth, p[slot]);
    }
    // Perspective: the image lies on the ray from the eye (0, 0, 0, eye)
    // through the rotated point, in the hyperplane w = 0.
    double out[3];
    project_perspective(out, v.data());
    // The factor comes from similar triangles. With the eye at 40 and a rotated w of 8, t is 40 /
    // 32 = 1.25, so points nearer the eye are enlarged; at w = 0 it is 1 and the point keeps its
    // place.
    const double t = params.p4deye / (params.p4deye - p[3]);
    for (int k = 0; k < 3; k++) EXPECT_NEAR(out[k], p[k] * t, 1e-12);
}

TEST_F(FourD, the_hopf_map_squares_lengths_and_sends_x_to_the_pole) {
    double out[3];
    project_hopf(out, std::array<double, 4>{1, 0, 0, 0}.data());
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 1);
    // With the angles set, the lengths are still compared with those of the unrotated points,
    // because a rotation preserves them. (1, 2, 3, 4) must land at distance 1 + 4 + 9 + 16 = 30
    // from the origin.
    spin4d.theta[0] = 0.7, spin4d.theta[2] = 1.9;
    compose_4d_rotation_software();
    const std::array<double, 4> points[] = {{1, 2, 3, 4}, {-0.5, 0.1, 0.7, -2}, {0.5, 0.5, 0.5, 0.5}};
    for (const auto& v : points) {
        double len2 = 0;
        for (double x : v) len2 += x * x;
        project_hopf(out, v.data());
        EXPECT_NEAR(std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]), len2, 1e-12);
    }
}

TEST_F(FourD, a_point_at_the_eyes_depth_stays_finite) {
    params.p4deye = 40;
    // The perspective divides by eye - w, which is 0 at w = 40 and about -1e-12 just beyond it. A
    // plain quotient would be infinite at the eye's own depth, and one such vertex would spoil the
    // drawing.
    for (double w : {40.0, 40.0 + 1e-12, 40.0 - 1e-300}) {
        double out[3], depth;
        project_perspective_depth(out, &depth, std::array<double, 4>{1, -2, 3, w}.data());
        for (double x : out) EXPECT_TRUE(std::isfinite(x)) << w;
    }
}

TEST_F(FourD, the_projection_mode_is_set_by_name_or_number) {
    // The rows share one state, so their order matters: a bare `4dto3d` reports what the row
    // before it set. A name is recognised by its beginning, while a number is stored as it is: 3
    // stays 3 and is reported as perspective.
    const struct {
        const char* line;
        uint32_t mode;
        const char* shown;
    } cases[] = {
        {"4dto3d h", 4, "Current 4D --> 3D projection mode is the Hopf mapping.\n"},
        {"4dto3d", 4, "Current 4D --> 3D projection mode is the Hopf mapping.\n"},
        {"4dto3d o", 1, "Current 4D --> 3D projection mode is orthographic.\n"},
        // Without a word nothing changes: an orthographic user stays orthographic.
        {"4dto3d", 1, "Current 4D --> 3D projection mode is orthographic.\n"},
        {"4dto3d 3", 3, "Current 4D --> 3D projection mode is perspective.\n"},
        {"4dto3d t", 8, "Current 4D --> 3D projection mode is the test mapping.\n"},
        {"4dto3d persp", 2, "Current 4D --> 3D projection mode is perspective.\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.shown) << c.line;
        EXPECT_EQ(spin4d.projection_mode, c.mode) << c.line;
    }
    // Choosing a mode also has to switch the function pointers, not just the stored number; the
    // last row chose perspective.
    EXPECT_EQ(spin4d.depth_projection, project_perspective_depth);
}

TEST_F(FourD, the_start_up_sets_perspective_silently_and_the_panel_choice_applies_at_the_next_spin) {
    // The fixture has already chosen orthographic and marked the announcement as made. The plain
    // state undoes both, so that fourd_startup is seen from the beginning.
    spin4d = Spin4dState{};
    EXPECT_EQ(shown([] { fourd_startup(); }), "");
    EXPECT_EQ(spin4d.projection_mode, kProjectPerspective);
    EXPECT_EQ(spin4d.point_projection, project_perspective);
    spin4d.projection_mode = kProjectHopf;   // the panel's radio
    three_bead_knot();
    // Only the mode number was changed, so point_projection still holds the old function until
    // spin notices the difference, switches it and prints the new mode. The second spin finds
    // nothing to change and says nothing about it.
    EXPECT_NE(run("spin").find("the Hopf mapping.\n"), std::string::npos);
    EXPECT_EQ(spin4d.point_projection, project_hopf);
    EXPECT_EQ(run("spin").find("Hopf"), std::string::npos);   // applied once
}

TEST_F(FourD, saxes_sets_one_plane_or_refuses_improper_values) {
    // The first number selects one of the three planes and the other two are its axes, so `0 3 0`
    // makes plane 0 equal to (3, 0). Refused are a plane outside 0 to 2, an axis outside 0 to 3
    // and one axis named twice. With too few numbers the command only reports, and since the rows
    // share one state, the last row also shows that the refusals changed nothing.
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"saxes", "4d rotation planes set to (0, 3), (1, 2), (2, 3).\n"},
        {"saxes 0 3 0", "4d rotation planes set to (3, 0), (1, 2), (2, 3).\n"},
        {"4dplane 2 1 0", "4d rotation planes set to (3, 0), (1, 2), (1, 0).\n"},
        {"saxes 3 0 1", "Improper values.\n"},
        {"saxes -1 0 1", "Improper values.\n"},
        {"saxes 1 0 4", "Improper values.\n"},
        {"saxes 1 2 2", "Improper values.\n"},
        {"saxes 1 2", "4d rotation planes set to (3, 0), (1, 2), (1, 0).\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line), c.shown) << c.line;
}

}  // namespace
}  // namespace fourd_test
