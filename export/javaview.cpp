/*
 * Turns the knot into an XML model made of separate geometries, each with a point list, a face
 * list that refers to it by number, and a common closing part. Tubes come from running the tube
 * drawing twice per component, with the export sinks printing points first and faces second.
 * Cylinders are drawn through borrowed sink slots that record lines in `cylinder_lines`, which are
 * then cut up and printed here, while beads come from a fixed table. The helpers rely on the file,
 * affixes and drawing state that `jvx_export` sets up before calling them.
 */
#include "export/javaview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/util/vec3.h"
#include "core/version.h"
#include "export/fix_twist.h"
#include "export/surface_export.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "render/draw.h"
#include "render/geometry_sink.h"

namespace {

// The twelve directions of a bead's icosahedron and its twenty faces.
constexpr double kBeadDirections[12][3] = {
    {-0.975677, 0.177816, 0.128204},   {-0.623196, -0.436643, -0.648822},
    {-0.550563, -0.758025, 0.349683},  {-0.437594, 0.598061, -0.671442},
    {-0.320072, 0.078054, 0.944172},   {-0.250253, 0.916162, 0.313083},
    {0.250254, -0.916162, -0.313082},  {0.320073, -0.078055, -0.944172},
    {0.437594, -0.598061, 0.671442},   {0.550564, 0.758025, -0.349683},
    {0.623196, 0.436643, 0.648822},    {0.975677, -0.177816, -0.128204}};
// Indices into the direction table, counted from 0. They are printed unchanged, because each
// bead's geometry has its own point list starting at 0.
constexpr int kBeadFaces[20][3] = {{9, 10, 11}, {10, 4, 8}, {9, 11, 7}, {11, 8, 6}, {9, 7, 3},
                                   {7, 6, 1},   {9, 3, 5},  {3, 1, 0},  {9, 5, 10}, {5, 0, 4},
                                   {8, 11, 10}, {2, 8, 4},  {6, 7, 11}, {2, 6, 8},  {1, 3, 7},
                                   {2, 1, 6},   {0, 5, 3},  {2, 0, 1},  {4, 10, 5}, {2, 4, 0}};

// Every cylinder is cut into steps of about this length, whatever the
// radii and subdivisions.
constexpr double kCylinderStep = 0.9;

// The lines along the cylinder being written: corner 3 and corner 0 of
// each of its quads.
struct CylinderLines {
    // Entry 2j holds corner 3 and entry 2j + 1 corner 0 of quad j. The storage is reused by each
    // cylinder.
    std::vector<std::array<double, 3>> points;
    size_t filled = 0;
};
CylinderLines cylinder_lines;
// The cylinder callback takes only a bead and a component, so the stream reaches it through this
// global.
FILE* jvx_out = nullptr;

std::string xml_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

void write_header(FILE* out, const std::string& title) {
    char stamp[kDateTextSize];
    utc_timestamp(stamp);
    fputs("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n", out);
    fputs("<!DOCTYPE jvx-model SYSTEM \"http://www.javaview.de/rsrc/jvx.dtd\">\n", out);
    fputs("<jvx-model>\n", out);
    fprintf(out, "  <meta generator=\"%s %.4f (build %d%s)\"/>\n", kProgramName, kVersionNumber,
            kBuildNumber, xml_text(version_info.build_suffix).c_str());
    fprintf(out, "  <meta date=\"%s\"/>\n", stamp);
    fputs("  <version type=\"dump\">0.10</version>\n", out);
    fprintf(out, "  <title>%s</title>\n", xml_text(title).c_str());
    fputs("  <geometries>\n", out);
}

void write_points_head(FILE* out, int count) {
    fputs("      <pointSet point=\"hide\" dim=\"3\">\n", out);
    fprintf(out, "        <points num=\"%d\">\n", count);
}

void write_points_tail(FILE* out) {
    fputs("          <thickness>2.0</thickness>\n", out);
    fputs("          <color type=\"rgb\">255 0 0</color>\n", out);
    fputs("          <colorTag type=\"rgb\">255 0 255</colorTag>\n", out);
    fputs("        </points>\n", out);
    fputs("      </pointSet>\n", out);
}

void write_faces_head(FILE* out, int count) {
    fputs("      <faceSet edge=\"show\" face=\"show\">\n", out);
    fprintf(out, "        <faces num=\"%d\">\n", count);
}

void write_component(FILE* out, SurfaceExportFrame& frame, int k, const double* min, const double* max) {
    const ComponentRecord& r = arena.components[k];
    // The component range is narrowed to K before the totals are taken, since those totals become
    // the counts printed for this geometry alone.
    draw_state.first_component = draw_state.last_component = k;
    frame.set_tube_totals();
    const int total = surface_export.tube_total;
    fprintf(out, "    <geometry name=\"Component #%d\">\n", k);
    // One more than the tube's own vertices, to count the placeholder point: 100 vertices give 101
    // points, and the faces use numbers 1 to 100.
    write_points_head(out, surface_export.vertex_total + 1);
    // Point 0 stands in for nothing: the face sink counts from one.
    fputs("<p>0.0 0.0 0.0</p>\n", out);
    frame.tube_pass("wavefront-1");
    // Flushed before the tail is printed, so that any point the vertex pass still holds back lands
    // inside the point list.
    wavefront_flush_seam();
    write_points_tail(out);
    write_faces_head(out, total);
    frame.tube_pass("wavefront-2");
    jvx_write_faceset_tail(out, r.rgb, min, max);
    fputs("    </geometry>\n", out);
}

// Installed as the end-quad slot while cylinders are drawn, when the global `quad` holds the
// finished corners. A quad that does not fit in the prepared storage is dropped whole, which keeps
// the points in pairs.
void cylinder_line_sink() {
    CylinderLines& l = cylinder_lines;
    if (l.filled + 2 > l.points.size()) return;
    for (int corner : {3, 0}) {
        std::copy(quad.corner[corner], quad.corner[corner] + 3, l.points[l.filled].begin());
        ++l.filled;
    }
}

const double* pos(int bead) { return arena.bead_pos[bead]; }

void write_cylinder(int i, int c) {
    FILE* out = jvx_out;
    const double* p = pos(i);
    const double* q = pos(arena.bead_next[i]);
    // At least one step, so that a very short cylinder still has two ends and the division by `m`
    // below is never by zero.
    const int m = std::max(1, nint(vec3_distance(p, q) / kCylinderStep));
    cylinder_lines.filled = 0;
    if (draw_state.show_flags & kShowCylinders)
        draw_straight_cylinder(q, p, params.cradius);
    else
        draw_joined_cylinder(pos(arena.bead_prev[i]), p, q, pos(arena.bead_next[arena.bead_next[i]]),
                             params.cradius);
    // A cylinder of no length draws no quads, and so has no lines.
    const int lines = static_cast<int>(cylinder_lines.filled / 2);
    const int count = lines * (m + 1);
    fprintf(out, "    <geometry name=\"Cylinder #%d\">\n", i);
    write_points_head(out, count);
    for (int j = 0; j < lines; ++j) {
        const auto& a = cylinder_lines.points[2 * j];
        const auto& b = cylinder_lines.points[2 * j + 1];
        for (int k = 0; k <= m; ++k) {
            const double t = static_cast<double>(k) / m;
            fprintf(out, "<p>%.3f %.3f %.3f</p>\n", (1 - t) * a[0] + t * b[0], (1 - t) * a[1] + t * b[1],
                    (1 - t) * a[2] + t * b[2]);
        }
    }
    write_points_tail(out);
    write_faces_head(out, lines * m);
    for (int j = 0; j < lines; ++j)
        for (int k = 0; k < m; ++k) {
            // `s` is the same step on the next line, and the remainder joins the last line to the
            // first. With 6 lines of 5 points, j = 5 and k = 3 give a = 28 and s = 33, hence the
            // face 28 29 4 3.
            const int a = j * (m + 1) + k, s = (j + 1) * (m + 1) + k;
            fprintf(out, "<f>%d %d %d %d</f>\n", a, a + 1, (s + 1) % count, s % count);
        }
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(p[k], q[k]);
        hi[k] = std::max(p[k], q[k]);
    }
    jvx_write_faceset_tail(out, arena.components[c].rgb, lo, hi);
    fputs("    </geometry>\n", out);
}

