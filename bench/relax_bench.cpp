// The relaxation step with the default forces (neighbour springs, all-pairs
// repulsion, position mover, safe moves) on relaxed closed knots, beside a
// plain reference that walks every pair of beads for the repulsion and
// every segment for each safe-move test, and beside the yardstick: the
// plainest one-thread all-pairs loop of the same repulsion, built with
// -O3 -march=native. The step on eight processors is timed together with
// the yardstick, so that a loaded machine slows both alike, and reports how
// many times faster it is.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <cmath>
#include <vector>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "dynamics/forces.h"
#include "dynamics/movers.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "bench/bench_knots.h"
#include "bench/relax_yardstick.h"
#include "bench/timing.h"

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

void yardstick_repulsion() {
    plain_repulsion_yardstick(arena.bead_pos, arena.bead_prev, arena.bead_next, arena.bead_count,
                              forces.k_charge, arena.bead_force);
    benchmark::ClobberMemory();
}

// The bead pairs that the repulsion visits (neighbours left out).
double repulsion_pairs() {
    const double n = arena.bead_count;
    return n * (n - 1) / 2 - n;
}

// The yardstick alone, on one thread.
void BM_repulsion_yardstick(benchmark::State& state) {
    relaxed_trefoil(int(state.range(0)));
    for (auto _ : state) yardstick_repulsion();
    state.counters["pairs_per_s"] =
        benchmark::Counter(repulsion_pairs() * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The step with this process held to state.range(1) processors, each step
// timed beside one yardstick pass: "x_yardstick" is the yardstick's time
// over the step's, and "pairs_per_s_per_core" the repulsion pairs of a step
// over its time and the processors (the step's other work counted in).
void BM_relax_step_vs_yardstick(benchmark::State& state) {
    relaxed_trefoil(int(state.range(0)));
    relax.relaxing = 1;
    const int cpus = int(state.range(1));
    cpu_set_t all, some;
    sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&some);
    for (int c = 0, taken = 0; c < CPU_SETSIZE && taken < cpus; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &some);
            ++taken;
        }
    const int used = CPU_COUNT(&some);
    double step_time = 0, yardstick_time = 0;
    for (auto _ : state) {
        sched_setaffinity(0, sizeof some, &some);
        const double t = seconds_of(relax_step);
        sched_setaffinity(0, sizeof all, &all);
        step_time += t;
        state.PauseTiming();
        yardstick_time += seconds_of(yardstick_repulsion);
        state.ResumeTiming();
    }
    state.counters["cpus"] = used;
    state.counters["x_yardstick"] = yardstick_time / step_time;
    state.counters["pairs_per_s_per_core"] = repulsion_pairs() * double(state.iterations()) / step_time / used;
    state.counters["yardstick_pairs_per_s"] = repulsion_pairs() * double(state.iterations()) / yardstick_time;
}

BENCHMARK(BM_relax_step)->Arg(1000)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Growth: all pairs, so about 100 times the time for 10 times the beads.
BENCHMARK(BM_relax_step)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_reference_step)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_reference_step)->Arg(20000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_repulsion_yardstick)->Arg(20000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_relax_step_vs_yardstick)->Args({20000, 1})->Args({20000, 8})->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
