// Thick polylines: a circular tube of fixed radius wrapped around any
// polyline, point by point, its quads streamed through the geometry sink.
// A simpler sibling of the smooth tube: no Bezier sampling, no radius
// function, no twist and no closing seam; the first ring stands at the
// first point, so the tube covers the whole polyline. It keeps its own
// tables and rings, so it may run while no knot is drawn.
#pragma once

#include <vector>

#include "render/tube.h"

struct ThickLineState {
    int sides = 0;            // 5 .. 40, as last set
    double radius = -1;
    double cos_r[42] = {}, sin_r[42] = {};   // radius cos and sin of j 360/n degrees
    std::vector<TubePoint> prev_vertex, prev_normal, cur_vertex, cur_normal;
    bool starting = false;    // the next point is the first of a polyline
    bool first_ring = false;  // the next point builds the first two rings
    TubePoint prev_point{}, prev_n{}, prev_b{};
    TubePoint first_n{}, first_b{}, first_point{};
};
extern ThickLineState thick_line;

void thickline_begin(int sides, double radius);
void thickline_add_point(const double* p);
