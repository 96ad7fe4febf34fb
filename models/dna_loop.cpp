// The DNA looping model: Bezier arcs of given length, the two pairings, the
// random trials and the search driver, remaking the loops, the pre, post and
// pairing products and the Holliday-junction figure.
#include "models/dna_loop.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "construct/join.h"
#include "construct/shapes.h"
#include "core/clock.h"
#include "core/conditions.h"
#include "core/interrupt.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/timed_commands.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "dynamics/movers.h"
#include "model/arena_growth.h"
#include "model/geometry.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/measure_crossings.h"
#include "model/utility_sphere.h"
#include "render/colours.h"

// The points and directions in dna_loop are in units of the utility sphere, with its centre as
// origin; to_world carries points into the arena. Lengths and separations are in sphere radii.
DnaLoopParams dna_loop_params;
DnaLoopState dna_loop;
DnaLoopDisplay dna_loop_display;
DnaLoopHooks dna_loop_hooks;

namespace {

constexpr double kDegree = M_PI / 180.0;
constexpr int kLastEvaluation = 21;   // the evaluation with this number always fails

// The loop type each stored pairing was made or read with: a recall of
// "inv" or "dir" brings it back.
int32_t stored_type[2] = {0, 0};

void to_world(double* out, const double* x) {
    const UtilitySphere& s = utility_sphere;
    for (int k = 0; k < 3; ++k) out[k] = s.centre[k] + s.radius * x[k];
}

// Gives 0 to 180 degrees for vectors of any length but zero, since the lengths are divided out.
// The clamp keeps a cosine rounded to just above 1 from turning into NaN.
double angle_between(const double* a, const double* b) {
    const double c = std::clamp(vec3_dot(a, b) / (vec3_length(a) * vec3_length(b)), -1.0, 1.0);
    return std::acos(c) / kDegree;
}

// The cosine of the angle between the unit chords t0-u0 and v0-w0.
double interior_cosine(const DnaLoopState& s) {
    // Subtracts in the same order as the draw in ldna_random_geometry; a swap in one of them would
    // flip the sign against the interior_cos limits.
    double chord_tu[3], chord_vw[3];
    vec3_sub(chord_tu, s.t0, s.u0);
    vec3_normalize(chord_tu, chord_tu);
    vec3_sub(chord_vw, s.w0, s.v0);
    vec3_normalize(chord_vw, chord_vw);
    return vec3_dot(chord_vw, chord_tu);
}

// The turn about the point that takes the part of FROM across it to TO, in
// degrees: the inverse of vec3_rotate_about_axis (point, from, turn).
double turn_about(const double* point, const double* from, const double* to) {
    // POINT has to be a unit vector for the projection to remove all of FROM's part along it. The
    // two atan2 arguments share the same length factor, which cancels, and their signs tell a turn
    // one way from a turn the other, which acos could not.
    double across[3], cross[3];
    for (int k = 0; k < 3; ++k) across[k] = from[k] - vec3_dot(from, point) * point[k];
    vec3_cross(cross, to, across);
    return std::atan2(vec3_dot(cross, point), vec3_dot(across, to)) / kDegree;
}

void empty_arena() {
    clear_arena_for_new_knot();
    params.dirty = 1;
}

void colour_loops() {
    if (params.auto_colour)
        spread_component_hues();
    else
        auto_colour_components(false);
}

// Every bead of the loops but their ends at least sqrt(min_distance2) from
// the centre.
bool loops_outside(double min_distance2) {
    // The end beads lie on the sphere itself, where rounding could put them just inside, so they
    // are not tested. The limit is squared, and a bead exactly on it passes.
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int b = r.first + 1; b < r.last; ++b)
            if (vec3_distance2(arena.bead_pos[b], utility_sphere.centre) < min_distance2) return false;
    }
    return true;
}

// Has to run while the arena still holds the pairing that loop_type describes. The first letter of
// the name picks the slot: "inv" uses 0, "dir" uses 1.
void remember(const char* name) {
    memorize(name);
    stored_type[name[0] == 'i' ? 0 : 1] = dna_loop.loop_type;
}

