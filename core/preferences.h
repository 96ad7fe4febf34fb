// The per-user preferences folder, the preference and memo scripts, and a
// few small commands (www, require, guipref, hostname, pid, age).
#pragma once

#include <cstdint>
#include <string>

struct PreferencesState {
    std::string folder;           // $HOME/.Yarnwork; empty when it cannot be made
    std::string escaped_folder;   // the same with blank, '#' and '%' as "#20" etc.
    int panel_memo = 0;           // "cpanelMemo.yws" was found at start-up
    int trace = 0;                // on when `Debug` is on at start-up
    int web_warning = 0;          // `www nowarn`, saved in "guipref.yws"
    // Interface preferences kept here until the zoo view owns them.
    uint32_t zoo_flags[2] = {0, 0};   // bound to check boxes of the panel
    // The `edit` line of "guipref.yws": the select flags and the edit page's
    // change-to-beads-and-cylinders flag, kept by edit mode (15 and 1
    // without it).
    void (*edit_preferences)(int out[2]) = nullptr;
    void (*apply_edit_preferences)(int select_flags, int change_to_beads) = nullptr;
    // The product web site that tutorial pages are opened from.
    std::string tutorial_site = "www.example.org/yarnwork";
    // Preferences that the DNA model and the Sorvane tools keep in
    // "guipref.yws", filled by those modules: the DNA drawing mode (1
    // without it), the Sorvane lines to write ("" without it), and the
    // reader of a `guipref Sorvane` line.
    int (*dna_draw_mode)() = nullptr;
    std::string (*sorvane_lines)() = nullptr;
    void (*sorvane_apply)(const char* word, int a, int b, double ra, double rb) = nullptr;
};
extern PreferencesState prefs;

constexpr const char* kPreferencesFolderName = ".Yarnwork";

bool open_preferences_folder();
void load_preferences_at_startup();
std::string escape_path_for_command(const char* path);
void save_gui_preferences();
void www_tutorial(const std::string& name);
void open_sketching_tutorial(int code);

void register_misc_info_commands();
