/*
 * Computes the forces that relax a knot's beads and applies the wall and sphere constraints that
 * follow the moves. A force term reads positions or velocities from the arena and adds its share
 * to bead_force, so terms can be combined freely, except that pinned_bead_force overwrites the sum
 * gathered so far. The terms rest on small pair kernels that return a vector and leave the arena
 * alone. Strengths come from the working constants in `forces`, so update_force_constants must run
 * after a parameter change before a term can feel it. Anchors, pin and drag state also live in
 * `forces` and persist between steps. The commands at the end set anchors and velocities directly.
 */
#include "dynamics/forces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "dynamics/movers.h"
#include "dynamics/relax.h"
#include "dynamics/repulsion_tiles.h"
#include "model/arena.h"
#include "model/reset_hooks.h"
#include "model/utility_sphere.h"
#include "render/extras.h"

ForceState forces;

// Squared distances below this exert no spring, and every repulsion uses at
// least this squared distance, so coinciding beads stay finite.
constexpr double kSpringFloor = 0.01;
constexpr double kRepulsionFloor = 0.01;

// The repulsion kernel multiplies a vector of length r by 1 / (r squared)^charge_exponent. Taking
// (power + 1) / 2 makes that 1 / r^(power + 1), so the force itself falls off as 1 / r^power. The
// default power 5 gives the exponent 3, and the default charge 15 gives k_charge 1.5.
void update_force_constants() {
    forces.k_spring = params.hooke * 0.05;
    forces.k_charge = params.charge * 0.1;
    forces.charge_exponent = (params.power + 1) * 0.5;
    forces.time_step = 0.05 * params.tinc;
}

// The last bead that starts a segment of component c.
static int segment_range_end(const ComponentRecord& r) {
    // In an open component the last bead starts no segment, so the range stops at the bead before
    // it. In a closed one the last bead starts the closing segment.
    return r.closed ? r.last : arena.bead_prev[r.last];
}

static void add3(double* a, const double* b) {
    a[0] += b[0];
    a[1] += b[1];
    a[2] += b[2];
}

static void sub3(double* a, const double* b) {
    a[0] -= b[0];
    a[1] -= b[1];
    a[2] -= b[2];
}

// ---- Kernels

static void spring_of(const double d[3], double out[3]) {
    const double l2 = vec3_length2(d);
    if (l2 < kSpringFloor) {
        vec3_zero(out);
        return;
    }
    // The vector d already has length l, so scaling it by k l^2 gives a pull that grows as the
    // cube of the distance. With k_spring 0.05 and a distance of 2, the factor is 0.2 and the
    // force has length 0.4.
    vec3_scale(out, d, forces.k_spring * l2);
}

// The result is the force on bead i, directed towards j. The caller applies the opposite to j.
void pair_spring_force(int i, int j, double out[3]) {
    double d[3];
    vec3_sub(d, arena.bead_pos[j], arena.bead_pos[i]);
    spring_of(d, out);
}

// The same spring between two free points: the result acts on a and points towards b, and is zero
// when they are less than 0.1 apart.
void clamped_spring(const double a[3], const double b[3], double out[3]) {
    double d[3];
    vec3_sub(d, b, a);
    spring_of(d, out);
}

// A spring with a rest length: beads closer than spring_length are pushed apart, farther ones
// pulled together. The vector d is not normalised, so the size is k_spring times L times |L -
// L0|^(amfpower - 1). With L0 = 1, L = 3 and amfpower 2 the factor is 2 k_spring and the force has
// length 6 k_spring. Coinciding beads have no direction and, for amfpower of 1 or more, get no
// force.
void pair_power_spring(int i, int j, double out[3]) {
    double d[3];
    vec3_sub(d, arena.bead_pos[j], arena.bead_pos[i]);
    const double L = vec3_length(d);
    const double L0 = params.spring_length;
    const double s = L < L0 ? -1.0 : 1.0;
    vec3_scale(out, d, s * forces.k_spring * std::pow(std::fabs(L - L0), params.amfpower - 1));
}

