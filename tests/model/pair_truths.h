// Truths for the cylinder-pair measures worked out here, apart from the
// program's own formulas: the Gauss double integral of the knot by
// quadrature, and the exact distance of two segments; and curves that keep
// their shape with beads in straight runs or repeated.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "arena_fixture.h"
#include "model/arena.h"

namespace pair_truths {

inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The distance from p to the segment a-b.
inline double point_to_segment(const double* p, const double* a, const double* b) {
    double e[3], w[3];
    for (int k = 0; k < 3; ++k) e[k] = b[k] - a[k], w[k] = p[k] - a[k];
    const double ee = dot(e, e);
    const double s = ee > 0 ? std::clamp(dot(w, e) / ee, 0.0, 1.0) : 0.0;
    double d2 = 0;
    for (int k = 0; k < 3; ++k) d2 += (a[k] + s * e[k] - p[k]) * (a[k] + s * e[k] - p[k]);
    return std::sqrt(d2);
}

// The closest approach of two segments: inside both (where the two lines
// come closest) or at an end of one of them.
inline double segment_to_segment(const double* a0, const double* a1, const double* b0,
                                 const double* b1) {
    double best = std::min({point_to_segment(a0, b0, b1), point_to_segment(a1, b0, b1),
                            point_to_segment(b0, a0, a1), point_to_segment(b1, a0, a1)});
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) u[k] = a1[k] - a0[k], v[k] = b1[k] - b0[k], w[k] = a0[k] - b0[k];
    const double a = dot(u, u), b = dot(u, v), c = dot(v, v), d = dot(u, w), e = dot(v, w);
    const double det = a * c - b * b;
    if (det > 1e-12 * a * c) {
        const double s = (b * e - c * d) / det, t = (a * e - b * d) / det;
        if (s > 0 && s < 1 && t > 0 && t < 1) {
            double d2 = 0;
            for (int k = 0; k < 3; ++k) d2 += (w[k] + s * u[k] - t * v[k]) * (w[k] + s * u[k] - t * v[k]);
            best = std::min(best, std::sqrt(d2));
        }
    }
    return best;
}

// The corners' polygon with every edge cut into the given number of equal
// pieces: the same curve, with beads in straight runs.
inline std::vector<Point3> cut_edges(const std::vector<Point3>& corners, int pieces) {
    std::vector<Point3> points;
    for (size_t k = 0; k < corners.size(); ++k) {
        const Point3& a = corners[k];
        const Point3& b = corners[(k + 1) % corners.size()];
        for (int i = 0; i < pieces; ++i) {
            const double t = static_cast<double>(i) / pieces;
            points.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
        }
    }
    return points;
}

// The points with bead k written twice (an edge of no length), or three
// times.
inline std::vector<Point3> repeat_bead(std::vector<Point3> points, int k, int copies = 1) {
    points.insert(points.begin() + k, copies, points[k]);
    return points;
}

// The cylinders of the arena as (start, end) bead pairs, closing ones included.
struct Cylinder {
    int start, end, component;
};
inline std::vector<Cylinder> cylinders() {
    std::vector<Cylinder> all;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        const int last = r.closed ? r.last : r.last - 1;
        for (int i = r.first; i <= last; ++i) all.push_back({i, i == r.last ? r.first : i + 1, c});
    }
    return all;
}

inline bool share_a_point(const Cylinder& p, const Cylinder& q) {
    const double (*x)[3] = arena.bead_pos;
    for (int a : {p.start, p.end})
        for (int b : {q.start, q.end})
            if (x[a][0] == x[b][0] && x[a][1] == x[b][1] && x[a][2] == x[b][2]) return true;
    return false;
}

// Six-point Gauss-Legendre on [0, 1].
constexpr double kNodes[6] = {0.033765242898423975, 0.16939530676686776, 0.38069040695840156,
                              0.61930959304159844, 0.83060469323313224, 0.96623475710157603};
constexpr double kWeights[6] = {0.085662246189585, 0.180380786524069, 0.233956967286346,
                                0.233956967286346, 0.180380786524069, 0.085662246189585};

