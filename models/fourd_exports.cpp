// Exports of the spun surface: the SDL patch, the DXF mesh and faces (while
// debugging), the depth-sorted wire-frame PostScript drawing, the quads of
// the older PostScript writer, and the settings of spun movies.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/home.h"
#include "core/process.h"
#include "core/safe_file.h"
#include "core/version.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "export/nurbs.h"
#include "export/postscript.h"
#include "export/ps_old.h"
#include "export/ps_surface.h"
#include "model/arena.h"
#include "models/fourd.h"
#include "render/geometry_sink.h"
#include "render/scene.h"

namespace fs = std::filesystem;

// Shared by the movie settings and the wire-frame capture. `capture` is non-null only between
// `capture_start` and `capture_finish`, and the empty strings get their defaults in
// `spun_movie_setup`.
Spin4dExportState spin4d_export;

// The validity rule of the exports: respin when the surface is stale.
static bool spun_surface_ready() {
    const Spin4dState& s = spin4d;
    // A surface read from a file need not match the knot in the arena, so the bead count test is
    // waived for it. Without the waiver an export would replace the loaded surface by a fresh
    // spin.
    if (s.spun_valid && (s.loaded_from_file || s.cached_beads == arena.bead_count)) return true;
    return spin_knot() != 0;
}

// The exports divide the record count by `4dss`, so zero has to be stopped before they start.
static bool steps_ok() {
    if (params.p4dss > 0) return true;
    complain("!4dss must be positive.");
    return false;
}

// Writes the surface as one net of control points. The records lie bead pair by bead pair, `steps`
// records to a pair, and r pairs have r + 1 points along the knot. With 12 records and 4 steps, r
// is 3 and the net is 4 by 4.
int spun_sdl_patch(const char* file, const char* patch, const char* shader) {
    if (!steps_ok() || !spun_surface_ready()) return 0;
    const Spin4dState& s = spin4d;
    const std::string name = *file ? std::string(file) + ".sdl" : "spun-knot.sdl";
    SafeFile out;
    if (!out.open(name)) return 0;
    FILE* f = out.stream();
    const int steps = params.p4dss;
    // `records` counts what was built and the vector's size is the capacity; the smaller one
    // bounds the reading.
    const int records = std::min<int>(s.records, static_cast<int>(s.spun.size()));
    const int r = records / steps;
    double* cv = nullptr;
    if (!alloc_control_vertices(r + 1, steps, &cv, f)) return 0;
    // The net is stored ring by ring, U points a ring: u runs along the
    // knot, v round the spin.
    auto put = [&](int u, int v, const double* p) {
        // Widened before the multiplication so that the index of a large net is not computed in
        // int.
        double* q = cv + 3 * (static_cast<int64_t>(v) * (r + 1) + u);
        for (int k = 0; k < 3; k++) q[k] = p[k];
    };
    for (int v = 0; v < steps; v++) {
        // The first column has no pair before it, so it comes from corner 0 of the first pair.
        put(0, v, s.spun[v].projected[0]);
        // Every further column is the second bead, corner 1, of pair u - 1. With 4 steps, u = 2
        // and v = 1 read record 5.
        for (int u = 1; u <= r; u++) put(u, v, s.spun[(u - 1) * steps + v].projected[1]);
    }
    write_sdl_patch_header(*patch ? patch : "SpunKnot", *shader ? shader : "SpunKnotShader");
    write_sdl_patch_cvs(*patch ? patch : "SpunKnot");
    // The stream belongs to `out`; the shared net must not keep pointing at it once the file is
    // finished.
    control_net.stream = nullptr;
    if (!out.finish(true)) return 0;
    message_printf("Data written to file `%s'.\n", name.c_str());
    return 1;
}

// The movie settings' texts: non-empty, at most 24 characters kept of 26 or more.
static void set_option_string(std::string& field, const char* value) {
    if (!*value) {
        complain("!Must specify a string.");
        return;
    }
    std::string text = value;
    if (text.size() >= 26) {
        complain("!String too long, truncating.");
        text.resize(24);
    }
    field = text;
}

