/*
 * Moves, scales and fits the live knot by rewriting bead positions in the arena, and registers the
 * commands that do so. A handler wraps its raw argument arrays in Arguments, picks a form from the
 * first word and the argument count, and either works out a move itself or passes the numbers to a
 * routine such as centre_knot, translate_components or scale_knot. The fitting commands measure a
 * quantity, divide the wanted value by it and scale by the quotient. Services of other modules are
 * reached through slots in transform_state, which are tested for null before each call.
 */
#include "model/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/arena_queries.h"
#include "model/display_link.h"
#include "model/geometry.h"
#include "model/knot_memory.h"
#include "model/measure_thickness.h"
#include "model/reset_hooks.h"
#include "model/transform_commands.h"

TransformState transform_state;

namespace {

const char* const kFitOptions =
    "!Unknown option (choose from: x y z npx npy npz radius mindist length avlength thickness)";

// Changes positions only; undo checkpoints and mark_moved are left to the caller, as with the
// other small movers here.
void move_all_beads(const Vec3 d) {
    for (int i = 0; i < arena.bead_count; ++i) vec3_add(arena.bead_pos[i], arena.bead_pos[i], d);
}

// A component's beads are the unbroken run first to last, both included. The index c is used
// unchecked, so callers clamp it or test its range beforehand.
void move_component(int c, const Vec3 d) {
    const ComponentRecord& r = arena.components[c];
    for (int i = r.first; i <= r.last; ++i) vec3_add(arena.bead_pos[i], arena.bead_pos[i], d);
}

// Moves the whole knot so that bead b lands on the target.
void move_bead_to(int b, const Vec3 target) {
    // The shift is held in its own vector because the loop also overwrites bead b. A bead at (1,
    // 2, 3) with target (4, 2, 3) shifts every bead by (3, 0, 0).
    Vec3 d;
    vec3_sub(d, target, arena.bead_pos[b]);
    move_all_beads(d);
}

// Scales about the origin, so beads that are off centre also travel: x = 2 with factor 3 goes to
// 6. The last index is included, and a last below first does nothing.
void scale_range(int first, int last, double sx, double sy, double sz) {
    for (int i = first; i <= last; ++i) {
        arena.bead_pos[i][0] *= sx;
        arena.bead_pos[i][1] *= sy;
        arena.bead_pos[i][2] *= sz;
    }
}

// Lowest (or highest) coordinate of the beads along an axis.
double extreme_coordinate(int axis, bool highest) {
    // Starts from bead 0, so the caller must have made sure that the arena holds at least one
    // bead.
    double e = arena.bead_pos[0][axis];
    for (int i = 1; i < arena.bead_count; ++i)
        e = highest ? std::max(e, arena.bead_pos[i][axis]) : std::min(e, arena.bead_pos[i][axis]);
    return e;
}

void transform_reset() {
    reset_rotation_state();
    reset_swirl_axis();
}

// Argument k (1-based) as handed to a handler; 0 and "" when it was not given.
struct Arguments {
    // Words are stored from slot 1 but the numbers and kinds from slot 0, which is why the
    // accessors below use k for one and k - 1 for the others.
    char (*words)[kWordSize];
    int* ivals;
    double* rvals;
    unsigned char* kinds;
    int nargs;
    // An absent word is an empty string, not null, so callers may compare it or look at its first
    // character without testing nargs.
    const char* word(int k) const { return k <= nargs ? words[k] : ""; }
    int integer(int k) const { return k <= nargs ? ivals[k - 1] : 0; }
    double real(int k) const { return k <= nargs ? rvals[k - 1] : 0; }
    bool numeric(int k) const { return k <= nargs && (kinds[k - 1] & (kKindReal | kKindInteger)); }
};

// A knot of no length would be scaled by an infinite factor, which turns
// every coordinate into a non-number.
bool length_is_usable(double length) {
    // A length that is not a number fails this comparison too, and is refused along with zero.
    if (length > 0) return true;
    complain("!can't fit because the length is zero!");
    return false;
}

// Scalings of `fitto` that divide a target by a measured quantity.
void scale_all_by(double factor) { scale_knot(0, "", "", 3, factor, factor, factor); }

// Measures how far one relaxation step moves the beads at the current size and at a series of
// trial sizes, then keeps the size that moves least. Every trial starts from the memorized shape,
// so the trials do not build on one another.
void natural_size(const Arguments& a) {
    double lo = 0.5, hi = 2.0;
    int steps = 10;
    if (a.nargs >= 2) lo = a.real(2);
    if (a.nargs >= 3) hi = a.real(3);
    if (a.nargs >= 4) steps = a.integer(4);
    if (lo <= 0 || hi <= 0) {
        complain("!Scales must be positive numbers");
        return;
    }
    // At least two steps are needed because the spacing of the trial sizes divides by steps - 1.
    if (steps < 2 || steps > 108) {
        complainf_int("!Bad value of `%d' for number of steps", steps);
        return;
    }
    if (params.verbose) {
        message_out("Looking for natural size of link with current dynamics settings,\n");
        message_printf("scaling from %.2f to %.2f in %d steps.\n", lo, hi, steps);
    }
    // Set to 0 for the length of the search; the old value is put back before either way out
    // below.
    const int drawing = params.Drawing;
    params.Drawing = 0;
    // Taken before the first relaxation step, which already moves beads, so the checkpoint holds
    // the shape from before the search.
    undo_checkpoint();
    memorize(".natsize");
    // How far one relaxation step moves the beads from where they are.
    auto displacement_after_step = [] {
        // The reference is stored after the trial scaling, so the distance counts the relaxation
        // alone and not the change of size.
        store_reference_positions();
        if (transform_state.relax_steps) transform_state.relax_steps(1);
        return rms_distance_from_reference();
    };
    double best = 1.0, best_m = displacement_after_step();
    if (params.verbose) message_printf("%.2f:%.2f (current)  ", 1.0, best_m);
    const double l0 = std::log10(lo), l1 = std::log10(hi);
    for (int k = 0; k < steps; ++k) {
        // The sizes are evenly spaced in logarithm, with both ends included. With lo 0.5, hi 2 and
        // 3 steps, the exponents -0.301, 0 and 0.301 give the sizes 0.5, 1 and 2.
        const double s = std::pow(10.0, l0 + k * (l1 - l0) / (steps - 1));
        recall(".natsize", false, true, false);
        scale_range(0, arena.bead_count - 1, s, s, s);
        const double m = displacement_after_step();
        if (params.verbose) message_printf("%.2f:%.2f \t", s, m);
        // The comparison is strict, so a tie keeps the earlier candidate, and the current size
        // wins over a trial that is merely as good.
        if (m < best_m) {
            best = s;
            best_m = m;
        }
    }
    params.Drawing = drawing;
    // Drops the scaled and relaxed beads of the last trial; the winning factor is applied to the
    // memorized shape, without any relaxation.
    recall(".natsize", false, true, false);
    // The exact comparison works because best keeps its initial 1.0 until some trial beats the
    // current size.
    if (best == 1.0) {
        if (params.verbose) message_out("\nLink is close to natural size, not scaling.\n");
        return;
    }
    if (params.verbose) message_printf("\nScaling link by %f", best);
    if (a.word(1)[0] != 's') {
        message_out("\n");
    } else {
        if (params.verbose)
            message_printf(" and changing cyl-rad from %f to %f and scale from %f to %f\n",
                           params.cyl_rad, params.cyl_rad * best, params.scale,
                           params.scale / best);
        // With the s form the radius grows with the beads while the view scale shrinks. A factor
        // of 2 turns cyl_rad 0.1 into 0.2 and scale 1 into 0.5, so coordinate times scale stays
        // the same.
        params.cyl_rad *= best;
        params.scale /= best;
        mark_view_changed();
    }
    scale_range(0, arena.bead_count - 1, best, best, best);
    mark_moved();
}

}  // namespace

