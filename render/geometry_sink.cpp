/*
 * Sends the geometry of the display pass through a table of function pointers, so that one pass
 * can draw, export or only measure. Choosing a draw function by name fills the table from the
 * OpenGL defaults, from callbacks that other modules register, or from the DXF writers here. A
 * quad is passed on in the shared quad buffer, which capturing functions read when the quad ends.
 * DXF faces can be kept in batches and written by a second thread, in drawing order. The twist
 * measurement at the end borrows the table, runs the pass with an empty one and puts the old
 * choice back.
 */
#include "render/geometry_sink.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstring>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/fixed_text.h"
#include "core/util/numeric.h"
#include "core/util/threaded_text.h"
#include "core/values.h"
#include "model/arena.h"
#include "render/draw.h"

// The empty functions let a slot be called without a null test, as emit_quad does.
void sink_noop(const double*) {}
void sink_noop_primitive() {}

// The OpenGL wrappers. They stay silent until an OpenGL context exists, so
// that a pass run without graphics never reaches OpenGL even through the
// default table.
void gl_normal_sink(const double* xyz) {
    if (sink_state.gl_ready) glNormal3dv(xyz);
}
void gl_vertex_sink(const double* xyz) {
    if (sink_state.gl_ready) glVertex3dv(xyz);
}
void gl_begin_polygon() {
    if (sink_state.gl_ready) glBegin(GL_POLYGON);
}
void gl_begin_quads() {
    if (sink_state.gl_ready) glBegin(GL_QUADS);
}
void gl_begin_triangles() {
    if (sink_state.gl_ready) glBegin(GL_TRIANGLES);
}
void gl_begin_line_strip() {
    if (sink_state.gl_ready) glBegin(GL_LINE_STRIP);
}
void gl_begin_line_loop() {
    if (sink_state.gl_ready) glBegin(GL_LINE_LOOP);
}
void gl_end_sink() {
    if (sink_state.gl_ready) glEnd();
}
void gl_swap_sink() {
    if (sink_state.gl_ready) glutSwapBuffers();
}

// The swap slot starts as a no-op and the spare slot as null, so copying these defaults alone does
// not swap buffers.
static GeometrySink gl_defaults() {
    GeometrySink s;
    s.normal = gl_normal_sink;
    s.vertex = gl_vertex_sink;
    s.begin_polygon = gl_begin_polygon;
    s.end_polygon = gl_end_sink;
    s.begin_quad = gl_begin_quads;
    s.end_quad = gl_end_sink;
    s.begin_line_strip = gl_begin_line_strip;
    s.end_line_strip = gl_end_sink;
    s.begin_line_loop = gl_begin_line_loop;
    s.end_line_loop = gl_end_sink;
    s.spare = nullptr;
    s.swap = sink_noop_primitive;
    return s;
}

// The rows copy slots from default_sink into sink; writing a slot of sink leaves the defaults
// alone.
GeometrySink default_sink = gl_defaults();
GeometrySink sink = gl_defaults();
// The one quad in flight. Its corners and normals must be filled in before emit_quad, and the next
// quad overwrites them, so a sink that needs them later has to copy them.
QuadBuffer quad;
SinkState sink_state;

// Puts the OpenGL functions back in both tables but carries spare and swap over, since fresh
// defaults would replace them with null and a no-op.
void reset_gl_sinks() {
    GeometrySink d = gl_defaults();
    for (GeometrySink* s : {&default_sink, &sink}) {
        PrimitiveSink spare = s->spare, swap = s->swap;
        *s = d;
        s->spare = spare;
        s->swap = swap;
    }
}

void emit_quad() {
    sink.begin_quad();
    for (int k = 0; k < 4; ++k) {
        // The normal goes first because OpenGL gives a vertex the normal that is current when the
        // vertex arrives.
        sink.normal(quad.normal[k]);
        sink.vertex(quad.corner[k]);
    }
    sink.end_quad();
    ++params.par_Npoly;
}

// ---------------------------------------------------------------------------
// Draw functions.

