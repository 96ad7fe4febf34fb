#include "export/surface_export.h"

#include <algorithm>
#include <cstring>

#include "core/parameters.h"
#include "core/util/fixed_text.h"
#include "core/util/numeric.h"
#include "export/file_buffer.h"
#include "model/arena.h"
#include "render/draw.h"
#include "render/scene.h"
#include "render/tube.h"

SurfaceExportState surface_export;

namespace {

SurfaceExportState& s = surface_export;

void copy_affix(char* to, const char* from) { snprintf(to, 8, "%s", from); }

bool component_closed(int c) {
    return c >= 0 && c < arena.component_count && arena.components[c].closed;
}

// Quad N belongs to the last ring step of the tube.
bool in_last_step(int n) { return n >= s.last_ring_start && n < s.tube_total; }

// The tube's closing offset k, within 0 ... nseg - 1: its closing step
// joins point j + k of the last ring to point j of ring 0.
int closing_offset(int nseg) { return ((tube.closing_offset % nseg) + nseg) % nseg; }

// Appends TEXT at AT and returns the end.
char* put_text(char* at, const char* text) {
    while (*text) *at++ = *text++;
    return at;
}

// The point and face lines on their way to the file. Whatever else writes
// to the file does so outside a pass, and every pass (and the seam's
// flush) ends by emptying the buffer, so the file's order is kept.
FileBuffer point_lines;

// One line of PREFIX, three numbers as "%f %f %f" writes them, SUFFIX and a
// line end: the writers put out one or two of these for every quad of the
// tube.
void write_point_line(FILE* f, const char* prefix, const double* p, const char* suffix) {
    char* at = point_lines.room(f, 32 + 3 * kFixedTextMost);
    at = put_text(put_fixed6_row(put_text(at, prefix), p, 3), suffix);
    *at++ = '\n';
    point_lines.kept(at);
}

void write_vertex(const double* p, const double* n) {
    FILE* f = sink_state.export_file;
    if (!f) return;
    write_point_line(f, s.affixes.vertex_prefix, p, s.affixes.vertex_suffix);
    if (s.normals) write_point_line(f, "vn ", n, "");
}

void run_quad_modifier() {
    if (sink_state.quad_modifier) sink_state.quad_modifier(quad);
}

}  // namespace

void MeshLineAffixes::set(const char* vp, const char* vs, const char* fp, const char* fs) {
    copy_affix(vertex_prefix, vp);
    copy_affix(vertex_suffix, vs);
    copy_affix(face_prefix, fp);
    copy_affix(face_suffix, fs);
}

SurfaceExportFrame::SurfaceExportFrame()
    : table_(sink),
      first_component_(draw_state.first_component),
      last_component_(draw_state.last_component),
      show_flags_(draw_state.show_flags),
      silent_(params.silent),
      export_file_(sink_state.export_file) {
    draw_function_.save();
}

SurfaceExportFrame::~SurfaceExportFrame() {
    point_lines.flush();
    point_lines.file = nullptr;
    s.faces_alongside = false;
    draw_state.show_flags = show_flags_;
    draw_state.first_component = first_component_;
    draw_state.last_component = last_component_;
    draw_function_.restore();
    sink = table_;
    params.silent = silent_;
    sink_state.export_file = export_file_;
    s.seam.clear();
}

void SurfaceExportFrame::tube_pass(const char* name) {
    set_draw_function(name);
    draw_state.show_flags = show_flags_ & kShowSmoothTubes;
    s.seam.clear();
    display_scene();
    point_lines.flush();
    draw_state.show_flags = show_flags_;
}

std::string with_suffix(std::string name, const char* suffix) {
    if (!has_suffix_nocase(suffix, name.c_str())) name += suffix;
    return name;
}

bool tube_drawn(int c) {
    return c >= std::max(0, draw_state.first_component) && c <= draw_state.last_component &&
           c < arena.component_count && !(arena.components[c].flags & kComponentHidden);
}

