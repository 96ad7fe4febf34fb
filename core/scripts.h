// Command scripts: files of command lines run through the interpreter.
#pragma once

#include <string>

struct ScriptState {
    std::string current_script_name;   // the name last passed to the reader
    int depth = 0;                     // scripts being read right now
};
extern ScriptState scripts;

// Runs the script NAME line by line; a status of 0 ends only that script.
void read_command_file(const char* name);

void register_echo_command();
