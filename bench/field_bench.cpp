// The magnetic field lines of the cubic tracer at its defaults (729 starts,
// npoints 432, so 866 points a start) around a closed knot of 200
// cylinders: one drawing pass's tracing, on every processor into the kept
// buffers, beside the plain one-thread reference that walks the arena's
// cylinders for every field evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_knots.h"
#include "models/field.h"
#include "tests/models/field_reference.h"

namespace {

void magnetic_setup() {
    relaxed_trefoil(200);
    field_defaults();
    field.type = kFieldMagnetic;
    field.tracer = kTracerCubic;
    field.npoints = 432;
    field.ncells = 8;
}

void BM_FieldLinesMagneticCubic(benchmark::State& state) {
    magnetic_setup();
    for (auto _ : state) {
        field_trace();
        benchmark::DoNotOptimize(field.trace.points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.trace.points.size()));
}
BENCHMARK(BM_FieldLinesMagneticCubic)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FieldLinesMagneticCubicReference(benchmark::State& state) {
    magnetic_setup();
    std::vector<FieldPoint> points;
    for (auto _ : state) {
        field_reference::magnetic_lines(points);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
    // The two agree to 1e-9 relative.
    field_trace();
    double worst = 0;
    for (size_t i = 0; i < points.size(); i++)
        for (int k = 0; k < 3; k++)
            worst = std::max(worst, std::fabs(field.trace.points[i][k] - points[i][k]) /
                                        std::max(1.0, std::fabs(points[i][k])));
    state.counters["worst_relative_difference"] = worst;
    if (field.trace.points.size() != points.size() || worst > 1e-9) state.SkipWithError("the lines differ");
}
BENCHMARK(BM_FieldLinesMagneticCubicReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
