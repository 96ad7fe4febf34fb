/*
 * Counts segment crossings in projections of the beads, integrates average crossing number and
 * writhe over segment pairs, averages bridge numbers over random views, and serves the commands
 * that print these. Most passes walk the pairs with a callback that receives only indices, so
 * projected coordinates travel through arena.bead_prev_pos and the sums through crossing_measures.
 * A Gauss pass clears the sums, accumulates and scales them, then returns the crossing number and
 * leaves the writhe in last_space_writhe until the next pass. Projections overwrite bead_prev_pos,
 * while the bridge number pass rewrites bead_pos itself and puts it back at the end.
 */
#include "model/measure_crossings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/random.h"
#include "core/util/segments.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/recorder_slot.h"
#include "model/geometry_commands.h"
#include "model/pair_kernels.h"
#include "model/projected_pairs.h"

// Global because the pair callbacks have no context argument: the sums, the split settings and the
// linking matrix all reach them through it. Passes therefore cannot be nested.
CrossingMeasures crossing_measures;

namespace {

// The Gauss double integral has the factor 1 / (4 pi) and meets each pair of segments twice, so
// sums over pairs taken once are divided by 2 pi. Between two different components a pair occurs
// once in the integral, hence 4 pi for the linking matrix.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;

// What the per-pair callbacks of the plain passes accumulate besides the
// Gauss sums.
struct PairCount {
    int crossings = 0;
};
// The callback only adds to this, so a projection pass must zero it before its walk.
PairCount pair_count;

const double* position(int i) { return arena.bead_pos[i]; }
// Follows bead_next rather than i + 1, so the links decide where a segment ends, not the index
// order.
const double* end_of(int i) { return arena.bead_pos[arena.bead_next[i]]; }

// Scratch coordinates (u . p, w . p, 0) of every bead seen along dir.
void project_along(const Vec3 dir) {
    Vec3 u, unused, w;
    vec3_perpendicular_frame(u, unused, dir);
    vec3_cross(w, u, dir);
    for (int i = 0; i < arena.bead_count; ++i) {
        const double* p = arena.bead_pos[i];
        vec3_set(arena.bead_prev_pos[i], vec3_dot(u, p), vec3_dot(w, p), 0);
    }
}

// The two component arguments are ignored; they are there to fit the walk's callback type. The
// debug line is printed before the test, so it lists pairs examined, not pairs that cross.
void count_crossing_pair(int i, int, int j, int) {
    if (params.Debug) printf("%d %d\n", i, j);
    const double(*q)[3] = arena.bead_prev_pos;
    if (segments_cross_2d(q[i], q[arena.bead_next[i]], q[j], q[arena.bead_next[j]]))
        ++pair_count.crossings;
}

void add_solid_angle(int i, int ci, int j, int cj) {
    // Pairs that touch, and pairs for which solid_angle_pair fails, add nothing to any sum.
    if (cylinders_touch(i, ci, j, cj)) return;
    double omega;
    int sign;
    if (!solid_angle_pair(position(i), end_of(i), position(j), end_of(j), &omega, &sign)) return;
    CrossingMeasures& m = crossing_measures;
    // Crossings add the size of the angle and writhe adds it with its sign: two pairs of 0.5 with
    // opposite signs give 1.0 and 0.
    m.crossing_sum += omega;
    m.writhe_sum += sign * omega;
    // Filled only while acn_matrix has a matrix allocated. That function reads entries with row <
    // column, so the walk has to pass the lower component as ci.
    if (sign != 0 && ci != cj && m.linking)
        m.linking[ci * arena.component_count + cj] += sign * omega;
}

// One midpoint term: the Gauss integrand of two short pieces t1 at m1 and t2 at m2.
void add_midpoint_term(const Vec3 t1, const Vec3 m1, const Vec3 t2, const Vec3 m2) {
    Vec3 n, r;
    vec3_cross(n, t1, t2);
    vec3_sub(r, m1, m2);
    const double d = vec3_length(r);
    // The integrand is (t1 x t2) . r / |r|^3. Because t1 and t2 carry the full lengths of their
    // pieces, the value already includes the step sizes.
    const double g = vec3_dot(n, r) / (d * d * d);
    crossing_measures.crossing_sum += std::fabs(g);
    crossing_measures.writhe_sum += g;
}

void add_midpoint_pair(int i, int, int j, int) {
    Vec3 t1, t2, m1, m2;
    vec3_sub(t1, end_of(i), position(i));
    vec3_sub(t2, end_of(j), position(j));
    vec3_midpoint(m1, position(i), end_of(i));
    vec3_midpoint(m2, position(j), end_of(j));
    add_midpoint_term(t1, m1, t2, m2);
}

// Cuts both segments into k equal pieces and adds a midpoint term for each of the k * k
// combinations. split_pass must have set split_count and split_inverse to matching values
// beforehand.
void add_split_pair(int i, int, int j, int) {
    const int k = crossing_measures.split_count;
    const double inverse = crossing_measures.split_inverse;
    Vec3 t1, t2;
    vec3_sub(t1, end_of(i), position(i));
    vec3_sub(t2, end_of(j), position(j));
    vec3_scale(t1, t1, inverse);
    vec3_scale(t2, t2, inverse);
    for (int a = 0; a < k; ++a) {
        Vec3 m1;
        // The half step lands on the middle of a piece: for k = 2 the samples lie at 0.25 and 0.75
        // of the segment.
        for (int c = 0; c < 3; ++c) m1[c] = position(i)[c] + (a + 0.5) * t1[c];
        for (int b = 0; b < k; ++b) {
            Vec3 m2;
            for (int c = 0; c < 3; ++c) m2[c] = position(j)[c] + (b + 0.5) * t2[c];
            add_midpoint_term(t1, m1, t2, m2);
        }
    }
}

void start_gauss() {
    crossing_measures.crossing_sum = 0;
    crossing_measures.writhe_sum = 0;
}

// Must run exactly once per start_gauss, since a second call would divide the sums again. The
// writhe is copied because the next pass clears writhe_sum.
double finish_gauss() {
    CrossingMeasures& m = crossing_measures;
    m.crossing_sum /= kTwoPi;
    m.writhe_sum /= kTwoPi;
    m.last_space_writhe = m.writhe_sum;
    return m.crossing_sum;
}

// The exact pass; the linking matrix, when it exists, needs the component
// of every pair and so takes the plain walk.
double exact_pass() {
    start_gauss();
    if (crossing_measures.linking) {
        for_each_cylinder_pair(add_solid_angle);
    } else {
        // The table is built afresh from bead_pos on each pass, so beads moved since the last one
        // are measured where they are now.
        build_cylinder_table(arena.bead_pos);
        solid_angle_sums(&crossing_measures.crossing_sum, &crossing_measures.writhe_sum);
    }
    return finish_gauss();
}

double split_pass(int k, bool (*walk)(void (*)(int, int, int, int))) {
    start_gauss();
    // A rejected count also clears last_space_writhe, so callers do not report the writhe of an
    // earlier pass. `acn sgauss` without a number arrives here as 0 and is refused.
    if (k < 1 || k > 16) {
        complain("!Bad value for number of splits.");
        crossing_measures.last_space_writhe = 0;
        return 0;
    }
    crossing_measures.split_count = k;
    crossing_measures.split_inverse = 1.0 / k;
    walk(add_split_pair);
    return finish_gauss();
}

// A random link of up to three components of 2 to 5 beads in the ball of
// radius 6, drawn again until the safe-move test accepts it.
void make_random_test_link() {
    for (;;) {
        arena.bead_count = 0;
        // The upper bound of random_int is exclusive: this gives 1 to 3 components, and the call
        // below 2 to 5 beads for each.
        arena.component_count = random_int(1, 4);
        for (int c = 0; c < arena.component_count; ++c) {
            ComponentRecord& r = arena.components[c];
            r.first = arena.bead_count;
            arena.bead_count += random_int(2, 6);
            r.last = arena.bead_count - 1;
            const bool open = random_uniform() < 0.666;
            // A ring needs at least three beads, so a component of two stays open whatever was
            // drawn.
            r.closed = !open && r.last - r.first + 1 >= 3;
        }
        for (int i = 0; i < arena.bead_count; ++i) {
            double* p = arena.bead_pos[i];
            // Redrawing points that fall outside the ball, rather than pulling them in, keeps the
            // surface from being favoured.
            do {
                random_vec3_in_cube(p, 6);
            } while (vec3_length(p) > 6);
        }
        relink_all_components();
        params.dirty = 1;
        params.locdirty = 1;
        // A link of only two beads is drawn again; when no safety test is installed, any other
        // link is accepted. The former knot is already overwritten by then.
        if (arena.bead_count >= 3 &&
            (!crossing_measures.position_is_safe || crossing_measures.position_is_safe()))
            return;
    }
}

void record_acn(double acn, double writhe) {
    if (!data_recorder_on()) return;
    data_set_double('a', acn);
    data_set_double('W', writhe);
}

}  // namespace

