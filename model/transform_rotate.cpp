// Rotations about coordinate axes, reflections and alignments of the knot.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/random.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "model/knot_memory.h"
#include "model/measure_axes.h"
#include "model/transform.h"
#include "model/transform_commands.h"
#include "model/view_rotation.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Axis index of an axis character, or -1.
int axis_index(char axis) {
    switch (axis) {
        case '0':
        case 'x':
        case 'X': return 0;
        case '1':
        case 'y':
        case 'Y': return 1;
        case '2':
        case 'z':
        case 'Z': return 2;
        default: return -1;
    }
}

// Every bead p becomes (p . a, p . b, p . c).
void express_in_frame(const Vec3 a, const Vec3 b, const Vec3 c) {
    // With an orthonormal frame this is the rotation that carries a to +x, b to +y and c to +z. q
    // collects all three products before the copy, because each one reads the old p.
    for (int i = 0; i < arena.bead_count; ++i) {
        double* p = arena.bead_pos[i];
        const Vec3 q = {vec3_dot(p, a), vec3_dot(p, b), vec3_dot(p, c)};
        vec3_copy(p, q);
    }
}

// Every bead p becomes p_x a + p_y b + p_z c.
void combine_frame(const Vec3 a, const Vec3 b, const Vec3 c) {
    // The inverse of express_in_frame for the same orthonormal frame: a bead at (0, 0, 2) lands at
    // 2c.
    for (int i = 0; i < arena.bead_count; ++i) {
        double* p = arena.bead_pos[i];
        Vec3 q;
        for (int k = 0; k < 3; ++k) q[k] = p[0] * a[k] + p[1] * b[k] + p[2] * c[k];
        vec3_copy(p, q);
    }
}

void move_all(const Vec3 d) {
    for (int i = 0; i < arena.bead_count; ++i) vec3_add(arena.bead_pos[i], arena.bead_pos[i], d);
}

// Prints the unit setting, or changes it from a word such as 1t or 15.
void angle_units(const char* word, int count, double value) {
    if (count >= 2) {
        const size_t n = strlen(word);
        if (n < 2) {
            message_out(
                "example usages:\nrotate inunits 1d\nrotate inunits 1t\nrotate inunits 1h\n"
                "rotate inunits 1r\n");
            message_out("where `1' can be any number and can use `about' instead of `rotate'\n");
            return;
        }
        // The last character decides how the word is read: `2h' is 2 * 15 = 30 degrees, while a
        // word ending in a digit, such as 15, takes the parsed value as degrees. An unknown letter
        // returns with the old unit kept.
        const char unit = word[n - 1];
        if (!isalpha(static_cast<unsigned char>(unit))) {
            transform_state.angle_unit = value;
        } else {
            const double number = strtod(std::string(word, n - 1).c_str(), nullptr);
            double factor;
            switch (unit) {
                case 'd': factor = 1; break;
                case 'h': factor = 15; break;
                case 'r': factor = 57.29577951308232; break;
                case 't': factor = 360; break;
                default: complain_printf("!unknown unit `%c', use one of :d r h t", unit); return;
            }
            transform_state.angle_unit = number * factor;
        }
    }
    const double u = transform_state.angle_unit;
    message_printf("angle units are %f degrees / %f turns / %f hours / %f radians\n", u, u / 360,
                   u / 15, u * kRadiansPerDegree);
}

