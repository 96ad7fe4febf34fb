// The control panel's "Utility sphere" group: a show box, radius and
// refinement sliders and the drawing style, bound to the scene's sphere.
#pragma once

#include <cstdint>

// Adds the group to page PAGE of panel PANEL inside the box at (x, y) of
// width W and height H (panel units).
void utility_sphere_panel(uint32_t page, uint32_t panel, double x, double y, double w, double h);
