// The all-pairs energy passes (MD, symm) and the closest-pair search of
// min_cylinder_distance on relaxed closed knots of 1,000 and 10,000 beads:
// the fast forms on all cores and on one thread, beside the plain walks
// that visit every pair one at a time.
#include <benchmark/benchmark.h>

#include "bench/bench_knots.h"
#include "dynamics/energy.h"
#include "model/geometry.h"
#include "model/pair_kernels.h"

namespace {

// Second argument: threads (0 = all cores).
template <double (*pass)()>
void fast_pass(benchmark::State& state) {
    relaxed_trefoil(static_cast<int>(state.range(0)));
    set_pair_threads(static_cast<int>(state.range(1)));
    double value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(value = pass());
    state.counters["value"] = value;
    set_pair_threads(0);
}

template <double (*pass)()>
void plain_pass(benchmark::State& state) {
    relaxed_trefoil(static_cast<int>(state.range(0)));
    double value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(value = pass());
    state.counters["value"] = value;
}

double plain_min_distance() { return min_cylinder_distance_reference().distance; }

void BM_md(benchmark::State& state) { fast_pass<energy_md>(state); }
void BM_md_reference(benchmark::State& state) { plain_pass<energy_md_reference>(state); }
void BM_symm(benchmark::State& state) { fast_pass<energy_symm>(state); }
void BM_symm_reference(benchmark::State& state) { plain_pass<energy_symm_reference>(state); }
void BM_min_cylinder_distance(benchmark::State& state) { fast_pass<min_cylinder_distance>(state); }
void BM_min_cylinder_distance_reference(benchmark::State& state) {
    plain_pass<plain_min_distance>(state);
}

}  // namespace

#define YW_FAST_SIZES(b) \
    BENCHMARK(b)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0})->Args({10000, 1}) \
        ->Unit(benchmark::kMillisecond)->UseRealTime()
#define YW_PLAIN_SIZES(b) \
    BENCHMARK(b)->Arg(1000)->Unit(benchmark::kMillisecond); \
    BENCHMARK(b)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)

YW_FAST_SIZES(BM_md);
YW_PLAIN_SIZES(BM_md_reference);
YW_FAST_SIZES(BM_symm);
YW_PLAIN_SIZES(BM_symm_reference);
YW_FAST_SIZES(BM_min_cylinder_distance);
YW_PLAIN_SIZES(BM_min_cylinder_distance_reference);
