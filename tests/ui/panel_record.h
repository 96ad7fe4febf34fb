// The control panel's window record as the window gives it on a 1600x1000
// screen: 428 by 825 pixels for a reference width of 429 pixels.
#pragma once

#include <string>
#include <vector>

#include "ui/panel_toolkit.h"
#include "ui/windows.h"

// The labels of the visible panel objects: slider labels, buttons' on
// labels and radio groups' first items.
inline std::vector<std::string> visible_panel_labels() {
    std::vector<std::string> labels;
    for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible) {
        if (o->type == kPanelSlider) labels.push_back(o->slider->label);
        if (o->type == kPanelButton) labels.push_back(o->button->on_label);
        if (o->type == kPanelRadio) labels.push_back(o->radio->labels[0]);
    }
    return labels;
}

inline void set_reference_panel_record(WindowRecord& r) {
    r.width = 428;
    r.height = 825;
    r.x0 = r.y0 = 0;
    r.x1 = 428 * 160.0 / 429;
    r.y1 = 825 * 160.0 / 429;
    r.units_per_pixel_x = r.units_per_pixel_y = 160.0 / 429;
}
