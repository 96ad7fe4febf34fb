// Conditions and loops of scripts: `if` runs one of two command lines on a
// named condition, a file's existence or a comparison of values; `until`
// repeats a command line until a condition on the knot holds, within limits
// of time, trials and complaints. Also the duration text used everywhere.
#pragma once

#include <optional>
#include <string>

#include "core/registry.h"

struct UntilState {
    bool initialised = false;   // the defaults are set by the first `until`
    double time_limit = 0;      // seconds
    int trials_limit = 0;
    int complaints_limit = 0;
    bool once = false;          // run the command line once before the first test
    bool verbose = false;       // report success
    std::optional<std::string> success_line, timeout_line, trialsout_line;

    // The run in progress (one at a time); a repeated line marks it.
    std::optional<std::string> repeated_line;
    std::string condition;
    double start = 0, deadline = 0;
    int trials = 0;
    bool aborted = false;
};
extern UntilState until_state;

// The named conditions of `if`, its measured keys and the goals of `until`
// that modules above this layer measure. Names and order stay in the
// tables of conditions.cpp (an abbreviation that fits two names takes the
// first); the module that owns a measurement fills its slot by exact name
// when it registers its commands. An empty slot answers false, or 0.
void set_if_condition(const char* name, bool (*holds)());
void set_if_key(const char* name, double (*measure)());
// The knot's bounding box for the keys xmin, xmax, ymin ... zmax.
void set_if_box_key(double (*extent)(int axis, bool maximum));
void set_until_goal(const char* name, bool (*reached)(double value, int integer));
// The named condition NAME (exact), as `if NAME then ...` would test it.
bool if_condition_holds(const char* name);

// Seconds as "%f seconds" (below 0.3 s) up to "%.4f years".
std::string format_duration(double seconds);

// The `if` logic on the first seven argument words and their count.
void if_statement(unsigned char kind1, unsigned char kind3, const char* const w[7], int count,
                  double real1, double real3);
// 1 when WORD is no known condition (reported), else 0 after running the
// then or else line.
int if_condition(const char* word, const char* then_line, const char* else_line);
// The value of a measured key or a parameter; false after reporting an
// unknown word.
bool if_key_value(const char* word, double* out);
void if_exists(const char* path, const char* then_line, const char* else_line);
void if_run(const char* line);

// The until settings back to their defaults; `reset` calls it.
void until_reset();
// The bookkeeping of one trial: false when the run must stop.
bool until_step();

// Handlers of `if` and `until`, registered with the other utility commands.
void if_command(COMMAND_ARGS);
void until_command(COMMAND_ARGS);
