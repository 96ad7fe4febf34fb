// The command executor: aliases, output redirection, dispatch.
#pragma once

#include "core/registry.h"

int run_command_words(const char* line, char (*words)[kWordSize], int* ivals, double* rvals,
                      unsigned char* kinds, const short* positions, int nargs);

// Lets the view catch up after a scripted or standard-input command.
void check_if_redraw_needed();

struct ExecutorState {
    bool developer = false;   // unknown commands are also printed on stdout
    bool reading_script = false;   // set while a script's lines run
    bool stdin_mode = false;       // -stdin: standard input with graphics
};
extern ExecutorState executor;

void register_misc_commands();
void register_template_command();
