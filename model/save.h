// Saving knots: the `save` command with its name forms and formats, quick
// saves, the ring of recent saves, and the raw memory dump of `osave`.
#pragma once

#include <cstdio>
#include <string>

#include "core/safe_file.h"

struct SaveState {
    std::string last_saved_name;
    std::string recent_saves[10];   // a ring; next_slot is the slot written next
    int next_slot = 0;
    std::string series_format = "%d.k";
    int series_index = 0;
    std::string quick_prefix;                    // empty until first needed
    int quick_letter_index = 0;
    std::string last_quick_name = "__not_set";
    std::string quick_prefix_for_load;           // the prefix `load /x` uses
    bool append_next = false;                    // set by `save -a`, used once
    bool replace_next = false;                   // set by `save -f`: a read-only file is replaced

    // Services of other modules, set by their owners; empty until then.
    double (*knot_energy)() = nullptr;           // the relaxation's energy function
    bool (*celtic_design_present)() = nullptr;
    // Graph mode's writer: writes the graph into the open file, finishes it
    // and reports under the name given.
    void (*write_graph)(SafeFile& file, const std::string& name) = nullptr;
    // Graph mode's listing of `coords`: the vertices, and with the flag set
    // also into the named file.
    int (*graph_coords)(const char* name, int to_file) = nullptr;
    void (*music_tick)() = nullptr;
};
extern SaveState save_state;

// A copy of the k-th most recent save name (0 the newest); "" when unused.
std::string recent_file(int k);
// The save core: the name and the number of argument words. 1 when the file
// was written, 0 when the save was refused or failed.
int save_knot_file(const std::string& name, int count);
void quick_save(const std::string& name);
// The quick-save prefix of a "%c %Z" date text: day, month, two-digit year
// ("Tue Dec 15 09:00:00 2026 UTC" gives 15Dec26).
std::string quick_prefix_from_date(const std::string& date);
void raw_knot_dump(const std::string& name);

void register_save_command();    // `save`
void register_osave_command();   // `osave`
