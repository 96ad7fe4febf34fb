/*
 * Queries the current OpenGL context and prints the answers through the message functions. The two
 * commands check for graphics mode before they make a GL call, since a query needs a current
 * context; note_accumulation_bits makes no such check and leaves that to its caller. The one
 * result kept between calls is the accumulation flag, which the accessor returns without touching
 * GL.
 */
#include "render/gl_info.h"

#include <GL/freeglut.h>

#include <string>

#include "core/messages.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/view_rotation.h"
#include "core/view_hooks.h"

GlInfoState gl_info_state;

bool hardware_accumulation_buffer() { return gl_info_state.hardware_accumulation; }

static std::string gl_text(GLenum name) {
    // glGetString returns null on an error, and a std::string must not be built from null, so a
    // failed query prints as empty text.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

static void report_channel_bits(const char* label, GLenum red, GLenum green, GLenum blue,
                                GLenum alpha) {
    // The zeros matter: glGetIntegerv leaves its target unwritten when the context rejects a
    // query, and the report then shows 0 for that channel.
    GLint bits[4] = {0, 0, 0, 0};
    glGetIntegerv(red, &bits[0]);
    glGetIntegerv(green, &bits[1]);
    glGetIntegerv(blue, &bits[2]);
    glGetIntegerv(alpha, &bits[3]);
    message_printf("%s%d %d %d %d (bits in red, green, blue, alpha channels)\n", label, bits[0],
                   bits[1], bits[2], bits[3]);
}

void note_accumulation_bits() {
    GLint accumulation_green = 0;
    glGetIntegerv(GL_ACCUM_GREEN_BITS, &accumulation_green);
    gl_info_state.hardware_accumulation = accumulation_green >= 8;
}

void gl_info(const char* word) {
    if (!graphics_enabled()) {
        message_out("Not running in graphics mode.\n");
        return;
    }
    message_out_string("OpenGL version: " + gl_text(GL_VERSION) + "\n");
    message_out_string("Vendor: " + gl_text(GL_VENDOR) + "\n");
    message_out_string("Renderer: " + gl_text(GL_RENDERER) + "\n");
    // Done ahead of the early returns, so even the short report refreshes the flag.
    note_accumulation_bits();
    if (!word[0]) return;
    if (abbrev_match(word, "ext")) {
        message_out_string("Extensions: " + gl_text(GL_EXTENSIONS) + "\n");
        return;
    }
    GLfloat range[2] = {0, 0}, granularity = 0;
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
    glGetFloatv(GL_POINT_SIZE_GRANULARITY, &granularity);
    message_printf("Point sizes from %f to %f with granularity %f.\n", range[0], range[1],
                   granularity);
    glGetFloatv(GL_LINE_WIDTH_RANGE, range);
    glGetFloatv(GL_LINE_WIDTH_GRANULARITY, &granularity);
    message_printf("Line widths from %f to %f with granularity %f.\n", range[0], range[1],
                   granularity);
    report_channel_bits("draw buffer: ", GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS);
    GLint depth = 0, stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    message_printf("depth buffer: %d bits,  ", depth);
    message_printf("stencil buffer: %d bits\n", stencil);
    report_channel_bits("accumulation buffer: ", GL_ACCUM_RED_BITS, GL_ACCUM_GREEN_BITS,
                        GL_ACCUM_BLUE_BITS, GL_ACCUM_ALPHA_BITS);
    GLint texture = 0, lights = 0, aux = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    glGetIntegerv(GL_AUX_BUFFERS, &aux);
    message_printf("max texture size: %d,  ", texture);
    message_printf("max hardware lights: %d,  ", lights);
    message_printf("number aux buffers: %d\n", aux);
    message_out("use the command `GLinfo ext' to see supported extensions\n");
}

void glinfo_command(COMMAND_ARGS) { gl_info(nargs >= 1 ? words[1] : ""); }

void glmatrix_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    make_view_current();
    double projection[16], modelview[16];
    // OpenGL fills these arrays column by column, with a translation in elements 12 to 14, and
    // they are printed from that order without transposing. The rotation matrix printed last comes
    // from the program, not from GL.
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    message_out("Projection matrix:\n");
    print_mat4(projection);
    message_out("Viewing matrix:\n");
    print_mat4(modelview);
    message_out("Rotation matrix:\n");
    print_mat4(knot_rotation_matrix());
}
