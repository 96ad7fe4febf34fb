// The command window: its console text, the line editor with its history,
// the keys shared by the view, command and panel windows, key bindings,
// full screen and the `wincom` appearance command.
//
// The console is the screen destination of message_out while graphics are
// on. Until the command window opens (and with -nomonitor) it is standard
// output; the editor keeps its state either way. With -stdin the texts go to
// standard output as well, where the user types.
#pragma once

#include <cstdint>
#include <string>

constexpr int kConsoleLines = 57;
constexpr int kConsoleLineBytes = 130;
constexpr int kEditLineBytes = 102;
constexpr int kHistorySlots = 54;

struct ConsoleStyle {
    void* font = nullptr;               // GLUT bitmap font; 9 by 15 when null
    double cell_width = 9, cell_height = 15;
    double spacing = 21;
    uint32_t background = 0xFF333333;   // packed colours, red in the lowest byte
    uint32_t text_colour = 0xFFFFFFFF;
    uint32_t cursor_colour = 0xFF0000FF;
    int cursor_shown = 1;
    int cursor_column = -1;             // no cursor until the first line is shown
};

struct ConsoleState {
    bool window_open = false;     // console active: text goes to the command window
    bool drawing_enabled = true;  // the display callback draws
    bool column_layout = false;   // `param` without arguments lays lines out in columns
    bool panel_present = false;   // the control panel exists
    int user_activity = 0;        // 0 after every key press; read by exhibit mode
    bool prompt_on_line = false;  // the newest line shows the prompt and the edited line
    bool prompt_lost = false;     // a text took that line; the next drawing shows it again
    bool unshown = false;         // changed since the command window was last drawn

    // ConsoleText: a ring of lines, the newest at `line_index`.
    char lines[kConsoleLines][kConsoleLineBytes] = {};
    int line_index = 0;
    int column = 0;
    ConsoleStyle style;

    // CommandLineBuffer: the line being edited.
    char edit[kEditLineBytes] = {};
    int cursor = 0;
    int length = 0;

    // LineHistoryRing
    char history[kHistorySlots][kEditLineBytes] = {};
    int history_write = 0;
    int history_depth = 0;

    // KeyBindingTable: made on the first `bindkey`.
    std::string* bindings = nullptr;   // 128 entries, empty where none

    bool fullscreen_on = false;
    bool fullscreen_report = false;
    int saved_x = 0, saved_y = 0, saved_width = 0, saved_height = 0;
    bool end_key_pressed = false;

    void (*copy_hook)(int) = nullptr;
    void (*paste_hook)(int) = nullptr;
};
extern ConsoleState console;

void console_write(const char* text);
void console_clear();
void draw_command_window();
void reshape_command_window(int width, int height);
void show_command_line(const char* text, int cursor);
void command_window_key(int key);
void special_key(int key, int x, int y);
void view_key_down(unsigned char key, int x, int y);
void view_key_up(unsigned char key, int x, int y);
void bindkey_core(const char* key_word, const char* command, int count);
void toggle_fullscreen(const char* word);
// Start-up: Control-A, which shows the prompt on the edit line.
void prepare_command_line_editor();
// Without the GLUT main loop (-stdin) nothing draws the command window on
// its own: the drawing of the view calls this, which draws it when changed.
void show_console_outside_main_loop();

void register_console_commands();     // wincom
void register_fullscreen_commands();  // fullscreen, bindkey   // wincom
