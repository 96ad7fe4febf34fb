// The all-pairs repulsion written as the plainest loop, one thread, built
// with -O3 -march=native: the yardstick the relaxation step is measured by.
#pragma once

// Adds to force[b] the repulsion k / d^5 (d^2 floored at 0.01) of every
// bead that is not b's neighbour, over the pairs i < j.
void plain_repulsion_yardstick(const double (*pos)[3], const int* prev, const int* next, int n,
                               double k_charge, double (*force)[3]);
