/*
 * Fills the view behind the scene with a four-colour polygon, loads six sky images into textures,
 * and lets the `drop` command edit the polygon. The command writes the shared backdrop that the
 * next draw reads, while registration hands load_skybox to the extras pass as a hook.
 */
#include "scene/backdrop.h"

#include <GL/gl.h>

#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "model/display_link.h"
#include "render/scene.h"
#include "render/stereo.h"
#include "render/textures.h"
#include "scene/extras_pass.h"

Backdrop backdrop;
SkyBox sky_box;

void draw_backdrop() {
    if (!scene_gl_ready()) return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double x = viewport[0], y = viewport[1], w = viewport[2], h = viewport[3];
    const double window[4][3] = {{x, y, 0.999}, {x + w, y, 0.999}, {x + w, y + h, 0.999},
                                 {x, y + h, 0.999}};
    for (int k = 0; k < 4; k++) window_to_camera(window[k], backdrop.corners[k]);
    glBegin(GL_POLYGON);
    for (int k = 0; k < 4; k++) {
        gl_colour_packed(backdrop.colours[k]);
        glVertex3dv(backdrop.corners[k]);
    }
    glEnd();
}

bool load_skybox() {
    SkyBox& s = sky_box;
    // The image readers fill the slot when they register.
    if (!textures.readers.pnm) return false;
    for (int k = 0; k < 6; k++) {
        int width = 0, height = 0;
        if (!textures.readers.pnm(kSkyBoxFiles[k], s.pixels, width, height)) return false;
        s.textures[k] = (s.make_texture ? s.make_texture : create_texture_rgb)(s.pixels.data(),
                                                                              width, height);
        // The buffer serves one image at a time, so its memory is given back once the texture is
        // made. `loaded` is set after all six have succeeded.
        s.pixels.clear();
        s.pixels.shrink_to_fit();
    }
    s.loaded = true;
    return true;
}

static void drop_command(COMMAND_ARGS) {
    const char* what = nargs >= 1 ? words[1] : "";
    if (abbrev_match(what, "all")) return;
    // The second letter picks the corner and the first what to set: `cb` gives k = 1 and a colour,
    // `pb` the same corner's position.
    const char corner = nargs >= 1 && what[0] ? what[1] : '\0';
    if (corner < 'a' || corner > 'd') {
        complain("!Bad value for index.");
        return;
    }
    const int k = corner - 'a';
    if (what[0] == 'p') {
        for (int j = 0; j < 3; j++) backdrop.corners[k][j] = rvals[j + 1];
    } else if (what[0] == 'c') {
        int r = 0, g = 0, b = 0;
        if (nargs < 2) {
            complain("!drop needs a colour");
            return;
        }
        if (!parse_colour_ex(words[2], &r, &g, &b, nullptr, nullptr, nullptr)) return;
        // In anaglyph mode the colour becomes its grey mean: (255, 128, 0) gives 127 in all three
        // channels.
        if (anaglyph_mode_on()) r = g = b = (r + g + b) / 3;
        // Red goes in the low byte and alpha is full: (255, 128, 0) packs to 0xFF0080FF.
        backdrop.colours[k] = static_cast<PackedColour>(r) | static_cast<PackedColour>(g) << 8 |
                              static_cast<PackedColour>(b) << 16 | 0xFF000000u;
    } else {
        complain("!Unknown option.");
        return;
    }
    params.dirty = 1;
}

void register_backdrop_command() {
    extras_hooks.load_sky_box = load_skybox;
    register_command("drop,backdrop", drop_command);
}
