/*
 * Does vector, frame and matrix arithmetic on plain double, float and int32_t arrays, with the
 * result usually written to the first argument. The 3x3 matrices are indexed by rows (3 * row +
 * column) and the 4x4 ones by columns (4 * column + row), as OpenGL has them. Many functions build
 * their result in locals and copy it out last, so that the output may also be an input;
 * vec3_cross, matrix3_multiply and multiply_gl, for instance, do not. Frames are completed from w
 * by a perpendicular and cross products. Angles are in radians unless a function or parameter name
 * says degrees.
 */
#include "core/util/vec3.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/messages.h"
#include "core/util/numeric.h"
#include "core/util/random.h"

const Vec3 x_axis = {1, 0, 0};
const Vec3 y_axis = {0, 1, 0};
const Vec3 z_axis = {0, 0, 1};
const Frame global_frame = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
// An absolute bound, not scaled by the size of the values compared.
constexpr double kTolerance = 1e-5;

bool within_tolerance(double x) { return std::fabs(x) <= kTolerance; }

bool unit_length(double length) { return length >= 0.99999 && length <= 1.00001; }

// The sum is taken unsigned because signed overflow is undefined: 2147483647 + 1 wraps to
// -2147483648. wrap_sub and wrap_mul do the same.
int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrap_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t wrap_mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The perpendicular of b: b x x_axis when b_z^2 > factor (b_x^2 + b_y^2).
void perpendicular(Vec3 a, const Vec3 b, double factor) {
    // Changing the axis keeps the cross product from vanishing: b = (0, 0, 1) crossed with z_axis
    // would be zero, but with x_axis it gives (0, 1, 0). Only a zero b gives a zero result. The
    // result is not normalized. Factor 1 changes axis at 45 degrees from z, factor 2000 at about
    // 1.3 degrees.
    Vec3 result;
    if (b[2] * b[2] > factor * (b[0] * b[0] + b[1] * b[1]))
        vec3_cross(result, b, x_axis);
    else
        vec3_cross(result, b, z_axis);
    vec3_copy(a, result);
}

// Gives a unit a and c = b x a. c has the length of b, so b must be a unit vector for an
// orthonormal frame. b is read again after a is written, so neither output may be b.
void perpendicular_frame(Vec3 a, Vec3 c, const Vec3 b, double factor) {
    perpendicular(a, b, factor);
    vec3_normalize(a, a);
    vec3_cross(c, b, a);
}

// Expects a unit f.w and replaces u and v. With v = w x u the frame is right-handed: u x v gives w
// back.
void complete_frame(Frame& f, double factor) {
    perpendicular(f.u, f.w, factor);
    vec3_normalize(f.u, f.u);
    vec3_cross(f.v, f.w, f.u);
}

// glRotate's matrix: angle in degrees about an axis, made unit first.
void rotation_gl(Mat4 m, double degrees, const Vec3 axis) {
    // The multiples of 5 (0, 5, 10, 15) are the diagonal, so m starts as the identity and stays so
    // for a zero axis. The last row and column are not touched again.
    for (int i = 0; i < 16; i++) m[i] = i % 5 == 0 ? 1.0 : 0.0;
    double length = vec3_length(axis);
    if (length == 0.0) return;
    double x = axis[0] / length, y = axis[1] / length, z = axis[2] / length;
    double radians = degrees / kDegreesPerRadian;
    double c = std::cos(radians), s = std::sin(radians), k = 1.0 - c;
    // For 90 degrees about z, c = 0 and s = 1, so m[1] = 1 and m[4] = -1: the first column becomes
    // (0, 1, 0), and x turns into y.
    m[0] = x * x * k + c;
    m[1] = y * x * k + z * s;
    m[2] = x * z * k - y * s;
    m[4] = x * y * k - z * s;
    m[5] = y * y * k + c;
    m[6] = y * z * k + x * s;
    m[8] = x * z * k + y * s;
    m[9] = y * z * k - x * s;
    m[10] = z * z * k + c;
}

// c = a b in column order; c distinct from both.
void multiply_gl(Mat4 c, const Mat4 a, const Mat4 b) {
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            double sum = 0.0;
            for (int k = 0; k < 4; k++) sum += a[4 * k + row] * b[4 * col + k];
            c[4 * col + row] = sum;
        }
}

// Expands along r0. The minus sign of the middle cofactor is folded in by swapping its two
// products.
double determinant_rows(const Vec3 r0, const Vec3 r1, const Vec3 r2) {
    return r0[0] * (r1[1] * r2[2] - r1[2] * r2[1]) + r0[1] * (r1[2] * r2[0] - r1[0] * r2[2]) +
           r0[2] * (r1[0] * r2[1] - r1[1] * r2[0]);
}

}  // namespace

// The sums and products passed in by callers are evaluated before a[0] is written, which is why
// functions such as vec3_add accept an output that is also an input.
void vec3_set(Vec3 a, double x, double y, double z) {
    a[0] = x;
    a[1] = y;
    a[2] = z;
}

