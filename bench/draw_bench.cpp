// One display pass of smooth tubes into a counting sink, for knots of
// 1,000, 10,000, 20,000 and 100,000 beads at the default subdivisions. The
// reference streams the same number of ready-made quads through the same
// sink, so the ratio is the cost of computing the tube geometry. Beside
// them the mesh tube of the same knots through counting tube sinks: both
// stream their rings through buffers sized once, so the time per quad
// should not grow with the knot.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/torus_knot.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "model/arena.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/mesh_tube.h"
#include "render/tube.h"

namespace {

long counted_quads = 0;
double checksum = 0;

void count_end_quad() { ++counted_quads; }
void count_vertex(const double* p) { checksum += p[0]; }
void count_nothing() {}
void count_normal(const double*) {}

void install_counting_sink() {
    sink.begin_quad = count_nothing;
    sink.end_quad = count_end_quad;
    sink.vertex = count_vertex;
    sink.normal = count_normal;
}

// A (2, 3) torus knot of n beads, drawn into the counting sink.
void build_knot(int n) {
    build_torus_knot(n);
    install_counting_sink();
}

void count_rates(benchmark::State& state) {
    state.counters["quads/s"] =
        benchmark::Counter(static_cast<double>(counted_quads), benchmark::Counter::kIsRate);
    // Printed with the prefix of its size: "57n" is 57 ns per quad.
    state.counters["s/quad"] = benchmark::Counter(
        static_cast<double>(counted_quads), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}

void BM_display_pass(benchmark::State& state) {
    build_knot(static_cast<int>(state.range(0)));
    counted_quads = 0;
    for (auto _ : state) {
        draw_knot();
        benchmark::DoNotOptimize(checksum);
    }
    count_rates(state);
}
BENCHMARK(BM_display_pass)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The mesh tube at the record's own counts (3 samples raised to 4, 12
// sides): each quad is begin, one normal, four vertices and end.
void BM_mesh_tube(benchmark::State& state) {
    build_knot(static_cast<int>(state.range(0)));
    tube_set_sinks(nullptr, count_nothing, count_nothing, count_nothing, count_end_quad,
                   count_vertex, count_normal);
    tube_set_ring_hook(nullptr);
    counted_quads = 0;
    for (auto _ : state) {
        draw_tube(arena.components[0]);
        benchmark::DoNotOptimize(checksum);
    }
    count_rates(state);
}
BENCHMARK(BM_mesh_tube)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Reference: the same quad count through the sink, no geometry computed.
void BM_sink_only(benchmark::State& state) {
    build_knot(static_cast<int>(state.range(0)));
    long per_pass = static_cast<long>(state.range(0)) * params.ncurve * params.nsegments;
    counted_quads = 0;
    for (auto _ : state) {
        for (long q = 0; q < per_pass; ++q) {
            quad.corner[0][0] = static_cast<double>(q);
            emit_quad();
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["quads/s"] =
        benchmark::Counter(static_cast<double>(counted_quads), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_sink_only)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