// Sets at most one option, then fills in missing names and prints all settings. `spun_movie` calls
// it with no arguments for just that second half.
void spun_movie_setup(const char* option, const char* value, double number, int nargs) {
    Spin4dExportState& m = spin4d_export;
    if (nargs >= 1) {
        if (abbrev_match(option, "run")) {
            if (abbrev_match(value, "renderer"))
                m.renderer = 0;
            else if (abbrev_match(value, "raytracer"))
                m.renderer = 1;
            else
                complain("!Unknown option.");
        } else if (abbrev_match(option, "frame")) {
            // `number` is the numeric form of the same word as `value`.
            params.frame = number;
        } else if (abbrev_match(option, "increment") || abbrev_match(option, "frame-increment") ||
                   abbrev_match(option, "frame_increment")) {
            params.fr_incr = number;
        } else if (abbrev_match(option, "shader")) {
            set_option_string(m.shader, value);
        } else if (abbrev_match(option, "sdl")) {
            set_option_string(m.sdl, value);
        } else if (abbrev_match(option, "patch")) {
            set_option_string(m.patch, value);
        }
    }
    if (m.shader.empty()) m.shader = "SpunKnotShader";
    if (m.patch.empty()) m.patch = "SpunKnot";
    if (m.sdl.empty()) m.sdl = "spun";
    message_out("ALIAS Spun Movie Setup: ");
    message_printf("%s  starting at frame %.3f, increment %.3f\n", m.renderer ? "raytracer" : "renderer",
                   params.frame, params.fr_incr);
    message_printf("Shader: %s   Patch: %s   SDL file: %s\n", m.shader.c_str(), m.patch.c_str(), m.sdl.c_str());
}

// The wire-frame PostScript capture: one text line per edge, "depth x1 y1
// x2 y2", in a file made exclusively in the private scratch folder.
static bool capture_start() {
    Spin4dExportState& m = spin4d_export;
    // The path is kept because `capture_finish` opens the file again by name to read it and then
    // deletes it.
    m.capture_path = temp_file_name();
    m.capture = create_temp_file(m.capture_path, "w");
    if (!m.capture) {
        complain("!can't make the wire-frame capture file.");
        return false;
    }
    return true;
}

// Writes two of a patch's four edges: 0-1 along the knot and 1-2 across the spin step. Inside the
// surface the other two belong to neighbouring patches, so shared edges are not written twice.
static void capture_line(const SpinSegment4d& r) {
    FILE* f = spin4d_export.capture;
    if (!f) return;
    const double* a = r.projected[0];
    const double* b = r.projected[1];
    const double* c = r.projected[2];
    // The depth is the mean z of the edge's ends, so ends at z = 1 and z = 3 give 2. It stands
    // first on the line as the sort key.
    fprintf(f, "%f   %f %f   %f %f\n", (a[2] + b[2]) / 2, a[0], a[1], b[0], b[1]);
    fprintf(f, "%f   %f %f   %f %f\n", (c[2] + b[2]) / 2, c[0], c[1], b[0], b[1]);
}

// Keeps fields 2 to 5 of a capture line, then "   P".
static std::string plane_fields(const std::string& line) {
    char x1[64], y1[64], x2[64], y2[64];
    double depth;
    // The coordinates are read as text and so pass through unrounded; the width 63 leaves room for
    // the terminating zero. "2.0   0.5 1.0   3.0 4.0" becomes "0.5 1.0 3.0 4.0   P". A line with
    // fewer than five fields gives an empty string, which the caller skips.
    if (sscanf(line.c_str(), "%lf %63s %63s %63s %63s", &depth, x1, y1, x2, y2) != 5) return "";
    return std::string(x1) + " " + y1 + " " + x2 + " " + y2 + "   P";
}

static bool copy_into(FILE* out, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        complain_printf("!can't read `%s'.", path.c_str());
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), {});
    fwrite(text.data(), 1, text.size(), out);
    return true;
}

