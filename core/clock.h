// The run clock and the stopwatch it is made of.
#pragma once

#include <cstdint>

// A monotonic stopwatch in nanoseconds of the steady clock.
struct Stopwatch {
    int64_t start_ns = 0;    // steady-clock reading when last started
    int64_t elapsed_ns = 0;  // what the last reading measured
    Stopwatch();
};

void stopwatch_reset(Stopwatch& watch);
void stopwatch_restart(Stopwatch& watch);
double stopwatch_seconds(Stopwatch& watch);
double stopwatch_millis(Stopwatch& watch);

// The run clock: one stopwatch started before anything else runs.
extern Stopwatch run_clock;

double elapsed_time();       // run-clock seconds
void restart_run_clock();
double now_seconds();  // the run-clock time in seconds, as elapsed_time()
