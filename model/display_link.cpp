/*
 * Forwards requests from the model to whatever the display and camera have put into display_link's
 * slots. Each function tests its slot at the time of the call, so slots may be filled in any order
 * or stay null.
 */
#include "model/display_link.h"

DisplayLink display_link;

uint32_t drawing_mode() { return display_link.drawing_mode ? *display_link.drawing_mode : kShowSmoothTubes; }

void drawstyle_avoid_tubes() {
    // Assigning 18 (beads 16 + cylinders 2) drops every other bit that was set.
    if (display_link.drawing_mode && (*display_link.drawing_mode & kShowSmoothTubes))
        *display_link.drawing_mode = 18;
}

void mark_view_changed() {
    if (display_link.view_changed) display_link.view_changed();
}

void model_to_window(const double* point, double* window) {
    // Cleared first so that the caller gets defined values when the slot is empty.
    window[0] = window[1] = window[2] = 0;
    if (display_link.project_to_window) display_link.project_to_window(point, window);
}

void window_to_model(const double* window, double* point) {
    point[0] = point[1] = point[2] = 0;
    if (display_link.window_to_world) display_link.window_to_world(window, point);
}

void window_to_camera(const double* window, double* point) {
    point[0] = point[1] = point[2] = 0;
    if (display_link.window_to_world_unrotated) display_link.window_to_world_unrotated(window, point);
}