// A random direction in the cone about point P, in P's perpendicular
// frame (a, b).
void direction_in_cone(double* out, const double* p, const double* a, const double* b) {
    // The draw is about the z axis, so its third part goes along P and the other two along the
    // perpendicular frame. The cone parameter is the full opening in degrees.
    double c[3];
    random_vec3_in_cone(c, dna_loop_params.cone * kDegree);
    for (int k = 0; k < 3; ++k) out[k] = c[0] * a[k] + c[1] * b[k] + c[2] * p[k];
}

}  // namespace

// The shorter loop gets nedges and the longer one proportionally more, so edges come out about
// equally long: nedges 40 with lengths 5 and 10 gives 40 and 80. The shorter length is the divisor
// and has to be above zero.
void loop_edge_counts(const DnaLoopParams& p, int32_t out[2]) {
    out[0] = out[1] = p.nedges;
    if (p.length0 < p.length1)
        out[1] = nint(p.length1 * p.nedges / p.length0);
    else if (p.length1 < p.length0)
        out[0] = nint(p.length0 * p.nedges / p.length1);
}

// Has to succeed before loops or products are made, because bezier_arc_of_length adds nothing when
// the arena is full and does not grow it.
bool reserve_loop_room() {
    int32_t edges[2];
    loop_edge_counts(dna_loop_params, edges);
    const int32_t longer = std::max(edges[0], edges[1]);
    // Both loops, the connectors and junction arms of the products, and the
    // scratch of one more evaluation of the longer loop.
    const int32_t loops = edges[0] + 1 + edges[1] + 1 + 12;
    // Summed in 64 bits so that huge edge counts reach the test below instead of wrapping. Edges
    // of 40 and 80 in an empty arena give loops = 134 and a total of 134 + 80 + 1 + 134 = 349.
    const int64_t beads = static_cast<int64_t>(std::max(arena.bead_count, loops)) + longer + 1 + loops;
    if (beads > INT32_MAX / 2) {
        complain("!too many edges for the DNA loops");
        return false;
    }
    return arena_reserve(static_cast<int32_t>(beads), arena.component_count + 8);
}

// Looks for the one handle length c, the same at both ends, at which the curve's n-edge polygon
// has the wanted length. It first stretches or shrinks c by 1.4 until two tries lie on either side
// of the length, then halves that interval. Returns the number of curves evaluated, or -1; CONTROL
// is written only on success.
int bezier_control_search(const double* p0, const double* d0, const double* p1, const double* d1,
                          int n, double length, double control[4][3]) {
    const double d = vec3_distance(p0, p1);
    // No curve is shorter than the straight line between its ends, so a gap wider than the length
    // has no answer.
    if (d > length || n < 1) return -1;
    const double tolerance = 0.002 * length;
    std::unique_ptr<double[][3]> points(new double[static_cast<size_t>(n) + 1][3]);
    // The try before the first one stands for c = 0, where the curve is the straight chord of
    // length d. A first curve that is too long therefore brackets the answer at once. For length
    // 10, c starts at about 7.14 and, if that is too short, goes on to 10.
    double c = length / 1.4, previous_c = 0, previous_s = d;
    bool bisecting = false;
    double low_c = 0, low_s = 0, high_c = 0, high_s = 0;
    double c1[3], c2[3];
    for (int evaluation = 0;; ++evaluation) {
        for (int k = 0; k < 3; ++k) {
            c1[k] = p0[k] + c * d0[k];
            c2[k] = p1[k] + c * d1[k];
        }
        bezier_curve_points(points.get(), n, p0, c1, c2, p1);
        double s = 0;
        for (int i = 0; i < n; ++i) s += vec3_distance(points[i], points[i + 1]);
        bool converged = false;
        if (!bisecting) {
            if ((s < length && previous_s > length) || (s > length && previous_s < length)) {
                // Sorted by c, as the halving below takes the low end for the side that is too
                // short.
                if (c < previous_c) {
                    low_c = c, low_s = s, high_c = previous_c, high_s = previous_s;
                } else {
                    low_c = previous_c, low_s = previous_s, high_c = c, high_s = s;
                }
                bisecting = true;
                c = 0.5 * (low_c + high_c);
            } else {
                previous_c = c;
                previous_s = s;
                c = s < length ? c * 1.4 : c / 1.4;
            }
        } else {
            if (s < length) {
                low_c = c, low_s = s;
            } else {
                high_c = c, high_s = s;
            }
            // Measured in curve length, not in c: length 10 stops when the two ends differ by less
            // than 0.02. The curve just evaluated is one of those ends, so it is off by no more
            // than that, and c1 and c2 still belong to it.
            if (high_s - low_s < tolerance)
                converged = true;
            else
                c = 0.5 * (low_c + high_c);
        }
        // Stands ahead of the convergence test. Evaluations are numbered from 0, so the highest
        // count returned is 21.
        if (evaluation == kLastEvaluation) return -1;
        if (converged) {
            vec3_copy(control[0], p0);
            vec3_copy(control[1], c1);
            vec3_copy(control[2], c2);
            vec3_copy(control[3], p1);
            return evaluation + 1;
        }
    }
}

