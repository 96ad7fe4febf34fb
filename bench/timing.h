// Wall-clock time of one call, for benchmarks that time a kernel and its
// yardstick in the same iteration and report their ratio.
#pragma once

#include <chrono>

template <class F>
double seconds_of(F work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