int projection_crossings_reference(const Vec3 dir) {
    project_along(dir);
    pair_count.crossings = 0;
    for_each_cylinder_pair(count_crossing_pair);
    return pair_count.crossings;
}

int projection_crossings(const Vec3 dir) {
    // Debug takes the plain walk, so its printed list is not cut down to the pairs that overlap in
    // projection.
    if (params.Debug) return projection_crossings_reference(dir);
    project_along(dir);
    pair_count.crossings = 0;
    for_each_overlapping_cylinder_pair(arena.bead_prev_pos, count_crossing_pair);
    return pair_count.crossings;
}

// Finds the largest number of segments cut by one plane perpendicular to dir, trying 108 evenly
// spaced heights. A peak between two heights can be missed, so the result is a lower bound.
int max_plane_crossings(const Vec3 dir) {
    if (arena.bead_count < 1) return 0;
    Vec3 e1, e2;
    vec3_perpendicular_frame(e1, e2, dir);
    double lo = 0, hi = 0;
    for (int i = 0; i < arena.bead_count; ++i) {
        const double* p = arena.bead_pos[i];
        vec3_set(arena.bead_prev_pos[i], vec3_dot(e1, p), vec3_dot(e2, p), vec3_dot(dir, p));
        const double z = arena.bead_prev_pos[i][2];
        if (i == 0 || z < lo) lo = z;
        if (i == 0 || z > hi) hi = z;
    }
    // The margin of 0.1 puts the first and last planes outside the knot and keeps the step above
    // zero when all beads share one height. Heights from 0 to 10.5 give h0 = -0.1, h1 = 10.6 and a
    // step of 0.1.
    const double h0 = lo - 0.1, h1 = hi + 0.1, step = (h1 - h0) / 107;
    int most = 0;
    for (int k = 0; k < 108; ++k) {
        const double h = h0 + k * step;
        int cut = 0;
        for (int c = 0; c < arena.component_count; ++c) {
            const int end = last_cylinder_bead(c);
            // A segment counts when its ends lie strictly on opposite sides: heights 1.2 and 2.0
            // about h = 1.5 give -0.3 * 0.5 < 0. An end exactly on the plane gives 0 and is not
            // counted.
            for (int i = arena.components[c].first; i <= end; ++i)
                if ((arena.bead_prev_pos[arena.bead_next[i]][2] - h) *
                        (arena.bead_prev_pos[i][2] - h) <
                    0)
                    ++cut;
        }
        most = std::max(most, cut);
    }
    return most;
}

