// Warps of the whole knot: rolling a strip along x into a ring, rectangles
// and annuli onto annuli, the unit square onto an ear of a Lorenz template,
// and carrying a knot that lies in an annulus about the z axis along the
// band between the two components of an installed warping link.
#pragma once

#include <vector>

#include "model/knot.h"

struct WarpLink {
    std::vector<Point3> a, b;   // the two components of the link, bead by bead
    int n = 0;                  // points of each; 0: nothing installed
    double path_length = 0;     // length of the closed midline
    double scale = 0;           // across-band scale of the conformal frames
    double middle_radius = 0;   // of the last knot carried along
    int mode = 0;               // 0 conformal, 1 boundary, 2 bbconformal
};
extern WarpLink warp_link;

// Rolls the knot about the y axis so that x runs once round a circle whose
// circumference is the knot's extent in x plus the gap (1.0 when count is
// below 2), the seam at x = 0; only `dirty` is set. The word is not read.
void wrap_x_into_circle(const char* word, int count, double gap);

void register_warp_commands();
