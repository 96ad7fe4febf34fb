// Vectors, frames and matrices over plain arrays.
//
// A helper that produces a vector or matrix writes it through its first
// argument and returns scalars; nothing allocates. The component-wise helpers
// allow the result to be one of the inputs; the cross product, combine3,
// dot3 and the matrix products need a result distinct from every input.
#pragma once

#include <cstdint>
#include <cstdio>

using Vec3 = double[3];
using FVec3 = float[3];
using IVec3 = int32_t[3];
using IVec2 = int32_t[2];
using IVec4 = int32_t[4];
using Vec4 = double[4];
using Mat3 = double[9];    // row order: row i, column j is entry 3i + j
using Mat4 = double[16];   // OpenGL's column order: row r, column c is 4c + r

// Three vectors one after the other; meant to be orthonormal.
struct Frame {
    Vec3 u, v, w;
};

extern const Vec3 x_axis, y_axis, z_axis;
extern const Frame global_frame;

// Double 3-vectors.
void vec3_set(Vec3 a, double x, double y, double z);
void vec3_copy(Vec3 a, const Vec3 b);
void vec3_zero(Vec3 a);
void vec3_add(Vec3 a, const Vec3 b, const Vec3 c);
void vec3_sub(Vec3 a, const Vec3 b, const Vec3 c);
void vec3_add_xyz(Vec3 a, double x, double y, double z);
void vec3_scale(Vec3 a, const Vec3 b, double s);
void vec3_negate(Vec3 a, const Vec3 b);
void vec3_negate_inplace(Vec3 a);
void vec3_mul_inplace(Vec3 a, const Vec3 b);
void vec3_abs(Vec3 a, const Vec3 b);
void vec3_max(Vec3 a, const Vec3 b, const Vec3 c);
void vec3_min(Vec3 a, const Vec3 b, const Vec3 c);
void vec3_midpoint(Vec3 a, const Vec3 b, const Vec3 c);
void vec3_lerp(Vec3 a, const Vec3 b, const Vec3 c, double t);
double lerp(double x, double y, double t);
void vec3_combine3(Vec3 a, const Vec3 s, const Vec3 u, const Vec3 v, const Vec3 w);
void vec3_dot3(Vec3 a, const Vec3 b, const Vec3 u, const Vec3 v, const Vec3 w);
double vec3_dot(const Vec3 b, const Vec3 c);
double vec3_length(const Vec3 b);
double vec3_length2(const Vec3 b);
double vec3_distance(const Vec3 b, const Vec3 c);
double point_distance(const Vec3 b, const Vec3 c);
double vec3_distance2(const Vec3 b, const Vec3 c);
void vec3_cross(Vec3 a, const Vec3 b, const Vec3 c);
// a = b / |b|; a is left as it was when |b| is exactly 0.
void vec3_normalize(Vec3 a, const Vec3 b);
void vec3_normalize2(Vec3 a, const Vec3 b);
// a = p + d (q - p) / |q - p|; a = p when q = p.
void vec3_move_towards(Vec3 a, const Vec3 p, const Vec3 q, double d);
bool vec3_equal(const Vec3 b, const Vec3 c);
bool vec3_near_equal(const Vec3 b, const Vec3 c);  // components within 1e-5
bool vec3_is_zero(const Vec3 b);                   // components within 1e-5 of 0
bool vec3_is_unit(const Vec3 b);                   // 0.99999 <= |b| <= 1.00001
bool vec3_parallel(const Vec3 b, const Vec3 c);    // |b x c| < 1e-5
bool vec3_parallel6(double bx, double by, double bz, double cx, double cy, double cz);
// b x x_axis when b is closer to the z axis, else b x z_axis; not unit.
void vec3_perpendicular(Vec3 a, const Vec3 b);
void vec3_perpendicular_robust(Vec3 a, const Vec3 b);  // b_z^2 > 2000 (b_x^2 + b_y^2)
// a = unit perpendicular of b, c = b x a.
void vec3_perpendicular_frame(Vec3 a, Vec3 c, const Vec3 b);
void vec3_perpendicular_frame_robust(Vec3 a, Vec3 c, const Vec3 b);