double average_crossing_number(int views, bool print) {
    const int n = views < 1 ? 500 : views;
    Vec3 best_dir = {0, 0, 1};
    // The view along z only seeds the minimum. It is not part of the sum, so the average covers
    // exactly the n random views.
    int least = projection_crossings(best_dir);
    double sum = 0;
    for (int v = 0; v < n; ++v) {
        if (work_interrupted()) return 0;   // no average of fewer views under this count
        Vec3 d;
        random_unit_vec3(d);
        const int c = projection_crossings(d);
        sum += c;
        if (c < least) {
            least = c;
            vec3_copy(best_dir, d);
        }
    }
    const double average = sum / n;
    if (print) {
        // The printed error is the average divided by sqrt(n), not the measured spread of the
        // counts: an average of 12 over 400 views shows +- 0.6.
        message_printf("Average xing # (bf: %d views) = %f +- %f   (min = %d, dir %f %f %f)\n", n,
                       average, average * std::sqrt(1.0 / n), least, best_dir[0], best_dir[1],
                       best_dir[2]);
        // Leave the beads in the frame of the view with fewest crossings.
        project_along(best_dir);
        // project_along sets the third coordinate to 0, so the depth has to be written after it.
        for (int i = 0; i < arena.bead_count; ++i)
            arena.bead_prev_pos[i][2] = vec3_dot(best_dir, arena.bead_pos[i]);
    }
    return average;
}

