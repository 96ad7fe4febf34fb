// The run clock: seconds of a monotonic stopwatch started first of all.
#pragma once

double elapsed_time();
void restart_run_clock();
double now_seconds();  // the run-clock time in seconds, as elapsed_time()