// Float, integer and 4-vectors. Integer sums and products wrap.
void fvec3_set(FVec3 a, double x, double y, double z);
void fvec3_negate(FVec3 a, const FVec3 b);
void fvec3_negate_inplace(FVec3 a);
void fvec3_to_vec3(Vec3 a, const FVec3 b);
void vec3_to_fvec3(FVec3 a, const Vec3 b);
void ivec3_set(IVec3 a, int32_t i, int32_t j, int32_t k);
void ivec3_copy(IVec3 a, const IVec3 b);
void ivec3_add(IVec3 a, const IVec3 b, const IVec3 c);
void ivec3_sub(IVec3 a, const IVec3 b, const IVec3 c);
void ivec3_negate(IVec3 a, const IVec3 b);
void ivec3_scale(IVec3 a, const IVec3 b, int32_t k);
void ivec3_scale_round(IVec3 a, const IVec3 b, double s);
void ivec3_round(IVec3 a, const Vec3 b);
void ivec3_midpoint(IVec3 a, const IVec3 b, const IVec3 c);  // halves away from zero
void ivec3_midpoint_to_vec3(Vec3 a, const IVec3 b, const IVec3 c);
void ivec3_to_vec3(Vec3 a, const IVec3 b);
void vec3_sub_ivec3(Vec3 a, const Vec3 b, const IVec3 c);
void ivec3_max(IVec3 a, const IVec3 b, const IVec3 c);
void ivec3_min(IVec3 a, const IVec3 b, const IVec3 c);
bool ivec3_equal(const IVec3 b, const IVec3 c);
bool ivec3_is_zero(const IVec3 b);
void ivec2_set(IVec2 a, int32_t i, int32_t j);
void ivec4_set(IVec4 a, int32_t i, int32_t j, int32_t k, int32_t l);
void ivec4_copy(IVec4 a, const IVec4 b);
void vec4_copy(Vec4 a, const Vec4 b);

// Coordinates and rotations. theta is the angle from the z axis, phi the
// azimuth.
void vec3_from_spherical(Vec3 a, double theta, double phi);
void vec3_from_spherical_r(Vec3 a, double r, double theta, double phi);
void vec3_to_spherical(const Vec3 b, double* r, double* theta, double* phi);
void vec3_from_cylindrical(Vec3 a, double r, double t, double z);
void vec3_to_cylindrical(const Vec3 b, double* r, double* t, double* z);
void vec2_rotate(Vec3 a, const Vec3 b, double theta);  // x and y only
// For a unit p: the unit vector perpendicular to p along the part of q
// perpendicular to p, turned by -theta about p.
void vec3_rotate_about_axis(Vec3 a, const Vec3 p, const Vec3 q, double theta);
void vec3_rotate_components(Vec3 a, int k);  // k >= 0

// Random directions, drawn from the one random stream in a fixed order.
void random_unit_vec3(Vec3 a);
void random_vec3_in_cube(Vec3 a, double r);
void random_vec3_in_cone(Vec3 a, double alpha);  // cap of half-angle alpha/2 about +z
void random_frame(Vec3 a, Vec3 b, Vec3 c);       // right-handed, c uniform
// Files n unit vectors (1000 when use_n <= 0) under the nearest of the 20
// face directions of an icosahedron and reports the counts.
void random_vector_histogram(int32_t n, int32_t use_n);

// Frames.
void get_global_frame(Frame& f);
void get_global_axes(Vec3 u, Vec3 v, Vec3 w);
bool frame_is_orthonormal(const Vec3 u, const Vec3 v, const Vec3 w);
void frame_complete(Frame& f);        // u and v from w, robust perpendicular
void frame_complete_plain(Frame& f);  // the same with vec3_perpendicular
void frame_rotate(Frame& f, double theta);
void print_frame(const Vec3 u, const Vec3 v, const Vec3 w);

