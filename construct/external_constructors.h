// External constructor programs: knots built by separate programs whose
// output lines are run as commands.
//
// The program for constructor NAME is the file YW-cons-NAME on the execute
// search path (never in the temporary location that `path -temp` sets). It
// is started with an argument vector: its full path, a base name for its
// temporary files, a run counter (0, 1, 2, ...) and the argument words as
// they were typed. Its first output line must begin with "% Yarnwork";
// every further line is run at once as a command line, except lines
// beginning with '%': "% run again" asks for another run with the next
// counter, "% no temp files" keeps the files under the base name, and any
// other '%' line is a comment. The files whose names begin with the base
// name are removed afterwards, unless kept or the base name was set with
// `construct -basename`.
#pragma once

#include <string>
#include <vector>

#include "core/registry.h"

struct ExternalConstructorState {
    std::string base_name;   // set by `construct -basename`; empty: a fresh name per call
};
extern ExternalConstructorState external_constructors;

// The full path of the program YW-cons-NAME on the execute path, or "" when
// there is none.
std::string find_constructor(const std::string& name);

// Runs constructor NAME with the argument words ARGS by the protocol above.
// COMMAND names the command on whose behalf it runs, for the refusal in a
// knot file's command line.
void run_constructor(const char* command, const std::string& name, const std::vector<std::string>& args);

// For the project's own constructor programs: the file under the base name
// BASE with SUFFIX, by an absolute name (so that `load' never takes it for
// the name of a stored knot), and the line COMMAND "FILE" that reads it,
// quoted so that a blank, ';' or '%' stays part of the name. False with the
// reason in error when the name cannot be quoted or the line is too long.
bool constructor_file_line(const std::string& base, const std::string& suffix, const std::string& command,
                           std::string& file, std::string& line, std::string& error);

// Registers `construct,cons` and `whereis`.
void register_constructor_commands();
