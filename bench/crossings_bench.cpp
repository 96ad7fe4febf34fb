// The crossing table of a projected knot: the grid pass (on the cores it
// takes, and on one) beside the plain walk over every segment pair, on a
// closed Gaussian random polygon and on a finely sampled trefoil, both of
// 100,000 segments.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/parameters.h"
#include "core/util/random.h"
#include "invariants/crossing_table.h"
#include "bench/bench_knots.h"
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

}  // namespace

BENCHMARK(BM_random_polygon)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_random_polygon_one_thread)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_random_polygon_reference)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_random_polygon_reference)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fine_trefoil)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fine_trefoil_reference)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