struct DrawFunctionRow {
    const char* word;
    // Exporter rows can be chosen only while sink_state.exporter_gate is set.
    bool exporter;
};

// The order is part of the code: a row's index plus one is its case number in set_draw_function,
// so normal is case 1 and skipping case 43. A row put in the middle shifts the cases after it.
// Order also settles which row an ambiguous abbreviation picks.
static const DrawFunctionRow kRows[] = {
    {"normal", false},           {"nothing", false},          {"anormal", false},
    {"bnormal", false},          {"spectrum", false},         {"forces", false},
    {"broken", false},           {"sbroken", false},          {"newbroken", false},
    {"tbroken", false},          {"t2broken", false},         {"texture", false},
    {"rnormal", false},          {"snormal", false},          {"cnormal", false},
    {"dnormal", false},          {"circ", false},             {"flat", false},
    {"SE", false},               {"shadow", false},           {"wshadow", false},
    {"hflat", false},            {"enormal", false},          {"postscript", true},
    {"broken-postscript", true}, {"companion", true},         {"optik", true},
    {"NURBS", true},             {"wavefront-1", true},       {"bwavefront-1", true},
    {"alias", true},             {"wavefront-2", true},       {"StL", true},
    {"bwavefront-2", true},      {"raw", true},               {"path", true},
    {"rawpath", true},           {"vertex", true},            {"polygon-dxf", true},
    {"broken-polygon-dxf", true}, {"3dface-dxf", true},       {"broken-3dface-dxf", true},
    {"skipping", false},
};

template <class F>
static F either(F given, F fallback) {
    // A callback that has not been registered is null, and calling it through the table would
    // crash, so the row falls back to a working function.
    return given ? given : fallback;
}

// With lighting on, OpenGL takes surface colours from glColor only while this is enabled. It is
// OpenGL state outside the table, so copying a table does not carry it along.
static void set_colour_material(bool on) {
    if (!sink_state.gl_ready) return;
    if (on)
        glEnable(GL_COLOR_MATERIAL);
    else
        glDisable(GL_COLOR_MATERIAL);
}

// Slots most rows take from the defaults.
static void defaults_for_quads() {
    // Leaves begin_quad to the caller; the polygon and line slots are not touched and keep what
    // the row before put there.
    sink.end_quad = default_sink.end_quad;
    sink.vertex = default_sink.vertex;
    sink.normal = default_sink.normal;
    sink.spare = default_sink.spare;
    sink.swap = default_sink.swap;
}

static void defaults_for_polygons() {
    sink.begin_polygon = default_sink.begin_polygon;
    sink.end_polygon = default_sink.end_polygon;
}

// A begin-quad-only colouring row ("as cnormal").
static void colouring_row(PrimitiveSink begin) {
    defaults_for_quads();
    // The callback replaces the default begin, so opening the primitive that the default end_quad
    // closes is its job too.
    sink.begin_quad = either(begin, default_sink.begin_quad);
}

// Rows that capture the quad at end quad and draw nothing themselves.
static void capture_row(PrimitiveSink end, bool trailing_noops) {
    // The whole quad is already in the quad buffer when end_quad is called, so the single vertices
    // and normals can be ignored.
    sink.begin_quad = sink_noop_primitive;
    sink.end_quad = either(end, sink_noop_primitive);
    sink.vertex = sink_noop;
    sink.normal = sink_noop;
    // Without trailing_noops, spare and swap keep their earlier functions unless the caller sets
    // them.
    if (trailing_noops) sink.spare = sink.swap = sink_noop_primitive;
}

