/*
 * Commands that set how, when and how often the view is drawn. Most of them only change shared
 * state (display_commands, scene, draw_state, params, arena) and leave the drawing to the view's
 * display callback, by asking for a redisplay or raising params.dirty; `disp` can run the callback
 * at once. select_display_function is the hub for what gets drawn: it picks the callback and the
 * scene slot, and the slots defined here wrap draw_knot in a GL matrix. Some commands build on an
 * earlier one: the affine map needs a frame taken from a knot, parrestore a parsave, `head tdraw`
 * the clock that `head tset` starts. Operations that move beads check their input first, then take
 * an undo checkpoint, then write.
 */
#include "render/display_commands.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "model/geometry.h"
#include "model/knot_memory.h"
#include "model/transform.h"
#include "model/view_rotation.h"
#include "render/component_modes.h"
#include "render/draw.h"
#include "render/extras.h"
#include "render/geometry_sink.h"
#include "render/scene.h"

DisplayCommandState display_commands;

// True only when graphics are enabled and the GL sink is ready; code here that calls GL directly
// asks this first, so that the same commands also run without a window.
static bool gl() { return graphics_enabled() && sink_state.gl_ready; }

// ---------------------------------------------------------------------------
// Display functions.

void draw_symmetry_copies() {
    // Copy k is turned by k * 360 / symmetry_count degrees about z, so a count of 3 gives 0, 120
    // and 240. The count must be at least 1, which dfunc_command checks before it stores one.
    // Without GL the knot is still drawn once per copy, but no copy is turned.
    const DisplayCommandState& d = display_commands;
    for (int k = 0; k < d.symmetry_count; ++k) {
        // Each copy in its own push and pop, the unturned one too, so the
        // matrix stack is as deep after the frame as before it.
        for (int mirrored = 0; mirrored <= (d.mirror == 1 || d.mirror == 2 ? 1 : 0); ++mirrored) {
            if (gl()) {
                glPushMatrix();
                glRotated(k * 360.0 / d.symmetry_count, 0, 0, 1);
                // GL applies the last matrix first, so the knot is mirrored in its own frame and
                // then turned. Mirror 1 negates x alone, a reflection; mirror 2 negates x and z,
                // which amounts to a half turn about y and keeps the handedness of the knot.
                if (mirrored) glScaled(-1, 1, d.mirror == 2 ? -1 : 1);
            }
            draw_knot();
            if (gl()) glPopMatrix();
        }
    }
}

void draw_flattened_knot() {
    if (gl()) {
        glPushMatrix();
        // The zero scale puts every point at z = 0 of the knot's own frame, before the view
        // rotation that is already on the matrix stack, so the flat picture turns with the view.
        glScaled(1, 1, 0);
    }
    draw_knot();
    if (gl()) glPopMatrix();
}

void select_display_function(int mode) {
    display_commands.mode = mode;
    // The radius series takes over the whole callback and leaves scene_slot as it was. The other
    // modes share display_scene and differ only in the slot, so a new display function normally
    // needs one more case in the switch below.
    if (mode == kDisplayRadiusSeries) {
        scene.display_callback = display_radius_series;
    } else {
        scene.display_callback = display_scene;
        switch (mode) {
            case kDisplaySymmetry: scene.scene_slot = draw_symmetry_copies; break;
            case kDisplayComponentModes: scene.scene_slot = draw_all_component_modes; break;
            case kDisplayFlattened: scene.scene_slot = draw_flattened_knot; break;
            // kDisplayKnot and any number without a case of its own draw the plain knot, though
            // the number itself has been stored in mode.
            default: scene.scene_slot = draw_knot; break;
        }
    }
    if (graphics_enabled()) {
        // glutDisplayFunc sets the callback of GLUT's current window, so the view has to be made
        // current first or another window would get it.
        make_view_current();
        glutDisplayFunc(scene.display_callback);
    }
    post_view_redisplay();
}