void mark_moved() {
    params.dirty = 1;
    params.locdirty = 1;
}

// Finds the point c that is to become the origin, then moves every bead by -c. The box is returned
// only when both pointers are given, and is left unwritten when there are no beads or the rule is
// refused.
void centre_knot(const char* how, Vec3 max, Vec3 min) {
    if (arena.bead_count < 1) return;
    undo_checkpoint();
    if (!how) {
        complain("!how is NULL");
        return;
    }
    // The box centre is the starting value of c. The axis rules below only zero the coordinates
    // that must not move, and an empty rule falls through the whole chain and keeps c as it is.
    Vec3 box_max, box_min, c;
    knot_bounding_box(box_max, box_min);
    vec3_midpoint(c, box_max, box_min);
    const std::string rule = how;
    if (rule == "mass") {
        Vec3 unused_max, unused_min;
        knot_extent(unused_max, unused_min, c);
    } else if (rule == "ends") {
        vec3_zero(c);
        for (int k = 0; k < arena.component_count; ++k) {
            const ComponentRecord& r = arena.components[k];
            if (r.closed) {
                complain("!not valid for closed components");
                return;
            }
            vec3_add(c, c, arena.bead_pos[r.first]);
            vec3_add(c, c, arena.bead_pos[r.last]);
        }
        // The sum holds two end beads per component, hence the half. Ends at (0, 0, 0) and (4, 0,
        // 0) on a single component give (2, 0, 0). Without components c stays zero and nothing
        // shifts.
        if (arena.component_count > 0) vec3_scale(c, c, 0.5 / arena.component_count);
    } else if (rule == "xy" || rule == "yx") {
        c[2] = 0;
    } else if (rule == "yz" || rule == "zy") {
        c[0] = 0;
    } else if (rule == "zx" || rule == "xz") {
        c[1] = 0;
    } else if (rule == "x") {
        c[1] = c[2] = 0;
    } else if (rule == "y") {
        c[0] = c[2] = 0;
    } else if (rule == "z") {
        c[0] = c[1] = 0;
    } else if (!rule.empty()) {
        complainf("!unknown option `%s'", how);
        return;
    }
    Vec3 d;
    vec3_negate(d, c);
    move_all_beads(d);
    // The hook receives c, the old position of the new origin, and not the displacement d, which
    // has the opposite sign.
    if (transform_state.scenery_follow_recentre) transform_state.scenery_follow_recentre(c);
    // Measured again after the move, so on a centred axis the box is symmetric: 1 to 5 becomes -2
    // to 2. fit_to relies on this.
    if (max && min) knot_bounding_box(max, min);
    if (transform_state.print_offset) {
        message_printf("%f %f %f\n", c[0], c[1], c[2]);
        transform_state.print_offset = false;
    }
    mark_moved();
}

