// Sketching knots with the mouse: each press in the view window adds a bead
// on the line of sight under the pointer; where the new segment crosses
// strands drawn before, the previous bead is lifted over them or lowered
// under them, so the drawing becomes a knot in space that relaxes without
// strands passing through each other.
#pragma once

#include <cstdint>

struct SketchState {
    bool active = false;
    int drawn = 0;                // beads of the component being drawn; 0: the next press starts one
    int last_x = -1022, last_y = -1022;   // pixel of the last accepted press
    bool reset_view_at_end = false;       // "delete all" was used
    uint32_t saved_special_flags = 0;
    int32_t saved_panic = 0;

    // Settings, kept between sketching sessions.
    double z_scale = 0.5;         // the panel's z scale button
    int32_t threshold = 42;       // the " threshold" slider: pixels between dragged beads
    int32_t options = 1;          // bit 2: crossings are not handled
    uint32_t auto_split = 0;      // " enable auto splitting"
};
extern SketchState sketch_state;

void sketch_set_defaults();
void sketch_reset();   // the global reset: the defaults, auto-splitting off

// The model point of a view-window pixel (GLUT's y, from the top) on the
// line of sight at depth z.
void screen_to_world(int x, int y, double* point, double z);
// Adds a bead for a press at pixel (x, y); over is the over/under choice
// (non-zero: over). Returns the choice for the next press.
int sketch_add_bead(int over, int x, int y);
int sketch_spacing();   // the least pixel distance between dragged beads

void sketch_begin(int mode);
void sketch_finish();
// The Sketch page's buttons.
void sketch_delete_all_button(int32_t id);
void sketch_delete_bead(int32_t id);
void sketch_close_component(int32_t closed);
void sketch_hide_toggle_button(int32_t id);
// The mode's key-up callbacks: arrow and page keys add unit steps, letters
// edit.
void sketch_nudge(int key, int x, int y);
void sketch_edit_key(unsigned char key, int x, int y);

void register_sketch_commands();   // sketch, qq
