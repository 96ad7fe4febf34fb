/*
 * Deletes the components that match a word or a size limit. The arena is copied into the shared
 * work knot, the doomed filaments are tagged 1 and reaped there, and the result is installed back.
 * The arena's components stay untouched until that last step, so a wrong word or a failed reap
 * changes none of them.
 */
#include "construct/reap.h"

#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "model/load.h"
#include "core/registry.h"
#include "model/arena.h"
#include "model/knot_memory.h"

CutReapState cut_reap;

void reap_components(const char* word, int i1, int i2, unsigned char kind1, int nargs) {
    if (arena.component_count == 0) {
        message_out("nothing to reap\n");
        return;
    }
    undo_checkpoint();
    if (nargs == 1 && strcmp(word, "all") == 0) {
        execute_line(std::string("delete all"));
        return;
    }
    Knot& work = cut_reap.work_knot;
    // The work knot is shared, so it is emptied first to keep out anything left by an earlier use.
    work = Knot();
    work.capture_arena();
    work.number_vertices();
    work.set_filament_field(0);
    const auto select = [&work](auto doomed) {
        for (Filament& f : work.filaments)
            if (doomed(f)) f.tag = 1;
    };
    const auto beads = [](const Filament& f) { return static_cast<long long>(f.vertices.size()); };
    if (nargs == 1 && strcmp(word, "open") == 0) {
        select([](const Filament& f) { return f.closed == 0; });
    } else if (nargs == 1 && strcmp(word, "closed") == 0) {
        select([](const Filament& f) { return f.closed != 0; });
    } else if (nargs == 2 && (strcmp(word, "large") == 0 || strcmp(word, "long") == 0)) {
        // Both limits are strict: "large 50" removes 51 beads and more, "small 50" 49 and fewer,
        // and a component of exactly 50 stays either way.
        select([&](const Filament& f) { return beads(f) > i2; });
    } else if (nargs == 2 && (strcmp(word, "small") == 0 || strcmp(word, "short") == 0)) {
        select([&](const Filament& f) { return beads(f) < i2; });
    } else if (nargs == 1 && kind1 == kKindInteger) {
        // A bare number acts as "small", with the limit in i1 because it is the first argument.
        select([&](const Filament& f) { return beads(f) < i1; });
    } else {
        complain("!incorrect usage");
        return;
    }
    if (!work.reap_filaments(1)) return;
    work.install_arena();
    spread_component_hues();
    params.dirty = 1;
}

void reap_open_components() { reap_components("open", 0, 0, kKindInteger, 1); }