void set_draw_function(const char* name) {
    // Cleared first, so that only the rows that draw broken tubes turn it on again.
    sink_state.broken = 0;
    const DrawFunctionCallbacks& cb = sink_state.callbacks;
    int row = -1;
    for (int r = 0; r < static_cast<int>(sizeof kRows / sizeof kRows[0]); ++r) {
        // With the gate closed an exporter's word is passed over and ends as unknown, unless
        // another row also matches it.
        if (kRows[r].exporter && !sink_state.exporter_gate) continue;
        if (abbrev_match(name, kRows[r].word)) {
            row = r + 1;
            break;
        }
    }
    switch (row) {
        case 1:
            sink = default_sink;
            set_colour_material(false);
            break;
        case 2:
            // The pass still does its own computing but sends nothing out, which is what
            // compute_tube_twists relies on.
            sink.begin_quad = sink.end_quad = sink_noop_primitive;
            sink.begin_polygon = sink.end_polygon = sink_noop_primitive;
            sink.begin_line_strip = sink.end_line_strip = sink_noop_primitive;
            sink.begin_line_loop = sink.end_line_loop = sink_noop_primitive;
            sink.spare = sink.swap = sink_noop_primitive;
            sink.vertex = sink.normal = sink_noop;
            break;
        case 3:
            defaults_for_quads();
            defaults_for_polygons();
            sink.begin_quad = default_sink.begin_quad;
            // Must follow defaults_for_quads, which would put the default end back.
            sink.end_quad = either(cb.anormal_end_quad, default_sink.end_quad);
            break;
        case 4:
        case 5:
            colouring_row(cb.spectrum_begin_quad);
            set_colour_material(true);
            break;
        case 6:
            if (params.fmax == 0 && cb.max_force_report_set) cb.max_force_report_set();
            colouring_row(cb.forces_begin_quad);
            break;
        case 7:
            colouring_row(cb.broken_begin_quad);
            sink.begin_polygon = either(cb.broken_begin_quad, default_sink.begin_polygon);
            sink.end_polygon = default_sink.end_polygon;
            sink_state.broken = 1;
            break;
        case 8:
            colouring_row(cb.sbroken_begin_quad);
            defaults_for_polygons();
            sink_state.broken = 1;
            set_colour_material(true);
            break;
        case 9:
            colouring_row(cb.newbroken_begin_quad);
            defaults_for_polygons();
            sink_state.broken = 1;
            break;
        case 10:
            colouring_row(cb.tbroken_begin_quad);
            sink.vertex = either(cb.textured_vertex_sink, default_sink.vertex);
            defaults_for_polygons();
            sink_state.broken = 1;
            break;
        case 11:
            // The modifier stays set when another row is chosen. The broken DXF rows set none
            // themselves and run whichever was set last.
            sink_state.quad_modifier = cb.broken_tile_quad;
            colouring_row(cb.tbroken_begin_quad);
            defaults_for_polygons();
            sink_state.broken = 1;
            break;
        case 12:
            sink_state.quad_modifier = cb.broken_shift_quad;
            colouring_row(cb.texture_begin_quad);
            sink.vertex = either(cb.textured_vertex_sink, default_sink.vertex);
            break;
        case 13:
            colouring_row(cb.rnormal_begin_quad);
            set_colour_material(true);
            break;
        case 14:
            colouring_row(cb.snormal_begin_quad);
            set_colour_material(true);
            break;
        case 15: colouring_row(cb.cnormal_begin_quad); break;
        case 16:
            colouring_row(cb.dnormal_begin_quad);
            sink.end_quad = either(cb.dnormal_end_quad, default_sink.end_quad);
            break;
        case 17: colouring_row(cb.circ_begin_quad); break;
        case 18:
        case 19:
        case 22: {
            if (row == 19) {
                params.background = 0;
                if (sink_state.gl_ready) glClearColor(0, 0, 0, 0);
            }
            PrimitiveSink end = row == 18 ? cb.flat_end_quad
                                : row == 19 ? cb.se_end_quad
                                            : cb.hflat_end_quad;
            // These rows get the finished quad at its end. They take the default spare and swap
            // below, where most exporter rows use no-ops or leave them alone.
            capture_row(end, false);
            sink.spare = default_sink.spare;
            sink.swap = default_sink.swap;
            break;
        }
        // Hands the work to a command line and returns, so this call itself neither records the
        // name nor sets dirty.
        case 20: execute_line(std::string("<draw-shadow.yws")); return;
        case 21: execute_line(std::string("<draw-wshadow.yws")); return;
        case 23: colouring_row(cb.enormal_begin_quad); break;
        case 24:
        case 25: {
            // The perspective choice is read here, once: after a change of params.pspersp the row
            // must be chosen again to take effect.
            PrimitiveSink begin = row == 24 ? (params.pspersp ? cb.ps_begin_quad_persp
                                                               : cb.ps_begin_quad)
                                            : (params.pspersp ? cb.ps_begin_quad_broken_persp
                                                              : cb.ps_begin_quad_broken);
            // Comes before the begin_quad assignment, because it sets that slot to a no-op.
            capture_row(cb.ps_record_quad, true);
            sink.begin_quad = either(begin, sink_noop_primitive);
            break;
        }
        case 26: capture_row(cb.companion_sample, true); break;
        case 27:
            sink.begin_quad = either(cb.optik_begin_quad, sink_noop_primitive);
            sink.end_quad = either(cb.optik_end_quad, sink_noop_primitive);
            sink.vertex = either(cb.optik_vertex_sink, sink_noop);
            sink.normal = either(cb.optik_normal_sink, sink_noop);
            break;
        case 28: capture_row(cb.nurbs_record_cv, true); break;
        case 29: capture_row(cb.wavefront1_vertex_sink, false); break;
        case 30:
            capture_row(cb.bwavefront1_quad_sink, false);
            sink_state.broken = 1;
            break;
        case 31: capture_row(cb.alias_face_sink, false); break;
        case 32: capture_row(cb.wavefront2_face_sink, false); break;
        case 33: capture_row(cb.stl_facet_sink, false); break;
        case 34:
            capture_row(cb.bwavefront2_face_sink, false);
            sink_state.broken = 1;
            break;
        case 35: capture_row(cb.raw_quad_sink, false); break;
        case 36: capture_row(cb.dxf_path_vertex_sink, true); break;
        case 37: capture_row(cb.rawpath_vertex_sink, true); break;
        case 38: capture_row(cb.vertex_list_sink, false); break;
        case 39: capture_row(dxf_polygon_sink, false); break;
        case 40: capture_row(dxf_polygon_sink_broken, false); break;
        case 41: capture_row(dxf_3dface_sink, false); break;
        case 42: capture_row(dxf_3dface_sink_broken, false); break;
        case 43:
            if (params.i + params.j + params.k <= 0) {
                complain("!i + j + k must be greater than zero.");
                params.k = 102;
            }
            sink.begin_quad = either(cb.skipping_begin_quad, default_sink.begin_quad);
            // With the callback registered the end does nothing, so the callback has to close
            // whatever it opens. Without it, the default begin and end stay paired.
            sink.end_quad = cb.skipping_begin_quad ? sink_noop_primitive : default_sink.end_quad;
            sink.spare = default_sink.spare;
            sink.swap = default_sink.swap;
            break;
        // Returns before the name is stored, so the last valid choice stays on record.
        default: complain("!Unknown drawing function."); return;
    }
    // Keeps the word as it was given, abbreviated or not; SavedDrawFunction replays it through
    // this function.
    snprintf(sink_state.name, sizeof sink_state.name, "%s", name);
    params.dirty = 1;
}

