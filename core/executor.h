// The command executor: aliases, output redirection, dispatch.
#pragma once

#include <string>

#include "core/registry.h"

int run_command_words(const char* line, char (*words)[kWordSize], int* ivals, double* rvals,
                      unsigned char* kinds, const short* positions, int nargs);

// Lets the view catch up after a scripted or standard-input command.
void check_if_redraw_needed();

struct ExecutorState {
    bool developer = false;   // unknown commands are also printed on stdout
    bool reading_script = false;   // set while a script's lines run
    bool stdin_mode = false;       // -stdin: standard input with graphics
    // The fraction zoo's knot name for p/q ("" for none); the tangle module
    // installs it. Until then `zangle` finds no knot.
    std::string (*fraction_zoo_name)(int p, int q) = nullptr;
    // Set by a caller while it runs lines that may name commands of modules
    // not built yet: an unknown command for which it answers true passes
    // without a report. Empty: every unknown command is reported.
    bool (*quiet_unknown)(const std::string& name) = nullptr;
};
extern ExecutorState executor;

void register_misc_commands();
void register_template_command();
