// The sweep-hull Delaunay triangulation of 10^3, 10^4 and 10^5 random
// points beside CGAL's Delaunay_triangulation_2 of the same points, with
// the time per point (and per point over log2 n) as counters, so that both
// the ratio and the growth with n are read off one run.
#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>
#include <random>
#include <vector>

#include "export/delaunay.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Reference = CGAL::Delaunay_triangulation_2<Kernel>;

std::vector<double> random_points(size_t n) {
    std::mt19937_64 random(n);
    std::uniform_real_distribution<double> u(-100, 100);
    std::vector<double> xy(2 * n);
    for (double& v : xy) v = u(random);
    return xy;
}

// The time per point, and per point over log2 n: the second stays level
// when the time grows as n log n.
void per_point(benchmark::State& state, size_t n) {
    const double count = static_cast<double>(n);
    state.counters["per_point"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_point_log2n"] =
        benchmark::Counter(count * std::log2(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_sweep_hull(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const std::vector<double> xy = random_points(n);
    size_t triangles = 0;
    for (auto _ : state) {
        const DelaunayTriangulation d(xy);
        triangles = d.triangle_count();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    per_point(state, n);
}

void BM_cgal_reference(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const std::vector<double> xy = random_points(n);
    std::vector<Kernel::Point_2> points;
    for (size_t i = 0; i < n; ++i) points.push_back({xy[2 * i], xy[2 * i + 1]});
    size_t triangles = 0;
    for (auto _ : state) {
        // As the program would: from its coordinate list to a triangulation.
        std::vector<Kernel::Point_2> copy(points);
        Reference reference(copy.begin(), copy.end());
        triangles = reference.number_of_faces();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    per_point(state, n);
}

}  // namespace

BENCHMARK(BM_sweep_hull)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cgal_reference)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
