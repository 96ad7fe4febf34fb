// The geometry sink: the one exchangeable table of drawing callbacks through
// which the display pass emits every primitive.
//
// By default the slots call OpenGL; an exporter installs its own callbacks
// (by name, through set_draw_function), runs the ordinary display pass and
// restores the previous name. The pass itself never touches OpenGL for
// geometry, so it runs without any graphics context.
//
// Quad emission protocol, followed by every quad emitter: fill `quad`
// (corners P0..P3 and normals N0..N3), then emit_quad(), which calls begin
// quad, normal and vertex for the four corners in order, end quad, and adds
// 1 to `par-Npoly`. An end-quad callback may therefore read the whole quad
// from `quad`; a begin-quad callback may change it before it is drawn.
#pragma once

#include <cstdio>

#include "core/util/fixed_text.h"

using PointSink = void (*)(const double* xyz);
using PrimitiveSink = void (*)();

struct GeometrySink {
    PointSink normal = nullptr;
    PointSink vertex = nullptr;
    PrimitiveSink begin_polygon = nullptr;
    PrimitiveSink end_polygon = nullptr;
    PrimitiveSink begin_quad = nullptr;
    PrimitiveSink end_quad = nullptr;
    PrimitiveSink begin_line_strip = nullptr;
    PrimitiveSink end_line_strip = nullptr;
    PrimitiveSink begin_line_loop = nullptr;
    PrimitiveSink end_line_loop = nullptr;
    PrimitiveSink spare = nullptr;   // nothing calls it
    PrimitiveSink swap = nullptr;    // nothing calls it
};
extern GeometrySink sink;           // the active table
extern GeometrySink default_sink;   // the OpenGL defaults

// The quad being emitted, and where in the knot the pass is.
struct QuadBuffer {
    double corner[4][3] = {};
    double normal[4][3] = {};
    int component = 0;   // component being drawn
    int bead = 0;        // bead being drawn
};
extern QuadBuffer quad;

// Callbacks that draw functions install but other modules own (colouring
// and broken surfaces, exporters). A slot stays empty until its module sets
// it; a draw function whose callback is still empty uses the default for
// that slot, so the geometry is drawn plainly.
struct DrawFunctionCallbacks {
    PrimitiveSink anormal_end_quad = nullptr;
    PrimitiveSink spectrum_begin_quad = nullptr;
    PrimitiveSink forces_begin_quad = nullptr;
    PrimitiveSink broken_begin_quad = nullptr;
    PrimitiveSink sbroken_begin_quad = nullptr;
    PrimitiveSink newbroken_begin_quad = nullptr;
    PrimitiveSink tbroken_begin_quad = nullptr;
    PrimitiveSink texture_begin_quad = nullptr;
    PointSink textured_vertex_sink = nullptr;
    PrimitiveSink rnormal_begin_quad = nullptr;
    PrimitiveSink snormal_begin_quad = nullptr;
    PrimitiveSink cnormal_begin_quad = nullptr;
    PrimitiveSink dnormal_begin_quad = nullptr;
    PrimitiveSink dnormal_end_quad = nullptr;
    PrimitiveSink circ_begin_quad = nullptr;
    PrimitiveSink flat_end_quad = nullptr;
    PrimitiveSink se_end_quad = nullptr;
    PrimitiveSink hflat_end_quad = nullptr;
    PrimitiveSink enormal_begin_quad = nullptr;
    PrimitiveSink skipping_begin_quad = nullptr;
    void (*broken_tile_quad)(QuadBuffer&) = nullptr;
    void (*broken_shift_quad)(QuadBuffer&) = nullptr;
    // Exporters.
    PrimitiveSink ps_begin_quad = nullptr;
    PrimitiveSink ps_begin_quad_persp = nullptr;
    PrimitiveSink ps_begin_quad_broken = nullptr;
    PrimitiveSink ps_begin_quad_broken_persp = nullptr;
    PrimitiveSink ps_record_quad = nullptr;
    PrimitiveSink companion_sample = nullptr;
    PrimitiveSink optik_begin_quad = nullptr;
    PrimitiveSink optik_end_quad = nullptr;
    PointSink optik_vertex_sink = nullptr;
    PointSink optik_normal_sink = nullptr;
    PrimitiveSink nurbs_record_cv = nullptr;
    PrimitiveSink wavefront1_vertex_sink = nullptr;
    PrimitiveSink bwavefront1_quad_sink = nullptr;
    PrimitiveSink alias_face_sink = nullptr;
    PrimitiveSink wavefront2_face_sink = nullptr;
    PrimitiveSink stl_facet_sink = nullptr;
    PrimitiveSink bwavefront2_face_sink = nullptr;
    PrimitiveSink raw_quad_sink = nullptr;
    PrimitiveSink dxf_path_vertex_sink = nullptr;
    PrimitiveSink rawpath_vertex_sink = nullptr;
    PrimitiveSink vertex_list_sink = nullptr;
    // The maximum-force report that `forces` runs first when `fmax` is 0.
    void (*max_force_report_set)() = nullptr;
};

