/*
 * Chooses the GLUT callbacks of the view window and handles its mouse while sketching.
 * install_interaction_mode first restores the default display and reshape, then puts in what the
 * mode needs, partly from the handler table in the shared state. The idle command lives in that
 * state too: setting it goes back to mode 0, whose idle callback runs it. For sketching,
 * sketch_mouse records what a press drags and where it began, and sketch_motion applies the
 * movement against that record until the release clears it.
 */
#include "ui/panel_toolkit.h"
#include "ui/sketch.h"
#include "ui/interaction.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "construct/modify.h"
#include "core/conditions.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/values.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "model/reset_hooks.h"
#include "render/draw.h"
#include "render/scene.h"
#include "ui/camera.h"
#include "ui/console.h"
#include "ui/manipulate.h"
#include "ui/mouse.h"
#include "ui/windows.h"

InteractionState interaction;

static bool view_gl() { return graphics_enabled() && windows.records[0].open; }

static void passive_motion_glut(int x, int y) {
    // GLUT counts y down from the top: in a window 600 high, y 10 reaches the hook as 590.
    if (interaction.passive_hook) interaction.passive_hook(x, glutGet(GLUT_WINDOW_HEIGHT) - y);
}

static void install_interaction_mode(int mode) {
    InteractionState& s = interaction;
    // Stored before the window test, so the mode can be queried even with no view window open.
    s.mode = mode;
    if (!view_gl()) return;
    make_view_current();
    // Each install starts from the defaults, so a mode with its own display or reshape must set it
    // again every time. The handlers' display pointers are tested before use below because GLUT
    // rejects a null display callback.
    glutDisplayFunc(scene.display_callback ? scene.display_callback : display_scene);
    glutReshapeFunc(reshape_view_window);
    // Mode 20 raises these flags. The next install applies the default reshape and camera once and
    // then lowers them.
    if (s.reshape_replaced) reshape_view_window(0, 0);
    if (s.projection_replaced) set_look_at();
    s.reshape_replaced = s.projection_replaced = false;

    // A mode outside 0 to 21 gets an empty set, so the table is not read past its end and no enter
    // function runs. The conditional makes a temporary copy, which the reference keeps alive until
    // the function returns.
    const InteractionState::Handlers& h =
        mode >= 0 && mode < 22 ? s.handlers[mode] : InteractionState::Handlers();
    switch (mode) {
        case 0:
            glutIdleFunc(s.has_idle_command ? run_idle_command : nullptr);
            glutMouseFunc(mouse_button);
            glutMotionFunc(mouse_motion);
            // Removes only a passive callback that modes 17, 18 or 20 put in; with the flag clear,
            // one from set_passive_motion_hook stays.
            if (s.passive_installed) glutPassiveMotionFunc(nullptr);
            set_mouse_targets(&params.scale, &params.trx, &params.try_);
            glutKeyboardUpFunc(view_key_up);
            glutKeyboardFunc(view_key_down);
            glutSpecialFunc(special_key);
            s.passive_installed = false;
            break;
        case 1:
        case 13:
            glutIdleFunc(mode == 1 ? relax_idle_func : relax_idle_step);
            glutMouseFunc(mouse_button);
            glutMotionFunc(mouse_motion);
            // Mode 1 also forgets the dragged and hovered beads; bead indices start at 0, so -1
            // names none.
            if (mode == 1) {
                dragged_bead = -1;
                manipulate.hovered_bead = -1;
                set_manipulate_mode(0);
            }
            break;
        case 2:
        case 21:
            glutMouseFunc(sketch_mouse);
            glutMotionFunc(sketch_motion);
            glutKeyboardUpFunc(h.key_up);
            glutSpecialUpFunc(h.special_up);
            glutKeyboardFunc(nullptr);
            glutSpecialFunc(nullptr);
            break;
        case 4:
            glutIdleFunc(nullptr);
            glutMouseFunc(nullptr);
            glutMotionFunc(nullptr);
            if (h.display) glutDisplayFunc(h.display);
            break;
        case 8:
        case 11:
        case 12:
            // Of these three only mode 8 has an idle function, and only mode 11 a display of its
            // own.
            glutIdleFunc(mode == 8 ? h.idle : nullptr);
            glutMouseFunc(h.mouse);
            glutMotionFunc(nullptr);
            if (mode == 11 && h.display) glutDisplayFunc(h.display);
            break;
        case 17:
        case 18:
        case 20:
            // Mode 17 keeps the idle callback it finds.
            if (mode != 17) glutIdleFunc(nullptr);
            glutMouseFunc(h.mouse);
            glutMotionFunc(h.motion);
            glutPassiveMotionFunc(h.passive);
            if (h.display) glutDisplayFunc(h.display);
            if (mode == 17) {
                if (h.reshape) glutReshapeFunc(h.reshape);
                glutKeyboardUpFunc(h.key_up);
                glutKeyboardFunc(h.key_down);
            }
            if (mode == 18) draw_state.show_flags = 1;
            if (mode == 20 && h.reshape) {
                glutReshapeFunc(h.reshape);
                // Registering a reshape callback does not run it, so it is called by hand to take
                // effect now and not at the next resize. The flags make the following install undo
                // it.
                h.reshape(0, 0);
                s.reshape_replaced = s.projection_replaced = true;
            }
            s.passive_installed = true;
            break;
        default:
            break;
    }
    // Runs last, so the mode's own set-up finds its callbacks in place and can still override
    // them.
    if (h.enter) h.enter();
}

