// Longer help texts: the `help` command shows a help file ("help/NAME.txt"
// for a command, the help sections of a script or a Lua file, or the help
// of the control-panel page on show) in a window of its own that scrolls
// when the text is dragged. Without windows the text is printed.
#pragma once

#include <string>
#include <vector>

struct HelpWindowState {
    std::vector<std::string> lines;   // the help text shown
    int widest = 0;                   // widest line in pixels of the 9 by 15 font
    bool open = false;
    int glut_id = 0;                  // 0: no window
    int width = 0, height = 0;
    bool hover = false;               // the pointer is over the close button
    bool close_warning = false;       // the pointer heads for the window's close gadget
    double scroll = 0;                // pixels the text is moved up, 0 or more
    int press_y = 0;                  // pointer height and scroll offset at the last press
    double press_scroll = 0;
    double previous_distance2 = 1e30; // squared distance to the top-left corner
    // Layout, in window-centred pixels (y upwards), from the last reshape.
    double half_width = 0, half_height = 0;
    double text_x = 0, text_y = 0;
    double label_x = 0, label_y = 0;
    double button[4] = {};            // x0, y0, x1, y1
    double lower_limit = 0, upper_limit = 0;
    std::string panel_help;           // the help file of the panel page on show, at most 31 characters
    bool handoff = false;             // special keys go to the program's own handler
    int whats_new = 1;                // F1 writes "whatsnew.dat" while set
    int whats_new_number = 10;
};
extern HelpWindowState help_window;

// Loads the help lines of FILE and shows them; false when it cannot be opened.
bool help_load_text(const char* file);
void help_window_open(int line_count, int widest);
void help_window_close();
void help_clear_lines();
// "help/NAME.txt", or a warning when there is none.
void help_for_command(const char* name);
// The help of the control-panel page on show, named by "cpanel_help.yws".
void help_show_cpanel();
void help_set_panel_name(const char* name);

void register_help_commands();   // help
