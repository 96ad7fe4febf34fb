// The developer `test` command: about ninety subcommands that each exercise
// one piece of the system, print diagnostics, run a small experiment on the
// current knot or drive a batch experiment (a CSV statistics run, a replay
// of knot codes through `diagram`).
#pragma once

#include <cstdio>
#include <string>

// The random-trial parameters and the open data file of `test data`.
struct TrialState {
    int segments = 100;
    double radius = 10.0;
    int views = 500;
    FILE* data = nullptr;
    std::string data_name;
    int row = 0;
    int echoes = 0;   // trial lines echoed to standard error so far (never reset)
};

// The replay of a list of knot codes through `diagram`, one line per idle call.
struct DiagramTestState {
    FILE* list = nullptr;
    std::string target, result;
    int pass = 0, fail = 0;
};

// The joke spending display built from text overlays.
struct WasteState {
    int stage = 0;
    double total = 0;
    int bills = 100;
    int value = 100;
    double last_step = 0;   // run clock, seconds
};

// Everything else the subcommands keep between calls.
struct TestCommandState {
    TrialState trials;
    DiagramTestState diagram;
    WasteState waste;
    int raw_counter = 0;
    int record_counter = 0;   // `9.48`
    bool fan_set = false;
    double fan_point[3] = {0, 0, 0};
    double fan_axis[3] = {0, 0, 1};
};
extern TestCommandState test_state;

// The subcommands that other code or tests call directly.
void print_trial_parameters();
void random_trials_run(int n);
void diagram_test_step();
// Reduces a knot code to its numbers: leading blanks dropped, digits and
// minus signs kept, any other character kept only when a digit follows it
// or when it is a blank followed by a minus sign.
std::string reduce_code(const std::string& text);
// Reads one sexagesimal triple and the rest of a planet line; false on a
// short read.
bool planet_position(FILE* stream, double* position);

void register_test_command();
