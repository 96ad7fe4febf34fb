// Smooth-surface exports of a one-component tube for CAD and rendering
// programs: a DXF polygon mesh of control vertices (`dxf`, `sdxf`), an SDL
// bicubic patch (`sdl`), POV-Ray bicubic Bezier patches (`povray`), and one
// line along the tube as a DXF polyline or plain coordinates (`pdxf`,
// `kpath`).
//
// The control net is recorded from the ordinary display pass: the `NURBS`
// draw function keeps corner 0 and normal 0 of every tube quad, so entry
// r * U + j of the net is point j of ring r. The spun surfaces of the 4-D
// models fill a net of their own (alloc_control_vertices) and call the DXF
// and SDL writers with it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/registry.h"
#include "core/util/zeroed_array.h"

// The one control net, U points round the tube by V rings along it.
struct ControlNet {
    int32_t u = 0;
    int32_t v = 0;
    ZeroedArray vertices;           // 3 * U * V, ring by ring
    ZeroedArray normals;            // the matching corner normals (the knot's own net only)
    int32_t fill = 0;               // next entry to fill
    bool open = false;              // open round U (a net supplied by another module)
    bool allocated = false;
    FILE* stream = nullptr;         // where the writers write
    void release();
};
extern ControlNet control_net;

struct BezierPatchSizes {
    int32_t hsize = 1, vsize = 1, hskip = 0, vskip = 0;
};

// The path sinks' counters and the POV-Ray writer's state.
struct NurbsState {
    int32_t path_start = 0;
    int32_t path_skip = 1;
    int32_t ring_counter = 0;
    int32_t quad_counter = 0;
    bool path_dxf = false;     // `pdxf` writes VERTEX records, `kpath` plain lines
    BezierPatchSizes patch_sizes;
    int32_t patch_counter = 0;
    bool pov = false;
    int32_t patch_limit = -1;  // cells of a ring index above it are skipped; -1: no limit
};
extern NurbsState nurbs_state;

// The knot's own net: U := nsegments, V := ncurve x beads, closed.
// False (after reporting, with the `nothing` draw function selected) when
// the buffers cannot be had.
bool alloc_control_net();
// A net of U by V points that the caller fills through *OUT, open round U,
// written to STREAM. Returns 1, or 0 after "!Can't allocate memory for
// control vertices.".
int alloc_control_vertices(int32_t u, int32_t v, double** out, FILE* stream);

// The writers; each frees the net when it is done. write_dxf_mesh returns
// false (after "!Memory for control vertices not allocated.") without a net.
bool write_dxf_mesh();
bool write_dxf_mesh_wrapped(int32_t ufudge, int32_t vfudge);
void write_sdl_patch_header(const char* patch, const char* shader);
void write_sdl_patch_cvs(const char* patch);
void write_pov_patches();

// The end-quad sinks of the `NURBS`, `path` and `rawpath` draw functions.
void nurbs_record_cv();
void dxf_path_vertex_sink();
void rawpath_vertex_sink();

// The command bodies.
void dxf_mesh_export(const char* file, int nargs, int32_t ufudge, int32_t vfudge);
void sdl_patch_export(const char* file, const char* patch, const char* shader, int nargs);
void povray_export(char (*words)[kWordSize], const int* ivals, int nargs);
void path_export(bool dxf, char (*words)[kWordSize], const int* ivals, int nargs);

// Copies the installation file NAME to the start of OUT; false after an
// error naming the file when it cannot be read whole.
bool copy_installation_file(const char* name, FILE* out);

void register_nurbs_commands();   // pdxf povray kpath sdxf sdl dxf
