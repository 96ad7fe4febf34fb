// The cylinder-pair passes over knots of 1,000 and 10,000 cylinders: the
// fast forms (all cores, and one thread) beside the plain walks.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_knots.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "model/measure_crossings.h"
#include "model/pair_kernels.h"

namespace {

// A closed random walk of n unit steps: n cylinders in one component.
void make_walk(int n) {
    param_set_defaults();
    // Storage grows only when the arena is too small, so a 1,000-bead walk that follows a
    // 10,000-bead one reuses the larger arrays.
    if (arena.bead_capacity < n + 10) allocate_beads(n + 10, 1);
    if (arena.component_capacity < 4) allocate_components(4, 1);
    // The fixed seed gives the fast form and its reference the same walk at equal n, so their
    // counters can be compared.
    sRand(1);
    Vec3 p = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        // The position is stored before the step: bead 0 sits at the origin, and the last step
        // drawn places no bead.
        vec3_copy(arena.bead_pos[i], p);
        Vec3 d;
        random_unit_vec3(d);
        vec3_add(p, p, d);
    }
    close_single_component(n);
}

void BM_exact_acn_writhe(benchmark::State& state) {
    make_walk(static_cast<int>(state.range(0)));
    set_pair_threads(static_cast<int>(state.range(1)));
    double acn = 0, writhe = 0;
    for (auto _ : state) {
        gauss_acn_writhe_out(&acn, &writhe);
        benchmark::DoNotOptimize(acn);
    }
    // Values from the last iteration, to be held against the reference's by eye; nothing here
    // compares them.
    state.counters["acn"] = acn;
    state.counters["writhe"] = writhe;
    // The thread count outlives this run, so it goes back to all cores for the benchmarks that
    // follow.
    set_pair_threads(0);
}

void BM_exact_acn_writhe_reference(benchmark::State& state) {
    make_walk(static_cast<int>(state.range(0)));
    double acn = 0, writhe = 0;
    for (auto _ : state) {
        gauss_acn_writhe_reference(&acn, &writhe);
        benchmark::DoNotOptimize(acn);
    }
    state.counters["acn"] = acn;
    state.counters["writhe"] = writhe;
}

void BM_crossings(benchmark::State& state) {
    make_walk(static_cast<int>(state.range(0)));
    // A unit vector off the axes: 0.09 + 0.16 + 0.75 = 1. The reference must use the same one for
    // the counts to match.
    const Vec3 dir = {0.3, 0.4, std::sqrt(0.75)};
    int count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(count = projection_crossings(dir));
    state.counters["crossings"] = count;
}

void BM_crossings_reference(benchmark::State& state) {
    make_walk(static_cast<int>(state.range(0)));
    const Vec3 dir = {0.3, 0.4, std::sqrt(0.75)};
    int count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(count = projection_crossings_reference(dir));
    state.counters["crossings"] = count;
}

}  // namespace

// Second argument: threads (0 = all cores).
BENCHMARK(BM_exact_acn_writhe)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_exact_acn_writhe_reference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// The crossing count runs on one thread, through its grid.
BENCHMARK(BM_crossings)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Stops at 10,000, about 5 * 10^7 pairs; 100,000 cylinders would make about 5 * 10^9.
BENCHMARK(BM_crossings_reference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