void write_cylinders() {
    // Brought up to date first, because the storage below is sized from `nsegments`.
    sync_tube_resolution();
    cylinder_lines.points.assign(2 * static_cast<size_t>(std::max(params.nsegments, 2)), {});
    // The drawing routines report through these shared slots, so they are borrowed for the
    // cylinders and must be put back before anything else is drawn.
    const PrimitiveSink begin_quad = sink.begin_quad, end_quad = sink.end_quad;
    const PointSink normal = sink.normal, vertex = sink.vertex;
    sink.begin_quad = sink_noop_primitive;
    sink.normal = sink_noop;
    sink.vertex = sink_noop;
    sink.end_quad = cylinder_line_sink;
    for_each_cylinder(write_cylinder);
    sink.begin_quad = begin_quad;
    sink.end_quad = end_quad;
    sink.normal = normal;
    sink.vertex = vertex;
    cylinder_lines.points.clear();
    cylinder_lines.points.shrink_to_fit();
}

// The directions are unit vectors, so scaling by `bradius` puts the corners on the bead's sphere:
// with radius 2 the first corner lies 1.951354 below the centre in x.
void write_beads(FILE* out, const double* min, const double* max) {
    static const double kYellow[3] = {1, 1, 0};
    for (int b = 0; b < arena.bead_count; ++b) {
        fprintf(out, "    <geometry name=\"Bead #%d\">\n", b);
        write_points_head(out, 12);
        for (const auto& d : kBeadDirections) {
            const double* p = pos(b);
            fprintf(out, "<p>%f %f %f</p>\n", p[0] + params.bradius * d[0], p[1] + params.bradius * d[1],
                    p[2] + params.bradius * d[2]);
        }
        write_points_tail(out);
        write_faces_head(out, 20);
        for (const auto& f : kBeadFaces) fprintf(out, "<f>%d %d %d</f>\n", f[0], f[1], f[2]);
        jvx_write_faceset_tail(out, kYellow, min, max);
        fputs("    </geometry>\n", out);
    }
}

}  // namespace

