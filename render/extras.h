// The smaller elements of the display pass that drawing-mode bits switch
// on besides tubes, cylinders and beads: points, lines, anchors, cluster
// spheres, open-end spheres, the flat shadow of one component, direction
// cones along the smooth tubes, the filled projection of the knot and the
// internal test filaments; the centre-of-mass sphere of the scene extras;
// the debugging labels of the mesh tube; and the subdivided icosahedron
// that the scene objects use for spheres. The `arrow` command shapes the
// cones, `tess` the filled projection.
//
// Geometry that exporters take (lines, anchor lines, the shadow and the
// filaments' cylinders) goes through the geometry sink; the rest needs an
// OpenGL context and is skipped without one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

#include "render/colours.h"
#include "render/tube.h"

struct ConeShape {
    double b0 = 0.1, b1 = 2.0;      // base radius b0 + b1 sradius
    double h0 = 0.2, h1 = 4.0;      // height h0 + h1 sradius
    double o0 = -0.1, o1 = 0;       // offset along the axis o0 + o1 sradius
    int slices = 12, stacks = 5;
    int spacing = 30;               // beads between cones
    int cap = 0;
};

struct FilledProjection {
    void* tessellator = nullptr;    // GLU's, made on first use, dropped on a mode change
    int winding = 0;                // 0 odd, 1 non zero, 2 positive, 3 negative, 4 abs >= 2
    double offset[3] = {0, 0, -22};
    double fill[3] = {0, 0, 0};
    int per_component_colour = 0;
    // The projected beads and the tessellator's new points: the tessellator
    // keeps their addresses until the polygon ends, so neither store moves
    // while it is drawn (the bead store is sized first, the deque never
    // moves what it holds); both are emptied per polygon.
    std::vector<TubePoint> projected;
    std::deque<TubePoint> combined;
};

struct ExtrasState {
    ConeShape cone;
    int cone_rebuild = 1;
    unsigned cone_list = 0;
    FilledProjection tess;
    PackedColour points_colour = 0xffffffff;   // set by the scene options
    int shadow_component = 0;                  // the component bit 30 shadows
    // Services of other modules; empty until they register.
    // The anchor of a bead (taking anchors first when there are none).
    const double* (*anchor_point)(int bead) = nullptr;
    void (*view_direction_hook)(const double* direction) = nullptr;
};
extern ExtrasState extras;

void draw_points();
void draw_lines();
void draw_anchors();
void draw_cluster_spheres();
void draw_open_end_spheres();
void draw_centre_of_mass_sphere();
void draw_component_shadow(int component);
void draw_direction_cones(int component);
void draw_filled_projection();
void draw_internal_filaments();

// The mesh tube's debugging markers.
void print_bead_label(const double* p, int i);
void draw_axes_triad(const double* p, const double* a, const double* b, const double* c);

// Subdivided icosahedron: the 20 faces, each split `level` times into four,
// new corners pushed out to the unit sphere. The radius and timed forms
// return false when the time limit ran out before the walk ended.
using TriangleCallback = void (*)(const double* a, const double* b, const double* c);
struct IcosahedronWalk {
    TriangleCallback callback = nullptr;
    double start = 0;
    double limit = 10000000;
    int normals = 0;
    FILE* dump = nullptr;   // "x y z|x y z|x y z" per emitted triangle
};
extern IcosahedronWalk icosahedron;
bool icosahedron_subdivide_emit(int level, int normals);
bool icosahedron_subdivide_radius(int level, TriangleCallback callback, double limit);
bool icosahedron_subdivide_timed(int level, TriangleCallback callback);

// The winding rule of the filled projection (0 .. 4), as `tess N` sets it.
void set_tess_mode(int mode);
// Cone shape and filled-projection settings back to their start values.
void reset_drawing_extras();

void register_extras_commands();   // arrow, tess
