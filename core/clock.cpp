#include "core/clock.h"

#include <chrono>

namespace {

struct RunClock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
RunClock run_clock;  // started before main runs

}  // namespace

double elapsed_time() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - run_clock.start)
        .count();
}

void restart_run_clock() { run_clock.start = std::chrono::steady_clock::now(); }
