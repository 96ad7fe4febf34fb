// The inner loops of the cylinder-pair measures, over a table of cylinders
// laid out so that the compiler can vectorise them and the rows can be
// shared among threads. The pairs are those of the arena's pair iteration:
// every unordered pair of cylinders that share no bead, but for the pairs
// of one component that meet end to start (cylinders_touch), which the
// sums and the closest-pair search take as neighbours. Each row's sum is
// formed on its own and the rows are added in order, so a result does not
// depend on how many threads ran.
#pragma once

#include <cstdint>

// Which cylinders the table holds: those of the arena's cylinder iterators
// (an open component has no closing cylinder), or one from every bead to
// its ring successor (an open component's closing gap included; its first
// and last cylinder then share a bead, as in a closed one).
enum class CylinderSet { Cylinders, Ring };

// Fills the table from the cylinders of the arena, taking the points from
// the given per-bead array (positions, or projected scratch coordinates).
void build_cylinder_table(const double (*points)[3], CylinderSet set = CylinderSet::Cylinders);

// Sum of |a| |b| / d^2 over the pairs of the table (cylinders a and b, d
// their segment_distance), or over the pairs of different components only.
double md_pair_sum(bool other_components_only);

// Sum of the segment-pair kernel's value (segment_pair_force with its value
// wanted) over all ordered pairs of different cylinders of the table.
double symm_pair_sum();

// The closest pair of the table (or of different components): the
// smallest segment_distance and the beads that start the two cylinders, the
// first such pair in the order of the plain walk (rows, then columns, a
// strictly smaller distance replacing the best). 1e18 and (-1, -1) without
// a pair.
struct ClosestPair {
    double distance = 1e18;
    int32_t first = -1, second = -1;
};
ClosestPair closest_cylinder_pair(bool other_components_only);

// The largest, over the cylinders of one component, of the smallest
// distance to a cylinder of another.
double max_nearest_distance(int from_component, int to_component);

// segment_distance from cylinder r to every cylinder of the table, into
// out[0 .. count-1], as the sums and searches see it.
void table_distances(int r, double* out);

// Sums of the solid angles (crossing sum) and signed solid angles (writhe
// sum) over all pairs, before the division by 2 pi.
void solid_angle_sums(double* crossing_sum, double* writhe_sum);

// The solid-angle contribution of cylinders p1-p2 and p3-p4: false when it
// is not a number (the pair then counts for nothing); *sign is the sign of
// its writhe contribution (-1, 0 or 1). A cross product of two differences
// that is rounding noise (three of the points in line) counts as zero, so
// that pieces of one straight edge have no solid angle.
bool solid_angle_pair(const double* p1, const double* p2, const double* p3, const double* p4,
                      double* omega, int* sign);

// Threads the pair loops may use; 0 means all cores. For tests and benchmarks.
void set_pair_threads(int threads);
