// Knot memory: named copies of the live knot kept for the whole run, and
// the undo snapshots taken in it.
//
// Every operation that changes the knot calls undo_checkpoint before it
// changes anything; the checkpoint stores a snapshot only when an
// interactive action armed it (undo_dirty) since the last one, so one typed
// line, panel click or mouse edit yields at most one snapshot.
#pragma once

#include <map>
#include <string>

#include "model/knot.h"

// Ordered byte-wise by name. Names in use besides the user's: "undo" and a
// number (snapshots), "redo", ".alloc" (kept while the arena grows), ".temp",
// "history" and a slot, and the working names of other modules.
using KnotMemory = std::map<std::string, InternalKnot>;

struct KnotMemoryState {
    KnotMemory knots;
    int undo_counter = 0;          // number of the next snapshot
    int undo_lookback = 0;         // how far the current run of undo steps has gone back
    double undo_last_step = 0.0;   // run-clock time of the last undo step
    unsigned char undo_dirty = 0;  // armed by an interactive action

    // Services of other modules, set by their owners; empty until then.
    // Respaces the component hues after a recall; without it only `hincr`
    // is respaced.
    void (*spread_hues)() = nullptr;
    void (*clear_tangle_holders)() = nullptr;   // after every undo step
    void (*clear_internal_files)() = nullptr;   // emptied with the memory
};
extern KnotMemoryState knot_memory;

// Stores the live knot under the name (kind 0 named, 1 snapshot), replacing
// an older entry; an empty arena erases the name instead. Always true.
bool memory_store(const std::string& name, int kind);
bool memorize(const char* name);
bool undo_checkpoint();
// Installs the stored knot of that name; combine appends its components to
// the live knot. False when the name is absent (reported with
// report_missing while `verbose` is on) or the knot could not be installed.
bool recall(const char* name, bool combine, bool report_missing, bool save_redo);
void memory_list();
void memory_clear();
// The `undo` command: "list", "init", or one step back (any other word).
void undo_command(const char* word, int value = 0, int word_count = 0);