void affine_map(int n) {
    DisplayCommandState& d = display_commands;
    // Taking the frame: bead 0 is the origin, and its two neighbours in the ring, beads 1 and 3,
    // give the edges e1 and e2. Bead 2 is not read for it, so the knot is treated as a
    // parallelogram whatever its fourth corner is.
    if (n == 0) {
        if (arena.bead_count != 4) {
            complain("!expecting a knot with 4 beads");
            return;
        }
        undo_checkpoint();
        // Flattened before the frame is read, so the origin and both edges have z = 0.
        for (int b = 0; b < 4; ++b) arena.bead_pos[b][2] = 0;
        vec3_copy(d.affine_origin, arena.bead_pos[0]);
        vec3_sub(d.affine_e1, arena.bead_pos[1], d.affine_origin);
        vec3_sub(d.affine_e2, arena.bead_pos[3], d.affine_origin);
        params.dirty = 1;
        return;
    }
    const double* o = d.affine_origin;
    const double* e1 = d.affine_e1;
    const double* e2 = d.affine_e2;
    // The determinant is zero when the edges are parallel, and also while no frame has been taken,
    // because the edges start as zero vectors. Returning here protects the divisions below and
    // leaves the beads and the undo history alone.
    double det = e1[0] * e2[1] - e2[0] * e1[1];
    if (det == 0) {
        complain("!can't do it");
        return;
    }
    undo_checkpoint();
    for (int b = 0; b < arena.bead_count; ++b) {
        double* p = arena.bead_pos[b];
        double dx = p[0] - o[0], dy = p[1] - o[1];
        // Cramer's rule gives the coordinates of the bead along e1 and e2, and 0 .. 1 is then
        // stretched to -10 .. 10. With origin (0, 0), e1 = (2, 0) and e2 = (0, 4), det is 8 and
        // the bead (2, 4) goes to 20 * 8 / 8 - 10 = 10 in both x and y. z is left as it is.
        p[0] = 20 * (e2[1] * dx - e2[0] * dy) / det - 10;
        p[1] = 20 * (e1[0] * dy - e1[1] * dx) / det - 10;
    }
    params.dirty = 1;
}

static void dfunc_command(COMMAND_ARGS) {
    DisplayCommandState& d = display_commands;
    make_view_current();
    // words counts from the command name, while ivals, rvals and kinds count from the first
    // argument: words[1] and ivals[0] are the same argument, and ivals[1] is the number after the
    // option word.
    const char* w = words[1];
    if (abbrev_match(w, "normal") || abbrev_match(w, "reset")) {
        select_display_function(kDisplayKnot);
    } else if (abbrev_match(w, "glowing")) {
        // The count is held to 2 .. 222: 1 becomes 2 and 500 becomes 222. Without a number the
        // earlier count stays.
        if (nargs >= 2) scene.radius_series_count = std::clamp(ivals[1] < 3 ? 2 : ivals[1], 2, 222);
        // These settings outlast the mode: `dfunc normal` switches only the display function back,
        // so the zero background and whatever the three command lines set remain until other
        // commands change them.
        params.background = 0;
        set_clear_colour_cached(0);
        execute_line(std::string("glop back t"));
        execute_line(std::string("blend one one"));
        execute_line(std::string("zbuff f"));
        select_display_function(kDisplayRadiusSeries);
    } else if (abbrev_match(w, "symmetry")) {
        if (nargs >= 2) {
            // A bad count returns before anything is stored, so the mode, count and mirror in use
            // stay. The lower bound also keeps the division by symmetry_count valid. The mirror
            // value is not checked; draw_symmetry_copies treats anything but 1 and 2 as no mirror.
            if (ivals[1] < 1 || ivals[1] > 108) {
                complainf_int("!bad value (%d) for parameter", ivals[1]);
                return;
            }
            d.symmetry_count = ivals[1];
            if (nargs >= 3) d.mirror = ivals[2];
        }
        select_display_function(kDisplaySymmetry);
    } else if (abbrev_match(w, "flatten")) {
        select_display_function(kDisplayFlattened);
    } else if (abbrev_match(w, "new")) {
        select_display_function(kDisplayComponentModes);
    } else if (abbrev_match(w, "affine")) {
        affine_map(ivals[1]);
    } else {
        complainf("!unknown option `%s'", w);
    }
}

// ---------------------------------------------------------------------------
// disp

static void wait_for_frame_slot() {
    DisplayCommandState& d = display_commands;
    double now = now_seconds();
    if (d.min_interval > 0) {
        // Sleeps for what is left of the interval since the previous frame. After `disp limit 25`
        // min_interval is 0.04, so a call 0.01 seconds after the last frame sleeps 0.03, and a
        // call after 0.05 seconds does not sleep.
        double wait = d.previous_frame + d.min_interval - now;
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        // Read again so that the recorded duration and the start of the next interval include the
        // sleep.
        now = now_seconds();
    }
    // durations is a ring: duration_index is the slot written next, and once 30 values are in, the
    // oldest is overwritten.
    d.durations[d.duration_index] = now - d.previous_frame;
    d.duration_index = (d.duration_index + 1) % 30;
    d.previous_frame = now;
}

