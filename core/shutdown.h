// The orderly end of the program and the shell wrapper.
#pragma once

struct ShutdownState {
    int secure = 0;      // -securely, or while a knot file's command line runs
    int triptych = 0;
};
extern ShutdownState shutdown_state;

[[noreturn]] void exit_program();
int run_system(const char* command);

void register_exit_commands();