// The principal-axis alignments (word W, count of arguments after the option).
void align_principal(const char* word, int count) {
    TransformState& t = transform_state;
    if (arena.bead_count <= 2) {
        complain("!too few beads");
        return;
    }
    const std::string w = word;
    if (w == "tosaved") {
        // Applies a frame stored by an earlier `save', perhaps taken from another knot, so this
        // knot's own moments are not computed.
        if (!t.frame_saved) {
            complain("no axes saved");
            return;
        }
        undo_checkpoint();
        express_in_frame(t.saved_a, t.saved_b, t.saved_c);
        params.dirty = 1;
        return;
    }
    const double ratio = knot_principal_moments(t.frame_c, t.frame_a);
    // b = c x a makes (a, b, c) right-handed, so express_in_frame turns the knot and does not
    // mirror it.
    vec3_cross(t.frame_b, t.frame_c, t.frame_a);
    if (w == "ratio") {
        message_printf("ratio of maximum to minimum moment is %.7g\n", ratio);
    } else if (w == "save") {
        message_out("saved the axes, to align another knot to\n");
        message_out("these axes, enter `align tosaved'\n");
        vec3_copy(t.saved_a, t.frame_a);
        vec3_copy(t.saved_b, t.frame_b);
        vec3_copy(t.saved_c, t.frame_c);
        t.frame_saved = true;
    } else if (w == "view") {
        if (!channels.graphics) return;
        if (params.verbose >= 2) message_out("rotating the view only\n");
        // Writes the frame into the rows of the view and leaves the beads alone, so no undo
        // checkpoint is taken.
        view_rotation_from_rows(t.frame_a, t.frame_b, t.frame_c, 0);
        params.dirty = 1;
    } else if (w == "keep" || w == "wkeep") {
        if (w == "wkeep" && channels.graphics) message_out("incorrect implementation\n");
        // Turns the beads and then multiplies the view by the transposed frame, so the two cancel
        // and the picture stays as it was; without graphics only the beads turn.
        undo_checkpoint();
        express_in_frame(t.frame_a, t.frame_b, t.frame_c);
        if (channels.graphics) view_rotation_from_rows(t.frame_a, t.frame_b, t.frame_c, 1);
        params.dirty = 1;
    } else if (w == "legacy" || count == 0) {
        undo_checkpoint();
        express_in_frame(t.frame_a, t.frame_b, t.frame_c);
        params.dirty = 1;
    } else {
        params.dirty = 1;
    }
}

// Turns the knot so that cylinder n points along +z, then, with a
// direction, along that direction; keep holds bead n in place.
void align_cylinder(int n, bool keep, int count, double x, double y, double z) {
    if (n < 0 || n >= arena.bead_count) {
        complain("!Bad value for cylinder number.");
        return;
    }
    undo_checkpoint();
    Vec3 anchor;
    vec3_copy(anchor, arena.bead_pos[n]);
    if (keep) {
        Vec3 d;
        vec3_negate(d, anchor);
        move_all(d);
    }
    Vec3 t, e1, e2;
    // Cylinder n runs from bead n to its successor in bead_next. Its direction becomes the third
    // frame vector, which express_in_frame takes to +z.
    vec3_sub(t, arena.bead_pos[arena.bead_next[n]], arena.bead_pos[n]);
    vec3_normalize(t, t);
    vec3_perpendicular_frame(e1, e2, t);
    express_in_frame(e1, e2, t);
    params.dirty = 1;
    // count includes the cylinder number, so 2 means that at least x was given; align_command
    // passes 0 for components left out. combine_frame then carries +z onto d.
    if (count >= 2) {
        Vec3 d = {x, y, z}, f1, f2;
        vec3_normalize(d, d);
        vec3_perpendicular_frame(f1, f2, d);
        combine_frame(f1, f2, d);
    }
    if (keep) move_all(anchor);
}

// Turns every component about z so that the point (x, y) comes onto +y.
void turn_onto_y_axis(double x, double y) {
    // The polar angle of (x, y) is brought to 90 degrees: (1, 0) needs 90 - 0 = 90 and (0, -1)
    // needs 90 + 90 = 180. Centre 0 turns all components about the same z axis, which keeps their
    // places relative to each other.
    const double degrees = 90 - std::atan2(y, x) / kRadiansPerDegree;
    for (int c = 0; c < arena.component_count; ++c) rotate_knot(c, 'z', 0, degrees);
}

}  // namespace

void reset_rotation_state() {
    transform_state.angle_unit = 1;
    rotation_senses("reset", "", 1);
}