static void draw_now() {
    call_display_function();
    gl_finish_view();
}

static void disp_command(COMMAND_ARGS) {
    DisplayCommandState& d = display_commands;
    if (!graphics_enabled()) return;
    // Kept because the plain single-word form sets Drawing to 1 for its own frame; no branch below
    // returns early, so the last line always puts the old value back.
    const int drawing = params.Drawing;
    // Runs ahead of the argument checks, so `query`, `limit` and `refresh` wait for their slot and
    // enter the ring of durations just as a drawn frame does.
    wait_for_frame_slot();
    const char* w = words[1];
    if (nargs == 0) {
        draw_now();
    } else if (nargs == 1) {
        if (abbrev_match(w, "query")) {
            // Prints rates, not durations: 0.04 seconds shows as 25.000, and a slot that is still
            // empty as 0. The order is that of the ring's slots, six to a line, so the newest
            // value can stand anywhere.
            for (int i = 0; i < 30; ++i) {
                double t = d.durations[i];
                message_printf("%.3f ", t > 0 ? 1 / t : 0.0);
                if (i % 6 == 5) message_out("\n");
            }
            draw_now();
        } else if (abbrev_match(w, "celtic")) {
            if (d.celtic_display) d.celtic_display();
        } else if (abbrev_match(w, "aug6")) {
            message_out("august 6\n");
            params.locdirty = 1;
            params.dirty = 1;
            post_view_redisplay();
        } else {
            // Any other single word lands here, including `limit` or `refresh` given without a
            // number, and draws one frame with Drawing on.
            params.Drawing = 1;
            make_view_current();
            draw_now();
        }
    } else if (abbrev_match(w, "limit")) {
        // No positive rate means no limit: 1/0 would make the next frame wait forever.
        d.min_interval = rvals[1] > 0 ? 1 / rvals[1] : -1;
    } else if (abbrev_match(w, "refresh")) {
        if (ivals[1] < 1) {
            // A rate below 1 is refused before the modulo, which would otherwise divide by zero.
            complainf_int("!bad value (%d) for parameter", ivals[1]);
        } else if (d.refresh_counter++ % ivals[1] == 0) {
            post_view_redisplay();
        }
    } else {
        complainf("!unknown option `%s'", w);
    }
    params.Drawing = drawing;
}

// ---------------------------------------------------------------------------
// Clearing and buffering.

static void update_clear_mask() {
    // scene.clear_mask is derived from the two flags; setting a flag alone changes nothing in the
    // frame until the mask is built again here.
    scene.clear_mask = (display_commands.clear_colour ? GL_COLOR_BUFFER_BIT : 0) |
                       (display_commands.clear_depth ? GL_DEPTH_BUFFER_BIT : 0);
}

static void clrfun_command(COMMAND_ARGS) {
    if (!gl()) return;
    DisplayCommandState& d = display_commands;
    const char* w = words[1];
    if (nargs == 0) {
        message_out("Clearing these buffers: ");
        if (d.clear_colour) message_out("colour buffer  ");
        if (d.clear_depth) message_out("depth buffer");
        message_out("\n");
        return;
    }
    if (std::isalpha(static_cast<unsigned char>(w[0]))) {
        // Letters build the choice from nothing, so `cd` clears both buffers and `c` the colour
        // buffer alone, whatever was set before. They are read from left to right, and an `n`
        // drops what the letters before it chose.
        d.clear_colour = d.clear_depth = 0;
        scene.clear_trail = 0;
        for (const char* c = w; *c; ++c) {
            switch (*c) {
                case 'A':
                    make_view_current();
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                    post_view_redisplay();
                    return;
                case 'c': case 'f': d.clear_colour = 1; break;
                case 'd': case 'z': d.clear_depth = 1; break;
                case 'n': d.clear_colour = d.clear_depth = 0; break;
                case 't': scene.clear_trail = 1; break;
                default: complain("!Unknown option."); return;
            }
        }
    } else if (kinds[0] & kKindInteger) {
        // The number says what to leave out: 1 drops the colour buffer, 2 the depth buffer, 3
        // both, and 0 neither. Other integers keep the flags, and no number touches clear_trail.
        switch (ivals[0]) {
            case 0: d.clear_colour = d.clear_depth = 1; break;
            case 1: d.clear_colour = 0, d.clear_depth = 1; break;
            case 2: d.clear_colour = 1, d.clear_depth = 0; break;
            case 3: d.clear_colour = d.clear_depth = 0; break;
            default: break;
        }
    } else {
        complain("!Unknown option.");
        return;
    }
    update_clear_mask();
}

