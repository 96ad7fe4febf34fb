// The round shapes: circles, straight lines, helices and cubic Bezier arcs.
#pragma once

#include <cstdint>

#include "core/util/vec3.h"

// What `line` remembers between commands.
struct LineSettings {
    double incr[3] = {0, 0, 1};   // step from the start point of the plain forms
    double from[3] = {0, 0, 0};
    double to[3] = {0, 0, 0};
    double trim = 0.0;            // taken off both ends by the keyword form
    int32_t low = 15;             // bead counts are drawn from low ... high
    int32_t high = 15;
};

// The last helix built, for "helix NBEADS ...".
struct HelixMemory {
    bool built = false;
    double inner = 0, outer = 0, rise = 0, turns = 0, fx = 0, fy = 0;
};

struct BezierArcState {
    double control[4][3] = {};   // P0 ... P3
    int endpoints = 0;           // ends placed on the utility sphere so far (0, 1, 2)
    double latitude = 0;         // degrees
    double longitude = 0;
    bool initialised = false;
};

struct ShapeState {
    LineSettings line;
    HelixMemory helix;
    BezierArcState arc;
};
extern ShapeState shapes;

void reset_line_settings();
// Control points to the origin, no ends placed, latitude and longitude 0.
void clear_arc_state();

// Appends a closed circle of n beads about centre in the plane of the unit
// vectors u and v, starting at centre + radius u and turning from u to v.
void construct_unknot(int32_t n, const Vec3 u, const Vec3 v, const Vec3 centre, double radius);
// Appends an open line of n beads from p0 to p1, both first moved inwards
// by trim. p0 ends one step beyond p1, and a trimmed p1 stays trimmed.
bool construct_line(Vec3 p0, Vec3 p1, int32_t n, double trim);
// Appends an open arc of n beads on the Bezier curve of the stored control
// points.
bool construct_bezier(int32_t n);
// Writes the m + 1 points B(i / m), i = 0 ... m, of the cubic Bezier curve.
void bezier_curve_points(double (*out)[3], int32_t m, const Vec3 p0, const Vec3 p1,
                         const Vec3 p2, const Vec3 p3);

// Builds an open helix of n beads climbing `rise` per turn over `turns`
// turns, centred on the origin in z, its radius growing from inner to outer;
// fx and fy are the angular frequencies of x and y. Names the knot by the
// helix's description. Reports and returns false for fewer than 4 beads.
bool construct_helix(int32_t n, double inner, double outer, double rise, double turns,
                     double fx, double fy);
