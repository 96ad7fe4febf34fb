/*
 * Measures time as differences between steady-clock readings, which changes to the system's date
 * do not disturb. Each reading also stores its result in elapsed_ns.
 */
#include "core/clock.h"

#include <chrono>

static int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Stopwatch::Stopwatch() : start_ns(steady_now_ns()) {}

void stopwatch_reset(Stopwatch& watch) { watch.start_ns = steady_now_ns(); }
void stopwatch_restart(Stopwatch& watch) { watch.start_ns = steady_now_ns(); }

double stopwatch_seconds(Stopwatch& watch) {
    watch.elapsed_ns = steady_now_ns() - watch.start_ns;
    return watch.elapsed_ns * 1e-9;
}

double stopwatch_millis(Stopwatch& watch) {
    watch.elapsed_ns = steady_now_ns() - watch.start_ns;
    return watch.elapsed_ns * 1e-6;
}

Stopwatch run_clock;  // started during static initialisation, before main

double elapsed_time() { return stopwatch_seconds(run_clock); }

// Moves the zero point of elapsed_time, so marks and deadlines taken from it earlier no longer
// compare with new readings.
void restart_run_clock() { stopwatch_restart(run_clock); }
