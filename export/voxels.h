// The knot as cubic grids of bytes. Stamping samples every segment and
// sets a small cube of cells round each sample; `voxel` writes such a grid
// as raw slice files beside a dimension file, the density maps and the
// lattice code stamp their own grids the same way, and a grid can be
// projected along z into an image. `ovoxel` samples the beads' potential
// at every cell instead.
//
// A grid of side n holds n^3 bytes, cell (x, y, z) at (z n + y) n + x, the
// knot's origin at cell n / 2 on each axis.
#pragma once

#include <cstdint>

constexpr int kVoxelMinSize = 5;      // the smallest grid a stamped cell fits in
constexpr int kVoxelMaxSize = 1024;

// The cell of a grid of side n, x fastest.
inline int64_t voxel_index(int n, int x, int y, int z) {
    return (static_cast<int64_t>(z) * n + y) * n + x;
}

// Stamps every segment of every component into GRID: STEPS samples per
// segment of the knot scaled by SCALE, each setting the cube of side
// 2 R + 1 round its cell (clamped to [2, n - 3]) to STAMP; a sample in the
// cell of the one before it is skipped. Cells outside the grid are never
// written. Nothing without components or with STEPS below 1.
void voxelize_knot(unsigned char* grid, int n, int steps, int r, unsigned char stamp,
                   double scale);
// The same, answering the number of components (for the lattice code).
int voxelize_knot2(unsigned char* grid, int n, int steps, int r, unsigned char stamp,
                   double scale);
// Replaces the first n^2 bytes by the projection along z: each column's
// bytes read as signed values, summed, times MULTIPLIER / n, rounded and
// limited to 0 ... 255.
void voxel_downsample(unsigned char* grid, int n, double multiplier);

// The low byte of the integer part of V, as a wrapping conversion keeps it
// (values beyond every integer type included); 0 for a value that is not
// finite.
unsigned char voxel_low_byte(double v);

// True when N is a grid size the writers accept; otherwise reports.
bool voxel_size_accepted(int64_t n);

// The bodies of `voxel` and `ovoxel`.
void voxel_write_slices(int n, int steps, int r);
double voxel_auto_scale(int n, const char* word, int nargs, double scale);

void register_voxel_commands();   // voxel, ovoxel
