// The braid section of the Construction page: a short braid word edited
// generator by generator, rebuilt as a knot after every press.
#pragma once

#include <cstdint>

struct BraidPanelState {
    char word[23] = {};   // 22 generator slots; '0' marks an empty one
    int length = 0;       // slots filled by presses
    int32_t ngens = 10;   // slider, 1 to 22
    int32_t nstrings = 3; // slider, 2 to 12
    bool initialised = false;
    int style_presses = 0;
};
extern BraidPanelState braid_panel;

// Adds the section to the page of that panel mask, its top at height y.
void braid_panel_callback(uint32_t panel_mask, double y);

void braid_panel_init();
void braid_panel_update();
void braid_panel_key(int c);   // a generator letter, or -1 to delete the last
void braid_panel_limits_changed();
void braid_panel_style(int luxo);
void braid_panel_close(int32_t);
