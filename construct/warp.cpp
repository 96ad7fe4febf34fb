/*
 * Bends the knot in the arena along a band between two strands, around annuli and circles, or onto
 * one ear of a Lorenz template. Carrying a knot along a band takes two commands: install copies a
 * two-component knot into warp_link, and along, run on the next knot, reads each bead's angle as
 * progress along the band and its radius as the position across it. The mode chosen in between
 * selects the frame function that places the bead. The other warps are self-contained and compute
 * new positions from the old ones in one pass.
 */
#include "construct/warp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "model/knot_memory.h"

// Outlives the knot it was copied from, so the arena can be refilled between install and along. n
// == 0 means that nothing is installed.
WarpLink warp_link;

namespace {

const std::map<int, std::string> kModeNames = {{2, "bbconformal"}, {0, "conformal"}, {1, "boundary"}};

void mark_moved() {
    params.dirty = 1;
    params.locdirty = 1;
}

// A frame of the band: where the point (u across, f along, z out of the
// band) between link points i and j = i + 1 goes.
using WarpFrame = void (*)(int i, int j, double u, double f, double z, double* out);

// A zero vector stays zero instead of being divided by its length; the frame then simply has no
// extent along that axis.
void unit_or_zero(Vec3 a) {
    const double length = vec3_length(a);
    if (length > 0) vec3_scale(a, a, 1 / length);
}

void midpoint_of_link(Vec3 m, int i) {
    for (int k = 0; k < 3; ++k) m[k] = (warp_link.a[i][k] + warp_link.b[i][k]) / 2;
}

// u runs from 0 on strand a to 1 on strand b, and z keeps its size. With a[i] = (0, 0, 0), b[i] =
// (2, 0, 0) and a[j] = (0, 1, 0), the point u = 0.5, f = 0.5, z = 1 goes to (1, 0.5, 1).
void warp_frame_boundary(int i, int j, double u, double f, double z, double* out) {
    const double *ai = warp_link.a[i].data(), *bi = warp_link.b[i].data(), *aj = warp_link.a[j].data();
    Vec3 e1, e2, nrm;
    vec3_sub(e1, bi, ai);
    vec3_sub(e2, aj, ai);
    vec3_cross(nrm, e1, e2);
    unit_or_zero(nrm);
    for (int k = 0; k < 3; ++k) out[k] = ai[k] + u * e1[k] + f * e2[k] + z * nrm[k];
}

// Follows the midline of the band and takes only the direction across from the link, not the
// width. u and z grow by the same scale as the length along the path, which keeps the knot's
// proportions.
void warp_frame_conformal(int i, int j, double u, double f, double z, double* out) {
    Vec3 mi, mj, e1, e2, nrm;
    midpoint_of_link(mi, i);
    midpoint_of_link(mj, j);
    vec3_sub(e1, warp_link.b[i].data(), warp_link.a[i].data());
    unit_or_zero(e1);
    vec3_sub(e2, mj, mi);
    vec3_cross(nrm, e1, e2);
    unit_or_zero(nrm);
    const double s = warp_link.scale;
    for (int k = 0; k < 3; ++k) out[k] = mi[k] + u * s * e1[k] + f * e2[k] + z * s * nrm[k];
}

// The band taken horizontal, whatever the direction from one strand to the
// other.
void warp_frame_bbconformal(int i, int j, double u, double f, double z, double* out) {
    Vec3 mi, mj, e2, side;
    midpoint_of_link(mi, i);
    midpoint_of_link(mj, j);
    vec3_sub(e2, mj, mi);
    // Perpendicular to both the path and the z axis, hence horizontal. It is zero where the path
    // runs straight up or down, and the band has no width there.
    vec3_cross(side, e2, z_axis);
    unit_or_zero(side);
    const double s = warp_link.scale;
    for (int k = 0; k < 3; ++k) out[k] = mi[k] + u * s * side[k] + f * e2[k] + z * s * z_axis[k];
}

void warp_install_link() {
    if (arena.component_count != 2) {
        complain("!Can't use that thing as warping link.");
        return;
    }
    const ComponentRecord &c0 = arena.components[0], &c1 = arena.components[1];
    const int n = c0.last - c0.first + 1;
    // The strands are paired bead by bead, so they need equal counts. A refusal up to here keeps
    // the link installed earlier.
    if (c1.last - c1.first + 1 != n) {
        complain("!Can't use that thing as warping link.");
        return;
    }
    WarpLink& w = warp_link;
    // From here the old link is gone. n stays 0 until the copy is complete, so a failed allocation
    // leaves nothing installed rather than half a link; swapping with empty vectors frees the old
    // memory before the new is requested.
    w.n = 0;
    std::vector<Point3>().swap(w.a);
    std::vector<Point3>().swap(w.b);
    try {
        w.a.resize(n);
    } catch (const std::bad_alloc&) {
        complain("!Can't get memory for A.");
        return;
    }
    try {
        w.b.resize(n);
    } catch (const std::bad_alloc&) {
        std::vector<Point3>().swap(w.a);
        complain("!Can't get memory for B.");
        return;
    }
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            w.a[i][k] = arena.bead_pos[c0.first + i][k];
            w.b[i][k] = arena.bead_pos[c1.first + i][k];
        }
    double length = 0;
    for (int i = 0; i < n; ++i) {
        Vec3 m0, m1;
        midpoint_of_link(m0, i);
        // The index wraps, so the length includes the step from the last midpoint back to the
        // first.
        midpoint_of_link(m1, (i + 1) % n);
        length += vec3_distance(m0, m1);
    }
    w.path_length = length;
    // 48 bytes for each pair: two points of three 8-byte doubles.
    if (params.verbose >= 2) message_printf("warp path length is %.2f, (bytes = %d)\n", length, 48 * n);
    w.n = n;
}

