// The core registrar: glmatrix, reset, record, read, chkmouse, path, home,
// func, undo, GLinfo, echo, NONPROP.
#pragma once

void register_core_commands();
