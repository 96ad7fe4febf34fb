// Functions that `reset` runs so that modules with state of their own return
// to their start state without `reset` knowing them.
#pragma once

#include <set>

using ResetHook = void (*)();

struct ResetHookRegistry {
    std::set<ResetHook> hooks;   // identity is the function itself; never emptied
};
extern ResetHookRegistry reset_hooks;

// Registers a function once; a repeated registration, under any name,
// changes nothing. The name is only reported (with `verbose` 3 or more).
void add_reset_hook(ResetHook hook, const char* name = nullptr);
// Calls every registered function once, in no defined order.
void run_reset_hooks();