// ---------------------------------------------------------------------------
// DXF output.

static void dxf_count_quad() {
    // Reports at the first quad and then at each 102nd after it, so the progress display costs
    // little. One is added because the quad is counted only afterwards.
    if (params.npoly % 102 == 0) progress_percent(params.npoly + 1, sink_state.export_total);
    ++params.npoly;
}

// Appends TEXT, of N characters, at AT and returns the end.
static inline char* put_chars(char* at, const char* text, size_t n) {
    // Writes no terminating zero and checks no bounds: the caller must have sized the buffer.
    memcpy(at, text, n);
    return at + n;
}
template <size_t N>
static inline char* put_chars(char* at, const char (&text)[N]) {
    // N includes the literal's terminating zero, which is left out: "\n 70\n" has N = 6 and five
    // characters are copied.
    return put_chars(at, text, N - 1);
}

char* put_dxf_vertex_record(char* at, const double* p, int flags) {
    at = put_fixed6(put_chars(at, "VERTEX\n  8\n0\n 10\n"), p[0]);
    at = put_fixed6(put_chars(at, "\n 20\n"), p[1]);
    at = put_fixed6(put_chars(at, "\n 30\n"), p[2]);
    at = put_decimal(put_chars(at, "\n 70\n"), flags);
    // The closing 0 is the group code that introduces the next record, so the next record's name
    // can follow directly.
    return put_chars(at, "\n  0\n");
}

