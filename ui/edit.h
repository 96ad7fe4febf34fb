// Edit mode: the control panel's edit page and its settings, entering and
// leaving the mode, the move tool's drag with a region of influence (the
// grabbed bead or cylinder follows the pointer and its neighbours along
// the component follow with a geometric decay), the movement constraints,
// and the commands `edit` and `mouse`.
#pragma once

#include <cstdint>

struct ControlPanelObject;

struct EditSettings {
    uint32_t move_mode = 2;          // 1 whole components, 2 beads with a region of influence
    uint32_t prohibit_unsafe = 1;    // refuse operations that leave the knot unsafe
    uint32_t join_open_ends = 1;     // offer joins while dragging an open end
    uint32_t constraint = 1;         // movement constraint word
    uint32_t constraint_single = 1;  // the " none| x| y| z| r" radio: constraint mod 32
    uint32_t constraint_pair = 0;    // the " xy| yz| zx" radio: constraint / 32 mod 8
    uint32_t other_tools = 0;        // the inactive radio of tools not built
    uint32_t change_to_beads = 1;    // beads and cylinders when the mode is entered
    // The add-loop settings.
    int32_t loop_beads = 8;          // "Nbead", 3 .. 22
    double loop_edge = 1.0;          // "Edge len", 0.3 .. 5
    uint32_t offset_mode = 2;        // 1 "abso", 2 "frac"
    double offset = 0;               // -2 .. 2
    uint32_t fix_beads = 1, fix_edge = 1;   // the two "fix at" boxes
    ControlPanelObject* beads_slider = nullptr;
    ControlPanelObject* edge_slider = nullptr;
    ControlPanelObject* fix_beads_box = nullptr;
    ControlPanelObject* fix_edge_box = nullptr;
    ControlPanelObject* roi_sliders[2] = {nullptr, nullptr};
    bool page_built = false;
    bool reported_once = false;      // the first constraint report prints nothing
    int saved_mode = 0;              // the interaction mode before the mode was entered
    bool active = false;             // between edit_mode_begin and edit_mode_end
    int last_hovered_bead = 0;       // what `mouse bead` prints

    // The move drag.
    bool dragging = false;
    int grabbed_bead = -1;           // the cylinder's first bead for a cylinder
    int grabbed_component = -1;
    bool grabbed_cylinder = false;
    double grab_window[3] = {0, 0, 0};   // window x, y, depth at the press
    int press_x = 0, press_y = 0;
    double drag_start[3] = {0, 0, 0};
    bool drag_start_valid = false;
    double kept_radius = 0;          // constraint 16: the grabbed bead's distance from the origin
};
extern EditSettings edit_settings;

void edit_mode_begin();
void edit_mode_end();
// The edit page's widgets, built on the first call.
void build_edit_page();

// The move tool: the press (state 0) or release (1) and a motion.
void move_press(int state);
void move_drag(int x, int y);
// Moves the grabbed point of component c by `move` and its neighbours
// within `reach` beads by `move` times decay^s; g is the bead, or the first
// bead of the cylinder when `cylinder` is set.
void region_of_influence_move(int g, bool cylinder, const double* move, int reach, double decay);
// Zeroes the components of a move that the constraint blocks.
void constrain_move(uint32_t constraint, double* move);
// Copies the constraint into its two radios and reports it (the first call
// of the run quietly).
void report_constraint();

// The default-tool radio's callback: a value up to 64 becomes the tool.
void default_tool_changed(uint32_t previous, uint32_t* value, uint32_t now);

void register_edit_commands();   // edit, mouse
