/*
 * Keeps copies of the live knot under names in one ordered map and builds undo on the same map.
 * Snapshots are entries called `undo0`, `undo1` and so on, written through memory_store and read
 * back through recall like a user's own names. An undo step only works out a number from
 * undo_counter and undo_lookback; recall does the rest and leaves the replaced knot under `redo`.
 */
#include "model/knot_memory.h"

#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "model/arena.h"

KnotMemoryState knot_memory;

namespace {

void respace_hues() {
    if (knot_memory.spread_hues) {
        knot_memory.spread_hues();
    } else if (arena.component_count > 0) {
        // Three components give a step of 120; a single one gets 180, not 360.
        params.hincr = arena.component_count == 1 ? 180.0 : 360.0 / arena.component_count;
    }
}

}  // namespace

bool memory_store(const std::string& name, int kind) {
    if (arena.component_count > 0) {
        InternalKnot captured;
        captured.capture_arena();
        captured.kind = static_cast<unsigned char>(kind);
        captured.time = elapsed_time();
        captured.hue_step = params.hincr;
        knot_memory.knots[name] = std::move(captured);
        return true;
    }
    auto it = knot_memory.knots.find(name);
    // An empty arena and no such entry is not an error, so the caller gets true here too.
    if (it == knot_memory.knots.end()) return true;
    if (params.verbose >= 2)
        message_out("removing " + name + " (" + it->second.config_string() + ")\n");
    knot_memory.knots.erase(it);
    return true;
}

bool memorize(const char* name) { return memory_store(name ? name : "", 0); }

bool undo_checkpoint() {
    // An empty arena returns before the flag is cleared, so the action stays armed for a later
    // checkpoint.
    if (arena.component_count == 0 || !knot_memory.undo_dirty) return false;
    knot_memory.undo_dirty = 0;
    const int n = knot_memory.undo_counter++;
    memory_store("undo" + std::to_string(n), 1);
    return true;
}

bool recall(const char* name, bool combine, bool report_missing, bool save_redo) {
    const std::string key = name ? name : "";
    auto it = knot_memory.knots.find(key);
    if (it == knot_memory.knots.end()) {
        if (report_missing && params.verbose) complainf("!`%s' not found (M)", key.c_str());
        return false;
    }
    // Storing "redo" may replace the very entry being recalled; work on a copy.
    const InternalKnot stored = it->second;
    // Must come before the installation, while the arena still holds the knot that is about to be
    // replaced.
    if (save_redo) memory_store("redo", 1);

    bool installed;
    if (combine && arena.component_count > 0) {
        Knot combined;
        combined.capture_arena();
        combined.combine_copy(stored);
        if (params.verbose >= 2) {
            message_out(combined.describe() + "\n");
            message_out(stored.describe() + "\n");
        }
        installed = combined.install_arena();
    } else {
        installed = stored.install_new_knot();
        if (installed) params.hincr = stored.hue_step;
    }
    if (!installed) return false;
    respace_hues();
    return true;
}

void memory_list() {
    const double now = elapsed_time();
    for (const auto& [name, knot] : knot_memory.knots)
        message_out(name + ": " + knot.config_string() + " " + format_duration(now - knot.time) + "\n");
}

void memory_clear() {
    knot_memory.knots.clear();
    // Numbering restarts, so the next snapshot is `undo0` again.
    knot_memory.undo_counter = 0;
    knot_memory.undo_dirty = 0;
    knot_memory.undo_lookback = 0;
    knot_memory.undo_last_step = 0.0;
    if (knot_memory.clear_internal_files) knot_memory.clear_internal_files();
}

// Steps taken within a second of each other walk further back; after a
// pause the next step starts again from the newest snapshot.
void undo_command(const char* word, int, int) {
    const char* w = word ? word : "";
    if (strcmp(w, "list") == 0) {
        memory_list();
        return;
    }
    if (strcmp(w, "init") == 0) {
        memory_clear();
        return;
    }
    const double t = elapsed_time();
    if (t - knot_memory.undo_last_step < 1.0)
        ++knot_memory.undo_lookback;
    else
        knot_memory.undo_lookback = 0;
    knot_memory.undo_last_step = t;
    // With undo_counter at 5 the first step recalls `undo4`, and another one within a second
    // recalls `undo3`. Past `undo0` the number is negative and nothing is recalled until a pause
    // of a second or more resets the look-back.
    const int k = knot_memory.undo_counter - 1 - knot_memory.undo_lookback;
    if (k < 0) return;
    if (params.verbose >= 2) {
        char text[160];
        snprintf(text, sizeof text, "T = %f, look back = %d, value = %d\n", t,
                 knot_memory.undo_lookback, k);
        message_out(text);
    }
    recall(("undo" + std::to_string(k)).c_str(), false, false, true);
    if (knot_memory.clear_tangle_holders) knot_memory.clear_tangle_holders();
}
