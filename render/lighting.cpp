/*
 * Keeps a record of every OpenGL light and sends it to the fixed-function pipeline. lights_reset
 * creates the table and has to run before light_option has any effect. Options edit the record of
 * the current light, or of all lit ones, and light_switch then loads the whole record into GL.
 * Changes to lights mark the view dirty, while the light model asks for a redisplay directly. The
 * glop options set drawing modes and keep no record here.
 */
#include "render/lighting.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>

#include "render/colours.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "render/materials.h"
#include "core/view_hooks.h"
#include "render/extras.h"

LightingState lighting;

// Signed on purpose: indices here may be negative, and for an empty table light_count() - 1 is -1,
// not a huge unsigned number.
static int light_count() { return static_cast<int>(lighting.lights.size()); }

// Calling this with ON set for a light that is already on is the normal way to resend changed
// values. Any nonzero ON counts as on. With an empty table every index is refused.
void light_switch(int i, int on) {
    if (i < 0 || i >= light_count()) {
        complainf_int2("!Odious value of %d for parameter (should be from 0 to %d)", i,
                       light_count() - 1);
        return;
    }
    LightRecord& light = lighting.lights[i];
    GLenum id = GL_LIGHT0 + i;
    if (on) {
        glLightfv(id, GL_DIFFUSE, light.diffuse);
        // OpenGL transforms the position by the modelview matrix in force at this call and stores
        // the result in eye coordinates. Every resend, even after a mere colour change, therefore
        // places the light anew under the current matrix.
        glLightfv(id, GL_POSITION, light.position);
        glLightfv(id, GL_AMBIENT, light.ambient);
        glLightfv(id, GL_SPECULAR, light.specular);
        glEnable(id);
    } else {
        // Leaves the dirty flag alone, as switching off an unlit light changes nothing in the
        // picture.
        if (!light.on) return;
        glDisable(id);
    }
    light.on = on != 0;
    params.dirty = 1;
}

// The lines printed have the form of light options, with remarks after the percent sign. The
// define line comes first because the options below it act on the current light.
void light_info(int i) {
    if (i < 0 || i >= light_count()) return;
    const LightRecord& l = lighting.lights[i];
    message_printf("light define %d %% currently ", i);
    message_out(l.on ? "on\n" : "off\n");
    message_printf("light ambient %.2f %.2f %.2f %.2f  %% R G B A\n", l.ambient[0], l.ambient[1],
                   l.ambient[2], l.ambient[3]);
    message_printf("light colour %.2f %.2f %.2f %.2f  %% R G B A\n", l.diffuse[0], l.diffuse[1],
                   l.diffuse[2], l.diffuse[3]);
    message_printf("light specular %.2f %.2f %.2f %.2f  %% R G B A\n", l.specular[0],
                   l.specular[1], l.specular[2], l.specular[3]);
    message_printf("light position %.2f %.2f %.2f %.2f  %% x y z w\n", l.position[0],
                   l.position[1], l.position[2], l.position[3]);
}

void light_model(const char* word) {
    if (abbrev_match(word, "local")) {
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
        message_out("Lighting model set to local viewer.\n");
    } else if (abbrev_match(word, "infinite")) {
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
        message_out("Lighting model set to infinite viewer.\n");
    } else if (abbrev_match(word, "twosided")) {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        message_out("Lighting model set to twosided.\n");
    } else if (abbrev_match(word, "onesided")) {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        message_out("Lighting model set to onesided.\n");
    } else {
        message_printf(
            "Unknown option: `%s' (choose from: local infinite twosided onesided)\n", word);
        // Returns before the redisplay request, since no state was changed.
        return;
    }
    post_view_redisplay();
}

// Debug traces of the preference lookup go straight to standard output.
static void debug_trace(const char* text) {
    if (!params.Debug) return;
    fputs(text, stdout);
    fflush(stdout);
}

static void consult_lighting_preference() {
    // Set before the file is opened, so it records the attempt even when there is no file.
    lighting.preference_consulted = true;
    if (params.Debug) {
        printf("Looking for lighting preferences in file `%s'.\n",
               lighting.preference_path.c_str());
        fflush(stdout);
    }
    FILE* file = fopen(lighting.preference_path.c_str(), "r");
    if (!file) {
        debug_trace("File not found, using default.");
        return;
    }
    debug_trace("Reading lighting preferences.");
    int flag = 0;
    // The file needs only one integer at its start, nonzero meaning two-sided. If it is empty or
    // starts with something else, the value already in two_sided stays.
    if (fscanf(file, "%d", &flag) == 1) lighting.two_sided = flag;
    fclose(file);
}