// Solves in sphere units and then maps only the four control points. Moving and scaling a Bezier
// curve's control points moves and scales the curve, so the world length is LENGTH times the
// radius. The n + 1 beads go into the free slots past bead_count and become a component through
// finish_component. Returns 0 when there is no such curve or no room.
int bezier_arc_of_length(const double* p0, const double* d0, const double* p1, const double* d1,
                         int n, double length) {
    double control[4][3];
    if (bezier_control_search(p0, d0, p1, d1, n, length, control) < 0) return 0;
    if (arena.bead_count + n + 1 > arena.bead_capacity ||
        arena.component_count >= arena.component_capacity)
        return 0;
    double world[4][3];
    for (int k = 0; k < 4; ++k) to_world(world[k], control[k]);
    bezier_curve_points(&arena.bead_pos[arena.bead_count], n, world[0], world[1], world[2], world[3]);
    return finish_component(n + 1, 0) ? 1 : 0;
}

// The writhe is a by-product of the ACN measure and is overwritten by the next one, so it is read
// at once.
double loop_acn(double* writhe) {
    const DnaLoopParams& p = dna_loop_params;
    const double acn = p.exclude ? split_gauss_acn(p.acnsplit) : split_gauss_acn_all(p.acnsplit);
    if (writhe) *writhe = crossing_measures.last_space_writhe;
    return acn;
}

// Replaces the arena's contents with the two open loops of one pairing and returns 1 if they pass
// the tests. loop_type stays kLoopNone until the last test is passed, so a failed try is never
// taken for a pairing, though its beads may remain in the arena.
int make_loop(int type, bool check, double min_distance2) {
    const DnaLoopParams& p = dna_loop_params;
    DnaLoopState& s = dna_loop;
    loop_edge_counts(p, s.edges);
    empty_arena();
    s.loop_type = kLoopNone;
    const bool inverse = type == kLoopInverse;
    // INVERSE joins u0-w0 and v0-t0, DIRECT u0-v0 and w0-t0.
    const double* a_end = inverse ? s.w0 : s.v0;
    const double* a_dir = inverse ? s.dir_w : s.dir_v;
    const double* b_start = inverse ? s.v0 : s.w0;
    const double* b_dir = inverse ? s.dir_v : s.dir_w;
    // Loop 0 starts at u0 and loop 1 ends at t0 in both pairings; dna_make_pre_post finds the loop
    // ends by this order.
    if (!bezier_arc_of_length(s.u0, s.dir_u, a_end, a_dir, s.edges[0], p.length0)) return 0;
    if (!bezier_arc_of_length(b_start, b_dir, s.t0, s.dir_t, s.edges[1], p.length1)) return 0;
    relink_all_components();
    if (!loops_outside(min_distance2)) return 0;
    // The stored results are overwritten from here on, even if the ACN window or the position test
    // then turns the pairing down.
    LoopResults& r = inverse ? s.inverse : s.direct;
    r.acn = loop_acn(&r.writhe);
    const double R = utility_sphere.radius;
    for (int c = 0; c < 2; ++c) {
        double total = 0;
        component_edge_stats(false, c, nullptr, nullptr, &total);
        r.length[c] = total / R;
    }
    // The points are on the unit sphere, so these distances are already in radii, while the
    // measured world lengths above are divided by R.
    r.separation[0] = vec3_distance(s.u0, a_end);
    r.separation[1] = vec3_distance(b_start, s.t0);
    if (check) {
        const double* window = inverse ? p.acn_inverse : p.acn_direct;
        if (r.acn < window[0] || r.acn > window[1]) return 0;
    }
    if (!is_safe_position()) return 0;
    s.loop_type = type;
    colour_loops();
    return 1;
}

