// Stand-ins for interface services whose modules are not built yet: the
// control panel, the pop-up menus, sketching and the idle command's state.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

// Control panel: a window at the panel's place that draws nothing yet.
void init_control_panel(int preferred_x);
void refresh_sliders();
void panel_relayout_buttons();
extern bool panel_own_stroke_size;
// The panel and page on show, selecting them, and the back and forward
// buttons' enabled flags (the command history sets them).
int current_panel_number();
int current_page_number();
void select_subpanel(int panel, int page);
void set_history_buttons(bool back_enabled, bool forward_enabled);
// The control-panel memo, written at the orderly exit.
void save_panel_memo();

// Pop-up menus.
void init_menus();

// Sketching: the model point of a view-window pixel (GLUT's y, from the top)
// at a depth; the bead adder, which returns the bead mode to keep (the
// stand-in adds nothing); the least pixel distance between sketched beads.
void screen_to_world(int x, int y, double* point, double depth);
int sketch_add_bead(int mode, int x, int y);
int sketch_spacing();

// Whether an idle command is installed, as `if idling` asks (false).
bool idle_command_set();
