// How entangled the live knot looks: crossings of its projection along a
// direction and their average over random directions, the average
// crossing number and space writhe as Gauss double integrals over pairs of
// cylinders, the linking numbers of a link, and the most cylinders that one
// plane cuts, and the bridge number over random views.
//
// The crossing and plane counts write each bead's projected coordinates
// into the arena's previous positions, overwriting them.
#pragma once

#include "core/util/vec3.h"

struct CrossingMeasures {
    // Gauss accumulators: zeroed by every Gauss pass, divided by 2 pi at its end.
    double crossing_sum = 0;
    double writhe_sum = 0;
    double last_space_writhe = 0;  // the writhe left by the last Gauss pass
    int split_count = 1;           // parts per cylinder of the splitting pass
    double split_inverse = 1;
    double* linking = nullptr;  // components x components, only during acn_matrix
    int default_views = 1022;   // of `abn`
    // Whether the beads sit at a safe distance from each other: the movers
    // of the relaxation fill it. `acn test` draws knots until one is safe;
    // without the slot the first draw is taken.
    bool (*position_is_safe)() = nullptr;
    // What the bridge number needs of the crossing codes above this layer:
    // whether the knot may be projected (having reported why not when it
    // may not), and the bridge count of the knot's diagram along z, its
    // code printed unless `silent`. While they are empty there are no
    // bridge numbers.
    bool (*crossings_allowed)() = nullptr;
    int (*bridge_count_along_z)() = nullptr;
};
extern CrossingMeasures crossing_measures;

int projection_crossings(const Vec3 dir);
int max_plane_crossings(const Vec3 dir);
double average_crossing_number(int views, bool print);

// The exact pass by solid angles of cylinder pairs.
double gauss_acn();
double gauss_writhe();
void gauss_acn_writhe_out(double* acn, double* writhe);
// Midpoint approximation over all pairs; the writhe in last_space_writhe.
double gauss_acn_writhe();
// Midpoint approximation with each cylinder split in k parts (1..16): over
// pairs of different components, and over all pairs.
double split_gauss_acn(int k);
double split_gauss_acn_all(int k);
void acn_matrix();
// The bridge number averaged over random views; with more views than limit
// the views run with `silent` set.
double bridge_number_views(int views, int limit);

// Plain forms of the two hot passes, walking the pairs one by one through
// the arena's iterators; the fast forms above must agree with them.
int projection_crossings_reference(const Vec3 dir);
void gauss_acn_writhe_reference(double* acn, double* writhe);
