/*
 * Writes the knot to mesh files in four ways: tube vertices and faces as OBJ, the bead polyline as
 * OBJ lines, a sample of tube vertices, and SDL faces. All but the polyline work by pointing
 * `sink_state.export_file` at an open file and running a named tube pass inside a
 * `SurfaceExportFrame`, so that the sinks do the printing. A link of several components is split
 * by reducing the live knot to one component, writing it and recalling the whole. Counters and
 * options that outlive a command are kept in `obj_export_state`.
 */
#include "export/mesh_files.h"

#include <cstring>
#include <string>
#include <vector>

#include "construct/components.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/version.h"
#include "export/fix_twist.h"
#include "export/surface_export.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "render/draw.h"
#include "render/geometry_sink.h"

ObjExportState obj_export_state;

namespace {

ObjExportState& o = obj_export_state;

// The knot's name on one line of a file, or FALLBACK when it has none.
std::string knot_name_line(const std::string& fallback) {
    if (!arena.knot_name || arena.knot_name->empty()) return fallback;
    std::string name = *arena.knot_name;
    // A line break inside the name would end the OBJ statement early and leave the rest as a line
    // of its own.
    for (char& c : name)
        if (c == '\n' || c == '\r') c = ' ';
    return name;
}

// Runs F with `silent` on, then gives it its value back.
template <class F>
void silently(F f) {
    const int32_t silent = params.silent;
    params.silent = 1;
    f();
    params.silent = silent;
}

// WRITTEN, if not null, receives the file name with its suffix, and only on success.
bool write_one_knot(const char* first, const char* second, int count, std::string* written);

}  // namespace

// ---------------------------------------------------------------------------
// objout

void obj_export(const char* first, const char* second, int value, int count) {
    if (o.calls++ < 2) message_out("*** This command is deprecated, use `export FILENAME' instead\n");
    // Set ahead of the early returns and not repeated in `obj_write_knot`, which prints with
    // whatever affixes are in force when it is called.
    surface_export.affixes.set("v ", "", "f ", "");
    if (count == 2 && strcmp(first, "maxcomps") == 0) {
        o.max_components = value;
        message_printf("Maximum number of components allowed set to %d.\n", value);
        return;
    }
    if (arena.component_count == 0) {
        complain("!Nothing to export!");
        return;
    }
    if (arena.component_count == 1) {
        obj_write_knot(first, second, count);
        return;
    }
    if (arena.component_count > o.max_components) {
        message_out("Too many components!  To increase the number use the command:\n    objout maxcomps N\n");
        message_out("where `N' is an integer.\n");
        return;
    }
    if (count >= 3) {
        complain("!Wrong number of arguments for this command.");
        return;
    }
    // With two words the first is the `normals` option, so the name is the second.
    const std::string base = count == 2 ? second : count == 1 ? first : "knot";
    // `keep_component` reduces the live knot, so the whole is stored first and recalled after each
    // component; without that the next index would refer to a knot already cut down.
    silently([] { memorize(".objout"); });
    const int components = arena.component_count;
    std::vector<std::string> written;
    for (int i = 0; i < components; ++i) {
        char name[kWordSize + 8];
        // Component numbers start at 0 and have at least two digits: base `link` gives `link00`
        // and `link01`, to which the suffix is added later.
        snprintf(name, sizeof name, "%s%02d", base.c_str(), i);
        keep_component(i, 1);
        std::string file;
        const bool ok = count == 2 ? write_one_knot(first, name, 2, &file)
                                   : write_one_knot(name, "", 1, &file);
        // The whole knot comes back whether or not the file was written.
        silently([] { recall(".objout", false, false, false); });
        // Stops at the first failure, but after the recall, so the user's knot is whole again;
        // files already written stay.
        if (!ok) return;
        written.push_back(file);
    }
    message_out("Each link component's data written to separate files: ");
    for (const std::string& file : written) message_printf(" `%s'", file.c_str());
    message_out(".\n");
}

bool obj_write_knot(const char* first, const char* second, int count) {
    return write_one_knot(first, second, count, nullptr);
}

