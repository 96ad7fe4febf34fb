// Editing the knot with the mouse in the view window: the editing mouse
// handler with its tools (move, delete or cut, split, add a loop, change a
// cylinder's length, flex a bead, worm angles, and the drags that the
// relaxation carries out), the join of two open ends dragged close to each
// other, the refusal of results that leave the knot unsafe, and the view
// window's key handler that selects, deletes and keeps components and
// switches tools while a letter is held.
//
// The same handlers serve edit mode (entered with the control panel's edit
// page, ui/edit.cpp) and manipulate mode, which the relaxation switches on
// while `drag` is on: the left button then drags a bead that the drag force
// pulls towards the drag target, kept in the arena's spare bead slot at the
// bead capacity.
#pragma once

#include <cstdint>

// Tool values; one bit each.
enum EditTool : int32_t {
    kToolMove = 1,
    kToolDelete = 2,
    kToolSplit = 4,
    kToolLoop = 8,
    kToolLength = 16,
    kToolFlex = 32,
    kToolWorm = 64,
    kToolDepthAway = 16384,
    kToolDepthToward = 32768,
    kToolDrag = 65536,
};

struct WormSegment;

struct ManipulateState {
    int32_t tool = kToolMove;
    int32_t default_tool = kToolMove;   // the edit page's "Default operation:"
    bool handlers = false;              // the editing handlers are installed
    bool manipulate = false;            // manipulate mode is on
    int pressed_index = -1, pressed_kind = 0;
    int press_x = 0, press_y = 0;
    int hovered_bead = -1, hovered_cylinder = -1;
    int join_a = -1, join_b = -1;       // the two end beads a release would join
    double drag_start[3] = {0, 0, 0};
    double mouse_record[3] = {0, 0, 0};  // window x, y, depth of the dragged point
    double ray[3] = {0, 0, 1};           // towards the viewer through the pointer
    int depth_direction = 1;             // -1 key q (away), +1 key w (towards)
    bool key_released_during_drag = false;
    double length_mid[3] = {0, 0, 0}, length_half[3] = {0, 0, 0};
    // Worm angles: the segment under the pointer, the angle being edited
    // (0 theta, 1 phi, 2 tau), its value and the time at the press, and
    // whether the edit runs to the worm's end (Shift at the press).
    WormSegment* worm_segment = nullptr;
    int worm_angle = 0;
    double worm_start = 0;
    double worm_press_time = 0;
    bool worm_to_end = false;
};
extern ManipulateState manipulate;

// Manipulate mode on or off (the relaxation step calls it every step).
void set_manipulate_mode(int on);
// Installs (1) or removes (0) the editing handlers only.
void set_manipulate_callbacks(int on);
// The editing handlers (GLUT coordinates, state 0 press, 1 release).
void edit_mouse(int button, int state, int x, int y);
void edit_passive_motion(int x, int y);
void view_keyboard(unsigned char key, int down, int x, int y);
// The drag target's window position again after the drag force moved it.
void update_drag_target_window_position();

// The in-plane normal at bead i: normalised c x (a x b) with a = P(i) -
// P(prev), b = P(next) - P(i), c = P(next) - P(prev); zero at an open end.
void bead_normal(int i, double* out);
// The loop the add-loop tool places at a bead (kind 1) or cylinder (kind 2):
// its centre, radius and frame; bead k of the n sits at centre + radius
// (cos(2 pi k / n) u + sin(2 pi k / n) v).
struct LoopGeometry {
    int beads = 0;
    double centre[3] = {0, 0, 0};
    double u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    double radius = 0;
    void bead(int k, double* out) const;
};
LoopGeometry loop_geometry(int kind, int index);

// The join pair after a drag step, and the join on a release.
void join_search();
void join_attempt();
// A drag of the length tool to window x.
void length_drag(int x);
// A drag of the worm tool to window x: the edited angle of the pressed
// segment (and, with Shift at the press, of the rest of its worm) becomes
// its value at the press plus (x - press x) / 108, modulo 2 pi.
void worm_angle_drag(int x);

// reset: flags and the dragged bead cleared, handlers left as they are.
void reset_manipulation_state();
