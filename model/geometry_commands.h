// Handlers of the geometry module that live in its other files; only the
// module's registrar in geometry.cpp includes this.
#pragma once

#include "core/registry.h"

void abn_command(COMMAND_ARGS);
void acn_command(COMMAND_ARGS);
void clacn_command(COMMAND_ARGS);
void xing_command(COMMAND_ARGS);
void thickness_command(COMMAND_ARGS);
void ted_command(COMMAND_ARGS);
void othickness_command(COMMAND_ARGS);
