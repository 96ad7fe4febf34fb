// The relaxation step with the default forces (neighbour springs, all-pairs
// repulsion, position mover, safe moves) on relaxed closed knots, beside a
// plain reference that walks every pair of beads for the repulsion and
// every segment for each safe-move test.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "dynamics/forces.h"
#include "dynamics/movers.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "bench/bench_knots.h"

namespace {

// What the default step computes, written plainly.
void reference_step() {
    update_force_constants();
    relax.stuck_count = 0;
    const int n = arena.bead_count;
    for (int b = 0; b < n; ++b)
        for (int k = 0; k < 3; ++k) arena.bead_force[b][k] = 0;
    mech_force();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (arena.bead_next[j] == i || arena.bead_prev[j] == i) continue;
            double f[3];
            pair_power_repulsion(i, j, f);
            for (int k = 0; k < 3; ++k) {
                arena.bead_force[i][k] += f[k];
                arena.bead_force[j][k] -= f[k];
            }
        }
    for (int b = 0; b < n; ++b) {
        double P[3];
        move_bead_step(b, P);
        if (move_is_safe(P, b, arena.bead_next[b], 0) && move_is_safe(P, b, arena.bead_prev[b], 0)) {
            for (int k = 0; k < 3; ++k) arena.bead_pos[b][k] = P[k];
        } else {
            ++relax.stuck_count;
        }
    }
    ++params.iteration;
}

void BM_relax_step(benchmark::State& state) {
    relaxed_trefoil(int(state.range(0)));
    relax.relaxing = 1;
    for (auto _ : state) relax_step();
    state.counters["steps_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_reference_step(benchmark::State& state) {
    relaxed_trefoil(int(state.range(0)));
    for (auto _ : state) reference_step();
    state.counters["steps_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_relax_step)->Arg(1000)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_reference_step)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_reference_step)->Arg(20000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
