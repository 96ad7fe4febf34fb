// Small solids that mark points of the scene (the rotors): a wire
// tetrahedron or icosahedron, in the current colour and material.
#pragma once

enum : int {
    kMarkerTetrahedron = 0,
    kMarkerIcosahedron = 1,
};

// The solid of that kind (any kind but the tetrahedron's draws the
// icosahedron) centred at the point, its corners SCALE away from it.
// Nothing without graphics.
void draw_marker_solid(const double* point, int kind, double scale);
