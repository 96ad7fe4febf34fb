// The selection overlay: the proximity map's pair, the hovered component of
// select mode 4, and, while the editing handlers are installed, the hover
// feedback of the current tool, help and information lines, the component
// handles and the utility sphere's handles. Drawn inside the model
// transform, after the knot.
#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "construct/modify.h"
#include "core/parameters.h"
#include "core/util/segments.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "dynamics/bead_deletion.h"
#include "invariants/proximity_map.h"
#include "model/arena.h"
#include "model/utility_sphere.h"
#include "model/view_rotation.h"
#include "models/worm.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/scene.h"
#include "render/tube.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"
#include "ui/camera.h"
#include "ui/edit.h"
#include "ui/manipulate.h"
#include "ui/mouse.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"
#include "ui/select.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

const double* pos(int b) { return arena.bead_pos[b]; }

// Pick, join and drag indices may be -1 for "none", and pos() does no range check, so the drawers
// test an index here before they read its position.
bool bead_valid(int b) { return b >= 0 && b < arena.bead_count; }

// GLUT reports a pressed button as 0 and a released one as 1, so nonzero means no edit is under
// way. The drawers use this to choose between "Click to..." and "Release..." texts.
bool button_up() { return mouse_track.editing_button_state != 0; }

// The comparison is for equality, not for a shared bit: a panel mask holding the edit page
// together with other pages does not count as showing it.
bool edit_page_showing() { return current_panel_mask() == panel_mask_of(kPanelEdit); }

void colour(double r, double g, double b) { glColor3d(r, g, b); }

// Middle of the cylinder that starts at bead b, taken along bead_next. The caller must pass a bead
// that has a cylinder after it.
void midpoint(int b, double* out) {
    const double *p = pos(b), *q = pos(arena.bead_next[b]);
    for (int k = 0; k < 3; k++) out[k] = 0.5 * (p[k] + q[k]);
}

// The size of the bead markers: beads drawn or not.
double marker_radius() {
    // With beads drawn the marker has twice the bead radius. Without them it must still enclose
    // the tube: cradius 0.3 and bradius 0.4 give max(0.6, 0.4) = 0.6, before the hover scale.
    const double r = (draw_state.show_flags & kShowBeads)
                         ? 2 * params.bradius
                         : std::max(2 * params.cradius, params.bradius);
    return r * selection.scale;
}

// Draws a GLUT shape that takes no size argument, so the size comes from scaling the matrix. The
// push and pop keep that scale from the geometry drawn next.
void wire_solid(const double* p, double size, void (*shape)()) {
    glPushMatrix();
    glTranslated(p[0], p[1], p[2]);
    glScaled(size, size, size);
    shape();
    glPopMatrix();
}

void wire_icosahedron(const double* p, double size) { wire_solid(p, size, glutWireIcosahedron); }

// glutWireCube takes an edge length, so 2 * size gives a cube reaching size from its centre along
// each axis, comparable to an icosahedron of that radius.
void wire_cube(const double* p, double size) {
    glPushMatrix();
    glTranslated(p[0], p[1], p[2]);
    glutWireCube(2 * size);
    glPopMatrix();
}

void line(const double* a, const double* b) {
    glBegin(GL_LINES);
    glVertex3dv(a);
    glVertex3dv(b);
    glEnd();
}

// A line from the target (yellow) to the dragged bead (red).
void target_line(const double* target, const double* bead) {
    // The colour is set before each vertex, so with smooth shading the line fades from one to the
    // other and shows which end is the target.
    glBegin(GL_LINES);
    colour(1, 1, 0);
    glVertex3dv(target);
    colour(1, 0, 0);
    glVertex3dv(bead);
    glEnd();
}

// The target is kept in the position slot at index bead_capacity, just past the slots for real
// beads. The position array therefore needs bead_capacity + 1 entries, and pos() with a valid bead
// index does not reach this one.
const double* drag_target() { return arena.bead_pos[arena.bead_capacity]; }

// The dragged bead in red and, in manipulate mode, the target in yellow.
void draw_dragged(bool cube_target) {
    // dragged_bead is used without a check here; both calling drawers test it with bead_valid
    // first.
    const double r = marker_radius();
    colour(1, 0, 0);
    wire_icosahedron(pos(dragged_bead), r);
    if (!manipulate.manipulate) return;
    colour(1, 1, 0);
    if (cube_target)
        wire_cube(drag_target(), r);
    else
        wire_icosahedron(drag_target(), r);
    target_line(drag_target(), pos(dragged_bead));
}

