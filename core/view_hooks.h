// What every layer may ask of the view window and its drawing. The window
// code fills the slots when it registers its commands; while a slot is empty
// (no windows yet, or a program run without them) the request does nothing,
// or answers as its comment says.
#pragma once

struct ViewHooks {
    bool (*glut_ready)() = nullptr;              // GLUT is initialised; false without it
    void (*make_current)() = nullptr;            // make the view window GLUT's current window
    void (*post_redisplay)(int window) = nullptr;   // ask for a window to be drawn again
    void (*finish)() = nullptr;                  // wait until the view's drawing is done
    void (*window_size)(int* width, int* height) = nullptr;   // 0 x 0 without it
    void (*screen_size)(int* width, int* height) = nullptr;   // 0 x 0 without it
    // Recompute the derived drawing state and post a redisplay when it changed.
    void (*redraw_if_dirty)() = nullptr;
    bool (*hardware_accumulation_buffer)() = nullptr;         // false without it
    void (*set_interaction_mode)(int mode) = nullptr;
    int (*interaction_mode)() = nullptr;         // 0 without it
    // Installs an idle function of the view window; null gives the
    // interaction mode its own idle function back.
    void (*set_idle_function)(void (*function)()) = nullptr;
    // Makes the window of record INDEX (0 view, 1 control panel, 2 command
    // window) GLUT's current window; false when that window is not open.
    bool (*make_window_current)(int index) = nullptr;
    // The kind of the view's projection: 0 perspective, 1 orthographic,
    // 2 the frustum of a stereo view.
    int (*projection_kind)() = nullptr;
};
extern ViewHooks view_hooks;

// Graphics are on and GLUT runs.
bool graphics_enabled();
void make_view_current();
// Both mark the knot's drawing dirty (window 0 is the view) before asking.
void post_view_redisplay();
void post_window_redisplay(int index);
void gl_finish_view();
void view_window_size(int* width, int* height);
void screen_size(int* width, int* height);
// The interaction mode of the view window (0 viewing, 1 relaxing, ...).
void set_interaction_mode(int mode);
int current_interaction_mode();
void set_view_idle_function(void (*function)());
// False while that window is not open (or there are no windows).
bool make_window_current(int index);
// 0 perspective (also without windows), 1 orthographic, 2 stereo frustum.
int view_projection_kind();
