// The self-emission shading of `draw SE`: every vertex sums the light of
// every bead. The plain loop walks the arena bead by bead for one vertex at
// a time; the fast form sums vectorised tiles of beads and colours the
// vertices of a batch of quads on all cores (or on the number of threads
// the argument gives), as the end quad of SE does. The knot is a (2, 3)
// torus knot of 20,000 beads, the vertices those of the first bands of its
// tube; the "max_difference" counter is the largest difference of a colour
// channel from the plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bench/torus_knot.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "model/arena.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/self_emission.h"

namespace {

constexpr int kBeads = 20000;
constexpr size_t kVertices = 1024;   // the corners of the tube's first 256 quads
constexpr int kBatch = 256;          // the vertices of the 64 quads SE colours together

std::vector<std::array<double, 3>> points, normals;

void keep_quad() {
    for (int k = 0; k < 4 && points.size() < kVertices; ++k) {
        points.push_back({quad.corner[k][0], quad.corner[k][1], quad.corner[k][2]});
        normals.push_back({quad.normal[k][0], quad.normal[k][1], quad.normal[k][2]});
    }
}
void ignore_point(const double*) {}
void ignore() {}

// The knot, its components' colours, and the first vertices of its tube.
void build() {
    if (!points.empty()) return;
    build_torus_knot(kBeads);
    arena.components[0].rgb[0] = 1.0;
    arena.components[0].rgb[1] = 0.6;
    arena.components[0].rgb[2] = 0.2;
    params.scmode = 1;   // keep the component's colour
    sink.begin_quad = ignore;
    sink.end_quad = keep_quad;
    sink.vertex = ignore_point;
    sink.normal = ignore_point;
    draw_knot();
    self_emission.linear = 0.5;
    self_emission.quadratic = 1.0;
}

std::vector<std::array<double, 3>> plain_colours() {
    std::vector<std::array<double, 3>> out(points.size());
    for (size_t v = 0; v < points.size(); ++v)
        se_vertex_colour_plain(normals[v].data(), points[v].data(), 0, out[v].data());
    return out;
}

void BM_self_emission_plain(benchmark::State& state) {
    build();
    for (auto _ : state) benchmark::DoNotOptimize(plain_colours());
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(points.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_self_emission_plain)->Unit(benchmark::kMillisecond);

void BM_self_emission_fast(benchmark::State& state) {
    build();
    self_emission.threads = static_cast<int>(state.range(0));
    se_prepare_lights();
    std::vector<std::array<double, 3>> out(points.size());
    auto colour_all = [&] {
        for (size_t v = 0; v < points.size(); v += kBatch) {
            int count = static_cast<int>(std::min<size_t>(kBatch, points.size() - v));
            se_colour_vertices(count, reinterpret_cast<const double(*)[3]>(normals.data() + v),
                               reinterpret_cast<const double(*)[3]>(points.data() + v), nullptr,
                               reinterpret_cast<double(*)[3]>(out.data() + v));
        }
    };
    for (auto _ : state) {
        colour_all();
        benchmark::DoNotOptimize(out);
    }
    std::vector<std::array<double, 3>> plain = plain_colours();
    double worst = 0;
    for (size_t v = 0; v < out.size(); ++v)
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(out[v][k] - plain[v][k]));
    state.counters["max_difference"] = worst;
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(points.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate);
    self_emission.threads = 0;
}
BENCHMARK(BM_self_emission_fast)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
