/*
 * Draws the frame of the view window and sets up OpenGL once a window has a current context.
 * display_scene_then walks the whole path: hooks first, then the clear, the layers inside the
 * model transform, the overlays and the swap; display_scene is the same path with nothing on top.
 * All of it shares the global scene state and the scene_hooks slots, where an empty slot is
 * skipped. Until init_graphics has marked the context ready, the colour and error helpers do
 * nothing and a frame is a bare draw_knot.
 */
#include "render/scene.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <cmath>
#include <cstdio>

#include "core/clock.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/gl_info.h"
#include "render/lighting.h"
#include "render/materials.h"
#include "model/view_rotation.h"
#include "core/view_hooks.h"

SceneHooks scene_hooks;
SceneState scene;

SceneState::SceneState() : scene_slot(draw_knot), display_callback(display_scene) {}

// OpenGL calls need the context that the set-up found; GLUT's own queries
// (the screen size) only need GLUT, which is up before any window opens.
static bool gl_available() { return channels.graphics && sink_state.gl_ready; }

// glGetError hands back a recorded error and clears it, so WHERE names the check that found the
// error, not the call that raised it. The fault lies somewhere between the previous check and this
// one, which is why the labels in init_graphics must stay distinct.
void gl_check_error(const char* where) {
    if (!gl_available()) return;
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    ++scene.gl_error_count;
    char text[300];
    snprintf(text, sizeof text, "*** OpenGL Error in %s: %d %s %d\n\n", where,
             static_cast<int>(error), reinterpret_cast<const char*>(gluErrorString(error)),
             scene.gl_error_count);
    fputs(text, stderr);
    fputs(text, stdout);
    message_out(text);
}

// Red sits in the lowest byte and alpha in the highest: 0xFF0080FF gives red 255, green 128, blue
// 0, alpha 255, each divided by 255.
void gl_clear_colour_packed(PackedColour c) {
    if (!gl_available()) return;
    glClearColor((c & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, ((c >> 16) & 255) / 255.0f,
                 ((c >> 24) & 255) / 255.0f);
}

void set_clear_colour_cached(PackedColour c) {
    if (scene.clear_colour_known && scene.cached_clear_colour == c) return;
    // The cache is written only after this test. Recording a colour while there is no context
    // would make the first real request for it look already done, and it would never reach OpenGL.
    if (!gl_available()) return;
    scene.cached_clear_colour = c;
    scene.clear_colour_known = true;
    gl_clear_colour_packed(c);
}

void gl_colour_packed(PackedColour c) {
    if (!gl_available()) return;
    glColor4f((c & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, ((c >> 16) & 255) / 255.0f,
              ((c >> 24) & 255) / 255.0f);
}

// Setter and getter in one: a non-zero argument stores the override and returns 0, while 0 asks
// for the width. The override wins over GLUT's answer, and without graphics or override the width
// is 0.
int screen_width(int override_value) {
    if (override_value) {
        scene.screen_width_override = override_value;
        return 0;
    }
    if (scene.screen_width_override) return scene.screen_width_override;
    return graphics_enabled() ? glutGet(GLUT_SCREEN_WIDTH) : 0;
}

int screen_height(int override_value) {
    if (override_value) {
        scene.screen_height_override = override_value;
        return 0;
    }
    if (scene.screen_height_override) return scene.screen_height_override;
    return graphics_enabled() ? glutGet(GLUT_SCREEN_HEIGHT) : 0;
}

void set_dowker_text_object(void* p) { scene.dowker_text_object = p; }
void set_dowker_text_buffer(void* p) { scene.dowker_text_buffer = p; }

void apply_model_transform() {
    // OpenGL multiplies each new matrix on the right, so a vertex is scaled first, then rotated,
    // then translated. Reordering the calls would make the translation turn with the knot or the
    // per-axis scaling act along the wrong axes.
    glTranslated(params.trx, params.try_, params.trz);
    glMultMatrixd(knot_rotation_matrix());
    glScaled(params.scale * scene.nonprop[0], params.scale * scene.nonprop[1],
             params.scale * scene.nonprop[2]);
}

void end_frame() {
    if (!scene.double_buffer)
        glFlush();
    else
        glutSwapBuffers();
    if (scene_hooks.frame_shown) scene_hooks.frame_shown();
}

void clear_frame() {
    // The one-time clear wins over the mask and uses itself up. With neither set nothing is
    // cleared, and the new frame is drawn over the old one.
    if (scene.clear_once) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.clear_once = 0;
    } else if (scene.clear_mask) {
        glClear(scene.clear_mask);
    }
}

bool scene_gl_ready() { return gl_available(); }

void display_radius_series() {
    // draw_knot reads its radius from the parameters, so the loop overwrites cyl_rad and the last
    // line has to restore it.
    double saved = params.cyl_rad;
    bool gl = gl_available();
    if (gl) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        apply_model_transform();
    }
    int n = scene.radius_series_count;
    double r0 = 0.06 * saved;
    // The n radii have a constant ratio, the (n - 1)th root of 3 / 0.06 = 50. With n = 22 that is
    // about 1.205, taking the radius from 0.06 to 3 times the saved one in 21 steps. A single copy
    // would divide by zero, so its factor is 1.
    double factor = n > 1 ? std::exp((std::log(3 * saved) - std::log(r0)) / (n - 1)) : 1;
    for (int i = 0; i < n; ++i) {
        params.cyl_rad = r0 * std::pow(factor, i);
        draw_knot();
    }
    if (gl) {
        glPopMatrix();
        end_frame();
    }
    params.cyl_rad = saved;
}

