// Stand-ins for the specialised models whose modules are not built yet: the
// 4-D knots as the 4D page drives them, and the DNA looping search's pages.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

#include <cstdint>

// What the 4D page binds: the movie flag, the three angle increments and
// angles (degrees), the slice window (latitude centre and range), the
// projection mode, the drawing mode, the spin update switch and the three
// rotation planes (each a pair of axis choices, bits w, z, y, x).
struct FourDPanelSettings {
    int32_t movie = 0;
    double increments[3] = {0, 0, 0};
    double angles[3] = {0, 0, 0};
    double slice_centre = 0, slice_range = 180;
    uint32_t projection = 1;
    uint32_t drawing = 1;
    uint32_t update = 2;
    uint32_t plane_axes[6] = {8, 4, 8, 2, 4, 1};
};
extern FourDPanelSettings fourd_panel;

// The 4D page's actions. The stand-ins report, once per run of equal
// reports, that 4-D knots are not there yet.
void spin_suspend_command(const char* word);
void spin4d_toggle_from_panel();
void spin4d_update_increments();
void respin_and_redisplay();
void spin_slice_visibility();

// The DNA looping pages of the Construction panel (pages 1 and 2).
void ldna_search_panel();
void ldna_display_panel();
