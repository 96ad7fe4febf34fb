// The function keys F1 to F12 in four groups of twelve: plain (indices 0 to
// 11), shift (12 to 23), control (24 to 35) and control-shift (36 to 47).
// Each may hold a command line; ':' in it separates commands.
#pragma once

#include <cstdint>
#include <string>

#include "core/registry.h"

constexpr int kFunctionKeys = 48;

struct FunctionKey {
    int32_t key = 0;           // 1 to 12
    std::string command;       // empty: none
    int32_t defined = 0;       // set exactly when a command is stored
    unsigned char frozen = 0;  // a frozen key keeps its command
};

struct FunctionKeyState {
    FunctionKey keys[kFunctionKeys];
    bool ready = false;        // the table has been set up
    bool silent = false;       // running a key shows neither the command nor the prompt
};
extern FunctionKeyState function_keys;

// Runs the command of key NUMBER (0 to 11) of the group the modifiers pick.
void run_function_key(int shift, int control, int number);

// Registered by register_core_commands.
void func_command(COMMAND_ARGS);
