// Stand-ins for interface services whose modules are not built yet:
// sketching, the Celtic editor's window mode and the idle command's state.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

#include <cstdint>

// Sketching: the model point of a view-window pixel (GLUT's y, from the top)
// at a depth; the bead adder, which returns the bead mode to keep (the
// stand-in adds nothing); the least pixel distance between sketched beads,
// which is the Sketch page's " threshold".
void screen_to_world(int x, int y, double* point, double depth);
int sketch_add_bead(int mode, int x, int y);
int sketch_spacing();
extern int32_t sketch_threshold;
extern uint32_t sketch_auto_split;

// The sketcher's operations that the Sketch page runs. Beginning and the
// buttons report that sketching is not there yet; finishing does nothing.
void sketch_begin(int mode);
void sketch_finish();
void sketch_delete_all_button(int32_t id);
void sketch_delete_bead(int32_t id);
void sketch_close_component(int32_t closed);
void sketch_hide_toggle_button(int32_t id);

// The Celtic editor's window mode, entered and left with its panel.
void celtic_enter();
void celtic_leave();

// Whether an idle command is installed, as `if idling` asks (false).
bool idle_command_set();