// Turns one component about a line parallel to a coordinate axis through the chosen centre: 0 the
// origin, 1 its first bead, 2 its centre of mass, 3 the middle of its bounding box. An unknown
// axis returns false before the checkpoint, with nothing changed. comp is not range-checked here,
// so callers must pass a valid index.
bool rotate_knot(int comp, char axis, int centre, double degrees) {
    const int k = axis_index(axis);
    if (k < 0) return false;
    // The coordinate pair (i, j) turned from i toward j.
    int i = (k + 1) % 3, j = (k + 2) % 3;
    // For z, (i, j) is (x, y), and 90 degrees takes (1, 0) to (0, 1); with sense L the swap makes
    // it (0, -1).
    if (transform_state.sense[k] == 'L') std::swap(i, j);
    undo_checkpoint();
    const ComponentRecord& r = arena.components[comp];
    // The centre is fixed before the loop, because the beads it is computed from are about to
    // move.
    Vec3 c = {0, 0, 0};
    if (centre == 1) {
        vec3_copy(c, arena.bead_pos[r.first]);
    } else if (centre == 2) {
        component_centre_of_mass(c, comp);
    } else if (centre == 3) {
        Vec3 max, min;
        component_bounding_box(max, min, comp);
        vec3_midpoint(c, max, min);
    }
    const double s = std::sin(degrees * kRadiansPerDegree),
                 co = std::cos(degrees * kRadiansPerDegree);
    for (int b = r.first; b <= r.last; ++b) {
        double* p = arena.bead_pos[b];
        vec3_sub(p, p, c);
        // Both results need both old values, so they are saved before p[i] is overwritten.
        const double pi = p[i], pj = p[j];
        p[i] = co * pi - s * pj;
        p[j] = s * pi + co * pj;
        vec3_add(p, p, c);
        // Velocities are directions, so they turn with the beads but take no shift by the centre.
        double* v = arena.bead_vel[b];
        const double vi = v[i], vj = v[j];
        v[i] = co * vi - s * vj;
        v[j] = s * vi + co * vj;
    }
    params.dirty = 1;
    params.locdirty = 1;
    return true;
}

bool rotate_knot_xyz(int comp, char axis, double degrees) {
    return rotate_knot(comp, axis, 0, degrees);
}

void rotate_by_units(const char* axis_word, const char* angle_word, int comp, const char* comp_word,
                     int count, double angle) {
    double degrees = angle;
    bool fraction = false;
    // A fraction such as 1/4 means part of a full turn and comes back as 90 degrees, so the angle
    // unit is not applied to it further down.
    if (strlen(angle_word) >= 3 && strchr(angle_word, '/')) {
        if (!parse_turn_fraction(angle_word, &degrees)) return;
        fraction = true;
    }
    if (abbrev_match(axis_word, "inunits")) {
        angle_units(angle_word, count, angle);
        return;
    }
    if (count < 2) {
        complain("needs more arguments");
        return;
    }
    if (!fraction) degrees *= transform_state.angle_unit;
    const char axis = axis_word[0];
    int centre = 0;
    // The second letter of the axis word picks the centre, as in `xc' for the centre of mass. The
    // test for an empty word keeps axis_word[1] from reading past the terminator.
    if (axis != '\0') {
        switch (axis_word[1]) {
            case 'b': centre = 3; break;
            case 'c': centre = 2; break;
            case 'f': centre = 1; break;
            default: break;
        }
    }
    if (count == 2) {
        // Each component turns about its own centre unless centre is 0. A bad axis fails on the
        // first component, so the knot is never left half turned.
        for (int c = 0; c < arena.component_count; ++c)
            if (!rotate_knot(c, axis, centre, degrees)) {
                complain("!unknown axis of rotation");
                return;
            }
        params.dirty = 1;
        return;
    }
    const int c = abbrev_match(comp_word, "last") ? arena.component_count - 1 : comp;
    if (c < 0 || c >= arena.component_count) {
        if (params.verbose) complain("!no component with that number");
        return;
    }
    if (!rotate_knot(c, axis, centre, degrees)) {
        complain("!unknown axis of rotation");
        return;
    }
    knot_changed();
}

void rotate_about_axis(const char* axis_word, int comp, const char* comp_word, int count,
                       double angle) {
    rotate_by_units(axis_word, "", comp, comp_word, count, angle);
}

void rotation_senses(const char* axis_word, const char* sense_word, int count) {
    char* sense = transform_state.sense;
    if (abbrev_match(axis_word, "reset")) {
        sense[0] = sense[1] = sense[2] = 'R';
    } else if (count == 2) {
        const int k = axis_index(axis_word[0]);
        if (k < 0) {
            complain("!unknown option");
            return;
        }
        // A word that does not start with r or R means L. With an argument count other than 2 this
        // step is skipped and the current senses are just printed.
        sense[k] = sense_word[0] == 'r' || sense_word[0] == 'R' ? 'R' : 'L';
    }
    message_printf("rotation senses set to %c %c %c\n", sense[0], sense[1], sense[2]);
}

