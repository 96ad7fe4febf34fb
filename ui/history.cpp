/*
 * Records steps in one global list and brings the scene back to them, much as a browser goes back
 * and forward. Saving appends an entry with the panel, page and view of the moment and makes it
 * current; going back or forward replays the target entry through retrieve_history and then works
 * out the neighbouring targets from its index. The retrieving flag ties the two halves together:
 * while a step is replayed, saves and nested retrievals are refused. Code that changes the targets
 * finishes with update_buttons, so the panel's two buttons follow them.
 */
#include "ui/panel_toolkit.h"
#include "ui/panel_pages.h"
#include "ui/history.h"

#include <cstdio>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "model/knot_memory.h"
#include "ui/camera.h"
#include "ui/interaction.h"

HistoryState history;

// Passes -1 through for the trace. Only the lower bound is tested, so a nonnegative index must lie
// within the list.
static int serial_of(int index) { return index >= 0 ? history.entries[index].serial : -1; }

// Index 0 is a real step, the oldest one, hence >= 0 and not > 0.
static void update_buttons() { set_history_buttons(history.back_target >= 0, history.forward_target >= 0); }

static void trace_hops() {
    if (params.Debug)
        message_printf("back_hop: %d, forward_hop: %d\n", serial_of(history.back_target),
                       serial_of(history.forward_target));
}

// Every snapshot has a name of its own: a name shared with a newer snapshot
// would make going back recall the newer knot.
std::string history_snapshot_name(int32_t serial) { return "history" + std::to_string(serial); }

void history_save(int type, const std::string& text) {
    if (!history.enabled) return;
    if (history.retrieving) {
        complain("!\n");
        complain("!Attempt to save to history whilst retrieving history!\n");
        return;
    }
    std::vector<HistoryEntry>& entries = history.entries;
    // The same command twice in a row only refreshes the time of the newest entry; its serial and
    // view stay as they were. Snapshots do not merge, since their type fails the test.
    if (type == kHistoryCommand && !entries.empty() && entries.back().type == kHistoryCommand &&
        entries.back().text == text) {
        entries.back().time = elapsed_time();
        return;
    }
    // A save after going back drops the steps ahead of the current one.
    if (!entries.empty() && history.current != static_cast<int>(entries.size()) - 1)
        entries.resize(history.current + 1);
    HistoryEntry entry;
    entry.time = elapsed_time();
    entry.type = type;
    entry.text = text;
    // Only this line moves the counter, and only upwards, so a serial freed by a dropped entry is
    // not given out again and snapshot names built from it stay distinct.
    entry.serial = history.serial_counter++;
    entry.panel = current_panel_mask();
    entry.page = current_page_mask();
    entry.view_scale = params.scale;
    entry.trans_x = params.trx;
    entry.trans_y = params.try_;
    entries.push_back(entry);
    // With five entries and current at 1, the resize has left indices 0 and 1; the new step
    // becomes 2, with back target 1 and nothing ahead. For a first entry the back target comes out
    // as -1, none.
    history.current = static_cast<int>(entries.size()) - 1;
    history.back_target = history.current - 1;
    history.forward_target = -1;
    update_buttons();
    trace_hops();
}

void history_save_command(const std::string& text) { history_save(kHistoryCommand, text); }

void history_save_knot() {
    // The name has to be built before history_save uses up the counter: at 7 the knot is memorized
    // as "history7", and the entry then gets serial 7 with that name as its text.
    std::string name = history_snapshot_name(history.serial_counter);
    memorize(name.c_str());
    history_save(kHistoryKnot, name);
}

void retrieve_history(int index) {
    if (history.retrieving) {
        complain("!\n");
        complain("!Attempt to retrieve history whilst already retrieving history!\n");
        return;
    }
    if (index < 0 || index >= static_cast<int>(history.entries.size())) {
        complain("!NULL pointer found in retrieve_history()!!");
        return;
    }
    history.retrieving = true;
    // The command run below may change the list: work on a copy.
    HistoryEntry entry = history.entries[index];
    select_subpanel(entry.panel, entry.page);
    if (entry.type == kHistoryCommand) {
        execute_line(entry.text);
    } else {
        recall(entry.text.c_str(), false, true, false);
        set_interaction_mode(0);
    }
    // The replayed command may have shortened or refilled the list, so the position moves only if
    // the same serial still sits at this index.
    if (index < static_cast<int>(history.entries.size()) && history.entries[index].serial == entry.serial)
        history.current = index;
    // The view goes in last, so it overrides a scale or translation set by the command or the
    // recall.
    params.scale = entry.view_scale;
    params.trx = entry.trans_x;
    params.try_ = entry.trans_y;
    view_state.cache_state = 1;
    // No return stands between setting the flag and this line; an early exit added there would
    // leave later saves and retrievals refused.
    history.retrieving = false;
}

