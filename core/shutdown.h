// The orderly end of the program, the shell wrapper and the system opener.
#pragma once

#include <string>

struct ShutdownState {
    int secure = 0;      // -securely, or while a knot file's command line runs
    int triptych = 0;
    // Set when the display connection is lost: the exit handlers that GLUT
    // and the OpenGL driver registered would wait on it for ever.
    bool skip_exit_handlers = false;
};
extern ShutdownState shutdown_state;

// Exit status when no usable installation home is found.
constexpr int kExitNoHome = 102;

// The program that opens documents and addresses with the user's default
// application.
constexpr const char* kSystemOpener = "xdg-open";

// The orderly shutdown; exits with CODE (0 unless the start-up failed).
[[noreturn]] void exit_program(int code = 0);
int run_system(const char* command);
// Hands TARGET (an address or a file) to the system opener as one argument,
// without a shell, and does not wait for the document to close. False when
// refused (secure mode) or the opener cannot be started; both are reported.
bool run_system_opener(const std::string& target);

void register_exit_commands();
