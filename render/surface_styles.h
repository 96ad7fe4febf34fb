// The callbacks that draw functions are made of: colouring begin-quad
// callbacks that choose a colour or material once per band of quads,
// wire-frame and flat-shaded variants, textured quads, arrows along the
// surface normals, a periodic skipping filter, the end quad of the vertex
// sample, and the broken-surface family, in which the exchangeable quad
// modifier moves or deforms every quad before it is drawn, so that the
// tube falls apart into tiles.
//
// All callbacks work on `quad` as the tube emitters fill it: corners
// previous-ring side j, previous-ring side j+1, current-ring side j+1,
// current-ring side j. band = `par-Npoly` div `nsegments`, side =
// `par-Npoly` mod `nsegments`. Without an OpenGL context none of them calls
// OpenGL: the colour decisions are still taken (and kept in
// `surface_styles.colour`), the geometry still reaches the sink.
#pragma once

#include "core/registry.h"
#include "render/geometry_sink.h"

struct BrokenSurfaceSettings {
    double x_hat[3] = {1.5, 0, 0};     // tile step per side
    double y_hat[3] = {0, 0.2, 0};     // tile step per band
    double origin[3] = {-5, -5, 0};    // where the first tile lies
    double translation[3] = {0, 0, 0};
    double rotation[3] = {0, 0, 0};    // degrees about x, y and z
    double scale[3] = {1, 1, 1};
    double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};   // OpenGL order
};

struct SurfaceStyleState {
    BrokenSurfaceSettings broken;
    // Texture coordinates of the quad being drawn, one (u, v) per corner.
    double uv[4][2] = {};
    int uv_corner = 0;
    double repeats_per_side = 0, repeats_per_band = 0;   // set per component by the pass
    double force_cache[2] = {0, 0};   // |F| of the band's bead and of its next bead
    // The last colour a callback chose (RGB, 0..1), and how many it chose.
    double colour[3] = {0, 0, 0};
    long colour_decisions = 0;
};
extern SurfaceStyleState surface_styles;

// Fills the geometry sink's callback slots with the callbacks below and
// installs the shift style.
void install_surface_callbacks();

// Quad modifiers; the style numbers of set_broken_mode.
void broken_shift_quad(QuadBuffer& q);        // any other number
void broken_tile_quad(QuadBuffer& q);         // 2
void broken_transform_quad(QuadBuffer& q);    // 3
void broken_perspective_quad(QuadBuffer& q);  // 4
void set_broken_mode(int style);
// The transform matrix from the view rotation, translation, the rotations
// about x, y and z, and the scale, multiplied as OpenGL's stack does.
void compose_broken_matrix();
// Composes the matrix and makes the transform style the quad modifier, as
// `breakup r`, `s` and `t` and the Broken page's sliders do.
void install_transform_style();

// The body of `breakup`: option word, the integer of word 2, the number of
// argument words, the reals of words 2 to 4.
void broken_surface_options(const char* option, int n, int nargs, double x, double y, double z);

// The bead and its Bezier step that a band of the current component starts
// at (the numbers `dnormal` labels bands with, and `forces` reads).
void band_bead_and_step(int band, int* bead, int* step);

void vertex_list_sink();
