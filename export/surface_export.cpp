#include "export/surface_export.h"

#include <cstring>

#include "core/parameters.h"
#include "core/util/fixed_text.h"
#include "core/util/numeric.h"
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

// Quad N belongs to the closing ring step of a closed tube.
bool in_closing_step(int n) {
    return n >= s.last_ring_start && n < s.tube_total && component_closed(quad.component);
}

// The tube's closing offset k, within 0 ... nseg - 1: its closing step
// joins point j + k of the last ring to point j of ring 0.
int closing_offset(int nseg) { return ((tube.closing_offset % nseg) + nseg) % nseg; }

// Appends TEXT at AT and returns the end.
char* put_text(char* at, const char* text) {
    while (*text) *at++ = *text++;
    return at;
}

// One line of PREFIX, three numbers as "%f %f %f" writes them, SUFFIX and a
// line end, put together and written at once: the writers put out one or
// two of these for every quad of the tube.
void write_point_line(FILE* f, const char* prefix, const double* p, const char* suffix) {
    char line[32 + 3 * kFixedTextMost];
    char* at = put_text(put_fixed6_row(put_text(line, prefix), p, 3), suffix);
    *at++ = '\n';
    fwrite_unlocked(line, 1, static_cast<size_t>(at - line), f);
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
    draw_state.show_flags = show_flags_;
}

std::string with_suffix(std::string name, const char* suffix) {
    if (!has_suffix_nocase(suffix, name.c_str())) name += suffix;
    return name;
}

void set_tube_totals(int beads) {
    sync_tube_resolution();
    s.tube_total = beads * params.nsegments * params.ncurve;
    s.last_ring_start = s.tube_total - params.nsegments;
}

void wavefront1_vertex_sink() {
    const int n = params.npoly;
    if (n % 102 == 0) progress_percent(n + 1, s.tube_total);
    ++params.npoly;
    const int nseg = params.nsegments;
    if (nseg < 1 || !in_closing_step(n)) {
        write_vertex(quad.corner[0], quad.normal[0]);
        return;
    }
    // Quad j of the closing step starts at point j + k of the last ring;
    // the ring goes out in ring order, as every other ring does, once the
    // step is complete.
    const int j = n - s.last_ring_start;
    if (s.seam.size() != static_cast<size_t>(nseg)) s.seam.assign(nseg, {});
    SurfaceExportState::SeamPoint& kept = s.seam[(j + closing_offset(nseg)) % nseg];
    memcpy(kept.point, quad.corner[0], sizeof kept.point);
    memcpy(kept.normal, quad.normal[0], sizeof kept.normal);
    kept.kept = true;
    if (j == nseg - 1) wavefront_flush_seam();
}

void wavefront_flush_seam() {
    for (const SurfaceExportState::SeamPoint& p : s.seam)
        if (p.kept) write_vertex(p.point, p.normal);
    s.seam.clear();
}

void wavefront2_face_sink() {
    const int n = params.npoly;
    if (n % 204 == 0) progress_percent(n + 1, s.tube_total);
    ++params.npoly;
    const int nseg = params.nsegments;
    FILE* f = sink_state.export_file;
    if (!f || nseg < 1) return;
    const int j = n % nseg, j1 = (j + 1) % nseg, base = n - j;
    const int a = n + 1, b = base + j1 + 1;
    int c, d;
    if (n < s.last_ring_start) {
        c = base + nseg + j1 + 1;
        d = n + nseg + 1;
    } else {
        // The closing step joins the last ring to ring 0 shifted by s: the
        // vertex pass wrote the last ring in ring order, so its point j
        // meets point j - k of ring 0.
        const int shift = component_closed(quad.component) ? (nseg - closing_offset(nseg)) % nseg : 0;
        d = (j + shift) % nseg + 1;
        c = ((j + shift) % nseg + 1) % nseg + 1;
    }
    if (s.normals) {
        fprintf(f, "f %d//%d %d//%d %d//%d %d//%d\n", a, a, b, b, c, c, d, d);
        return;
    }
    char line[32 + 4 * 24];
    char* at = put_text(line, s.affixes.face_prefix);
    const int indices[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) *at++ = ' ';
        at = put_decimal(at, indices[i]);
    }
    at = put_text(at, s.affixes.face_suffix);
    *at++ = '\n';
    fwrite_unlocked(line, 1, static_cast<size_t>(at - line), f);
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
