// The extras pass: once per frame, inside the scene transform and after the
// knot, the 3-D extras the extras word switches on (axes, labels, grid,
// orientation and attitude arrows, tangle-holder markers, the background
// image, the control panel inside the view), and the drawers of the extras
// that other modules own. Also the background-image settings, the arrow
// shape, and the frames at a bead that other drawers use.
#pragma once

#include <array>
#include <cstdio>
#include <vector>

#include "render/colours.h"

// Drawers and services of extras whose modules fill the slot when they
// register; an empty slot draws nothing.
struct ExtrasHooks {
    bool (*load_sky_box)() = nullptr;           // the six sky-box images; false on failure
    void (*spin_plane_update)() = nullptr;      // the 4-D bead-pair spin plane
    void (*sphere_solid)() = nullptr;           // unit utility sphere, solid style only
    void (*sphere_wire)() = nullptr;            // unit utility sphere, wire styles only
    void (*splines)() = nullptr;
    void (*worms)() = nullptr;
    void (*clip_plane_marker)() = nullptr;
    void (*panel_objects)() = nullptr;          // the control panel's objects
    void (*panel_extent)(double* x, double* y) = nullptr;   // its upper orthographic bounds
    void (*rotors)() = nullptr;
    void (*lattice_sites)() = nullptr;
    void (*block_labels)() = nullptr;           // in the current colour
    void (*selection_overlay)() = nullptr;      // picking and editing feedback, after the extras
    void (*dna_loops)() = nullptr;              // the DNA looping construction, after the extras
    // A background image's pixels, 4 bytes each, bottom row first: "*" grabs
    // the view window's front buffer, SIZE pixels square (0: the window's
    // size); another name is read by its extension (".pix", ".pam", else a
    // PPM, ".ppm" added when missing), the PIX and PPM readers making the KEY
    // colour transparent when KEYING. Empty after the reader's report.
    std::vector<unsigned char> (*background_pixels)(const char* name, int size, const unsigned char key[3],
                                                    bool keying, int* width, int* height) = nullptr;
};
extern ExtrasHooks extras_hooks;

struct BackgroundImage {
    unsigned texture = 0;          // 0: none
    double lower_left[3] = {0, 0, 0}, upper_right[3] = {0, 0, 0};
    double depth = 0, depth_copy = 0;
    double scale = 10.0;           // the scale of the image in use
    double default_scale = 54.0;
    double multiplier = 1.0;
    double zoom = 1.0;             // the control panel's " scale" slider
    double z_offset = -6.0;
    bool transparent = false;      // the PIX and PPM readers make one colour transparent
    unsigned char transparent_colour[3] = {0, 0, 0};
    bool background = false;       // drawn flat behind everything
};

struct ExtrasPassState {
    BackgroundImage image;
    unsigned arrow_list = 0;       // display list of the arrow shape; 0: none
    bool arrow_loaded_once = false;
    int lighting_pushes = 0;       // pushes of the pass not yet popped
};
extern ExtrasPassState extras_pass;

// The extras pass.
void draw_specials();
// Pops the lighting the pass pushed, once per push whatever the extras word
// is by then; the end of the scene calls it.
void end_extras_lighting();
// The background image flat behind the scene, when its background flag is set.
void draw_bgimage_flat();

// Multiplies the current matrix by the frame whose columns are a, b, c.
void mult_frame_matrix(const double* a, const double* b, const double* c);
// Rows of the view rotation: the screen's right, up and towards-the-viewer
// directions in model coordinates (any may be null).
void get_view_axes(double* x, double* y, double* z);
// The towards-the-viewer row to the geometry sink's normal slot.
void call_view_direction_hook();
// The frame at bead b (tangent along the bead's neighbours, a reference of
// the view direction, the view's up, or z) laid over the current matrix.
void bead_frame_view(int b);
void bead_frame_up(int b);
void bead_frame_z(int b);
// The columns s, t, r of the frame at bead b with reference REF.
void bead_frame(int b, const double* ref, double* s, double* t, double* r);

// `3dop bgimage` with its N words.
void bgimage_command(int n, const char* const* words);

// Arrow shapes: polygons of vertices read in pieces of at most 101
// characters; a piece of three numbers is a vertex, any other piece starts
// a new polygon. A shape needs 3 to 102 vertices in all.
constexpr int kArrowShapeMinVertices = 3;
constexpr int kArrowShapeMaxVertices = 102;
struct ArrowShape {
    std::vector<std::vector<std::array<double, 3>>> polygons;
    int vertex_count = 0;
};
ArrowShape read_arrow_shape(FILE* stream);
// Loads the arrow shape (graphics only); a bad vertex count leaves none.
void load_arrow_shape(const char* name);
// Loads the sky box through its slot; reports when there is none.
bool load_sky_box();

// The square grid of the extras in the plane z = 0 across [-L, L]: N
// major squares a side in MAJOR, each split SUBDIVISIONS times in MINOR.
void draw_square_grid(PackedColour major, PackedColour minor, int n, int subdivisions, double L);
// The polar grid through the sink's line slots: n spokes from R f to R,
// then circles of radius dr, 2 dr, ... below R.
void draw_polar_grid(int n, double f, double radius, double dr);

// What the frame draws with the extras: its extras and overlay slots (the
// information texts, which end the extras' unlit stretch, then the text
// overlays).
void scene_draw_extras();
void scene_draw_overlays();
