/*
 * Pins down the vector, matrix and frame helpers by comparing their results with small hand-worked
 * cases. A typical helper writes into an array passed first, which the test then hands to
 * expect_vec or compares element by element. Mat4 data is stored column by column with the
 * translation in elements 12 to 14, whereas the Mat3 rotations are checked as acting on row
 * vectors. Tests that draw random numbers call sRand first, because the generator is shared state
 * and the draws must repeat. Printed text is collected through shown and compared as a string.
 */
#include "core/util/vec3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/messages.h"
#include "core/util/random.h"
#include "tests/shown_output.h"

namespace {

// The tolerance is absolute and applies per component. Taking a plain pointer lets the same check
// serve Vec3 variables and the members of a Frame.
void expect_vec(const double* v, double x, double y, double z, double tolerance = 1e-12) {
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}

// A Mat4 rotation about z by theta (column order), with a translation.
void rotation_z_gl(Mat4 m, double theta, double tx = 0, double ty = 0, double tz = 0) {
    // Each group of four is a column, so element 1 is +sin(theta) and the x axis turns towards y.
    const Mat4 r = {std::cos(theta), std::sin(theta), 0, 0, -std::sin(theta), std::cos(theta), 0, 0,
                    0, 0, 1, 0, tx, ty, tz, 1};
    mat4_copy(m, r);
}

}  // namespace

// The calls are chained: each starts from the result before it, so a wrong step also upsets the
// later ones. For example the lerp goes from (6, 1, 0) halfway to (4, 5, -6), giving (5, 3, -3).
TEST(Vec3, component_helpers_allow_the_result_to_alias_an_input) {
    Vec3 a = {1, -2, 3}, b = {4, 5, -6};
    vec3_add(a, a, b);
    expect_vec(a, 5, 3, -3);
    vec3_scale(a, a, 2);
    expect_vec(a, 10, 6, -6);
    vec3_sub(a, a, b);
    expect_vec(a, 6, 1, 0);
    vec3_lerp(a, a, b, 0.5);
    expect_vec(a, 5, 3, -3);
    vec3_abs(a, a);
    expect_vec(a, 5, 3, 3);
    vec3_max(a, a, b);
    expect_vec(a, 5, 5, 3);
    vec3_min(a, a, b);
    expect_vec(a, 4, 5, -6);
    vec3_mul_inplace(a, b);
    expect_vec(a, 16, 25, 36);
    EXPECT_EQ(lerp(2, 4, 0.25), 2.5);
}

TEST(Vec3, products_lengths_and_distances) {
    const Vec3 x = {1, 0, 0}, y = {0, 1, 0}, b = {3, 4, 12};
    Vec3 c;
    vec3_cross(c, x, y);
    expect_vec(c, 0, 0, 1);
    EXPECT_EQ(vec3_length(b), 13.0);
    EXPECT_EQ(vec3_length2(b), 169.0);
    EXPECT_EQ(vec3_distance(b, x), point_distance(b, x));
    // The differences are (2, -4, -12), which square to 4 + 16 + 144 = 164.
    EXPECT_EQ(vec3_distance2(b, x), 4 + 16 + 144.0);
    const Vec3 s = {2, 3, 4};
    vec3_combine3(c, s, x_axis, y_axis, z_axis);
    expect_vec(c, 2, 3, 4);
    Vec3 d;
    // Component i is the dot product of b with the i-th vector given, so the order y, z, x picks
    // out (4, 12, 3).
    vec3_dot3(d, b, y_axis, z_axis, x_axis);
    expect_vec(d, 4, 12, 3);
}

TEST(Vec3, normalising_zero_leaves_the_destination) {
    const Vec3 zero = {0, 0, 0};
    Vec3 a = {7, 8, 9};
    // A zero vector has no direction, so the destination keeps its old contents. A caller that may
    // pass zero must set the destination beforehand.
    vec3_normalize(a, zero);
    expect_vec(a, 7, 8, 9);
    const Vec3 b = {0, 3, 4};
    vec3_normalize2(a, b);
    expect_vec(a, 0, 0.6, 0.8);
    Vec3 moved;
    const Vec3 p = {1, 1, 1};
    // Start and target coincide, so there is no direction to move in. The result must still be
    // written, as the start point, because moved is uninitialised here.
    vec3_move_towards(moved, p, p, 5);
    expect_vec(moved, 1, 1, 1);
    const Vec3 q = {1, 1, 3};
    // The last argument is a distance, not a fraction: 0.5 along the segment of length 2 ends at z
    // = 1.5, where a fraction would give z = 2.
    vec3_move_towards(moved, p, q, 0.5);
    expect_vec(moved, 1, 1, 1.5);
}

