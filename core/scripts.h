// Command scripts: files of command lines run through the interpreter, the
// rc files read at start-up, and scripts run with arguments.
#pragma once

#include <string>
#include <vector>

struct ScriptState {
    std::string current_script_name;   // the name last passed to the reader
    int depth = 0;                     // scripts being read right now
};
extern ScriptState scripts;

// The rc file's name, in the installation's resource folder, the
// preferences folder and the working folder.
constexpr const char* kRcFileName = "yarnworkrc.yws";

// Runs the script NAME line by line; a status of 0 ends only that script.
// Returns whether it was found.
bool read_command_file(std::string name);
// Runs FOLDER/NAME when it opens; false when it does not or FOLDER is empty.
bool find_and_read_file(const std::string& folder, const std::string& name);
void read_rc_files();
// read NAME ARG1 ...: WORDS[0] is NAME, the rest the arguments.
void read_with_arguments(const std::vector<std::string>& words);

void register_script_commands();
