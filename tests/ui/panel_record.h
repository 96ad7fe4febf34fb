// The control panel's window record as the window gives it on a 1600x1000
// screen: 428 by 825 pixels for a reference width of 429 pixels.
#pragma once

#include <string>
#include <vector>

#include "core/startup.h"
#include "tests/model/arena_fixture.h"
#include "ui/panel_pages.h"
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

// A test of the control panel's pages without a window, as if its window
// were open and the main loop ran: the toolkit and pages start empty with
// the default colours and the reference window record, and are emptied
// again afterwards.
class OpenPanelFixture : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        panel_toolkit_clear();
        panel_colours = PanelColourScheme();
        panel_pages_clear();
        panel_toolkit.initialised = true;
        startup.main_loop_entered = 1;
        saved_record_ = windows.records[1];
        set_reference_panel_record(windows.records[1]);
        install_panel_hooks();
    }
    void TearDown() override {
        windows.records[1] = saved_record_;
        startup.main_loop_entered = 0;
        panel_toolkit.initialised = false;
        panel_toolkit.hooks = PanelHooks();
        panel_pages_clear();
        panel_toolkit_clear();
        FileFixture::TearDown();
    }
    WindowRecord saved_record_;
};
