/*
 * Answers script queries about the beads of a one-component knot from the arena, and draws plain
 * lines in OpenGL's immediate mode; the drawers do nothing without graphics.
 */
#include "scene/edge.h"

#include <GL/gl.h>

#include <cstring>

#include "core/messages.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "model/arena.h"

void draw_polyline_rgb(const double* colour, const double* points, int n, int closed) {
    if (!graphics_enabled()) return;
    // The colour stays current after the call. draw_segment sets none, so it draws in whatever
    // colour was set last.
    glColor3dv(colour);
    glBegin(closed ? GL_LINE_LOOP : GL_LINE_STRIP);
    for (int k = 0; k < n; k++) glVertex3dv(points + 3 * k);
    glEnd();
}

void draw_segment(const double* a, const double* b) {
    if (!graphics_enabled()) return;
    glBegin(GL_LINES);
    glVertex3dv(a);
    glVertex3dv(b);
    glEnd();
}

// Prints nothing at all when its conditions do not hold: scripts read its
// lines as numbers.
static void edge_command(COMMAND_ARGS) {
    if (nargs < 1 || arena.component_count != 1 || arena.bead_count < 1) return;
    if (std::strcmp(words[1], "last") == 0) {
        // Prints the two ends of the edge that closes the knot, from the last bead back to bead 0.
        const double* a = arena.bead_pos[arena.bead_count - 1];
        const double* b = arena.bead_pos[0];
        message_printf("%f %f %f %f %f %f\n", a[0], a[1], a[2], b[0], b[1], b[2]);
    } else if (std::strcmp(words[1], "incident") == 0) {
        const int n = ivals[1];
        if (n < 0 || n >= arena.bead_count) return;
        const int prev = arena.bead_prev[n], next = arena.bead_next[n];
        // A negative neighbour means there is no edge on that side, so no lengths are printed.
        if (prev < 0 || next < 0) return;
        message_printf("%f %f\n", point_distance(arena.bead_pos[n], arena.bead_pos[prev]),
                       point_distance(arena.bead_pos[n], arena.bead_pos[next]));
    }
}

void register_edge_command() { register_command("edge", edge_command); }
