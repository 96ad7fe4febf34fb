// Diffusion-limited aggregation: a branching cluster of short segments grown
// by random walkers that stick where they come close to it. The cluster and
// the walkers are kept apart from the knot (deleting the knot leaves them),
// and the frame draws them while they are shown.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/registry.h"

struct DlaSegment {
    double start[3], end[3], mid[3];
};

// The occupied cells of the midpoint grid in an open-addressed table; each
// cell keeps its midpoints side by side, in the order they were filed.
struct MidpointGrid {
    struct Entry {
        double mid[3];
        int32_t segment;
    };
    static constexpr uint64_t kEmpty = ~uint64_t{0};   // no cell key has all bits set
    std::vector<uint64_t> keys;    // a power of two long, at most half full
    std::vector<int32_t> cell_of_slot;
    std::vector<std::vector<Entry>> cells;

    void clear();
    void add(uint64_t key, const double mid[3], int32_t segment);
    const std::vector<Entry>* cell(uint64_t key) const;   // null for an empty cell
};

struct DlaState {
    // The cluster in the order of creation; the list order decides ties.
    std::vector<DlaSegment> segments;
    double cluster_radius = 0;   // largest midpoint distance from the origin since the last init
    std::vector<std::array<double, 3>> walkers;
    double threshold = 0.1, threshold2 = 0.01;
    double capture2 = 0.0225;    // (1.5 x threshold)^2: midpoints beyond it are not looked at
    double step = 0.05, step2 = 0.0025;
    bool flat = false;           // 2-D mode: walks and releases stay in z = 0
    bool tubes = false;          // `dla luxo`: segments as cylinders
    bool shown = false;          // set once the cluster came from the knot; never cleared

    // The midpoints filed in cubic cells of at least the capture radius, so
    // a sticking test looks at the 27 cells round the walker instead of the
    // whole list. Rebuilt whenever the threshold changes.
    bool indexed = true;         // false: every test scans the whole list
    double cell = 0.15;
    MidpointGrid grid;
};
extern DlaState dla;

// Empties the cluster and the walkers and restores the threshold, the step
// size and 2-D mode (tube drawing keeps its setting); with REPORT it shows
// the new threshold and step size.
void dla_reset(bool report);
void dla_set_threshold(double threshold);
void dla_set_step(double step);
void dla_add_segment(const double a[3], const double b[3]);
void dla_clear_segments();   // the cluster radius stays
// Puts walker i back on the sphere of 1.08 x the cluster radius.
void dla_release(size_t i);
// N sweeps of every walker in index order; clears `dirty` at the end.
void dla_walk(int64_t sweeps);
// Draws the cluster and the walkers while they are shown.
void dla_draw();

// Registers `dla` and puts the cluster into the frame.
void register_dla_commands();
