// The record file: a copy of every text the program shows, written to
// NAME.txt (or NAME-1.txt, NAME-2.txt ... when that exists) in the working
// folder. message_out writes it first, before any silencing.
#pragma once

#include <string>

#include "core/registry.h"

struct RecordState {
    std::string file_name;   // the open record file's name; empty when none
};
extern RecordState record_state;

// Closes any open record file and opens a new one for NAME; false (after
// reporting) when it cannot be created.
bool record_open(const char* name);
// Closes the record file when one is open.
void record_close();

// Registered by register_core_commands.
void record_command(COMMAND_ARGS);
