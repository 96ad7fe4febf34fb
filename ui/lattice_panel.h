// The lattice engine's control panel (the CLK panel): sliders bound to the
// engine's settings, buttons that run `bfacf` keywords, and the page
// buttons; the page scripts of the installation fill in the rest.
#pragma once

#include <cstdint>

struct ControlPanelObject;

struct LatticePanelState {
    bool built = false;
    ControlPanelObject* fine_z = nullptr;        // hidden above the critical value
    ControlPanelObject* over_critical = nullptr; // shown in its place
};
extern LatticePanelState lattice_panel;

// Builds the panel's widgets once and queues the page scripts; later calls
// return at once.
void bfacf_menus();
// The fine z slider or the "over critical value" label, as z stands.
void bfacf_update_z_indicator();

void bfacf_panel_button(int32_t id);
void bfacf_energy_toggle(uint32_t value);
void bfacf_show_changed();
void bfacf_panel_page_button(int32_t id);
