// Stopping long work: Ctrl-C, the signals that end the program, and the time
// budget of command lines that come from outside (a knot file's).
//
// Long work asks at each safe point whether to go on: between relaxation
// steps, between script lines and repeats, between frames, between the
// trials of `until`, in the idle loop. Every step it finished stays done,
// so the knot is whole when the work stops. The request stays pending until
// the top level (the standard-input loop after its line, the window loop's
// check) reports "interrupted" and clears it; every nesting level on the
// way stops too.
//
// An ending signal that no safe point answers (work stuck where it cannot
// ask, a Lua script that switched its hook off) ends the program anyway a
// few seconds later, by the signal itself: nothing can make it deaf.
#pragma once

#include <csignal>
#include <cstdint>

struct InterruptState {
    volatile sig_atomic_t requested = 0;   // Ctrl-C since the last report
    volatile sig_atomic_t ending = 0;      // SIGTERM, SIGHUP, or Ctrl-C twice within a second
    volatile sig_atomic_t ending_signal = 0;   // the signal that asked, for the end without a safe point
    bool budget_running = false;
    double budget_end = 0;                 // run-clock time the budget is used up
    bool budget_spent = false;
};
extern InterruptState interrupts;

struct InterruptHooks {
    // Takes a Ctrl-C typed into any of the program's windows out of their
    // pending events and answers whether there was one; a desktop user has
    // no terminal to send SIGINT from. Empty without windows.
    bool (*window_ctrl_c)() = nullptr;
};
extern InterruptHooks interrupt_hooks;

// SIGINT, SIGTERM and SIGHUP; installed once at start-up. The handlers only
// set flags: a blocking read returns, and the program acts at its next safe
// point.
void install_interrupt_handlers();

// What Ctrl-C does: the running work stops at its next safe point.
void request_interrupt();
// Ctrl-C typed into one of the program's windows: the same as at the
// terminal, a second one within a second ending the program.
void interrupt_typed();

// At a safe point: true when the running work must stop (Ctrl-C at the
// terminal or typed into a window, or the budget is used up). An ending
// signal ends the program here, in order.
bool work_interrupted();

// The question of work_interrupted() for work that must not let the
// program end at its safe point: rows shared with other threads (they must
// all have returned first), or a file half written (it must be dropped
// first; the orderly exit would finish it as a whole one). An ending signal
// only stops such work; the next work_interrupted() or the top level ends
// the program. Asked on the thread that runs the commands only.
bool work_stop_requested();

// A safe point for loops of many small steps, where asking at every step
// would cost more than the step: each step tells how much work it did (a
// pair measured, a bead drawn, a character made, a unit being some
// nanoseconds of work), and the question is asked once EVERY units have
// been done since the last one, every millisecond or so.
class PacedSafePoint {
public:
    explicit PacedSafePoint(int64_t every = int64_t{1} << 16) : every_(every) {}
    // work_interrupted(), asked once enough work was done.
    bool interrupted(int64_t work = 1) { return due(work) && work_interrupted(); }
    // work_stop_requested(), likewise.
    bool stop_requested(int64_t work = 1) { return due(work) && work_stop_requested(); }

private:
    bool due(int64_t work) {
        done_ += work;
        if (done_ < every_) return false;
        done_ = 0;
        return true;
    }
    int64_t done_ = 0;
    int64_t every_;
};

// True while a Ctrl-C is waiting to be reported.
bool interrupt_pending();

// At the top level, once the interrupted work has returned: reports
// "interrupted" when Ctrl-C stopped something (or arrived while nothing
// ran) and clears the request; ends the program in order after an ending
// signal.
void report_interrupt();

// A budget of SECONDS for the work that follows: once the run clock passes
// it, work_interrupted() answers true until end_work_budget(), which says
// whether the budget was used up. Budgets do not nest.
void begin_work_budget(double seconds);
bool end_work_budget();
// The run-clock time the running budget ends, 0 when none runs: work that
// goes on after the budgeted line has returned (a relaxation in the idle
// loop) keeps to it.
double work_budget_end();
