// The biofeedback channel mapping (the ProComp simulator): each display
// pass maps the readings of channels A to H linearly onto the tube radius,
// the twist and the start hue. The readings come from a reader of two
// integers, x and y in screen pixels: the text lines "X Y" of the serial
// device or file named by YARNWORK_PROCOMP_DEVICE, or (0, 0) without one.
#pragma once

#include <string>

struct ControlPanelObject;

struct ProCompState {
    bool enabled = false;
    bool disable_on_reset = false;
    double scale[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    double offset[8] = {};
    double value[8] = {};
    double x_divisor = -1, y_divisor = -1;   // screen width - 1, height - 1
    int cyl_channel = -1, twist_channel = -1, hstart_channel = -1;
    double cylmin = 0.1, cylmax = 2.0;
    double hstamin = 0.0, hstamax = 360.0;
    bool panel_built = false;
    int32_t panel_enabled = 0;                 // the enable button's state
    ControlPanelObject* m_sliders[4] = {};     // the slider pairs A..D
    ControlPanelObject* b_sliders[4] = {};
    // The device reader.
    int device = -1;                           // open descriptor, or -1
    std::string device_name;                   // the one opened
    std::string partial;                       // text after the last line feed
    int x = 0, y = 0;                          // the latest complete reading
};
extern ProCompState procomp;

// The latest reading of the device, (0, 0) without one.
void procomp_read_channels(int* x, int* y);
// Takes TEXT read from the device: the last complete "X Y" line wins.
void procomp_take_text(const std::string& text);
double procomp_channel_a();
double procomp_channel_b();
void procomp_apply();
void procomp_reset();
void procomp_panel();

void register_procomp_commands();   // PCmap PCcom
