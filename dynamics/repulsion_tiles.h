// The all-pairs repulsion of the relaxation step, cut into tiles that are
// shared among threads.
#pragma once

#include <cstdint>

struct RepulsionPairs {
    const double (*pos)[3];
    const int32_t* prev;   // a bead's neighbours exert no repulsion on it
    const int32_t* next;
    int n;
    double k_charge;
    double exponent;   // of the squared distance, floored at `floor2`
    double floor2;
    double cutoff2;    // pairs farther apart than this (squared) are skipped
};

// Adds to force[b] the repulsion k_charge d / max(d^2, floor2)^exponent,
// d = pos[i] - pos[j], of every pair i < j that are not neighbours (and
// the opposite to force[j]). The sums are taken in an order that does not
// depend on the number of threads, so neither does the result. False, with
// nothing added, when there is no memory for the tiles.
bool tiled_repulsion(const RepulsionPairs& pairs, double (*force)[3]);

// The processors this process may run on (a restricted affinity counts).
int usable_cpus();
