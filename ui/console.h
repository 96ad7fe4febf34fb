// The screen destination of message_out while graphics are on.
#pragma once

// Writes to standard output while no command window exists, otherwise into
// the command window's console.
void console_write(const char* text);
