/*
 * Draws four recalled knots, each into its own quarter of the view window, and lets the texts over
 * them work as buttons. The display callback recalls a knot just before drawing it, closes that
 * quadrant's extras pass, and draws the texts last over the full window. The pointer callbacks
 * share quadrant_view: passive motion finds the hovered text, a press arms it, motion with the
 * button down updates its look, and a release on the same text runs its action.
 */
#include "ui/sorvane_quadrants.h"

#include <GL/freeglut.h>

#include <cmath>

#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/view_hooks.h"
#include "model/knot_memory.h"
#include "render/draw.h"
#include "scene/extras_pass.h"
#include "scene/text_slots.h"
#include "tangles/sorvane.h"
#include "tangles/tangle.h"
#include "ui/interaction.h"
#include "ui/mouse.h"
#include "ui/windows.h"

QuadrantViewState quadrant_view;

namespace {

// A white ring between radius 1 and 20/19, unlit, of 34 vertex pairs.
void build_circle_list() {
    QuadrantViewState& v = quadrant_view;
    if (v.circle_list) return;
    v.circle_list = glGenLists(1);
    glNewList(v.circle_list, GL_COMPILE);
    // These state changes are part of the list, so lighting stays off after each glCallList until
    // the caller enables it again.
    glDisable(GL_LIGHTING);
    glColor3d(1, 1, 1);
    glBegin(GL_QUAD_STRIP);
    const double outer = 20.0 / 19.0;
    // 34 pairs make 33 equal steps; the pair at k = 33 falls on the one at k = 0 and closes the
    // strip.
    for (int k = 0; k <= 33; ++k) {
        const double a = 2 * M_PI * k / 33;
        glVertex3d(cos(a), sin(a), 0);
        glVertex3d(outer * cos(a), outer * sin(a), 0);
    }
    glEnd();
    glEndList();
}

// The quadrants in drawing order: the stored knot, its place in the
// window (column, row from the lower left) and its disc in the problem's
// records (ul, ur, ll, lr).
struct Quadrant {
    const char* name;
    int column, row, disc;
};
constexpr Quadrant kQuadrants[4] = {{".ll", 0, 0, 2}, {".ul", 0, 1, 0}, {".lr", 1, 0, 3}, {".ur", 1, 1, 1}};

// Accepts null, because the pointer may be over no text before or after a move.
void set_highlight(TextSlot* slot, uint32_t state) {
    if (slot) slot->highlight = state;
}

}  // namespace

void quadrant_view_display() {
    QuadrantViewState& v = quadrant_view;
    params.silent = 1;
    int width = 0, height = 0;
    view_window_size(&width, &height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    v.circle_drawn = false;
    v.circles = 0;
    for (const Quadrant& q : kQuadrants) {
        // In an 800 x 600 window ".ur" (column 1, row 1) gets the 400 x 300 rectangle whose
        // lower-left corner is (400, 300).
        glViewport(q.column * width / 2, q.row * height / 2, width / 2, height / 2);
        recall(q.name, false, false, false);
        const SorvaneQuadrant& disc = sorvane.quadrants[q.disc];
        for (int k = 0; k < 3; ++k) tangles.disc_centre[k] = disc.centre[k];
        tangles.disc_radius = disc.radius;
        glPushMatrix();
        glScaled(v.scale, v.scale, v.scale);
        draw_knot();
        if (q.column == 0) {
            build_circle_list();
            glPushMatrix();
            // Still inside the view scale, so centre and radius are in the knot's own coordinates;
            // a disc of radius 2 gets a ring from 2 to about 2.11.
            glTranslated(disc.centre[0], disc.centre[1], disc.centre[2]);
            glScaled(disc.radius, disc.radius, disc.radius);
            glCallList(v.circle_list);
            glPopMatrix();
            v.circle_drawn = true;
            ++v.circles;
        }
        glPopMatrix();
        // Each quadrant is a scene of its own: its extras pass is closed
        // (the pass's unlit state popped) before the next one opens.
        draw_specials();
        end_extras_lighting();
        glEnable(GL_LIGHTING);
    }
    glViewport(0, 0, width, height);
    glDisable(GL_LIGHTING);
    draw_text_strings(kSlotNstring);
    glEnable(GL_LIGHTING);
    params.silent = 0;
    glutSwapBuffers();
}

void quadrant_view_passive(int x, int y) {
    QuadrantViewState& v = quadrant_view;
    v.hovered = text_slot_at(x, y);
    if (v.hovered != v.highlighted) {
        post_view_redisplay();
        set_highlight(v.highlighted, 0);
        set_highlight(v.hovered, 1);
        v.highlighted = v.hovered;
    }
    // Passive motion comes only with no button held, so no press can still be pending.
    v.armed = nullptr;
}

void quadrant_view_mouse(int, int state, int x, int y) {
    QuadrantViewState& v = quadrant_view;
    if (state == GLUT_DOWN) {
        if (v.hovered && v.hovered == text_slot_at(x, y)) {
            v.armed = v.hovered;
            v.armed->highlight = 2;
            post_view_redisplay();
        } else {
            if (graphics_enabled()) glutSetCursor(GLUT_CURSOR_LEFT_RIGHT);
            mouse_drag_begin(x, y);
        }
        return;
    }
    set_cursor_mode(0, 0);
    TextSlot* armed = v.armed;
    // Leaving the armed text before the release cancels the click; after a view drag nothing is
    // armed and nothing runs.
    const bool run = armed && armed == v.hovered;
    v.hovered = v.armed = nullptr;
    if (run && armed->action[0]) {
        armed->highlight = 0;
        v.highlighted = nullptr;
        post_view_redisplay();
        // The action is copied into a string and the view's slot pointers are already cleared, so
        // the command may change the texts.
        execute_line(std::string(armed->action));
    }
}

void quadrant_view_motion(int x, int y) {
    QuadrantViewState& v = quadrant_view;
    if (!v.armed) {
        mouse_motion(x, y);
        return;
    }
    v.hovered = text_slot_at(x, y);
    // 2 marks the pressed text with the pointer on it, 3 the pressed text once the pointer has
    // left; moving back gives 2 again.
    v.armed->highlight = v.hovered == v.armed ? 2 : 3;
    post_view_redisplay();
}

void register_quadrant_view() {
    InteractionState::Handlers& h = interaction.handlers[kQuadrantViewMode];
    h.display = quadrant_view_display;
    h.mouse = quadrant_view_mouse;
    h.motion = quadrant_view_motion;
    h.passive = quadrant_view_passive;
}