void lights_reset() {
    if (!graphics_enabled()) return;
    make_view_current();
    // Must be read before the counter goes up below; the preference file is consulted and the
    // traces are written on the first reset only.
    bool first = lighting.reset_count == 0;
    // The table is sized once and never shrinks or moves afterwards. light_option relies on this,
    // as it holds a reference into the table while its reset option calls this function.
    if (lighting.lights.empty()) {
        // Eight is the least number of lights OpenGL guarantees, and it stands if the query fails.
        // The lower bound of 1 below ensures that light 0 exists for the switch at the end.
        GLint count = 8;
        glGetIntegerv(GL_MAX_LIGHTS, &count);
        lighting.lights.resize(std::max(count, 1));
    }
    for (int i = 0; i < light_count(); i++) {
        lighting.lights[i] = LightRecord();
        // Disabled directly instead of through light_switch, which skips the GL call when the
        // record already says off.
        glDisable(GL_LIGHT0 + i);
    }
    glEnable(GL_LIGHTING);
    lighting.reset_count++;
    if (first) consult_lighting_preference();
    if (lighting.two_sided) {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        if (first) debug_trace(" *** Enabling twosided lighting to get around rendering bug!");
    } else {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        if (first) debug_trace(" *** Not using twosided lighting.");
    }
    // Light 0 comes on with the default record values. The current light is not changed, so later
    // options still edit whichever light was defined last.
    light_switch(0, 1);
    params.dirty = 1;
}

static void set_colour4(float* target, const double* reals) {
    for (int k = 0; k < 4; k++) target[k] = static_cast<float>(reals[k]);
}

// A light that is on takes changed values at once.
static void refresh_if_on(int i) {
    if (lighting.lights[i].on) light_switch(i, 1);
}

static void switch_lights(const char* second, int second_int, int count, int on) {
    // COUNT includes the option word itself. `light on` has count 1 and switches the current
    // light; `light on 3` has count 2 and switches light 3.
    if (count <= 1) {
        light_switch(lighting.current, on);
    } else if (abbrev_match(second, "all")) {
        for (int i = 0; i < light_count(); i++) light_switch(i, on);
    } else {
        light_switch(second_int, on);
    }
}