// Shows a pending join, and draws nothing unless both ends are valid beads. It may therefore be
// called on each hover draw, whether or not a drag has found a partner.
void join_feedback() {
    const ManipulateState& m = manipulate;
    if (!bead_valid(m.join_a) || !bead_valid(m.join_b)) return;
    select_help_line("Release mouse to join beads.");
    colour(0, 1, 0);
    line(pos(m.join_a), pos(m.join_b));
    // The factor 2.4 on the larger radius exceeds the at most 2 used by marker_radius, so the
    // green join marker stays visible around a marker already drawn on the same bead.
    const double size = 2.4 * std::max(params.cradius, params.bradius) * selection.scale;
    wire_icosahedron(pos(m.join_a), size);
    wire_icosahedron(pos(m.join_b), size);
}

// u and v must be unit vectors. Rounding can push their dot product slightly past 1, for which
// acos returns NaN, hence the clamp. Perpendicular vectors give dot 0 and 90 degrees.
double angle_degrees(const double* u, const double* v) {
    const double c = std::clamp(vec3_dot(u, v), -1.0, 1.0);
    return std::acos(c) * 180 / kPi;
}

void angle_feedback(int b) {
    const uint32_t flags = selection.flags;
    // An end bead of an open component lacks one of the two neighbours, so it has no angle to
    // show.
    if (!(flags & (kSelectEdgeAngle | kSelectTurningAngle)) || is_open_end_bead(b)) return;
    Vec3 u, v, minus_u;
    // Both vectors point away from b. For neighbours at (-1,0,0) and (1,0,0) around the origin, u
    // and v are opposite: the edge angle is 180 degrees, and the turning angle, measured from -u,
    // is 0. For nonzero edges the two add up to 180.
    vec3_sub(u, pos(arena.bead_prev[b]), pos(b));
    vec3_sub(v, pos(arena.bead_next[b]), pos(b));
    const double lu = vec3_length(u), lv = vec3_length(v);
    // Coincident beads leave a zero vector here instead of dividing by zero.
    if (lu > 0) vec3_scale(u, u, 1 / lu);
    if (lv > 0) vec3_scale(v, v, 1 / lv);
    char text[80];
    if (flags & kSelectEdgeAngle) {
        snprintf(text, sizeof text, "edge angle = %.3f deg", angle_degrees(u, v));
        select_info_line(text);
        colour(1, 0, 0);
        draw_edge_angle_marker(1, pos(b), u, v);
    }
    if (flags & kSelectTurningAngle) {
        vec3_negate(minus_u, u);
        snprintf(text, sizeof text, "turning angle = %.3f deg", angle_degrees(minus_u, v));
        select_info_line(text);
        colour(0, 1, 0);
        draw_edge_angle_marker(1, pos(b), minus_u, v);
    }
}

void length_line(int b) {
    if (!(selection.flags & kSelectLength)) return;
    char text[64];
    snprintf(text, sizeof text, "length = %.3f", vec3_distance(pos(b), pos(arena.bead_next[b])));
    select_info_line(text);
}

// For a cylinder the index is its first bead but the point is its midpoint, so the coordinates
// shown are not those of the numbered bead. r is the distance from the model origin.
void position_lines(int index, const double* point) {
    if (!(selection.flags & kSelectPosition)) return;
    char text[160];
    snprintf(text, sizeof text, "%d: x = %.3f, y = %.3f, z = %.3f, r = %.3f", index, point[0],
             point[1], point[2], vec3_length(point));
    select_info_line(text);
    snprintf(text, sizeof text, "component #%d", comp_of_bead(index));
    select_info_line(text);
    const EditSettings& e = edit_settings;
    // The displacement is measured from the recorded start of the drag, so it needs both a drag in
    // progress and a valid start point.
    if (e.dragging && e.drag_start_valid) {
        Vec3 d;
        vec3_sub(d, point, e.drag_start);
        snprintf(text, sizeof text, "dx = %.3f,  dy = %.3f, dz = %.3f, dr = %.3f", d[0], d[1], d[2],
                 vec3_length(d));
        select_info_line(text);
    }
}