void centre_knot_default() { centre_knot(""); }

void translate_knot(double x, double y, double z) {
    const Vec3 d = {x, y, z};
    move_all_beads(d);
    mark_moved();
}

// Rounds bead 0 to whole coordinates and carries the rest along rigidly, so the other beads reach
// lattice points only if they lie at whole offsets from it. Bead 0 at (1.2, -0.7, 3) gives the
// shift (-0.2, -0.3, 0).
void translate_to_lattice() {
    if (arena.bead_count < 1) return;
    const double* p = arena.bead_pos[0];
    const Vec3 d = {nint(p[0]) - p[0], nint(p[1]) - p[1], nint(p[2]) - p[2]};
    // Bead 0 is already on the lattice, so the knot is not flagged as changed.
    if (vec3_length(d) == 0) return;
    move_all_beads(d);
    mark_moved();
    if (params.verbose >= 2)
        message_printf("translated by (%f, %f, %f) to cubic lattice\n", d[0], d[1], d[2]);
}

// The argument count picks the form. Three numbers shift the whole knot and a fourth argument
// limits the shift to one component. After the word "to", the numbers are a target for a first
// bead instead.
void translate_components(const char* word1, const char* word4, const char* word5, int int4,
                          int int5, int count, double r1, double r2, double r3, double r4) {
    if (arena.component_count < 1) return;
    undo_checkpoint();
    const int last = arena.component_count - 1;
    // Here the word itself is argument 1, so the target is in r2 to r4 and an optional component
    // is argument 5. `to 1 2 3` carries the whole knot along with component 0, while `to 1 2 3
    // last` moves the last component alone.
    if (abbrev_match(word1, "to") && count >= 4) {
        const Vec3 target = {r2, r3, r4};
        if (count == 4) {
            move_bead_to(arena.components[0].first, target);
        } else {
            // An index out of range is clamped to the nearest component here; in the plain form
            // below it moves nothing.
            const int c = abbrev_match(word5, "last") ? last : std::clamp(int5, 0, last);
            Vec3 d;
            vec3_sub(d, target, arena.bead_pos[arena.components[c].first]);
            move_component(c, d);
        }
    } else if (count == 3 || count == 5) {
        const Vec3 d = {r1, r2, r3};
        move_all_beads(d);
    } else if (count == 4) {
        const int c = abbrev_match(word4, "last") ? last : int4;
        const Vec3 d = {r1, r2, r3};
        if (c >= 0 && c <= last) move_component(c, d);
    }
    mark_moved();
}