void light_option(const char* word, const char* second, int second_int, int third_int,
                  int count, const double* reals) {
    if (!graphics_enabled() || lighting.lights.empty()) return;
    make_view_current();
    int cur = lighting.current;
    LightRecord& light = lighting.lights[cur];
    if (count == 0) {
        light_info(cur);
    } else if (abbrev_match(word, "ambient")) {
        set_colour4(light.ambient, reals);
        refresh_if_on(cur);
    } else if (abbrev_match(word, "info")) {
        // Starting with everything off and then listing only the lit lights, each followed by its
        // own on line, makes the output a command sequence that describes the whole set-up.
        message_out("light off all\n");
        for (int i = 0; i < light_count(); i++) {
            if (!lighting.lights[i].on) continue;
            light_info(i);
            message_printf("light on %d\n", i);
        }
    } else if (abbrev_match(word, "colour") || abbrev_match(word, "color") ||
               abbrev_match(word, "diffuse")) {
        set_colour4(light.diffuse, reals);
        refresh_if_on(cur);
    } else if (abbrev_match(word, "specular")) {
        set_colour4(light.specular, reals);
        refresh_if_on(cur);
    } else if (abbrev_match(word, "hcolour") || abbrev_match(word, "hcolor")) {
        double r, g, b;
        colour_function(&r, &g, &b, reals[0], reals[1], reals[2]);
        light.diffuse[0] = static_cast<float>(r);
        light.diffuse[1] = static_cast<float>(g);
        light.diffuse[2] = static_cast<float>(b);
        // Alpha is forced to opaque here, whereas the plain colour option takes it as a fourth
        // number.
        light.diffuse[3] = 1;
        refresh_if_on(cur);
    } else if (abbrev_match(word, "position")) {
        for (int k = 0; k < 3; k++) light.position[k] = static_cast<float>(reals[k]);
        // COUNT includes the option word, so `light position 0 0 1` has count 4 and gets w = 1, a
        // light at a point. `light position 0 0 1 0` has count 5 and gets w = 0, which OpenGL
        // treats as a directional light.
        light.position[3] = count >= 5 ? static_cast<float>(reals[3]) : 1.0f;
        refresh_if_on(cur);
    } else if (abbrev_match(word, "attenuation") || abbrev_match(word, "spotlight") ||
               abbrev_match(word, "spotdirection")) {
        complain("!Not implemented yet.");
    } else if (abbrev_match(word, "model")) {
        light_model(second);
    } else if (abbrev_match(word, "define")) {
        // Definition stops at light 7 even when the table is longer: with 16 lights, `light define
        // 9` is refused, though `light on 9` is accepted.
        if (second_int < 0 || second_int > 7 || second_int >= light_count()) {
            complain("!Out of range error for parameter.");
            return;
        }
        lighting.current = second_int;
        if (params.verbose >= 2) message_printf("defining light %d\n", second_int);
    } else if (abbrev_match(word, "on")) {
        switch_lights(second, second_int, count, 1);
    } else if (abbrev_match(word, "bind")) {
        // Count 3 is the option word and two arguments, of which the second is the light to switch
        // on. The word alone does nothing and gives no message.
        if (count == 3)
            light_switch(third_int, 1);
        else if (count != 1)
            complainf_int("!wrong number (%d) of parameters", count);
    } else if (abbrev_match(word, "off") || abbrev_match(word, "unbind")) {
        switch_lights(second, second_int, count, 0);
    } else if (abbrev_match(word, "unsat")) {
        for (int i = 0; i < light_count(); i++) {
            LightRecord& l = lighting.lights[i];
            if (!l.on) continue;
            // Replaces the colour by the grey of its plain average: 0.9 0.6 0.3 becomes 0.6 in all
            // three channels. Alpha stays. The record itself is overwritten, so the old hue is
            // lost.
            float mean = (l.diffuse[0] + l.diffuse[1] + l.diffuse[2]) / 3;
            l.diffuse[0] = l.diffuse[1] = l.diffuse[2] = mean;
            light_switch(i, 1);
        }
    } else if (abbrev_match(word, "brighten")) {
        for (int i = 0; i < light_count(); i++) {
            LightRecord& l = lighting.lights[i];
            if (!l.on) continue;
            // A negative amount darkens. Clamping loses what goes past the ends: 0.8 brightened by
            // 0.3 is stored as 1, and a following -0.3 gives 0.7, not 0.8.
            for (int k = 0; k < 3; k++)
                l.diffuse[k] = std::clamp(l.diffuse[k] + static_cast<float>(reals[0]), 0.0f, 1.0f);
            light_switch(i, 1);
        }
    } else if (abbrev_match(word, "reset")) {
        lights_reset();
    }
}

void glop_option(const char* word, const char* second, int second_int, int count) {
    if (!graphics_enabled()) return;
    make_view_current();
    if (abbrev_match(word, "polygonmode")) {
        // Only the first letter counts, so `f` and `fill` are the same. Any other letter, or an
        // empty word, leaves the mode as it is.
        switch (second[0]) {
            case 'f': glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
            case 'l': glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
            case 'p': glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
            default: break;
        }
    } else if (abbrev_match(word, "shademodel")) {
        // One is taken off for the option word, leaving the number of arguments that follow it.
        shade_model(second, count - 1);
    } else if (abbrev_match(word, "reset")) {
        // Restores OpenGL's initial fill and shading modes only; culling, silhouette and
        // tessellation settings keep their values.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glShadeModel(GL_SMOOTH);
    } else if (abbrev_match(word, "backface")) {
        cull_backface(second_int);
    } else if (abbrev_match(word, "swapbuffers")) {
        glutSwapBuffers();
    } else if (abbrev_match(word, "silhouette")) {
        set_silhouette(second_int);
    } else if (abbrev_match(word, "tess")) {
        set_tess_mode(second_int);
    } else {
        complain("!Unknown option, choose from: polygonmode  shademodel  backface\n"
                 "silhouette  tess  reset");
        return;
    }
    params.dirty = 1;
}

static void light_command(COMMAND_ARGS) {
    // The words are counted from the command name but the numbers from the first argument, so
    // words[2] and ivals[1] are the same argument. In `light define 3`, both stand for the 3. The
    // reals likewise start just after the option word.
    light_option(words[1], words[2], ivals[1], ivals[2], nargs, rvals + 1);
}

static void glop_command(COMMAND_ARGS) { glop_option(words[1], words[2], ivals[1], nargs); }

void register_lighting_commands() {
    register_command("light", light_command);
    register_command("glop,gloption", glop_command);
}