TEST(Vec3, tolerances_are_closed_and_parallel_is_strict) {
    // The limit of 1e-5 applies to each component and is itself included. The length of this
    // vector is about 1.41e-5, so a test on the length with the same limit would reject it.
    const Vec3 small = {1e-5, -1e-5, 0};
    EXPECT_TRUE(vec3_is_zero(small));
    const Vec3 bigger = {1.1e-5, 0, 0};
    EXPECT_FALSE(vec3_is_zero(bigger));
    const Vec3 a = {1, 2, 3}, b = {1 + 1e-6, 2, 3 - 1e-6};
    EXPECT_TRUE(vec3_near_equal(a, b));
    EXPECT_FALSE(vec3_equal(a, b));
    // NaN differs from itself, so equality has to compare numbers. A bytewise comparison would
    // call these two equal.
    const Vec3 nan = {NAN, 0, 0};
    EXPECT_FALSE(vec3_equal(nan, nan));
    // |x_axis x (0, 1e-5, 0)| is exactly 1e-5: not parallel.
    const Vec3 tiny = {0, 1e-5, 0};
    EXPECT_FALSE(vec3_parallel(x_axis, tiny));
    // The second vector is -2 times the first: opposite directions count as parallel.
    EXPECT_TRUE(vec3_parallel6(1, 2, 3, -2, -4, -6));
    const Vec3 unit = {0.6, 0.8, 0};
    EXPECT_TRUE(vec3_is_unit(unit));
    const Vec3 long_one = {1.00002, 0, 0};
    EXPECT_FALSE(vec3_is_unit(long_one));
}

TEST(Vec3, perpendiculars) {
    Vec3 a;
    vec3_perpendicular(a, z_axis);
    expect_vec(a, 0, 1, 0);
    vec3_perpendicular(a, x_axis);
    expect_vec(a, 0, -1, 0);
    // A vector close to z but not on it separates the two variants. The plain result matches b x
    // x_axis = (0, 1, 0), the robust one b x z_axis = (0, -0.1, 0), which is not normalised.
    const Vec3 b = {0.1, 0, 1};
    vec3_perpendicular(a, b);
    expect_vec(a, 0, 1, 0);
    vec3_perpendicular_robust(a, b);
    expect_vec(a, 0, -0.1, 0);
    Vec3 u, c;
    const Vec3 w = {0, 0, 2};
    // Here u has unit length while c equals w x u and so keeps the length of w: (0, 0, 2) x (0, 1,
    // 0) = (-2, 0, 0).
    vec3_perpendicular_frame(u, c, w);
    expect_vec(u, 0, 1, 0);
    expect_vec(c, -2, 0, 0);
    vec3_perpendicular_frame_robust(u, c, b);
    expect_vec(u, 0, -1, 0);
    EXPECT_NEAR(vec3_dot(c, b), 0, 1e-12);
}

TEST(Vec3, integer_vectors) {
    const IVec3 b = {1, 2, -3}, zero = {0, 0, 0};
    IVec3 a;
    // Halves round away from zero: 0.5 becomes 1 and -1.5 becomes -2. The Vec3 variant below keeps
    // the fractions.
    ivec3_midpoint(a, b, zero);
    EXPECT_TRUE(a[0] == 1 && a[1] == 1 && a[2] == -2);
    Vec3 m;
    ivec3_midpoint_to_vec3(m, b, zero);
    expect_vec(m, 0.5, 1, -1.5);
    const IVec3 big = {INT32_MAX, 0, 0}, one = {1, 0, 0};
    // The sum must wrap round to the smallest value. Signed overflow is undefined in C++, so the
    // helper can't rely on a plain int addition for this.
    ivec3_add(a, big, one);
    EXPECT_EQ(a[0], INT32_MIN);
    ivec3_scale_round(a, b, 0.5);
    EXPECT_TRUE(a[0] == 1 && a[1] == 1 && a[2] == -2);
    const Vec3 r = {2.5, -2.5, -0.4};
    ivec3_round(a, r);
    EXPECT_TRUE(a[0] == 3 && a[1] == -3 && a[2] == 0);
    EXPECT_TRUE(ivec3_is_zero(zero));
    ivec3_negate(a, b);
    EXPECT_TRUE(a[0] == -1 && a[1] == -2 && a[2] == 3);
    Vec3 d;
    const Vec3 p = {0.5, 0.5, 0.5};
    vec3_sub_ivec3(d, p, b);
    expect_vec(d, -0.5, -1.5, 3.5);
    FVec3 f;
    // 0.5 is exact in single precision, so the trip through float loses nothing and the tight
    // default tolerance still holds.
    vec3_to_fvec3(f, p);
    fvec3_negate_inplace(f);
    fvec3_to_vec3(d, f);
    expect_vec(d, -0.5, -0.5, -0.5);
}

