// Knots with known measures for the geometry and transform tests, written
// straight into the arena.
#pragma once

#include <cmath>
#include <vector>

#include "arena_fixture.h"
#include "core/interpreter.h"

// In a namespace of their own: other test fixtures of the same test program
// define helpers of the same names with other bodies.
namespace geometry_test {

// n points on a circle of radius r about (cx, cy, cz) in the plane normal
// to the given axis (0 x, 1 y, 2 z), starting on the first in-plane axis.
inline std::vector<Point3> circle_points(int n, double r, int axis = 2, double cx = 0,
                                         double cy = 0, double cz = 0) {
    std::vector<Point3> points;
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (int k = 0; k < n; ++k) {
        Point3 p = {cx, cy, cz};
        const double t = 2 * M_PI * k / n;
        p[a] += r * std::cos(t);
        p[b] += r * std::sin(t);
        points.push_back(p);
    }
    return points;
}

// The (2, 3) torus knot drawn near the xy plane: its projection along z is
// the standard three-crossing trefoil diagram.
inline std::vector<Point3> trefoil_points(int n) {
    std::vector<Point3> points;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * M_PI * k / n;
        const double r = 2 + std::cos(3 * t);
        points.push_back({r * std::cos(2 * t), r * std::sin(2 * t), std::sin(3 * t)});
    }
    return points;
}

// Two round components linked once: one in the xy plane about the origin,
// one in the xz plane about (1, 0, 0).
inline std::vector<TestComponent> hopf_link(int n) {
    return {{circle_points(n, 1, 2), true}, {circle_points(n, 1, 1, 1, 0, 0), true}};
}

// Runs a command line and returns what it printed.
inline std::string run(const std::string& line) {
    return shown([&] { execute_line(line); });
}

}  // namespace geometry_test