struct SinkState {
    char name[32] = {};              // the word matched, abbreviations kept
    int broken = 0;                  // 1 while a broken-surface function is installed
    void (*quad_modifier)(QuadBuffer&) = nullptr;
    int exporter_gate = 1;           // 0 while `draw` chooses: exporters don't match
    int gl_ready = 0;                // an OpenGL context is set up
    FILE* export_file = nullptr;     // the exporter's open output (DXF callbacks)
    int export_total = 0;            // quads the exporter expects (progress lines)
    double export_keep = 1.02;       // the vertex sample keeps a quad below this draw
    int export_count = 0;            // lines the vertex sample wrote
    DrawFunctionCallbacks callbacks;
};
extern SinkState sink_state;

// Emits `quad` through the sink by the protocol above.
void emit_quad();

// Fills the table for the draw function the (possibly abbreviated) name
// selects; "!Unknown drawing function." when none does.
void set_draw_function(const char* name);
// The draw function in use, kept to be put back: by name when one was
// chosen by name, else the whole table.
struct SavedDrawFunction {
    char name[32] = {};
    GeometrySink table;
    void save();
    void restore() const;
};
// Saves (0) or restores (1) the draw function in use, for a pass that draws
// through a function of its own in between; other values do nothing.
void save_restore_draw_function(int what);
// The OpenGL defaults into both tables' primitive slots.
void reset_gl_sinks();
// Measures and stores the closing twist of every closed component.
void compute_tube_twists(int set, double start);

// The no-op callbacks and the OpenGL ones; the GL ones do nothing until an
// OpenGL context is set up.
void sink_noop(const double* xyz);
void sink_noop_primitive();
void gl_normal_sink(const double* xyz);
void gl_vertex_sink(const double* xyz);
void gl_begin_polygon();
void gl_begin_quads();
void gl_begin_triangles();
void gl_begin_line_strip();
void gl_begin_line_loop();
void gl_end_sink();
void gl_swap_sink();

// DXF end-quad callbacks: write the current quad to sink_state.export_file.
void dxf_polygon_sink();
void dxf_polygon_sink_broken();
void dxf_3dface_sink();
void dxf_3dface_sink_broken();
// While one lives, the 3DFACE callbacks keep the quads and write them a
// batch at a time, their text made on threads; finish() writes what is
// kept, and one that ends unfinished (an export given up) drops it.
// Whatever else goes to the export file must go before it or after
// finish().
class BatchedDxfFaces {
public:
    BatchedDxfFaces();
    ~BatchedDxfFaces();
    BatchedDxfFaces(const BatchedDxfFaces&) = delete;
    BatchedDxfFaces& operator=(const BatchedDxfFaces&) = delete;
    void finish();

private:
    bool finished_ = false;
};

// A DXF VERTEX record of P with FLAGS in group 70, as the DXF writers put
// it out, at AT (room for kDxfVertexTextMost bytes); returns the end.
constexpr size_t kDxfVertexTextMost = 64 + 3 * kFixedTextMost;
char* put_dxf_vertex_record(char* at, const double* p, int flags);