void run_idle_command() {
    InteractionState& s = interaction;
    if (s.has_idle_command) {
        s.idle_scratch = s.idle_command;
        execute_line(s.idle_scratch);
    }
    // Redraws only when a parameter is marked dirty, and not at all after `idle -noredraw`.
    if ((params.dirty || params.locdirty) && s.redraw_after_idle) post_view_redisplay();
}

// Stores a command, or removes it when there is no word or a null one. A lone -noredraw only turns
// the redraw off and keeps the command; storing a command leaves that flag alone, so the two may
// come in either order. Removal turns the redraw back on.
void set_idle_command(const char* word, int count) {
    InteractionState& s = interaction;
    if (!graphics_enabled()) return;
    // count is tested first, so word is not looked at when there are no arguments.
    if (count > 0 && !abbrev_match(word, "NULL") && !abbrev_match(word, "none") &&
        !abbrev_match(word, "null")) {
        if (count == 1 && abbrev_match(word, "-noredraw")) {
            s.redraw_after_idle = false;
        } else {
            s.idle_command = word;
            s.idle_scratch = word;
            s.has_idle_command = true;
        }
    } else {
        s.has_idle_command = false;
        s.idle_command.clear();
        s.idle_scratch.clear();
        s.redraw_after_idle = true;
    }
    // Mode 0 picks its idle callback by has_idle_command, so the flag must be settled before this
    // call.
    set_interaction_mode(0);
    if (params.Debug) {
        if (s.has_idle_command)
            message_printf("Setting idle function to \"%s\".\n", s.idle_command.c_str());
        else
            message_out("Setting idle function to NULL.\n");
    }
}

void set_glut_idle(void (*function)()) {
    if (graphics_enabled()) glutIdleFunc(function);
}

// An idle function installed for a while (an animation); null puts back the
// one the interaction mode installs, so an idle command or a relaxation
// goes on afterwards.
static void set_view_idle(void (*function)()) {
    if (!view_gl()) return;
    if (function) {
        glutIdleFunc(function);
        return;
    }
    const InteractionState& s = interaction;
    // Mirrors the idle choices of install_interaction_mode: a mode given an idle function there
    // needs its case here, or it loses it once an animation ends.
    switch (s.mode) {
        case 0: glutIdleFunc(s.has_idle_command ? run_idle_command : nullptr); break;
        case 1: glutIdleFunc(relax_idle_func); break;
        case 13: glutIdleFunc(relax_idle_step); break;
        case 8: glutIdleFunc(s.handlers[8].idle); break;
        default: glutIdleFunc(nullptr); break;
    }
}

void set_passive_motion_hook(void (*function)(int x, int y)) {
    interaction.passive_hook = function;
    // The hook is remembered in any case, but GLUT attaches callbacks to the current window, so
    // there must be one.
    if (graphics_enabled() && glutGetWindow())
        glutPassiveMotionFunc(function ? passive_motion_glut : nullptr);
}

static void model_point(int x, int y, double* p) {
    double point[3];
    screen_to_world(x, y, point, 0);
    p[0] = point[0];
    p[1] = point[1];
}

void sketch_mouse(int button, int state, int x, int y) {
    InteractionState& s = interaction;
    // GLUT reports modifiers only inside an input callback; without graphics none are assumed.
    int mods = graphics_enabled() ? glutGetModifiers() : 0;
    const int shift = GLUT_ACTIVE_SHIFT, control = GLUT_ACTIVE_CTRL, alt = GLUT_ACTIVE_ALT;
    if (state == GLUT_DOWN) {
        // The modifiers must match exactly: Control or Alt alone drags the view, and with Shift
        // added the knot. Other combinations, such as Control with Alt, go on to the pen.
        if (mods == control || mods == alt) {
            (mods == control ? s.view_translate : s.view_scale) = true;
            model_point(x, y, s.press_point);
            s.press_x = x;
            s.press_y = y;
            s.saved_trx = params.trx;
            s.saved_try = params.try_;
            s.saved_vscale = params.scale;
            return;
        }
        if (mods == (shift | control) || mods == (shift | alt)) {
            (mods == (shift | control) ? s.knot_move : s.knot_scale) = true;
            model_point(x, y, s.press_point);
            s.press_x = x;
            s.press_y = y;
            // sketch_motion works from bead_prev_pos, so the starting positions have to be on
            // record before the first movement.
            save_bead_positions();
            return;
        }
    }
    int width = windows.records[0].reshaped_width;
    // Maps the right-hand stereo image onto the left one: with a width of 800, x 1000 becomes 200.
    if (startup.side_by_side_stereo && x > width) x -= width;
    if (mouse_track.text_mouse && mouse_track.text_mouse(button, state, x, y)) {
        s.text_drag = state == GLUT_DOWN;
        return;
    }
    s.text_drag = false;
    view_state.cache_state = 1;
    if (state == GLUT_DOWN) {
        s.pen_down = true;
        s.last_bead_x = x;
        s.last_bead_y = y;
        if (button >= 0 && button <= 2) {
            // Left gives 0, middle and right give 1, and Shift swaps them, so Shift with left
            // gives 1. Buttons above 2 keep the mode of the bead before.
            s.bead_mode = button == GLUT_LEFT_BUTTON ? 0 : 1;
            if (mods & shift) s.bead_mode = !s.bead_mode;
        }
        // The return value is the mode for the next bead, so it has to be stored each time.
        s.bead_mode = sketch_add_bead(s.bead_mode, x, y);
    } else {
        s.pen_down = false;
        // Panning and zooming changed params behind the sliders; this must come before the flags
        // are cleared.
        if (s.view_translate || s.view_scale) refresh_sliders();
        s.view_translate = s.view_scale = s.knot_move = s.knot_scale = false;
    }
}