TEST(Vec3, spherical_and_cylindrical_coordinates) {
    // Starting from -1 shows that the outputs are written even for the zero vector, whose angles
    // are set to 0 by convention.
    double r = -1, theta = -1, phi = -1;
    const Vec3 zero = {0, 0, 0};
    vec3_to_spherical(zero, &r, &theta, &phi);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(theta, 0.0);
    EXPECT_EQ(phi, 0.0);
    Vec3 a;
    // Both angles lie in their principal ranges, theta between 0 and pi and phi between -pi and
    // pi, so the way back must return the same numbers.
    vec3_from_spherical_r(a, 2, 0.7, -2.1);
    vec3_to_spherical(a, &r, &theta, &phi);
    EXPECT_NEAR(r, 2, 1e-12);
    EXPECT_NEAR(theta, 0.7, 1e-12);
    EXPECT_NEAR(phi, -2.1, 1e-12);
    vec3_from_cylindrical(a, 3, 0.5, -1);
    double t, z;
    vec3_to_cylindrical(a, &r, &t, &z);
    EXPECT_NEAR(r, 3, 1e-12);
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_EQ(z, -1.0);
    Vec3 v = {1, 0, 9};
    // Only x and y turn, and the 9 in the third slot must survive. Source and destination are the
    // same array, so the old x has to be kept until y is computed.
    vec2_rotate(v, v, M_PI / 2);
    expect_vec(v, 0, 1, 9);
    Vec3 c = {1, 2, 3};
    // The shift is taken modulo 3: 4 acts like 1 and moves each component one place to the left.
    vec3_rotate_components(c, 4);
    expect_vec(c, 2, 3, 1);
}

TEST(Vec3, rotate_about_axis_turns_the_perpendicular_part) {
    const Vec3 p = {0, 0, 1}, q = {1, 0, 5};
    Vec3 a;
    // Even a zero angle changes q: its part along the axis, 5 in z, is dropped and only the
    // perpendicular part (1, 0, 0) remains.
    vec3_rotate_about_axis(a, p, q, 0);
    expect_vec(a, 1, 0, 0);
    vec3_rotate_about_axis(a, p, q, M_PI / 2);
    expect_vec(a, 0, -1, 0);  // turned by -theta about p
}

TEST(Vec3, random_directions) {
    sRand(17);
    for (int i = 0; i < 200; i++) {
        Vec3 u;
        random_unit_vec3(u);
        ASSERT_NEAR(vec3_length(u), 1, 1e-12);
        Vec3 a, b, c;
        random_frame(a, b, c);
        ASSERT_TRUE(frame_is_orthonormal(a, b, c));
        Vec3 axb;
        // frame_is_orthonormal accepts either handedness, so the cross product is needed to settle
        // it.
        vec3_cross(axb, a, b);
        ASSERT_TRUE(vec3_near_equal(axb, c));  // right-handed
        Vec3 cone;
        random_vec3_in_cone(cone, 0);
        ASSERT_NEAR(cone[2], 1, 1e-12);
        // The angle is the full opening of the cone, so a draw lies at most 0.25 from the z axis.
        // The small slack covers rounding.
        random_vec3_in_cone(cone, 0.5);
        ASSERT_GE(cone[2], std::cos(0.25) - 1e-12);
        Vec3 cube;
        random_vec3_in_cube(cube, 2);
        ASSERT_TRUE(std::fabs(cube[0]) < 2 && std::fabs(cube[1]) < 2 && std::fabs(cube[2]) < 2);
    }
    // The whole sphere for alpha = 2 pi: some draws point below the equator.
    bool below = false;
    // With uniform draws a quarter of the sphere lies below z = -0.5, so missing it 100 times in a
    // row is practically impossible.
    for (int i = 0; i < 100 && !below; i++) {
        Vec3 cone;
        random_vec3_in_cone(cone, 2 * M_PI);
        below = cone[2] < -0.5;
    }
    EXPECT_TRUE(below);
    // Three uniforms per try: the same seed gives the same vector.
    sRand(3);
    Vec3 first;
    random_unit_vec3(first);
    sRand(3);
    double x = random_real(-1, 1), y = random_real(-1, 1), z = random_real(-1, 1);
    // A triple outside the unit ball is rejected and redrawn, so the first three numbers predict
    // the vector only if they fall inside it.
    if (x * x + y * y + z * z <= 1) {
        double l = std::sqrt(x * x + y * y + z * z);
        expect_vec(first, x / l, y / l, z / l);
    }
}