// Runs the letters from left to right as small steps, so their order matters: `gxG' centres the
// box on the origin, mirrors x and moves back, which reflects through the middle of the beads. Two
// different axis letters amount to a half turn, and `xyz' is a point inversion.
void reflect_knot(const char* letters, int comp, const char* comp_word, int count) {
    if (arena.component_count < 1) return;
    if (count < 1) {
        complain("!needs more arguments");
        return;
    }
    int first_comp = 0, last_comp = arena.component_count - 1;
    if (count == 2) {
        const int c = component_word_index(comp_word, comp);
        if (c < 0 || c >= arena.component_count) return;
        first_comp = last_comp = c;
    }
    // Relies on consecutive components holding consecutive beads, so that one index range covers
    // them all.
    const int first = arena.components[first_comp].first;
    const int last = arena.components[last_comp].last;
    TransformState& t = transform_state;
    // Zeroed so that a `G' without an earlier `g' moves nothing.
    vec3_zero(t.reflection_centre);
    undo_checkpoint();
    auto negate = [&](int axis) {
        for (int i = first; i <= last; ++i) arena.bead_pos[i][axis] = -arena.bead_pos[i][axis];
    };
    for (const char* l = letters; *l; ++l) {
        const char letter = *l;
        if (letter == 'x' || letter == 'y' || letter == 'z') {
            negate(letter - 'x');
        } else if (letter == 'Q') {
            // Each axis is flipped with even odds, independently of the others, which gives one of
            // eight sign patterns.
            for (int axis = 0; axis < 3; ++axis)
                if (random_uniform() < 0.5) negate(axis);
        } else if (letter == 'r') {
            Vec3 n, e1, e2;
            random_unit_vec3(n);
            vec3_perpendicular_frame(e1, e2, n);
            if (params.verbose > 3)
                message_printf("reflection plane (%f, %f, %f)\n", n[0], n[1], n[2]);
            for (int i = first; i <= last; ++i) {
                double* p = arena.bead_pos[i];
                // Flipping only the part along n mirrors the bead in the plane through the origin
                // normal to n.
                const double a = vec3_dot(p, e1), b = vec3_dot(p, e2), c = vec3_dot(p, n);
                for (int k = 0; k < 3; ++k) p[k] = a * e1[k] + b * e2[k] - c * n[k];
            }
        } else if (letter == 'g') {
            Vec3 max, min;
            vec3_copy(max, arena.bead_pos[first]);
            vec3_copy(min, arena.bead_pos[first]);
            for (int i = first + 1; i <= last; ++i) {
                vec3_max(max, max, arena.bead_pos[i]);
                vec3_min(min, min, arena.bead_pos[i]);
            }
            // Kept for a later `G' in the same word; the next call clears it.
            vec3_midpoint(t.reflection_centre, max, min);
            for (int i = first; i <= last; ++i)
                vec3_sub(arena.bead_pos[i], arena.bead_pos[i], t.reflection_centre);
        } else if (letter == 'G') {
            for (int i = first; i <= last; ++i)
                vec3_add(arena.bead_pos[i], arena.bead_pos[i], t.reflection_centre);
        } else if (letter == 'W') {
            // Without the crossings there is no linking to turn round.
            if (!transform_state.compute_linking_numbers ||
                transform_state.compute_linking_numbers() >= 0)
                break;
            // Reached only when the linking result is negative; mirroring z swaps over and under
            // at each crossing and so flips the sign. A result of zero or more leaves the letter
            // loop, so letters after `W' are then not run.
            negate(2);
        } else {
            // The steps of earlier letters stay in place, and the flags below are still set for
            // them.
            complain("Unknown option, choose from: x y z r g G W");
            break;
        }
    }
    params.dirty = 1;
    if (first_comp == last_comp) params.locdirty = 1;
}

void about_command(COMMAND_ARGS) {
    const char* axis = nargs >= 1 ? words[1] : "";
    const char* angle = nargs >= 2 ? words[2] : "";
    const char* comp_word = nargs >= 3 ? words[3] : "";
    rotate_by_units(axis, angle, nargs >= 3 ? ivals[2] : 0, comp_word, nargs,
                    nargs >= 2 ? rvals[1] : 0);
}

