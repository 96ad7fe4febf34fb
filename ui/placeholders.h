// Stand-ins for interface services whose modules are not built yet:
// the Celtic editor's window mode and the idle command's state.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

#include <cstdint>

// The Celtic editor's window mode, entered and left with its panel.
void celtic_enter();
void celtic_leave();

// Whether an idle command is installed, as `if idling` asks (false).
bool idle_command_set();
