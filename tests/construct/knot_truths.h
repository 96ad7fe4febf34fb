// Knot-type facts of polygons, computed here from first principles so that
// the deformation tests do not lean on the program's own invariants: the
// linking number from the signed crossings of a projection, the writhe by
// the exact Gauss integral over pairs of segments, and the determinant from
// the colouring matrix of a projection, computed modulo a large prime.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "construct_fixture.h"

namespace truths {

// The polygon turned by a fixed rotation of no special angle, so that the
// projection along z is generic for the shapes the tests build.
inline std::vector<P3> generic(const std::vector<P3>& points) {
    const double a = 0.3716, b = 0.5293, c = 0.1187;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    std::vector<P3> out;
    for (const P3& p : points) {
        double x = p[0], y = ca * p[1] - sa * p[2], z = sa * p[1] + ca * p[2];
        double x2 = cb * x + sb * z, z2 = -sb * x + cb * z;
        out.push_back({cc * x2 - sc * y, sc * x2 + cc * y, z2});
    }
    return out;
}

inline int linking_number(const std::vector<P3>& a, const std::vector<P3>& b) {
    return sum(projection_crossings(generic(a), generic(b), false)) / 2;
}

// The Gauss integral of two segments: the solid angle they subtend of each
// other over 4 pi, signed.
inline double segment_pair_gauss(const P3& p1, const P3& p2, const P3& p3, const P3& p4) {
    auto sub = [](const P3& u, const P3& v) { return P3{u[0] - v[0], u[1] - v[1], u[2] - v[2]}; };
    auto cross = [](const P3& u, const P3& v) {
        return P3{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    };
    auto dot = [](const P3& u, const P3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    auto unit = [&](const P3& u) {
        const double l = std::sqrt(dot(u, u));
        return l > 0 ? P3{u[0] / l, u[1] / l, u[2] / l} : P3{0, 0, 0};
    };
    const P3 r13 = sub(p3, p1), r14 = sub(p4, p1), r23 = sub(p3, p2), r24 = sub(p4, p2);
    const P3 n1 = unit(cross(r13, r14)), n2 = unit(cross(r14, r24)), n3 = unit(cross(r24, r23)),
             n4 = unit(cross(r23, r13));
    auto as = [](double x) { return std::asin(std::max(-1.0, std::min(1.0, x))); };
    const double omega = as(dot(n1, n2)) + as(dot(n2, n3)) + as(dot(n3, n4)) + as(dot(n4, n1));
    const double sign = dot(cross(sub(p4, p3), sub(p2, p1)), r13) > 0 ? 1 : -1;
    return sign * omega / (4 * M_PI);
}

inline double writhe(const std::vector<P3>& k) {
    const size_t n = k.size();
    double w = 0;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            w += 2 * segment_pair_gauss(k[i], k[(i + 1) % n], k[j], k[(j + 1) % n]);
        }
    return w;
}

// |det| of a square integer matrix, exact while it is below 2^60.
inline int64_t abs_determinant(std::vector<std::vector<int64_t>> m) {
    const int64_t p = (int64_t(1) << 61) - 1;
    auto mul = [&](int64_t a, int64_t b) { return int64_t((__int128)a * b % p); };
    auto power = [&](int64_t a, int64_t e) {
        int64_t r = 1;
        for (; e; e >>= 1, a = mul(a, a))
            if (e & 1) r = mul(r, a);
        return r;
    };
    const size_t n = m.size();
    for (auto& row : m)
        for (auto& x : row) x = ((x % p) + p) % p;
    int64_t det = 1;
    for (size_t c = 0; c < n; ++c) {
        size_t r = c;
        while (r < n && m[r][c] == 0) ++r;
        if (r == n) return 0;
        if (r != c) {
            std::swap(m[r], m[c]);
            det = (p - det) % p;
        }
        det = mul(det, m[c][c]);
        const int64_t inv = power(m[c][c], p - 2);
        for (size_t i = c + 1; i < n; ++i) {
            const int64_t f = mul(m[i][c], inv);
            if (f == 0) continue;
            for (size_t j = c; j < n; ++j) m[i][j] = ((m[i][j] - mul(f, m[c][j])) % p + p) % p;
        }
    }
    return std::min(det, p - det);
}

// The determinant of the knot of a closed polygon: the colouring matrix of
// a projection (one row per crossing: twice the over-arc less the two
// under-arcs) with one row and column struck out. The projection is along
// z, after the generic turn unless turn is false (for flat diagrams).
inline int64_t determinant(const std::vector<P3>& knot, bool turn = true) {
    const std::vector<P3> k = turn ? generic(knot) : knot;
    const size_t n = k.size();
    struct Crossing {
        double over, under;   // places along the polygon: segment index + parameter
    };
    std::vector<Crossing> crossings;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            double s, t, za, zb;
            if (!projected_crossing(k[i], k[(i + 1) % n], k[j], k[(j + 1) % n], &s, &t, &za, &zb)) continue;
            const double a = i + s, b = j + t;
            crossings.push_back(za > zb ? Crossing{a, b} : Crossing{b, a});
        }
    const size_t m = crossings.size();
    if (m == 0) return 1;
    std::vector<double> unders;
    for (const Crossing& c : crossings) unders.push_back(c.under);
    std::sort(unders.begin(), unders.end());
    // Arc a runs from under-crossing a to under-crossing a + 1.
    auto arc_at = [&](double place) {
        const size_t i = std::upper_bound(unders.begin(), unders.end(), place) - unders.begin();
        return (i + m - 1) % m;
    };
    std::vector<std::vector<int64_t>> matrix(m, std::vector<int64_t>(m, 0));
    for (size_t c = 0; c < m; ++c) {
        const size_t after = std::lower_bound(unders.begin(), unders.end(), crossings[c].under) - unders.begin();
        const size_t before = (after + m - 1) % m;
        matrix[c][arc_at(crossings[c].over)] += 2;
        matrix[c][before] -= 1;
        matrix[c][after] -= 1;
    }
    if (m == 1) return 1;
    matrix.pop_back();
    for (auto& row : matrix) row.pop_back();
    return abs_determinant(matrix);
}

// Shortest distance from p to the closed polygon k.
inline double distance_to_polygon(const P3& p, const std::vector<P3>& k) {
    double best = 1e300;
    for (size_t i = 0; i < k.size(); ++i) {
        const P3 &a = k[i], &b = k[(i + 1) % k.size()];
        double d[3], w[3], dd = 0, t = 0;
        for (int c = 0; c < 3; ++c) {
            d[c] = b[c] - a[c];
            w[c] = p[c] - a[c];
            dd += d[c] * d[c];
            t += w[c] * d[c];
        }
        t = dd > 0 ? std::max(0.0, std::min(1.0, t / dd)) : 0;
        double s = 0;
        for (int c = 0; c < 3; ++c) s += (w[c] - t * d[c]) * (w[c] - t * d[c]);
        best = std::min(best, std::sqrt(s));
    }
    return best;
}

// Knots of n beads for the tests: the (2, 3) torus knot and the figure-eight
// knot, both far thicker than the safety distance.
inline std::vector<P3> trefoil(int n, double scale = 1) {
    std::vector<P3> k;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double w = 6 + 2.5 * std::cos(3 * t);
        k.push_back({scale * w * std::cos(2 * t), scale * w * std::sin(2 * t), scale * 2.5 * std::sin(3 * t)});
    }
    return k;
}

inline std::vector<P3> figure_eight(int n, double scale = 1) {
    std::vector<P3> k;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double w = 2 + std::cos(2 * t);
        k.push_back({scale * w * std::cos(3 * t), scale * w * std::sin(3 * t), scale * std::sin(4 * t)});
    }
    return k;
}

}  // namespace truths
