// The control panel's window record as the window gives it on a 1600x1000
// screen: 428 by 825 pixels for a reference width of 429 pixels.
#pragma once

#include "ui/windows.h"

inline void set_reference_panel_record(WindowRecord& r) {
    r.width = 428;
    r.height = 825;
    r.x0 = r.y0 = 0;
    r.x1 = 428 * 160.0 / 429;
    r.y1 = 825 * 160.0 / 429;
    r.units_per_pixel_x = r.units_per_pixel_y = 160.0 / 429;
}
