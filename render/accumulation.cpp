#define GL_GLEXT_PROTOTYPES 1
#include "render/accumulation.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>

#include "core/conditions.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "render/gl_info.h"
#include "render/scene.h"

// The OpenGL operations, as the table holds them.
static void gl_clear_accum(float r, float g, float b, float a) { glClearAccum(r, g, b, a); }
static void gl_clear_buffers(unsigned mask) { glClear(mask); }
static void gl_accum(unsigned op, float value) { glAccum(op, value); }

static void install_software_ops(AccumOps& ops) {
    ops.clear_colour = accbuffer_set_clear_colour;
    ops.clear = accbuffer_software_clear;
    ops.accumulate = ywAccum;
}

AccumState::AccumState() { install_software_ops(ops); }

AccumState accumulation;

bool accumulation_active() { return accumulation.on != 0; }

// The passes are plain loops over the channels that the compiler turns into
// vector code (the file is built with -O3), in a copy for each width of
// vector unit, chosen when the program starts; the sums persist between
// frames.
#define ACCUM_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))

// Clamped first, a value is never negative, so truncation is its floor and
// a fraction of one half rounds up: half away from zero.
static inline uint8_t returned_byte(float sum, float scale) {
    float x = sum * scale;
    x = x > 0.0f ? x : 0.0f;
    x = x < 255.0f ? x : 255.0f;
    const int whole = static_cast<int>(x);
    return static_cast<uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

ACCUM_VECTOR_CLONES void accum_multiply(float* __restrict sums, size_t count, float value) {
    for (size_t i = 0; i < count; i++) sums[i] *= value;
}

ACCUM_VECTOR_CLONES void accum_add(float* __restrict sums, const uint8_t* __restrict bytes,
                                   size_t count, float value) {
    const float k = value / 255.0f;
    for (size_t i = 0; i < count; i++) sums[i] += static_cast<float>(bytes[i]) * k;
}

ACCUM_VECTOR_CLONES void accum_return(const float* __restrict sums, uint8_t* __restrict bytes,
                                      size_t count, float value) {
    const float k = value * 255.0f;
    for (size_t i = 0; i < count; i++) bytes[i] = returned_byte(sums[i], k);
}

// The three passes in one sweep, each sum read and written once: the frame
// must stream through memory once, not three times. A decay of 1 or more is
// no decay, and multiplying by 1 changes no sum.
ACCUM_VECTOR_CLONES void accum_frame_step(float* __restrict sums, uint8_t* __restrict pixels,
                                          size_t count, float decay, float accumulate,
                                          float return_factor) {
    const float d = decay < 1.0f ? decay : 1.0f;
    const float k = accumulate / 255.0f, r = return_factor * 255.0f;
    for (size_t i = 0; i < count; i++) {
        float sum = sums[i] * d;
        sum += static_cast<float>(pixels[i]) * k;
        sums[i] = sum;
        pixels[i] = returned_byte(sum, r);
    }
}

void accbuffer_alloc_size(int width, int height) {
    AccumState& a = accumulation;
    a.width = width;
    a.height = height;
    const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
    if (count == a.pixel_count && a.sums.size() == 4 * count) return;
    // A new size starts from an empty sum.
    a.sums.assign(4 * count, 0.0f);
    a.pixels.assign(4 * count, 0);
    a.pixel_count = count;
    if (params.Debug) {
        printf("allocated %d numpix for software accumulation buffer\n", static_cast<int>(count));
        fflush(stdout);
    }
}

void accbuffer_alloc() {
    if (!scene_gl_ready()) return;
    accbuffer_alloc_size(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
}

void accbuffer_set_clear_colour(float r, float g, float b, float a) {
    float* c = accumulation.clear_colour;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

void accbuffer_software_clear(unsigned) {
    AccumState& a = accumulation;
    for (size_t i = 0; i < a.sums.size(); i += 4)
        for (int k = 0; k < 4; k++) a.sums[i + k] = a.clear_colour[k];
}

// The window's pixels into the pixel array, once all drawing is done.
static void read_window_pixels() {
    AccumState& a = accumulation;
    if (!scene_gl_ready() || !a.pixel_count) return;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, a.width, a.height, GL_RGBA, GL_UNSIGNED_BYTE, a.pixels.data());
}

// The pixel array over the whole window.
static void draw_window_pixels() {
    AccumState& a = accumulation;
    if (!scene_gl_ready() || !a.pixel_count) return;
    // The window position itself: a raster position unprojected from the
    // window's corner may fall just outside the view volume, and then
    // nothing would be drawn.
    glWindowPos3d(0, 0, a.depth);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(a.width, a.height, GL_RGBA, GL_UNSIGNED_BYTE, a.pixels.data());
}

void ywAccum(unsigned op, float value) {
    AccumState& a = accumulation;
    const size_t count = 4 * a.pixel_count;
    switch (op) {
        case GL_ACCUM:
            read_window_pixels();
            accum_add(a.sums.data(), a.pixels.data(), count, value);
            break;
        case GL_RETURN:
            accum_return(a.sums.data(), a.pixels.data(), count, value);
            draw_window_pixels();
            break;
        case GL_MULT:
            accum_multiply(a.sums.data(), count, value);
            break;
        default:
            fputs("ywAccum(): impossible situation\n", stderr);
            break;
    }
}

void accbuffer_clear() {
    AccumState& a = accumulation;
    a.ops.clear_colour(0, 0, 0, 0);
    a.ops.clear(GL_ACCUM_BUFFER_BIT);
    a.cleared = 1;
}

void accbuffer_after_frame() {
    AccumState& a = accumulation;
    if (!a.on || !scene_gl_ready()) return;
    if (!a.hardware) accbuffer_alloc();
    if (!a.cleared) accbuffer_clear();
    glFlush();
    glReadBuffer(GL_BACK);
    if (a.ops.accumulate == ywAccum) {
        // The software operations, as one sweep over the window's pixels.
        read_window_pixels();
        accum_frame_step(a.sums.data(), a.pixels.data(), 4 * a.pixel_count,
                         static_cast<float>(a.decay), static_cast<float>(a.accumulate),
                         static_cast<float>(a.return_factor));
        draw_window_pixels();
        return;
    }
    if (a.decay < 1) a.ops.accumulate(GL_MULT, static_cast<float>(a.decay));
    a.ops.accumulate(GL_ACCUM, static_cast<float>(a.accumulate));
    a.ops.accumulate(GL_RETURN, static_cast<float>(a.return_factor));
}

void accbuffer_reset() {
    AccumState& a = accumulation;
    a.decay = 1.0;
    a.ops.clear_colour(0, 0, 0, 0);
    a.accumulate = 1.0;
    a.return_factor = 1.0;
    a.on = 0;
}

static void use_hardware() {
    AccumState& a = accumulation;
    if (!hardware_accumulation_buffer()) {
        complain("!graphics has no hardware accumulation buffer");
        return;
    }
    a.ops.clear_colour = gl_clear_accum;
    a.ops.clear = gl_clear_buffers;
    a.ops.accumulate = gl_accum;
    a.hardware = 1;
    accbuffer_clear();
}

static void use_software() {
    AccumState& a = accumulation;
    install_software_ops(a.ops);
    a.hardware = 0;
    accbuffer_alloc();
    a.ops.clear_colour(0, 0, 0, 0);
    accbuffer_software_clear(GL_ACCUM_BUFFER_BIT);
    a.cleared = 1;
}

static void accbuffer_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    AccumState& a = accumulation;
    if (nargs == 0) {
        message_out(a.hardware ? "using hardware accumulation buffer\n"
                               : "using software accumulation buffer\n");
        message_printf("accbuff decay %f\naccbuff accum %f\naccbuff return %f\n", a.decay,
                       a.accumulate, a.return_factor);
        return;
    }
    const char* w = words[1];
    // `depth` comes first, so "d" and "de" are depth and "dec" decay.
    if (abbrev_match(w, "depth")) {
        if (nargs >= 2) a.depth = rvals[1];
        message_printf("current depth is %f", a.depth);
        return;
    }
    make_view_current();
    if (!a.hardware) accbuffer_alloc();
    if (abbrev_match(w, "on")) {
        a.on = 1;
        a.cleared = 0;
    } else if (abbrev_match(w, "off")) {
        a.on = 0;
    } else if (abbrev_match(w, "clear")) {
        if (a.on) accbuffer_clear();
    } else if (abbrev_match(w, "decay")) {
        if (nargs >= 2) a.decay = rvals[1];
    } else if (abbrev_match(w, "accum")) {
        if (nargs >= 2) a.accumulate = rvals[1];
    } else if (abbrev_match(w, "return")) {
        if (nargs >= 2) a.return_factor = rvals[1];
    } else if (abbrev_match(w, "hardware")) {
        use_hardware();
    } else if (abbrev_match(w, "software")) {
        use_software();
    } else {
        complainf("!unknown option `%s'", w);
    }
}

void register_accbuffer_command() {
    scene_hooks.after_frame = accbuffer_after_frame;
    register_command("accbuffer,accbuff,accb", accbuffer_command);
    set_if_condition("accbuffon", [] { return accumulation_active(); });
}
