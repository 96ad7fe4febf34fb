// Stand-ins for interface services whose modules are not built yet:
// the idle command's state.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

#include <cstdint>

// Whether an idle command is installed, as `if idling` asks (false).
bool idle_command_set();
