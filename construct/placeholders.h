// Stand-ins for construction services whose modules are not built yet: the
// chains of rings, the braid section of the Construction page and the
// Lorenz curve's settings. Each declaration moves to its
// module's header when that module is built, and its body leaves
// placeholders.cpp.
#pragma once

#include <cstdint>

// A chain of N rings of K beads each (the stand-in reports that chains are
// not there yet), and the chain module's own spacing of its rings.
void construct_chain(int32_t n, int32_t k, int count, double twist, double spacing);
extern double chain_spacing;

// Adds the braid section to the page of that panel mask (nothing yet).
void braid_panel_callback(uint32_t panel_mask, double width);

// The start point and constants the Lorenz curves are built from, set by
// the Lorenz page.
struct LorenzSettings {
    double start[3] = {1.0, 1.0, 1.0};
    double sigma = 10.0;
    double b = 8.0 / 3.0;
    double r = 28.0;
};
extern LorenzSettings lorenz_settings;
