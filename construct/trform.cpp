/*
 * Moves the beads of the whole knot by a formula chosen by keyword, or subdivides its long edges.
 * trform_knot picks the map and fills in default arguments; the map then rewrites the positions in
 * the arena in place and sets the dirty flags. Maps whose formula can divide by zero leave such
 * beads alone, count them and report the count at the end. The subdivision works differently: it
 * edits a Knot captured from the arena and installs it back only when there was something to
 * split.
 */
#include "construct/trform.h"

#include <cmath>
#include <cstdint>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/knot.h"
#include "model/knot_memory.h"

namespace {

void mark_moved() {
    params.dirty = 1;
    params.locdirty = 1;
}

// Beads a map left where they were because it divides by zero there.
void report_left(int count) {
    if (count > 0)
        message_printf("%d bead%s left where %s: the map divides by zero there\n", count,
                       count == 1 ? "" : "s", count == 1 ? "it was" : "they were");
}

// The new radius is a + b*r + c*r*r, with the angle and z kept. With a = 1, b = 2, c = 0.5, a bead
// at radius 2 goes to 1 + 4 + 2 = 7; a = 0, b = 1, c = 0 changes nothing.
void radcyl(double a, double b, double c) {
    for (int i = 0; i < arena.bead_count; ++i) {
        double r, t, z;
        vec3_to_cylindrical(arena.bead_pos[i], &r, &t, &z);
        vec3_from_cylindrical(arena.bead_pos[i], a + b * r + c * r * r, t, z);
    }
    mark_moved();
}

// (x, y, z) read as the toroidal coordinates (sigma, phi, tau).
void toroidal(double radius) {
    int left = 0;
    for (int i = 0; i < arena.bead_count; ++i) {
        double* p = arena.bead_pos[i];
        // The three coordinates are copied first because p is overwritten below. For sigma = pi/2,
        // phi = 0, tau = 1 the denominator is cosh 1 = 1.543, so the bead lands at x = 0.762 *
        // radius, y = 0, z = 0.648 * radius.
        const double sigma = p[0], phi = p[1], tau = p[2];
        const double denominator = std::cosh(tau) - std::cos(sigma);
        // cosh is at least 1 and cos at most 1, so this happens only around tau = 0 with sigma a
        // multiple of 2 pi, the point that toroidal coordinates send to infinity.
        if (denominator == 0) {
            ++left;
            continue;
        }
        const double d = radius / denominator;
        vec3_set(p, d * std::sinh(tau) * std::cos(phi), d * std::sinh(tau) * std::sin(phi),
                 d * std::sin(sigma));
    }
    mark_moved();
    report_left(left);
}

// z becomes the slope of the projection at the bead, measured between its
// neighbours.
void legendrian_lift(double scale) {
    for (int c = 0; c < arena.component_count; ++c)
        if (!arena.components[c].closed) {
            // Checked first: the lift changes nothing unless it can lift every component.
            complain("doesn't work for open components");
            return;
        }
    int left = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int i = r.first; i <= r.last; ++i) {
            // Only the x and y of the neighbours are read and only z is written, so beads already
            // lifted in this loop do not influence later ones. Neighbours at (0, 0) and (2, 1)
            // give z = 0.5 * scale.
            const double* p = arena.bead_pos[arena.bead_prev[i]];
            const double* n = arena.bead_pos[arena.bead_next[i]];
            const double* a = p[0] > n[0] ? p : n;
            const double* b = a == p ? n : p;
            // Neighbours with equal x have a vertical projection and no finite slope; the bead
            // keeps its old z.
            if (a[0] == b[0]) {
                ++left;
                continue;
            }
            arena.bead_pos[i][2] = scale * (a[1] - b[1]) / (a[0] - b[0]);
        }
    }
    params.dirty = 1;
    report_left(left);
}

