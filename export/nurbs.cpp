#include "export/nurbs.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/home.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/fixed_text.h"
#include "core/util/numeric.h"
#include "core/util/threaded_text.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "export/animate_commands.h"
#include "export/fix_twist.h"
#include "export/surface_export.h"
#include "model/arena.h"
#include "model/view_rotation.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/scene.h"

ControlNet control_net;
NurbsState nurbs_state;

namespace {

ControlNet& net = control_net;
NurbsState& ns = nurbs_state;

constexpr const char* kOneComponent = "!This commands only works for one component knots.";

using P3 = std::array<double, 3>;

P3 operator+(P3 a, P3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
P3 operator-(P3 a, P3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P3 operator*(double s, P3 a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(P3 a, P3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(P3 a) { return std::sqrt(dot(a, a)); }
P3 unit(P3 a) {
    const double n = norm(a);
    return n > 0 ? (1 / n) * a : a;
}

// I mod N, within 0 ... N - 1; the writers' indices are mostly there already.
int wrap(int i, int n) { return i >= 0 && i < n ? i : ((i % n) + n) % n; }

// Point u of ring v, both wrapping.
inline P3 net_point(int v, int u) {
    const double* p = &net.vertices[3 * (static_cast<size_t>(wrap(v, net.v)) * net.u + wrap(u, net.u))];
    return {p[0], p[1], p[2]};
}
inline P3 net_normal(int v, int u) {
    const double* p = &net.normals[3 * (static_cast<size_t>(wrap(v, net.v)) * net.u + wrap(u, net.u))];
    return {p[0], p[1], p[2]};
}

// The edge point a third of the way from C towards N, along the mean of
// the directions in from P and out to N. Inlined, the square roots and
// divisions of a patch's edge points overlap.
[[gnu::always_inline]] inline P3 tangent_point(P3 p, P3 c, P3 n) {
    const P3 d = unit(unit(c - p) + unit(n - c));
    return c + (norm(n - c) * 0.33333333) * d;
}

// P moved into the tangent plane at CORNER, whose normal is N.
P3 into_plane(P3 p, P3 corner, P3 n) { return p - dot(p - corner, n) * n; }

bool one_component() {
    if (arena.component_count == 1) return true;
    complain(kOneComponent);
    return false;
}

void write_vertex_record(FILE* f, const double* p, int flags) {
    char text[kDxfVertexTextMost];
    fwrite(text, 1, static_cast<size_t>(put_dxf_vertex_record(text, p, flags) - text), f);
}

// Appends TEXT at AT and returns the end.
template <size_t N>
inline char* put_chars(char* at, const char (&text)[N]) {
    memcpy(at, text, N - 1);
    return at + N - 1;
}

constexpr const char* kDxfTrailer = "SEQEND\n  8\n0\n  0\nENDSEC\n  0\nEOF\n";

// The writers' file made readable by everyone, as the copied header was.
void make_world_readable(const SafeFile& file) {
    struct stat st;
    if (stat(file.target().c_str(), &st) == 0 && S_ISREG(st.st_mode)) chmod(file.target().c_str(), 0644);
}

// One display pass through the `NURBS` function into the knot's own net.
void record_net(SurfaceExportFrame& frame) {
    frame.tube_pass("NURBS");
}

}  // namespace

void ControlNet::release() {
    vertices.release();
    normals.release();
    allocated = false;
    fill = 0;
}

bool alloc_control_net() {
    sync_tube_resolution();
    net.release();
    net.u = params.nsegments;
    net.v = params.ncurve * arena.bead_count;
    net.open = false;
    net.fill = 0;
    message_printf("Number of CVs in U is %d, in V is %d.\n", net.u, net.v);
    const size_t bytes = static_cast<size_t>(net.u) * net.v * 24;
    try {
        if (params.Debug) message_printf("Trying to get %zu bytes for control vertex buffer... ", bytes);
        net.vertices.assign_zeros(static_cast<size_t>(net.u) * net.v * 3);
        if (params.Debug) message_printf("Got it!\nTrying to get %zu bytes for normals buffer... ", bytes);
        net.normals.assign_zeros(static_cast<size_t>(net.u) * net.v * 3);
        if (params.Debug) message_out("Got it!\n");
    } catch (const std::bad_alloc&) {
        net.release();
        complain("Can't allocate memory for control vertices.");
        set_draw_function("nothing");
        return false;
    }
    net.allocated = net.u > 0 && net.v > 0;
    return true;
}

int alloc_control_vertices(int32_t u, int32_t v, double** out, FILE* stream) {
    net.release();
    net.open = true;
    net.u = u;
    net.v = v;
    net.stream = stream;
    if (params.Debug) message_printf("Number of CVs in U is %d, in V is %d.\n", u, v);
    if (u < 1 || v < 1) {
        complain("!Can't allocate memory for control vertices.");
        return 0;
    }
    try {
        net.vertices.assign_zeros(static_cast<size_t>(u) * v * 3);
    } catch (const std::bad_alloc&) {
        complain("!Can't allocate memory for control vertices.");
        return 0;
    }
    net.allocated = true;
    *out = net.vertices.data();
    return 1;
}

void nurbs_record_cv() {
    if (!net.allocated || net.fill >= net.u * net.v) return;
    const size_t at = 3 * static_cast<size_t>(net.fill);
    memcpy(&net.vertices[at], quad.corner[0], 3 * sizeof(double));
    if (!net.normals.empty()) memcpy(&net.normals[at], quad.normal[0], 3 * sizeof(double));
    ++net.fill;
}

// ---------------------------------------------------------------------------
// DXF polygon mesh.

namespace {

// The mesh counts after the header's group-code 71 line, then M x N
// vertices, vertex (m, n) being point n mod U of ring m mod V. Vertex k is
// (k / N, k mod N); the records are made on threads, kVerticesPerPiece a
// piece.
void write_mesh(int32_t m_count, int32_t n_count) {
    FILE* f = net.stream;
    fprintf(f, "%d\n 72\n%d\n 73\n%d\n 74\n%d\n  0\n", m_count, n_count, m_count, n_count);
    const int32_t total = m_count * n_count;
    constexpr int32_t kVerticesPerPiece = 1024;
    const int32_t pieces = total > 0 ? (total - 1) / kVerticesPerPiece + 1 : 0;
    ThreadedText text;
    text.write(
        f, pieces,
        [&](int piece, TextBuffer& buffer) {
            const int32_t first = piece * kVerticesPerPiece, end = std::min(total, first + kVerticesPerPiece);
            int32_t m = first / n_count, n = first % n_count;
            for (int32_t k = first; k < end; ++k) {
                const P3 p = net_point(m, n);
                buffer.kept(put_dxf_vertex_record(buffer.room(kDxfVertexTextMost), p.data(), 80));
                if (++n == n_count) {
                    n = 0;
                    ++m;
                }
            }
        },
        [&](int piece) {
            // The progress report of every 3V-th vertex.
            const int64_t first = int64_t{piece} * kVerticesPerPiece;
            const int64_t end = std::min<int64_t>(total, first + kVerticesPerPiece);
            if (net.v <= 0) return;
            const int64_t step = 3 * int64_t{net.v};
            for (int64_t k = (first + step - 1) / step * step; k < end; k += step)
                progress_percent(static_cast<int32_t>(k + 1), total);
        });
    fputs(kDxfTrailer, f);
    net.release();
    message_out("-\n");
}

}  // namespace

bool write_dxf_mesh() {
    if (!net.allocated) {
        complain("!Memory for control vertices not allocated.");
        return false;
    }
    write_mesh(net.v, net.u);
    return true;
}

bool write_dxf_mesh_wrapped(int32_t ufudge, int32_t vfudge) {
    if (!net.allocated) {
        complain("!Memory for control vertices not allocated.");
        return false;
    }
    message_printf("ufudge = %d, vfudge = %d.\n", ufudge, vfudge);
    write_mesh(net.v + vfudge, net.u + ufudge);
    return true;
}

bool copy_installation_file(const char* name, FILE* out) {
    const std::string path = installation_home() + "/" + name;
    FILE* in = fopen(path.c_str(), "rb");
    bool ok = in != nullptr;
    if (in) {
        char buffer[8192];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, in)) > 0)
            if (fwrite(buffer, 1, n, out) != n) ok = false;
        if (ferror(in)) ok = false;
        fclose(in);
    }
    if (!ok) complainf("!can't copy the installation file `%s', nothing written", name);
    return ok;
}

void dxf_mesh_export(const char* file, int nargs, int32_t ufudge, int32_t vfudge) {
    if (draw_state.show_flags & kShowCylinders) {
        message_out("Writing DXF 3DFACEs.\n");
        dxf_face_export(file, "", nargs);
        return;
    }
    if (!one_component()) return;
    const ExportTwistFix twist_fix(1);
    const std::string name = nargs >= 1 ? std::string(file) + ".dxf" : "knot.dxf";
    SafeFile out;
    if (!out.open(name)) return;
    // The header's POLYLINE flags say how the mesh closes: the tube of a
    // closed knot joins its last ring to the first and its last point round
    // to the first (M and N closed), while a wrapped mesh repeats its first
    // points and rings itself and an open knot's tube has two ends.
    const bool open_mesh = ufudge != 0 || vfudge != 0 || !arena.components[0].closed;
    if (!copy_installation_file(open_mesh ? "OpenHeader.dxf" : "Header.dxf", out.stream())) {
        out.discard();
        return;
    }
    bool written;
    {
        SurfaceExportFrame frame;
        if (!alloc_control_net()) return;
        net.stream = out.stream();
        record_net(frame);
        written = ufudge == 0 && vfudge == 0 ? write_dxf_mesh() : write_dxf_mesh_wrapped(ufudge, vfudge);
    }
    net.stream = nullptr;
    if (!out.finish(written)) return;
    make_world_readable(out);
    message_printf("Data written to file `%s'.\n", name.c_str());
}

// ---------------------------------------------------------------------------
// SDL bicubic patch.

namespace {

// " 0.0, 1.0, ..." with a line break and 15 blanks before every eighth value.
void write_knot_list(FILE* f, int count, int (*value)(int k, int u), int u) {
    std::vector<char> text(static_cast<size_t>(std::max(count, 0)) * 40);
    char* at = text.data();
    for (int k = 0; k < count; ++k) {
        if (k > 0) at = k % 8 == 7 ? put_chars(at, ",\n               ") : put_chars(at, ",");
        at = put_chars(put_decimal(put_chars(at, " "), value(k, u)), ".0");
    }
    fwrite(text.data(), 1, static_cast<size_t>(at - text.data()), f);
}

int uniform_knot(int k, int) { return k; }

int open_knot(int k, int u) {
    if (k == 0) return 2;
    const int value = k < u - 1 ? k : u - 1;
    return value < 3 ? 2 : value;
}

}  // namespace

void write_sdl_patch_header(const char* patch, const char* shader) {
    FILE* f = net.stream;
    if (!f) return;
    fprintf(f, "patch %s (\n", patch);
    fputs("     udegree = 3, vdegree = 3,\n", f);
    fputs("     doublesided = TRUE, opposite = FALSE,\n", f);
    fputs("     subdivide = adaptive,\n", f);
    fputs("     divisions = (2, 4),\n", f);
    fputs("     curvature = 0.960000,\n", f);
    if (!net.open) fputs("     uclosed = TRUE, vclosed = TRUE,\n", f);
    fprintf(f, "     shader = ( %s ),\n", shader);
    fputs("     casts_shadow = TRUE,\n", f);
    fputs("     active = TRUE,\n", f);
    fputs("     uknots = (", f);
    if (net.open)
        write_knot_list(f, net.u + 2, open_knot, net.u);
    else
        write_knot_list(f, net.u + 5, uniform_knot, net.u);
    fputs(" ),\n", f);
    fputs("     vknots = (", f);
    write_knot_list(f, net.v + 5, uniform_knot, net.u);
    fputs(" ),\n", f);
    fputs("     cvs = (\n", f);
}

// Row i of the control vertices is point i of every ring, V + 3 of them
// (the first three again at the end), each "cv(( %f, %f, %f), %f)" with the
// weight last. A row is cut into pieces of kCvsPerPiece vertices, made on
// threads.
void write_sdl_patch_cvs(const char* patch) {
    FILE* f = net.stream;
    if (!net.allocated || !f) return;
    const int rows = net.open ? net.u : net.u + 3;
    const int columns = net.v + 3;
    constexpr int kCvsPerPiece = 1024;
    const int row_pieces = (columns + kCvsPerPiece - 1) / kCvsPerPiece;
    char weight[kFixedTextMost + 8];
    const size_t weight_length =
        static_cast<size_t>(put_chars(put_fixed6(put_chars(weight, "), "), params.weight), ")") - weight);
    ThreadedText text;
    text.write(
        f, rows * row_pieces,
        [&](int piece, TextBuffer& buffer) {
            const int i = piece / row_pieces, first = piece % row_pieces * kCvsPerPiece;
            const int end = std::min(columns, first + kCvsPerPiece);
            char* at = buffer.room(16);
            if (first == 0) at = put_chars(at, "          (");
            for (int j = first; j < end; ++j) {
                buffer.kept(at);
                at = buffer.room(32 + 3 * kFixedTextMost + weight_length);
                if (j > 0) at = put_chars(at, ",\n           ");
                const P3 p = net_point(j, i);
                at = put_fixed6_point(put_chars(at, "cv(( "), p.data());
                memcpy(at, weight, weight_length);
                at += weight_length;
            }
            buffer.kept(at);
            at = buffer.room(16);
            if (end == columns) at = i + 1 < rows ? put_chars(at, " ),\n\n") : put_chars(at, " )\n");
            buffer.kept(at);
        },
        [&](int piece) {
            const int i = piece / row_pieces;
            if (piece % row_pieces == 0 && i % 3 == 0) progress_percent(i + 1, rows);
        });
    fprintf(f, "    )\n);  /* End of patch %s */\n\n", patch);
    net.release();
    message_out("-\n");
}

void sdl_patch_export(const char* file, const char* patch, const char* shader, int nargs) {
    if (arena.component_count != 1) {
        complain("This commands only works for one component knots.");
        return;
    }
    const ExportTwistFix twist_fix(1);
    const std::string name = nargs >= 1 ? std::string(file) + ".sdl" : "knot.sdl";
    const std::string patch_name = nargs >= 2 ? patch : "KnotPatch";
    const std::string shader_name = nargs >= 3 ? shader : "KnotShader";
    SafeFile out;
    if (!out.open(name)) return;
    {
        SurfaceExportFrame frame;
        if (!alloc_control_net()) return;
        net.stream = out.stream();
        write_sdl_patch_header(patch_name.c_str(), shader_name.c_str());
        record_net(frame);
        write_sdl_patch_cvs(patch_name.c_str());
    }
    net.stream = nullptr;
    if (!out.finish(true)) return;
    message_printf("Data written to file `%s'.\n", name.c_str());
}

// ---------------------------------------------------------------------------
// POV-Ray bicubic patches.

namespace {

// The edge of a net cell along U at ring V, from point U to point U + 1:
// its corners and the points a third of the way along it from each, in
// the tangent planes at the corners with `bezplane`.
struct PatchEdge {
    P3 from, to, near_from, near_to;
};
[[gnu::always_inline]] inline PatchEdge patch_edge(int v, int u) {
    PatchEdge e;
    e.from = net_point(v, u);
    e.to = net_point(v, u + 1);
    e.near_from = tangent_point(net_point(v, u - 1), e.from, e.to);
    e.near_to = tangent_point(net_point(v, u + 2), e.to, e.from);
    if (params.bezplane && !net.normals.empty()) {
        e.near_from = into_plane(e.near_from, e.from, net_normal(v, u));
        e.near_to = into_plane(e.near_to, e.to, net_normal(v, u + 1));
    }
    return e;
}

// The 16 control points of the Bezier patch of the net's cell (U, V), row
// by row, from its edges along U at rings V (LOW) and V + 1 (HIGH): the
// corners, the points a third of the way along the cell's four edges and
// the four inner points, each a corner's two edge points less the corner.
void pov_patch_points(int u, int v, const PatchEdge& low, const PatchEdge& high, P3* points) {
    const int u1 = u + 1, v1 = v + 1;
    const P3 &p00 = low.from, &p10 = low.to, &p01 = high.from, &p11 = high.to;
    const P3 &a = low.near_from, &b = low.near_to, &g = high.near_from, &h = high.near_to;
    P3 c = tangent_point(net_point(v - 1, u), p00, p01);
    P3 d = tangent_point(net_point(v + 2, u), p01, p00);
    P3 e = tangent_point(net_point(v - 1, u1), p10, p11);
    P3 fp = tangent_point(net_point(v + 2, u1), p11, p10);
    if (params.bezplane && !net.normals.empty()) {
        const P3 n00 = net_normal(v, u), n10 = net_normal(v, u1);
        const P3 n01 = net_normal(v1, u), n11 = net_normal(v1, u1);
        c = into_plane(c, p00, n00);
        e = into_plane(e, p10, n10);
        d = into_plane(d, p01, n01);
        fp = into_plane(fp, p11, n11);
    }
    const P3 i00 = a + c - p00, i10 = b + e - p10;
    const P3 i01 = d + g - p01, i11 = fp + h - p11;
    const P3 all[16] = {p00, a, b, p10, c, i00, i10, e, d, i01, i11, fp, p01, g, h, p11};
    std::copy(all, all + 16, points);
}

// The most one patch's text takes: its words, two numbers and 48
// coordinates.
constexpr size_t kPatchTextMost = 256 + 2 * 20 + 16 * (16 + 3 * kFixedTextMost);

// The patches of cells (U, FIRST) ... (U, END - 1) into BUFFER, each as
// POV-Ray's declaration and the object that places it; cell v is patch
// FIRST_NUMBER + v - FIRST. Cell v + 1's low edge is cell v's high one: its
// points and their text are carried over rather than made again.
void put_pov_patches(TextBuffer& buffer, int u, int first, int end, int32_t first_number, int per_ring) {
    PatchEdge low{}, high{};
    bool carried = false;              // LOW and its text are cell v - 1's HIGH
    size_t carried_text[4][2] = {};    // where in BUFFER the text of its points lies
    for (int v = first; v < end; ++v) {
        const int32_t number = first_number + (v - first);
        const int ring = per_ring > 0 ? number % per_ring : 0;
        if (ring < 0 || (ns.patch_limit >= 0 && ring > ns.patch_limit)) {
            carried = false;
            continue;
        }
        if (carried)
            low = high;
        else
            low = patch_edge(v, u);
        high = patch_edge(v + 1, u);
        P3 points[16];
        pov_patch_points(u, v, low, high, points);
        char* at = buffer.room(kPatchTextMost);
        at = put_decimal(put_chars(at, "#declare knot"), number);
        at = put_chars(at, " = bicubic_patch {\n   type 1 flatness 0.01 u_steps 3 v_steps 3,");
        size_t text[4][2];
        for (int k = 0; k < 16; ++k) {
            at = k == 0 ? put_chars(at, "\n   <") : put_chars(at, ",\n   <");
            const size_t begin = static_cast<size_t>(at - buffer.data());
            if (k < 4 && carried) {
                const size_t* from = carried_text[k];
                memmove(at, buffer.data() + from[0], from[1]);
                at += from[1];
            } else {
                at = put_fixed6_point(at, points[k].data());
            }
            if (k >= 12) {
                text[k - 12][0] = begin;
                text[k - 12][1] = static_cast<size_t>(at - buffer.data()) - begin;
            }
            *at++ = '>';
        }
        at = put_decimal(put_chars(at, "\n   texture {ksurf}\n}\nobject {knot"), number);
        buffer.kept(put_chars(at, " transform YW_transform}\n"));
        memcpy(carried_text, text, sizeof text);
        carried = true;
    }
}

}  // namespace

// The patches go out cell by cell, V cells for every U; every cell counts
// as a patch, but an open knot's cells of a ring past the patch limit are
// left out. The text is made on threads, each piece kPatchesPerPiece cells
// of one U.
void write_pov_patches() {
    FILE* f = net.stream;
    if (!net.allocated || !f || net.u < 1 || net.v < 1) return;
    const int per_ring = arena.bead_count * params.ncurve;
    const int32_t first_patch = ns.patch_counter;
    if (first_patch == 0) {
        fprintf(f, "//#declare YW_transform = transform {scale <%f, %f, %f>}\n\n", params.scale, params.scale,
                params.scale);
        double psi, theta, phi;
        matrix_to_euler_degrees(&psi, &theta, &phi, knot_rotation_matrix());
        // The view's axes are right-handed, with z towards the viewer;
        // POV-Ray's are left-handed, its camera looking along +z. Turning z
        // round last makes that camera show the view's picture, not its
        // mirror image.
        fprintf(f,
                "#declare YW_transform = transform {\n   rotate <%f,0,0>\n   rotate <0,%f,0>\n"
                "   rotate <0,0,%f>\n   scale <%f, %f, %f>\n   translate <%f, %f, %f>\n"
                "   scale <1, 1, -1>\n}\n\n",
                psi, theta, phi, params.scale, params.scale, params.scale, params.trx, params.try_,
                params.trz);
    }
    constexpr int kPatchesPerPiece = 64;
    const int row_pieces = (net.v + kPatchesPerPiece - 1) / kPatchesPerPiece;
    ThreadedText text;
    text.write(
        f, net.u * row_pieces,
        [&](int piece, TextBuffer& buffer) {
            const int u = piece / row_pieces, first = piece % row_pieces * kPatchesPerPiece;
            const int end = std::min(net.v, first + kPatchesPerPiece);
            put_pov_patches(buffer, u, first, end, first_patch + u * net.v + first, per_ring);
        },
        [](int) {});
    ns.patch_counter = first_patch + net.u * net.v;
    net.release();
}

void povray_export(char (*words)[kWordSize], const int* ivals, int nargs) {
    if (nargs >= 1 && abbrev_match(words[1], "skip")) {
        BezierPatchSizes& z = ns.patch_sizes;
        if (nargs >= 2) {
            z.hsize = ivals[1];
            z.vsize = ivals[2];
            z.hskip = ivals[3];
            z.vskip = ivals[4];
        }
        message_printf("Bezier patch hsize = %d, vsize = %d, hskip = %d, vskip = %d.\n", z.hsize, z.vsize,
                       z.hskip, z.vskip);
        return;
    }
    ns.pov = true;
    if (arena.component_count == 0 || arena.bead_count < 3) {
        complain("!nothing to output");
        return;
    }
    if (params.ncurve < 1) {
        complainf_int("!bad value (%d) for ncur", params.ncurve);
        return;
    }
    if (arena.component_count > 1) {
        complain("!this commands only works for one component knots");
        return;
    }
    const bool closed = arena.components[0].closed != 0;
    ns.patch_limit = closed || params.Debug == 75465 ? -1 : params.ncurve * (arena.bead_count - 3);
    const ExportTwistFix twist_fix(1);
    char name[kWordSize];
    snprintf(name, sizeof name - 8, "%s", nargs == 1 ? words[1] : "knot");
    append_suffix(".pov", name);
    SafeFile out;
    if (!out.open(name)) return;
    ns.patch_counter = 0;
    {
        SurfaceExportFrame frame;
        if (!alloc_control_net()) return;
        net.stream = out.stream();
        record_net(frame);
        write_pov_patches();
    }
    net.stream = nullptr;
    if (!out.finish(true)) return;
    message_printf("data written to file `%s'\n", name);
}

// ---------------------------------------------------------------------------
// One line along the tube.

namespace {

void path_vertex(bool dxf) {
    FILE* f = sink_state.export_file;
    const int nseg = params.nsegments > 0 ? params.nsegments : 1;
    if (ns.quad_counter % nseg == ns.path_start) {
        const int32_t old = ns.ring_counter++;
        if (f && old % ns.path_skip == 0) {
            const double* p = quad.corner[0];
            if (dxf)
                write_vertex_record(f, p, 48);
            else
                fprintf(f, "%f %f %f\n", p[0], p[1], p[2]);
        }
    }
    ++ns.quad_counter;
}

}  // namespace

void dxf_path_vertex_sink() { path_vertex(true); }
void rawpath_vertex_sink() { path_vertex(false); }

void path_export(bool dxf, char (*words)[kWordSize], const int* ivals, int nargs) {
    int32_t skip = 1;
    if (nargs == 2 && abbrev_match(words[2], "frame")) {
        skip = 1;
    } else if (nargs >= 3) {
        skip = abbrev_match(words[3], "ncur") ? params.ncurve : ivals[2];
        if (skip < 1) {
            complain("!Skip value must be positive.");
            return;
        }
    }
    if (!one_component()) return;
    const ExportTwistFix twist_fix(1);
    std::string name;
    if (dxf)
        name = nargs >= 1 ? std::string(words[1]) + ".dxf" : "knot-path.dxf";
    else
        name = nargs >= 1 ? words[1] : "knot-path";
    SafeFile out;
    if (!out.open(name)) return;
    // The header's POLYLINE flags close the path of a closed knot, from its
    // last vertex back to its first.
    const char* header = arena.components[0].closed ? "Bspline-curve-header.dxf" : "OpenBspline-curve-header.dxf";
    if (dxf && !copy_installation_file(header, out.stream())) {
        out.discard();
        return;
    }
    {
        SurfaceExportFrame frame;
        set_draw_function(dxf ? "path" : "rawpath");
        sync_tube_resolution();
        ns.path_skip = skip;
        ns.ring_counter = 0;
        ns.quad_counter = 0;
        const int nseg = params.nsegments > 0 ? params.nsegments : 1;
        ns.path_start = nargs >= 2 ? wrap(ivals[1], nseg) : 0;
        if (ns.path_start != 0) message_printf("Starting at vertex %d.\n", ns.path_start);
        sink_state.export_file = out.stream();
        const int32_t drawing = params.Drawing;
        params.Drawing = 1;
        if (draw_state.show_flags != 512) draw_state.show_flags = kShowSmoothTubes;
        draw_knot();
        params.Drawing = drawing;
    }
    if (dxf) fputs(kDxfTrailer, out.stream());
    if (!out.finish(true)) return;
    if (dxf) make_world_readable(out);
    message_printf("Data written to file `%s'.\n", name.c_str());
}

// ---------------------------------------------------------------------------

namespace {

void pdxf_command(COMMAND_ARGS) { path_export(true, words, ivals, nargs); }
void povray_command(COMMAND_ARGS) { povray_export(words, ivals, nargs); }
void kpath_command(COMMAND_ARGS) { path_export(false, words, ivals, nargs); }
void sdxf_command(COMMAND_ARGS) {
    dxf_mesh_export(words[1], nargs, nargs >= 2 ? ivals[1] : 0, nargs >= 3 ? ivals[2] : 0);
}
void sdl_command(COMMAND_ARGS) { sdl_patch_export(words[1], words[2], words[3], nargs); }
void dxf_command(COMMAND_ARGS) { dxf_mesh_export(words[1], nargs, 0, 0); }

}  // namespace

void register_nurbs_commands() {
    register_command("pdxf", pdxf_command, kEffectWritesFiles);
    register_command("povray", povray_command, kEffectWritesFiles);
    register_command("kpath", kpath_command, kEffectWritesFiles);
    register_command("sdxf", sdxf_command, kEffectWritesFiles);
    register_command("sdl", sdl_command, kEffectWritesFiles);
    register_command("dxf", dxf_command, kEffectWritesFiles);
    DrawFunctionCallbacks& cb = sink_state.callbacks;
    cb.nurbs_record_cv = nurbs_record_cv;
    cb.dxf_path_vertex_sink = dxf_path_vertex_sink;
    cb.rawpath_vertex_sink = rawpath_vertex_sink;
}
