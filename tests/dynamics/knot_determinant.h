// The knot type of the arena's one-component knot, told by its determinant:
// the colouring matrix of the crossings seen along z, after the knot is
// turned to a generic direction.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "invariants/crossing_table.h"
#include "model/arena.h"

// Turns the arena knot to a direction in which no lattice edge projects
// onto another or onto a point.
inline void turn_generic() {
    const double a = 0.3719, b = 0.5233, c = 0.1381;
    for (int i = 0; i < arena.bead_count; ++i) {
        double* p = arena.bead_pos[i];
        double x = p[0], y = p[1], z = p[2];
        double t = std::cos(a) * y - std::sin(a) * z;
        z = std::sin(a) * y + std::cos(a) * z;
        y = t;
        t = std::cos(b) * x + std::sin(b) * z;
        z = -std::sin(b) * x + std::cos(b) * z;
        x = t;
        t = std::cos(c) * x - std::sin(c) * y;
        y = std::sin(c) * x + std::cos(c) * y;
        x = t;
        p[0] = x;
        p[1] = y;
        p[2] = z;
    }
}

// |det| of a square matrix by elimination with partial pivoting.
inline long abs_determinant(std::vector<std::vector<long double>> m) {
    const size_t n = m.size();
    long double det = 1;
    for (size_t k = 0; k < n; ++k) {
        size_t pivot = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::fabs(m[i][k]) > std::fabs(m[pivot][k])) pivot = i;
        if (m[pivot][k] == 0) return 0;
        std::swap(m[pivot], m[k]);
        det *= m[k][k];
        for (size_t i = k + 1; i < n; ++i) {
            const long double f = m[i][k] / m[k][k];
            for (size_t j = k; j < n; ++j) m[i][j] -= f * m[k][j];
        }
    }
    return std::lround(std::fabs(static_cast<double>(det)));
}

// The determinant of the one-component arena knot seen along z: every
// crossing says twice its over arc equals the two under arcs; any minor of
// that matrix of order n - 1 is the determinant.
inline long knot_determinant_here() {
    const int n = compute_crossings();
    if (n <= 1) {
        free_crossings();
        return 1;
    }
    std::vector<int> over(n, -1), in(n, -1), out(n, -1);
    int arc = 0;
    const ComponentRecord& r = arena.components[0];
    for (int b = r.first; b <= r.last; ++b)
        for (CrossingRecord* c = crossing_table.chain_head[b]; c; c = chain_next(c, b)) {
            if (c->over_bead == b) {
                over[c->id] = arc;
            } else {
                in[c->id] = arc;
                out[c->id] = ++arc;
            }
        }
    free_crossings();
    // The stretch after the last under passage is the one before the first.
    for (int k = 0; k < n; ++k) {
        if (over[k] == n) over[k] = 0;
        if (in[k] == n) in[k] = 0;
        if (out[k] == n) out[k] = 0;
    }
    std::vector<std::vector<long double>> m(n - 1, std::vector<long double>(n - 1, 0));
    for (int k = 0; k < n - 1; ++k) {
        auto add = [&](int column, long double v) {
            if (column < n - 1) m[k][column] += v;
        };
        add(over[k], 2);
        add(in[k], -1);
        add(out[k], -1);
    }
    return abs_determinant(m);
}