static void repulsion_of(const double d[3], double out[3]) {
    // The floor bounds the divisor, not the vector. At distance 2 with the default constants the
    // factor is 1.5 / 4^3, about 0.023, and the force about 0.047. Two beads at one point have d =
    // 0 and so get no push at all, instead of a division by zero.
    const double r2 = std::max(vec3_length2(d), kRepulsionFloor);
    vec3_scale(out, d, forces.k_charge / std::pow(r2, forces.charge_exponent));
}

// The difference is taken as i minus j, the reverse of the springs, so that a positive charge
// drives i away from j.
void pair_power_repulsion(int i, int j, double out[3]) {
    double d[3];
    vec3_sub(d, arena.bead_pos[i], arena.bead_pos[j]);
    repulsion_of(d, out);
}

// The vectors run from X to the beads, so for a positive charge the sum points towards them,
// opposite to the push a bead at X would feel. A bead lying exactly on X adds nothing.
void bead_field_at_point(double out[3], const double X[3]) {
    vec3_zero(out);
    for (int b = 0; b < arena.bead_count; ++b) {
        double e[3], f[3];
        vec3_sub(e, arena.bead_pos[b], X);
        repulsion_of(e, f);
        add3(out, f);
    }
}

// This is k / r whatever the `power` parameter says, so it is not the potential of
// pair_power_repulsion in general. Below a distance of 0.1 it stays at 10 k_charge.
double pair_repulsion_value(const double a[3], const double b[3]) {
    return forces.k_charge / std::sqrt(std::max(vec3_distance2(a, b), kRepulsionFloor));
}

static void debug_vec(const char* label, const double v[3]) {
    printf("%s %.11f %.11f %.11f\n", label, v[0], v[1], v[2]);
}

// Treats two segments as a pair acting between their midpoints and gives the forces on the ends of
// the second one: outE for Q0, outF for Q1. A common push along the line of midpoints comes first,
// then a turning couple that is equal and opposite on the two ends. The first segment gets no
// reaction here, so a caller wanting both sides calls again with the segments swapped. On an early
// return both outputs are already zero.
double segment_pair_force(const double P0[3], const double P1[3], const double Q0[3],
                          const double Q1[3], double outE[3], double outF[3], int want_value) {
    vec3_zero(outE);
    vec3_zero(outF);
    double M1[3], M2[3], r[3];
    vec3_midpoint(M1, P0, P1);
    vec3_midpoint(M2, Q0, Q1);
    vec3_sub(r, M2, M1);
    const double rho = vec3_length(r);
    double dc[3], fe[3];
    vec3_sub(dc, P1, P0);
    vec3_sub(fe, Q1, Q0);
    const double mag_dc = vec3_length(dc), mag_fe = vec3_length(fe);
    // Degenerate pairs (a point segment, coinciding midpoints) contribute nothing.
    if (!(rho > 0) || !(mag_dc > 0) || !(mag_fe > 0)) return 0;
    double rhat[3], dchat[3], fehat[3];
    vec3_scale(rhat, r, 1 / rho);
    vec3_scale(dchat, dc, 1 / mag_dc);
    vec3_scale(fehat, fe, 1 / mag_fe);
    const double cos_alpha = vec3_dot(dchat, rhat);
    // A first segment pointing almost along the line of midpoints (sine below 0.01) has no effect.
    // The test also keeps a rounded cosine slightly above 1 from reaching the square root.
    if (1 - cos_alpha * cos_alpha < 0.0001) return 0;
    const double sin_alpha = std::sqrt(1 - cos_alpha * cos_alpha);
    const double K = mag_dc * sin_alpha * mag_fe * params.syfmag / (rho * rho);
    double v[3];
    vec3_scale(v, rhat, params.sytmag * K / rho);
    add3(outE, v);
    add3(outF, v);
    double cos_beta = vec3_dot(fehat, rhat);
    double up[3] = {0, 0, 0}, that[3] = {0, 0, 0};
    // When the second segment is square to the line of midpoints the couple would vanish with
    // cos_beta, so the cross products are skipped.
    if (cos_beta >= 1e-5 || cos_beta <= -1e-5) {
        vec3_cross(up, rhat, fehat);
        // `that` becomes the part of rhat square to the second segment, with its sign flipped for
        // a negative cosine, so the couple turns the segment towards the line of midpoints by the
        // shorter way when K and syrmag are positive. For rhat (1, 0, 0) and fehat (0.6, 0.8, 0),
        // up is (0, 0, 0.8) and `that` normalises to (0.8, -0.6, 0): Q1 is pushed that way and Q0
        // the opposite way.
        if (cos_beta < 0) {
            cos_beta = -cos_beta;
            vec3_cross(that, up, fehat);
        } else {
            vec3_cross(that, fehat, up);
        }
        // rhat parallel to the second segment makes the cross product zero, and there is then no
        // direction to turn in.
        if (that[0] == 0 && that[1] == 0 && that[2] == 0) {
            if (params.Debug) printf("found zero `that', cos_beta = %f\n", cos_beta);
        } else {
            double u[3], w[3];
            vec3_normalize(u, that);
            vec3_copy(that, u);
            vec3_scale(w, that, K * cos_beta * params.syrmag);
            add3(outF, w);
            sub3(outE, w);
        }
    }
    vec3_scale(outE, outE, 0.01);
    vec3_scale(outF, outF, 0.01);
    if (params.Debug >= 1001) {
        debug_vec("rhat", rhat);
        printf("rho %.11f cos_alpha %.11f sin_alpha %.11f\n", rho, cos_alpha, sin_alpha);
        debug_vec("dc", dc);
        printf("K %.11f\n", K);
        debug_vec("fe", fe);
        debug_vec("up", up);
        printf("cos_beta %.11f\n", cos_beta);
        debug_vec("that", that);
        debug_vec("forceE", outE);
        debug_vec("forceF", outF);
    }
    // The value is K times the sine of the second angle, without the factor 0.01 that the forces
    // carry. It is 0 when the second segment lies almost along the line of midpoints, though the
    // forces may then be non-zero.
    if (!want_value) return 0;
    if (1 - cos_beta * cos_beta < 1e-5) return 0;
    return K * std::sqrt(1 - cos_beta * cos_beta);
}

