// The line interpreter: turns one line of text into actions.
#pragma once

#include <cstdio>
#include <string>

#include "core/registry.h"

// One set of token arrays shared by every nesting level: a handler that runs
// a nested command line must read its own arguments first.
struct TokenArrays {
    char words[kWordSlots][kWordSize] = {};
    int ivals[kWordSlots] = {};
    double rvals[kWordSlots] = {};
    unsigned char kinds[kWordSlots] = {};
    short positions[kWordSlots] = {};
    int nargs = 0;
};
extern TokenArrays tokens;

struct InterpreterState {
    int bad_lines = 0;        // lines refused for non-ASCII bytes
    bool quote_flag = false;  // the last scanned word began with a double quote
    int echo = 0;             // -echo: every line is echoed
    bool lua_line_mode = false;
    int running = 1;          // cleared only on the way out
    int repeating = 0;        // set while a "#N" repeat runs
    int dnop = 0;             // -Dnop: end of input keeps the loop alive
    int depth = 0;            // execute_line calls running right now
    std::string prompt = "Yarnwork> ";
    // An assignment to `background` also reads its value as a colour; the
    // colour module installs the reader.
    void (*assign_background)(const char* value_word) = nullptr;
};
extern InterpreterState interp;

// The longest line the standard-input loop and scripts hand over whole.
constexpr int kLineBuffer = 548;

int execute_line(char* line);
int execute_line(const std::string& line);   // runs a writable copy
int execute_command(char* line);
int execute_silently(const std::string& line);
int execute_printf(const char* format, int value);
void repeat_command(char* line);
void interactive_loop();
// Reads one command line of at most SIZE - 1 characters: 1 when a line was
// read, 0 at end of input, -1 when the line was longer (it is then skipped
// whole, up to and including its newline).
int read_command_line(FILE* stream, char* buffer, int size);
// Reports a line refused by read_command_line.
void refuse_long_line();
int skip_blanks(const char* text, int start);
int word_end(const char* text, int start);
int copy_range(const char* source, char* destination, int first, int last);
int strip_trailing_controls(char* text);

// Hands a whole line to Lua while Lua line mode is on; set by the Lua module.
extern void (*lua_line_handler)(const std::string& line);
// Sets a string global of the default Lua VM (made when missing) through the
// Lua API, so that a value holding quotes or newlines stays one value; set
// by the Lua module. Empty, or false, when there is no Lua.
extern bool (*lua_string_global_setter)(const std::string& name, const std::string& value);
