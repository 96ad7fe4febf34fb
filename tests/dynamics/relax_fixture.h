// Knots written straight into the arena for the relaxation tests, and
// measurements computed here independently of the relaxation code.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "../model/arena_fixture.h"
#include "../model/pair_truths.h"
#include "core/interpreter.h"
#include "core/util/vec3.h"
#include "dynamics/bead_weights.h"
#include "dynamics/forces.h"
#include "dynamics/movers.h"
#include "dynamics/relax.h"

// Fresh arena, default parameters and force settings, no graphics.
inline void fresh_relaxation() {
    fresh_arena();
    reset_force_defaults();
    update_force_constants();
    bead_weights.in_use = false;
    channels.graphics = 0;
    interp.running = 1;
    relax.relaxing = 0;
    params.verbose = 0;
}

// The knot, with zero velocities and forces.
inline void set_knot(const std::vector<TestComponent>& components) {
    set_arena(components);
    zero_velocities_and_forces();
}

inline void run_steps(int n) {
    relax.relaxing = 1;
    for (int i = 0; i < n; ++i) relax_step();
    relax.relaxing = 0;
}

// The (2, 3) torus knot: a trefoil of n beads on a torus of radii R and r.
inline std::vector<Point3> trefoil_points(int n, double R, double r) {
    std::vector<Point3> p;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double w = R + r * std::cos(3 * t);
        p.push_back({w * std::cos(2 * t), w * std::sin(2 * t), r * std::sin(3 * t)});
    }
    return p;
}

// A circle of n beads of radius R about centre c in the plane spanned by
// the unit axes u and v.
inline std::vector<Point3> ring_points(int n, double R, Point3 c, Point3 u, Point3 v,
                                       double phase = 0) {
    std::vector<Point3> p;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n + phase;
        Point3 q;
        for (int k = 0; k < 3; ++k) q[k] = c[k] + R * (std::cos(t) * u[k] + std::sin(t) * v[k]);
        p.push_back(q);
    }
    return p;
}

// The smallest distance between two segments of the arena that share no bead.
inline double min_nonadjacent_distance() {
    std::vector<int> starts, comps;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        const int end = r.closed ? r.last : r.last - 1;
        for (int k = r.first; k <= end; ++k) {
            starts.push_back(k);
            comps.push_back(c);
        }
    }
    double best = 1e300;
    for (size_t i = 0; i < starts.size(); ++i)
        for (size_t j = i + 1; j < starts.size(); ++j) {
            const int a = starts[i], an = arena.bead_next[a], b = starts[j], bn = arena.bead_next[b];
            if (a == b || a == bn || an == b || an == bn) continue;
            best = std::min(best, pair_truths::segment_to_segment(arena.bead_pos[a], arena.bead_pos[an],
                                                                  arena.bead_pos[b], arena.bead_pos[bn]));
        }
    return best;
}

// The linking number of two closed components from the signed crossings of
// their projection on the xy plane.
inline int linking_number(int ca, int cb) {
    const ComponentRecord& A = arena.components[ca];
    const ComponentRecord& B = arena.components[cb];
    int twice = 0;
    for (int i = A.first; i <= A.last; ++i)
        for (int j = B.first; j <= B.last; ++j) {
            const double* p0 = arena.bead_pos[i];
            const double* p1 = arena.bead_pos[arena.bead_next[i]];
            const double* q0 = arena.bead_pos[j];
            const double* q1 = arena.bead_pos[arena.bead_next[j]];
            const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
            const double ex = q1[0] - q0[0], ey = q1[1] - q0[1];
            const double den = dx * ey - dy * ex;
            if (den == 0) continue;
            const double s = ((q0[0] - p0[0]) * ey - (q0[1] - p0[1]) * ex) / den;
            const double t = ((q0[0] - p0[0]) * dy - (q0[1] - p0[1]) * dx) / den;
            if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
            const double za = p0[2] + s * (p1[2] - p0[2]);
            const double zb = q0[2] + t * (q1[2] - q0[2]);
            // A over B with B crossing from right to left counts +1.
            twice += (za > zb) == (den > 0) ? 1 : -1;
        }
    return twice / 2;
}

inline std::vector<double> edge_lengths(int c) {
    const ComponentRecord& r = arena.components[c];
    std::vector<double> out;
    for (int k = r.first; k <= r.last; ++k)
        out.push_back(vec3_distance(arena.bead_pos[k], arena.bead_pos[arena.bead_next[k]]));
    return out;
}