void vec3_copy(Vec3 a, const Vec3 b) { vec3_set(a, b[0], b[1], b[2]); }
void vec3_zero(Vec3 a) { vec3_set(a, 0, 0, 0); }
void vec3_add(Vec3 a, const Vec3 b, const Vec3 c) { vec3_set(a, b[0] + c[0], b[1] + c[1], b[2] + c[2]); }
void vec3_sub(Vec3 a, const Vec3 b, const Vec3 c) { vec3_set(a, b[0] - c[0], b[1] - c[1], b[2] - c[2]); }
void vec3_add_xyz(Vec3 a, double x, double y, double z) { vec3_set(a, a[0] + x, a[1] + y, a[2] + z); }
void vec3_scale(Vec3 a, const Vec3 b, double s) { vec3_set(a, s * b[0], s * b[1], s * b[2]); }
void vec3_negate(Vec3 a, const Vec3 b) { vec3_set(a, -b[0], -b[1], -b[2]); }
void vec3_negate_inplace(Vec3 a) { vec3_negate(a, a); }
void vec3_mul_inplace(Vec3 a, const Vec3 b) { vec3_set(a, a[0] * b[0], a[1] * b[1], a[2] * b[2]); }
void vec3_abs(Vec3 a, const Vec3 b) { vec3_set(a, std::fabs(b[0]), std::fabs(b[1]), std::fabs(b[2])); }

void vec3_max(Vec3 a, const Vec3 b, const Vec3 c) {
    vec3_set(a, b[0] > c[0] ? b[0] : c[0], b[1] > c[1] ? b[1] : c[1], b[2] > c[2] ? b[2] : c[2]);
}

void vec3_min(Vec3 a, const Vec3 b, const Vec3 c) {
    vec3_set(a, b[0] < c[0] ? b[0] : c[0], b[1] < c[1] ? b[1] : c[1], b[2] < c[2] ? b[2] : c[2]);
}

void vec3_midpoint(Vec3 a, const Vec3 b, const Vec3 c) {
    vec3_set(a, (b[0] + c[0]) / 2, (b[1] + c[1]) / 2, (b[2] + c[2]) / 2);
}

// t = 0 gives b and t = 1 gives c; t is not clamped, so values outside that range extrapolate.
void vec3_lerp(Vec3 a, const Vec3 b, const Vec3 c, double t) {
    double s = 1.0 - t;
    vec3_set(a, s * b[0] + t * c[0], s * b[1] + t * c[1], s * b[2] + t * c[2]);
}

double lerp(double x, double y, double t) { return x * (1.0 - t) + y * t; }

// The components of s weight u, v and w. Each pass reads the whole of s, so a must not be s,
// though it may be u, v or w.
void vec3_combine3(Vec3 a, const Vec3 s, const Vec3 u, const Vec3 v, const Vec3 w) {
    for (int i = 0; i < 3; i++) a[i] = s[0] * u[i] + s[1] * v[i] + s[2] * w[i];
}

// The coordinates of b along u, v and w; for an orthonormal set vec3_combine3 undoes this. a is
// filled between the dot products, so it must not be b, v or w.
void vec3_dot3(Vec3 a, const Vec3 b, const Vec3 u, const Vec3 v, const Vec3 w) {
    a[0] = vec3_dot(b, u);
    a[1] = vec3_dot(b, v);
    a[2] = vec3_dot(b, w);
}

double vec3_dot(const Vec3 b, const Vec3 c) { return b[0] * c[0] + b[1] * c[1] + b[2] * c[2]; }
double vec3_length(const Vec3 b) { return std::sqrt(vec3_length2(b)); }
double vec3_length2(const Vec3 b) { return vec3_dot(b, b); }
double vec3_distance(const Vec3 b, const Vec3 c) { return std::sqrt(vec3_distance2(b, c)); }
double point_distance(const Vec3 b, const Vec3 c) { return vec3_distance(b, c); }

double vec3_distance2(const Vec3 b, const Vec3 c) {
    double dx = b[0] - c[0], dy = b[1] - c[1], dz = b[2] - c[2];
    return dx * dx + dy * dy + dz * dz;
}

// a must be neither b nor c: a[0] is written while b[0] and c[0] are still needed for the other
// two components.
void vec3_cross(Vec3 a, const Vec3 b, const Vec3 c) {
    a[0] = b[1] * c[2] - b[2] * c[1];
    a[1] = b[2] * c[0] - b[0] * c[2];
    a[2] = b[0] * c[1] - b[1] * c[0];
}

// A zero vector has no direction, so a is then left as it was. With a and b the same it stays
// zero; a separate a keeps its earlier contents.
void vec3_normalize(Vec3 a, const Vec3 b) {
    double length = vec3_length(b);
    if (length == 0.0) return;
    vec3_scale(a, b, 1.0 / length);
}

void vec3_normalize2(Vec3 a, const Vec3 b) { vec3_normalize(a, b); }

// d is a distance, not a fraction: from (0, 0, 0) towards (0, 0, 2) with d = 0.5 gives (0, 0,
// 0.5). When p and q coincide the step is zero, and the length of 1 avoids 0 / 0, so a becomes p.
void vec3_move_towards(Vec3 a, const Vec3 p, const Vec3 q, double d) {
    Vec3 step;
    vec3_sub(step, q, p);
    double length = vec3_length(step);
    if (length == 0.0) length = 1.0;
    for (int i = 0; i < 3; i++) a[i] = p[i] + d * step[i] / length;
}

bool vec3_equal(const Vec3 b, const Vec3 c) { return b[0] == c[0] && b[1] == c[1] && b[2] == c[2]; }

