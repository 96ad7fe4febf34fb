// Mesh tubes: a component swept by a cross-section profile (a circle unless
// the component names a profile of the cross-section table), consecutive
// rings joined by flat-shaded quads, and an open component closed at both
// ends by a cap polygon or by the profile's triangles.
//
// The builder writes to its own output slots, the TubeSinks, not to the
// geometry sink: the display pass points them at OpenGL, a mesh exporter at
// its own writers (and takes the start cap's triangles and ring through the
// ring hook). Rings are streamed through the smooth tube's ring buffers, so
// a profile never holds more points than those buffers (the largest allowed
// `nsegments`); nothing is allocated per ring.
//
// Profile points are in units where 10 is one tube radius; only x and y
// are used. Every quad goes out as its own begin quads, one flat normal,
// the corners previous j, previous j+1, current j+1, current j, and end.
// With the normal slot empty the builder makes no normals at all.
#pragma once

#include <cstdint>
#include <vector>

#include "render/geometry_sink.h"
#include "render/tube.h"

struct ComponentRecord;

using TubeComponentHook = void (*)(const ComponentRecord& record);
// The start cap's triangle indices and its ring (the profile's points
// around the first bead).
using TubeRingHook = void (*)(const std::vector<uint32_t>& triangles,
                              const std::vector<TubePoint>& ring);

struct TubeSinks {
    TubeComponentHook component = nullptr;
    PrimitiveSink begin_quads = nullptr;
    PrimitiveSink begin_polygon = nullptr;
    PrimitiveSink begin_triangles = nullptr;
    PrimitiveSink end = nullptr;
    PointSink vertex = nullptr;
    PointSink normal = nullptr;
    TubeRingHook ring_hook = nullptr;
};
extern TubeSinks tube_sinks;

struct TubeMeshState {
    std::vector<TubePoint> profile;      // kept between components: no allocation once grown
    std::vector<uint32_t> triangles;     // cap triangles, three indices each
    int n = 0;                           // ring size: profile points
    int first_bead = 0, last_bead = 0;
    int ncur = 0;                        // samples per bead, always even
    double twist = 0;                    // angle per unit of path length
    double radius = 0;
    double path_angle = 0, path_step = 0;
    double theta = 0;                    // running twist angle
    TubePoint prev_point{}, first_point{}, second_point{};
    TubePoint prev_n{}, prev_b{};
    bool first_point_pending = false, first_ring_pending = false, spare_ring_pending = false;
    int ring_calls = 0, marker_count = 0, trace_count = 0;
    double smallest_step = 0, largest_step = 0;
    int last_ncur = -1, last_n = -1;     // for the resolution report of `Debug` 6
};
extern TubeMeshState tube_mesh;

void tube_set_sinks(TubeComponentHook component, PrimitiveSink begin_quads,
                    PrimitiveSink begin_polygon, PrimitiveSink begin_triangles, PrimitiveSink end,
                    PointSink vertex, PointSink normal);
void tube_set_ring_hook(TubeRingHook hook);
// Builds the mesh tube of one component (nothing for a hidden one).
void draw_tube(const ComponentRecord& record);
// Adds one centre-curve point to the tube being built.
void tube_emit_ring(const double* q);
// which 0: the start of an open component, 1: its end.
void tube_end_cap(int which, const std::vector<uint32_t>& triangles);
// The default profile: m points (10 cos 2 pi k/m, 10 sin 2 pi k/m, 0).
void xsection_circle_profile(std::vector<TubePoint>& profile, int m);
// The ring hooks of the debugging display; the builder draws its own
// markers, so this does nothing.
void tube_set_debug_hooks(void (*label)(const double* p, int i),
                          void (*axes)(const double* p, const double* a, const double* b,
                                       const double* c));