void warp_along_link() {
    WarpLink& w = warp_link;
    if (w.n == 0) {
        complain("!nothing installed as warping link");
        return;
    }
    if (arena.bead_count == 0) return;
    double rho_max, rho_min;
    radial_extent_xy(&rho_max, &rho_min);
    const double middle = (rho_min + rho_max) / 2;
    if (w.mode != 1 && middle == 0) {
        // The conformal frames scale by the link's length over the knot's
        // middle circumference.
        complain("!the knot's middle radius is 0: nothing to carry along the link");
        return;
    }
    // Taken only after the refusals above, so a command that does nothing adds no undo step.
    undo_checkpoint();
    w.middle_radius = middle;
    // Maps the knot's radial range to 0..1 for the boundary frame. When all beads share one radius
    // the range is 0, and 1 avoids the division; u is then 0 for them.
    double k = rho_max != rho_min ? 1 / (rho_max - rho_min) : 1;
    if (params.verbose >= 2) {
        message_out("using ");
        message_out(kModeNames.at(w.mode));
        message_out(" warping\n");
    }
    double base;
    WarpFrame frame;
    if (w.mode == 1) {
        base = rho_min;
        frame = warp_frame_boundary;
    } else {
        base = middle;
        k = 1;
        // The link's length over the circumference of the middle circle. A middle radius of 2 and
        // a path of 37.7 give 37.7 / 12.57, about 3, so the knot is carried at three times its
        // size.
        w.scale = w.path_length / (2 * M_PI * middle);
        frame = w.mode == 0 ? warp_frame_conformal : warp_frame_bbconformal;
    }
    for (int b = 0; b < arena.bead_count; ++b) {
        double* p = arena.bead_pos[b];
        double theta = std::atan2(p[1], p[0]);
        // atan2 returns -pi..pi; the shift gives the 0..2 pi that the index below needs.
        if (theta < 0) theta += 2 * M_PI;
        const double u = (std::hypot(p[0], p[1]) - base) * k;
        // A full turn covers all n segments. The small reduction keeps t below n even if theta
        // rounds up to 2 pi, so i is at most n - 1. With n = 100 and theta = pi, t is just under
        // 50: i = 49 and the fraction is almost 1.
        const double t = theta * (w.n - 0.00001) / (2 * M_PI);
        const int i = static_cast<int>(t), j = (i + 1) % w.n;
        frame(i, j, u, t - i, p[2], p);
    }
    mark_moved();
}

