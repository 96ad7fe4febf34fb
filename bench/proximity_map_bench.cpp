// The proximity map's table for 1,500 beads (the default bead limit) in the
// segment and bead modes, beside a plain double loop over segment_distance
// filling the same packed table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_knots.h"
#include "core/util/segments.h"
#include "invariants/proximity_map.h"
#include "model/arena.h"

namespace {

// The angle stops one step short of a full turn, so the last bead does not fall on bead 0; the
// segment between them closes the knot. The distance from the axis runs from 12 to 28 and the
// height from -8 to 8.
void make_knot(int n) {
    one_closed_component(n);
    for (int i = 0; i < n; ++i) {   // a (2, 3) torus knot
        const double t = 2 * M_PI * i / n;
        const double r = 20 + 8 * std::cos(3 * t);
        arena.bead_pos[i][0] = r * std::cos(2 * t);
        arena.bead_pos[i][1] = r * std::sin(2 * t);
        arena.bead_pos[i][2] = 8 * std::sin(3 * t);
    }
}

void run_mode(benchmark::State& state, int mode) {
    const int n = static_cast<int>(state.range(0));
    make_knot(n);
    // Starts from a default map, so that no setting or table of an earlier run carries over; the
    // mode is set after this, or the reset would undo it.
    proximity_map = ProximityMap();
    proximity_map.mode = mode;
    for (auto _ : state) {
        map_compute();
        benchmark::DoNotOptimize(proximity_map.table.data());
    }
}

void BM_map_segments(benchmark::State& s) { run_mode(s, 1); }
void BM_map_beads(benchmark::State& s) { run_mode(s, 2); }

void BM_map_segments_plain_loop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    make_knot(n);
    // For 1,500 beads this holds 2,251,500 doubles, while the loops below write 1,125,750 pairs,
    // the diagonal included. It is allocated once, outside the timing.
    std::vector<double> table(static_cast<size_t>(n + 1) * n);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j) {
                double a[3], b[3];
                // Each distance is rounded to single precision before it is stored as a double.
                table[map_index(n, i, j)] = static_cast<float>(
                    segment_distance(arena.bead_pos[i], arena.bead_pos[arena.bead_next[i]], arena.bead_pos[j],
                                     arena.bead_pos[arena.bead_next[j]], a, b));
            }
        benchmark::DoNotOptimize(table.data());
    }
}

}  // namespace

BENCHMARK(BM_map_segments)->Arg(1500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_map_beads)->Arg(1500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_map_segments_plain_loop)->Arg(1500)->Unit(benchmark::kMillisecond);
