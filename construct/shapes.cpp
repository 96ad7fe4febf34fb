/*
 * Appends circles, straight lines, helices and cubic Bezier arcs to the arena as new components.
 * Each builder reserves room, empties the knot first when `params.new_` is set, writes its n
 * positions behind the existing beads and hands them to finish_component, with 1 for the ring and
 * 0 for the open curves. The global `shapes` carries state between calls: construct_helix stores
 * its arguments there, and construct_bezier takes its control points from there instead of from
 * its caller.
 */
#include "construct/shapes.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "construct/construct.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "construct/components.h"
#include "model/arena.h"
#include "model/knot_memory.h"

ShapeState shapes;

void reset_line_settings() { shapes.line = LineSettings(); }

// The whole struct is replaced by a default one, so `initialised` has to be carried across by hand
// or it would fall back to false.
void clear_arc_state() {
    const bool initialised = shapes.arc.initialised;
    shapes.arc = BezierArcState();
    shapes.arc.initialised = initialised;
}

void construct_unknot(int32_t n, const Vec3 u, const Vec3 v, const Vec3 centre, double radius) {
    if (!construct_reserve(n, 1, params.new_)) return;
    // Taken after the reserve has succeeded and before the deletion, while the old knot is still
    // in place.
    undo_checkpoint();
    if (params.new_) delete_components(0, "all", 1);
    if (params.verbose >= 2)
        message_printf("constructing unknot with %d beads and radius %f\n", n, radius);
    for (int32_t k = 0; k < n; ++k) {
        // k / n stays below 1, so the last bead does not repeat the first: n = 4 gives 0, 90, 180
        // and 270 degrees.
        const double t = 2 * M_PI * k / n;
        const double a = radius * std::cos(t), b = radius * std::sin(t);
        double* p = new_bead(k);
        for (int i = 0; i < 3; ++i) p[i] = centre[i] + a * u[i] + b * v[i];
    }
    finish_component(n, 1);
}

bool construct_line(Vec3 p0, Vec3 p1, int32_t n, double trim) {
    // Two beads are also the least for which the division by n - 1 below is defined.
    if (n < 2) {
        complain("!line must have at least two beads");
        return false;
    }
    if (trim != 0) {
        const double length = vec3_distance(p0, p1);
        // Coincident ends have no direction to trim along.
        if (2 * trim >= length || length == 0) {
            complainf_double("!value of %f for trim too large", trim);
            return false;
        }
        // One offset d, computed before either end moves, serves both ends. A negative trim passes
        // the test above and moves the ends outwards.
        Vec3 d;
        vec3_sub(d, p1, p0);
        vec3_scale(d, d, trim / length);
        vec3_add(p0, p0, d);
        vec3_sub(p1, p1, d);
    }
    if (!construct_reserve(n, 1, params.new_)) return false;
    if (params.new_) delete_components(0, "all", 1);
    // Both ends get a bead, so n beads make n - 1 steps: ends 10 apart with trim 2 and n = 4 leave
    // a length of 6, a step of 2 and beads at 2, 4, 6 and 8.
    Vec3 step;
    vec3_sub(step, p1, p0);
    vec3_scale(step, step, 1.0 / (n - 1));
    for (int32_t k = 0; k < n; ++k) {
        vec3_copy(new_bead(k), p0);
        vec3_add(p0, p0, step);
    }
    finish_component(n, 0);
    return true;
}

bool construct_helix(int32_t n, double inner, double outer, double rise, double turns,
                     double fx, double fy) {
    if (n < 4) {
        complainf_int("!absurd number (%d) of beads requested", n);
        return false;
    }
    // Stored before the reserve, so a helix refused for lack of room is still remembered, while
    // one refused for its bead count is not.
    shapes.helix = HelixMemory{true, inner, outer, rise, turns, fx, fy};
    // Capacity first: a refused helix must leave the current knot in place.
    if (!construct_reserve(n, 1, params.new_)) return false;
    if (params.new_) delete_components(0, "all", 1);
    char description[200];
    if (inner != outer)
        snprintf(description, sizeof description, "helix %f/%f %f %f", inner, outer, rise, turns);
    else
        snprintf(description, sizeof description, "helix %f %f %f", inner, rise, turns);
    const int32_t m = n - 1;
    const double dtheta = 2 * M_PI * turns / m;
    const double climb = rise / (2 * M_PI);
    // Starting half the total climb below zero centres the helix: rise 2, turns 3 and n = 7 give
    // heights -3, -2, ... 3.
    const double z0 = -turns * rise / 2;
    for (int32_t k = 0; k < n; ++k) {
        const double theta = k * dtheta;
        const double rho = inner + (outer - inner) * k / m;
        vec3_set(new_bead(k), rho * std::cos(fx * theta), rho * std::sin(fy * theta),
                 climb * theta + z0);
    }
    finish_component(n, 0);
    // What the line `name "<description>"` does: the description has no
    // backslash sequences to translate.
    arena.knot_name = description;
    return true;
}

// Weights the control points with the Bernstein polynomials, which sum to 1; halfway they are 1/8,
// 3/8, 3/8 and 1/8. The curve starts at p0 and ends at p3. For m = 0 only p0 is written, which
// avoids 0 / 0, and a negative m writes nothing.
void bezier_curve_points(double (*out)[3], int32_t m, const Vec3 p0, const Vec3 p1,
                         const Vec3 p2, const Vec3 p3) {
    if (m <= 0) {
        if (m == 0) vec3_copy(out[0], p0);
        return;
    }
    for (int32_t i = 0; i <= m; ++i) {
        const double t = static_cast<double>(i) / m, s = 1 - t;
        const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
        for (int k = 0; k < 3; ++k)
            out[i][k] = b0 * p0[k] + b1 * p1[k] + b2 * p2[k] + b3 * p3[k];
    }
}

bool construct_bezier(int32_t n) {
    BezierArcState& arc = shapes.arc;
    if (n < 3 || n >= 1023) {
        complainf_int("!ridiculous value of `%d' for number of beads", n);
        // A bad bead count also discards the stored control points and placed ends, whereas a
        // failed reserve below leaves them alone.
        clear_arc_state();
        return false;
    }
    if (!construct_reserve(n, 1, params.new_)) return false;
    if (params.new_) delete_components(0, "all", 1);
    // The callee writes m + 1 points, hence n - 1 for n beads.
    bezier_curve_points(arena.bead_pos + arena.bead_count, n - 1, arc.control[0], arc.control[1],
                        arc.control[2], arc.control[3]);
    // Only the count of placed ends restarts; the control points stay stored after the arc is
    // built.
    arc.endpoints = 0;
    finish_component(n, 0);
    return true;
}