// One trial: draws end points and directions, then makes both pairings from them. Returns 1 only
// if both pass; the two are then stored as "inv" and "dir", and the direct one is left in the
// arena, where ldna_measure_products expects it. Setting solution is left to the caller.
int ldna_random_geometry() {
    const DnaLoopParams& p = dna_loop_params;
    DnaLoopState& s = dna_loop;
    const double R2 = utility_sphere.radius * utility_sphere.radius;
    s.solution = false;
    s.loop_type = kLoopNone;
    if (p.method == 2) {
        // The four points on the great circle y = 0, a quarter turn apart,
        // each shifted by its own draw from the fan range.
        const double base[4] = {90, 0, 270, 180};
        double* points[4] = {s.t0, s.u0, s.v0, s.w0};
        for (int k = 0; k < 4; ++k) {
            // Without a shift t0 is (0, 0, 1), u0 (1, 0, 0), v0 (0, 0, -1) and w0 (-1, 0, 0). A
            // fan of 10 puts t0 anywhere between 80 and 100 degrees.
            const double alpha = (base[k] + random_real(-p.fan, p.fan)) * kDegree;
            vec3_set(points[k], std::cos(alpha), 0, std::sin(alpha));
        }
        double* dirs[4] = {s.dir_t, s.dir_u, s.dir_v, s.dir_w};
        for (int k = 0; k < 4; ++k) {
            double a[3], b[3];
            vec3_perpendicular_frame(a, b, points[k]);
            direction_in_cone(dirs[k], points[k], a, b);
        }
        s.cone_t = angle_between(s.dir_t, s.t0);
        s.cone_v = angle_between(s.dir_v, s.v0);
        // No arc or interior angle is drawn here: both are what the points
        // make.
        s.arc = angle_between(s.t0, s.u0);
        s.interior_cos = interior_cosine(s);
    } else {
        // Only the relative placement of the points matters, so t0 can sit at the pole and u0 on
        // the circle y = 0; the randomness is in the arc and in v0 and w0.
        vec3_set(s.t0, 0, 0, 1);
        s.arc = random_real(p.arc[0], p.arc[1]);
        vec3_set(s.u0, std::sin(s.arc * kDegree), 0, std::cos(s.arc * kDegree));
        double a[3], b[3], chord_tu[3];
        vec3_sub(chord_tu, s.t0, s.u0);
        vec3_normalize(chord_tu, chord_tu);
        bool accepted = false;
        // Only v0 and w0 are drawn again; the arc and the t0-u0 chord stay. After 21 misses the
        // trial is given up.
        for (int attempt = 0; attempt < 21 && !accepted; ++attempt) {
            random_unit_vec3(s.v0);
            vec3_perpendicular_frame(a, b, s.v0);
            const double phi = random_real(0, 2 * M_PI);
            // w0 is v0 tipped by the arc towards a random perpendicular direction, so v0 and w0
            // are as far apart as t0 and u0. An arc of 90 degrees makes w0 perpendicular to v0.
            const double ca = std::cos(s.arc * kDegree), sa = std::sin(s.arc * kDegree);
            for (int k = 0; k < 3; ++k)
                s.w0[k] = ca * s.v0[k] + sa * (std::cos(phi) * a[k] + std::sin(phi) * b[k]);
            double chord_vw[3];
            vec3_sub(chord_vw, s.w0, s.v0);
            vec3_normalize(chord_vw, chord_vw);
            s.interior_cos = vec3_dot(chord_vw, chord_tu);
            // The limits are cosines, so the smaller angle has the larger value and comes first:
            // 60 to 120 degrees is held as 0.5 and -0.5.
            accepted = p.interior_cos[1] <= s.interior_cos && s.interior_cos <= p.interior_cos[0];
        }
        if (!accepted) return 0;
        // The largest cosine belongs to the closest pair across the two chords. With close_cos
        // 0.9, points less than about 25.8 degrees apart end the trial.
        const double near_v = std::max(vec3_dot(s.t0, s.v0), vec3_dot(s.u0, s.v0));
        const double near_w = std::max(vec3_dot(s.t0, s.w0), vec3_dot(s.u0, s.w0));
        if (std::max(near_v, near_w) > p.close_cos) return 0;
        random_vec3_in_cone(s.dir_t, p.cone * kDegree);
        s.cone_t = angle_between(s.dir_t, s.t0);
        const double f = random_real(-p.fan, p.fan);
        // Halved here, so a fan of 20 turns by at most 10 degrees either way; method 2 above uses
        // the full value on each side. dir_w is not drawn on its own but is dir_t turned about w0,
        // as dir_u is dir_v turned about u0.
        s.fan_w = f / 2;
        vec3_rotate_about_axis(s.dir_w, s.w0, s.dir_t, s.fan_w * kDegree);
        // a and b are still the frame of the accepted v0, left by the last attempt.
        direction_in_cone(s.dir_v, s.v0, a, b);
        s.cone_v = angle_between(s.dir_v, s.v0);
        const double g = random_real(-p.fan, p.fan);
        s.fan_u = g / 2;
        vec3_rotate_about_axis(s.dir_u, s.u0, s.dir_v, s.fan_u * kDegree);
    }
    if (!make_loop(kLoopInverse, true, R2)) return 0;
    // Stored before the next make_loop, which clears the arena.
    remember("inv");
    if (!make_loop(kLoopDirect, true, R2)) return 0;
    remember("dir");
    if (p.method != 2) {
        // The cone is a full opening, so a direction may lean half of it from its point, with 2
        // percent to spare: a cone of 30 allows 15.3 degrees.
        const double limit = p.cone * 1.02 / 2;
        if (s.cone_t > limit) {
            complain("!dir_t chosen outside its cone!!  panicking!");
            return 0;
        }
        if (s.cone_v > limit) {
            complain("!dir_v chosen outside its cone!!  panicking!");
            return 0;
        }
    }
    return 1;
}