// Forces the pair-by-pair walk that exact_pass uses only when a linking matrix exists, giving a
// second route to the same two values.
void gauss_acn_writhe_reference(double* acn, double* writhe) {
    start_gauss();
    for_each_cylinder_pair(add_solid_angle);
    *acn = finish_gauss();
    *writhe = crossing_measures.last_space_writhe;
}

double gauss_acn() { return exact_pass(); }

double gauss_writhe() {
    exact_pass();
    return crossing_measures.last_space_writhe;
}

void gauss_acn_writhe_out(double* acn, double* writhe) {
    *acn = exact_pass();
    *writhe = crossing_measures.last_space_writhe;
}

// Returns only the crossing number, from one midpoint term per pair; the writhe is left in
// last_space_writhe.
double gauss_acn_writhe() {
    start_gauss();
    for_each_cylinder_pair(add_midpoint_pair);
    return finish_gauss();
}

// Restricted to pairs from different components, so a single component gives 0.
double split_gauss_acn(int k) { return split_pass(k, for_each_intercomponent_cylinder_pair); }

double split_gauss_acn_all(int k) { return split_pass(k, for_each_cylinder_pair); }

void acn_matrix() {
    const int n = arena.component_count;
    if (n < 2) return;
    // A non-null matrix is the switch that makes exact_pass walk pair by pair and add_solid_angle
    // fill the entries. It has to start at zero because entries are only added to.
    crossing_measures.linking =
        static_cast<double*>(std::calloc(static_cast<size_t>(n) * n, sizeof(double)));
    if (!crossing_measures.linking) return;
    exact_pass();
    if (!work_interrupted())
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                message_printf("%d, %d: %f\n", a, b, crossing_measures.linking[a * n + b] / kFourPi);
    // Freed and reset even after an interrupt; a pointer left set would make later passes write to
    // released memory.
    std::free(crossing_measures.linking);
    crossing_measures.linking = nullptr;
}

void xing_command(COMMAND_ARGS) {
    const Vec3 z = {0, 0, 1};
    message_printf("%d\n", projection_crossings(z));
}

void clacn_command(COMMAND_ARGS) { message_out("clacn is being implemented...\n"); }

void acn_command(COMMAND_ARGS) {
    // words counts the command itself and ivals does not: in `acn bf 200`, words[1] is bf and
    // ivals[1] is 200.
    const int n = nargs >= 2 ? ivals[1] : 0;
    const char* option = nargs >= 1 ? words[1] : "";
    // Being a reference, this shows the writhe of whichever pass ran last.
    const double& writhe = crossing_measures.last_space_writhe;
    // An interrupted measure is no measure: the top level reports the stop.
    if (nargs < 1 || abbrev_match(option, "exact")) {
        const double acn = gauss_acn();
        if (work_interrupted()) return;
        message_printf("Average xing # = %f (exact), space writhe = %f\n", acn, writhe);
        record_acn(acn, writhe);
    } else if (abbrev_match(option, "bf")) {
        // Without a number n is 0, which average_crossing_number turns into 500 views. No writhe
        // comes out of this method, so only the crossing number is recorded.
        const double acn = average_crossing_number(n, true);
        if (work_interrupted()) return;
        if (data_recorder_on()) data_set_double('a', acn);
    } else if (abbrev_match(option, "gauss")) {
        const double acn = gauss_acn_writhe();
        if (work_interrupted()) return;
        complain("!Option is deprecated, simply enter `acn'");
        message_printf("Average xing # (Gauss approx) = %f, space writhe = %f\n", acn, writhe);
        record_acn(acn, writhe);
    } else if (abbrev_match(option, "sgauss")) {
        const double acn = split_gauss_acn_all(n);
        if (work_interrupted()) return;
        complain("!Option is deprecated, simply enter `acn'");
        message_printf("Average xing # (Gauss approx, splitting) = %f, space writhe = %f\n", acn,
                       writhe);
        record_acn(acn, writhe);
    } else if (abbrev_match(option, "isgauss")) {
        const double acn = split_gauss_acn(n);
        if (work_interrupted()) return;
        message_printf(
            "Average xing # (Gauss approx, splitting) = %f, space writhe = %f, interdomainal\n",
            acn, writhe);
        record_acn(acn, writhe);
    } else if (abbrev_match(option, "check")) {
        const int k = n > 0 ? n : 7;
        const double inter_acn = split_gauss_acn(k);
        // Copied by value before the second pass, which changes what writhe refers to.
        const double inter_writhe = writhe;
        const double all_acn = split_gauss_acn_all(k);
        if (work_interrupted()) return;
        message_printf("%f %f %f %f\n", all_acn, inter_acn, writhe, inter_writhe);
        record_acn(all_acn, writhe);
    } else if (abbrev_match(option, "test")) {
        make_random_test_link();
    } else {
        complain(
            "!Unknown option (choose from: bf #-of-views | gauss | sgauss #-of-splits | abn).");
    }
}

