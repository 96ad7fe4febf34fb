// Timed commands: command lines run by GLUT timers, once or repeatedly.
//
// All deferred and periodic work of the program is queued here as command
// lines. A slot stays taken until its timer fires, since GLUT timers cannot
// be withdrawn: cancelling only marks the slot.
#pragma once

#include <cstdint>
#include <string>

enum : uint32_t {
    EVENT_USED = 1,
    EVENT_CANCELLED = 2,
    EVENT_REPEAT = 4,
    EVENT_STICKY = 8,
};

struct TimedEvent {
    uint32_t flags = 0;       // 0: the slot is free
    int32_t priority = 51;    // cancellation rank
    float due_time = 0;       // run-clock seconds
    float delay = 0;          // the delay it was armed with
    float repeat_min = 0;
    float repeat_max = 0;
    float sticky_until = 0;   // priority cancellation spares it until then
    bool skip_first = false;  // armed with a negative delay: the firing runs nothing
    char* command = nullptr;  // owned copy of the command line
};

constexpr int kTimedSlots = 118;
constexpr int kNoTimedSlot = -1;   // what tfunc_add returns when it armed nothing

struct TimedCommandState {
    TimedEvent* timed_table = nullptr;   // kTimedSlots slots, made on first use
    int tfunc_pending = 0;               // armed events, cancelled ones included
    int tfunc_fired = 0;                 // firings of events not cancelled
    int tfunc_bad = 0;                   // of those, how many were late
    bool tfunc_sticky_on = false;
    double tfunc_sticky_time = 0;
    double tmax_deadline = 0;            // run-clock time set by `tmax`
    // Starts the platform timer that later calls tfunc_fire(slot); the window
    // code installs it once GLUT runs. Without it events are armed but never
    // fire, as with -stdin.
    void (*arm_timer)(unsigned milliseconds, int slot) = nullptr;
    // Around every firing that is not cancelled: the window code asks for a
    // redraw and arms the exhibit interrupt before, and exhibit mode keeps
    // its own account on both sides.
    void (*before_firing)() = nullptr;
    void (*after_firing)() = nullptr;
};
extern TimedCommandState timed;

int tfunc_add(const char* first, const char* command, int second_int, int priority_int,
              const char* fourth, int nargs, bool second_is_int, double when, double min,
              double max);
void tfunc_fire(int slot);
void tfunc_cancel(int limit);
void tfunc_ignore(const char* prefix);
void tfunc_list(const char* prefix);
bool tfunc_horizon(double* out);
// Internal callers: LINE runs DELAY seconds from now (priority 51).
void queue_timed_command(double delay, const std::string& line);
// Seconds until the latest pending event, or -1 when none is pending.
double timed_commands_pending_seconds();

void register_timed_commands();  // tfunction, tmax