// ---- Neighbour springs and their relatives

// Applies a pair kernel to every bead and its next bead along each segment,
// equal and opposite.
template <class Kernel>
static void neighbour_pair_forces(Kernel kernel) {
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        const int end = segment_range_end(r);
        for (int i = r.first; i <= end; ++i) {
            // bead_next, not i + 1, gives the partner, which lets the last bead of a closed
            // component pair with its first.
            const int j = arena.bead_next[i];
            double f[3];
            kernel(i, j, f);
            add3(arena.bead_force[i], f);
            sub3(arena.bead_force[j], f);
        }
    }
}

void mech_force() { neighbour_pair_forces(pair_spring_force); }

void amech_force() { neighbour_pair_forces(pair_power_spring); }

// Each bead is compared with the midpoint of its two neighbours, and the force lies along the
// offset, growing as its cube. A bead within 0.1 of the midpoint, as on a straight, evenly spaced
// stretch, gets none. The neighbours receive no counter-force.
void bend_force() {
    for (int i = 0; i < arena.bead_count; ++i) {
        double m[3], e[3];
        vec3_midpoint(m, arena.bead_pos[arena.bead_prev[i]], arena.bead_pos[arena.bead_next[i]]);
        vec3_sub(e, arena.bead_pos[i], m);
        const double e2 = vec3_length2(e);
        if (e2 < kSpringFloor) continue;
        double f[3];
        vec3_scale(f, e, forces.k_spring * e2 * params.bencon);
        add3(arena.bead_force[i], f);
    }
}

// Adds a force of fixed size tanmag along each segment to its starting bead alone. No opposite
// force is applied, so an open component is driven along as a whole.
void tangent_force() {
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        const int end = segment_range_end(r);
        for (int i = r.first; i <= end; ++i) {
            double d[3], u[3];
            vec3_sub(d, arena.bead_pos[arena.bead_next[i]], arena.bead_pos[i]);
            vec3_normalize(u, d);   // a zero vector stays zero
            vec3_scale(u, u, params.tanmag);
            add3(arena.bead_force[i], u);
        }
    }
}

