/*
 * Searches pairs of cylinders for the closest approach of the knot to itself and serves the
 * commands that print it, store it or set the tube radius from it. The searches share
 * thickness_search: start_search resets it, pair_test lowers the minimum and records the pair, and
 * the commands read the result afterwards. A search that is interrupted still returns a number, so
 * a caller must ask work_interrupted() before using it.
 */
#include "model/measure_thickness.h"

#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/segments.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "model/recorder_slot.h"
#include "model/geometry.h"
#include "model/geometry_commands.h"

#include <cstring>

ThicknessSearch thickness_search;

namespace {

// The state left when no pair qualifies: minimum 1e18 and both beads -1. The closest points keep
// their old values and have meaning only once a pair has been recorded. distance_sum belongs to
// ted_command, which clears it itself.
void start_search() {
    ThicknessSearch& t = thickness_search;
    t.minimum = 1e18;
    t.from_bead = -1;
    t.to_bead = -1;
}

// Cylinder B counts against cylinder A unless it lies wholly beyond one
// end of A along A's direction, or, in one component (as othickness
// measures), A and B meet end to start (cylinders_touch). A cylinder of no
// length (a repeated bead) has no direction and counts against nothing: its
// point ends the cylinders beside it, which are tested along theirs.
void pair_test(int ia, int ib, bool one_component = true) {
    if (one_component && cylinders_meet_end_to_start(ia, ib)) return;
    const double* a0 = arena.bead_pos[ia];
    const double* a1 = arena.bead_pos[arena.bead_next[ia]];
    const double* b0 = arena.bead_pos[ib];
    const double* b1 = arena.bead_pos[arena.bead_next[ib]];
    Vec3 u;
    vec3_sub(u, a1, a0);
    const double length = vec3_length(u);
    // Written as a negation so that a length that is not a number is turned away along with zero,
    // before the division.
    if (!(length > 0)) return;
    vec3_scale(u, u, 1.0 / length);
    Vec3 d0, d1;
    vec3_sub(d0, b0, a0);
    vec3_sub(d1, b1, a0);
    const double s0 = vec3_dot(d0, u), s1 = vec3_dot(d1, u);
    // s0 and s1 are the positions of B's ends along A, measured from A's start. With A of length
    // 1, ends at 1.2 and 1.5 are both beyond it and B is passed over; ends at 0.8 and 1.5 overlap
    // A and B counts.
    if ((s0 > length && s1 > length) || (s0 < 0 && s1 < 0)) return;
    Vec3 pa, pb;
    vec3_copy(pa, a0);
    vec3_copy(pb, b0);
    const double d = segment_distance(a0, a1, b0, b1, pa, pb);
    ThicknessSearch& t = thickness_search;
    // The strict comparison keeps the first of several equally close pairs, so the beads reported
    // depend on the order of the walk.
    if (d < t.minimum) {
        t.minimum = d;
        t.from_bead = ia;
        t.to_bead = ib;
        vec3_copy(t.from_point, pa);
        vec3_copy(t.to_point, pb);
    }
}

// The overlap test looks along the first cylinder alone, so it can fail one way and hold the
// other. A pair counts when either order passes.
void pair_test_both_ways(int i, int ci, int j, int cj) {
    pair_test(i, j, ci == cj);
    pair_test(j, i, ci == cj);
}

void add_pair_distance(int i, int ci, int j, int cj) {
    // Touching cylinders are left out of the sum. Unlike pair_test, there is no overlap condition
    // here: the remaining pairs count wherever they lie.
    if (cylinders_touch(i, ci, j, cj)) return;
    Vec3 pa, pb;
    thickness_search.distance_sum +=
        segment_distance(arena.bead_pos[i], arena.bead_pos[arena.bead_next[i]], arena.bead_pos[j],
                         arena.bead_pos[arena.bead_next[j]], pa, pb);
}

void report_thickness() {
    const ThicknessSearch& t = thickness_search;
    message_printf("thickness = %f (from %d to %d)\n", t.minimum, t.from_bead, t.to_bead);
    if (data_recorder_on()) data_set_double('t', t.minimum);
}

}  // namespace

double knot_thickness() {
    start_search();
    for_each_cylinder_pair(pair_test_both_ways);
    return thickness_search.minimum;
}

double link_thickness() {
    if (arena.component_count <= 1) return knot_thickness();
    start_search();
    for_each_cylinder_pair_with_last(pair_test_both_ways);
    return thickness_search.minimum;
}

// With no qualifying pair the minimum stays 1e18, so the result is 1e-18 and not a division by
// zero.
double inverse_thickness() { return 1 / knot_thickness(); }

// An interrupted search measured only some pairs: it reports nothing (the
// top level reports the stop) and sets nothing.
void thickness_command(COMMAND_ARGS) {
    const char* option = nargs >= 1 ? words[1] : "";
    if (strcmp(option, "alt") == 0) {
        link_thickness();
        if (work_interrupted()) return;
        message_out("alt ");
        report_thickness();
    } else if (strcmp(option, "setcyl") == 0) {
        const double thickness = knot_thickness();
        // Half the distance, since two tubes of equal radius touch when their axes are two radii
        // apart: a thickness of 0.8 sets a radius of 0.4.
        if (!work_interrupted()) params.cyl_rad = thickness / 2;
    } else if (strcmp(option, "full") == 0) {
        const ThicknessSearch& t = thickness_search;
        knot_thickness();
        if (work_interrupted()) return;
        message_printf("%f %d %d %f %f %f %f %f %f\n", t.minimum, t.from_bead, t.to_bead,
                       t.from_point[0], t.from_point[1], t.from_point[2], t.to_point[0],
                       t.to_point[1], t.to_point[2]);
    } else {
        knot_thickness();
        if (work_interrupted()) return;
        report_thickness();
    }
}

void ted_command(COMMAND_ARGS) {
    thickness_search.distance_sum = 0;
    // A false return means the walk was cut short, and a partial sum is not printed.
    if (!for_each_cylinder_pair(add_pair_distance)) return;
    message_printf("%f\n", thickness_search.distance_sum);
    if (data_recorder_on()) data_set_double('=', thickness_search.distance_sum);
}

void othickness_command(COMMAND_ARGS) {
    if (arena.component_count != 1) {
        complain("!Only implemented for one component knots.");
        return;
    }
    if (!arena.components[0].closed) {
        complain("!Not implemented for open knots.");
        return;
    }
    start_search();
    const ComponentRecord& r = arena.components[0];
    const int32_t* next = arena.bead_next;
    PacedSafePoint safe_point;
    // Both orders (i, j) and (j, i) come up in the double loop, so pair_test is called directly
    // and not through pair_test_both_ways. Neighbours are skipped because they share a bead and
    // would give a thickness of 0.
    for (int i = r.first; i <= r.last; ++i) {
        if (safe_point.interrupted(r.last - r.first + 1)) return;
        for (int j = r.first; j <= r.last; ++j)
            if (i != j && j != next[i] && i != next[j]) pair_test(i, j);
    }
    const double length = component_edge_stats(false, 0, nullptr, nullptr, nullptr);
    const ThicknessSearch& t = thickness_search;
    // The ratio does not change when the knot is scaled: length 30 with thickness 1.5 gives 20,
    // and so does length 60 with thickness 3.
    message_printf("Thickness = %f from %d to %d, length = %f, ratio = %f\n", t.minimum,
                   t.from_bead, t.to_bead, length, length / t.minimum);
}