// The pairing type comes from stored_type, not from the recalled knot. If the recall fails,
// loop_type keeps its value.
bool ldna_fetch_quiet(const char* name) {
    if (!recall(name, false, false, false)) return false;
    dna_loop.loop_type = stored_type[name[0] == 'i' ? 0 : 1];
    return true;
}

// Clears loop_type first: the result of ldna_fetch_quiet is not looked at, and a failed recall
// shows up as a type that does not match.
bool ldna_fetch(int which) {
    DnaLoopState& s = dna_loop;
    s.loop_type = kLoopNone;
    if (!s.solution) {
        complain("!No solution found.");
        return false;
    }
    const bool inverse = which == kLoopInverse;
    if (params.verbose) message_out(inverse ? "\n\nload \\inv\n" : "\n\nload \\dir\n");
    ldna_fetch_quiet(inverse ? "inv" : "dir");
    if ((s.loop_type & kLoopTypeMask) != which) {
        complain(inverse ? "!DNA loop type is not INVERSE as expected."
                         : "!DNA loop type is not DIRECT as expected.");
        return false;
    }
    return true;
}

static void report_results(const LoopResults& r) {
    for (int c = 0; c < 2; ++c)
        message_printf("comp #%d, len %f R, sep %f R, len/sep %f; ", c, r.length[c], r.separation[c],
                       r.separation[c] != 0 ? r.length[c] / r.separation[c] : 0.0);
}