// A comp of zero or more is used as an index without a test; scale_knot checks the range before it
// passes one on.
void scale_components(int comp, double sx, double sy, double sz) {
    undo_checkpoint();
    if (comp < 0)
        scale_range(0, arena.bead_count - 1, sx, sy, sz);
    else
        scale_range(arena.components[comp].first, arena.components[comp].last, sx, sy, sz);
    mark_moved();
}

void scale_knot(int int4, const char* word1, const char* word4, int count, double r1, double r2,
                double r3) {
    if (count == 0) {
        message_out("scale SCALE\n");
        message_out("scale SCALE COMP\n");
        message_out("scale SCALE-x SCALE-y SCALE-z\n");
        message_out("scale SCALE-x SCALE-y SCALE-z COMP\n");
        message_out("COMP, if present, then scale only component with that number\n");
        message_out("scale keep SCALE\n");
        return;
    }
    if (arena.component_count < 1) return;
    if (count > 4) {
        complain("!Wrong number of arguments.");
        return;
    }
    // Must be tested before the one-factor branch, which also accepts a count of 2 but would take
    // its factor from r1, the place of the word "keep".
    if (count == 2 && abbrev_match(word1, "keep")) {
        const double k = r2;
        if (k <= 0) {
            complain("!scale factor must be positive");
            return;
        }
        // Dividing the view scale by the factor that multiplies the beads keeps their product
        // unchanged. The radii follow only when the matching drawing mode bits are set.
        params.scale /= k;
        mark_view_changed();
        if (drawing_mode() & 3) params.cyl_rad *= k;
        if (drawing_mode() & 16) params.bead_radius *= k;
        scale_components(-1, k, k, k);
    } else if (count <= 2) {
        scale_components(-1, r1, r1, r1);
    } else if (count == 3) {
        scale_components(-1, r1, r2, r3);
    } else {
        const int c = component_word_index(word4, int4);
        if (c < 0 || c >= arena.component_count) {
            complainf_int("value %d is out of range", c);
            return;
        }
        scale_components(c, r1, r2, r3);
    }
}

// A count of 0 makes scale_knot print its usage lines and return without touching the knot.
void scale_knot_default() { scale_knot(0, "", "", 0, 0, 0, 0); }

// Centres the knot first, so that the box maximum along an axis is half its extent, then scales
// until the largest chosen half extent equals size. A box from 0 to 8 becomes -4 to 4, and size 2
// gives the factor 0.5.
void fit_to(bool proportional, int axis1, int axis2, int axis3, double size) {
    // Beads, not components: a graph's vertices have no components.
    if (arena.bead_count < 1) return;
    if (size == 0) {
        complain("value should be non-zero");
        return;
    }
    Vec3 max, min;
    // This call also takes the undo checkpoint that covers the scaling below, since scale_range
    // takes none.
    centre_knot("", max, min);
    const double h = std::max({max[axis1], max[axis2], max[axis3]});
    // A single bead, or a knot flat along the chosen axes, has no extent to divide by; it stays
    // centred but unscaled.
    if (h <= 0) return;
    const double f = size / h;
    if (proportional) {
        scale_range(0, arena.bead_count - 1, f, f, f);
    } else {
        // Only axis1 is stretched or squeezed; the other two keep the factor 1.
        Vec3 s = {1, 1, 1};
        s[axis1] = f;
        scale_range(0, arena.bead_count - 1, s[0], s[1], s[2]);
    }
    mark_moved();
}

void fit_to_default(bool given, double size) { fit_to(true, 0, 1, 2, given ? size : 1.5); }

