/*
 * Connects typed commands to the exporters and to the knot's surface options. Each handler only
 * picks arguments out of the parsed arrays and passes them on with their count, so defaults for
 * absent arguments are left to the callee. Registration also fills the shared callbacks through
 * which display passes reach the sinks.
 */
#include "export/stuff_commands.h"

#include <GL/gl.h>

#include "core/registry.h"
#include "export/javaview.h"
#include "export/mesh_files.h"
#include "export/stl.h"
#include "export/surface_export.h"
#include "render/geometry_sink.h"
#include "render/radius_program.h"
#include "render/surface_styles.h"

namespace {

// Each channel is written while the low byte of its argument is non-zero;
// a channel without an argument is written.
void cmask_command(COMMAND_ARGS) {
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    // Only the low byte counts: 256 turns a channel off, -1 leaves it on.
    for (int k = 0; k < 4 && k < nargs; ++k) mask[k] = (ivals[k] & 0xff) != 0 ? GL_TRUE : GL_FALSE;
    if (sink_state.gl_ready) glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

void psdl_command(COMMAND_ARGS) { sdl_export(words[1], words[2], words[3], nargs); }

void breakup_command(COMMAND_ARGS) {
    broken_surface_options(words[1], ivals[1], nargs, rvals[1], rvals[2], rvals[3]);
}

// The arrays are offset: words[1] is the first argument, but rvals[1] is the real of the second.
void stlout_command(COMMAND_ARGS) { stl_export(words[1], words[2], nargs, rvals[1], rvals[2]); }

void surface_command(COMMAND_ARGS) { surface_options(words, ivals, rvals, kinds, nargs); }

void jvxout_command(COMMAND_ARGS) { jvx_export(words[1], nargs); }

void vertex_command(COMMAND_ARGS) { vertex_export(words[1], nargs, rvals[1]); }

void objout_command(COMMAND_ARGS) { obj_export(words[1], words[2], ivals[1], nargs); }

void lobjout_command(COMMAND_ARGS) { lobj_export(words[1], nargs); }

}  // namespace

void register_stuff_commands() {
    register_command("cmask", cmask_command);
    register_command("psdl", psdl_command, kEffectWritesFiles);
    register_command("breakup", breakup_command);
    register_command("stlout", stlout_command, kEffectWritesFiles);
    register_command("surface,surf", surface_command);
    register_command("jvxout", jvxout_command, kEffectWritesFiles);
    register_command("vertex", vertex_command, kEffectWritesFiles);
    register_command("objout", objout_command, kEffectWritesFiles);
    register_command("lobjout", lobjout_command, kEffectWritesFiles);
    // Must stay a reference; assignments to a copy would never reach sink_state.
    DrawFunctionCallbacks& cb = sink_state.callbacks;
    cb.stl_facet_sink = stl_facet_sink;
    cb.wavefront1_vertex_sink = wavefront1_vertex_sink;
    cb.wavefront2_face_sink = wavefront2_face_sink;
    // This pair must agree on numbering: four vertices a quad, so quad 2's face names vertices 9
    // to 12.
    cb.bwavefront1_quad_sink = bwavefront1_quad_sink;
    cb.bwavefront2_face_sink = bwavefront2_face_sink;
    cb.alias_face_sink = alias_face_sink;
}