bool vec3_near_equal(const Vec3 b, const Vec3 c) {
    return within_tolerance(b[0] - c[0]) && within_tolerance(b[1] - c[1]) &&
           within_tolerance(b[2] - c[2]);
}

bool vec3_is_zero(const Vec3 b) {
    return within_tolerance(b[0]) && within_tolerance(b[1]) && within_tolerance(b[2]);
}

bool vec3_is_unit(const Vec3 b) { return unit_length(vec3_length(b)); }

// For unit vectors the length of the cross product is the sine of the angle between them. Opposite
// vectors count as parallel, and so does a zero vector with any finite one.
bool vec3_parallel(const Vec3 b, const Vec3 c) {
    Vec3 cross;
    vec3_cross(cross, b, c);
    return vec3_length(cross) < kTolerance;
}

bool vec3_parallel6(double bx, double by, double bz, double cx, double cy, double cz) {
    const Vec3 b = {bx, by, bz}, c = {cx, cy, cz};
    return vec3_parallel(b, c);
}

void vec3_perpendicular(Vec3 a, const Vec3 b) { perpendicular(a, b, 1.0); }
void vec3_perpendicular_robust(Vec3 a, const Vec3 b) { perpendicular(a, b, 2000.0); }
void vec3_perpendicular_frame(Vec3 a, Vec3 c, const Vec3 b) { perpendicular_frame(a, c, b, 1.0); }

void vec3_perpendicular_frame_robust(Vec3 a, Vec3 c, const Vec3 b) {
    perpendicular_frame(a, c, b, 2000.0);
}

void fvec3_set(FVec3 a, double x, double y, double z) {
    a[0] = static_cast<float>(x);
    a[1] = static_cast<float>(y);
    a[2] = static_cast<float>(z);
}

void fvec3_negate(FVec3 a, const FVec3 b) {
    a[0] = -b[0];
    a[1] = -b[1];
    a[2] = -b[2];
}

void fvec3_negate_inplace(FVec3 a) { fvec3_negate(a, a); }
void fvec3_to_vec3(Vec3 a, const FVec3 b) { vec3_set(a, b[0], b[1], b[2]); }
void vec3_to_fvec3(FVec3 a, const Vec3 b) { fvec3_set(a, b[0], b[1], b[2]); }

void ivec3_set(IVec3 a, int32_t i, int32_t j, int32_t k) {
    a[0] = i;
    a[1] = j;
    a[2] = k;
}

void ivec3_copy(IVec3 a, const IVec3 b) { ivec3_set(a, b[0], b[1], b[2]); }

void ivec3_add(IVec3 a, const IVec3 b, const IVec3 c) {
    ivec3_set(a, wrap_add(b[0], c[0]), wrap_add(b[1], c[1]), wrap_add(b[2], c[2]));
}

void ivec3_sub(IVec3 a, const IVec3 b, const IVec3 c) {
    ivec3_set(a, wrap_sub(b[0], c[0]), wrap_sub(b[1], c[1]), wrap_sub(b[2], c[2]));
}

// Subtracting from 0 with wrapping keeps the most negative int32_t defined: it comes back as
// itself.
void ivec3_negate(IVec3 a, const IVec3 b) { ivec3_set(a, wrap_sub(0, b[0]), wrap_sub(0, b[1]), wrap_sub(0, b[2])); }

void ivec3_scale(IVec3 a, const IVec3 b, int32_t k) {
    ivec3_set(a, wrap_mul(k, b[0]), wrap_mul(k, b[1]), wrap_mul(k, b[2]));
}

void ivec3_scale_round(IVec3 a, const IVec3 b, double s) {
    ivec3_set(a, nint(s * b[0]), nint(s * b[1]), nint(s * b[2]));
}

void ivec3_round(IVec3 a, const Vec3 b) { ivec3_set(a, nint(b[0]), nint(b[1]), nint(b[2])); }

// The sum is a wrapped int32_t before it is halved, so the two coordinates must add up within that
// range to give the true middle.
void ivec3_midpoint(IVec3 a, const IVec3 b, const IVec3 c) {
    ivec3_set(a, nint(0.5 * wrap_add(b[0], c[0])), nint(0.5 * wrap_add(b[1], c[1])),
              nint(0.5 * wrap_add(b[2], c[2])));
}

void ivec3_midpoint_to_vec3(Vec3 a, const IVec3 b, const IVec3 c) {
    vec3_set(a, 0.5 * wrap_add(b[0], c[0]), 0.5 * wrap_add(b[1], c[1]), 0.5 * wrap_add(b[2], c[2]));
}

void ivec3_to_vec3(Vec3 a, const IVec3 b) { vec3_set(a, b[0], b[1], b[2]); }
void vec3_sub_ivec3(Vec3 a, const Vec3 b, const IVec3 c) { vec3_set(a, b[0] - c[0], b[1] - c[1], b[2] - c[2]); }

void ivec3_max(IVec3 a, const IVec3 b, const IVec3 c) {
    ivec3_set(a, b[0] > c[0] ? b[0] : c[0], b[1] > c[1] ? b[1] : c[1], b[2] > c[2] ? b[2] : c[2]);
}

void ivec3_min(IVec3 a, const IVec3 b, const IVec3 c) {
    ivec3_set(a, b[0] < c[0] ? b[0] : c[0], b[1] < c[1] ? b[1] : c[1], b[2] < c[2] ? b[2] : c[2]);
}

