// Shared set-up for the constructor tests: a fresh arena, commands run
// through the interpreter, and geometry read back from the arena.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../model/arena_fixture.h"
#include "construct/torus.h"
#include "core/interpreter.h"
#include "app/registrars.h"
#include "core/registry.h"

using P3 = std::array<double, 3>;

// Runs a command line as typed and returns what it printed.
inline std::string run(const std::string& line) {
    static bool registered = false;
    if (!registered) {
        init_commands();
        registered = true;
    }
    return shown([&] { execute_line(line); });
}

class ConstructTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        set_torus_wave_functions(0);
        knot_memory.undo_dirty = 0;
    }
};

inline std::vector<P3> component_points(int c) {
    std::vector<P3> points;
    const ComponentRecord& r = arena.components[c];
    for (int i = r.first; i <= r.last; ++i)
        points.push_back({arena.bead_pos[i][0], arena.bead_pos[i][1], arena.bead_pos[i][2]});
    return points;
}

// Whether segments p0-p1 and q0-q1 cross in the projection along z: 0 when
// not, else +1 or -1 by the turn from the first to the second. s and t are
// the places of the crossing along them (from 0 at the start up to 1, the
// end excluded), za and zb the heights there.
inline int projected_crossing(const P3& p0, const P3& p1, const P3& q0, const P3& q1, double* s, double* t,
                              double* za, double* zb) {
    const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
    const double ex = q1[0] - q0[0], ey = q1[1] - q0[1];
    const double den = dx * ey - dy * ex;
    if (den == 0) return 0;
    const double fx = q0[0] - p0[0], fy = q0[1] - p0[1];
    *s = (fx * ey - fy * ex) / den;
    *t = (fx * dy - fy * dx) / den;
    if (*s < 0 || *s >= 1 || *t < 0 || *t >= 1) return 0;
    *za = p0[2] + *s * (p1[2] - p0[2]);
    *zb = q0[2] + *t * (q1[2] - q0[2]);
    return den > 0 ? 1 : -1;
}

// Signed crossings of the projection along z between the closed polygons a
// and b (the same polygon when self is set, skipping adjacent segments):
// +1 where the crossing is right-handed.
inline std::vector<int> projection_crossings(const std::vector<P3>& a, const std::vector<P3>& b,
                                             bool self) {
    std::vector<int> signs;
    const size_t na = a.size(), nb = b.size();
    for (size_t i = 0; i < na; ++i) {
        for (size_t j = self ? i + 1 : 0; j < nb; ++j) {
            if (self && (j == i + 1 || (i == 0 && j == na - 1))) continue;
            const P3 &p0 = a[i], &p1 = a[(i + 1) % na], &q0 = b[j], &q1 = b[(j + 1) % nb];
            double s, t, za, zb;
            const int handed = projected_crossing(p0, p1, q0, q1, &s, &t, &za, &zb);
            if (handed != 0) signs.push_back(za > zb ? handed : -handed);
        }
    }
    return signs;
}

inline int sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
}

// Total turning of the angle atan2(v, u) along a closed polygon, in turns.
template <class F>
double winding(const std::vector<P3>& points, F angle_of) {
    double total = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        double d = angle_of(points[(i + 1) % points.size()]) - angle_of(points[i]);
        while (d > M_PI) d -= 2 * M_PI;
        while (d < -M_PI) d += 2 * M_PI;
        total += d;
    }
    return total / (2 * M_PI);
}
