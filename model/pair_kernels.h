// The inner loops of the cylinder-pair measures, over a table of cylinders
// laid out so that the compiler can vectorise them and the rows can be
// shared among threads. The pairs are those of the arena's pair iteration:
// every unordered pair of cylinders that share no bead. Each row's sum is
// formed on its own and the rows are added in order, so a result does not
// depend on how many threads ran.
#pragma once

#include <cstdint>

// Fills the table from the cylinders of the arena, taking the points from
// the given per-bead array (positions, or projected scratch coordinates).
void build_cylinder_table(const double (*points)[3]);

// Sums of the solid angles (crossing sum) and signed solid angles (writhe
// sum) over all pairs, before the division by 2 pi.
void solid_angle_sums(double* crossing_sum, double* writhe_sum);

// The solid-angle contribution of cylinders p1-p2 and p3-p4: false when it
// is not a number (the pair then counts for nothing); *sign is the sign of
// its writhe contribution (-1, 0 or 1).
bool solid_angle_pair(const double* p1, const double* p2, const double* p3, const double* p4,
                      double* omega, int* sign);

// Threads the pair loops may use; 0 means all cores. For tests and benchmarks.
void set_pair_threads(int threads);