bool ivec3_equal(const IVec3 b, const IVec3 c) { return b[0] == c[0] && b[1] == c[1] && b[2] == c[2]; }
bool ivec3_is_zero(const IVec3 b) { return b[0] == 0 && b[1] == 0 && b[2] == 0; }

void ivec2_set(IVec2 a, int32_t i, int32_t j) {
    a[0] = i;
    a[1] = j;
}

void ivec4_set(IVec4 a, int32_t i, int32_t j, int32_t k, int32_t l) {
    a[0] = i;
    a[1] = j;
    a[2] = k;
    a[3] = l;
}

void ivec4_copy(IVec4 a, const IVec4 b) { ivec4_set(a, b[0], b[1], b[2], b[3]); }
// sizeof names the type because an array parameter is really a pointer, and sizeof a would be the
// size of that pointer. memmove also allows a and b to overlap.
void vec4_copy(Vec4 a, const Vec4 b) { memmove(a, b, sizeof(Vec4)); }

// theta is measured from the z axis and phi around it from x: theta = pi / 2 with phi = 0 gives
// (1, 0, 0) up to rounding.
void vec3_from_spherical(Vec3 a, double theta, double phi) {
    vec3_set(a, std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
}

void vec3_from_spherical_r(Vec3 a, double r, double theta, double phi) {
    vec3_from_spherical(a, theta, phi);
    vec3_scale(a, a, r);
}

void vec3_to_spherical(const Vec3 b, double* r, double* theta, double* phi) {
    double length = vec3_length(b);
    double azimuth = std::atan2(b[1], b[0]);
    // The zero vector would give 0 / 0 here, so its polar angle is set to 0. The three results
    // wait in locals until b has been read, so the pointers may refer to components of b.
    double polar = length == 0.0 ? 0.0 : std::acos(b[2] / length);
    *r = length;
    *theta = polar;
    *phi = azimuth;
}

void vec3_from_cylindrical(Vec3 a, double r, double t, double z) {
    vec3_set(a, r * std::cos(t), r * std::sin(t), z);
}

// z passes through unchanged, and the angle comes from atan2, between -pi and pi. The locals allow
// the results to be written over b.
void vec3_to_cylindrical(const Vec3 b, double* r, double* t, double* z) {
    double radius = std::sqrt(b[0] * b[0] + b[1] * b[1]);
    double angle = std::atan2(b[1], b[0]);
    double height = b[2];
    *r = radius;
    *t = angle;
    *z = height;
}

// Turns the first two components, counterclockwise for positive theta. a[2] is not written, so a
// separate a keeps its own third component.
void vec2_rotate(Vec3 a, const Vec3 b, double theta) {
    double c = std::cos(theta), s = std::sin(theta);
    double x = b[0] * c - b[1] * s, y = b[0] * s + b[1] * c;
    a[0] = x;
    a[1] = y;
}

// Takes p as a unit axis. At theta = 0 the result is the unit direction of the part of q
// perpendicular to p; the part along p and the length of q are dropped. Growing theta turns it
// towards q x p: with p = (0, 0, 1) and q = (1, 0, 0), theta = pi / 2 gives (0, -1, 0). When p and
// q are parallel the result is zero.
void vec3_rotate_about_axis(Vec3 a, const Vec3 p, const Vec3 q, double theta) {
    Vec3 n, pn;
    vec3_cross(n, q, p);
    double length = vec3_length(n);
    if (length == 0.0) length = 1.0;
    vec3_scale(n, n, 1.0 / length);
    vec3_cross(pn, p, n);
    double c = std::cos(theta), s = std::sin(theta);
    vec3_set(a, c * pn[0] + s * n[0], c * pn[1] + s * n[1], c * pn[2] + s * n[2]);
}

// k = 1 turns (x, y, z) into (y, z, x). k = -1 gives first = 2 and so (z, x, y).
void vec3_rotate_components(Vec3 a, int k) {
    Vec3 copy;
    vec3_copy(copy, a);
    // Negative k turns the other way rather than indexing outside.
    int first = ((k % 3) + 3) % 3;
    vec3_set(a, copy[first], copy[(first + 1) % 3], copy[(first + 2) % 3]);
}

// Draws points in a cube until one falls inside the unit ball. Without the rejection the
// directions would crowd towards the cube's corners. A little over half the draws are kept, the
// ball filling pi / 6 of the cube.
void random_unit_vec3(Vec3 a) {
    do {
        a[0] = random_real(-1, 1);
        a[1] = random_real(-1, 1);
        a[2] = random_real(-1, 1);
    } while (vec3_length2(a) > 1.0);
    vec3_normalize(a, a);
}

void random_vec3_in_cube(Vec3 a, double r) {
    a[0] = random_real(-r, r);
    a[1] = random_real(-r, r);
    a[2] = random_real(-r, r);
}

// alpha is the full opening angle of a cone about the z axis, so pi covers a half sphere. Drawing
// the cosine rather than theta itself spreads the directions evenly over the cap instead of
// bunching them at the axis.
void random_vec3_in_cone(Vec3 a, double alpha) {
    double theta = std::acos(random_real(std::cos(alpha / 2), 1));
    double phi = kTwoPi * random_uniform();
    vec3_from_spherical(a, theta, phi);
}

// Picks the direction of c first, then turns a unit perpendicular p about c by a random angle to
// get a. c x p is the second direction of the plane in which a turns, and b = c x a makes the
// frame right-handed.
void random_frame(Vec3 a, Vec3 b, Vec3 c) {
    random_unit_vec3(c);
    Vec3 p, cp;
    vec3_perpendicular(p, c);
    double length = vec3_length(p);
    if (length == 0.0) length = 1.0;
    vec3_scale(p, p, 1.0 / length);
    double theta = random_real(0, kTwoPi);
    vec3_cross(cp, c, p);
    double cs = std::cos(theta), sn = std::sin(theta);
    vec3_set(a, cs * p[0] + sn * cp[0], cs * p[1] + sn * cp[1], cs * p[2] + sn * cp[2]);
    vec3_cross(b, c, a);
}

// Face centres of a regular icosahedron; the last is the negative of the first.
static const double kIcosahedronFaces[20][3] = {
    {-0.785028, -0.563652, -0.256960}, {-0.791041, 0.257322, 0.555013},
    {0.216666, -0.963848, 0.155091},   {0.210652, -0.142874, 0.967064},
    {-0.304675, -0.540514, -0.784230}, {-0.987879, 0.105437, -0.113922},
    {-0.462821, -0.825286, 0.323573},  {-0.314406, 0.787849, 0.529569},
    {0.632896, -0.542094, 0.552791},   {-0.466538, -0.317897, 0.825400},
    {0.466538, 0.317897, -0.825400},   {-0.632896, 0.542094, -0.552791},
    {0.314406, -0.787849, -0.529569},  {0.462821, 0.825286, -0.323573},
    {0.987879, -0.105437, 0.113922},   {0.304675, 0.540514, 0.784230},
    {-0.210652, 0.142874, -0.967064},  {-0.216666, 0.963848, -0.155091},
    {0.791041, -0.257322, -0.555013},  {0.785028, 0.563652, 0.256960},
};

// Sorts random directions by the nearest icosahedron face, as a check by eye that random_unit_vec3
// favours no direction. n counts only when use_n is positive; otherwise 1000 vectors are drawn,
// about 50 a face when they are spread evenly.
void random_vector_histogram(int32_t n, int32_t use_n) {
    int32_t draws = use_n > 0 ? n : 1000;
    int32_t counts[20] = {};
    for (int32_t i = 0; i < draws; i++) {
        Vec3 v;
        random_unit_vec3(v);
        int best = 0;
        // Below the dot product of any two unit vectors, so face 0 is taken first. On a tie the
        // lower face number stays.
        double best_dot = -2.0;
        for (int f = 0; f < 20; f++) {
            double d = vec3_dot(v, kIcosahedronFaces[f]);
            if (d > best_dot) {
                best_dot = d;
                best = f;
            }
        }
        counts[best]++;
    }
    int32_t total = 0;
    for (int f = 0; f < 20; f++) {
        message_printf("%2d: %d\n", f, counts[f]);
        total += counts[f];
    }
    message_printf("   ----------\n   %d\n", total);
}

// Besides filling f this writes a line to stdout; get_global_axes copies the same axes silently.
void get_global_frame(Frame& f) {
    f = global_frame;
    printf("u [0] is %f\n", f.u[0]);
}

void get_global_axes(Vec3 u, Vec3 v, Vec3 w) {
    vec3_copy(u, global_frame.u);
    vec3_copy(v, global_frame.v);
    vec3_copy(w, global_frame.w);
}

// For unit vectors the cross product has length 1 only at a right angle, so the three products
// test the angles. The sine is flat near 90 degrees, so the bound of 0.00001 lets through an error
// of about a quarter of a degree. Handedness is not tested.
bool frame_is_orthonormal(const Vec3 u, const Vec3 v, const Vec3 w) {
    Vec3 uv, vw, wu;
    vec3_cross(uv, u, v);
    vec3_cross(vw, v, w);
    vec3_cross(wu, w, u);
    return unit_length(vec3_length(u)) && unit_length(vec3_length(v)) &&
           unit_length(vec3_length(w)) && unit_length(vec3_length(uv)) &&
           unit_length(vec3_length(vw)) && unit_length(vec3_length(wu));
}

void frame_complete(Frame& f) { complete_frame(f, 2000.0); }
void frame_complete_plain(Frame& f) { complete_frame(f, 1.0); }

// Turns u and v about w, which must be a unit vector. v is rebuilt as w x u rather than rotated on
// its own, so it stays perpendicular to both. A quarter turn takes u to the old v and v to minus
// the old u.
void frame_rotate(Frame& f, double theta) {
    double c = std::cos(theta), s = std::sin(theta);
    Vec3 u;
    for (int i = 0; i < 3; i++) u[i] = c * f.u[i] + s * f.v[i];
    vec3_copy(f.u, u);
    vec3_cross(f.v, f.w, f.u);
}

void print_frame(const Vec3 u, const Vec3 v, const Vec3 w) {
    message_printf("u = (%f, %f, %f) of length %f\n", u[0], u[1], u[2], vec3_length(u));
    message_printf("v = (%f, %f, %f) of length %f\n", v[0], v[1], v[2], vec3_length(v));
    message_printf("w = (%f, %f, %f) of length %f\n", w[0], w[1], w[2], vec3_length(w));
    Vec3 uv, vw, wu;
    vec3_cross(uv, u, v);
    vec3_cross(vw, v, w);
    vec3_cross(wu, w, u);
    message_printf("mag (u X v) = %f, mag (v X w) = %f, mag (w X u) = %f\n", vec3_length(uv),
                   vec3_length(vw), vec3_length(wu));
}

// The normal points to the side from which p1, p2, p3 run counterclockwise: (0, 0, 0), (1, 0, 0),
// (0, 1, 0) give (0, 0, 1). If the cross product is zero, as for coinciding points, n is set to
// zero.
void triangle_normal(Vec3 n, const Vec3 p1, const Vec3 p2, const Vec3 p3) {
    Vec3 e1, e2, normal;
    vec3_sub(e1, p2, p1);
    vec3_sub(e2, p3, p1);
    vec3_cross(normal, e1, e2);
    vec3_normalize(normal, normal);
    vec3_copy(n, normal);
}

void plane_through_points(Vec4 plane, const Vec3 p1, const Vec3 p2, const Vec3 p3) {
    // Cramer's determinants of the matrix whose rows are the points.
    const Vec3 ones = {1, 1, 1};
    // Each array gathers one coordinate of the three points. For (0, 0, 0), (1, 0, 0), (0, 1, 0)
    // the plane comes out as (0, 0, 1, 0), that is z = 0. The first three numbers are a normal on
    // the same side as triangle_normal's, but its length is twice the triangle's area, not 1.
    const Vec3 c0 = {p1[0], p2[0], p3[0]}, c1 = {p1[1], p2[1], p3[1]}, c2 = {p1[2], p2[2], p3[2]};
    // Columns as rows give the same determinants (transpose).
    plane[0] = determinant_rows(ones, c1, c2);
    plane[1] = determinant_rows(c0, ones, c2);
    plane[2] = determinant_rows(c0, c1, ones);
    plane[3] = -determinant_rows(c0, c1, c2);
}

void plane_through_point_rows(Vec4 plane, const Mat3 m) {
    plane_through_points(plane, m, m + 3, m + 6);
}

// Only the sign is used, so the plane need not be normalized. A point exactly on it is not above.
bool point_above_plane(const Vec3 p, const Vec4 plane) {
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3] > 0;
}