void display_scene() { display_scene_then(nullptr); }

void display_scene_then(void (*over)()) {
    if (!params.Drawing) return;
    if (scene_hooks.before_frame) scene_hooks.before_frame();
    // A stereo hook that returns true has drawn and swapped its own frame, so everything below,
    // OVER included, is left out.
    if (scene_hooks.side_by_side_stereo && scene_hooks.side_by_side_stereo()) return;
    if (scene_hooks.stereo_buffers && scene_hooks.stereo_buffers()) return;
    // Without a context the frame is one display pass into the sink.
    if (!gl_available()) {
        draw_knot();
        return;
    }
    if ((scene.dowker_text_object || scene.dowker_text_buffer) && scene_hooks.refresh_dowker_text)
        scene_hooks.refresh_dowker_text();
    make_view_current();
    set_clear_colour_cached(params.background);
    clear_frame();
    if (scene_hooks.draw_background_image) scene_hooks.draw_background_image();
    draw_scene_layers();
    if (scene_hooks.after_frame) scene_hooks.after_frame();
    // OVER has to come before end_frame, or it would land in the buffer after the swap and miss
    // this frame.
    if (over) over();
    end_frame();
}

void draw_scene_layers() {
    scene.local_dirty = params.locdirty;
    glPushMatrix();
    // The transform is applied here unless the hook reports that it set its own; applying both
    // would move the knot twice.
    if (!(scene_hooks.own_transform && scene_hooks.own_transform())) apply_model_transform();
    if (scene.clip_plane) glEnable(GL_CLIP_PLANE0);
    if (scene.scene_slot) scene.scene_slot();
    if (materials.silhouette) draw_silhouette();
    if (scene_hooks.draw_extras) scene_hooks.draw_extras();
    if (scene_hooks.draw_cluster) scene_hooks.draw_cluster();
    // The clip plane goes off and the matrix is popped before the overlays, which are laid out in
    // window pixels and must be neither cut nor moved with the knot.
    if (scene.clip_plane) glDisable(GL_CLIP_PLANE0);
    glPopMatrix();
    if (scene_hooks.draw_overlays) scene_hooks.draw_overlays();
}

void call_display_function() {
    if (scene.display_callback) scene.display_callback();
}

void init_graphics() {
    // Until a window has made an OpenGL context current there is nothing to
    // set up, and no OpenGL call may be made.
    if (!channels.graphics || !glXGetCurrentContext()) return;
    // Has to come before the first check: gl_check_error and the colour calls return at once while
    // gl_ready is 0.
    sink_state.gl_ready = 1;
    gl_check_error("init_graphics a");
    set_interaction_mode(0);
    gl_check_error("init_graphics b1");
    scene.double_buffer = 1;
    glDrawBuffer(GL_BACK);
    gl_check_error("init_graphics b2");
    blend_function("off", "", 1);
    gl_check_error("init_graphics b3");
    depth_test(1);
    gl_check_error("init_graphics b4");
    scene.clear_mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    gl_check_error("init_graphics b5");
    gl_check_error("init_graphics c");
    // The model transform scales, which also changes the length of the normals; OpenGL
    // renormalises them so that the lighting does not vary with the scale.
    glEnable(GL_NORMALIZE);
    note_accumulation_bits();
    gl_check_error("init_graphics d");
    gl_check_error("init_graphics e");
    // The default perspective and eye of the camera.
    if (scene_hooks.initial_camera) scene_hooks.initial_camera();
    gl_check_error("init_graphics f");
    gl_check_error("init_graphics g");
    materials_build();
    gl_check_error("init_graphics h");
    set_draw_function("normal");
    lights_reset();
    set_clear_colour_cached(params.background);
    gl_check_error("init_graphics i");
    glEnable(GL_CULL_FACE);
}

// ---------------------------------------------------------------------------

static void profile_command(COMMAND_ARGS) {
    // The count defaults to 10 when no second argument is given.
    int n = nargs >= 2 ? ivals[1] : 10;
    double start = now_seconds();
    if (nargs >= 1 && abbrev_match(words[1], "draw") && n >= 1) {
        // An interrupted run reports the draws it finished.
        int done = 0;
        while (done < n && !work_interrupted()) {
            display_scene();
            ++done;
        }
        n = done;
    }
    double elapsed = now_seconds() - start;
    // An interrupt before the first draw leaves n at 0, so the average is guarded against dividing
    // by zero.
    message_printf("Time is %g seconds for %d trials: %g seconds per trial.\n", elapsed, n,
                   n != 0 ? elapsed / n : 0.0);
}

void register_profile_command() { register_command("profile", profile_command); }