// Turns the capture into the finished drawing: sort the edges by depth, drop the depth, and put
// the prologue files in front.
static void capture_finish() {
    Spin4dExportState& m = spin4d_export;
    if (!m.capture) return;
    // Closing flushes the buffered lines, without which the reading below could miss the last
    // edges. The null pointer then makes `capture_line` ignore further records.
    fclose(m.capture);
    m.capture = nullptr;
    message_out("Sorting ... ");
    std::vector<std::string> lines;
    {
        std::ifstream in(m.capture_path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    // PostScript paints later strokes over earlier ones, so the order of the lines decides which
    // edges end up in front.
    ps_numeric_line_sort(lines);
    std::error_code ignored;
    // Removed as soon as the lines are in memory, so the scratch file does not remain if the
    // output cannot be opened.
    fs::remove(m.capture_path, ignored);
    SafeFile file;
    if (!file.open_path("spun-knot.ps", false, false, "!can't write `%s'.")) return;
    FILE* out = file.stream();
    message_out("Done.\nCopying prologue files ... ");
    const std::string home = home_state.home_folder;
    copy_into(out, home + "/ps/adjbbox.ps");
    copy_into(out, home + "/ps/spun-knot-wire-frame.pro");
    message_out("Done.\nCopying data file ... ");
    for (const std::string& line : lines) {
        const std::string kept = plane_fields(line);
        if (!kept.empty()) fprintf(out, "%s\n", kept.c_str());
    }
    message_out("Done.\n");
    fputs("\n\ngrestore\n\nshowpage\n\n", out);
    if (file.finish(true)) message_out("Data written to file `spun-knot.ps'.\n");
}

// The older PostScript writer's pass over the spun surface: each visible
// patch as a quad of corners 0, 3, 2, 1 whose normal faces the viewer.
void spun_segment_normals() {
    const Spin4dState& s = spin4d;
    quad.component = 0;
    const int n = std::min<int>(s.records, static_cast<int>(s.spun.size()));
    for (int i = 0; i < n; i++) {
        const SpinSegment4d& r = s.spun[i];
        if (!r.visible) continue;
        // Corners are taken in reverse turning sense. The normal comes from the sides 0-3 and 0-1,
        // which meet at corner 0.
        const int order[4] = {0, 3, 2, 1};
        for (int k = 0; k < 4; k++) vec3_copy(quad.corner[k], r.projected[order[k]]);
        Vec3 a, b, nrm, unit;
        vec3_sub(a, quad.corner[1], quad.corner[0]);
        vec3_sub(b, quad.corner[3], quad.corner[0]);
        vec3_cross(nrm, a, b);
        // Gives `unit` a defined value before the call; a patch collapsed to a line has a cross
        // product of length zero.
        vec3_zero(unit);
        vec3_normalize(unit, nrm);
        // A negative product with the view vector means the normal points away, so it is turned
        // round. One normal then serves all four corners, which makes the patch flat.
        if (vec3_dot(unit, ps_export.V) < 0)
            for (int k = 0; k < 3; k++) unit[k] = -unit[k];
        for (int k = 0; k < 4; k++) vec3_copy(quad.normal[k], unit);
        ps_record_quad();
    }
}

// Hands the spin plane to the PostScript writer. When no plane is positioned it returns false and
// leaves the three outputs untouched.
static bool spin_plane_for_ps(double centre[3], double e1[3], double e2[3]) {
    const Spin4dState& s = spin4d;
    if (!s.positioned) return false;
    vec3_copy(centre, s.spin_point);
    vec3_copy(e1, s.e1);
    vec3_copy(e2, s.e2);
    return true;
}

void register_4d_export_hooks() {
    fourd_hooks.capture_start = capture_start;
    fourd_hooks.capture_line = capture_line;
    fourd_hooks.capture_finish = capture_finish;
    ps_old_hooks.spun_knot_pass = spun_segment_normals;
    ps_old_hooks.spin_plane = spin_plane_for_ps;
}

static bool debugging_only() {
    complain("!command no longer supported, turn debugging on to use this command");
    return params.Debug != 0;
}

void spun_dxf_mesh(const char* file, int option, int nargs) {
    if (!debugging_only() || !steps_ok() || !spun_surface_ready()) return;
    const Spin4dState& s = spin4d;
    const std::string name = *file ? std::string(file) + ".dxf" : "spun-knot.dxf";
    // The header is copied in-process, never through a shell, into the new
    // file that replaces the old one only when all of it was written.
    SafeFile out;
    if (!out.open(name)) return;
    FILE* f = out.stream();
    // Leaving here skips `finish`, so a missing header file does not replace an existing drawing.
    if (!copy_into(f, home_state.home_folder + "/SphereHeader.dxf")) return;
    const int steps = params.p4dss;
    const int records = std::min<int>(s.records, static_cast<int>(s.spun.size()));
    const int r = records / steps;
    const bool with_option = nargs >= 2 && option != 0;
    message_out(with_option ? "Not using option.\n" : "Using option.\n");
    double* cv = nullptr;
    if (!alloc_control_vertices(steps, with_option ? r : r + 1, &cv, f)) return;
    int at = 0;
    // The mesh has r rings of `steps` points, or r + 1 when the ring of the first bead is put in
    // front. Both copying loops stop at this total.
    const int total = steps * (with_option ? r : r + 1);
    if (!with_option)
        for (int k = 0; k < steps && at < total; k++, at++) vec3_copy(cv + 3 * at, s.spun[0].projected[0]);
    // The records are already in ring order, so corner 1 can be copied straight through. With 4
    // steps, record 5 lands at vertex 5, or at vertex 9 behind a leading ring of 4.
    for (int i = 0; i < records && at < total; i++, at++) vec3_copy(cv + 3 * at, s.spun[i].projected[1]);
    write_dxf_mesh();
    control_net.stream = nullptr;
    if (out.finish(true)) message_printf("Data written to file `%s'.\n", name.c_str());
}

// Writes the patches as they stand, one face for each visible record, and does not respin the
// surface first.
void spun_face_dxf(const char* file) {
    if (!debugging_only()) return;
    const Spin4dState& s = spin4d;
    const int n = std::min<int>(s.records, static_cast<int>(s.spun.size()));
    if (n <= 0) {
        complain("!nothing to output");
        return;
    }
    // The extra bytes leave room for the suffix appended below.
    char name[kWordSize + 8];
    snprintf(name, sizeof name, "%s", *file ? file : "spface");
    append_suffix(".dxf", name);
    SafeFile out;
    if (!out.open(name)) return;
    FILE* f = out.stream();
    sink_state.export_total = n;
    message_printf("number of faces is %d\n", n);
    char stamp[kDateTextSize];
    utc_timestamp(stamp);
    // DXF is a sequence of group codes and values, one to a line. The closing 0 is the code that
    // announces the next entity, so whatever follows must begin with an entity name.
    fprintf(f, "0\nSECTION\n2\nENTITIES\n999\nOriginal 4D surface from Yarnwork. Creation date: %s\n0\n", stamp);
    // The face writer takes its target from the shared sink state, so this file is put in its
    // place for the loop and the previous one restored afterwards.
    FILE* saved = sink_state.export_file;
    sink_state.export_file = f;
    for (int i = 0; i < n; i++) {
        const SpinSegment4d& r = s.spun[i];
        if (!r.visible) continue;
        for (int k = 0; k < 4; k++) vec3_copy(quad.corner[k], r.projected[k]);
        // The number is the record index, so hidden patches leave gaps in the numbering.
        params.npoly = i;
        dxf_3dface_sink();
    }
    sink_state.export_file = saved;
    // Starts without a 0 because the text before it already ends with that code.
    fputs("ENDSEC\n0\nEOF\n", f);
    if (out.finish(true)) message_printf("-\ndata written to file `%s'\n", name);
}

// The movie's template split at the patch: NAME.temp.beg holds the lines
// before the line "patch NAME ...", NAME.temp.end those after the first
// line beginning with ");" that follows it.
static bool split_sdl_template(const Spin4dExportState& m) {
    std::ifstream in("sdl/" + m.sdl);
    if (!in) {
        complain_printf("!can't read the SDL template `sdl/%s'.", m.sdl.c_str());
        return false;
    }
    std::ofstream beg(m.sdl + ".temp.beg"), end(m.sdl + ".temp.end");
    if (!beg || !end) {
        complain_printf("!can't write the work files of `%s'.", m.sdl.c_str());
        return false;
    }
    const std::string start = "patch " + m.patch;
    int part = 0;   // 0 before the patch, 1 inside it, 2 after it
    // The lines of the patch itself, from its opening to the line with ");", go to neither file;
    // the freshly exported patch takes their place. Without a matching patch line the whole
    // template goes to the first file.
    for (std::string line; std::getline(in, line);) {
        // The character after the name is checked so that a patch "Knot" does not match the line
        // "patch Knot2(".
        if (part == 0 && line.compare(0, start.size(), start) == 0 &&
            (line.size() == start.size() || line[start.size()] == ' ' || line[start.size()] == '('))
            part = 1;
        if (part == 0)
            beg << line << '\n';
        else if (part == 2)
            end << line << '\n';
        else if (line.compare(0, 2, ");") == 0)
            part = 2;
    }
    return static_cast<bool>(beg) && static_cast<bool>(end);
}

// Tries the installed resources first, then the build folder where one is compiled in, and last
// the bare name.
static std::string renderer_path(const std::string& name) {
    const std::string installed = resource_folder() + "/" + platform_name() + "/" + name;
    std::error_code ignored;
    // With an empty resource folder the path would begin at the root of the file system, so it is
    // not used then.
    if (!resource_folder().empty() && fs::exists(installed, ignored)) return installed;
#ifdef YW_HELPER_DIR
    const std::string built = std::string(YW_HELPER_DIR) + "/" + name;
    if (fs::exists(built, ignored)) return built;
#endif
    return name;   // looked up on PATH
}

// Exports the current surface, sets it between the two halves of the template and runs the
// renderer on the result.
static void render_spun_movie_frame(const Spin4dExportState& m) {
    const Spin4dState& s = spin4d;
    // Used as a base name: `spun_sdl_patch` adds ".sdl", so that longer name is the one read and
    // deleted below.
    const std::string t = temp_file_name();
    message_printf("\nFrame %.3f: 4D rotation (%.3f, %.3f, %.3f).\n", params.frame, s.theta_degrees[0],
                   s.theta_degrees[1], s.theta_degrees[2]);
    // A failed export skips this frame only; the movie goes on with the next.
    if (!spun_sdl_patch(t.c_str(), m.patch.c_str(), m.shader.c_str())) return;
    const std::string scene = "sdl/" + m.sdl + ".temp";
    {
        std::ofstream out(scene, std::ios::binary);
        for (const std::string& part : {m.sdl + ".temp.beg", t + ".sdl", m.sdl + ".temp.end"}) {
            std::ifstream in(part, std::ios::binary);
            out << in.rdbuf();
        }
    }
    std::error_code ignored;
    fs::remove(t + ".sdl", ignored);
    char start[64], end[64];
    // Start and end carry the same number, so each run covers a single frame: frame 3 gives
    // "-s3.000000" and "-e3.000000".
    snprintf(start, sizeof start, "-s%f", params.frame);
    snprintf(end, sizeof end, "-e%f", params.frame);
    const std::string program = renderer_path(m.renderer ? "raytracer" : "renderer");
    message_printf("Executing: %s %s %s %s\n", program.c_str(), start, end, scene.c_str());
    run_program({program, start, end, scene});   // a failing frame does not stop the movie
}

// The template is split once before the loop, and every frame uses the same two halves again.
int spun_movie(int frames, double da, double db, double dc) {
    Spin4dState& s = spin4d;
    if (frames < 1) {
        complain("!Number of frames must be positive.");
        return 0;
    }
    if (s.mode != 2) {
        complain("!This command only works for spun knots.");
        return 0;
    }
    // Has to come before the split, which needs the template and patch names filled in.
    spun_movie_setup("", "", 0, 0);
    const Spin4dExportState& m = spin4d_export;
    if (!split_sdl_template(m)) return 0;
    const double steps[3] = {da, db, dc};
    for (int f = 0; f < frames; f++) {
        for (int k = 0; k < 3; k++) {
            // Folds the angle back into one turn before it is used, and refreshes the degree copy
            // shown by the sliders and in the frame message.
            s.theta[k] = fmod_positive(s.theta[k], 2 * M_PI);
            s.theta_degrees[k] = s.theta[k] * 180 / M_PI;
        }
        // The new angles must reach the projected corners before the frame is shown and exported.
        // If only the angles changed, the stored corners are projected again and not respun.
        spin_knot();
        display_scene();
        if (fourd_hooks.refresh_sliders) fourd_hooks.refresh_sliders();
        render_spun_movie_frame(m);
        // Advances the global setting, so a second movie carries on the numbering where this one
        // stopped.
        params.frame += params.fr_incr;
        // The step comes after rendering, so the first frame shows the angles as they were: from 0
        // with da = 90, three frames show 0, 90 and 180 degrees.
        for (int k = 0; k < 3; k++) s.theta[k] += steps[k] * M_PI / 180;
    }
    // The work files serve every frame and can go only after the last one.
    std::error_code ignored;
    for (const std::string& name : {m.sdl + ".temp.beg", m.sdl + ".temp.end", "sdl/" + m.sdl + ".temp"})
        fs::remove(name, ignored);
    return 1;
}
