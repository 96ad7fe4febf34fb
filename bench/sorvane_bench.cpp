// A Sorvane solve from the unknot to N(Z/1), whose enumerations visit the
// divisor pairs (T, P) of Z - 1 and Z + 1, beside the double loop over
// every T and P in 1 ... |d| that finds the same pairs by trial.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "tangles/sorvane/sorvane_solver.h"

namespace {

void BM_sorvane_solve(benchmark::State& state) {
    const int32_t Z = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        const bool ok = sorvane_construct({1, 1, Z, 1, 0, 1, 2, 1, 0, 0, 0, 72});
        benchmark::DoNotOptimize(ok);
    }
    state.counters["records"] = static_cast<double>(solver.solutions.size());
}
BENCHMARK(BM_sorvane_solve)->Arg(101)->Arg(1009)->Arg(10007)->Arg(1000003)->Arg(999999937);

// The candidates of the four enumerations found by trial, as the double
// loop finds them: T P dividing d and A dividing d / (T P) - B P.
void BM_trial_enumeration_reference(benchmark::State& state) {
    const int64_t Z = state.range(0), A = 1, B = 1;
    for (auto _ : state) {
        int64_t candidates = 0;
        for (int64_t d : {Z - A, -Z - A, Z + A, A - Z}) {
            const int64_t n = d < 0 ? -d : d;
            for (int64_t T = 1; T <= n; ++T)
                for (int64_t P = 1; P <= n; ++P)
                    if (d % (T * P) == 0 && (d / (T * P) - B * P) % A == 0) ++candidates;
        }
        benchmark::DoNotOptimize(candidates);
    }
}
BENCHMARK(BM_trial_enumeration_reference)->Arg(101)->Arg(1009)->Arg(10007);

}  // namespace