void sketch_motion(int x, int y) {
    InteractionState& s = interaction;
    double p[2];
    model_point(x, y, p);
    const double* p0 = s.press_point;
    if (s.view_translate) {
        // The distance moved is in model units; times the scale it becomes a translation.
        params.trx = (p[0] - p0[0]) * params.scale + s.saved_trx;
        params.try_ = (p[1] - p0[1]) * params.scale + s.saved_try;
    } else if (s.view_scale) {
        // A drag of 300 pixels to the right doubles the scale. The translation makes up for it so
        // that the pressed point stays put: from scale 1 to 2 with p0 x 0.5 and no earlier
        // translation, d is -1 and trx -0.5, and 0.5 * 2 - 0.5 is again 0.5.
        params.scale = std::pow(2.0, (x - s.press_x) / 300.0) * s.saved_vscale;
        double d = s.saved_vscale - params.scale;
        params.trx = p0[0] * d + s.saved_trx;
        params.try_ = p0[1] * d + s.saved_try;
    } else if (s.knot_move) {
        for (int i = 0; i < arena.bead_count; i++) {
            arena.bead_pos[i][0] = arena.bead_prev_pos[i][0] + p[0] - p0[0];
            arena.bead_pos[i][1] = arena.bead_prev_pos[i][1] + p[1] - p0[1];
        }
    } else if (s.knot_scale) {
        // Much gentler than the view zoom: 300 pixels give 5 percent. Sideways movement stretches
        // x and upward movement y, separately; z is untouched.
        double fx = std::pow(1.05, (x - s.press_x) / 300.0);
        double fy = std::pow(1.05, (s.press_y - y) / 300.0);
        for (int i = 0; i < arena.bead_count; i++) {
            arena.bead_pos[i][0] = arena.bead_prev_pos[i][0] * fx;
            arena.bead_pos[i][1] = arena.bead_prev_pos[i][1] * fy;
        }
    } else if (!s.text_drag) {
        if (!s.pen_down) return;
        double dx = x - s.last_bead_x, dy = y - s.last_bead_y;
        // Motion events come closer together than beads should, so distance is measured from the
        // last bead: 3 across and 4 down counts as 5.
        if (std::sqrt(dx * dx + dy * dy) >= sketch_spacing()) {
            s.last_bead_x = x;
            s.last_bead_y = y;
            s.bead_mode = sketch_add_bead(s.bead_mode, x, y);
        }
        return;
    } else {
        if (mouse_track.text_motion) mouse_track.text_motion(x, y);
    }
    view_state.cache_state = 1;
    post_view_redisplay();
}

static void idle_command(COMMAND_ARGS) {
    InteractionState& s = interaction;
    if (nargs >= 1 && std::strcmp(words[1], "-cpi") == 0) {
        // Without a value the setting is only reported.
        if (nargs >= 2) s.draw_panel_during_relaxation = ivals[1] != 0;
        message_out(std::string("draw control panel idle set to ") +
                    (s.draw_panel_during_relaxation ? "on\n" : "off\n"));
        return;
    }
    if (nargs >= 1 && std::strcmp(words[1], "runloop") == 0) {
        if (s.run_loop) s.run_loop(ivals[1]);
        return;
    }
    set_idle_command(words[1], nargs);
}

// After `reset` no idle command runs and relaxation redraws the panel again.
static void reset_idle() {
    interaction.draw_panel_during_relaxation = true;
    // A count of 0 takes the removing branch, which with graphics also returns the window to mode
    // 0.
    set_idle_command("", 0);
}

void register_idle_commands() {
    register_command("idle,idlefunc", idle_command, kEffectDefinesBindings);   // a line run at every idle call
    add_reset_hook(reset_idle, "idle command");
    // Gives other modules access to the modes through view_hooks. The lambdas read the global
    // state at each call, so their answers follow later changes.
    view_hooks.set_interaction_mode = install_interaction_mode;
    view_hooks.interaction_mode = [] { return interaction.mode; };
    view_hooks.set_idle_function = set_view_idle;
    set_if_condition("idling", [] { return interaction.has_idle_command; });
}
