// The control panel's pointer-state machine, in panel units: presses,
// drags and releases on sliders, buttons and radio groups, the double-click
// that types a slider value or resets it, and the keys of the value field.
// The panel window converts its pixels and hands them here; the copy of the
// panel inside the view window calls the same routines.
#pragma once

#include "ui/panel_toolkit.h"

// Double-clicks on a slider: two accepted presses less than this apart.
constexpr double kPanelDoubleClick = 0.204;

// Mouse buttons and their states, as GLUT numbers them.
constexpr int kPanelLeftButton = 0;
constexpr int kPanelDown = 0;
constexpr int kPanelUp = 1;

// A press or release of the left button at (px, py); other buttons are
// ignored. Returns 1 when a press landed on an object.
int panel_click_at(int button, int state, double px, double py);
// The pointer moved with a button held.
void panel_drag_to(double px, double py);

// The release, whatever the pointer state says is held.
void panel_release(double px, double py);

// Typing a slider value: starts, and ends by taking the typed text.
void slider_edit_begin(PanelSlider* slider);
void slider_edit_accept();
// A key while a value is typed; false (nothing done) in every other state.
bool panel_edit_key(int key);
// A special key while a value is typed: right moves right, the others left.
bool panel_edit_special_key(int key);
