// Mouse navigation in the view window: the left button turns the knot on a
// virtual sphere (the trackball), the middle button moves it and the right
// button zooms it; modifier keys on the left button choose the other drags,
// and an axis key held turns about one fixed axis.
#pragma once

#include "core/parameters.h"

struct MouseTrackState {
    unsigned char tracking = 1, rotate = 1, translate = 1, scale = 1;
    // What the drags change: the scale and the x and y translation.
    double* target_scale = &params.scale;
    double* target_x = &params.trx;
    double* target_y = &params.try_;
    int drag_kind = 4;   // 0 rotate, 1 scale, 2 translate, 4 no drag
    int press_x = 0, press_y = 0;
    double start_scale = 0, start_x = 0, start_y = 0;
    double last_scale = 0, last_x = 0, last_y = 0;
    int axis_mode = 0;   // 0 free, 1 about a knot axis, 2 about a view axis
    double axis[3] = {1, 0, 0};
    bool axis_key_held = false;   // a key of the view window is down
    double saved_rotation[16] = {};
    // The trackball: button state at the press (0 pressed), pixel-to-sphere
    // factor, centre, the previous sphere point and the matrix it turns.
    int trackball_button = 1;
    double sphere_factor = 1, centre_x = 0, centre_y = 0;
    double p0[3] = {0, 0, 1};
    double* trackball_matrix = nullptr;
    bool general_trackball = false;
    bool text_owns_press = false, lua_owns_press = false;
    int editing_button_state = 1;   // the last button state, for the edit handlers

    // Handlers of the scene objects, the scripting layer and relaxation;
    // each returns true when it took the event.
    bool (*text_mouse)(int button, int state, int x, int y) = nullptr;
    void (*text_motion)(int x, int y) = nullptr;
    bool (*lua_mouse)(int x, int y, int button, int state) = nullptr;
    void (*lua_motion)(int x, int y) = nullptr;
    bool (*lua_keyboard)(unsigned char key, int down, int x, int y) = nullptr;
    void (*cancel_bead_pull)() = nullptr;
    bool (*pull_bead_to_point)(int x, int y) = nullptr;   // true while a pull runs
    void (*scale_changed)() = nullptr;   // the shared-memory partner's copy of the scale
};
extern MouseTrackState mouse_track;

void mouse_button(int button, int state, int x, int y);
void mouse_motion(int x, int y);
void mouse_button_plain(int button, int state, int x, int y);
void mouse_motion_forward(int x, int y);
void set_mouse_targets(double* scale, double* tx, double* ty);
void mouse_drag_begin(int x, int y);
void set_rotation_axis_mode(int mode, int axis_index);
void trackmouse_enable_all();
void trackball_begin(double cx, double cy, double* matrix, int state, int x, int y);
void trackball_drag(int x, int y);
// The turn of one trackball step from sphere point p0 to p1: the axis
// (unnormalised) and the angle in degrees before the gain.
double trackball_turn(const double* p0, const double* p1, double* axis);
// The sphere point of a pixel around (cx, cy) with factor r.
void trackball_sphere_point(double* s, double x, double y, double cx, double cy, double r);

void register_trackmouse_command();   // trackmouse
