// The user clip plane: a plane through a point P with normal N that cuts
// away everything the scene draws on the side N points away from. It is
// given in the knot's own coordinates, so it stays fixed to the knot while
// the view turns; `clipplane` sets it, and while it is on the mouse turns
// it (a drag that starts near P) or moves it (Shift, or another button).
// Its marker is a grid in the plane with a wire sphere at P.
#pragma once

// What the plane's mouse handlers hand on to the view window's own
// handling; set by the composition root, empty slots do nothing.
struct ClipPlaneHooks {
    void (*view_mouse)(int button, int state, int x, int y) = nullptr;
    void (*view_motion)(int x, int y) = nullptr;
    // The virtual trackball turning MATRIX about the window point (cx, cy),
    // y from the top.
    void (*trackball_begin)(double cx, double cy, double* matrix, int state, int x, int y) = nullptr;
    void (*trackball_drag)(int x, int y) = nullptr;
    int (*modifiers)() = nullptr;   // the modifier keys held at a press (GLUT's bits)
};
extern ClipPlaneHooks clip_plane_hooks;

enum ClipDrag : int { kClipNoDrag = 0, kClipRotate = 1, kClipMove = 2 };

// The on switch is the display pass's `scene.clip_plane`.
struct ClipPlane {
    double point[3] = {0, 0, 0};
    double normal[3] = {0, 0, 1};   // unit, or zero (then nothing is cut)
    double equation[4] = {0, 0, 1, 0};   // (N, -P.N)
    // Columns v, u, N, (0, 0, 0, 1): u perpendicular to N, v = u x N.
    double frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool hover = false;             // the pointer is within 1 of P
    int drag = kClipNoDrag;
    double press_window[3] = {0, 0, 0};   // P in the window at the press
    int press_mouse[2] = {0, 0};
    double view_inverse[16] = {};         // the view rotation at the press, transposed
    double trackball[16] = {};            // the view rotation times the frame
};
extern ClipPlane clip_plane;

// Hands the plane to OpenGL in the knot's coordinates (the scene transform
// laid over the camera); the view drags call it while the plane is on.
void set_clip_plane();
// The frame of the marker from N (u from a fixed axis when N is zero).
void clip_plane_frame();
// The marker, from the extras pass.
void draw_clip_plane();
// The plane's view-window handlers: the passive one finds whether the
// pointer is near P; press and motion turn or move the plane when it is,
// and hand everything else to the view's own handlers.
void clip_plane_passive(int x, int y);
void clip_plane_mouse(int button, int state, int x, int y);
void clip_plane_motion(int x, int y);
// Switches the plane on (with its handlers) or off.
void clip_plane_switch(bool on);

void register_clip_plane_command();   // clipplane