namespace {

bool write_one_knot(const char* first, const char* second, int count, std::string* written) {
    SurfaceExportState& s = surface_export;
    s.normals = 0;
    std::string name;
    if (count >= 2) {
        if (!abbrev_match(first, "normals")) {
            complainf("!unknown option: `%s'", first);
            return false;
        }
        s.normals = 1;
        name = second;
    } else {
        name = count == 1 ? first : "knot";
    }
    name = with_suffix(name, ".obj");
    SafeFile file;
    if (!file.open(name)) return false;
    SurfaceExportFrame frame;
    const ExportTwistFix twist_fix(1);
    frame.set_tube_totals();
    const bool broken = sink_state.broken != 0;
    if (broken) message_out("Drawing as a broken surface.\n");
    FILE* f = file.stream();
    sink_state.export_file = f;
    fputs("\ng\n", f);
    message_out("writing vertices: ");
    if (broken) {
        frame.tube_pass("bwavefront-1");
        wavefront_flush_seam();
        // The number grows from file to file, so groups from files loaded together keep different
        // names.
        fprintf(f, "\ng knot%02d\n", o.groups++);
        message_out("\nwriting polygons: ");
        frame.tube_pass("bwavefront-2");
    } else {
        // A face line follows from its quad's number, the ring size and the
        // tube's closing offset alone, so the vertex pass notes what the face
        // lines need, and they follow the vertices once these are written.
        wavefront_faces_alongside(true);
        frame.tube_pass("wavefront-1");
        wavefront_faces_alongside(false);
        wavefront_flush_seam();
        fprintf(f, "\ng knot%02d\n", o.groups++);
        wavefront_write_faces_alongside(f);
        message_out("\nwriting polygons: ");
        wavefront_report_faces_alongside();
    }
    // Detached before `finish`, so that no sink keeps a stream that is about to be closed.
    sink_state.export_file = nullptr;
    if (!file.finish(true)) return false;
    message_printf("\ndata written to file `%s'\n", name.c_str());
    if (written) *written = name;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// lobjout

void lobj_export(const char* file_word, int count) {
    if (arena.component_count == 0) {
        complain("nothing to output");
        return;
    }
    // Only an unnamed export uses up a number: the first two are `knot 1.obj` and `knot 2.obj`.
    const std::string name =
        with_suffix(count >= 1 ? file_word : "knot " + std::to_string(o.line_files++), ".obj");
    SafeFile file;
    if (!file.open(name)) return;
    FILE* f = file.stream();
    fprintf(f, "# %s %s\n", kProgramName, kProgramWebAddress);
    fprintf(f, "o %s\n", knot_name_line(name).c_str());
    for (int b = 0; b < arena.bead_count; ++b)
        fprintf(f, "v %f %f %f\n", arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]);
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int i = r.first; i < r.last; ++i) fprintf(f, "l %d %d\n", i + 1, i + 2);
        if (r.closed) fprintf(f, "l %d %d\n", r.last + 1, r.first + 1);
    }
    if (!file.finish(true)) return;
    message_printf("line OBJ written to `%s'\n", name.c_str());
}

// ---------------------------------------------------------------------------
// vertex

void vertex_export(const char* file_word, int count, double probability) {
    const std::string name = std::string(count >= 1 ? file_word : "knot") + ".vert";
    // Without a given probability the threshold is 1.02, above the range a probability can take.
    sink_state.export_keep = count >= 2 ? probability : 1.02;
    sink_state.export_count = 0;
    SafeFile file;
    if (!file.open(name)) return;
    {
        SurfaceExportFrame frame;
        sink_state.export_file = file.stream();
        frame.tube_pass("vertex");
    }
    if (!file.finish(true)) return;
    sync_tube_resolution();
    // The number of vertices on the whole tube: 10 by 12 tube points for 30 beads are 3600, so 900
    // written vertices are reported as 25.00%.
    const int total = params.ncurve * params.nsegments * arena.bead_count;
    message_printf("Data written to file `%s'.\n", name.c_str());
    message_printf("%d of %d vertices output (%.2f%%).\n", sink_state.export_count, total,
                   total > 0 ? 100.0 * sink_state.export_count / total : 0.0);
}

// ---------------------------------------------------------------------------
// psdl

void alias_face_sink() {
    // Runs before the corners are read below, so that the face is printed with whatever the
    // modifier makes of the shared quad.
    if (o.sdl_broken && sink_state.quad_modifier) sink_state.quad_modifier(quad);
    // Counted even without a file; `sdl_export` takes the final count as its number of faces.
    const int face = params.npoly++;
    FILE* f = sink_state.export_file;
    if (!f) return;
    fprintf(f, "\n\nface KnotFace%d (active = TRUE, divisions = 4,\n     shader = (%s),\n", face,
            o.sdl_shader);
    fputs(params.shadows ? "     casts_shadow = TRUE,\n " : "     casts_shadow = FALSE,\n ", f);
    fputs("    boundaries = (\n         (degree = 1,\n             knots = (0.0, 1.0, 2.0, 3.0, 4.0),\n"
          "             cvs = ( \n",
          f);
    // The outline is a degree-1 curve, so the first corner is repeated to close it: five points
    // for the five knots 0 to 4.
    const int corners[5] = {0, 1, 2, 3, 0};
    for (int i = 0; i < 5; ++i) {
        const double* p = quad.corner[corners[i]];
        fprintf(f, "%s                cv((%f, %f, %f), 1.0)", i ? ",\n" : "", p[0], p[1], p[2]);
    }
    fputs(")\n        )\n));\n", f);
}

void sdl_export(const char* file_word, const char* shader, const char* third, int count) {
    complain("!command no longer supported, turn debugging on to use this command");
    if (!params.Debug) return;
    const std::string base = count >= 1 ? file_word : "knot";
    const std::string shader_name = count >= 2 ? shader : "KnotShader";
    const std::string definition = base + "D.sdl", model = base + "M.sdl";
    SafeFile file;
    if (!file.open(definition)) return;
    int faces = 0;
    {
        SurfaceExportFrame frame;
        const ExportTwistFix twist_fix(1);
        o.sdl_broken = (count >= 3 && abbrev_match(third, "broken")) || sink_state.broken;
        if (o.sdl_broken) message_out("Outputing broken surface.\n");
        // Borrows the local string's characters, which is why the pointer is reset before this
        // function returns.
        o.sdl_shader = shader_name.c_str();
        sink_state.export_file = file.stream();
        frame.tube_pass("alias");
        faces = params.npoly;
        o.sdl_shader = "";
    }
    if (!file.finish(true)) return;
    message_printf("SDL DEFINITION written to file `%s'.\n", definition.c_str());
    SafeFile instances;
    if (!instances.open(model)) return;
    // Names run from KnotFace0 to one below the count and must match those printed by
    // `alias_face_sink`.
    for (int face = 0; face < faces; ++face) fprintf(instances.stream(), "   instance KnotFace%d();\n", face);
    if (!instances.finish(true)) return;
    message_printf("SDL MODEL written to file `%s'.\n", model.c_str());
}
