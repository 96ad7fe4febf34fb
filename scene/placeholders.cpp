#include "scene/placeholders.h"

#include <GL/gl.h>

#include "core/view_hooks.h"

void draw_polyline_rgb(const double* colour, const double* points, int n, int closed) {
    if (!graphics_enabled()) return;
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
