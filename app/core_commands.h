// The core registrar: glmatrix, reset, record, read, chkmouse, button, path,
// home, func, undo, GLinfo, echo, NONPROP.
#pragma once

void register_core_commands();