static void dxf_write_polygon() {
    FILE* f = sink_state.export_file;
    // Counted before the file test, so the count and the progress advance even with no file open.
    dxf_count_quad();
    if (!f) return;
    // The 128 covers the fixed text, 31 characters of head and 17 of tail; the rest holds five
    // vertices, as corner 0 is written again to close the outline.
    char text[128 + 5 * kDxfVertexTextMost];
    char* at = put_chars(text, "POLYLINE\n  8\n0\n 66\n1\n 70\n8\n  0\n");
    for (int k : {0, 1, 2, 3, 0}) at = put_dxf_vertex_record(at, quad.corner[k], 32);
    at = put_chars(at, "SEQEND\n  8\n0\n  0\n");
    fwrite(text, 1, static_cast<size_t>(at - text), f);
}

// The most a 3DFACE's text takes after its first line: its group codes
// and twelve numbers.
constexpr size_t kFaceTextMost = 64 + 12 * kFixedTextMost;

// A 3DFACE's corners after its first line, "3DFACE\n  8\n0\n", at AT;
// returns the end.
static char* put_3dface_corners(char* at, const double (*corner)[3]) {
    // The tens digit gives the coordinate and the units digit the corner, so the y of corner 2 has
    // code 22. Twelve codes, less the one line end dropped, take 59 characters and the closing
    // record 5, which is the 64 in kFaceTextMost.
    static constexpr char kCodes[4][3][6] = {{"\n 10\n", "\n 20\n", "\n 30\n"},
                                             {"\n 11\n", "\n 21\n", "\n 31\n"},
                                             {"\n 12\n", "\n 22\n", "\n 32\n"},
                                             {"\n 13\n", "\n 23\n", "\n 33\n"}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) {
            // The first group code follows the record's first line, whose
            // line end it would repeat.
            at = k + i == 0 ? put_chars(at, kCodes[0][0] + 1, 4) : put_chars(at, kCodes[k][i], 5);
            at = put_fixed6(at, corner[k][i]);
        }
    return put_chars(at, "\n  0\n");
}