// ---- Anchors

static void copy_anchors(int first, int end, int step) {
    // The range is half open, bead `end` being left out, and step must be at least 1 for the loop
    // to finish.
    for (int b = first; b < end; b += step) vec3_copy(forces.anchors[b], arena.bead_pos[b]);
}

// Makes room for one anchor per bead but does not place them. Growing throws the old points away
// and starts with zeros, and anchors_set is left as it was, so placing them again is up to
// anchor_force or the `anchor` command.
void init_anchors() {
    if (arena.bead_count <= forces.anchor_capacity) return;
    if (params.verbose) message_out("initializing anchors...\n");
    if (forces.anchors_own_storage) delete[] forces.anchors;
    forces.anchors = new (std::nothrow) double[std::max(arena.bead_count, 1)][3]();
    forces.anchors_own_storage = forces.anchors != nullptr;
    if (!forces.anchors) {
        complain("!can't get memory for anchors (this is bad!)");
        // Without memory the previous positions stand in as anchors. The ownership flag is false
        // by now, which keeps a later growth from deleting the arena's array.
        forces.anchors = arena.bead_prev_pos;
    }
    forces.anchor_capacity = arena.bead_count;
}

// The drawing's view of the anchors: every bead gets one first.
static const double* anchor_of_bead(int bead) {
    init_anchors();
    if (!forces.anchors || bead < 0 || bead >= forces.anchor_capacity) return nullptr;
    return forces.anchors[bead];
}

void anchor_force() {
    init_anchors();
    // Automatic anchoring happens once, at the first use after anchors_off. With ancauto off, the
    // stored points are used as they are.
    if (!forces.anchors_set && params.ancauto) {
        copy_anchors(0, arena.bead_count, 1);
        forces.anchors_set = true;
    }
    for (int b = 0; b < arena.bead_count; ++b) {
        double e[3];
        vec3_sub(e, forces.anchors[b], arena.bead_pos[b]);
        const double e2 = vec3_length2(e);
        if (e2 < kSpringFloor) continue;
        double f[3];
        vec3_scale(f, e, forces.k_spring * e2 * params.ancmag);
        add3(arena.bead_force[b], f);
    }
}

// ---- Repulsions

// The pairs one by one, when there is no memory for the tiles.
static void plain_repulsion(double cutoff2) {
    // Starting j at i + 1 meets each pair once, and neighbours along the knot are skipped because
    // the springs govern their distance. With an infinite cutoff no pair is too far.
    for (int i = 0; i < arena.bead_count; ++i)
        for (int j = i + 1; j < arena.bead_count; ++j) {
            if (arena.bead_next[j] == i || arena.bead_prev[j] == i) continue;
            if (vec3_distance2(arena.bead_pos[i], arena.bead_pos[j]) > cutoff2) continue;
            double f[3];
            pair_power_repulsion(i, j, f);
            add3(arena.bead_force[i], f);
            sub3(arena.bead_force[j], f);
        }
}

// All pairs in tiles shared among threads (see repulsion_tiles.cpp).
static void all_pairs_repulsion(double cutoff2) {
    // Floor, exponent and cutoff are handed over so that the tiles can work from the same values
    // as plain_repulsion.
    const RepulsionPairs pairs{arena.bead_pos, arena.bead_prev, arena.bead_next, arena.bead_count,
                               forces.k_charge, forces.charge_exponent, kRepulsionFloor, cutoff2};
    if (!tiled_repulsion(pairs, arena.bead_force)) plain_repulsion(cutoff2);   // slow, but needs no memory
}

void elec_force() { all_pairs_repulsion(INFINITY); }

// aelmag is a distance, squared here to compare with squared distances: at 4, pairs more than 4
// apart exert nothing.
void aelec_force() { all_pairs_repulsion(params.aelmag * params.aelmag); }

