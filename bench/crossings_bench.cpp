// The crossing table of a projected knot: the grid pass (on the cores it
// takes, and on one) beside the plain walk over every segment pair, on a
// closed Gaussian random polygon and on a finely sampled trefoil, both of
// 100,000 segments; and the table beside its yardstick, a plain uniform
// grid on one thread, on Gaussian polygons of 10^4 to 10^6 segments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/parameters.h"
#include "core/util/random.h"
#include "invariants/crossing_table.h"
#include "bench/bench_knots.h"
#include "bench/crossings_yardstick.h"
#include "bench/timing.h"
#include "model/arena.h"

namespace {

// The (2, 3) torus knot near the xy plane, sampled so finely that a crossing
// can fall close to a bead.
void fine_trefoil(int n) {
    one_closed_component(n);
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * (i + 0.25) / n;
        const double r = 2 + std::cos(3 * t);
        arena.bead_pos[i][0] = r * std::cos(2 * t);
        arena.bead_pos[i][1] = r * std::sin(2 * t);
        arena.bead_pos[i][2] = std::sin(3 * t);
    }
}

template <void (*make)(int), int (*build)()>
void run(benchmark::State& state) {
    make(static_cast<int>(state.range(0)));
    int count = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(count = build());
        free_crossings();
    }
    state.counters["crossings"] = count;
}

void BM_random_polygon(benchmark::State& s) { run<closed_gaussian_polygon, compute_crossings>(s); }
void BM_random_polygon_one_thread(benchmark::State& s) {
    crossing_table.pass_threads = 1;
    run<closed_gaussian_polygon, compute_crossings>(s);
    crossing_table.pass_threads = 0;
}
void BM_random_polygon_reference(benchmark::State& s) {
    run<closed_gaussian_polygon, compute_crossings_reference>(s);
}
void BM_fine_trefoil(benchmark::State& s) { run<fine_trefoil, compute_crossings>(s); }
void BM_fine_trefoil_reference(benchmark::State& s) {
    run<fine_trefoil, compute_crossings_reference>(s);
}

// The table on state.range(1) threads and the yardstick timed in the same
// iteration, so that a loaded machine slows both alike: "x_grid" is the
// table's time over the grid's.
void BM_random_polygon_vs_grid(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    closed_gaussian_polygon(n);
    crossing_table.pass_threads = static_cast<int>(state.range(1));
    double table = 0, grid = 0;
    int count = 0, writhe = 0;
    std::vector<GridCrossing> found;
    for (auto _ : state) {
        table += seconds_of([&] {
            count = compute_crossings();
            writhe = crossing_table.writhe;
            free_crossings();
        });
        grid += seconds_of([&] { found = grid_crossings_yardstick(arena.bead_pos, n); });
    }
    int grid_writhe = 0;
    for (const GridCrossing& c : found) grid_writhe += c.sign;
    state.counters["crossings"] = count;
    state.counters["grid_crossings"] = double(found.size());
    state.counters["writhe"] = writhe;
    state.counters["grid_writhe"] = grid_writhe;
    state.counters["table_ms"] = 1e3 * table / double(state.iterations());
    state.counters["grid_ms"] = 1e3 * grid / double(state.iterations());
    state.counters["x_grid"] = table / grid;
    state.counters["threads"] = static_cast<double>(crossing_table.pass_threads);
    crossing_table.pass_threads = 0;
}

}  // namespace

BENCHMARK(BM_random_polygon_vs_grid)->Args({10000, 8})->Args({100000, 8})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_random_polygon_vs_grid)->Args({1000000, 8})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_random_polygon)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_random_polygon_one_thread)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_random_polygon_reference)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_random_polygon_reference)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fine_trefoil)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fine_trefoil_reference)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