// A red X facing the viewer, a little in front of the point.
void draw_red_x(const double* point) {
    double right[3], up[3], towards[3];
    get_view_axes(right, up, towards);
    // Each bar runs from -L to L and from -half to half. With a larger radius of 0.5, L is 1.5, so
    // a bar is 3 long and 0.15 wide.
    const double L = 3 * std::max(params.bradius, params.cradius), half = 0.05 * L;
    // Both bars are seen from the front whatever the winding.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    colour(1, 0, 0);
    for (int bar = 0; bar < 2; bar++) {
        // The bars lie at 45 and 135 degrees in the plane of the view's right and up axes, so the
        // X keeps its shape on screen however the knot is turned.
        const double a = kPi / 4 + bar * kPi / 2;
        double along[3], across[3], c[3];
        for (int k = 0; k < 3; k++) {
            along[k] = std::cos(a) * right[k] + std::sin(a) * up[k];
            across[k] = -std::sin(a) * right[k] + std::cos(a) * up[k];
            c[k] = point[k] + 0.2 * towards[k];
        }
        glBegin(GL_QUADS);
        for (int corner = 0; corner < 4; corner++) {
            // The corners run (-L,-half), (-L,half), (L,half), (L,-half), going round the outline.
            // Another order could make the quad cross itself.
            const double s = corner < 2 ? -L : L, t = corner == 0 || corner == 3 ? -half : half;
            glVertex3d(c[0] + s * along[0] + t * across[0], c[1] + s * along[1] + t * across[1],
                       c[2] + s * along[2] + t * across[2]);
        }
        glEnd();
    }
    glPopAttrib();
}

// The utility sphere's two handles: 30 pixels right of and above the
// sphere's points along the view's right and up directions.
void draw_sphere_handles() {
    const double* S = utility_sphere.centre;
    const double R = utility_sphere.radius;
    const double* m = view_rotation.knot_rotation;
    gl_colour_packed(specials.colus);
    for (int row = 0; row < 2; row++) {
        double p[3], w[3], handle[3], on_sphere[3], d[3];
        // The index reads row `row` of the column-major rotation, which is the model direction
        // that appears as right (0) or up (1) in the view. With no rotation these are (1,0,0) and
        // (0,1,0).
        for (int k = 0; k < 3; k++) p[k] = S[k] + R * m[4 * k + row];
        world_to_window(w, p);
        // The 30 pixels are added in window space and the depth w[2] is kept, so the gap between
        // sphere and handle does not depend on the zoom.
        w[row] += 30;
        window_to_world(handle, w);
        vec3_sub(d, handle, S);
        const double length = vec3_length(d);
        if (length > 0) vec3_scale(d, d, 1 / length);
        // The line starts where the ray from the centre to the handle leaves the sphere. This is
        // recomputed from the handle because, under perspective, it need not be the point p that
        // was projected.
        for (int k = 0; k < 3; k++) on_sphere[k] = S[k] + R * d[k];
        line(on_sphere, handle);
        // The size is divided by the scale, so a scale of 2 halves it to 0.0665 model units.
        wire_icosahedron(handle, 0.133 / params.scale);
    }
}

void draw_handles() {
    SelectState& s = selection;
    const int n = arena.component_count;
    // Without components there is no handle to draw, and the mean depth below would divide by
    // zero.
    if (n <= 0) return;
    double depth = 0;
    for (int c = 0; c < n; c++) {
        double w[3];
        world_to_window(w, pos(arena.components[c].first));
        depth += w[2];
    }
    // This must be set before the second loop, because component_handle_position places the
    // handles at this depth. First beads at depths 0.4 and 0.6 put all handles at 0.5, and the
    // value stays in `selection` after drawing.
    s.handle_depth = depth / n;
    for (int c = 0; c < n; c++) {
        double window[3], world[3], mid[3];
        component_handle_position(window, world, c);
        const bool selected = arena.components[c].flags & kComponentSelected;
        const double face[3] = {selected ? 1.0 : 0.4, selected ? 0.7 : 0.5, selected ? 0.4 : 0.6};
        glPushMatrix();
        glTranslated(world[0], world[1], world[2]);
        // GLUT's dodecahedron has radius √3 and its octahedron radius 1, so the smaller factor
        // still gives the larger handle when selected: about 0.52 against 0.4, both times 0.35 /
        // scale.
        const double size = 0.35 / params.scale * (selected ? 0.3 : 0.4);
        glScaled(size, size, size);
        colour(0, 0, 0);
        selected ? glutWireDodecahedron() : glutWireOctahedron();
        // The solid is drawn at 94 percent inside the black wire shape, so the edges stand clear
        // of the faces and show as an outline.
        glScaled(0.94, 0.94, 0.94);
        colour(face[0], face[1], face[2]);
        selected ? glutSolidDodecahedron() : glutSolidOctahedron();
        glPopMatrix();
        // The matrix has been popped, so the connecting line is in model coordinates. It takes the
        // face colour set above and leads to the first cylinder's midpoint, from which the handle
        // was placed.
        midpoint(arena.components[c].first, mid);
        line(world, mid);
    }
}

