// Start-up: from the command line to one of the two loops.
#pragma once

#include <optional>
#include <string>
#include <utility>

struct StartupState {
    std::string program_name;      // argument 0
    std::string user_home;         // HOME, or empty
    std::string user_name;         // USER, or empty
    std::string host_name;         // at most 19 characters, cut at the first '.'
    std::string starting_folder;   // the working folder the program started in
    int exhibit = 0;
    int panel_open = 1;            // -nopanel clears it
    int monitor_open = 1;          // -nomonitor clears it (the command window)
    unsigned char shared_memory = 0;
    int log = 0;
    bool keep_folder = false;
    bool has_start_command = false;
    std::string start_command;     // -start: run shortly after start
    bool has_start_folder = false;
    std::string start_folder;      // -folder: changed to before the windows open
    std::string font_name;         // -font, at most 31 characters
    std::string font_path;         // -fpath
    int display_mode = 18;         // RGB, double buffer and depth buffer
    bool tiling = false;           // -Tile C R I
    int tile_columns = 1, tile_rows = 1, tile_index = 0;
    int root_window = 0;
    bool vj_mode = false;
    bool side_by_side_stereo = false;
    bool quad_stereo = false;
    unsigned char started_from_command_line = 0;   // the starting folder was not "/"
    unsigned char home_found = 0;
    unsigned char main_loop_entered = 0;
    // Started from a launcher and still in "/": files go to launcher_folder
    // (the desktop, else the home folder; empty without HOME).
    bool working_folder_unsuitable = false;
    std::string launcher_folder;
    bool graph_by_name = false;    // started under a name that abbreviates "graph"
    // -notify MINE PEER: this program's notification name and its peer's.
    std::optional<std::pair<std::string, std::string>> notification_names;
    // -trustlinks, written out in full: lines other programs send run as
    // typed lines instead of under the refusals of outside lines.
    bool trust_links = false;
};
extern StartupState startup;

constexpr int kHostNameLength = 19;
constexpr int kFontNameLength = 31;
constexpr int kStartingFolderLength = 443;

// The pieces of the start-up that need nothing above this layer; the
// composition root (app/yarnwork_main.cpp) calls them in their fixed order.
std::string environment_variable(const char* name);   // "" when unset
std::string current_folder();
// The host name, at most kHostNameLength characters cut at the first '.';
// HOSTNAME overrides it.
void read_host_name();
// Where files go when the program was started from a launcher: the desktop
// when there is one, else the home folder; empty without HOME.
std::string launcher_folder();
// Graphics are the default only when there is a display to open windows on.
bool display_available();
// A program name that abbreviates "graph" starts graph mode.
void program_name_mode(const char* argv0);
// The command-line options, each word compared by abbreviation.
void read_options(int argc, char** argv);
void open_log_file();
void print_banner();
