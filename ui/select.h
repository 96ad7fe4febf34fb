// Picking and selection in the view window: what lies under the pointer (a
// bead, a cylinder or a component handle), the options that decide what can
// be picked, the overlay that draws feedback for the pick, the rays through
// a window point, and the `select` command with its two select modes (3: a
// flex preview, 4: components as clickable objects with labels and
// command lines).
//
// A component is selected when bit 0 of its record's flags is set; clicking
// its handle toggles it (ui/manipulate.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a pick found.
enum PickKind : int {
    kPickNothing = 0,
    kPickBead = 1,
    kPickCylinder = 2,   // named by its first bead
    kPickHandle = 4,     // named by its component
};

struct PickResult {
    int kind = kPickNothing;
    int index = -1;
    double best = 0;                // pixels to the best candidate of the last pick
    double mouse[3] = {0, 0, 0};    // the pointer: x, window height - y, 0
    int last_kind = 0, last_index = -1;   // the pair the previous pick reported
};

// Select flags: which feedback the overlay shows (the "Show:" checks of the
// edit page).
enum : uint32_t {
    kSelectHelp = 1,
    kSelectLength = 2,
    kSelectPosition = 4,
    kSelectHandles = 8,          // also makes handles pickable
    kSelectEdgeAngle = 16,
    kSelectTurningAngle = 32,
};

struct SelectState {
    PickResult pick;
    double pick_radius = 12;         // pixels; nothing farther is ever picked
    bool bead_picking_off = false;
    bool cylinder_picking_off = false;
    uint32_t flags = 15;             // select flags
    double scale = 1.0;              // of every hover marker
    double handle_depth = 0;         // mean window depth of the first beads
    double info_row = 0, help_row = 0;   // next overlay text rows, window pixels
    void (*hover_drawer)() = nullptr;

    int mode = 0;                  // 0 off, 3 flex preview, 4 clickable components
    int hovered_component = -1;
    int pressed_component = -1;
    bool no_hover = true;
    int last_hovered = -1;
    int last_flex_kind = 0;
    std::string callback;          // run by the editing mouse handler with " 0" and " 1"
};
extern SelectState selection;

// The window positions of model points through the camera's matrices as
// they are at construction, projected exactly as world_to_window projects.
struct WindowProjector {
    double modelview[16];
    double projection[16];
    int viewport[4];
    WindowProjector();   // refreshes the camera's cache and copies it
    // false when the point projects to no finite place (out unchanged).
    bool project(const double* p, double* out) const;
};

// Fills the pick for the pointer at GLUT window coordinates (y from the
// top); posts a redisplay when the kind or index changed since the last one.
void pick_under_mouse(int x, int y);
// The pick as the Part's plain algorithm gives it, re-reading the camera's
// matrices for every bead: the reference the benchmark and the tests
// compare pick_under_mouse with. Leaves the pick in `selection.pick`.
void pick_under_mouse_reference(int x, int y);
// Window position (at the handle depth) and model point of component c's
// handle: 40 pixels from the midpoint of its first cylinder, across it on
// screen, away from the window centre.
void component_handle_position(double* out_window, double* out_world, int c);
// Nothing picked, the pair last reported included: an edit's release and
// manipulate mode's end draw the view without the pick, so the next pick
// of the same item must redraw it.
void forget_pick();
void set_pickable_kinds(const char* letters);
void install_hover_drawer();
void reset_selection_state();
// The selection overlay, drawn after the knot inside the model transform.
void draw_selection_overlay();
void select_help_line(const char* text);
void select_info_line(const char* text);
void draw_edge_angle_marker(double radius, const double* point, const double* u,
                            const double* v);
void draw_bead_cross(const double* point);

// The line of sight through a window point: origin at depth 0, direction
// from the far plane towards the viewer (unit).
void window_point_to_ray(int x, int y, double* origin, double* direction);
int bead_most_aligned_with_ray(const double* origin, const double* direction);
int component_at_window_point(int x, int y);

// What a component of select mode 4 does, set by `select action`: the line
// run when it is clicked and the label shown while it is hovered, kept as
// the component's texts (model/component_texts.h), so that they go with it
// through edits and a knot made or loaded anew has none. Empty: none.
std::string selection_action_command(int c);
std::string selection_action_label(int c);
// `select init`: no component does anything any more.
void free_selection_actions();

// The select modes' handlers (GLUT coordinates).
void mouse_move_select(int x, int y);
void select_mode4_mouse(int button, int state, int x, int y);
void select_mode4_motion(int x, int y);
void flex_preview_passive(int x, int y);
void flex_preview_motion(int x, int y);
void flex_preview_mouse(int button, int state, int x, int y);

// The hover drawers (ui/select_overlay.cpp).
void hover_draw_default();
void hover_draw_delete();
void hover_draw_split();
void hover_draw_loop();
void hover_draw_flex();
void hover_draw_worm();
void hover_draw_depth_drag();
void hover_draw_drag();
void hover_draw_nothing();

void register_select_commands();   // select
