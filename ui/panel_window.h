// The control panel's GLUT window (window record 1, "cpanel"): its size and
// the fixed rectangle of panel units it shows, the drawing of the visible
// objects, and the mouse and keys it hands to the pointer-state machine.
#pragma once

// Creates the window once (unless -nopanel or -exhibit), queues the panel's
// start-up script and shows panel 0, page 0.
void init_control_panel(int preferred_x);
// Draws the panel now (also `panel draw` and the synchronous relaxation).
void draw_control_panel();
// Draws the visible objects into the current window.
void draw_panel_objects();
// The same for the copy of the panel inside the view window.
void draw_panel_alt_scale();
// The size of that copy, in pixels: the labels are laid out again for it.
void panel_set_size(double width, double height);
// A press on empty panel space: gives the window its 827:429 aspect again.
void fix_control_panel_aspect();
// `panel on` and `panel off`: the mouse callbacks, and whether the window
// takes presses (active) and draws (drawn).
void panel_window_input(bool on);
// The panel font again from the window width (10, 12 or 18 point Helvetica).
void choose_panel_font();
// The synchronous relaxation's redraw, when `idle -cpi` leaves it on.
void draw_control_panel_if_idle_drawing();
// Pixels of the panel window (y from the top) to panel units, turned back
// by the panel angle so that a press lands on the object drawn under it.
void panel_window_to_panel(int x, int y, double* px, double* py);
