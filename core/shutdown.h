// The orderly end of the program, the shell wrapper and the system opener.
#pragma once

#include <string>
#include <vector>

// Where a module's own shutdown step runs in the orderly exit: before the
// farewell (companion programs, recordings, sound), or after the log file
// has closed (logs, preferences and memos of the interface).
enum ShutdownStage { kBeforeFarewell = 0, kAfterLog = 1 };

struct ShutdownState {
    int secure = 0;      // -securely, or while a knot file's command line runs
    int triptych = 0;
    // Set when the display connection is lost: the exit handlers that GLUT
    // and the OpenGL driver registered would wait on it for ever.
    bool skip_exit_handlers = false;
    std::vector<void (*)()> steps[2];   // by ShutdownStage, in the order added
};
extern ShutdownState shutdown_state;

// Exit status when no usable installation home is found.
constexpr int kExitNoHome = 102;

// The program that opens documents and addresses with the user's default
// application.
constexpr const char* kSystemOpener = "xdg-open";

// The composition root adds the steps of the modules above this layer at
// start-up, in their fixed order; a step added again keeps its place.
void add_shutdown_step(ShutdownStage stage, void (*step)());
// The orderly shutdown; exits with CODE (0 unless the start-up failed).
[[noreturn]] void exit_program(int code = 0);
int run_system(const char* command);
// Hands TARGET (an address or a file) to the system opener as one argument,
// without a shell, and does not wait for the document to close. False when
// refused (secure mode) or the opener cannot be started; both are reported.
bool run_system_opener(const std::string& target);
// Starts ARGS[0] (found through PATH) with ARGS as its argument vector,
// without a shell, and does not wait for it; false after reporting when it
// cannot be started.
bool start_program_detached(const std::vector<std::string>& args);

void register_exit_commands();