// q is a point of the plane and n its normal, of any positive length. A point on the plane is not
// behind it.
bool point_behind_plane(const Vec3 p, const Vec3 q, const Vec3 n) {
    Vec3 d;
    vec3_sub(d, p, q);
    return vec3_dot(d, n) < 0;
}

// Equal distance from p0 and another point pi means (pi - p0) . c = (|pi|^2 - |p0|^2) / 2. The
// three other points give three such equations, one a row of m. The four points must not lie in
// one plane, or m has no inverse. For the origin and 2 along each axis, rhs is (2, 2, 2), the
// centre (1, 1, 1) and the radius the square root of 3.
void circumsphere4(Vec3 c, double* r, const double* points) {
    const double* p0 = points;
    Mat3 m;
    Vec3 rhs;
    double p0_length2 = vec3_length2(p0);
    for (int i = 0; i < 3; i++) {
        const double* pi = points + 3 * (i + 1);
        vec3_sub(m + 3 * i, pi, p0);
        rhs[i] = (vec3_length2(pi) - p0_length2) / 2;
    }
    matrix3_inverse(m);
    Vec3 centre;
    for (int i = 0; i < 3; i++) centre[i] = m[3 * i] * rhs[0] + m[3 * i + 1] * rhs[1] + m[3 * i + 2] * rhs[2];
    vec3_copy(c, centre);
    *r = vec3_distance(p0, centre);
}

