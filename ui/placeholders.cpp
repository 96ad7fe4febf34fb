#include "ui/placeholders.h"

#include "core/messages.h"
#include "ui/camera.h"
#include "ui/windows.h"

void screen_to_world(int x, int y, double* point, double depth) {
    const double w[3] = {static_cast<double>(x),
                         static_cast<double>(windows.records[0].reshaped_height - y), depth};
    window_to_world(point, w);
}
int sketch_add_bead(int mode, int, int) { return mode; }

int32_t sketch_threshold = 42;
uint32_t sketch_auto_split = 0;
int sketch_spacing() { return sketch_threshold; }

static void sketching_missing() { complain("!sketching is not available yet"); }
void sketch_begin(int) { sketching_missing(); }
void sketch_finish() {}
void sketch_delete_all_button(int32_t) { sketching_missing(); }
void sketch_delete_bead(int32_t) { sketching_missing(); }
void sketch_close_component(int32_t) { sketching_missing(); }
void sketch_hide_toggle_button(int32_t) { sketching_missing(); }

void celtic_enter() { complain("!the Celtic designer is not available yet"); }
void celtic_leave() {}

bool idle_command_set() { return false; }