// Repeats trials until one succeeds or a limit is met. An integer of 1 or more limits the trials,
// so 500 means at most 500 of them; a positive real such as 2.5 limits the seconds instead. Other
// values leave the defaults in force.
void ldna_search(bool try_again, int ival, double rval, unsigned char kind, const char* line) {
    const DnaLoopParams& p = dna_loop_params;
    DnaLoopState& s = dna_loop;
    int32_t trial_limit = 1123456789;
    double time_limit = p.time_limit;
    if ((kind & kKindInteger) && ival >= 1) {
        trial_limit = ival;
        time_limit = 3225098419.2;
    } else if (!(kind & kKindInteger) && rval > 0) {
        time_limit = rval;
    }
    message_printf("trial limit = %d, time limit = %.2fs (%s)\n", trial_limit, time_limit,
                   format_duration(time_limit).c_str());
    message_printf("looking for %.3f < acnI < %.3f, ", p.acn_inverse[0], p.acn_inverse[1]);
    message_printf("int angle %.2f-%.2f deg", std::acos(p.interior_cos[0]) / kDegree,
                   std::acos(p.interior_cos[1]) / kDegree);
    message_printf(", %.3f < acnD < %.3f, Nedges = %d, lengths = %.3f,%.3f R.\n", p.acn_direct[0],
                   p.acn_direct[1], p.nedges, p.length0, p.length1);
    // Once is enough for the whole search, as the room depends on the edge counts and not on the
    // points drawn.
    if (!reserve_loop_room()) return;
    s.solution = false;
    const double start = elapsed_time();
    int trials = 0;
    bool found = false;
    // Ctrl-C ends a long search between trials, as a failed one.
    while (!found && elapsed_time() < start + time_limit && trials < trial_limit && !work_interrupted()) {
        found = ldna_random_geometry() == 1;
        ++trials;
    }
    // Found while the work was stopping, its measures are of some pairs only.
    if (found && work_interrupted()) found = false;
    if (found) {
        // Has to come before the measuring, since dna_make_pre_post refuses to work without a
        // solution. The row is recorded after it, when the products' values are in place.
        s.solution = true;
        params.svdate = 1;
        ldna_measure_products();
        if (dna_loop_files.record) ldna_record_row();
        message_printf("Success after %d trials, acnA = %f, acnB = %f.  Interior angle = %.2f degrees\n",
                       trials, s.inverse.acn, s.direct.acn,
                       std::acos(std::clamp(s.interior_cos, -1.0, 1.0)) / kDegree);
        message_out("I: ");
        report_results(s.inverse);
        message_out("\nD: ");
        report_results(s.direct);
        message_out("\n");
    } else {
        message_printf("Search failed after %d trials.", trials);
        // The last trial may have left one or both of its loops behind.
        empty_arena();
        if (try_again) {
            message_printf(" Trying again in %.2f seconds...\n", 0.2);
            // The same command line is queued to run again later, so this call returns between
            // rounds instead of looping.
            queue_timed_command(0.2, line);
        } else {
            message_out("\n");
        }
    }
    ldna_holliday_label();
    const double took = elapsed_time() - start;
    if (took > 0) message_printf("Search took %.1f seconds (%.1f trials per second)\n", took, trials / took);
}

// Derives the angles from the points and directions alone. The fan angles undo the rotations of
// the draw: dir_w is measured as a turn of dir_t about w0, and dir_u as a turn of dir_v about u0.
void ldna_measure_angles() {
    DnaLoopState& s = dna_loop;
    s.arc = angle_between(s.t0, s.u0);
    s.cone_t = angle_between(s.dir_t, s.t0);
    s.cone_v = angle_between(s.dir_v, s.v0);
    s.fan_u = turn_about(s.u0, s.dir_v, s.dir_u);
    s.fan_w = turn_about(s.w0, s.dir_t, s.dir_w);
    s.interior_cos = interior_cosine(s);
}

// Expects the direct pairing in the arena and leaves it there. The order matters: the direct
// totals are taken first, because the post product is then built out of those same loops, and
// "inv" and "dir" are recalled afterwards. Each writhe is read before the next measure replaces
// it.
void ldna_measure_products() {
    DnaLoopState& s = dna_loop;
    const DnaLoopParams& p = dna_loop_params;
    s.total_acn_direct = split_gauss_acn_all(p.acnsplit);
    s.total_writhe_direct = crossing_measures.last_space_writhe;
    dna_make_pre_post(kPostProduct);
    s.post_acn = split_gauss_acn(p.acnsplit);
    s.post_writhe = crossing_measures.last_space_writhe;
    ldna_fetch_quiet("inv");
    s.total_acn_inverse = split_gauss_acn_all(p.acnsplit);
    s.total_writhe_inverse = crossing_measures.last_space_writhe;
    ldna_fetch_quiet("dir");
}

