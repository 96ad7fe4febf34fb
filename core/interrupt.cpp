#include "core/interrupt.h"

#include <unistd.h>

#include <ctime>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/shutdown.h"

InterruptState interrupts;
InterruptHooks interrupt_hooks;

namespace {

// Two Ctrl-C this close together end the program.
constexpr double kDoubleInterruptSeconds = 1.0;

// Monotonic seconds of the last SIGINT; read and written by the handler only.
double last_interrupt = -1e9;

double monotonic_seconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);   // safe inside a signal handler
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// An ending signal that no safe point has answered this long after it
// arrived ends the program without the orderly exit.
constexpr unsigned kUnansweredEndingSeconds = 3;

void ask_to_end(int signal_number) {
    if (!interrupts.ending) {
        interrupts.ending_signal = signal_number;
        alarm(kUnansweredEndingSeconds);
    }
    interrupts.ending = 1;
}

// Only functions that are safe in a signal handler: the message is written
// directly, and the signal that asked ends the program as it would have
// without a handler.
void on_unanswered_ending(int) {
    static const char text[] = "\n *** no safe point answered the signal: ending now\n";
    ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    (void)ignored;
    const int signal_number = interrupts.ending_signal ? interrupts.ending_signal : SIGTERM;
    signal(signal_number, SIG_DFL);
    raise(signal_number);
    _exit(128 + signal_number);
}

void on_interrupt(int signal_number) {
    const double now = monotonic_seconds();
    if (now - last_interrupt < kDoubleInterruptSeconds) ask_to_end(signal_number);
    last_interrupt = now;
    interrupts.requested = 1;
}

// The windows' pending events are looked at this often: a safe point may
// come every few microseconds, and reading the X queue costs a system call.
constexpr double kWindowPollSeconds = 0.05;
double last_window_poll = -1e9;

void poll_windows() {
    if (!interrupt_hooks.window_ctrl_c) return;
    const double now = monotonic_seconds();
    if (now - last_window_poll < kWindowPollSeconds) return;
    last_window_poll = now;
    if (interrupt_hooks.window_ctrl_c()) interrupt_typed();
}

void on_ending_signal(int signal_number) {
    ask_to_end(signal_number);
    interrupts.requested = 1;
}

void install(int signal_number, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read waiting for the next line returns, so that the
    // loop around it sees the request at once.
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
}

// The flags are cleared first: the orderly exit runs command lines of its
// own, which must not be refused as interrupted.
[[noreturn]] void end_in_order() {
    alarm(0);   // answered: the orderly exit takes the time it needs
    interrupts.ending = 0;
    interrupts.requested = 0;
    interrupts.budget_running = false;
    interp.repeating = 0;
    interp.running = 0;
    exit_program();
}

}  // namespace

void install_interrupt_handlers() {
    install(SIGINT, on_interrupt);
    install(SIGTERM, on_ending_signal);
    install(SIGHUP, on_ending_signal);
    install(SIGALRM, on_unanswered_ending);
}

void request_interrupt() { interrupts.requested = 1; }

void interrupt_typed() { on_interrupt(SIGINT); }

bool work_stop_requested() {
    poll_windows();
    if (interrupts.requested || interrupts.ending) return true;
    if (!interrupts.budget_running) return false;
    if (!interrupts.budget_spent && elapsed_time() > interrupts.budget_end) interrupts.budget_spent = true;
    return interrupts.budget_spent;
}

bool work_interrupted() {
    const bool stop = work_stop_requested();
    if (interrupts.ending) end_in_order();
    return stop;
}

bool interrupt_pending() { return interrupts.requested != 0 || interrupts.ending != 0; }

void report_interrupt() {
    if (interrupts.ending) end_in_order();
    if (!interrupts.requested) return;
    interrupts.requested = 0;
    complain("!interrupted");
}

void begin_work_budget(double seconds) {
    interrupts.budget_running = true;
    interrupts.budget_spent = false;
    // A budget that is not a positive number of seconds is used up at once.
    interrupts.budget_end = elapsed_time() + (seconds > 0 ? seconds : 0);
}

double work_budget_end() { return interrupts.budget_running ? interrupts.budget_end : 0; }

bool end_work_budget() {
    const bool spent = interrupts.budget_spent;
    interrupts.budget_running = false;
    interrupts.budget_spent = false;
    return spent;
}
