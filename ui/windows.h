// The window records and the opening, sizing and redisplay of the windows.
//
// Up to four GLUT windows: the view window (record 0), the control panel
// (1), the command window (2) and, in root-window mode, the root window (3)
// that holds the other three as sub-windows. Records 4 to 9 are never opened
// but take part in every loop over the table.
#pragma once

#include "core/view_hooks.h"

#include <map>
#include <string>

constexpr int kNoWindow = 10221022;   // GLUT id of a record without a window
constexpr int kWindowRecords = 10;
constexpr int kAllWindows = 4005;     // "all": records 0, 1 and 2 together
constexpr int kUnknownWindow = 1022;

struct WindowRecord {
    int glut_id = kNoWindow;
    int x = 0, y = 0;
    int width = 0, height = 0;
    int reshaped_width = 0, reshaped_height = 0;  // size applied by the last reshape
    double units_per_pixel_x = 0, units_per_pixel_y = 0;
    int open = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;        // orthographic bounds
    char name[32] = {};
    unsigned long x_window = 0;                   // the X window, to tell its X errors
};

struct WindowState {
    WindowRecord records[kWindowRecords];
    std::map<std::string, int> names;   // WindowNameMap, exact lookups
    int screen_w = 0, screen_h = 0;
    int standard_view_size = 827;       // side of the square view window
    int preferred_panel_x = 0;
    int preferred_command_y = 0;
    double view_aspect = 1.0;           // width / height of the view window
    double pixel_aspect_x = 1.0, pixel_aspect_y = 1.0;
    int cursor_mode = 100;
    int idle_cursor = 100;              // GLUT_CURSOR_INHERIT
    int drag_cursor = 11;               // GLUT_CURSOR_LEFT_RIGHT
    void (*resize_hook)(int width, int height) = nullptr;

    double text_window_scale = 1.0;
    bool glut_ready = false;            // glutInit has run
    bool reshape_redraw = false;        // the view was reshaped: one more frame is due
    // After an X error: the exit status the program ends with (0 when one of
    // its windows was destroyed from outside), or -1 while there was none.
    int x_exit_status = -1;
    bool leaving_after_x_error = false;
};
// The start-up options the windows follow (root window, tiles, exhibit,
// stereo, -nopanel, -nomonitor, the display mode) live in `startup`.
extern WindowState windows;

// Start-up: the ten records and the name map, before any window opens.
void init_window_records();
// True when the program runs with windows and GLUT is up.

// GLUT start: initialise GLUT, keep the process alive when a window is
// closed (the close goes through exit_program instead), let the timed
// commands arm GLUT timers, and end through exit_program after an X error
// or when the display goes away.
void glut_initialise(int* argc, char** argv);
// Sets the display mode, giving up quad-buffer stereo, the accumulation
// buffer and the stencil buffer (in that order) when the display cannot
// provide them. Returns the mode in use, also kept as the start-up's.
int set_display_mode(int mode);
// The GLUT main loop; it does not return.
[[noreturn]] void glut_main_loop();
// The close callback of every top-level window: the orderly shutdown.
void window_closed();
// Takes a Ctrl-C key press waiting in the events of any of the program's
// windows out of the queue; true when there was one.
bool take_typed_ctrl_c();

void open_view_window(int flag = 0);
void open_other_windows();
void open_command_window();

int window_index_by_name(const char* name, bool quiet);
void record_window_geometry();
void post_view_redisplay(int, int);    // the widget-callback form
void post_redisplay();
void resize_window_record(int index, int width, int height, int x, int y, int count);
void set_window_title(const char* name, const char* title);
// Raises (or lowers) window record INDEX at once, before any later request.
void restack_window(int index, bool raise);
void set_cursor_mode(int mode, int given);
void root_subwindow_rect(int which, int* x, int* y, int* w, int* h);
void reshape_view_window(int width, int height);
void reshape_root_window(int width, int height);
void save_window_layout(int mode, const char* name, int count);
// Waits until the view window's drawing is done.

void register_window_commands();   // cursor, resize and the window arrangement commands