// Must follow a face list that is still open, as it ends that list before adding edges, box and
// centre.
void jvx_write_faceset_tail(FILE* out, const double* rgb, const double* p, const double* q) {
    fprintf(out, "          <color type=\"rgb\">%d %d %d</color>\n", nint(255 * rgb[0]), nint(255 * rgb[1]),
            nint(255 * rgb[2]));
    fputs("          <colorTag type=\"rgb\">255 0 255</colorTag>\n", out);
    fputs("        </faces>\n", out);
    fputs("        <edges>\n", out);
    fputs("          <thickness>1.0</thickness>\n", out);
    // The edges get a grey opposed to the brightest channel, so they stand out from the faces:
    // yellow (1, 1, 0) gives 0, black, and (0.2, 0.1, 0) gives 204, a light grey.
    const int grey = nint(255 * (1 - std::max({rgb[0], rgb[1], rgb[2]})));
    fprintf(out, "          <color type=\"rgb\">%d %d %d</color>\n", grey, grey, grey);
    fputs("          <colorTag type=\"rgb\">255 0 0</colorTag>\n", out);
    fputs("        </edges>\n", out);
    fputs("      </faceSet>\n", out);
    fputs("      <bndbox visible=\"hide\">\n", out);
    fprintf(out, "        <p>%f %f %f</p>\n", p[0], p[1], p[2]);
    fprintf(out, "        <p>%f %f %f</p>\n", q[0], q[1], q[2]);
    fputs("      </bndbox>\n", out);
    fputs("      <center visible=\"hide\">\n", out);
    fputs("        <p>0.0 0.0 0.0</p>\n", out);
    fputs("      </center>\n", out);
}

void jvx_export(const char* file_word, int count) {
    if (arena.component_count == 0) {
        complain("!Nothing to output!");
        return;
    }
    const std::string name = with_suffix(count >= 1 ? file_word : "knot", ".jvx");
    SafeFile file;
    if (!file.open(name)) return;
    FILE* out = file.stream();
    {
        // The frame and the twist fix last only for this block, and are destroyed in reverse order
        // before the closing tags are printed.
        SurfaceExportFrame frame;
        const ExportTwistFix twist_fix(1);
        write_header(out, name);
        SurfaceExportState& s = surface_export;
        s.affixes.set("<p>", "</p>", "<f>", "</f>");
        s.normals = 0;
        Vec3 max, min;
        // The maximum comes first here, but the writers below take the minimum first.
        knot_bounding_box(max, min);
        params.silent = 1;
        sink_state.export_file = out;
        jvx_out = out;
        const uint32_t flags = draw_state.show_flags;
        if (flags & kShowSmoothTubes)
            for (int k = 0; k < arena.component_count; ++k)
                if (!(arena.components[k].flags & kComponentHidden)) write_component(out, frame, k, min, max);
        if (flags & (kShowCylinders | kShowJoinedCylinders)) write_cylinders();
        if (flags & kShowBeads) write_beads(out, min, max);
        jvx_out = nullptr;
    }
    fputs("  </geometries>\n</jvx-model>\n", out);
    if (!file.finish(true)) return;
    message_printf("Data written to file `%s'.\n", name.c_str());
}
