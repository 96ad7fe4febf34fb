// The viewport overlay: flat line drawings over the view window in
// window-relative coordinates, drawn after the rest of the scene, either
// from pen commands entered with `vpshow` or as the extras' square grid
// scaled to the window.
#pragma once

#include <string>
#include <vector>

enum OverlayKind : int { kOverlayMoveTo = 1, kOverlayLineTo = 2, kOverlayColour = 3, kOverlayWidth = 4 };
enum OverlayMode : int { kOverlayNone = 0, kOverlayGrid = 1, kOverlayDraw = 2 };

struct OverlayObject {
    double x = 0, y = 0, z = 0;   // evaluated point, colour, or the width in x
    std::string a;                // x word (moveto, lineto) or colour name
    std::string b;                // y word (moveto, lineto)
    int kind = 0;
};

struct ViewportOverlayState {
    int mode = kOverlayNone;
    std::vector<OverlayObject> objects;   // in the order entered
    double pen[2] = {0, 0};
    // The window size at the last evaluation; 0 forces a new one.
    int evaluated_width = 0, evaluated_height = 0;
    bool added_since_evaluation = false;
    bool trace = false;
    bool reset_hook_added = false;
};
extern ViewportOverlayState viewport_overlay;

// A coordinate word on an axis of EXTENT pixels (the window's width for x,
// its height for y) in the overlay's units, -EXTENT .. EXTENT across the
// window: "pN" N percent of the way across, "<N" N pixels from the left or
// bottom edge, ">N" from the right or top edge, a plain number as it is.
double overlay_coordinate(const char* word, double extent);
// Whether the word reads as a coordinate: a number after the markers.
bool overlay_coordinate_valid(const char* word);

// Draws the overlay; the frame calls it after the extras while the mode is
// not none.
void draw_viewport_objects();

void register_vpshow_command();   // vpshow