// x becomes the radius and y the angle, with z kept. Returns 1 only if the beads were moved, which
// the command uses to decide whether to call knot_changed.
int warp_rect_to_annulus(int count, const double* val) {
    double x0, y0, x1, y1, r0 = 0, width;
    bool automatic_r0 = true;
    if (count <= 1) {
        if (arena.bead_count == 0) return 0;
        Vec3 max, min;
        knot_bounding_box(max, min);
        const double gap = val[0];
        // The gap is split between bottom and top so that the two ends do not meet when rolled up.
        // For y from 0 to 9 and a gap of 1 the height is 10, and the ends land at 18 and 342
        // degrees.
        x0 = min[0];
        x1 = max[0];
        y0 = min[1] - gap / 2;
        y1 = max[1] + gap / 2;
        width = x1 - x0;
    } else if (count <= 3) {
        complain("!bad use of this command");
        return 0;
    } else {
        x0 = val[0];
        y0 = val[1];
        x1 = val[2];
        y1 = val[3];
        if (count >= 5) {
            r0 = val[4];
            automatic_r0 = false;
        }
        width = count >= 6 ? val[5] : x1 - x0;
    }
    if (x0 == x1 || y0 == y1) {
        complain("!bad values for rectangle");
        return 0;
    }
    undo_checkpoint();
    const double height = y1 - y0;
    // At least half the width, so that the inner edge of the rectangle does not get a negative
    // radius. Width 2 and height 10 give r0 = 3.18 and radii from 2.18 to 4.18.
    if (automatic_r0) r0 = std::max(height / M_PI, width / 2);
    const double cx = (x0 + x1) / 2;
    for (int b = 0; b < arena.bead_count; ++b) {
        double* p = arena.bead_pos[b];
        const double rho = (p[0] - cx) * width / (x1 - x0) + r0;
        const double theta = (p[1] - y0) * 2 * M_PI / height;
        p[0] = rho * std::cos(theta);
        p[1] = rho * std::sin(theta);
    }
    mark_moved();
    return 1;
}

// Piecewise linear in the radius: 0..a goes to 0..c, a..b to c..d, and anything outside is shifted
// by d - b, so the pieces meet at a and b. With three values d keeps the width: a = 1, b = 3, c =
// 2 gives d = 4, and radii 0.5, 2 and 5 become 1, 3 and 6.
int warp_annulus_to_annulus(int count, double a, double b, double c, double d) {
    if (count <= 2) {
        complain("!Needs more arguments.");
        return 0;
    }
    if (count == 3) d = b - a + c;
    // Both are divisors in the mapping below.
    if (a == 0 || a == b) {
        complain("!Bad values for arguments.");
        return 0;
    }
    undo_checkpoint();
    for (int i = 0; i < arena.bead_count; ++i) {
        double rho, theta, z;
        vec3_to_cylindrical(arena.bead_pos[i], &rho, &theta, &z);
        if (rho < a)
            rho = rho * c / a;
        else if (rho < b)
            rho = c + (rho - a) * (d - c) / (b - a);
        else
            rho = rho - b + d;
        vec3_from_cylindrical(arena.bead_pos[i], rho, theta, z);
    }
    mark_moved();
    return 1;
}

int warp_squeeze_annulus(double factor) {
    if (arena.bead_count == 0) return 0;
    double rho_max, rho_min;
    radial_extent_xy(&rho_max, &rho_min);
    // The margins keep a below b even when all beads have the same radius. Radii from 1 to 3 with
    // factor 0.5 end up at about 1.5 to 2.5, squeezed around the same middle. If the inner radius
    // is 0, the annulus map refuses.
    const double b = 1.001 * rho_max, a = rho_min / 1.001;
    const double m = (a + b) / 2, h = (b - a) * factor / 2;
    return warp_annulus_to_annulus(4, a, b, m - h, m + h);
}