// Draws the ends of open components together when par0 and k_charge are positive: a pull of
// constant size par0 plus the repulsion kernel with its sign reversed.
void end_force() {
    const int nc = arena.component_count;
    for (int a = 0; a < nc; ++a) {
        const ComponentRecord& A = arena.components[a];
        if (A.closed) continue;
        const int ends_a[2] = {A.last, A.first};
        for (int e : ends_a) {
            for (int bc = 0; bc < nc; ++bc) {
                const ComponentRecord& B = arena.components[bc];
                if (B.closed) continue;
                const int ends_b[2] = {B.last, B.first};
                for (int o : ends_b) {
                    // The loops meet a pair of ends in both orders, and this keeps the one with
                    // the larger index first. Both ends of one component also pair with each
                    // other, while an end never pairs with itself.
                    if (!(e > o)) continue;
                    double d[3];
                    vec3_sub(d, arena.bead_pos[o], arena.bead_pos[e]);
                    // Closer than 0.1 the constant pull stops, so that ends which have met are not
                    // thrown back and forth by it.
                    if (vec3_length2(d) >= 0.01) {
                        double u[3];
                        vec3_normalize(u, d);
                        vec3_scale(u, u, params.par0);
                        add3(arena.bead_force[e], u);
                        sub3(arena.bead_force[o], u);
                    }
                    double r[3];
                    pair_power_repulsion(e, o, r);
                    sub3(arena.bead_force[e], r);
                    add3(arena.bead_force[o], r);
                }
            }
        }
    }
}

// Runs over ordered pairs because segment_pair_force acts on the second segment alone: (i, j)
// loads segment j and (j, i) loads segment i. The cost grows with the square of the bead count.
void symm_force() {
    const int n = arena.bead_count;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (i == j) continue;
            const int ni = arena.bead_next[i], nj = arena.bead_next[j];
            double E[3], F[3];
            segment_pair_force(arena.bead_pos[i], arena.bead_pos[ni], arena.bead_pos[j],
                               arena.bead_pos[nj], E, F, 0);
            add3(arena.bead_force[j], E);
            add3(arena.bead_force[nj], F);
        }
}

// ---- Single-bead terms

void thermal_force() {
    for (int b = 0; b < arena.bead_count; ++b) {
        double u[3];
        random_unit_vec3(u);
        const double r = random_uniform();
        vec3_scale(u, u, r * params.thfstrength);
        add3(arena.bead_force[b], u);
    }
}

void gravity_force() {
    double g[3] = {0, -1, 0};
    // The hook may replace the downward default, for example to follow the view; strength is
    // applied afterwards.
    if (relax_hooks.gravity_direction) relax_hooks.gravity_direction(g);
    vec3_scale(g, g, params.grastrength);
    for (int b = 0; b < arena.bead_count; ++b) add3(arena.bead_force[b], g);
}

void velocity_damping() {
    for (int b = 0; b < arena.bead_count; ++b) {
        double v[3];
        vec3_scale(v, arena.bead_vel[b], params.velmag);
        sub3(arena.bead_force[b], v);
    }
}

void pinned_bead_force() {
    const int b = forces.pinned_bead;
    if (b < 0 || b >= arena.bead_count) return;
    // Copies instead of adding: what earlier terms gave this bead is discarded, and terms applied
    // later still count.
    vec3_copy(arena.bead_force[b], forces.pin_pull);
}

void drag_force() {
    const double previous = forces.last_drag_time;
    const double now = elapsed_time();
    // The clock is stored before the bead is checked, so steps without a dragged bead do not pile
    // up into one large jump of the target later.
    forces.last_drag_time = now;
    if (relax_hooks.set_manipulate_mode) relax_hooks.set_manipulate_mode(1);
    const int b = dragged_bead;
    if (b < 0 || b >= arena.bead_count) return;
    // The target occupies the slot just past the bead capacity, so that slot must exist in
    // bead_pos and must not be used for a bead.
    double* target = arena.bead_pos[arena.bead_capacity];
    if (forces.drag_target_moving) {
        const double s = forces.drag_speed * (now - previous) * 10;
        for (int k = 0; k < 3; ++k) target[k] += forces.drag_target_velocity[k] * s;
        if (relax_hooks.drag_target_moved) relax_hooks.drag_target_moved();
    }
    double f[3];
    vec3_sub(f, arena.bead_pos[b], target);
    vec3_scale(f, f, params.dragmag * 0.33333);
    sub3(arena.bead_force[b], f);
}

