/*
 * Keeps a ring of absolute values and draws it as a graph in window pixels. Values enter through
 * plot_add_value, while the `plot` command sizes the ring, switches drawing and sets origin and
 * scale; all of them work on the shared plot_state. Nothing is stored until `plot numvalues` has
 * given the ring a capacity. Registration also sets the text-object hook, which draws the plot
 * while it is on.
 */
#include "ui/value_plot.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/clock.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "render/scene.h"
#include "scene/txt.h"

PlotState plot_state;

void plot_add_value(double v) {
    PlotState& p = plot_state;
    if (p.capacity < 1) return;
    p.buffer[p.count % p.capacity] = std::fabs(v);
    // A full ring has just lost its oldest value, so the start moves on by one. With capacity 40
    // the 41st value goes to slot 0, oldest becomes 1, and plot_value_at(0) then reads slot 1.
    if (p.count >= p.capacity) ++p.oldest;
    ++p.count;
}

void plot_reset() {
    plot_state.on = false;
    plot_state.count = 0;
    plot_state.oldest = 0;
}

// Needs a capacity above zero because of the remainder; plot_draw checks that before it calls.
double plot_value_at(int i) {
    const PlotState& p = plot_state;
    return p.buffer[(p.oldest + i) % p.capacity];
}

void plot_draw() {
    const PlotState& p = plot_state;
    if (!scene_gl_ready()) return;
    glColor3f(1, 1, 0);
    glPushMatrix();
    glTranslated(p.origin_x, p.origin_y, 0);
    // The scale stretches the axis too: at scale 2 the 200-unit vertical line is 400 pixels high.
    glScaled(1, p.scale, 0);
    glBegin(GL_LINE_STRIP);
    glVertex2d(0, 200);
    glVertex2d(0, 0);
    glVertex2d(800, 0);
    glEnd();
    if (p.capacity > 0) {
        glBegin(p.points ? GL_POINTS : GL_LINE_STRIP);
        // Slots not yet filled since plot_allocate are zero and lie on the horizontal axis.
        for (int i = 0; i < p.capacity; i++) glVertex2d(i, plot_value_at(i));
        glEnd();
    }
    glPopMatrix();
}

// A new ring of N zeroed values.
static void plot_allocate(int n) {
    PlotState& p = plot_state;
    p.capacity = n;
    p.buffer.assign(static_cast<size_t>(n), 0.0);
    p.count = 0;
    p.oldest = 0;
}

static void plot_numvalues(int nargs, int n) {
    PlotState& p = plot_state;
    if (nargs >= 2) {
        if (n < 40 || n > 10000) {
            // As many values as there are pixels right of the origin, within
            // the sizes a number may ask for: a window narrower than the
            // origin would otherwise leave no room at all.
            int width = 0, height = 0;
            view_window_size(&width, &height);
            // With the origin at 25, a window 800 wide gives 800 - 30 = 770 values.
            n = std::clamp(width - static_cast<int>(std::lround(p.origin_x + 5)), 40, 10000);
            message_printf("using `plot numvalues %d'\n", n);
        }
        plot_allocate(n);
    }
    message_printf("plotting %d values\n", p.capacity);
}

static void plot_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    PlotState& p = plot_state;
    const char* w = words[1];
    if (abbrev_match(w, "init")) {
        plot_reset();
    } else if (abbrev_match(w, "on")) {
        p.on = true;
    } else if (abbrev_match(w, "off")) {
        p.on = false;
    } else if (abbrev_match(w, "toggle")) {
        p.on = !p.on;
    } else if (abbrev_match(w, "numvalues")) {
        plot_numvalues(nargs, ivals[1]);
    } else if (abbrev_match(w, "origin")) {
        // nargs counts the option word too, so two coordinates make 3 and sit at indices 1 and 2.
        if (nargs >= 3) {
            p.origin_x = rvals[1];
            p.origin_y = rvals[2];
        }
        message_printf("plot origin is set to (%f, %f)\n", p.origin_x, p.origin_y);
    } else if (abbrev_match(w, "scale")) {
        if (nargs >= 2) p.scale = rvals[1];
        message_printf("plot scale is set to %f\n", p.scale);
    } else if (abbrev_match(w, "sine")) {
        plot_add_value((std::sin(elapsed_time() * 9.686577348568528) + 1) * 108);
    } else if (abbrev_match(w, "lines")) {
        p.points = false;
    } else if (abbrev_match(w, "points")) {
        p.points = true;
    } else {
        return complainf("!unknown option `%s'", w);
    }
    post_view_redisplay();
}

static void while_command(COMMAND_ARGS) { complain("!not implemented yet!"); }

void register_plot_command() {
    txt_hooks.draw_value_plot = [] {
        if (plot_state.on) plot_draw();
    };
    register_command("plot", plot_command);
}

void register_while_command() { register_command("while,do", while_command); }