TEST(Vec3, histogram_counts_add_up) {
    sRand(1);
    std::string out = shown([] { random_vector_histogram(500, 1); });
    EXPECT_EQ(out.substr(0, 4), " 0: ");
    EXPECT_NE(out.find("19: "), std::string::npos);
    EXPECT_NE(out.find("   ----------\n   500\n"), std::string::npos);
}

TEST(Vec3, frames) {
    const Vec3 u = {1, 0, 0}, v = {0, 1, 0}, minus_z = {0, 0, -1};
    EXPECT_TRUE(frame_is_orthonormal(u, v, minus_z));  // handedness is not tested
    const Vec3 skew = {0.7, 0.7, 0};
    EXPECT_FALSE(frame_is_orthonormal(skew, v, minus_z));
    // The nines are rubbish to be overwritten: only w is read, and v comes out as w x u = (-1, 0,
    // 0).
    Frame f = {{9, 9, 9}, {9, 9, 9}, {0, 0, 1}};
    frame_complete(f);
    expect_vec(f.u, 0, 1, 0);
    expect_vec(f.v, -1, 0, 0);
    expect_vec(f.w, 0, 0, 1);
    // A quarter turn about w takes u to the old v and v to minus the old u.
    frame_rotate(f, M_PI / 2);
    expect_vec(f.u, -1, 0, 0);
    expect_vec(f.v, 0, -1, 0);
    Frame g = {{0, 0, 0}, {0, 0, 0}, {0.1, 0, 1}};
    frame_complete_plain(g);
    expect_vec(g.u, 0, 1, 0);
    Frame h;
    // h is uninitialised until shown runs the lambda, so its members may be read only after this
    // line.
    EXPECT_EQ(shown([&] { get_global_frame(h); }), "u [0] is 1.000000\n");
    expect_vec(h.w, 0, 0, 1);
}

TEST(Vec3, planes_normals_and_spheres) {
    const Vec3 p1 = {1, 0, 0}, p2 = {0, 2, 0}, p3 = {0, 0, 3};
    Vec4 plane;
    plane_through_points(plane, p1, p2, p3);
    for (const double* p : {p1, p2, p3})
        EXPECT_NEAR(plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3], 0, 1e-12);
    const Vec3 origin = {0, 0, 0}, far = {5, 5, 5};
    // Which side counts as above depends on the order of the three points, so the test only asks
    // that the two points lie on different sides.
    EXPECT_NE(point_above_plane(origin, plane), point_above_plane(far, plane));
    const Mat3 rows = {1, 0, 0, 0, 2, 0, 0, 0, 3};
    Vec4 same;
    plane_through_point_rows(same, rows);
    for (int i = 0; i < 4; i++) EXPECT_EQ(same[i], plane[i]);
    Vec3 n;
    triangle_normal(n, origin, p1, p2);
    expect_vec(n, 0, 0, 1);
    EXPECT_TRUE(point_behind_plane(origin, p1, p1));

    // Four points stored as consecutive x, y, z triples, each differing from the centre by 2 in a
    // single coordinate.
    const double points[12] = {3, 1, 2, -1, 1, 2, 1, 3, 2, 1, 1, 4};  // around (1, 1, 2), r = 2
    Vec3 c;
    double r = 0;
    circumsphere4(c, &r, points);
    expect_vec(c, 1, 1, 2, 1e-9);
    EXPECT_NEAR(r, 2, 1e-9);

    // The second box starts 1e-5 beyond the first and still counts as touching; the third starts
    // 1e-3 beyond and does not.
    const Vec3 lo1 = {0, 0, 0}, hi1 = {1, 1, 1}, lo2 = {1 + 1e-5, 0, 0}, hi2 = {2, 1, 1},
               lo3 = {1.001, 0, 0};
    EXPECT_TRUE(boxes_overlap(lo1, hi1, lo2, hi2));
    EXPECT_FALSE(boxes_overlap(lo1, hi1, lo3, hi2));
}