void drawn_tube_resolution(int c, int32_t* nseg, int32_t* ncur) {
    sync_tube_resolution();
    *nseg = params.nsegments;
    *ncur = params.ncurve;
    if (!arena.per_component_resolution) return;
    *nseg = arena.components[c].nseg;
    *ncur = arena.components[c].ncur;
    clamp_tube_resolution(nseg, ncur);
}

int64_t closed_tube_quads(int c) {
    int32_t nseg, ncur;
    drawn_tube_resolution(c, &nseg, &ncur);
    return static_cast<int64_t>(arena.components[c].last - arena.components[c].first + 1) * nseg * ncur;
}

namespace {

int32_t counted_quads = 0;
void count_quad() { ++counted_quads; }

}  // namespace

void SurfaceExportFrame::set_tube_totals() {
    int64_t total = 0;
    int32_t nseg = 0, ncur = 0;
    bool open = false, any_open = false;   // the last tube drawn, any of them
    for (int c = 0; c < arena.component_count; ++c) {
        if (!tube_drawn(c)) continue;
        drawn_tube_resolution(c, &nseg, &ncur);
        total += closed_tube_quads(c);
        open = !arena.components[c].closed;
        any_open = any_open || open;
    }
    if (any_open) {
        // The ends of an open tube take ring steps of their own: its quads
        // are counted as the pass draws them.
        set_draw_function("nothing");
        sink.end_quad = count_quad;
        counted_quads = 0;
        draw_state.show_flags = show_flags_ & kShowSmoothTubes;
        display_scene();
        draw_state.show_flags = show_flags_;
        total = counted_quads;
    }
    s.tube_total = static_cast<int32_t>(total);
    s.last_ring_start = total > 0 ? s.tube_total - nseg : 0;
    s.vertex_total = s.tube_total + (open ? nseg : 0);
}

namespace {

// The face line of quad N at AT (room for 128 characters), as the face
// pass writes it: J is N mod NSEG, NSEG the ring size, SHIFT (below NSEG)
// the closing shift of a quad of a closing step, else -1. Returns the end.
char* put_face_line(char* at, int n, int j, int nseg, int shift) {
    const int j1 = j + 1 == nseg ? 0 : j + 1, base = n - j;
    const int a = n + 1, b = base + j1 + 1;
    int c, d;
    if (shift < 0) {
        c = base + nseg + j1 + 1;
        d = n + nseg + 1;
    } else {
        const int shifted = j + shift < nseg ? j + shift : j + shift - nseg;
        d = shifted + 1;
        c = shifted + 1 == nseg ? 1 : shifted + 2;
    }
    const int indices[4] = {a, b, c, d};
    if (s.normals) {
        // "f %d//%d %d//%d %d//%d %d//%d\n"
        *at++ = 'f';
        for (int index : indices) {
            *at++ = ' ';
            at = put_decimal(at, index);
            *at++ = '/';
            *at++ = '/';
            at = put_decimal(at, index);
        }
        *at++ = '\n';
        return at;
    }
    at = put_decimal_row(put_text(at, s.affixes.face_prefix), indices, 4);
    at = put_text(at, s.affixes.face_suffix);
    *at++ = '\n';
    return at;
}

// The ring size of quad N's face line (0 for none) and its closing shift.
// The closing step of a closed tube joins the last ring to ring 0 shifted:
// the vertex pass writes the last ring in ring order, so its point j meets
// point j - k of ring 0. The last step of an open tube reaches its end
// ring, which follows the last ring as every ring follows the one before.
void face_line_terms(int n, int* nseg, int* shift) {
    *nseg = sink_state.export_file && params.nsegments >= 1 ? params.nsegments : 0;
    *shift = -1;
    if (*nseg > 0 && n >= s.last_ring_start && component_closed(quad.component))
        *shift = (*nseg - closing_offset(*nseg)) % *nseg;
}

// Notes quad N for the face lines made after the vertex pass.
void note_face_line(int n) {
    int nseg, shift;
    face_line_terms(n, &nseg, &shift);
    std::vector<SurfaceExportState::FaceRun>& runs = s.face_runs;
    if (!runs.empty()) {
        SurfaceExportState::FaceRun& last = runs.back();
        if (last.first + last.count == n && last.nseg == nseg && last.shift == shift) {
            ++last.count;
            return;
        }
    }
    runs.push_back({n, 1, nseg, shift});
}

}  // namespace

