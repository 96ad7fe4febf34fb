// The surface method of the EPS writer: every tube quad of the display
// pass becomes one fragment (a grey, black or white patch, two image
// triangles shaded from the corner shades, a colour image or a block of a
// texture), written as one call of a procedure of the page's prolog.
#pragma once

#include <cstdio>

// The begin-quad and end-quad slots of the `postscript` draw function; the
// broken form runs the broken-surface quad modifier first.
void ps_begin_quad();
void ps_begin_quad_broken();
void ps_record_quad();
// The procedures of the surface modes; false (nothing written) for a mode
// that has none. Mode 30 reads its texture first and falls back to mode 1.
bool ps_write_surface_prolog(FILE* out);
// The sorted records of the surface method.
void ps_write_surface_records(FILE* out);
// The small images: "{<" m x n samples ">}" of the levels a + u (b - a) +
// v (c - a) over the image square, grey, pattern or colour (of the hue).
void ps_hex_grey_triangle(FILE* out, int m, int n, double a, double b, double c);
void ps_hex_pattern_triangle(FILE* out, int m, int n, double a, double b, double c);
void ps_hex_colour_triangle(FILE* out, int m, int n, double a, double b, double c, double hue);