// While a batch is on, the 3DFACE sinks keep the quads' corners and the
// faces' text is made on threads a batch at a time: at `pfdxf`'s millions
// of faces the numbers' text costs more than the display pass. A full
// batch goes to a thread of its own, which has the text made and written
// while the pass fills the next one.
namespace {

// A copy of the corners alone, because the shared quad is overwritten by the next one before the
// text is made.
struct FaceCorners {
    double corner[4][3];
};
// A full batch makes 32768 / 256 = 128 pieces of text.
constexpr size_t kFaceBatch = 32768;
constexpr int kFacesPerPiece = 256;
// While `written` is valid, the writing thread uses `file`, `writing` and `text`, and the drawing
// thread may change only `filling`. Await the write before touching the others.
struct DxfFaceBatch {
    bool on = false;
    FILE* file = nullptr;                 // where the kept faces go
    std::vector<FaceCorners> filling;     // kept, in the order drawn
    std::vector<FaceCorners> writing;     // the batch before, while it is written
    std::future<void> written;            // its writing, until it is out
    std::unique_ptr<ThreadedText> text;
};
DxfFaceBatch face_batch;

void write_faces(FILE* f, const std::vector<FaceCorners>& faces, ThreadedText& text) {
    const int count = static_cast<int>(faces.size());
    // The piece count is rounded up: 600 faces give 855 / 256 = 3 pieces, the last holding faces
    // 512 to 599.
    text.write(
        f, (count + kFacesPerPiece - 1) / kFacesPerPiece,
        [&](int piece, TextBuffer& buffer) {
            const int end = std::min(count, (piece + 1) * kFacesPerPiece);
            for (int q = piece * kFacesPerPiece; q < end; ++q) {
                // The room asked for is an upper bound: the first line takes 13 of the 16
                // characters. The end passed to kept then tells how much was really used.
                char* at = put_chars(buffer.room(16 + kFaceTextMost), "3DFACE\n  8\n0\n");
                buffer.kept(put_3dface_corners(at, faces[static_cast<size_t>(q)].corner));
            }
        },
        [](int) {});
}

// Waits until the batch before is out.
void await_written() {
    DxfFaceBatch& b = face_batch;
    // get() also rethrows an exception from the writing thread, and leaves the future invalid, so
    // a second call returns at once.
    if (b.written.valid()) b.written.get();
}

// The faces kept so far on their way out, after those before them; on
// this thread with WAIT (or where no thread can be had).
void hand_over_faces(bool wait) {
    DxfFaceBatch& b = face_batch;
    // Must come before the swap: the thread may still be reading `writing`, and the batches have
    // to reach the file in drawing order. It also holds when nothing new is kept, so a waiting
    // call returns with the earlier batch out.
    await_written();
    if (b.filling.empty()) return;
    // Swapping moves no faces, and clear keeps the memory, so the two stores are reused in turn.
    std::swap(b.filling, b.writing);
    b.filling.clear();
    if (!wait) {
        try {
            // The async policy forces a real thread; a deferred task would not start until get().
            // If no thread can be started, system_error leads to the direct write below.
            b.written = std::async(std::launch::async, [&b] { write_faces(b.file, b.writing, *b.text); });
            return;
        } catch (const std::system_error&) {
        }
    }
    write_faces(b.file, b.writing, *b.text);
}

}  // namespace

// Turns batching on for the shared face_batch, so only one of these objects may be alive at a
// time.
BatchedDxfFaces::BatchedDxfFaces() {
    DxfFaceBatch& b = face_batch;
    b.on = true;
    b.text = std::make_unique<ThreadedText>();
}

// Call this while the file is still open. The flag is set last, so if the writing throws, the
// destructor still treats the export as unfinished.
void BatchedDxfFaces::finish() {
    hand_over_faces(true);
    finished_ = true;
}

// An export that stops part way drops its file: the faces kept are
// dropped too, once the batch on its way out no longer writes to it.
BatchedDxfFaces::~BatchedDxfFaces() {
    DxfFaceBatch& b = face_batch;
    if (!finished_) {
        // A destructor must not let an exception out, since that would end the program, so an
        // error from the abandoned write is dropped.
        try {
            await_written();
        } catch (...) {
        }
    }
    b.on = false;
    b.file = nullptr;
    // Swapping with an empty vector gives the memory back, about 3 MB for a full batch, where
    // clear would keep it.
    std::vector<FaceCorners>().swap(b.filling);
    std::vector<FaceCorners>().swap(b.writing);
    b.text.reset();
}

static void dxf_write_3dface() {
    FILE* f = sink_state.export_file;
    DxfFaceBatch& b = face_batch;
    if (f && b.on) {
        if (f != b.file) {
            // The faces kept so far belong to the old file, and the writer takes its target from
            // b.file, so they are written out before it changes.
            hand_over_faces(true);
            b.file = f;
        }
        // Needed for the first face and again after the first swap, which brings in a store that
        // has no memory yet.
        if (b.filling.capacity() == 0) b.filling.reserve(kFaceBatch);
        FaceCorners& face = b.filling.emplace_back();
        memcpy(face.corner, quad.corner, sizeof face.corner);
        if (b.filling.size() == kFaceBatch) hand_over_faces(false);
        dxf_count_quad();
        return;
    }
    // The first line is written by itself because kFaceTextMost leaves no room for it.
    if (f) fputs("3DFACE\n  8\n0\n", f);
    dxf_count_quad();
    if (!f) return;
    char text[kFaceTextMost];
    fwrite(text, 1, static_cast<size_t>(put_3dface_corners(text, quad.corner) - text), f);
}

