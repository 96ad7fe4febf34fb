// The command history: a browsable list of steps, each a command line to run
// again or a snapshot of the knot in the knot memory, with the control
// panel page and the view's scale and translation at the time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HistoryEntry {
    double time = 0;          // run clock when saved or last refreshed
    std::string text;         // the command line, or the stored knot's name
    int32_t type = 0;         // 0 command, 1 knot snapshot
    int32_t serial = 0;
    uint32_t panel = 0, page = 0;   // masks of the panel and page on show
    double view_scale = 0, trans_x = 0, trans_y = 0;
};

constexpr int kHistoryCommand = 0;
constexpr int kHistoryKnot = 1;

// Entries run from the oldest (index 0) to the newest; the three positions
// are indices into them, -1 for none.
struct HistoryState {
    std::vector<HistoryEntry> entries;
    int current = -1;         // the step the scene was last brought to
    int back_target = -1;
    int forward_target = -1;
    bool retrieving = false;
    bool enabled = true;
    int32_t serial_counter = 0;
};
extern HistoryState history;

void history_save(int type, const std::string& text);
void history_save_command(const std::string& text);
void history_save_knot();
// The stored-knot name of a snapshot with this serial.
std::string history_snapshot_name(int32_t serial);
void retrieve_history(int index);
void history_back();
void history_forward();
void history_update_view();
void history_delete_last(const char* word);
void history_list();

void register_history_commands();