double bridge_number_views(int views, int limit) {
    if (views < 1) return 0;
    const int32_t silent = params.silent;
    // More views than the limit run quietly: with a limit of 10, 5 views are each shown and 20 are
    // not. The old setting is put back on every return after this.
    if (views > limit) params.silent = 1;
    std::vector<double> saved;
    try {
        // The copy is taken before any bead moves, so a failed allocation leaves the knot
        // untouched. Each view is turned from this copy, so rounding does not build up from view
        // to view.
        saved.assign(arena.bead_pos[0], arena.bead_pos[0] + 3 * static_cast<size_t>(arena.bead_count));
    } catch (const std::bad_alloc&) {
        params.silent = silent;
        complain("!Can't get memory!!!  This is bad!!!!");
        return 0;
    }
    double sum = 0;
    int done = 0;
    for (; done < views && !work_interrupted(); ++done) {
        Vec3 d, e1, e2;
        random_unit_vec3(d);
        vec3_perpendicular_frame(e1, e2, d);
        if (!params.silent) message_printf("Projection direction: %f %f %f\n", d[0], d[1], d[2]);
        for (int i = 0; i < arena.bead_count; ++i) {
            const double* q = &saved[3 * static_cast<size_t>(i)];
            // The view direction becomes the z axis, which lets bridge_count_along_z measure along
            // d. The caller must have checked that this hook is set, as abn_command does.
            vec3_set(arena.bead_pos[i], vec3_dot(e1, q), vec3_dot(e2, q), vec3_dot(d, q));
        }
        sum += crossing_measures.bridge_count_along_z();
        if (!params.silent) {
            execute_line(std::string("disp t"));
            execute_line(std::string("nap .2"));
            message_out("\n");
        }
    }
    std::copy(saved.begin(), saved.end(), arena.bead_pos[0]);
    params.dirty = 1;
    params.silent = silent;
    // Stopped early, the average is that of the views measured.
    return done > 0 ? sum / done : 0;
}

void abn_command(COMMAND_ARGS) {
    if (nargs >= 1 && abbrev_match(words[1], "nviews")) {
        crossing_measures.default_views = nargs >= 2 ? ivals[1] : 0;
        message_printf("Default number of views set to %d.\n", crossing_measures.default_views);
        return;
    }
    const CrossingMeasures& m = crossing_measures;
    // An unset crossings_allowed hook counts as permission, whereas the bridge counter tested next
    // is required.
    if (arena.component_count != 1 || (m.crossings_allowed && !m.crossings_allowed())) {
        complain("!Must be a proper knot");
        return;
    }
    if (!m.bridge_count_along_z) {
        complain("!bridge numbers are not available: this build has no crossing codes");
        return;
    }
    // Both numbers are optional: `abn 20 50` measures 20 views and, as 20 does not exceed 50,
    // shows each one unless output is already silent.
    const int views = nargs >= 1 ? ivals[0] : m.default_views;
    const int limit = nargs >= 2 ? ivals[1] : 10;
    const double average = bridge_number_views(views, limit);
    if (work_interrupted()) return;   // stopped: no average of fewer views under this count
    message_printf("Average bridge number (%d views) is %f\n", views, average);
    if (data_recorder_on()) data_set_double('b', average);
}
