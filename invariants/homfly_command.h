// `homfly,flypmoth,homfly-pt,homflypt`: the HOMFLY-PT polynomial of the
// live knot or link.
//
// By default the knot tools' Lua scripts ("ktoolsSettings", then
// "YW-flypmoth", "YW-flypmoth-az" or "YW-flypmoth-mm") print it, computed
// in the program through the binding homflyYW. The legacy method writes the
// crossing-data file and runs the auxiliary program (the project's own
// "homfly" by default, on the same code), relaying what follows its first
// line "The polynomial is:" raw, as a Mathematica expression or on one line.
#pragma once

#include <string>

#include "core/registry.h"
#include "invariants/crossing_table.h"

struct HomflySettings {
    bool legacy = false;
    bool started = false;              // the legacy method has been used
    std::string executable = "homfly";
    bool local = false;                // the program from the current folder
    int output_form = 0;               // 0 raw, 1 Mathematica, 2 one line
    bool fixed = false;                // kept and saved; changes no output
    struct Saved {
        ProjectionMode projection;
        int output_form = 0;
        bool fixed = false;
    } saved;
    std::string bad_prefix;            // empty: failing knots are not saved
    int bad_counter = 0;
    // While the default method's scripts run with the data recorder on:
    // each polynomial they compute goes to the recorder's HOMFLY field.
    bool recording_scripts = false;
};
extern HomflySettings homfly_settings;

void homfly_command(const char* word1, const char* word2, const char* word3, int nargs);
void homfly_handler(COMMAND_ARGS);
// Registered by register_crossing_commands, in its place among them.
void register_homfly_command();