// Keeps the end points and directions and draws only the arcs anew, with the current lengths and
// edge counts. The ACN windows are not applied, so the values may leave the range that was
// searched for; the sphere and position tests still are.
void ldna_remake_loops() {
    if (!dna_loop.solution) {
        complain("!No solution found.");
        return;
    }
    if (!reserve_loop_room()) return;
    message_out("Remaking loops with new parameters, may change ACN.\n");
    const double R2 = utility_sphere.radius * utility_sphere.radius;
    if (!make_loop(kLoopInverse, false, R2)) complain("!make_loop(INVERSE) failed for some reason.");
    remember("inv");
    if (!make_loop(kLoopDirect, false, R2)) complain("!make_loop(DIRECT) failed for some reason.");
    remember("dir");
}

// A straight one-edge connector between two unit-sphere points.
static void ldna_line_arc(const double* a, const double* b) {
    // Writes into the free slots past bead_count, which dna_make_pre_post has reserved.
    double* first = arena.bead_pos[arena.bead_count];
    double* second = arena.bead_pos[arena.bead_count + 1];
    to_world(first, a);
    to_world(second, b);
    finish_component(2, 0);
}

// Closes the two loops of a pairing with two connectors. Pre joins t-u and v-w, post joins t-w and
// u-v. For INVERSE both give one ring: post runs u to w, t to v and back to u. For DIRECT, whose
// loops are u-v and w-t, pre gives one ring and post closes each loop on itself, giving two.
void dna_make_pre_post(int code) {
    DnaLoopState& s = dna_loop;
    const DnaLoopParams& p = dna_loop_params;
    if (!s.solution) {
        complain("!dna_make_pre_post(): No solution found.");
        return;
    }
    if (!reserve_loop_room()) return;
    undo_checkpoint();
    // A closed component or a third one means the arena holds a product or the junction figure.
    // The pairing bits in loop_type outlive both, so the plain loops can be fetched again.
    const bool closed = (arena.component_count > 0 && arena.components[0].closed) ||
                        (arena.component_count > 1 && arena.components[1].closed);
    if (closed || arena.component_count >= 3) {
        const int type = s.loop_type & kLoopTypeMask;
        if (type != kLoopInverse && type != kLoopDirect) {
            complain_printf("!Found value of %d. Don't know what to do, panicking...", s.loop_type);
            return;
        }
        ldna_fetch(type);
    }
    if (arena.component_count != 2) {
        complain("!Wrong number of components, try loading `inv' or `dir' knot.");
        return;
    }
    if ((s.loop_type & kLoopTypeMask) == 0) {
        complain("!Can't tell if this is a DIRECT or INVERSE case, panicking...");
        return;
    }
    // Each end moved inwards along its direction; the connectors leave the
    // moved ends against their directions.
    const double step = 1.02 * params.close;
    double pt[3], pu[3], pv[3], pw[3];
    const double* ends[4] = {s.t0, s.u0, s.v0, s.w0};
    const double* dirs[4] = {s.dir_t, s.dir_u, s.dir_v, s.dir_w};
    double* moved[4] = {pt, pu, pv, pw};
    double against[4][3];
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j < 3; ++j) moved[k][j] = ends[k][j] - step * dirs[k][j];
        vec3_negate(against[k], dirs[k]);
    }
    enum { T, U, V, W };
    // Each connector joins the loop ends it starts and ends at: the end
    // bead of every point, and the connector's bead at it.
    const bool inverse = (s.loop_type & kLoopTypeMask) == kLoopInverse;
    const ComponentRecord& loop0 = arena.components[0];
    const ComponentRecord& loop1 = arena.components[1];
    // Follows the order in which make_loop lays the beads: for INVERSE loop 0 runs u0 to w0 and
    // loop 1 v0 to t0, for DIRECT u0 to v0 and w0 to t0.
    int loop_end[4];
    loop_end[U] = loop0.first;
    loop_end[inverse ? W : V] = loop0.last;
    loop_end[inverse ? V : W] = loop1.first;
    loop_end[T] = loop1.last;
    int connector_end[4] = {-1, -1, -1, -1};
    // A connector runs from a to b, so its first bead belongs to a and its last to b. Join type 1
    // makes a five-edge curve 1.3 times as long as the gap, 0.65 for a gap of 0.5; other types
    // make one straight edge.
    auto connect = [&](int a, int b) {
        const int first = arena.bead_count;
        if (p.join_type == 1) {
            const double length = 1.3 * vec3_distance(moved[a], moved[b]);
            bezier_arc_of_length(moved[a], against[a], moved[b], against[b], 5, length);
        } else {
            ldna_line_arc(moved[a], moved[b]);
        }
        if (arena.bead_count == first) return;   // no connector: that gap stays open
        connector_end[a] = first;
        connector_end[b] = arena.bead_count - 1;
    };
    if (code == kPreProduct) {
        connect(T, U);
        connect(V, W);
        // Added to the pairing type rather than replacing it, so a later call can still tell which
        // loops to fetch.
        s.loop_type |= kLoopPre;
    } else if (code == kPostProduct) {
        connect(T, W);
        connect(U, V);
        s.loop_type |= kLoopPost;
    } else if (s.loop_type != kLoopInverse) {
        connect(T, V);
        connect(U, W);
    } else {
        connect(T, U);
        connect(V, W);
    }
    relink_all_components();
    // Listed from the end of loop 0, so that the first product runs along
    // loop 0 from its first bead.
    std::vector<std::pair<int, int>> pairs;
    // Each pair names a loop's end bead and the connector bead that meets it. Ends whose connector
    // was not made are left out.
    for (const int x : {inverse ? W : V, U, T, inverse ? V : W})
        if (connector_end[x] >= 0) pairs.push_back({loop_end[x], connector_end[x]});
    if (join_end_pairs(pairs)) colour_loops();
}