// Geometric constructions.
void triangle_normal(Vec3 n, const Vec3 p1, const Vec3 p2, const Vec3 p3);
// P = (a, b, c, d) of a x + b y + c z + d = 0; not normalised.
void plane_through_points(Vec4 plane, const Vec3 p1, const Vec3 p2, const Vec3 p3);
void plane_through_point_rows(Vec4 plane, const Mat3 m);
bool point_above_plane(const Vec3 p, const Vec4 plane);
bool point_behind_plane(const Vec3 p, const Vec3 q, const Vec3 n);
// The sphere through the four points held in twelve consecutive values.
void circumsphere4(Vec3 c, double* r, const double* points);
// The circle through three points: its centre and radius (the first point's
// distance from it). Points on one line give a centre at infinity or NaN.
void circumcentre3(Vec3 c, double* r, const Vec3 a, const Vec3 b, const Vec3 p);
void tangent_point_offset(Vec3 a, const Vec3 p, const Vec3 q, const Vec3 e, double r);
bool boxes_overlap(const Vec3 amin, const Vec3 amax, const Vec3 bmin, const Vec3 bmax);
void matrix_to_euler_degrees(double* psi, double* theta, double* phi, const Mat4 m);

// Matrices.
void mat3_copy(Mat3 a, const Mat3 b);
void mat3_assign(Mat3 a, const Mat3 b);
void mat3_zero(Mat3 a);
void mat3_identity(Mat3 a);
void mat3_rotation_x(Mat3 a, double theta);  // +theta about x for column vectors
void mat3_rotation_y(Mat3 a, double theta);  // +theta about y for row vectors
void mat3_rotation_z(Mat3 a, double theta);  // +theta about z for row vectors
void matrix3_multiply(Mat3 c, const Mat3 a, const Mat3 b);
double mat3_determinant(const Mat3 a);
// In place; a zero determinant is reported and leaves a unchanged.
void matrix3_inverse(Mat3 a);
void transpose4(Mat4 m, const Mat4 n);
void mat4_copy(Mat4 m, const Mat4 n);
void mat4_transpose_rotation(Mat4 m);
void mat4_multiply_gl(Mat4 m, const Mat4 n);  // m = m n
void mat4_product(Mat4 out, const Mat4 a, const Mat4 b);   // out = a b; out may be a or b
// The rotation by `degrees` about the axis n as OpenGL builds it (n is
// normalised; a zero axis gives the identity).
void mat4_rotation(Mat4 m, double degrees, const Vec3 n);
void mat4_from_two_axes(Mat4 m, const Vec3 u, const Vec3 v);
void mat34_apply(Vec3 a, const Mat4 m, const Vec3 p);
void interpolate_frame_linear(Mat4 m, const Mat4 a, const Mat4 b, double t);
// The frame turned the fraction t of the way from a to b; returns the angle
// of the whole relative rotation, or 0 when the linear blend was used.
double interpolate_frame_rotation(Mat4 m, const Mat4 a, const Mat4 b, double t);

// Printing, through message_out unless standard output or a stream is named.
void print_vec3(const Vec3 v);
void print_vec3_paren(const Vec3 v);
void print_vec3_len(const Vec3 v);
void print_vec3_labelled(const char* label, const Vec3 v);
void fprint_vec3(FILE* stream, const Vec3 v);
void print_vec4_labelled(const char* label, const Vec4 v);
void debug_print_vec4_scaled(const Vec4 v, const Vec4 w, double s);  // standard output
void print_matrix3(const Mat3 a);                                    // standard output
void print_mat4(const Mat4 m);
void print_mat4_stdout(const Mat4 m);
