// The installation home (the folder of help texts, scripts and data files)
// and the read, write and execute search paths.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/registry.h"

struct HomeState {
    std::string home_folder;       // set once, when a home is accepted
    std::string resource_folder;   // home_folder + "/resource"
    bool found = false;
    // Folders tried in order, front first. New entries go to the front, so
    // the newest wins; an entry may occur more than once.
    std::vector<std::string> read_path, write_path, execute_path;
};
extern HomeState home_state;

// The installation home folder, without a trailing '/'.
const std::string& installation_home();
const std::string& resource_folder();

// Finds and checks the home, then builds the search paths. Returns only with
// a home; otherwise the program ends with a non-zero exit status.
void find_Yarnwork_home();
bool try_home_candidate(const char* folder);
// True when the versions file is malformed or out of step with this build.
bool check_versions_file(FILE* stream);
void init_search_paths();
// Adds the '|'-separated folders of SPEC, in their written order, ahead of
// the entries of the list of MODE ('r', 'w' or 'x').
void add_search_path(const std::string& spec, char mode);
std::vector<std::string>* search_path_for_mode(char mode);

// Registered by register_core_commands.
void path_command(COMMAND_ARGS);
void home_command(COMMAND_ARGS);
