#include "model/display_link.h"

DisplayLink display_link;

uint32_t drawing_mode() { return display_link.drawing_mode ? *display_link.drawing_mode : kShowSmoothTubes; }

void drawstyle_avoid_tubes() {
    if (display_link.drawing_mode && (*display_link.drawing_mode & kShowSmoothTubes))
        *display_link.drawing_mode = 18;
}

void mark_view_changed() {
    if (display_link.view_changed) display_link.view_changed();
}
