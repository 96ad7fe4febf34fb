// `reset`: the return of the whole program to its start state, module by
// module, ending with the user's own ".user-reset" alias; and the permanent
// non-proportional scaling that every reset applies.
#pragma once

#include "core/registry.h"

// `reset keepview` sets the camera's keep_on_reset, which no reset clears.
struct ResetState {
    double nonprop_permanent[3] = {1.0, 1.0, 1.0};
};
extern ResetState reset_state;

// WORD as the `reset` command takes it: "" for the ordinary reset, or
// keepview, sliders, all, dclean or clean (abbreviated).
void reset_program(const char* word);

// Registered by register_core_commands.
void reset_command(COMMAND_ARGS);
void nonprop_command(COMMAND_ARGS);
