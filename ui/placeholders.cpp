/*
 * Answers every caller that no idle command is set.
 */
#include "ui/placeholders.h"

#include "core/messages.h"

bool idle_command_set() { return false; }