// ---- Constraints after the moves

void box_bounce(int mode) {
    const double* C = utility_sphere.centre;
    const double R = utility_sphere.radius;
    for (int b = 0; b < arena.bead_count; ++b) {
        double* p = arena.bead_pos[b];
        double D[3];
        vec3_sub(D, p, C);
        const double d2 = vec3_length2(D);
        const bool weighted = arena.bead_rmass[b] != 0;
        switch (mode) {
            case 101:
                if (weighted && d2 >= R * R && d2 > 0)
                    for (int k = 0; k < 3; ++k) p[k] = C[k] + D[k] * (R - 0.01) / std::sqrt(d2);
                break;
            case 102:
                // A bead exactly at the centre has no direction to be pushed in.
                if (weighted && d2 <= R * R && d2 > 0)
                    for (int k = 0; k < 3; ++k) p[k] = C[k] + D[k] * (R + 0.01) / std::sqrt(d2);
                break;
            case 103:
                if (d2 >= R * R) vec3_negate_inplace(arena.bead_vel[b]);
                break;
            case 104:
                if (d2 > R * R) {
                    double u[3];
                    vec3_normalize(u, p);
                    vec3_scale(arena.bead_vel[b], u, -params.par0);
                }
                break;
            default: return;
        }
    }
}

void wall_bounce() {
    int axis = params.walindex;
    if (axis >= 100) {
        box_bounce(axis);
        return;
    }
    // An index that names no axis applies both the velocity reversal at the sphere and a wall
    // across the third axis.
    if (axis < 0 || axis > 2) {
        box_bounce(103);
        axis = 2;
    }
    const double wall = params.walvalue;
    for (int b = 0; b < arena.bead_count; ++b) {
        double* p = arena.bead_pos[b];
        if (p[axis] < wall) {
            // Mirrors the overshoot: with the wall at -2, a bead at -2.5 lands at -1.5. The
            // velocity component turns too, or the bead would head straight back through.
            p[axis] = 2 * wall - p[axis];
            arena.bead_vel[b][axis] = -arena.bead_vel[b][axis];
        }
    }
}

// ---- Defaults

void reset_force_defaults() {
    const int saved_verbose = params.verbose;
    // Messages are muted while the defaults are set, and the user's setting returns below. The new
    // parameters reach the working constants at the next update_force_constants.
    params.verbose = 0;
    for (int& f : mover_settings.self_avoid) f = 1;
    forces.pinned_bead = -1;
    forces.pin_sign = 0;
    params.power = 5;
    params.charge = 15;
    params.tinc = 15;
    params.hooke = 1;
    mover_settings.ForceType = 2;
    set_collision_mode("f", 1);
    relax.mover = move_bead_step;
    params.verbose = saved_verbose;
    relax.bead_limit = 3000;
}

// ---- Commands

// anchor [beads [FIRST END [STEP]]]
static void anchor_command(COMMAND_ARGS) {
    init_anchors();
    // Set before any copying, so that anchor_force will not replace the chosen points by automatic
    // ones.
    forces.anchors_set = true;
    if (params.anchor) params.dirty = 1;   // shown anchors follow; the drawing reads `dirty`
    if (params.verbose) message_out("setting anchors...\n");
    if (nargs == 0) {
        copy_anchors(0, arena.bead_count, 1);
        return;
    }
    if (!abbrev_match(words[1], "beads")) return;
    if (nargs < 2) {
        copy_anchors(0, arena.bead_count, 1);
        return;
    }
    // A step below 1 would never reach the end; it counts as 1.
    const int first = std::max(0, ivals[1]);
    // END is exclusive: `anchor beads 10 20 4` anchors beads 10, 14 and 18. Other beads keep the
    // anchors they had.
    const int end = std::min(ivals[2], arena.bead_count);
    const int step = nargs >= 4 && ivals[3] >= 1 ? ivals[3] : 1;
    copy_anchors(first, end, step);
}