void rotsense_command(COMMAND_ARGS) {
    rotation_senses(nargs >= 1 ? words[1] : "", nargs >= 2 ? words[2] : "", nargs);
}

void reflect_command(COMMAND_ARGS) {
    reflect_knot(nargs >= 1 ? words[1] : "", nargs >= 2 ? ivals[1] : 0, nargs >= 2 ? words[2] : "",
                 nargs);
}

void align_command(COMMAND_ARGS) {
    // k is the position in words, so integer(2) is the value of words[2]; a missing argument reads
    // as 0.
    auto integer = [&](int k) { return k <= nargs ? ivals[k - 1] : 0; };
    auto real = [&](int k) { return k <= nargs ? rvals[k - 1] : 0.0; };
    const std::string option = nargs >= 1 ? words[1] : "";
    const char* sub = nargs >= 2 ? words[2] : "";
    if (arena.bead_count <= 2) {
        if (params.verbose) complain("nothing to align");
        return;
    }
    const char* o = option.c_str();
    if (abbrev_match(o, "triangle")) {
        const int a = integer(2), b = integer(3), c = integer(4);
        const int n = arena.bead_count;
        if (a == b || b == c || a == c || a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            complain("!bad values for parameters");
            return;
        }
        undo_checkpoint();
        Vec3 centroid;
        vec3_add(centroid, arena.bead_pos[a], arena.bead_pos[b]);
        vec3_add(centroid, centroid, arena.bead_pos[c]);
        vec3_scale(centroid, centroid, -1.0 / 3);
        move_all(centroid);
        Vec3 ab, ac, nrm, u, v;
        vec3_sub(ab, arena.bead_pos[b], arena.bead_pos[a]);
        vec3_sub(ac, arena.bead_pos[c], arena.bead_pos[a]);
        vec3_cross(nrm, ab, ac);
        vec3_normalize(nrm, nrm);
        // After the shift bead a lies in the plane of the triangle through the origin, so u is
        // perpendicular to nrm and v completes a right-handed frame. The triangle ends in the
        // plane z = 0 with bead a on the +x axis.
        vec3_normalize(u, arena.bead_pos[a]);
        vec3_cross(v, nrm, u);
        express_in_frame(u, v, nrm);
        params.dirty = 1;
    } else if (abbrev_match(o, "axes") || abbrev_match(o, "axis")) {
        const std::string sub_word = sub;  // the nested line reuses the word slots
        const int count = nargs - 1;
        // The frame is applied about the origin, so the knot is centred first; `ncaxes' leaves
        // this step out.
        execute_line(std::string("centre mass"));
        align_principal(sub_word.c_str(), count);
    } else if (option == "save" || option == "tosaved") {
        align_principal(o, nargs - 1);
    } else if (abbrev_match(o, "ncaxes") || abbrev_match(o, "ncaxis")) {
        align_principal(sub, nargs - 1);
    } else if (abbrev_match(o, "stick")) {
        align_cylinder(integer(2), true, nargs - 1, real(3), real(4), real(5));
    } else if (abbrev_match(o, "crossing") || abbrev_match(o, "xing")) {
        // The lookup is a hook that may be unset; then, or when it reports failure, the knot stays
        // where it is.
        double x, y;
        if (transform_state.crossing_info && transform_state.crossing_info(0, integer(2), &x, &y))
            turn_onto_y_axis(x, y);
    } else if (abbrev_match(o, "bead")) {
        const int b = integer(2);
        if (b < 0 || b >= arena.bead_count) {
            complainf_int("!bad value (%d) for bead number", b);
            return;
        }
        // The coordinates go in by value, so they stay fixed while the bead itself turns.
        turn_onto_y_axis(arena.bead_pos[b][0], arena.bead_pos[b][1]);
    } else if (abbrev_match(o, "cyl")) {
        align_cylinder(integer(2), false, nargs - 1, real(3), real(4), real(5));
    } else {
        complainf(
            "!unknown option `%s' (choose from: triangle axes ncaxes save tosaved stick xing "
            "bead cyl)",
            o);
    }
}