static void set_buffering(int double_buffer) {
    if (gl()) {
        // glDrawBuffer acts on the current context, so the view comes first.
        make_view_current();
        scene.double_buffer = double_buffer;
        glDrawBuffer(double_buffer ? GL_BACK : GL_FRONT);
        if (params.Debug)
            fputs(double_buffer ? "Set to doublebuffering.\n" : "Set to singlebuffering.\n", stderr);
    } else {
        sink.swap = sink_noop_primitive;
    }
    // The default sink gets the swap entry that is now in use, so both sets hold the same one
    // afterwards.
    default_sink.swap = sink.swap;
}

static void sbuffer_command(COMMAND_ARGS) { set_buffering(0); }
static void dbuffer_command(COMMAND_ARGS) { set_buffering(1); }

// ---------------------------------------------------------------------------
// The saved display parameters.

void save_display_parameters(SavedDisplayParameters& s) {
    // The list of fields here and in restore_display_parameters must stay in step: a field that is
    // only saved is lost on restore, and one that is only restored would overwrite the live value
    // with the struct's zero.
    s.trx = params.trx;
    s.try_ = params.try_;
    // par0 to par5 are separate members, so a table of their addresses stands in for an array.
    const double* par[6] = {&params.par0, &params.par1, &params.par2,
                            &params.par3, &params.par4, &params.par5};
    for (int k = 0; k < 6; ++k) s.par[k] = *par[k];
    s.scale = params.scale;
    s.show_flags = draw_state.show_flags;
    s.cradius = params.cradius;
    s.sradius = params.sradius;
    s.bradius = params.bradius;
    s.nsegments = params.nsegments;
    s.ncurve = params.ncurve;
    std::copy(knot_rotation_matrix(), knot_rotation_matrix() + 16, s.rotation);
    s.vcn = params.vcn;
    s.vcA = params.vcA;
    s.saturation = params.saturation;
    s.hstart = params.hstart;
    s.hincr = params.hincr;
    s.value = params.value;
    s.background = params.background;
    s.verbose = params.verbose;
    s.silent = params.silent;
    s.broff = params.broff;
    // Without graphics the name is not written, and a fresh set keeps its empty string, which
    // restoring takes to mean that the draw function stays. Names are cut to 31 characters.
    if (graphics_enabled()) snprintf(s.draw_function, sizeof s.draw_function, "%s", sink_state.name);
}

static void parsave_command(COMMAND_ARGS) {
    save_display_parameters(display_commands.saved);
    display_commands.saved_once = true;
}

static void parrestore_command(COMMAND_ARGS) {
    // Without a save the set is all zeros: scale 0, a singular rotation and
    // no drawing mode would leave nothing to see.
    if (!display_commands.saved_once) {
        complain("!nothing to restore: no display parameters have been saved with `parsave'");
        return;
    }
    restore_display_parameters(display_commands.saved);
}

void restore_display_parameters(const SavedDisplayParameters& s) {
    params.trx = s.trx;
    params.try_ = s.try_;
    double* par[6] = {&params.par0, &params.par1, &params.par2,
                      &params.par3, &params.par4, &params.par5};
    for (int k = 0; k < 6; ++k) *par[k] = s.par[k];
    params.scale = s.scale;
    draw_state.show_flags = s.show_flags;
    params.cradius = s.cradius;
    params.sradius = s.sradius;
    params.bradius = s.bradius;
    params.nsegments = s.nsegments;
    params.ncurve = s.ncurve;
    std::copy(s.rotation, s.rotation + 16, knot_rotation_matrix());
    params.vcn = s.vcn;
    params.vcA = s.vcA;
    params.saturation = s.saturation;
    params.hstart = s.hstart;
    params.hincr = s.hincr;
    params.value = s.value;
    params.background = s.background;
    params.verbose = s.verbose;
    params.silent = s.silent;
    params.broff = s.broff;
    // The name is applied only with graphics and only when one was saved.
    if (graphics_enabled() && s.draw_function[0]) set_draw_function(s.draw_function);
    // The rotation and the parameters were written directly, so the view change and the dirty flag
    // are raised here, once everything is in place.
    mark_view_changed();
    params.dirty = 1;
}

// ---------------------------------------------------------------------------
// Per-component radii, scaling, head mode.