TEST(Vec3, tangent_point_lies_on_the_sphere_and_its_tangent) {
    const Vec3 p = {0, 0, 0}, q = {5, 0, 0}, e = {0, 1, 0};
    Vec3 a;
    // Radius 3 and distance 5 make a 3-4-5 triangle, so the tangent point is (1.8, 2.4, 0) or its
    // mirror image in y. The checks hold for both. With p at the origin, offset and point are the
    // same.
    tangent_point_offset(a, p, q, e, 3);
    EXPECT_NEAR(vec3_length(a), 3, 1e-12);
    Vec3 to_q;
    vec3_sub(to_q, q, a);
    EXPECT_NEAR(vec3_dot(to_q, a), 0, 1e-12);  // radius meets the tangent at a right angle
}

TEST(Vec3, three_by_three_matrices) {
    Mat3 a;
    mat3_rotation_x(a, 0.3);
    Mat3 inverse;
    // The inverse is computed in place, so the original must be copied first.
    mat3_copy(inverse, a);
    matrix3_inverse(inverse);
    Mat3 product;
    matrix3_multiply(product, a, inverse);
    Mat3 identity;
    mat3_identity(identity);
    for (int i = 0; i < 9; i++) EXPECT_NEAR(product[i], identity[i], 1e-12);
    EXPECT_NEAR(mat3_determinant(a), 1, 1e-12);
    // y and z turn row vectors: (1, 0, 0) as a row times rotation_z(90) is (0, 1, 0).
    mat3_rotation_z(a, M_PI / 2);
    EXPECT_NEAR(a[1], 1, 1e-12);
    mat3_rotation_y(a, M_PI / 2);
    EXPECT_NEAR(a[2], -1, 1e-12);
    // The second row is twice the first, so the determinant is exactly 0. The call must then
    // report it and leave the matrix as it was.
    Mat3 singular = {1, 2, 3, 2, 4, 6, 0, 0, 1}, kept;
    mat3_copy(kept, singular);
    EXPECT_EQ(shown([&] { matrix3_inverse(singular); }), "\n *** Determinant is zero! ***\n\n");
    for (int i = 0; i < 9; i++) EXPECT_EQ(singular[i], kept[i]);
}

TEST(Vec3, four_by_four_products_in_column_order) {
    Mat4 a, b;
    rotation_z_gl(a, 0.4, 1, 2, 3);
    rotation_z_gl(b, 0.5);
    // The product a * b replaces a. With b on the right the translation (1, 2, 3) stays as it is;
    // the other order would turn it by 0.5.
    mat4_multiply_gl(a, b);
    Mat4 expected;
    rotation_z_gl(expected, 0.9, 1, 2, 3);
    for (int i = 0; i < 16; i++) EXPECT_NEAR(a[i], expected[i], 1e-12) << i;
    const Vec3 p = {1, 0, 0};
    Vec3 moved;
    mat34_apply(moved, expected, p);
    expect_vec(moved, 1 + std::cos(0.9), 2 + std::sin(0.9), 3);
    Mat4 t;
    transpose4(t, expected);
    EXPECT_EQ(t[3], expected[12]);
    mat4_transpose_rotation(expected);
    EXPECT_NEAR(expected[1], -std::sin(0.9), 1e-12);
    EXPECT_EQ(expected[12], 1.0);
    Mat4 axes;
    mat4_from_two_axes(axes, x_axis, y_axis);
    EXPECT_EQ(axes[10], 1.0);
    EXPECT_EQ(axes[15], 1.0);
}

