// Coordinate maps of the whole knot (`trform`): a polynomial in the
// distance from the z axis, toroidal to Cartesian coordinates, the
// Legendrian lift, placement on an icosahedron face, a stretch of the angle
// about the z axis, a conformal map of the square onto the disk, and the
// subdivision of long edges.
#pragma once

// The body of `trform`: the keyword, the second argument's integer, the
// argument count and the reals of the second to fourth arguments.
void trform_knot(const char* keyword, int integer2, int nargs, double v1, double v2, double v3);

// The conformal map of the square [-1, 1]^2 onto the unit disk of the
// `conformal` map, one point (x, y) in place.
void conformal_square_to_disk(double* x, double* y);