// An open three-bead arm from the world point of A through the midpoint to
// that of B.
static void ldna_junction_arm(const double* a, const double* b) {
    // With no room the arm is left out without a message; the caller reserves room beforehand.
    if (arena.bead_count + 3 > arena.bead_capacity) return;
    double mid[3];
    vec3_midpoint(mid, a, b);
    to_world(arena.bead_pos[arena.bead_count], a);
    to_world(arena.bead_pos[arena.bead_count + 1], mid);
    to_world(arena.bead_pos[arena.bead_count + 2], b);
    finish_component(3, 0);
}

// Fetches the plain pairing anew, so that a product in the arena gives way to two loops,
// components 0 and 1. The four arms then become components 2 to 5, the numbers that the commands
// below rely on.
void dna_make_holliday_junction() {
    DnaLoopState& s = dna_loop;
    if (!s.solution) {
        complain("!dna_make_holliday_junction(): No solution found.");
        return;
    }
    const int type = s.loop_type & kLoopTypeMask;
    if (type != kLoopInverse && type != kLoopDirect) {
        complain("!Don't know what to do, panicking...");
        return;
    }
    if (!reserve_loop_room()) return;
    if (params.verbose)
        message_out(type == kLoopInverse ? "\n\nFetching `inv' knot...\n" : "\n\nFetching `dir' knot...\n");
    if (!ldna_fetch(type)) return;
    // Silences the commands run below and is put back at the end; no return lies between the two.
    const int32_t silent = params.silent;
    params.silent = 1;
    s.loop_type |= kLoopHolliday;
    execute_line(std::string("colour on"));
    s.kept_cyl_rad = params.cyl_rad;
    execute_line(format_text("mcyl all %f", params.cyl_rad));
    // Component 2 is t-u, 3 is v-w, 4 is u-v and 5 is t-w. The red pair spans the gaps that the
    // pre product connects, the green pair those of the post product.
    ldna_junction_arm(s.t0, s.u0);
    ldna_junction_arm(s.v0, s.w0);
    ldna_junction_arm(s.u0, s.v0);
    ldna_junction_arm(s.t0, s.w0);
    relink_all_components();
    // Runs after the arms exist and gives them half the kept radius: 0.2 for the loops makes 0.1
    // for the arms.
    execute_line(format_text("mcyl 2 5 %f", s.kept_cyl_rad / 2));
    execute_line(std::string("colour 2 3 red"));
    execute_line(std::string("colour 4 5 green"));
    params.silent = silent;
    s.holliday_shown = true;
}

// Called by the reads of DNAL sections and pairs of files, which set the
// types of the pairings they remember themselves.
void ldna_note_stored_type(const char* name, int32_t type) { stored_type[name[0] == 'i' ? 0 : 1] = type; }