// Works from the edges u and v leaving a, with w = u x v normal to the triangle. The points must
// not lie on one line, since w and the divisor d are then zero. For a at the origin, b = (2, 0, 0)
// and p = (0, 2, 0), d is 32 and the centre (1, 1, 0).
void circumcentre3(Vec3 c, double* r, const Vec3 a, const Vec3 b, const Vec3 p) {
    Vec3 u, v, w, vw, wu;
    vec3_sub(u, b, a);
    vec3_sub(v, p, a);
    vec3_cross(w, u, v);
    vec3_cross(vw, v, w);
    vec3_cross(wu, w, u);
    double d = 2 * vec3_length2(w), lu = vec3_length2(u), lv = vec3_length2(v);
    Vec3 centre;
    for (int i = 0; i < 3; i++) centre[i] = a[i] + (lu * vw[i] + lv * wu[i]) / d;
    *r = vec3_distance(a, centre);
    vec3_copy(c, centre);
}

// The offset from p to the point where a line from q touches the sphere of radius r about p. e
// must be a unit vector perpendicular to p - q and picks the side; q must not lie inside the
// sphere. With r = 1 and q at distance 2, phi is 120 degrees: the offset goes 0.5 towards q and
// about 0.866 along e.
void tangent_point_offset(Vec3 a, const Vec3 p, const Vec3 q, const Vec3 e, double r) {
    Vec3 d;
    vec3_sub(d, p, q);
    double length = vec3_length(d);
    double phi = kPi - std::acos(r / length);
    double along = r * std::cos(phi) / length, across = r * std::sin(phi);
    Vec3 result;
    for (int i = 0; i < 3; i++) result[i] = along * d[i] + across * e[i];
    vec3_copy(a, result);
}

