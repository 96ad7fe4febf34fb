// Mesh tubes of closed knots of 1,000, 10,000 and 100,000 beads through
// counting tube sinks, beside the smooth tube of the same knots through a
// counting geometry sink, in the same run. Both stream their rings through
// buffers sized once, so the time per quad should not grow with the knot.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/messages.h"
#include "core/parameters.h"
#include "model/arena.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/mesh_tube.h"
#include "render/tube.h"

namespace {

long quads = 0;
double checksum = 0;

void count_quad() { ++quads; }
void count_vertex(const double* p) { checksum += p[0]; }
void count_normal(const double*) {}
void nothing() {}

// A (2, 3) torus knot of n beads as one closed component.
void build_knot(int n) {
    channels.graphics = 0;
    param_set_defaults();
    if (arena.bead_capacity < n) allocate_beads(n, 1);
    if (arena.component_capacity < kStartComponents + 2) allocate_components(kStartComponents, 1);
    arena.bead_count = n;
    arena.component_count = 1;
    ComponentRecord& r = arena.components[0];
    r = ComponentRecord{};
    r.first = 0;
    r.last = n - 1;
    r.closed = 1;
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n;
        double rho = 40 + 15 * std::cos(3 * t);
        arena.bead_pos[i][0] = rho * std::cos(2 * t);
        arena.bead_pos[i][1] = rho * std::sin(2 * t);
        arena.bead_pos[i][2] = 15 * std::sin(3 * t);
    }
    relink_component(0);
    draw_state = DrawState{};
}

void report(benchmark::State& state) {
    state.counters["quads/s"] =
        benchmark::Counter(static_cast<double>(quads), benchmark::Counter::kIsRate);
    state.counters["ns/quad"] = benchmark::Counter(
        static_cast<double>(quads), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}

// The record's own counts: 3 samples per bead raised to 4, 12 sides.
void BM_mesh_tube(benchmark::State& state) {
    build_knot(static_cast<int>(state.range(0)));
    tube_set_sinks(nullptr, nothing, nothing, nothing, count_quad, count_vertex, count_normal);
    tube_set_ring_hook(nullptr);
    quads = 0;
    for (auto _ : state) {
        draw_tube(arena.components[0]);
        benchmark::DoNotOptimize(checksum);
    }
    report(state);
}
BENCHMARK(BM_mesh_tube)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The smooth tube of the same knot at its defaults (3 samples, 12 sides).
void BM_smooth_tube(benchmark::State& state) {
    build_knot(static_cast<int>(state.range(0)));
    sink.begin_quad = nothing;
    sink.end_quad = count_quad;
    sink.vertex = count_vertex;
    sink.normal = count_normal;
    quads = 0;
    for (auto _ : state) {
        draw_knot();
        benchmark::DoNotOptimize(checksum);
    }
    report(state);
}
BENCHMARK(BM_smooth_tube)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
