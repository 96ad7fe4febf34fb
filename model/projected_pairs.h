// The cylinder pairs of the arena whose projections may meet, found through
// a uniform grid over the projected cylinders instead of by trying every
// pair.
//
// Each pass gives exactly the pairs of the matching plain iteration of the
// arena (for_each_cylinder_pair, for_each_close_cylinder_pair) whose boxes in
// the plane (the x and y of the given per-bead points, touching boxes
// included) overlap, and gives them in the plain iteration's order. A test
// that can only succeed for overlapping boxes (a plane crossing, for
// instance) therefore sees the same pairs in the same order as it would in
// the plain walk, and whatever it builds comes out the same.
//
// The passes share one grid: the pair function must not start another pass.
// Cylinders with a coordinate that is not finite pair with every cylinder.
#pragma once

#include <cstdint>
#include <vector>

using CylinderPairFn = void (*)(int i, int ci, int j, int cj);

void for_each_overlapping_cylinder_pair(const double (*points)[3], CylinderPairFn fn);
void for_each_overlapping_close_cylinder_pair(const double (*points)[3], CylinderPairFn fn);

// The pairs of for_each_overlapping_cylinder_pair row by row, for a pass
// that shares the rows among threads. Row k is cylinder k of the pair order
// (its start bead and component below); its partners are the later
// cylinders it pairs with, ascending. Each thread brings scratch of its own.
struct PairRowScratch {
    std::vector<int32_t> partners;   // cylinder numbers
};
// Files the cylinders of these points on up to THREADS threads (0: as
// many as pay for a grid of that size) and returns the number of rows.
int build_overlapping_pairs(const double (*points)[3], int threads = 0);
// The same rows for every bead's segment to its next bead, the closing
// segment of an open component included; a segment pairs with every later
// one except those of its own bead's two neighbours.
int build_overlapping_segment_pairs(const double (*points)[3]);
void overlapping_partners(int row, PairRowScratch& scratch);
int cylinder_bead(int k);
int cylinder_component(int k);
