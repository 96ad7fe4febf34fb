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
#pragma once

#include <csignal>

struct InterruptState {
    volatile sig_atomic_t requested = 0;   // Ctrl-C since the last report
    volatile sig_atomic_t ending = 0;      // SIGTERM, SIGHUP, or Ctrl-C twice within a second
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