// kX and kZ are the two nonzero coordinates of a vertex; their squares add up to 1, so the
// vertices lie on the unit sphere and the size given to the face map is the distance from the
// centre to a corner.
constexpr double kX = 0.5257311121191336, kZ = 0.8506508083520399;
const double kIcosahedronVertices[12][3] = {
    {-kX, 0, kZ}, {kX, 0, kZ},   {-kX, 0, -kZ}, {kX, 0, -kZ}, {0, kZ, kX},  {0, kZ, -kX},
    {0, -kZ, kX}, {0, -kZ, -kX}, {kZ, kX, 0},   {-kZ, kX, 0}, {kZ, -kX, 0}, {-kZ, -kX, 0},
};
// Indices into the vertex table. The first index of a face matters, since it sets the direction of
// the knot's y axis; the other two may be swapped, because the normal comes from the face centre
// and not from the winding.
const int kIcosahedronFaces[20][3] = {
    {0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
    {5, 3, 8},  {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
    {0, 1, 6},  {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11},
};

// The knot's xy plane laid onto face `face` around its centre, y towards the
// face's first vertex and z along the outward normal.
void map_to_icosahedron_face(int face, double size) {
    Vec3 corner[3], g = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        vec3_scale(corner[k], kIcosahedronVertices[kIcosahedronFaces[face][k]], size);
        vec3_add(g, g, corner[k]);
    }
    vec3_scale(g, g, 1.0 / 3);
    Vec3 n, u, w;
    // The solid is centred on the origin, so the vector to the face centre is also the outward
    // normal.
    vec3_normalize(n, g);
    vec3_sub(u, corner[0], g);
    vec3_normalize(u, u);
    // This order makes (w, u, n) right-handed, so the knot is rotated and shifted but not
    // mirrored.
    vec3_cross(w, u, n);
    for (int i = 0; i < arena.bead_count; ++i) {
        double* p = arena.bead_pos[i];
        const double x = p[0], y = p[1], z = p[2];
        for (int k = 0; k < 3; ++k) p[k] = g[k] + x * w[k] + y * u[k] + z * n[k];
    }
    mark_moved();
}

// Multiplies the angle about the z axis and keeps radius and z. A whole-number factor keeps
// strands joined where the angle jumps by a full turn; with 0.5 the two sides of that jump end up
// half a turn apart.
void theta_stretch(double factor) {
    for (int i = 0; i < arena.bead_count; ++i) {
        double r, t, z;
        vec3_to_cylindrical(arena.bead_pos[i], &r, &t, &z);
        vec3_from_cylindrical(arena.bead_pos[i], r, factor * t, z);
    }
    mark_moved();
}

struct Complex {
    double re, im;
};

Complex complex_add(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
Complex complex_mul(Complex a, Complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
Complex complex_scale(Complex a, double s) { return {a.re * s, a.im * s}; }
// The conjugate over the squared modulus. Zero gives a result that is not finite, which
// trform_conformal relies on to detect the bead it cannot map.
Complex complex_recip(Complex a) {
    const double m = a.re * a.re + a.im * a.im;
    return {a.re / m, -a.im / m};
}
// The principal root: the modulus is square-rooted and the angle halved, so the real part is not
// negative.
Complex complex_sqrt(Complex a) {
    const double r = std::sqrt(std::sqrt(a.re * a.re + a.im * a.im));
    const double phi = std::atan2(a.im, a.re);
    return {r * std::cos(phi / 2), r * std::sin(phi / 2)};
}

void trform_conformal(double size) {
    int left = 0;
    for (int i = 0; i < arena.bead_count; ++i) {
        double* p = arena.bead_pos[i];
        // size is half the side of the square, so beads within it are scaled to [-1, 1] for the
        // map and back again afterwards; z is untouched.
        double x = p[0] / size, y = p[1] / size;
        conformal_square_to_disk(&x, &y);
        // A bead on the z axis makes the reciprocal series divide by zero. Its position has not
        // been written yet, so skipping it leaves it intact.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            ++left;
            continue;
        }
        p[0] = size * x;
        p[1] = size * y;
    }
    mark_moved();
    report_left(left);
}

void stellate_knot() {
    if (arena.component_count == 0) return;
    Knot knot;
    knot.capture_arena();
    if (!knot.split_long_edges(1.0)) return;
    // The checkpoint comes after the split has succeeded on the copy but before the install, so a
    // knot with nothing to split adds no undo step and the saved state is the old arena.
    undo_checkpoint();
    knot.install_arena();
    mark_moved();
}

}  // namespace

// The point is turned by 45 degrees and scaled to u, then a truncated series in w = u * u (1/w
// plus terms up to the fourth power) is summed and its reciprocal square root taken. The origin
// yields values that are not finite, which the caller has to check for.
void conformal_square_to_disk(double* x, double* y) {
    const Complex z = {*x - *y, *x + *y};
    const Complex u = complex_scale(z, 1.854074677 * 0.707106781186548);
    const Complex w = complex_mul(u, u);
    const Complex w2 = complex_mul(w, w), w3 = complex_mul(w2, w), w4 = complex_mul(w3, w);
    Complex s = complex_recip(w);
    s = complex_add(s, complex_scale(w, 0.00158367705168545));
    s = complex_add(s, complex_scale(w2, 3.880791916685714e-05));
    s = complex_add(s, complex_scale(w3, 8.360110013450399e-07));
    s = complex_add(s, complex_scale(w4, 1.6761603002240615e-08));
    const Complex root = complex_sqrt(complex_recip(s));
    *x = 0.5 * root.re;
    *y = 0.5 * root.im;
}

// Keywords are tested from the top and the first match wins, so the order decides which map an
// ambiguous abbreviation selects. nargs counts the keyword itself: nargs >= 2 means that v1 was
// given.
void trform_knot(const char* keyword, int integer2, int nargs, double v1, double v2, double v3) {
    if (abbrev_match(keyword, "radcyl")) {
        if (nargs < 2) {
            complain("!needs more arguments");
            return;
        }
        radcyl(v1, v2, v3);
    } else if (abbrev_match(keyword, "toroidal")) {
        toroidal(nargs >= 2 ? v1 : params.R_torus);
    } else if (abbrev_match(keyword, "legendre")) {
        legendrian_lift(nargs >= 2 ? v1 : 1.0);
    } else if (abbrev_match(keyword, "icosahedron")) {
        // Read unsigned, so that a negative face is refused with the large ones.
        if (static_cast<uint32_t>(integer2) >= 20) {
            complainf_int("!bad value `%d' for parameter", integer2);
            return;
        }
        // The face number takes the second argument, so the size is the third, v2.
        map_to_icosahedron_face(integer2, nargs >= 3 ? v2 : 5.0);
    } else if (abbrev_match(keyword, "thetastretch")) {
        theta_stretch(v1);
    } else if (abbrev_match(keyword, "conformal")) {
        trform_conformal(nargs >= 2 ? v1 : 20.0);
    } else if (abbrev_match(keyword, "stellate")) {
        stellate_knot();
    } else {
        complainf("!unknown option `%s'", keyword);
    }
}