static void centre_command(COMMAND_ARGS) {
    const Arguments a{words, ivals, rvals, kinds, nargs};
    if (strcmp(a.word(1), "-offset") == 0) {
        // Consumed by the centre_knot call that follows, which prints the offset and clears the
        // flag once the move is done.
        transform_state.print_offset = true;
        centre_knot(a.word(2));
    } else {
        centre_knot(a.word(1));
    }
}

// The special forms are tried first and whatever matches none of them goes to
// translate_components. That order matters for "to", which the general form also understands.
static void translate_command(COMMAND_ARGS) {
    const Arguments a{words, ivals, rvals, kinds, nargs};
    const char* first = a.word(1);
    if ((abbrev_match(first, "bcomp") || abbrev_match(first, "ecomp")) && nargs >= 3) {
        const int c = a.integer(2);
        if (c < 0 || c >= arena.component_count) {
            complainf_int("!No component with index number `%d'", c);
            return;
        }
        // Coordinates that were not typed read as 0, so `bcomp 0 5` aims at (5, 0, 0). The whole
        // knot moves, not just the named component.
        const Vec3 target = {a.real(3), a.real(4), a.real(5)};
        const ComponentRecord& r = arena.components[c];
        move_bead_to(first[0] == 'b' ? r.first : r.last, target);
        mark_moved();
    } else if (abbrev_match(first, "to") && nargs == 2 && abbrev_match(a.word(2), "lattice")) {
        translate_to_lattice();
    } else if (abbrev_match(first, "to") && nargs >= 2 &&
               (abbrev_match(a.word(2), "plane") || abbrev_match(a.word(2), "cplane"))) {
        if (arena.bead_count < 1) return;
        double z = a.real(3);
        // With "cplane" the lowest bead centre stops one radius above the plane. For a plane at 0,
        // a radius of 0.5 and a lowest z of -3, the knot rises by 3.5.
        if (a.word(2)[0] == 'c') z += drawing_mode() & 2 ? params.cradius : params.sradius;
        translate_knot(0, 0, z - extreme_coordinate(2, false));
    } else if (abbrev_match(first, "bead") && nargs >= 3) {
        const int b = a.integer(2);
        if (b < 0 || b >= arena.bead_count) {
            complainf_int("!No bead with index number `%d'", b);
            return;
        }
        const Vec3 target = {a.real(3), a.real(4), a.real(5)};
        move_bead_to(b, target);
        mark_moved();
    } else if (abbrev_match(first, "radially")) {
        const double d = a.real(2);
        for (int i = 0; i < arena.bead_count; ++i) {
            double* p = arena.bead_pos[i];
            const double r = vec3_length(p);
            // Adds d to the bead's distance from the origin: at distance 2 with d = 1 the factor
            // is 1.5 and the bead ends at 3. A bead on the origin has no direction and stays put.
            if (r > 0) vec3_scale(p, p, 1 + d / r);
        }
        mark_moved();
    } else if ((strstr(first, "min") || strstr(first, "max")) && nargs == 3 &&
               strcmp(a.word(2), "to") == 0) {
        // The fourth character names the axis, as in "minx" or "maxz"; the length is tested first
        // so that it exists.
        if (strlen(first) < 4 || first[3] < 'x' || first[3] > 'z' || arena.bead_count < 1) return;
        const int axis = first[3] - 'x';
        const double now = extreme_coordinate(axis, strncmp(first, "min", 3) != 0);
        Vec3 d = {0, 0, 0};
        // For `maxz to 5` with the highest bead at z = 3, the whole knot shifts up by 2.
        d[axis] = a.real(3) - now;
        move_all_beads(d);
        mark_moved();
    } else {
        translate_components(first, a.word(4), a.word(5), a.integer(4), a.integer(5), nargs,
                             a.real(1), a.real(2), a.real(3), a.real(4));
    }
}

static void scale_command(COMMAND_ARGS) {
    const Arguments a{words, ivals, rvals, kinds, nargs};
    scale_knot(a.integer(4), a.word(1), a.word(4), nargs, a.real(1), a.real(2), a.real(3));
}