TEST(Vec3, frame_interpolation) {
    Mat4 a, b, m;
    rotation_z_gl(a, 0.0, 4, 5, 6);
    rotation_z_gl(b, M_PI / 2);
    // At t = 0 the return value is 0, although the two frames are 90 degrees apart. At t = 0.5 it
    // is the full angle between them, not the part travelled.
    EXPECT_EQ(interpolate_frame_rotation(m, a, b, 0), 0.0);
    Mat4 expected;
    rotation_z_gl(expected, 0.0);  // A re-orthogonalised, no translation
    for (int i = 0; i < 16; i++) EXPECT_NEAR(m[i], expected[i], 1e-12);

    EXPECT_NEAR(interpolate_frame_rotation(m, a, b, 0.5), M_PI / 2, 1e-9);
    // Rot A with A taken whole: the translation turns with it.
    const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    rotation_z_gl(expected, M_PI / 4, 4 * c - 5 * s, 4 * s + 5 * c, 6);
    for (int i = 0; i < 16; i++) EXPECT_NEAR(m[i], expected[i], 1e-9) << i;
    interpolate_frame_rotation(m, a, b, 1.0);
    // Elements 12 to 15 are left out, so nothing is claimed about the translation at t = 1.
    for (int i = 0; i < 12; i++) EXPECT_NEAR(m[i], b[i], 1e-9) << i;

    // Halfway, blending the axes gives (0.5, 0.5), which normalises to the same 45 degrees as a
    // true rotation. Unlike above, no translation is expected.
    interpolate_frame_linear(m, a, b, 0.5);
    rotation_z_gl(expected, M_PI / 4);
    for (int i = 0; i < 16; i++) EXPECT_NEAR(m[i], expected[i], 1e-12) << i;
}

TEST(Vec3, euler_angles) {
    Mat4 m;
    rotation_z_gl(m, 0.0);
    double psi = 1, theta = 1, phi = 1;
    matrix_to_euler_degrees(&psi, &theta, &phi, m);
    EXPECT_EQ(psi, 0.0);
    EXPECT_EQ(theta, 0.0);
    EXPECT_EQ(phi, 0.0);
    rotation_z_gl(m, 0.0);
    // This puts theta at 90 degrees, where psi and phi turn about the same axis, so phi is fixed
    // at 0. The matrix is no longer a rotation; it only serves to reach that case.
    m[2] = -1;
    matrix_to_euler_degrees(&psi, &theta, &phi, m);
    EXPECT_NEAR(theta, 90, 1e-12);
    EXPECT_EQ(phi, 0.0);
    rotation_z_gl(m, 0.5);
    matrix_to_euler_degrees(&psi, &theta, &phi, m);
    EXPECT_NEAR(phi, 0.5 * 57.29577951308232, 1e-9);
}

TEST(Vec3, printing) {
    const Vec3 v = {1, -2, 0.5};
    EXPECT_EQ(shown([&] { print_vec3(v); }), "1.000000 -2.000000 0.500000\n");
    EXPECT_EQ(shown([&] { print_vec3_len(v); }), "(1.000000, -2.000000, 0.500000), len = 2.291288");
    EXPECT_EQ(shown([&] { print_vec3_labelled("p ", v); }), "p 1.00000, -2.00000, 0.50000");
    const Vec4 w = {1, 2, 3, 4};
    EXPECT_EQ(shown([&] { print_vec4_labelled("q", w); }), "q: 1.000000 2.000000 3.000000 4.000000\n");
    // Printing goes by rows although storage goes by columns, so 7, 8, 9 appear down the
    // right-hand side.
    const Mat4 m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
    EXPECT_EQ(shown([&] { print_mat4(m); }),
              "1.0000 0.0000 0.0000 7.0000 \n0.0000 1.0000 0.0000 8.0000 \n"
              "0.0000 0.0000 1.0000 9.0000 \n0.0000 0.0000 0.0000 1.0000 \n\n");
    EXPECT_EQ(shown([&] { print_frame(x_axis, y_axis, z_axis); }),
              "u = (1.000000, 0.000000, 0.000000) of length 1.000000\n"
              "v = (0.000000, 1.000000, 0.000000) of length 1.000000\n"
              "w = (0.000000, 0.000000, 1.000000) of length 1.000000\n"
              "mag (u X v) = 1.000000, mag (v X w) = 1.000000, mag (w X u) = 1.000000\n");
}
