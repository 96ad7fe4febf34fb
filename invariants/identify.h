// `id,identify`: names the knot type of the live knot. The knot check of
// the crossing table runs first; then the knot tools' scripts
// "ktoolsSettings" and "YW-identify" run in the Lua VM "ktools" and report
// themselves.
#pragma once

#include "core/registry.h"

void identify_command(COMMAND_ARGS);
void register_identify_command();