// Energy whose negative gradient is the default step's force: the cubic
// neighbour springs (k L^4 / 4) and the repulsion of non-neighbours
// (k_c / ((power - 1) d^(power - 1)), distances above the floor).
inline double spring_repulsion_energy() {
    const double ks = forces.k_spring, kc = forces.k_charge, p = params.power;
    double e = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        const int end = r.closed ? r.last : r.last - 1;
        for (int k = r.first; k <= end; ++k)
            e += ks * std::pow(vec3_distance(arena.bead_pos[k], arena.bead_pos[arena.bead_next[k]]), 4) / 4;
    }
    for (int i = 0; i < arena.bead_count; ++i)
        for (int j = i + 1; j < arena.bead_count; ++j) {
            if (arena.bead_next[i] == j || arena.bead_prev[i] == j) continue;
            const double d = vec3_distance(arena.bead_pos[i], arena.bead_pos[j]);
            e += kc / ((p - 1) * std::pow(d, p - 1));
        }
    return e;
}

// The number of Fox 3-colourings of a one-component knot, from its
// projection on the xy plane: 3 for the unknot, 9 for the trefoil. Arcs run
// from one undercrossing to the next; at every crossing twice the colour of
// the over-arc equals the sum of the two under-arcs' colours, mod 3.
inline int three_colourings(int c) {
    const ComponentRecord& r = arena.components[c];
    const int n = r.last - r.first + 1;
    struct Crossing {
        int over;       // segment index along the knot
        double under_at;  // position along the knot of the undercrossing
    };
    std::vector<Crossing> crossings;
    auto P = [&](int k) { return arena.bead_pos[r.first + (k % n)]; };
    for (int a = 0; a < n; ++a)
        for (int b = a + 2; b < n; ++b) {
            if (a == 0 && b == n - 1) continue;
            const double *p0 = P(a), *p1 = P(a + 1), *q0 = P(b), *q1 = P(b + 1);
            const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
            const double ex = q1[0] - q0[0], ey = q1[1] - q0[1];
            const double den = dx * ey - dy * ex;
            if (den == 0) continue;
            const double s = ((q0[0] - p0[0]) * ey - (q0[1] - p0[1]) * ex) / den;
            const double t = ((q0[0] - p0[0]) * dy - (q0[1] - p0[1]) * dx) / den;
            if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
            const double za = p0[2] + s * (p1[2] - p0[2]), zb = q0[2] + t * (q1[2] - q0[2]);
            if (za > zb) crossings.push_back({a, b + t});
            else crossings.push_back({b, a + s});
        }
    const int m = int(crossings.size());
    if (m == 0) return 3;
    // Arc j starts after the j-th undercrossing along the knot.
    std::vector<double> unders;
    for (const Crossing& x : crossings) unders.push_back(x.under_at);
    std::sort(unders.begin(), unders.end());
    auto arc_at = [&](double pos) {   // the arc that holds this position
        const int k = int(std::upper_bound(unders.begin(), unders.end(), pos) - unders.begin());
        return (k + m - 1) % m;
    };
    std::vector<std::vector<int>> rows;
    for (const Crossing& x : crossings) {
        std::vector<int> row(m, 0);
        const int k = int(std::lower_bound(unders.begin(), unders.end(), x.under_at) - unders.begin());
        const int before = (k + m - 1) % m, after = k;
        const int over = arc_at(x.over + 0.5);
        row[over] = (row[over] + 2) % 3;
        row[before] = (row[before] + 2) % 3;
        row[after] = (row[after] + 2) % 3;
        rows.push_back(row);
    }
    // Rank over the integers mod 3.
    int rank = 0;
    for (int col = 0; col < m && rank < m; ++col) {
        int pivot = -1;
        for (int i = rank; i < m; ++i)
            if (rows[i][col]) pivot = i;
        if (pivot < 0) continue;
        std::swap(rows[rank], rows[pivot]);
        const int inv = rows[rank][col];   // 1 and 2 are their own inverses mod 3
        for (int& v : rows[rank]) v = v * inv % 3;
        for (int i = 0; i < m; ++i)
            if (i != rank && rows[i][col]) {
                const int f = rows[i][col];
                for (int j = 0; j < m; ++j) rows[i][j] = ((rows[i][j] - f * rows[rank][j]) % 3 + 3) % 3;
            }
        ++rank;
    }
    int count = 1;
    for (int i = 0; i < m - rank; ++i) count *= 3;
    return count;
}
