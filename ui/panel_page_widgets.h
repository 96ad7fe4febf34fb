// The short forms the page builders make their widgets with: every slider
// of the pages lies horizontally, ordinary buttons are filled with the
// scheme's button colour, and widgets sit on page 0 unless a page is given.
#pragma once

#include <cstdint>

#include "ui/panel_toolkit.h"

namespace page_widgets {

// Slider mappings: L logarithmic, N linear, P power law; W a wheel, n a
// narrow label.
constexpr uint32_t L = kSliderHorizontal | kSliderLogarithmic;
constexpr uint32_t N = kSliderHorizontal | kSliderLinear;
constexpr uint32_t P = kSliderHorizontal | kSliderPower;
constexpr uint32_t W = kSliderWheel;
constexpr uint32_t n = kSliderNarrowLabel;

inline ControlPanelObject* button(void (*callback)(int32_t), int32_t id, const char* label,
                                  uint32_t panel, double x, double y, double w, double h,
                                  uint32_t page = 1) {
    const PackedColour fill = panel_colours.button_colour;
    return new_button_ex(nullptr, callback, id, label, label, fill, fill, panel, page, x, y, w, h);
}

inline ControlPanelObject* label(const char* text, uint32_t panel, double x, double y, double w,
                                 double h, uint32_t page = 1) {
    return new_label_button_tab(text, panel, page, x, y, w, h);
}

// A slider of LENGTH along x and THICKNESS (10 unless given) high.
inline ControlPanelObject* slider(uint32_t flags, double* value, const char* text,
                                  void (*callback)(), uint32_t panel, double x, double y,
                                  double length, double min, double max, double thickness = 10) {
    return new_slider(flags, value, nullptr, text, callback, panel, x, y, thickness, length, min,
                      max);
}

inline ControlPanelObject* int_slider(uint32_t flags, int32_t* value, const char* text,
                                      void (*callback)(), uint32_t panel, double x, double y,
                                      double length, double min, double max,
                                      double thickness = 10) {
    return new_slider(flags, nullptr, value, text, callback, panel, x, y, thickness, length, min,
                      max);
}

// Check boxes and radio items bound to an integer variable: the toolkit's
// bit words are unsigned.
inline uint32_t* bits(int32_t* variable) { return reinterpret_cast<uint32_t*>(variable); }

// Independent check boxes (style 1) and exclusive items (style 0).
inline ControlPanelObject* check(uint32_t* value, const char* labels,
                                 void (*callback)(uint32_t, uint32_t*, uint32_t), uint32_t panel,
                                 double x, double y, double w, double h) {
    return new_radio_cb(1, value, labels, callback, panel, 1, x, y, w, h);
}

inline ControlPanelObject* radio(uint32_t* value, const char* labels,
                                 void (*callback)(uint32_t, uint32_t*, uint32_t), uint32_t panel,
                                 double x, double y, double w, double h) {
    return new_radio_cb(0, value, labels, callback, panel, 1, x, y, w, h);
}

}  // namespace page_widgets