// Two boxes are apart as soon as one axis separates them. Boxes that touch, or leave a gap within
// the tolerance, still overlap.
bool boxes_overlap(const Vec3 amin, const Vec3 amax, const Vec3 bmin, const Vec3 bmax) {
    for (int i = 0; i < 3; i++)
        if (bmin[i] > amax[i] + kTolerance || amin[i] > bmax[i] + kTolerance) return false;
    return true;
}

void matrix_to_euler_degrees(double* psi, double* theta, double* phi, const Mat4 m) {
    double ps, th, ph;
    // m is read as a turn by psi about x, then theta about y, then phi about z, so m[2] is minus
    // the sine of theta. At 1 or -1 the cosine is zero and psi and phi turn about the same line,
    // so phi is set to 0 and psi takes the whole turn.
    if (std::fabs(m[2]) != 1.0) {
        th = -std::asin(m[2]);
        double c = std::cos(th);
        ps = std::atan2(m[6] / c, m[10] / c);
        ph = std::atan2(m[1] / c, m[0] / c);
    } else if (m[2] == 1.0) {
        ph = 0.0;
        th = -kPi / 2;
        ps = std::atan2(-m[4], -m[8]);
    } else {
        ph = 0.0;
        th = kPi / 2;
        ps = std::atan2(m[4], m[8]);
    }
    *psi = ps * kDegreesPerRadian;
    *theta = th * kDegreesPerRadian;
    *phi = ph * kDegreesPerRadian;
}

void mat3_copy(Mat3 a, const Mat3 b) { memmove(a, b, sizeof(Mat3)); }
void mat3_assign(Mat3 a, const Mat3 b) { mat3_copy(a, b); }
void mat3_zero(Mat3 a) { for (int i = 0; i < 9; i++) a[i] = 0.0; }

void mat3_identity(Mat3 a) {
    mat3_zero(a);
    a[0] = a[4] = a[8] = 1.0;
}

void mat3_rotation_x(Mat3 a, double theta) {
    double c = std::cos(theta), s = std::sin(theta);
    const Mat3 m = {1, 0, 0, 0, c, -s, 0, s, c};
    mat3_copy(a, m);
}

void mat3_rotation_y(Mat3 a, double theta) {
    double c = std::cos(theta), s = std::sin(theta);
    const Mat3 m = {c, 0, -s, 0, 1, 0, s, 0, c};
    mat3_copy(a, m);
}

void mat3_rotation_z(Mat3 a, double theta) {
    double c = std::cos(theta), s = std::sin(theta);
    const Mat3 m = {c, s, 0, -s, c, 0, 0, 0, 1};
    mat3_copy(a, m);
}

void matrix3_multiply(Mat3 c, const Mat3 a, const Mat3 b) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            c[3 * i + j] = 0.0 + a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
}

double mat3_determinant(const Mat3 a) {
    return a[0] * (a[4] * a[8] - a[5] * a[7]) + a[1] * (a[5] * a[6] - a[3] * a[8]) +
           a[2] * (a[3] * a[7] - a[4] * a[6]);
}

// Divides the adjugate by the determinant, in place. The adjugate is complete before a is
// overwritten. A determinant of exactly zero prints a message and leaves a unchanged, with no sign
// of it to the caller.
void matrix3_inverse(Mat3 a) {
    double det = mat3_determinant(a);
    if (det == 0.0) {
        message_out("\n *** Determinant is zero! ***\n\n");
        return;
    }
    const Mat3 adjugate = {
        a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
        a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
        a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3],
    };
    for (int i = 0; i < 9; i++) a[i] = adjugate[i] / det;
}

// Built in t because writing straight into m would lose entries when m and n are the same matrix.
void transpose4(Mat4 m, const Mat4 n) {
    Mat4 t;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) t[4 * c + r] = n[4 * r + c];
    mat4_copy(m, t);
}

void mat4_copy(Mat4 m, const Mat4 n) { memmove(m, n, sizeof(Mat4)); }

// Swaps only within the upper 3x3 block and leaves the translation in m[12] to m[14] where it is.
// For a pure rotation this gives the inverse.
void mat4_transpose_rotation(Mat4 m) {
    std::swap(m[1], m[4]);
    std::swap(m[2], m[8]);
    std::swap(m[6], m[9]);
}

// m becomes m n, so a point meets n first and the old m after it. The product needs its own matrix
// because multiply_gl cannot write over an input.
void mat4_multiply_gl(Mat4 m, const Mat4 n) {
    Mat4 product;
    multiply_gl(product, m, n);
    mat4_copy(m, product);
}

// The columns are u, v and u x v, with no translation. The result is a rotation only when u and v
// are perpendicular unit vectors.
void mat4_from_two_axes(Mat4 m, const Vec3 u, const Vec3 v) {
    Vec3 w;
    vec3_cross(w, u, v);
    const Mat4 result = {u[0], u[1], u[2], 0, v[0], v[1], v[2], 0, w[0], w[1], w[2], 0, 0, 0, 0, 1};
    mat4_copy(m, result);
}

// Takes p with a fourth coordinate of 1, so the translation in m[12] to m[14] is added. The bottom
// row is not read.
void mat34_apply(Vec3 a, const Mat4 m, const Vec3 p) {
    Vec3 result;
    for (int i = 0; i < 3; i++) result[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i];
    vec3_copy(a, result);
}