static void run_quad_modifier() {
    // Runs before the writing, so the file gets the quad as the modifier leaves it.
    if (sink_state.quad_modifier) sink_state.quad_modifier(quad);
}

void dxf_polygon_sink() { dxf_write_polygon(); }
void dxf_polygon_sink_broken() {
    run_quad_modifier();
    dxf_write_polygon();
}
void dxf_3dface_sink() { dxf_write_3dface(); }
void dxf_3dface_sink_broken() {
    run_quad_modifier();
    dxf_write_3dface();
}

void SavedDrawFunction::save() {
    // Both are kept: the name to choose the function again, the table for when no name was ever
    // set.
    memcpy(name, sink_state.name, sizeof name);
    table = sink;
}

void SavedDrawFunction::restore() const {
    // Choosing by name also redoes what the table does not hold, such as the broken flag, the
    // colour material switch and the quad modifier.
    if (name[0])
        set_draw_function(name);
    else
        sink = table;   // no function was ever chosen by name
}

void save_restore_draw_function(int what) {
    // There is one slot, so a second save overwrites the first. Code that may be nested keeps its
    // own SavedDrawFunction, as compute_tube_twists does.
    static SavedDrawFunction saved;
    if (what == 0)
        saved.save();
    else if (what == 1)
        saved.restore();
}

// ---------------------------------------------------------------------------
// Tube twists.

void compute_tube_twists(int set, double start) {
    // Measures each closed component by drawing it alone with the empty draw function. The pass
    // leaves a correction in params.test_twist, which is added to the starting twist: a start of
    // 10 and a correction of 5 store 15 for that component.
    int saved_scmode = params.scmode;
    uint32_t saved_flags = draw_state.show_flags;
    const int saved_first = draw_state.first_component, saved_last = draw_state.last_component;
    // A pass an exporter lets stop measures no twist: what was set before
    // is put back.
    const int32_t saved_itw = params.itw;
    const double saved_twist = params.twist, saved_test_twist = params.test_twist;
    std::vector<double> saved_twists;
    // Filled only when the pass may stop; the code that puts the twists back tests the same flag
    // before it indexes this list.
    if (draw_state.pass_may_stop)
        for (int c = 0; c < arena.component_count; ++c) saved_twists.push_back(arena.components[c].twist);
    params.scmode = 1;
    draw_state.show_flags = 1;
    // With `set`, the given start replaces the current twist; otherwise the current twist is the
    // start.
    if (set)
        params.twist = start;
    else
        start = params.twist;
    SavedDrawFunction saved;
    saved.save();
    set_draw_function("nothing");
    params.itw = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        // An open component is not measured and keeps the twist it had.
        if (!arena.components[c].closed) continue;
        draw_state.first_component = draw_state.last_component = c;
        // Set again for each component, because the one before left its own result in
        // params.twist.
        params.twist = start;
        draw_knot();
        params.twist += params.test_twist;
        arena.components[c].twist = params.twist;
    }
    draw_state.first_component = saved_first;
    draw_state.last_component = saved_last;
    saved.restore();
    // A stopped pass may have left some components measured and others not, so the twists are put
    // back together rather than kept in part.
    if (draw_state.pass_may_stop && work_stop_requested()) {
        params.itw = saved_itw;
        params.twist = saved_twist;
        params.test_twist = saved_test_twist;
        for (int c = 0; c < arena.component_count; ++c) arena.components[c].twist = saved_twists[c];
        params.scmode = saved_scmode;
        draw_state.show_flags = saved_flags;
        return;
    }
    // With fewer than two components itw stays at the 0 set before the loop.
    if (arena.component_count >= 2) params.itw = 1;
    params.scmode = saved_scmode;
    draw_state.show_flags = saved_flags;
    params.dirty = 1;
}
