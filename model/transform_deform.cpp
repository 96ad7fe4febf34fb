// Non-rigid deformations of the knot: swirl, skew and stretch.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "model/knot_memory.h"
#include "model/transform.h"
#include "model/transform_commands.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Half the height of the knot along y, for `swirl ends`; 0 after
// reporting when there is nothing to swirl.
double swirl_height() {
    if (arena.component_count < 1) {
        complain("!nothing to swirl");
        return 0;
    }
    Vec3 max, min;
    knot_bounding_box(max, min);
    // The larger reach of the box from y = 0 on either side, so a box from y = -3 to y = 2 gives
    // 3; it is 0 only when the whole knot lies in the plane y = 0.
    const double h = std::fmax(max[1], -min[1]);
    if (h == 0) complain("!extent is y-direction is zero, can't swirl");
    return h;
}

}  // namespace

void reset_swirl_axis() { vec3_set(transform_state.swirl_axis, 0, 1, 0); }

// Turns each bead about the axis by an angle proportional to its signed height along it, `degrees`
// per unit of length, so the two sides of the origin twist opposite ways. The axis stays in
// transform_state, which lets `a' repeat the last one, including a random one from `r'.
void swirl_about_axis(char axis, double degrees) {
    double* a = transform_state.swirl_axis;
    switch (axis) {
        case 'x': vec3_set(a, 1, 0, 0); break;
        case 'y': vec3_set(a, 0, 1, 0); break;
        case 'z': vec3_set(a, 0, 0, 1); break;
        case 'r': random_unit_vec3(a); break;
        case 'a': break;
        default: complain_printf("!unknown axis `%c'", axis); return;
    }
    Vec3 e1, unused, e2;
    vec3_perpendicular_frame(e1, unused, a);
    vec3_cross(e2, a, e1);
    if (params.Debug)
        message_printf("swirling about the %c-axis (%.1f, %.1f, %.1f) by angle of %f degrees\n",
                       axis, a[0], a[1], a[2], degrees);
    undo_checkpoint();
    const double theta = degrees * kRadiansPerDegree;
    for (int i = 0; i < arena.bead_count; ++i) {
        double* p = arena.bead_pos[i];
        // The distance r from the axis and the height h are kept; only the angle, measured from e2
        // toward e1, grows by theta * h. At 10 degrees per unit, a bead at h = 3 turns by 30
        // degrees.
        const double u = vec3_dot(p, e2), v = vec3_dot(p, e1), h = vec3_dot(p, a);
        const double r = std::sqrt(u * u + v * v);
        const double phi = std::atan2(v, u) + theta * h;
        for (int k = 0; k < 3; ++k)
            p[k] = r * std::cos(phi) * e2[k] + r * std::sin(phi) * e1[k] + h * a[k];
    }
    params.dirty = 1;
}

// Scales the two coordinates across the axis, by 1 at the low end of the box and rising linearly
// to the factor at the high end. A lone number is the factor along z, a lone axis letter takes
// factor 2, and two arguments need a letter first.
void skew_knot(const char* word, int count, double r1, double r2) {
    if (arena.component_count < 1) return;
    const char letter = word[0];
    const bool is_axis = letter == 'x' || letter == 'y' || letter == 'z';
    const int axis = is_axis ? letter - 'x' : 2;
    double factor = 2;
    if (count == 1) {
        factor = is_axis ? 2 : r1;
    } else if (count == 2) {
        if (!is_axis) {
            complain("!bad value for parameter");
            return;
        }
        factor = r2;
    }
    if (params.Debug) printf("skewing by %f in %d direction\n", factor, axis);
    Vec3 max, min;
    knot_bounding_box(max, min);
    const double lo = min[axis], hi = max[axis];
    if (hi - lo == 0) {
        complain("!range is zero, ignoring");
        return;
    }
    undo_checkpoint();
    // With lo = -1, hi = 3 and factor 2, k is 0.25, so a bead at 1 gets s = 1 + 2 * 0.25 = 1.5.
    // The zero range turned away above would divide by zero here.
    const double k = (factor - 1) / (hi - lo);
    for (int i = 0; i < arena.bead_count; ++i) {
        double* p = arena.bead_pos[i];
        const double s = 1 + (p[axis] - lo) * k;
        for (int c = 0; c < 3; ++c)
            if (c != axis) p[c] *= s;
    }
    params.dirty = 1;
}

void stretch_knot(const char* word, int int1, bool numeric, int count, double v1, double v2,
                  double factor) {
    int axis = -1;
    if (numeric)
        axis = int1;
    else if (word[0] >= 'x' && word[0] <= 'z')
        axis = word[0] - 'x';
    if (count < 4 || axis < 0 || axis > 2) {
        complain("!Usage: stretch [x|y|z] v1 v2 factor");
        return;
    }
    undo_checkpoint();
    // Mirroring the coordinate when v1 > v2 lets one set of comparisons serve both directions: v1
    // stays fixed, and what lies beyond v2 shifts by the change in length. With v1 = 0, v2 = 2 and
    // factor 3, a bead at 1 goes to 3, one at 5 to 9, and one at -1 stays.
    const double sigma = v1 <= v2 ? 1 : -1;
    const double lo = sigma * v1, hi = sigma * v2;
    for (int i = 0; i < arena.bead_count; ++i) {
        double& coordinate = arena.bead_pos[i][axis];
        double x = sigma * coordinate;
        if (x > hi)
            x += (hi - lo) * (factor - 1);
        else if (x >= lo)
            x = lo + (x - lo) * factor;
        coordinate = sigma * x;
    }
    params.dirty = 1;
    params.locdirty = 1;
}

// The argument in words[1] has its kind and values in kinds[0], ivals[0] and rvals[0].
void swirl_command(COMMAND_ARGS) {
    if (nargs == 0) {
        swirl_about_axis('y', 1);
    } else if (nargs == 1) {
        if (abbrev_match(words[1], "ends")) {
            const double h = swirl_height();
            // Spreads 45 degrees over the height h, so a bead at y = h turns by 45.
            if (h != 0) swirl_about_axis('y', 45 / h);
        } else if (kinds[0] & (kKindReal | kKindInteger)) {
            swirl_about_axis('y', rvals[0]);
        } else {
            swirl_about_axis(words[1][0], 1);
        }
    } else if (nargs == 2) {
        if (abbrev_match(words[1], "ends")) {
            const double h = swirl_height();
            if (h != 0) swirl_about_axis('y', rvals[1] / h);
        } else {
            // A digit picks the axis by index, so 1 gives 'y'; an index of 3 gives a character
            // that swirl_about_axis rejects.
            const char c = words[1][0];
            const char axis = isdigit(static_cast<unsigned char>(c)) || c == '\\'
                                  ? static_cast<char>('x' + ivals[0])
                                  : c;
            swirl_about_axis(axis, rvals[1]);
        }
    }
}

void skew_command(COMMAND_ARGS) {
    skew_knot(nargs >= 1 ? words[1] : "", nargs, nargs >= 1 ? rvals[0] : 0,
              nargs >= 2 ? rvals[1] : 0);
}

void stretch_command(COMMAND_ARGS) {
    if (nargs < 4) {
        complain("!Usage: stretch [x|y|z] v1 v2 factor");
        return;
    }
    stretch_knot(words[1], ivals[0], kinds[0] & (kKindReal | kKindInteger), nargs, rvals[1],
                 rvals[2], rvals[3]);
}
