/*
 * Drives OpenGL fog from one command. A command needs a live context, makes the view current and
 * fills in the start values once before its option is read. The numbers go straight to OpenGL,
 * which holds them, so the report reads them back from there; the struct keeps the colour, the
 * mode and the first-use flag. An accepted change ends in a redisplay, while a report or a
 * rejected word returns before it.
 */
#include "render/fog.h"

#include <GL/gl.h>

#include <cstring>

#include "core/messages.h"
#include "core/registry.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "render/geometry_sink.h"

FogSettings fog;

namespace {

bool gl() { return graphics_enabled() && sink_state.gl_ready; }

void colour_from_clear_colour() {
    glGetFloatv(GL_COLOR_CLEAR_VALUE, fog.colour);
    glFogfv(GL_FOG_COLOR, fog.colour);
}

// Runs once per session: `fog off` and the reset leave the flag set, so a later `fog on` finds the
// user's settings unchanged.
void first_use() {
    if (fog.initialised) return;
    fog.initialised = true;
    colour_from_clear_colour();
    fog.mode = GL_LINEAR;
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // Linear fog grows from the start to the end distance: at 8.5, halfway from 7 to 10, it covers
    // half. Density counts only in the exp modes.
    glFogf(GL_FOG_START, 7);
    glFogf(GL_FOG_END, 10);
    glFogf(GL_FOG_DENSITY, 0.2f);
}

void report() {
    GLfloat density = 0, start = 0, end = 0, colour[4] = {};
    GLint mode = 0;
    glGetFloatv(GL_FOG_DENSITY, &density);
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetFloatv(GL_FOG_COLOR, colour);
    glGetIntegerv(GL_FOG_MODE, &mode);
    message_printf("density = %f, start = %f, end = %f\ncolour = (%f, %f, %f, %f), mode = ", density,
                   start, end, colour[0], colour[1], colour[2], colour[3]);
    message_out(mode == GL_EXP ? "exp\n" : mode == GL_EXP2 ? "exp2\n" : "linear\n");
    message_out("fog is currently ");
    message_out(glIsEnabled(GL_FOG) ? "enabled\n" : "disabled\n");
}

void fog_command(COMMAND_ARGS) {
    if (!gl()) return;
    make_view_current();
    first_use();
    if (nargs == 0) {
        report();
        return;
    }
    const char* option = words[1];
    if (abbrev_match(option, "on")) {
        glEnable(GL_FOG);
    } else if (abbrev_match(option, "off")) {
        if (glIsEnabled(GL_FOG)) glDisable(GL_FOG);
    } else if (abbrev_match(option, "mode")) {
        static const struct { const char* word; int mode; } kModes[] = {
            {"linear", GL_LINEAR}, {"exp", GL_EXP}, {"exp2", GL_EXP2}};
        int mode = 0;
        // The first match wins, so exp stands before exp2.
        for (const auto& m : kModes)
            if (abbrev_match(words[2], m.word)) {
                mode = m.mode;
                break;
            }
        // No OpenGL mode in the table is 0, so 0 means no match, and the old mode stays.
        if (!mode) {
            complainf("!unknown option `%s', choose from (linear, exp, exp2)", words[2]);
            return;
        }
        fog.mode = mode;
        glFogi(GL_FOG_MODE, mode);
    } else if (abbrev_match(option, "range")) {
        glFogf(GL_FOG_START, static_cast<float>(rvals[1]));
        glFogf(GL_FOG_END, static_cast<float>(rvals[2]));
    } else if (abbrev_match(option, "density")) {
        glFogf(GL_FOG_DENSITY, static_cast<float>(rvals[1]));
    } else if (abbrev_match(option, "start")) {
        glFogf(GL_FOG_START, static_cast<float>(rvals[1]));
    } else if (abbrev_match(option, "end")) {
        glFogf(GL_FOG_END, static_cast<float>(rvals[1]));
    } else if (abbrev_match(option, "colour") || abbrev_match(option, "color")) {
        // nargs counts the option word itself, so 1 means that no numbers were given.
        if (nargs == 1) {
            colour_from_clear_colour();
        } else {
            for (int k = 0; k < 4; ++k) fog.colour[k] = static_cast<float>(rvals[k + 1]);
            glFogfv(GL_FOG_COLOR, fog.colour);
        }
    } else {
        complainf("!unknown option `%s'", option);
        return;
    }
    post_view_redisplay();
}

}  // namespace

void fog_reset() {
    if (gl()) glDisable(GL_FOG);
}

void register_fog_command() { register_command("fog", fog_command); }