void wavefront1_vertex_sink() {
    const int n = params.npoly;
    if (n % 102 == 0) progress_percent(n + 1, s.tube_total);
    if (s.faces_alongside) note_face_line(n);
    ++params.npoly;
    const int nseg = params.nsegments;
    if (nseg < 1 || !in_last_step(n)) {
        write_vertex(quad.corner[0], quad.normal[0]);
        return;
    }
    // Quad j of a closing step starts at point j + k of the last ring; the
    // ring goes out in ring order, as every other ring does, once the step
    // is complete. Quad j of an open tube's last step ends at point j of
    // its end ring, which goes out after the step.
    const int j = n - s.last_ring_start;
    if (s.seam.size() != static_cast<size_t>(nseg)) s.seam.assign(nseg, {});
    const bool closed = component_closed(quad.component);
    if (!closed) write_vertex(quad.corner[0], quad.normal[0]);
    const int corner = closed ? 0 : 3;
    SurfaceExportState::SeamPoint& kept = s.seam[closed ? (j + closing_offset(nseg)) % nseg : j];
    memcpy(kept.point, quad.corner[corner], sizeof kept.point);
    memcpy(kept.normal, quad.normal[corner], sizeof kept.normal);
    kept.kept = true;
    if (j == nseg - 1) wavefront_flush_seam();
}

void wavefront_flush_seam() {
    for (const SurfaceExportState::SeamPoint& p : s.seam)
        if (p.kept) write_vertex(p.point, p.normal);
    s.seam.clear();
    point_lines.flush();
}

void wavefront2_face_sink() {
    const int n = params.npoly;
    if (n % 204 == 0) progress_percent(n + 1, s.tube_total);
    ++params.npoly;
    int nseg, shift;
    face_line_terms(n, &nseg, &shift);
    if (nseg == 0) return;
    char line[128];
    const char* end = put_face_line(line, n, n % nseg, nseg, shift);
    fwrite_unlocked(line, 1, static_cast<size_t>(end - line), sink_state.export_file);
}

void wavefront_faces_alongside(bool on) {
    s.faces_alongside = on;
    if (on) s.face_runs.clear();
}

void wavefront_write_faces_alongside(FILE* f) {
    for (const SurfaceExportState::FaceRun& run : s.face_runs) {
        if (run.nseg == 0 || !f) continue;
        // N mod nseg by counting, not by a division for every line.
        for (int n = run.first, j = n % run.nseg; n < run.first + run.count; ++n, j = j + 1 == run.nseg ? 0 : j + 1)
            point_lines.kept(put_face_line(point_lines.room(f, 128), n, j, run.nseg, run.shift));
    }
    point_lines.flush();
}

void wavefront_report_faces_alongside() {
    for (const SurfaceExportState::FaceRun& run : s.face_runs)
        for (int n = (run.first + 203) / 204 * 204; n < run.first + run.count; n += 204)
            progress_percent(n + 1, s.tube_total);
    s.face_runs.clear();
}

void bwavefront1_quad_sink() {
    run_quad_modifier();
    const int n = params.npoly;
    if (n % 102 == 0) progress_percent(n + 1, s.tube_total);
    ++params.npoly;
    FILE* f = sink_state.export_file;
    if (!f) return;
    for (const double* p : quad.corner) write_point_line(f, "v ", p, "");
    if (s.normals)
        for (const double* v : quad.normal) write_point_line(f, "vn ", v, "");
}

void bwavefront2_face_sink() {
    const int n = params.npoly;
    if (n % 204 == 0) progress_percent(n + 1, s.tube_total);
    ++params.npoly;
    FILE* f = sink_state.export_file;
    if (!f) return;
    const int i = 4 * n;
    if (s.normals)
        fprintf(f, "f %d//%d %d//%d  %d//%d  %d//%d\n", i + 1, i + 1, i + 2, i + 2, i + 3, i + 3,
                i + 4, i + 4);
    else
        fprintf(f, "f %d %d %d %d\n", i + 1, i + 2, i + 3, i + 4);
}
