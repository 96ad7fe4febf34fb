/*
 * Draws the rotors with lighting and texturing off: rotors_draw saves the GL state it changes,
 * passes each rotor to draw_rotor and restores the state afterwards. In draw_rotor the flags act
 * in steps, so a shown rotor that is not enabled still gets its curve but neither line nor marker.
 */
#include "scene/rotor_drawing.h"

#include <GL/gl.h>

#include "core/view_hooks.h"
#include "dynamics/rotors.h"
#include "model/arena.h"
#include "scene/edge.h"
#include "scene/markers.h"

void draw_rotor(const Rotor& r) {
    if (!(r.flags & kRotorShown)) return;
    draw_polyline_rgb(r.colour, r.curve.empty() ? nullptr : r.curve.front().data(),
                      static_cast<int>(r.curve.size()), (r.flags & kRotorClosed) != 0);
    if (!(r.flags & kRotorEnabled)) return;
    // The bead number is checked against the present count because it indexes arena.bead_pos
    // directly.
    if (r.attachment != kAttachNone && r.acting_bead >= 0 && r.acting_bead < arena.bead_count)
        draw_segment(r.point, arena.bead_pos[r.acting_bead]);
    draw_marker_solid(r.point, r.flags & kRotorOn ? kMarkerIcosahedron : kMarkerTetrahedron,
                      rotor_state.marker_scale);
}

void rotors_draw() {
    if (!graphics_enabled() || rotor_state.rotors.empty()) return;
    // Lines and markers in the rotors' own colours, whatever lighting and
    // texture the knot left on.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    for (const Rotor& r : rotor_state.rotors) draw_rotor(r);
    glPopAttrib();
}