static void fitto_command(COMMAND_ARGS) {
    const Arguments a{words, ivals, rvals, kinds, nargs};
    const char* option = a.word(1);
    // Handled before the argument counts are tested, because this search takes up to four
    // arguments while the other options take at most two.
    if (nargs >= 1 && (abbrev_match(option, "natsize") || abbrev_match(option, "snatsize"))) {
        natural_size(a);
        return;
    }
    if (nargs == 0) {
        fit_to_default(false, 0);
        return;
    }
    if (nargs == 1) {
        if (a.numeric(1))
            fit_to_default(true, a.real(1));
        else
            complain(kFitOptions);
        return;
    }
    if (nargs > 2) return;
    const double v = a.real(2);
    // Called only by the options that need it; mindist leaves it out because there a value of 0
    // has a meaning of its own.
    auto positive = [&] {
        if (v > 0) return true;
        complainf_double("!needs a positive argument, not %f", v);
        return false;
    };
    const std::string word = option;
    if (word == "x" || word == "y" || word == "z") {
        const int axis = word[0] - 'x';
        // Naming one axis three times makes fit_to measure that axis alone, while the scaling
        // still applies to all three.
        fit_to(true, axis, axis, axis, v);
    } else if (abbrev_match(option, "radius")) {
        if (transform_state.scale_to_radius) transform_state.scale_to_radius(1, v);
    } else if (abbrev_match(option, "sphere")) {
        if (transform_state.project_to_sphere) transform_state.project_to_sphere(1, v);
    } else if (abbrev_match(option, "mindist")) {
        const double d = min_cylinder_distance();
        if (work_interrupted()) return;   // a distance of some pairs only
        if (d == 0) {
            complain("!can't fit because shortest distance is zero!");
            return;
        }
        // Without two cylinders apart the search stays at 1e18: scaling by
        // it would shrink the knot to a point.
        if (d >= 1e18) {
            complain("!can't fit because no two cylinders are apart!");
            return;
        }
        // A value of 0 selects a target 2 percent above params.close. With close 1 and a measured
        // distance of 0.5 the factor is 2.04.
        scale_all_by((v == 0 ? 1.02 * params.close : v) / d);
    } else if (abbrev_match(option, "length")) {
        if (!positive()) return;
        const double length = knot_total_length();
        if (length_is_usable(length)) scale_all_by(v / length);
    } else if (abbrev_match(option, "avlength")) {
        if (!positive()) return;
        int edges = 0;
        for (int c = 0; c < arena.component_count; ++c) {
            const ComponentRecord& r = arena.components[c];
            // A closed component has as many edges as beads, counting the one from last back to
            // first; an open one has one fewer. Beads 0 to 9 give 10 edges or 9.
            edges += r.last - r.first + 1 - (r.closed ? 0 : 1);
        }
        const double length = knot_total_length();
        if (length_is_usable(length)) scale_all_by(v / (length / edges));
    } else if (abbrev_match(option, "thickness")) {
        if (!positive()) return;
        const double thickness = knot_thickness();
        if (work_interrupted()) return;
        // No qualifying pair leaves the search at 1e18: dividing by it
        // would shrink the knot to a point.
        if (thickness == 0) {
            complain("!can't fit because the thickness is zero!");
        } else if (thickness >= 1e18) {
            complain("!can't fit because no two cylinders give a thickness!");
        } else {
            scale_all_by(v / thickness);
        }
    } else if (word == "npx" || word == "npy" || word == "npz") {
        // The third letter is the axis. Passing false changes that axis only, so the knot's
        // proportions change, unlike with plain x, y or z.
        const int axis = word[2] - 'x';
        fit_to(false, axis, axis, axis, v);
    } else {
        complain(kFitOptions);
    }
}

// Names separated by commas share one handler. The reset hook restores the rotation state and the
// swirl axis through transform_reset.
void register_transform_commands() {
    add_reset_hook(transform_reset, "transform");
    register_command("centre,center,cent", centre_command);
    register_command("about", about_command);
    register_command("align", align_command);
    register_command("translate,trans,tran", translate_command);
    register_command("fitto", fitto_command);
    register_command("skew", skew_command);
    register_command("swirl", swirl_command);
    register_command("stretch", stretch_command);
    register_command("scale", scale_command);
    register_command("reflect,refl", reflect_command);
    register_command("rotsense", rotsense_command);
}