void draw_proximity_pair() {
    const ProximityPair pair = proximity_map_pair();
    if (!pair.shown || arena.bead_count < 4 || !bead_valid(pair.first) || !bead_valid(pair.second))
        return;
    glLineWidth(static_cast<float>(pair.line_width));
    colour(0, 1, 0);
    const double size = 1.2 * params.bradius * selection.scale;
    double a[3], b[3];
    // Type 1 pairs are cylinders, each named by its first bead; the other types mark the beads
    // themselves. Either way a and b must be set here, as the ends of the red line below.
    if (pair.type == 1) {
        for (int bead : {pair.first, pair.second})
            draw_wire_cylinder(pos(bead), pos(arena.bead_next[bead]), 1.2 * params.cradius);
        // The closest points of the two segments go into a and b, so the red line shows the actual
        // gap between the cylinders rather than joining two beads.
        segment_distance(pos(pair.first), pos(arena.bead_next[pair.first]), pos(pair.second),
                         pos(arena.bead_next[pair.second]), a, b);
    } else {
        void (*shape)() = pair.type == 4 ? glutWireDodecahedron : glutWireIcosahedron;
        wire_solid(pos(pair.first), size, shape);
        wire_solid(pos(pair.second), size, shape);
        vec3_copy(a, pos(pair.first));
        vec3_copy(b, pos(pair.second));
    }
    // Type 4 pairs are marked by their dodecahedra alone, without a connecting line.
    if (pair.type != 4) {
        glLineWidth(static_cast<float>(2 * pair.line_width));
        colour(1, 0, 0);
        line(a, b);
    }
    // The width is put back at once, since the rest of the overlay is drawn within the same saved
    // attributes and would otherwise inherit the thick lines.
    glLineWidth(1);
}

