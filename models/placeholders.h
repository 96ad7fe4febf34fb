// Stand-ins for services of the 4-D model whose modules are not built yet.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

// The 4-D scene that the display pass draws instead of the knot while the
// drawing-mode word is 0x800. The stand-in draws the spun surface as the
// default style does (a line strip through the projected corners 0, 1, 2
// of every visible patch, in its colour) and the suspension's two
// triangles per link; the styles, the tesseract, the polytopes and the
// axes come with the 4-D scene drawing.
void draw_4d_scene();

// The 4D page's latitude sliders: which slices of the spun surface show (the
// stand-in reports that slices are not there yet, once per run of equal
// reports, since a slider drag calls it at every step).
void spin_slice_visibility();