void warp_lorenz_template(bool left_ear) {
    const double R = params.R_torus, D = params.d_torus, c0 = params.close;
    // In order: slope and offset of the radius in y, slope and offset of the angle in x, then the
    // shifts in x, y and z, and the height of the lift. As y goes from 0 to 1 the left ear's
    // radius runs from D to R and the right ear's from R to D; x from 0 to 1 is one full turn, in
    // opposite senses.
    const double k[8] = {left_ear ? R - D : D - R, left_ear ? D : R, left_ear ? -2 * M_PI : 2 * M_PI,
                         left_ear ? 0 : M_PI, left_ear ? -(R + D) / 2 : (R + D) / 2, 0, 0,
                         left_ear ? 2 * c0 : -2 * c0};
    if (params.verbose >= 2)
        message_printf("Warping along %f %f %f %f %f %f %f\n", k[0], k[1], k[2], k[3], k[4], k[5],
                       k[6]);
    for (int b = 0; b < arena.bead_count; ++b) {
        double* p = arena.bead_pos[b];
        const double rho = k[0] * p[1] + k[1], phi = k[2] * p[0] + k[3];
        const double Y = rho * std::sin(phi) + k[5];
        // The half with Y > 0 is lifted, up for the left ear and down for the right, ramping from
        // 0 to full height at Y = 0.2 so that there is no jump at Y = 0. The bead's old z is not
        // used.
        const double Z = Y > 0 ? k[7] * std::min(1.0, 5 * Y) + k[6] : 0;
        vec3_set(p, rho * std::cos(phi) + k[4], Y, Z);
    }
    mark_moved();
}

}  // namespace

void wrap_x_into_circle(const char*, int count, double gap) {
    if (count < 2) gap = 1.0;
    if (arena.bead_count == 0) {
        params.dirty = 1;
        return;
    }
    Vec3 max, min;
    knot_bounding_box(max, min);
    // The gap keeps the first and last x apart on the circle. With x from 0 to 9 and a gap of 1
    // the radius is 10 / (2 pi) = 1.59, and a bead at x = 5, z = 0 goes half way round to z =
    // -1.59.
    const double circumference = (max[0] - min[0]) + gap;
    if (circumference == 0) {
        complain("!the circumference is 0 (no extent in x and no gap): nothing to roll up");
        return;
    }
    const double rho0 = circumference / (2 * M_PI);
    for (int b = 0; b < arena.bead_count; ++b) {
        double* p = arena.bead_pos[b];
        // The old z becomes the distance from the rolled-up circle. x is not shifted by its
        // minimum, which only changes where on the circle the knot starts.
        const double theta = 2 * M_PI * p[0] / circumference, rho = p[2] + rho0;
        vec3_set(p, rho * std::sin(theta), p[1], rho * std::cos(theta));
    }
    params.dirty = 1;
}

// warp x|y|z [GAP] | install | along | rec2ann ... | ann2ann A B C [D] |
//      sannulus F | xlorenz | ylorenz | conformal | bbconformal | boundary
static void warp_command(COMMAND_ARGS) {
    const char* w = words[1];
    const int count = nargs - 1;   // values after the keyword
    // rvals starts at the first argument, which is the keyword, so the values begin one further
    // on.
    const double* val = rvals + 1;
    if (std::strcmp(w, "x") == 0 || std::strcmp(w, "y") == 0 || std::strcmp(w, "z") == 0) {
        wrap_x_into_circle(w, nargs, val[0]);
    } else if (abbrev_match(w, "install")) {
        warp_install_link();
    } else if (abbrev_match(w, "along") || abbrev_match(w, "about")) {
        warp_along_link();
    } else if (abbrev_match(w, "rec2ann")) {
        if (warp_rect_to_annulus(count, val)) knot_changed();
    } else if (abbrev_match(w, "ann2ann")) {
        if (warp_annulus_to_annulus(count, val[0], val[1], val[2], val[3])) knot_changed();
    } else if (abbrev_match(w, "sannulus")) {
        if (warp_squeeze_annulus(val[0])) knot_changed();
    } else if (abbrev_match(w, "xlorenz") || abbrev_match(w, "ylorenz")) {
        warp_lorenz_template(w[0] == 'x');
    } else if (abbrev_match(w, "conformal")) {
        // The three mode keywords move nothing; the choice takes effect at the next along and
        // stays until changed.
        warp_link.mode = 0;
    } else if (abbrev_match(w, "bbconformal")) {
        warp_link.mode = 2;
    } else if (abbrev_match(w, "boundary")) {
        warp_link.mode = 1;
    } else {
        complainf("!unknown warping option `%s'", w);
    }
}

void register_warp_commands() { register_command("warp", warp_command); }
