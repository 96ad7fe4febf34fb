// The `lua` command and Lua line mode.
#pragma once

// Registers `lua` and fills the slots through which the interpreter (line
// mode) and the view (mouse, motion and keys) reach the engine.
void register_lua_command();
