// What every surface exporter shares: the frame it runs its display passes
// in, and the line sinks of the Wavefront and JavaView writers.
//
// No writer here walks the tube itself. Each chooses an exporter draw
// function, whose end-quad slot reads the quad just drawn from `quad`, and
// runs the ordinary display pass; the export stream is
// sink_state.export_file. The wavefront sinks write one vertex a quad (its
// corner 0) in one pass and one face a quad in a second pass, the face
// indices following from the quad's number alone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render/geometry_sink.h"

// The texts that frame the vertex and face lines of the wavefront sinks
// ("v " and "f " for OBJ, "<p>" ... "</f>" for JavaView); at most 7
// characters each.
struct MeshLineAffixes {
    char vertex_prefix[8] = {};
    char vertex_suffix[8] = {};
    char face_prefix[8] = {};
    char face_suffix[8] = {};
    void set(const char* vp, const char* vs, const char* fp, const char* fs);
};

struct SurfaceExportState {
    MeshLineAffixes affixes;
    int normals = 0;              // the OBJ normals flag: "vn" lines and "i//i" faces
    int32_t tube_total = 0;       // T: the quads of the export's tubes, one vertex each
    int32_t last_ring_start = 0;  // T - nseg: the first quad of the last ring step
    int32_t vertex_total = 0;     // the vertices written: T, and an open tube's end ring
    // The closing ring step of a closed tube starts at the last ring's point
    // k (the tube's closing offset), so its corners are kept here and
    // written in ring order once the step is complete. An open tube ends in
    // a ring that no quad starts at: the last step's far corners are kept
    // here and written after it.
    struct SeamPoint {
        double point[3], normal[3];
        bool kept;
    };
    std::vector<SeamPoint> seam;
    // While set, the vertex pass also notes what every quad's face line
    // depends on besides the quad's number, so that one display pass serves
    // both halves of an OBJ file: runs of consecutive quads that share the
    // ring size (0: no line) and the closing shift (-1 outside a closing
    // step). The lines are made from the runs once the vertices are out.
    struct FaceRun {
        int32_t first, count, nseg, shift;
    };
    bool faces_alongside = false;
    std::vector<FaceRun> face_runs;
};
extern SurfaceExportState surface_export;

// Saves on construction, and puts back on destruction, everything a
// surface export changes: the draw function (by name), the geometry-sink
// table (slots an export sets by hand), the drawn component range, the
// drawing-mode word, `silent` and the export stream. Every way out of an
// export, refusals and failed writes included, restores them.
class SurfaceExportFrame {
public:
    SurfaceExportFrame();
    ~SurfaceExportFrame();
    SurfaceExportFrame(const SurfaceExportFrame&) = delete;
    SurfaceExportFrame& operator=(const SurfaceExportFrame&) = delete;

    // One display pass through the exporter draw function NAME, with only
    // the smooth tubes drawn (cylinders and beads would mix their quads into
    // the tube's numbering).
    void tube_pass(const char* name);
    // T, the last-ring start and the vertex total for the tubes the next
    // pass draws: a closed tube has beads x nseg x ncurve quads at its own
    // subdivisions; an open one's are counted as a pass draws them.
    void set_tube_totals();

private:
    SavedDrawFunction draw_function_;
    GeometrySink table_;
    int first_component_, last_component_;
    uint32_t show_flags_;
    int32_t silent_;
    FILE* export_file_;
};

// NAME with SUFFIX appended unless it ends so already, in any case.
std::string with_suffix(std::string name, const char* suffix);

// Whether the display pass draws component C's smooth tube: it lies in the
// drawn component range and is not hidden.
bool tube_drawn(int c);
// The ring size and the ring steps per bead of component C's smooth tube
// as the display pass draws it: the component's own when components carry
// their own, else the parameters', brought within their limits.
void drawn_tube_resolution(int c, int32_t* nseg, int32_t* ncur);
// The quads of component C's tube when it is closed: beads x nseg x ncurve
// at the subdivisions it is drawn with.
int64_t closed_tube_quads(int c);

// The wavefront end-quad sinks (installed into the draw-function callbacks
// by the registrar).
void wavefront1_vertex_sink();
void wavefront2_face_sink();
void bwavefront1_quad_sink();
void bwavefront2_face_sink();
// Writes what a vertex pass that ended early kept of a closing step.
void wavefront_flush_seam();
// Faces alongside the vertices: on for the next vertex passes, with no
// quads noted yet, or off, keeping the notes; then the face lines of the
// noted quads to F, as the face pass writes them, and the progress reports
// it would have given.
void wavefront_faces_alongside(bool on);
void wavefront_write_faces_alongside(FILE* f);
void wavefront_report_faces_alongside();
