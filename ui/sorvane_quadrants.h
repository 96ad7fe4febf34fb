// The Sorvane quadrant view (interaction mode 18): the four knots of a
// solution (".ll", ".ul", ".lr", ".ur"), each in a quarter of the view
// window with its template disc's circle in the two left ones, and the
// texts of the solution over them, clickable like buttons.
#pragma once

#include <cstdint>

struct TextSlot;

constexpr int kQuadrantViewMode = 18;

struct QuadrantViewState {
    double scale = 0.35;           // the knots' drawing scale
    bool circle_drawn = false;     // set by every frame that drew a disc circle
    int circles = 0;               // circles the last frame drew
    unsigned circle_list = 0;      // display list of the ring, built on first use
    TextSlot* hovered = nullptr;   // the text under the pointer
    TextSlot* armed = nullptr;     // the text pressed on
    TextSlot* highlighted = nullptr;   // the text last shown highlighted
};
extern QuadrantViewState quadrant_view;

void quadrant_view_display();
void quadrant_view_mouse(int button, int state, int x, int y);
void quadrant_view_motion(int x, int y);
void quadrant_view_passive(int x, int y);

// Installs the callbacks of interaction mode 18.
void register_quadrant_view();