static void mcyl_command(COMMAND_ARGS) {
    DisplayCommandState& d = display_commands;
    // The first mcyl, whatever its arguments, gives each existing component the radius
    // params.cfat. Without it, turning the mode on for one component would leave the others with
    // radii that nobody had set.
    if (!d.radii_initialised) {
        for (int c = 0; c < arena.component_count; ++c) arena.components[c].cyl_radius = params.cfat;
        d.radii_initialised = true;
    }
    const char* w = words[1];
    if (nargs >= 1 && strcmp(w, "off") == 0) {
        arena.per_component_radius = false;
        message_out("Multi-valued cylinders disabled.\n");
        params.dirty = 1;
        return;
    }
    if (nargs >= 1 && strcmp(w, "on") == 0) {
        arena.per_component_radius = true;
        message_out("Multi-valued cylinders enabled.\n");
        params.dirty = 1;
        return;
    }
    int lo, hi;
    double r;
    if (nargs == 2 && abbrev_match(w, "all")) {
        lo = 0;
        hi = arena.component_count - 1;
        r = rvals[1];
    } else if (nargs == 2) {
        // A single index is not clamped; the range check below rejects it when it is outside the
        // components.
        lo = hi = component_word_index(w, ivals[0]);
        r = rvals[1];
    } else if (nargs == 3) {
        int c1 = component_word_index(w, ivals[0]), c2 = component_word_index(words[2], ivals[1]);
        // The two ends may come in either order and are cut to the components that exist: with 5
        // components, 9 and 3 give 3 .. 4. If both are negative, lo becomes 0 and hi stays
        // negative, and the check below refuses the pair.
        lo = std::max(0, std::min(c1, c2));
        hi = std::min(std::max(c1, c2), arena.component_count - 1);
        r = rvals[2];
    } else {
        complain("!Needs another parameter.");
        return;
    }
    // `all` on an empty knot gives lo = 0 and hi = -1, which lo > hi catches. Nothing has been
    // changed up to this point, apart from the first-use radii.
    if (r == 0 || lo < 0 || hi >= arena.component_count || lo > hi) {
        complain("!bad value for parameter");
        return;
    }
    // Setting a radius also turns the mode on, so no separate `mcyl on` is needed.
    arena.per_component_radius = true;
    if (params.verbose)
        message_printf("Setting radius of components #%d to #%d to %f.\n", lo, hi, r);
    for (int c = lo; c <= hi; ++c) arena.components[c].cyl_radius = r;
    params.dirty = 1;
    params.locdirty = 1;
}

static void nonprop_command(COMMAND_ARGS) {
    if (nargs == 0) {
        message_printf("Current non-proportional scaling: (%.3f, %.3f, %.3f).\n", scene.nonprop[0],
                       scene.nonprop[1], scene.nonprop[2]);
        return;
    }
    // All three factors or none: with one or two numbers the scaling stays as it was.
    if (nargs < 3) {
        complain("!needs three scale factors");
        return;
    }
    for (int k = 0; k < 3; ++k) scene.nonprop[k] = rvals[k];
    params.dirty = 1;
}

static void head_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    DisplayCommandState& d = display_commands;
    if (nargs == 0) {
        complain("!needs an argument: init, off, tset, tdraw or a number of beads");
        return;
    }
    // Turned on before the option is known, so `tset`, `tdraw` and a plain number all leave the
    // mode on; `init`, `off` and a finished `tdraw` switch it off again below.
    draw_state.head_mode = 1;
    const char* w = words[1];
    if (abbrev_match(w, "init") || abbrev_match(w, "off")) {
        draw_state.head_mode = 0;
    } else if (abbrev_match(w, "tset")) {
        d.head_beads_per_period = rvals[1];
        // A missing or zero count means the length of component 0, so that by default one period
        // draws that component once.
        if (nargs < 2 || rvals[1] == 0)
            d.head_beads_per_period = arena.component_count > 0
                                          ? arena.components[0].last - arena.components[0].first + 1
                                          : 0;
        // A zero period is ignored and the earlier one kept, since `tdraw` divides by it.
        if (nargs >= 3 && rvals[2] != 0) d.head_period = rvals[2];
        d.head_start = now_seconds();
        if (params.verbose >= 2)
            message_printf("drawing %.2f beads every %.2f seconds\n", d.head_beads_per_period,
                           d.head_period);
        // Without a fourth argument a command stored by an earlier `tset` stays and will still
        // run.
        if (nargs >= 4) d.head_done_command = words[4];
    } else if (abbrev_match(w, "tdraw")) {
        // The count grows evenly with the time since `tset`: 60 beads per 10 seconds gives 15
        // beads after 2.5 seconds. `tdraw` has to be called again for every frame; nothing here
        // repeats it.
        double count = (now_seconds() - d.head_start) * d.head_beads_per_period / d.head_period;
        draw_state.head_count = static_cast<int>(std::lround(count));
        // The drawing is complete only when the count exceeds the length of every component: a
        // longest one of 60 beads ends it at 61, not at 60.
        bool past_every = true;
        for (int c = 0; c < arena.component_count; ++c)
            if (draw_state.head_count <= arena.components[c].last - arena.components[c].first + 1)
                past_every = false;
        if (past_every) {
            draw_state.head_mode = 0;
            std::string command;
            // Moved out of the state before it runs, so it runs once, and the command may itself
            // call `head tset` and store a new one without losing it.
            command.swap(d.head_done_command);
            if (!command.empty()) execute_line(command);
        }
    } else {
        draw_state.head_count = ivals[0];
        if (params.verbose >= 2)
            message_printf("drawing only first %d beads of each component\n", draw_state.head_count);
    }
    params.dirty = 1;
    post_view_redisplay();
}

