/*
 * Moves and scales a wire solid to its point inside a pushed matrix, so the caller's matrix comes
 * back unchanged.
 */
#include "scene/markers.h"

#include <GL/gl.h>

#include "core/view_hooks.h"
#include "scene/solids.h"

void draw_marker_solid(const double* point, int kind, double scale) {
    if (!graphics_enabled()) return;
    glPushMatrix();
    glTranslated(point[0], point[1], point[2]);
    glScaled(scale, scale, scale);
    if (kind != kMarkerTetrahedron) wire_icosahedron();
    else wire_tetrahedron();
    glPopMatrix();
}