// The integral over the two segments of (t1 x t2) . (x - y) / |x - y|^3 and
// of its absolute value, halving the longer segment until both are short
// against how far apart they can be.
inline void gauss_integral(const double* a0, const double* a1, const double* b0, const double* b1,
                           int depth, double* unsigned_sum, double* signed_sum) {
    double t1[3], t2[3], ma[3], mb[3];
    for (int k = 0; k < 3; ++k) {
        t1[k] = a1[k] - a0[k], t2[k] = b1[k] - b0[k];
        ma[k] = (a0[k] + a1[k]) / 2, mb[k] = (b0[k] + b1[k]) / 2;
    }
    const double la = std::sqrt(dot(t1, t1)), lb = std::sqrt(dot(t2, t2));
    double gap[3];
    for (int k = 0; k < 3; ++k) gap[k] = ma[k] - mb[k];
    const double apart = std::sqrt(dot(gap, gap)) - (la + lb) / 2;
    if (std::max(la, lb) > 0.25 * apart && depth < 40) {
        if (la >= lb) {
            gauss_integral(a0, ma, b0, b1, depth + 1, unsigned_sum, signed_sum);
            gauss_integral(ma, a1, b0, b1, depth + 1, unsigned_sum, signed_sum);
        } else {
            gauss_integral(a0, a1, b0, mb, depth + 1, unsigned_sum, signed_sum);
            gauss_integral(a0, a1, mb, b1, depth + 1, unsigned_sum, signed_sum);
        }
        return;
    }
    const double n[3] = {t1[1] * t2[2] - t1[2] * t2[1], t1[2] * t2[0] - t1[0] * t2[2],
                         t1[0] * t2[1] - t1[1] * t2[0]};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            double r[3];
            for (int k = 0; k < 3; ++k) r[k] = a0[k] + kNodes[i] * t1[k] - b0[k] - kNodes[j] * t2[k];
            const double rr = std::sqrt(dot(r, r));
            const double g = kWeights[i] * kWeights[j] * dot(n, r) / (rr * rr * rr);
            *unsigned_sum += std::fabs(g);
            *signed_sum += g;
        }
}

// The average crossing number and the space writhe of the knot in the
// arena: (1 / 4 pi) times the double integral of |g| and of g over the
// curve, that is (1 / 2 pi) times the sum over unordered pairs of
// cylinders. Two cylinders through one point lie in one plane, where the
// integrand vanishes; a cylinder of no length adds nothing.
struct GaussTruth {
    double acn = 0, writhe = 0;
};
inline GaussTruth gauss_by_quadrature() {
    const std::vector<Cylinder> all = cylinders();
    double unsigned_sum = 0, signed_sum = 0;
    for (size_t p = 0; p < all.size(); ++p)
        for (size_t q = p + 1; q < all.size(); ++q) {
            if (share_a_point(all[p], all[q])) continue;
            gauss_integral(arena.bead_pos[all[p].start], arena.bead_pos[all[p].end],
                           arena.bead_pos[all[q].start], arena.bead_pos[all[q].end], 0,
                           &unsigned_sum, &signed_sum);
        }
    return {unsigned_sum / (2 * M_PI), signed_sum / (2 * M_PI)};
}

// Sums over the pairs of cylinders that meet nowhere along the curve (no
// shared bead, no repeated bead between them) of the exact distance and of
// the MD term |a| |b| / d^2, and the smallest distance.
struct DistanceTruth {
    double distance_sum = 0, md = 0, smallest = 1e18;
};
inline DistanceTruth distances_exactly() {
    const std::vector<Cylinder> all = cylinders();
    const double (*x)[3] = arena.bead_pos;
    DistanceTruth t;
    for (size_t p = 0; p < all.size(); ++p)
        for (size_t q = p + 1; q < all.size(); ++q) {
            const Cylinder &a = all[p], &b = all[q];
            if (a.start == b.end || a.end == b.start) continue;
            const bool same = a.component == b.component;
            if (same && share_a_point(a, b)) continue;
            const double d = segment_to_segment(x[a.start], x[a.end], x[b.start], x[b.end]);
            double u[3], v[3];
            for (int k = 0; k < 3; ++k) u[k] = x[a.end][k] - x[a.start][k], v[k] = x[b.end][k] - x[b.start][k];
            t.distance_sum += d;
            t.md += std::sqrt(dot(u, u)) * std::sqrt(dot(v, v)) / (d * d);
            t.smallest = std::min(t.smallest, d);
        }
    return t;
}

}  // namespace pair_truths