// With three entries, 2 stays 2, while 3 and -1 become -1. The callers ask after the replay, when
// the list may have a new size.
static int valid_or_none(int index) {
    return index >= 0 && index < static_cast<int>(history.entries.size()) ? index : -1;
}

void history_back() {
    if (history.back_target < 0) {
        complain("!NULL pointer found in history_back()!!");
        return;
    }
    // Kept in a local because a replayed history command can change back_target. Going back to
    // index 3 of five entries sets the forward target to 4 and the back target to 2.
    int target = history.back_target;
    retrieve_history(target);
    history.forward_target = valid_or_none(target + 1);
    history.back_target = valid_or_none(target - 1);
    update_buttons();
    trace_hops();
}

void history_forward() {
    if (history.forward_target < 0) {
        complain("!NULL pointer found in history_forward()!!");
        return;
    }
    int target = history.forward_target;
    retrieve_history(target);
    history.back_target = valid_or_none(target - 1);
    history.forward_target = valid_or_none(target + 1);
    update_buttons();
    trace_hops();
}

void history_update_view() {
    // During a replay, current still names the step being left, so writing the view then would
    // spoil that entry.
    if (history.retrieving || !history.enabled || history.current < 0) return;
    HistoryEntry& entry = history.entries[history.current];
    entry.view_scale = params.scale;
    entry.trans_x = params.trx;
    entry.trans_y = params.try_;
}

void history_delete_last(const char* word) {
    if (!history.enabled || !abbrev_match(word, "last")) return;
    if (history.entries.empty()) {
        complain("!null history pointer!");
        return;
    }
    // The newest entry goes, wherever the current position was, and the position moves to the new
    // end without replaying it. Three entries become two, with current 1 and back target 0;
    // deleting a sole entry leaves both at -1.
    history.entries.pop_back();
    history.current = static_cast<int>(history.entries.size()) - 1;
    history.back_target = history.current >= 1 ? history.current - 1 : -1;
    history.forward_target = -1;
    update_buttons();
    trace_hops();
}

void history_list() {
    double now = elapsed_time();
    for (const HistoryEntry& entry : history.entries) {
        std::string line = std::to_string(entry.serial) + ": age " + format_duration(now - entry.time) +
                           ", " + (entry.type == kHistoryCommand ? "command" : "knot") + ", " +
                           entry.text + "\n";
        message_out_string(line);
    }
    message_printf("Number of history objects is %d\n", static_cast<int>(history.entries.size()));
}

// history save [TEXT] | delete last | get N | update | on | off; anything
// else lists. Keywords by abbreviation, in this order.
static void history_command(COMMAND_ARGS) {
    const char* word = nargs >= 1 ? words[1] : "";
    if (nargs >= 1 && abbrev_match(word, "save")) {
        // Tested here as well because history_save_knot memorizes the knot before history_save
        // looks at the flag.
        if (!history.enabled) {
            message_out("History not enabled.\n");
        } else if (nargs == 1) {
            history_save_knot();
            message_out("Current knot saved to history\n");
        } else if (!form_refused("history save", kEffectDefinesBindings)) {
            // The saved line runs again whenever the history comes back to it.
            std::string text = words[2];
            history_save(kHistoryCommand, text);
            message_out_string("Command `" + text + "' saved to history\n");
        }
    } else if (nargs >= 1 && abbrev_match(word, "delete")) {
        history_delete_last(nargs >= 2 ? words[2] : "");
    } else if (nargs >= 1 && abbrev_match(word, "get")) {
        // ivals runs one behind words, so the number in words[2] is ivals[1]. The lookup is by
        // serial, as history_list prints it, since serials and indices part once entries have been
        // dropped. A serial not in the list does nothing.
        int serial = nargs >= 2 ? ivals[1] : 0;
        for (size_t i = 0; i < history.entries.size(); i++) {
            if (history.entries[i].serial != serial) continue;
            retrieve_history(static_cast<int>(i));
            break;
        }
    } else if (nargs >= 1 && abbrev_match(word, "update")) {
        history_update_view();
    } else if (nargs >= 1 && abbrev_match(word, "on")) {
        history.enabled = true;
    } else if (nargs >= 1 && abbrev_match(word, "off")) {
        history.enabled = false;
    } else {
        history_list();
    }
}

void register_history_commands() { register_command("history,hist", history_command); }