// Mixes the x and y axes, which are then neither unit nor perpendicular in general. z = x x y
// fixes their plane, y is rebuilt perpendicular to the mixed x, and x = y x z comes out at unit
// length because y and z already have it. The order matters, as each step uses the axis before it.
// Translations of a and b are dropped.
void interpolate_frame_linear(Mat4 m, const Mat4 a, const Mat4 b, double t) {
    Vec3 x, y, z;
    double s = 1.0 - t;
    for (int i = 0; i < 3; i++) {
        x[i] = s * a[i] + t * b[i];
        y[i] = s * a[4 + i] + t * b[4 + i];
    }
    vec3_cross(z, x, y);
    vec3_normalize2(z, z);
    vec3_cross(y, z, x);
    vec3_normalize2(y, y);
    vec3_cross(x, y, z);
    const Mat4 result = {x[0], x[1], x[2], 0, y[0], y[1], y[2], 0, z[0], z[1], z[2], 0, 0, 0, 0, 1};
    mat4_copy(m, result);
}

// Turns a towards b by the fraction t of the rotation between them and returns the whole angle in
// radians, or 0 when it fell back on the linear mix. a and b must be pure rotations, since a is
// inverted by transposing it.
double interpolate_frame_rotation(Mat4 m, const Mat4 a, const Mat4 b, double t) {
    if (t < 1e-5) {
        interpolate_frame_linear(m, a, b, t);
        return 0.0;
    }
    Mat4 inverse, relative;
    mat4_copy(inverse, a);
    mat4_transpose_rotation(inverse);
    multiply_gl(relative, b, inverse);
    // The trace of a rotation is 1 + 2 cos(theta), so k is the cosine. The limit of 0.99995 below
    // is an angle of about 0.01 radian.
    double k = (relative[0] + relative[5] + relative[10] - 1.0) / 2.0;
    // Too small a rotation gives no reliable axis.
    if (k > 0.99995) {
        interpolate_frame_linear(m, a, b, t);
        return 0.0;
    }
    double theta = std::acos(k);
    double twice_sine = 2.0 * std::sin(theta);
    // The differences of mirrored entries are 2 sin(theta) times the axis. From the identity to a
    // quarter turn about z, k is 0, theta pi / 2 and the axis (0, 0, 1); t = 0.5 then turns by 45
    // degrees.
    const Vec3 axis = {(relative[6] - relative[9]) / twice_sine, (relative[8] - relative[2]) / twice_sine,
                       (relative[1] - relative[4]) / twice_sine};
    Mat4 rotation, result;
    rotation_gl(rotation, t * theta * kDegreesPerRadian, axis);
    multiply_gl(result, rotation, a);
    mat4_copy(m, result);
    return theta;
}

void print_vec3(const Vec3 v) { message_printf("%f %f %f\n", v[0], v[1], v[2]); }
void print_vec3_paren(const Vec3 v) { message_printf("(%f, %f, %f)", v[0], v[1], v[2]); }

void print_vec3_len(const Vec3 v) {
    print_vec3_paren(v);
    message_printf(", len = %f", vec3_length(v));
}

void print_vec3_labelled(const char* label, const Vec3 v) {
    message_printf("%s%.5f, %.5f, %.5f", label, v[0], v[1], v[2]);
}

void fprint_vec3(FILE* stream, const Vec3 v) { fprintf(stream, " %f %f %f ", v[0], v[1], v[2]); }

void print_vec4_labelled(const char* label, const Vec4 v) {
    message_printf("%s: %f %f %f %f\n", label, v[0], v[1], v[2], v[3]);
}

void debug_print_vec4_scaled(const Vec4, const Vec4 w, double s) {
    double x = w[3];
    printf("v %f ", x);
    printf("mv %f %f", s * x, x);
}

void print_matrix3(const Mat3 a) {
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) printf("%f ", a[3 * i + j]);
        printf("\n");
    }
    printf("\n");
}

// r + 4 * c steps through the columns, so the matrix prints in its usual layout with the
// translation in the last column.
void print_mat4(const Mat4 m) {
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) message_printf("%.4f ", m[r + 4 * c]);
        message_out("\n");
    }
    message_out("\n");
}

void print_mat4_stdout(const Mat4 m) {
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) printf("%.4f ", m[r + 4 * c]);
        printf("\n");
    }
    printf("\n");
    // Pushes the text out at once, so that it is not left in the buffer if the program stops soon
    // after.
    fflush(stdout);
}

// The same product as multiply_gl, but summed in r and copied at the end, so out may be a or b.
void mat4_product(Mat4 out, const Mat4 a, const Mat4 b) {
    double r[16];
    for (int c = 0; c < 4; c++)
        for (int row = 0; row < 4; row++) {
            double sum = 0;
            for (int k = 0; k < 4; k++) sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    std::memcpy(out, r, sizeof r);
}

void mat4_rotation(Mat4 m, double degrees, const Vec3 n) {
    double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    double x = len > 0 ? n[0] / len : 0, y = len > 0 ? n[1] / len : 0, z = len > 0 ? n[2] / len : 0;
    // A zero axis gets angle 0, so c = 1 and s = t = 0 and the matrix below becomes the identity.
    // Otherwise the entries are those of rotation_gl.
    double a = len > 0 ? degrees * M_PI / 180 : 0, c = std::cos(a), s = std::sin(a), t = 1 - c;
    double r[16] = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
                    t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
                    t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
                    0,                 0,                 0,                 1};
    std::memcpy(m, r, sizeof r);
}
