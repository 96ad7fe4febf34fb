// Saving a knot of a million beads in the plain text format ("save x.txt
// txt": three "%.15g" coordinates a line), beside a plain fprintf writer of
// the same lines, both into /dev/null so that only the writing of the text
// is timed. Each run times both, so that a loaded machine slows them alike;
// "x_fprintf" is the save's time over the plain writer's.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/parameters.h"
#include "model/arena.h"
#include "model/text_file.h"
#include "bench/bench_knots.h"
#include "bench/timing.h"

namespace {

void plain_fprintf_writer(FILE* stream) {
    for (int i = 0; i < arena.bead_count; ++i) {
        const double* p = arena.bead_pos[i];
        fprintf(stream, "%.15g %.15g %.15g\n", p[0], p[1], p[2]);
    }
}

void BM_text_save_vs_fprintf(benchmark::State& state) {
    closed_gaussian_polygon(int(state.range(0)));
    params.sformat = 3;
    FILE* sink = fopen("/dev/null", "w");
    double save = 0, plain = 0;
    for (auto _ : state) {
        save += seconds_of([&] {
            write_text_knot(sink);
            fflush(sink);
        });
        plain += seconds_of([&] {
            plain_fprintf_writer(sink);
            fflush(sink);
        });
    }
    fclose(sink);
    state.counters["save_ms"] = 1e3 * save / double(state.iterations());
    state.counters["fprintf_ms"] = 1e3 * plain / double(state.iterations());
    state.counters["x_fprintf"] = save / plain;
}

}  // namespace

BENCHMARK(BM_text_save_vs_fprintf)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
