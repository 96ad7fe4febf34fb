// The pop-up menus of the right mouse button in the control panel and the
// command window: panel selection, window layouts, documents and web pages,
// the local copies of the installation's templates and the companion
// programs. The tree is built once at start-up; only the colour-scheme
// submenu grows later, through `panel colmenu`.
#pragma once

#include <string>
#include <vector>

constexpr int kColourMenuEntries = 20;

struct MenuState {
    bool built = false;
    int main_menu = 0;
    int colour_menu = 0;                        // the "Colour scheme" submenu
    std::vector<std::string> colour_commands;   // by entry value
    // Companion programs registered by `menu` before the tree is built.
    bool facetry = false, dizav = false;
    int companions = 0;
};
extern MenuState menus;

// Builds the tree and attaches it to the panel and the command window;
// nothing without either window, in exhibit mode, or a second time.
void init_menus();
// A colour-scheme entry: LABEL in the submenu, COMMAND run when chosen.
void menu_add_entry(const char* label, const char* command);

// What the entries do, by submenu and value (also reached without a menu).
void menu_main_choice(int value);
void menu_control_panel_choice(int value);
void menu_window_layout_choice(int value);
// Writes the file NAME of "Create Local" in the working folder from its
// template, never over an existing file.
void create_local_file(const char* name);

void register_menu_command();   // menu
