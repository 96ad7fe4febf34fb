// The run clock: seconds of a monotonic stopwatch started first of all.
#pragma once

double elapsed_time();
void restart_run_clock();
double now_seconds();  // wall-clock seconds with sub-second resolution
