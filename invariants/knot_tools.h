// The knot tools: Lua scripts of the installation that run in the Lua VM
// "ktools" (the HOMFLY-PT scripts of `homfly` and the identification of
// `id`), and the crossing-table services those scripts reach through the
// program's Lua bindings.
#pragma once

#include <string>

#include "invariants/homfly_engine.h"

struct KnotToolHooks {
    // Runs the Lua file NAME (".lua" added) in the VM "ktools", creating the
    // VM first; filled by the Lua engine, empty until it registers.
    void (*run_script)(const std::string& name) = nullptr;
};
extern KnotToolHooks knot_tool_hooks;

// Runs "ktoolsSettings" and then SCRIPT in the VM "ktools".
void run_knot_tool(const std::string& script);

// The HOMFLY-PT polynomial of the live knot in the form asked for, from the
// crossing table in the current projection, after the knot check. False
// after reporting.
bool live_knot_homfly(HomflyForm form, std::string& text);
// The determinant of the live knot (a closed one-component knot), exactly,
// in decimal, computed in the program. False after reporting.
bool live_knot_determinant(std::string& text);
