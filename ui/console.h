// The screen destination of message_out while graphics are on.
#pragma once

struct ConsoleState {
    bool window_open = false;   // text goes to the command window once it is open
    bool column_layout = false; // `param` without arguments lays lines out in columns
};
extern ConsoleState console;

// Writes to standard output while no command window exists, otherwise into
// the command window's console.
void console_write(const char* text);