static void leap_command(COMMAND_ARGS) { message_out("not supported in this version of Yarnwork\n"); }

// ---------------------------------------------------------------------------
// Knot-shape operations of `fitto`.

void scale_knot_to_size(int, double size) {
    Vec3 max, min, centre;
    double radius = 0;
    knot_extent(max, min, centre, &radius);
    // Written so that a NaN radius is refused as well as zero; the return comes before the
    // checkpoint, so a knot without extent adds no undo step.
    if (!(radius > 0)) return;
    undo_checkpoint();
    // Each bead keeps its direction from the centre. With radius 4 and size 10 the factor is 2.5,
    // so a bead 2 away from the centre ends up 5 away.
    double f = size / radius;
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k)
            arena.bead_pos[b][k] = centre[k] + f * (arena.bead_pos[b][k] - centre[k]);
    params.locdirty = 1;
    params.dirty = 1;
}

void project_beads_to_sphere(int given, double radius_given) {
    double radius = given ? radius_given : 3.0;
    if (radius == 0) {
        complain("Bad value for parameter.");
        return;
    }
    undo_checkpoint();
    for (int b = 0; b < arena.bead_count; ++b) {
        double* p = arena.bead_pos[b];
        double length = vec3_length(p);
        // The sphere is centred on the origin, not on the knot: with radius 10 the bead (0, 3, 4),
        // of length 5, goes to (0, 6, 8). A bead exactly at the origin has no direction and stays
        // there.
        if (length != 0) vec3_scale(p, p, radius / length);
    }
    params.locdirty = 1;
    params.dirty = 1;
}

// ---------------------------------------------------------------------------

void reset_display_commands() {
    DisplayCommandState& d = display_commands;
    select_display_function(kDisplayKnot);
    d.clear_colour = d.clear_depth = 1;
    scene.clear_trail = 0;
    update_clear_mask();
    if (gl()) {
        // select_display_function above has already made the view current, which glDrawBuffer
        // relies on.
        scene.double_buffer = 1;
        glDrawBuffer(GL_BACK);
    }
    draw_state.head_mode = 0;
    reset_drawing_extras();
}

void register_display_commands() {
    register_command("sbuffer,sbuff", sbuffer_command);
    register_command("dbuffer,dbuff", dbuffer_command);
    register_command("disp,display", disp_command);
    register_command("dfunc", dfunc_command);
    register_command("clrfun,clrf", clrfun_command);
    register_command("parsave,pars", parsave_command);
    register_command("parrestore,parr,parres", parrestore_command);
    register_command("mcyl", mcyl_command);
    register_command("nonprop", nonprop_command);
    // `head tset` keeps a command line to run when the drawing is complete.
    register_command("head", head_command, kEffectDefinesBindings);
    // The model's transform code reaches the two shape operations through these pointers, so they
    // have to be set before `fitto` can use them.
    transform_state.scale_to_radius = scale_knot_to_size;
    transform_state.project_to_sphere = project_beads_to_sphere;
}

void leap_not_implemented(int n) { message_printf("not implemented (%d)", n); }

// `leap` has its own registrar; register_display_commands does not add it.
void register_leap_command() { register_command("leap", leap_command); }
