// Named timers, run-clock marks and the time specifications of `tfunction`.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/clock.h"

struct TimerState {
    std::map<std::string, Stopwatch> named_timers;  // ordered by name, byte-wise
    double global_timer_start = 0;   // run-clock seconds of `timer start`
    double global_timer_stop = 0;    // run-clock seconds of `timer stop`
    double timer_mark = 0;           // set with global_timer_start; read as `T`
    double last_saved_time = -1;     // run-clock seconds of the last save (-1: none)
    double last_loaded_time = -1;    // run-clock seconds of the last load (-1: none)
    std::string interrupt_prefix = "yw-int.yws";  // at most 17 characters
    int interrupt_number = 0;        // 0 to 99
};
extern TimerState timers;

double elapsed_since_mark();
uint32_t elapsed_time_rounded();   // run clock in milliseconds, rounded

// Seconds of a WHEN, MIN or MAX word; false (with the error reported and
// `out` 0) when the word is refused.
bool parse_time_spec(const char* word, double* out);
// Seconds of the day of a clock time such as 10:00, 1:30pm or 10:00+30.
bool parse_clock_time(const char* text, double* out);
// Seconds from the clock time `now_text` to the next `target_text`.
bool seconds_until_clock_time(const char* now_text, const char* target_text, double* out);

void timer_start_named(const std::string& name);
void timer_check_named(const std::string& name);
void timers_clear();

// The duration since `timer start` as text (the "\E" argument form).
std::string timer_elapsed_text();

void register_timer_commands();   // timer, minterrupt
