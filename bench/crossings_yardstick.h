// The crossings of a closed polygon's projection along z found through a
// plain uniform grid on one thread, built -O2: the yardstick the crossing
// table is measured by.
#pragma once

#include <vector>

struct GridCrossing {
    int over, under;                  // first beads of the two segments
    double over_parameter, under_parameter;
    int sign;                         // +1 right-handed
};

// The crossings of the closed polygon of n points (x, y, z triples), each
// pair of segments that share no bead once, in the order of the cells.
std::vector<GridCrossing> grid_crossings_yardstick(const double (*pos)[3], int n);
