#include "ui/placeholders.h"

#include "core/messages.h"

void celtic_enter() { complain("!the Celtic designer is not available yet"); }
void celtic_leave() {}

bool idle_command_set() { return false; }