static void rocket_command(COMMAND_ARGS) {
    if (nargs >= 1) {
        // words counts the command name and rvals does not, so words[1] is the first argument and
        // rvals[1] the second. Without arguments the settings are just reported.
        if (abbrev_match(words[1], "strength")) forces.rocket_strength = rvals[1];
        else if (abbrev_match(words[1], "centre")) vec3_set(forces.rocket_centre, rvals[1], rvals[2], rvals[3]);
        else if (abbrev_match(words[1], "orientation"))
            vec3_set(forces.rocket_orientation, rvals[1], rvals[2], rvals[3]);
    }
    const double* o = forces.rocket_orientation;
    const double* c = forces.rocket_centre;
    char text[300];
    snprintf(text, sizeof text,
             "Pinwheel Rockets: strength %.2f           orientation (%.2f, %.2f, %.2f),  centre "
             "(%.2f, %.2f, %.2f)\n",
             forces.rocket_strength, o[0], o[1], o[2], c[0], c[1], c[2]);
    message_out(text);
}

// velocity X Y Z [options] | velocity radial S [options]
// options: comp A [B] | comp last | bead A [B]
static void velocity_command(COMMAND_ARGS) {
    const bool radial = nargs >= 1 && abbrev_match(words[1], "radial");
    const double S = rvals[1];
    const double V[3] = {rvals[0], rvals[1], rvals[2]};
    int first = 0, last = arena.bead_count - 1;
    int a = radial ? 2 : 3;   // index of the first option word among the arguments
    // Options are read left to right and a later one replaces the range of an earlier one. For
    // `velocity 1 0 0 comp 2 0`, a starts at 3, A is 2 and B is 0, and the range runs from the
    // first bead of component 0 to the last of component 2. Errors return before any velocity is
    // written.
    while (a < nargs) {
        const char* word = words[a + 1];
        const bool comp = abbrev_match(word, "comp");
        const bool bead = !comp && abbrev_match(word, "bead");
        if (!comp && !bead) {
            complainf("!Unknown option `%s'", word);
            return;
        }
        if (a + 1 >= nargs) {
            complain("Missing a parameter");
            return;
        }
        int A, B, used;
        if (comp && abbrev_match(words[a + 2], "last")) {
            A = B = arena.component_count - 1;
            used = 2;
        } else {
            A = ivals[a + 1];
            // The second number is optional, so its kind is checked: in `comp 1 bead 5` the word
            // after 1 starts a new option.
            const bool two = a + 2 < nargs && (kinds[a + 2] & (kKindInteger | kKindReal));
            B = two ? ivals[a + 2] : A;
            used = two ? 3 : 2;
        }
        const int lo = std::min(A, B), hi = std::max(A, B);
        if (comp) {
            if (lo < 0 || hi >= arena.component_count) {
                complainf_int2("!Component numbers %d to %d out of range", lo, hi);
                return;
            }
            first = arena.components[lo].first;
            last = arena.components[hi].last;
        } else {
            first = lo;
            last = hi;
        }
        a += used;
    }
    if (first < 0 || last >= arena.bead_count) {
        complainf_int2("!Bead numbers %d to %d out of range", first, last);
        return;
    }
    for (int b = first; b <= last; ++b) {
        if (radial) {
            double u[3];
            vec3_zero(u);
            // Radial means away from the origin, or towards it for a negative S.
            vec3_normalize(u, arena.bead_pos[b]);
            vec3_scale(arena.bead_vel[b], u, S);
        } else {
            vec3_copy(arena.bead_vel[b], V);
        }
    }
}

void anchors_off() { forces.anchors_set = false; }

void register_forces_commands() {
    register_command("anchor", anchor_command);
    register_command("rocket", rocket_command);
    register_collision_commands();
    register_command("velocity,velo,veloc", velocity_command);
    arena.change_hooks.clear_anchors = anchors_off;
    add_reset_hook(reset_force_defaults, "forces");
    extras.anchor_point = anchor_of_bead;
}
