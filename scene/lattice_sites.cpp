/*
 * Draws the sites in a single GL_POINTS batch: the visitor calls emit for the sites between
 * glBegin and glEnd, and a PointPass carries the current colour from one call to the next.
 */
#include "scene/lattice_sites.h"

#include <GL/gl.h>

#include "core/view_hooks.h"
#include "dynamics/bfacf.h"

namespace {

struct PointPass {
    int colour = -1;   // the pass whose colour is current: 1 occupied, 0 empty
};

void emit(const int32_t world[3], bool occupied, void* data) {
    PointPass& pass = *static_cast<PointPass*>(data);
    // The starting -1 equals neither 0 nor 1, so the first site sets a colour.
    if (pass.colour != static_cast<int>(occupied)) {
        glColor3dv(occupied ? bfacf.occupied_colour : bfacf.empty_colour);
        pass.colour = occupied;
    }
    glVertex3i(world[0], world[1], world[2]);
}

}  // namespace

void bfacf_draw_lattice_sites() {
    if (!graphics_enabled() || !bfacf.knot) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    PointPass pass;
    glBegin(GL_POINTS);
    bfacf_visit_display_sites(emit, &pass);
    glEnd();
    glPopAttrib();
}