// The hovered component of select mode 4 as a wire tube a little wider
// than it is drawn: 1.3 times the smooth tube's radius when the knot is
// drawn as smooth tubes, else 1.3 times the cylinders' radius (the tube is
// always streamed with the smooth tube's radius).
void draw_hovered_component() {
    const int c = selection.hovered_component;
    if (c < 0 || c >= arena.component_count) return;
    const ComponentRecord& rec = arena.components[c];
    // The tube code reads its radii from the global parameters, so they are changed for this one
    // draw and restored at the end. A return added in between would leave the knot fatter, and
    // more so with each redraw.
    const double saved_cradius = params.cradius, saved_sradius = params.sradius;
    const bool smooth = draw_state.show_flags & kShowSmoothTubes;
    params.cradius *= 1.3;
    // params.cradius is already enlarged here, so it must not be multiplied again. With cradius
    // 0.2 and sradius 0.3, the wire tube gets 0.39 over smooth tubes and 0.26 over cylinders.
    params.sradius = smooth ? 1.3 * saved_sradius : params.cradius;
    // The polygon attribute group holds both the fill mode and the culling switch, so one pop
    // restores the two changes below.
    glPushAttrib(GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_CULL_FACE);
    gl_colour_packed(specials.cols);
    sync_tube_resolution();
    quad.component = c;
    tube.last_bead_coloured = -1;
    tube_path_restart(1);
    // A closed component has a cylinder from its last bead back to the first, an open one does
    // not, so its path ends one bead earlier.
    stream_smooth_tube(c, rec.closed ? rec.last : rec.last - 1);
    glPopAttrib();
    params.cradius = saved_cradius;
    params.sradius = saved_sradius;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text rows and markers.

void select_help_line(const char* text) {
    // With help turned off this returns without using up a row. Otherwise each call moves one row
    // down, so the order of calls is the order on screen.
    SelectState& s = selection;
    if (!(s.flags & kSelectHelp)) return;
    const double width = text_width_default(text);
    // Centres the text: 200 pixels of text in an 800 pixel window start at x = 300. Window y
    // counts from the bottom.
    const double w[3] = {(windows.records[0].reshaped_width - width) / 2, s.help_row, 0.1};
    double p[3];
    // The overlay is drawn inside the model transform, so the window position is turned back into
    // a model point for the text to land on the intended pixel. The small depth puts help near the
    // viewer.
    window_to_world(p, w);
    colour(1, 0.9, 0.8);
    draw_text_3d(1, text, p[0], p[1], p[2]);
    s.help_row -= 15;
}

// Unlike the help line this tests no flag; the callers decide whether their line is wanted. Rows
// go down by 15 from the start set in draw_selection_overlay: 580, 565, 550 in a window 600 high.
void select_info_line(const char* text) {
    SelectState& s = selection;
    const double w[3] = {20, s.info_row, 0.5};
    double p[3];
    window_to_world(p, w);
    colour(1, 0.8, 0.6);
    draw_text_3d(1, text, p[0], p[1], p[2]);
    s.info_row -= 15;
}

void draw_edge_angle_marker(double radius, const double* point, const double* u,
                            const double* v) {
    // u and v must be unit vectors; the clamp keeps rounding from making the angle NaN.
    const double A = std::acos(std::clamp(vec3_dot(u, v), -1.0, 1.0));
    Vec3 w, wu;
    vec3_cross(w, u, v);
    const double length = vec3_length(w);
    if (length > 0) vec3_scale(w, w, 1 / length);
    // wu is perpendicular to u in the plane of both vectors, on v's side, so cos(t) u + sin(t) wu
    // sweeps from u at t = 0 to v at t = A. For u = (1,0,0) and v = (0,1,0), w is (0,0,1) and wu
    // equals v.
    vec3_cross(wu, w, u);
    // The number of triangles grows with the angle: 90 degrees is 1.571 radians, giving 16. Very
    // small angles still get 2.
    const int n = std::max(2, static_cast<int>(A * 10.2));
    glPushAttrib(GL_ENABLE_BIT);
    // The winding of the fan depends on u, v and the view, so with culling on it could vanish from
    // one side.
    glDisable(GL_CULL_FACE);
    glNormal3d(0, 0, 1);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3dv(point);
    for (int i = 0; i <= n; i++) {
        const double t = A * i / n;
        glVertex3d(point[0] + radius * (std::cos(t) * u[0] + std::sin(t) * wu[0]),
                   point[1] + radius * (std::cos(t) * u[1] + std::sin(t) * wu[1]),
                   point[2] + radius * (std::cos(t) * u[2] + std::sin(t) * wu[2]));
    }
    glEnd();
    glPopAttrib();
}

// Shows along which axes the current constraint lets a bead move. Constraint 1 draws no cross.
void draw_bead_cross(const double* point) {
    const uint32_t constraint = edit_settings.constraint;
    if (constraint == 1) return;
    colour(1, 0.6, 0.2);
    for (int axis = 0; axis < 3; axis++) {
        double move[3] = {0, 0, 0};
        move[axis] = 1;
        // A unit move along the axis is passed through the constraint, which edits it in place. If
        // that component comes back zero the axis is blocked and gets no line; otherwise the line
        // reaches 1.5 model units each way.
        constrain_move(constraint, move);
        if (move[axis] == 0) continue;
        double a[3], b[3];
        vec3_copy(a, point);
        vec3_copy(b, point);
        a[axis] -= 1.5;
        b[axis] += 1.5;
        line(a, b);
    }
}

// ---------------------------------------------------------------------------
// Hover drawers.

void hover_draw_nothing() {}

void hover_draw_default() {
    const PickResult& p = selection.pick;
    // For a handle the index names a component, so this case must be settled before the index is
    // tested or used as a bead below.
    if (p.kind == kPickHandle) {
        if (p.index < 0 || p.index >= arena.component_count) return;
        select_help_line(arena.components[p.index].flags & kComponentSelected
                             ? "Click to unselect this component."
                             : "Click to select this component.");
        return;
    }
    if (!bead_valid(p.index) || (p.kind != kPickBead && p.kind != kPickCylinder)) return;
    double point[3];
    if (p.kind == kPickBead) {
        if (bead_valid(dragged_bead)) {
            draw_dragged(false);
        } else {
            colour(1, 0.8, 0.5);
            wire_icosahedron(pos(p.index), marker_radius());
        }
        vec3_copy(point, pos(p.index));
    } else {
        colour(0, 1, 1);
        draw_wire_cylinder(pos(p.index), pos(arena.bead_next[p.index]),
                           std::max(2 * params.cradius, params.bradius) * selection.scale);
        midpoint(p.index, point);
    }
    // The order of these calls sets the order of the text rows: position first, then the
    // cylinder's length or the bead's angles.
    position_lines(p.index, point);
    join_feedback();
    if (p.kind == kPickCylinder) length_line(p.index);
    if (manipulate.tool == kToolMove) {
        if (p.kind == kPickBead) angle_feedback(p.index);
        draw_bead_cross(point);
        select_help_line(button_up() ? "Click to move" : "Move to new position (may change knot type)");
    } else if (manipulate.tool == kToolLength && p.kind == kPickCylinder) {
        select_help_line(button_up() ? "Click to change cylinder length"
                                     : "Mouse left to reduce length, mouse right to increase");
    }
}

void hover_draw_delete() {
    const PickResult& p = selection.pick;
    // This does not rule out a handle pick, whose component number may also be a valid bead
    // number. The final else returns for it, before the X would use an unset point.
    if (!bead_valid(p.index)) return;
    double point[3];
    colour(1, 0.6, 0);
    if (p.kind == kPickBead) {
        wire_icosahedron(pos(p.index), 2 * params.bradius * selection.scale);
        select_help_line(button_up() ? "Click to delete bead" : "Release button to delete bead");
        vec3_copy(point, pos(p.index));
    } else if (p.kind == kPickCylinder) {
        draw_wire_cylinder(pos(p.index), pos(arena.bead_next[p.index]),
                           2 * params.cradius * selection.scale);
        select_help_line(button_up() ? "Click to cut string" : "Release button to cut string");
        midpoint(p.index, point);
    } else {
        return;
    }
    draw_red_x(point);
}

void hover_draw_split() {
    const PickResult& p = selection.pick;
    if (p.kind != kPickCylinder || !bead_valid(p.index)) return;
    select_help_line("Click to split cylinder");
    colour(1, 1, 0);
    const double r = std::max(2 * params.cradius, params.bradius) * selection.scale;
    draw_wire_cylinder(pos(p.index), pos(arena.bead_next[p.index]), r);
    double mid[3];
    midpoint(p.index, mid);
    wire_icosahedron(mid, marker_radius());
    length_line(p.index);
}

void hover_draw_loop() {
    const PickResult& p = selection.pick;
    if ((p.kind != kPickBead && p.kind != kPickCylinder) || !bead_valid(p.index)) return;
    const LoopGeometry g = loop_geometry(p.kind, p.index);
    colour(0.2, 1, 0.2);
    double previous[3];
    g.bead(g.beads - 1, previous);
    for (int k = 0; k < g.beads; k++) {
        double b[3];
        g.bead(k, b);
        wire_icosahedron(b, params.bradius * selection.scale);
        line(previous, b);
        line(b, g.centre);
        vec3_copy(previous, b);
    }
    select_help_line("Click to add loop.");
}

void hover_draw_flex() {
    const PickResult& p = selection.pick;
    if (p.kind != kPickBead || !bead_can_flex(p.index)) return;
    const int b = p.index;
    const double *prev = pos(arena.bead_prev[b]), *next = pos(arena.bead_next[b]);
    double target[3];
    // The bead is mirrored through the midpoint of its neighbours. With neighbours (0,0,0) and
    // (2,0,0), a bead at (1,1,0) goes to (1,-1,0). The two edge lengths are swapped, not changed.
    for (int k = 0; k < 3; k++) target[k] = prev[k] + next[k] - pos(b)[k];
    const double size = 2 * params.bradius * selection.scale;
    colour(1, 1, 1);
    wire_icosahedron(pos(b), size);
    colour(1, 0.6, 0);
    wire_icosahedron(target, size);
    // The strip shows the two edges as they would run after the flex.
    glBegin(GL_LINE_STRIP);
    glVertex3dv(prev);
    glVertex3dv(target);
    glVertex3dv(next);
    glEnd();
    if (button_up()) select_help_line("Click to flex bead");
    char text[160];
    snprintf(text, sizeof text, "Current location: %f %f %f", pos(b)[0], pos(b)[1], pos(b)[2]);
    select_info_line(text);
    snprintf(text, sizeof text, "Flex to : %f %f %f", target[0], target[1], target[2]);
    select_info_line(text);
}

void hover_draw_worm() {
    const PickResult& p = selection.pick;
    if (p.kind != kPickBead || !bead_valid(p.index)) return;
    const WormSegment* s = worm_find_segment(p.index);
    // Null means the bead has no worm segment, so there are no angles to show.
    if (!s) return;
    colour(1, 1, 1);
    wire_icosahedron(pos(p.index), 2 * params.bradius * selection.scale);
    char text[160];
    if (button_up()) {
        static const char* const kAngles[3] = {"theta", "phi", "tau"};
        // worm_angle indexes the names directly, so it must stay within 0 to 2.
        snprintf(text, sizeof text, "Click and drag to modify %s%s", kAngles[manipulate.worm_angle],
                 manipulate.worm_to_end ? " (to end)" : "");
        select_help_line(text);
    }
    snprintf(text, sizeof text, "%d: theta = %f, phi = %f, tau = %f", p.index, s->theta * 180 / kPi,
             s->phi * 180 / kPi, s->tau * 180 / kPi);
    select_info_line(text);
}

void hover_draw_depth_drag() {
    const PickResult& p = selection.pick;
    // A drag in progress comes before the pick, so the feedback stays on the dragged bead even
    // when the pointer is over something else.
    if (bead_valid(dragged_bead)) {
        draw_dragged(true);
        return;
    }
    if (p.kind != kPickBead || !bead_valid(p.index)) return;
    if (manipulate.depth_direction > 0)
        colour(1, 1, 0);
    else
        colour(0, 1, 1);
    wire_cube(pos(p.index), marker_radius());
}

void hover_draw_drag() {
    const PickResult& p = selection.pick;
    if (bead_valid(dragged_bead)) {
        draw_dragged(false);
    } else if (p.kind == kPickBead && bead_valid(p.index)) {
        colour(1, 1, 1);
        wire_icosahedron(pos(p.index), marker_radius());
        // Drawing also records the bead here. The value is left alone when the pointer moves off,
        // so it holds the last bead hovered rather than -1.
        edit_settings.last_hovered_bead = p.index;
    }
    join_feedback();
}

// ---------------------------------------------------------------------------
// The overlay.

void draw_selection_overlay() {
    // The overlay needs a usable GL context and an open view window; the text rows also depend on
    // that window's size.
    if (!scene_gl_ready() || !windows.records[0].open) return;
    SelectState& s = selection;
    // The drawers change colour, line width and enables freely and rely on this one push to
    // restore them. Lighting is switched off so that the colours appear as set.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    draw_proximity_pair();
    // This and the proximity pair do not depend on the editing handlers; what follows is drawn
    // only while those are installed.
    if (s.mode == 4) draw_hovered_component();
    if (manipulate.handlers) {
        // Both rows restart on each draw, because every text line moves them. They must be set
        // before a hover drawer runs, or the text would creep down from one redraw to the next.
        s.info_row = windows.records[0].reshaped_height - 20;
        s.help_row = 75;
        if (s.pick.kind != kPickNothing) {
            if (s.hover_drawer) s.hover_drawer();
        } else if (button_up() && edit_page_showing()) {
            select_help_line("Click on a bead or a cylinder to edit it");
            select_help_line("Click on background for usual view change operations");
            select_help_line(
                "Click on component handles to select component (Ctrl-A selects all, Ctrl-Z "
                "toggles selected)");
            select_help_line("DEL deletes selected components, SHIFT-DEL keeps selected");
        }
        // Handles are drawn whatever the pick is, and drawing them also refreshes the handle depth
        // that component_handle_position works with.
        if ((s.flags & kSelectHandles) && edit_page_showing()) draw_handles();
        if (specials.flags & kSpecialSphere) draw_sphere_handles();
    }
    glPopAttrib();
}
