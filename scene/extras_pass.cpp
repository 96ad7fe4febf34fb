/*
 * Draws the helper items laid over or beside the knot (labels, axes, grids, arrows, spheres,
 * holder glyphs, a background picture) and loads the picture and the arrow shape some of them
 * need. scene_draw_extras runs first and goes through draw_specials, which draws its lit items,
 * then pushes the lighting state, turns lighting off and draws the rest. That push outlives the
 * call: it is counted in extras_pass and undone by end_extras_lighting. Drawing supplied by other
 * modules is reached through extras_hooks, and an item whose hook is empty is skipped. The bead
 * frame functions turn a bead's neighbours and a reference direction into a matrix for placing
 * objects on the strand.
 */
#include "scene/extras_pass.h"
#include "scene/blocks.h"
#include "scene/scenery.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/values.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/measure_axes.h"
#include "model/utility_sphere.h"
#include "model/view_rotation.h"
#include "render/arrow.h"
#include "render/draw.h"
#include "render/extras.h"
#include "render/geometry_sink.h"
#include "render/materials.h"
#include "render/stereo.h"
#include "render/textures.h"
#include "render/scene.h"
#include "scene/bitmap_text.h"
#include "scene/info_texts.h"
#include "scene/specials.h"
#include "scene/txt.h"
#include "scene/viewport_overlay.h"
#include "tangles/holders.h"

// Each hook is tested before it is called, so a hook left empty leaves its item out, or makes the
// loader that needs it complain and return false.
ExtrasHooks extras_hooks;
// Shared by the drawers and the loaders: the background image with its texture, the arrow display
// list, and the number of lighting pushes still to be popped.
ExtrasPassState extras_pass;

namespace {

// The proportions of the display pass's vectors, in `ascale` units.
void standard_arrow(const double* start, const double* direction) {
    draw_arrow(start, direction, params.fscale, 7.0, 22.0, 42.0, 12.0);
}

// One segment sent through the geometry sink, unlike the axes and the square grid, which call
// glVertex directly.
void sink_line(const double* a, const double* b) {
    sink.begin_line_strip();
    sink.vertex(a);
    sink.vertex(b);
    sink.end_line_strip();
}

// DRAWER takes no arguments and must draw a sphere of radius 1 about the origin; the matrix alone
// carries it to the utility sphere's place and size.
void at_utility_sphere(void (*drawer)()) {
    glPushMatrix();
    glTranslated(utility_sphere.centre[0], utility_sphere.centre[1], utility_sphere.centre[2]);
    glScaled(utility_sphere.radius, utility_sphere.radius, utility_sphere.radius);
    drawer();
    glPopMatrix();
}

void draw_fixed_axes_arrows() {
    call_display_list(2);
    const double origin[3] = {0, 0, 0};
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto& axis : axes) standard_arrow(origin, axis);
}

void draw_attitude_arrows() {
    call_display_list(2);
    for (int c = 0; c < arena.component_count; c++) {
        const ComponentRecord& rec = arena.components[c];
        const int n = rec.last - rec.first + 1;
        // One bead has no axis and two have no definite second one, so such short components get
        // no arrow.
        if (n <= 2) continue;
        double mean[3] = {0, 0, 0};
        for (int b = rec.first; b <= rec.last; b++)
            for (int k = 0; k < 3; k++) mean[k] += arena.bead_pos[b][k] / n;
        double axis[3] = {0, 0, 0}, second[3] = {0, 0, 0};
        principal_moments(axis, second, rec.first, rec.last, mean);
        // The arrow starts at the component's centroid, the mean of its bead positions; the second
        // axis is computed but not drawn.
        standard_arrow(mean, axis);
    }
}

void draw_background_quad() {
    const BackgroundImage& im = extras_pass.image;
    if (!im.texture) return;
    // The zoom multiplies the corners and the depth alike, while the offset is added unscaled:
    // zoom 2, depth -10 and offset 1 give z = -19.
    const double f = im.zoom, z = f * im.depth + im.z_offset;
    const double x0 = im.lower_left[0] * f, y0 = im.lower_left[1] * f;
    const double x1 = im.upper_right[0] * f, y1 = im.upper_right[1] * f;
    // White, because the default texture mode multiplies the texture by the current colour and any
    // other colour would tint the image.
    glColor3d(1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, im.texture);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex3d(x0, y0, z);
    glTexCoord2d(1, 0);
    glVertex3d(x1, y0, z);
    glTexCoord2d(1, 1);
    glVertex3d(x1, y1, z);
    glTexCoord2d(0, 1);
    glVertex3d(x0, y1, z);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void label_text(const char* text, const double* p) {
    draw_bitmap_text(font_8x13(), text, p[0], p[1], p[2]);
}

void draw_labels() {
    char text[64];
    // This mode numbers all beads, hidden components included, and returns before the component
    // names and the block labels.
    if (params.HVA) {
        gl_colour_packed(specials.cola);
        for (int b = 0; b < arena.bead_count; b++) {
            snprintf(text, sizeof text, "  %d", b);
            label_text(text, arena.bead_pos[b]);
        }
        return;
    }
    // The view's axes in model coordinates, so that the labels can be shifted across the screen or
    // along the line of sight whatever the rotation.
    double X[3], Y[3], Z[3];
    get_view_axes(X, Y, Z);
    for (int c = 0; c < arena.component_count; c++) {
        const ComponentRecord& rec = arena.components[c];
        if (rec.flags & kComponentHidden) continue;
        if (params.label_mode == 3) {
            // Lifts the label along the view's z axis by the larger tube radius plus a margin, so
            // that the tube does not swallow it.
            const double d = std::max(params.sradius, params.cradius) + 0.2;
            double p[3];
            // A closed component gets one number, midway between its first and last beads, where
            // the ring joins; an open one is marked at both ends, for example "f2" and "l2" for
            // component 2.
            if (rec.closed) {
                for (int k = 0; k < 3; k++)
                    p[k] = 0.5 * (arena.bead_pos[rec.first][k] + arena.bead_pos[rec.last][k]) +
                           d * Z[k];
                snprintf(text, sizeof text, "%d", c);
                draw_bitmap_text(helvetica_18(), text, p[0], p[1], p[2]);
            } else {
                for (int k = 0; k < 3; k++) p[k] = arena.bead_pos[rec.first][k] + d * Z[k];
                snprintf(text, sizeof text, "f%d", c);
                draw_bitmap_text(helvetica_18(), text, p[0], p[1], p[2]);
                for (int k = 0; k < 3; k++) p[k] = arena.bead_pos[rec.last][k] + d * Z[k];
                snprintf(text, sizeof text, "l%d", c);
                draw_bitmap_text(helvetica_18(), text, p[0], p[1], p[2]);
            }
        } else {
            const double length = params.cyl_rad + 1.022;
            for (int b = rec.first; b <= rec.last; b++) {
                const double* p = arena.bead_pos[b];
                int next = arena.bead_next[b];
                // The last bead of an open component has no successor. The edge then becomes zero,
                // both dot products are 0, and the label goes along X.
                if (next < 0) next = b;
                double e[3];
                vec3_sub(e, arena.bead_pos[next], p);
                // Across the edge on the screen, and away from the origin.
                const bool along_x = std::fabs(vec3_dot(e, X)) <= std::fabs(vec3_dot(e, Y));
                double u[3];
                vec3_copy(u, along_x ? X : Y);
                // Turned so that the label points away from the origin, which tends to put it
                // outside the knot.
                if (vec3_dot(p, u) <= 0) vec3_negate_inplace(u);
                double end[3], at[3];
                for (int k = 0; k < 3; k++) end[k] = at[k] = p[k] + length * u[k];
                gl_colour_packed(specials.colb);
                sink_line(p, end);
                // Bitmap text runs to the right from its position, so a label on the left side is
                // moved further left to keep it from running back over its line.
                if (along_x && vec3_dot(u, X) < 0)
                    for (int k = 0; k < 3; k++) at[k] -= 0.6 * X[k];
                // The mass is shown in rounded hundredths, so 0.25 reads as 25; without a mass
                // array the labels show 0.
                const int weight =
                    static_cast<int>(std::lround(100 * (arena.bead_rmass ? arena.bead_rmass[b] : 0)));
                if (params.label_mode == 1)
                    snprintf(text, sizeof text, "%d", weight);
                else if (params.label_mode == 2)
                    snprintf(text, sizeof text, "%d:%d", b, weight);
                else
                    snprintf(text, sizeof text, "%d", b);
                gl_colour_packed(specials.colc);
                label_text(text, at);
            }
        }
        // Component names are repeated at every 15th bead, in mode 3 too: a component of 40 beads
        // is named at its beads 0, 15 and 30, counted from its first.
        for (int b = rec.first; b <= rec.last; b += 15) {
            int next = arena.bead_next[b];
            if (next < 0) next = b;
            double w[3], perp[3], n[3], cross[3], end[3];
            vec3_sub(w, arena.bead_pos[next], arena.bead_pos[b]);
            vec3_perpendicular(perp, w);
            vec3_cross(cross, perp, w);
            vec3_normalize(n, cross);
            // The leader line ends beyond the next bead, pushed out at right angles to the edge by
            // 3.5 cylinder radii to clear the tube.
            for (int k = 0; k < 3; k++)
                end[k] = arena.bead_pos[b][k] + w[k] + 3.5 * params.cyl_rad * n[k];
            gl_colour_packed(specials.cold);
            sink_line(arena.bead_pos[b], end);
            if (rec.name[0])
                snprintf(text, sizeof text, "%s (%d)", rec.name, c);
            else
                snprintf(text, sizeof text, " Comp #%d", c);
            label_text(text, end);
        }
    }
    if (extras_hooks.block_labels) {
        gl_colour_packed(0xFF99CCFF);
        extras_hooks.block_labels();
    }
}

void draw_axes() {
    const double L = specials.axis_length;
    const double ends[3][3] = {{L, 0, 0}, {0, L, 0}, {0, 0, L}};
    const PackedColour colours[3] = {specials.colx, specials.coly, specials.colz};
    glBegin(GL_LINES);
    for (int k = 0; k < 3; k++) {
        gl_colour_packed(colours[k]);
        glVertex3d(0, 0, 0);
        glVertex3dv(ends[k]);
    }
    glEnd();
    // The labels wait for glEnd, as OpenGL allows little more than vertex data between glBegin and
    // glEnd and raster text is not part of it.
    gl_colour_packed(specials.colt);
    for (int k = 0; k < 3; k++)
        draw_scene_text(1, specials.font, specials.axis_labels[k].c_str(), ends[k][0], ends[k][1],
                        ends[k][2]);
}

// Grid lines x = t and y = t across [-L, L] for t = -L + 2 L k / steps,
// leaving out every EVERY-th one (0: none left out).
void grid_lines(int steps, int every, double L) {
    glBegin(GL_LINES);
    for (int k = 0; k <= steps; k++) {
        if (every && k % every == 0) continue;
        const double t = -L + 2 * L * k / steps;
        glVertex3d(t, -L, 0);
        glVertex3d(t, L, 0);
        glVertex3d(-L, t, 0);
        glVertex3d(L, t, 0);
    }
    glEnd();
}

void draw_grid() {
    glPushMatrix();
    glTranslated(0, 0, specials.grz);
    if (params.grmode & 1)
        draw_square_grid(specials.colG, specials.colg, params.grmajor, params.grminor,
                         params.grsize);
    if (params.grmode & 2) {
        gl_colour_packed(specials.colg);
        // The fine spokes run from radius 1 to 10 and leave the centre to the main ones. The ring
        // step of 1.02 keeps the fine rings off the main rings at 5 and 10: the fifth lies at 5.1
        // and the last at 9.18.
        draw_polar_grid(4 * params.grradials, 0.1, 10.0, 1.02);
        gl_colour_packed(specials.colG);
        draw_polar_grid(params.grradials, 0.0, 10.0, 5.0);
    }
    glPopMatrix();
}

// The holder glyph in its own frame: a flat ring, and an L-shaped plate
// with a slanted stroke on its back.
void draw_holder_glyph() {
    const PackedColour bg = static_cast<PackedColour>(params.background);
    // The mask drops the top byte, so only the three colour bytes decide. The ring is black on
    // white and white on any other background.
    const bool white_background = (bg & 0xFFFFFF) == 0xFFFFFF;
    const double ring = white_background ? 0.0 : 1.0;
    glColor3d(ring, ring, ring);
    glBegin(GL_QUADS);
    glNormal3d(0, 0, 1);
    for (int k = 0; k < 33; k++) {
        const double a0 = 2 * M_PI * k / 33, a1 = 2 * M_PI * (k + 1) / 33;
        glVertex3d(0.9 * std::cos(a0), 0.9 * std::sin(a0), 0);
        glVertex3d(1.0 * std::cos(a0), 1.0 * std::sin(a0), 0);
        glVertex3d(1.0 * std::cos(a1), 1.0 * std::sin(a1), 0);
        glVertex3d(0.9 * std::cos(a1), 0.9 * std::sin(a1), 0);
    }
    glEnd();
    // The L: a bar and a foot, each a box between z = -0.04 and 0.04.
    const double boxes[2][4] = {{-0.08, -0.72, 0.08, 0.72}, {0.08, -0.72, 0.48, -0.56}};
    // Anaglyph stereo separates the eyes by colour, so the front is then a neutral grey; -1 is a
    // marker that selects the orange below.
    const double front = anaglyph_mode_on() ? 0.7 : -1;
    for (const auto& r : boxes) {
        const double x0 = r[0], y0 = r[1], x1 = r[2], y1 = r[3];
        if (front < 0)
            glColor3d(1.0, 0.7, 0.4);
        else
            glColor3d(front, front, front);
        glBegin(GL_QUADS);
        glNormal3d(0, 0, 1);
        glVertex3d(x0, y0, 0.04);
        glVertex3d(x1, y0, 0.04);
        glVertex3d(x1, y1, 0.04);
        glVertex3d(x0, y1, 0.04);
        glColor3d(0.5, 0.5, 0.5);
        glNormal3d(0, 0, -1);
        glVertex3d(x0, y0, -0.04);
        glVertex3d(x0, y1, -0.04);
        glVertex3d(x1, y1, -0.04);
        glVertex3d(x1, y0, -0.04);
        const double sides[4][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1},
                                    {x0, y1, x0, y0}};
        for (const auto& s : sides) {
            // The sides go counter-clockwise seen from +z, so (dy, -dx) points outwards: the bar's
            // bottom edge, from x = -0.08 to 0.08, gives (0, -0.16, 0).
            glNormal3d(s[3] - s[1], s[0] - s[2], 0);
            glVertex3d(s[0], s[1], -0.04);
            glVertex3d(s[2], s[3], -0.04);
            glVertex3d(s[2], s[3], 0.04);
            glVertex3d(s[0], s[1], 0.04);
        }
        glEnd();
    }
    // The bar's corners scaled by 0.75, turned by -60 degrees and moved up.
    const double c = std::cos(-M_PI / 3), s = std::sin(-M_PI / 3);
    const double corners[4][2] = {{-0.08, -0.72}, {0.08, -0.72}, {0.08, 0.72}, {-0.08, 0.72}};
    glColor3d(0.5, 0.5, 0.5);
    glBegin(GL_QUADS);
    glNormal3d(0, 0, -1);
    // Traced for the corner (0.08, 0.72): scaling gives (0.06, 0.54), and turning and lifting
    // bring it to about (0.50, 0.40).
    for (const auto& p : corners) {
        const double x = 0.75 * p[0], y = 0.75 * p[1];
        glVertex3d(c * x - s * y, s * x + c * y + 0.18, -0.04);
    }
    glEnd();
}

void draw_tangle_holder_markers() {
    glPushAttrib(GL_ENABLE_BIT);
    // The ring is a single sheet, and the stroke on the back is wound counter-clockwise seen from
    // +z, so with culling on they could vanish from behind. The attribute push restores the
    // caller's setting.
    glDisable(GL_CULL_FACE);
    const int count = tangle_holder_count();
    for (int k = 0; k < count; k++) {
        double centre[3], radius = 0, u[3], v[3], w[3];
        tangle_holder_place(k, centre, &radius, u, v, w);
        glPushMatrix();
        glTranslated(centre[0], centre[1], centre[2]);
        // The glyph's ring has an outer radius of 1, so this scale puts its rim at the holder's
        // radius; the number drawn below is placed in the same units.
        glScaled(radius, radius, radius);
        mult_frame_matrix(u, v, w);
        draw_holder_glyph();
        glColor3d(1, 1, 1);
        char text[32];
        snprintf(text, sizeof text, "%d", k);   // in the large font, as "`H%d" asks
        draw_bitmap_text(helvetica_18(), text, 0.6, 0, 0);
        glPopMatrix();
    }
    glPopAttrib();
}

void draw_panel_in_view() {
    if (!extras_hooks.panel_objects) return;
    double x = 0, y = 0;
    if (extras_hooks.panel_extent) extras_hooks.panel_extent(&x, &y);
    glPushMatrix();
    glScaled(0.05, 0.05, 0.05);
    // Applied inside the scaling, so the shift is in panel units: an extent of 40 x 20 moves by
    // (-20, -10) and appears as 2 x 1 scene units centred on the origin. Without an extent hook
    // there is no shift.
    glTranslated(-0.5 * x, -0.5 * y, 0);
    extras_hooks.panel_objects();
    glPopMatrix();
}

void draw_orientation_arrows() {
    if (!extras_pass.arrow_loaded_once) {
        // Set before the load, so a missing or rejected shape file is tried once and not again on
        // every frame.
        extras_pass.arrow_loaded_once = true;
        load_arrow_shape("orientation_arrow.txt");
    }
    if (!extras_pass.arrow_list) return;
    // Follows the radius of the tube style being shown, so that the arrows stand just off the
    // surface that is drawn.
    const double radius =
        (draw_state.show_flags & kShowSmoothTubes) ? params.sradius : params.cradius;
    const double d = 1.2 * radius + specials.arrow_offset;
    for (int c = 0; c < arena.component_count; c++) {
        if (draw_state.component_draw_hook) draw_state.component_draw_hook(1, c);
        // Set after the component hook and afresh for each component, so that no colour left by
        // the hook or by the previous round is used.
        gl_colour_packed(specials.colo);
        const ComponentRecord& rec = arena.components[c];
        int start = rec.first, end = rec.last;
        // The end beads of an open component have a neighbour on one side only, so the arrows keep
        // to the beads between them.
        if (!rec.closed) {
            start = arena.bead_next[rec.first];
            end = arena.bead_prev[rec.last];
        }
        // A step of 0 or less would keep the loop below from ending, so it counts as 1.
        const int step = specials.arrow_step < 1 ? 1 : specials.arrow_step;
        for (int b = start + specials.arrow_start; b <= end; b += step) {
            glPushMatrix();
            glTranslated(arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]);
            bead_frame_view(b);
            // In the bead's frame the local z axis is the part of the view's z axis at right
            // angles to the strand, so the arrow is lifted off the tube along it.
            glTranslated(0, 0, d);
            glScaled(specials.arrow_scale, specials.arrow_scale, specials.arrow_scale);
            glCallList(extras_pass.arrow_list);
            glPopMatrix();
        }
    }
}

}  // namespace

// Draws N by N cells over [-L, L] in the plane z = 0, then the finer lines. The line width it sets
// stays in force afterwards.
void draw_square_grid(PackedColour major, PackedColour minor, int n, int subdivisions, double L) {
    gl_line_width(params.grlwidth * params.scale);
    // Zero steps would divide by zero in grid_lines.
    if (n < 1) n = 1;
    gl_colour_packed(major);
    grid_lines(n, 0, L);
    if (subdivisions <= 1) return;
    gl_colour_packed(minor);
    // With n = 4 and 5 subdivisions there are 20 steps; k = 0, 5, 10, 15 and 20 are skipped, which
    // leaves 16 minor lines in each direction.
    grid_lines(n * subdivisions, subdivisions, L);   // the major lines are drawn
}

void draw_specials() {
    // Returning here pushes nothing and leaves the counter alone, so the pops still match the
    // pushes.
    if (specials.flags == 0 || !graphics_enabled()) return;
    // Each item reads the word afresh: a drawer may change it.
    auto on = [](uint32_t bit) { return (specials.flags & bit) != 0; };
    if (on(kSpecialSpin) && extras_hooks.spin_plane_update) extras_hooks.spin_plane_update();
    // The solid sphere belongs to the lit items and its wire version to the unlit ones, so the
    // same flag is tested on both sides of the push.
    if (on(kSpecialSphere) && extras_hooks.sphere_solid) at_utility_sphere(extras_hooks.sphere_solid);
    if (on(kSpecialCentreOfMass)) draw_centre_of_mass_sphere();
    if (on(kSpecialFixedAxes)) draw_fixed_axes_arrows();
    if (on(kSpecialAttitude)) draw_attitude_arrows();
    // Everything from here to the end of the scene is unlit; the end of the
    // scene pops this.
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    // Must go with the push above: end_extras_lighting pops exactly this many times.
    extras_pass.lighting_pushes++;
    if (on(kSpecialBackgroundImage)) draw_background_quad();
    if (on(kSpecialSplines) && extras_hooks.splines) extras_hooks.splines();
    if (on(kSpecialLabels)) draw_labels();
    if (on(kSpecialAxes)) draw_axes();
    if (on(kSpecialWorms) && extras_hooks.worms) extras_hooks.worms();
    if (on(kSpecialSphere) && extras_hooks.sphere_wire) {
        gl_colour_packed(anaglyph_mode_on() ? 0xFF999999 : specials.colus);
        at_utility_sphere(extras_hooks.sphere_wire);
    }
    if (on(kSpecialGrid)) draw_grid();
    if (on(kSpecialTangleHolders)) draw_tangle_holder_markers();
    if (on(kSpecialClipPlane) && extras_hooks.clip_plane_marker) extras_hooks.clip_plane_marker();
    if (on(kSpecialPanel)) draw_panel_in_view();
    if (on(kSpecialOrientation)) draw_orientation_arrows();
    if (on(kSpecialRotors) && extras_hooks.rotors) extras_hooks.rotors();
    if (on(kSpecialLatticeSites) && extras_hooks.lattice_sites) extras_hooks.lattice_sites();
}

void end_extras_lighting() {
    if (!graphics_enabled()) {
        extras_pass.lighting_pushes = 0;
        return;
    }
    // glPopAttrib takes whatever was pushed last, so any drawer that runs between draw_specials
    // and this loop must pop its own pushes first.
    for (; extras_pass.lighting_pushes > 0; extras_pass.lighting_pushes--) glPopAttrib();
}

void draw_bgimage_flat() {
    // Only an image marked as a background is drawn this way.
    if (!extras_pass.image.background || !extras_pass.image.texture || !graphics_enabled()) return;
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
    // With the depth test off the depth buffer is not written either, so whatever is drawn later
    // covers the image, however near the quad lies.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    draw_background_quad();
    glPopAttrib();
}

// OpenGL stores matrices by columns, so A, B and C become the directions of the local x, y and z
// axes.
void mult_frame_matrix(const double* a, const double* b, const double* c) {
    const double m[16] = {a[0], a[1], a[2], 0, b[0], b[1], b[2], 0,
                          c[0], c[1], c[2], 0, 0,    0,    0,    1};
    glMultMatrixd(m);
}

// The matrix is 4 x 4 by columns, so row i, the i-th view axis in model coordinates, is r[i], r[4
// + i], r[8 + i]. A null pointer skips that axis.
void get_view_axes(double* x, double* y, double* z) {
    const double* r = knot_rotation_matrix();
    double* rows[3] = {x, y, z};
    for (int i = 0; i < 3; i++)
        if (rows[i])
            for (int k = 0; k < 3; k++) rows[i][k] = r[4 * k + i];
}

// Gives the sink the view's z axis as its normal, so that what follows is shaded as if it faced
// the viewer.
void call_view_direction_hook() {
    double z[3];
    get_view_axes(nullptr, nullptr, z);
    sink.normal(z);
}

// T is the strand's direction, S is at right angles to T and REF, and R is the part of REF across
// the strand. For a strand along x with REF = z, T = (1,0,0), S = (0,-1,0) and R = (0,0,1). REF
// must not be parallel to the strand, as the cross product then vanishes.
void bead_frame(int b, const double* ref, double* s, double* t, double* r) {
    int next = arena.bead_next[b], prev = arena.bead_prev[b];
    // At an open end the bead stands in for its missing neighbour, so the direction comes from the
    // one edge it has.
    if (next < 0) next = b;
    if (prev < 0) prev = b;
    double d[3], cross[3];
    vec3_sub(d, arena.bead_pos[next], arena.bead_pos[prev]);
    vec3_normalize(t, d);
    vec3_cross(cross, t, ref);
    vec3_normalize(s, cross);
    vec3_cross(r, s, t);
}

// Local y runs along the strand and local z towards REF. The matrix holds no translation, so the
// caller moves to the bead first.
static void frame_at_bead(int b, const double* ref) {
    double s[3] = {0, 0, 0}, t[3] = {0, 0, 0}, r[3] = {0, 0, 0};
    bead_frame(b, ref, s, t, r);
    mult_frame_matrix(s, t, r);
}

void bead_frame_view(int b) {
    double z[3];
    get_view_axes(nullptr, nullptr, z);
    frame_at_bead(b, z);
}

void bead_frame_up(int b) {
    double y[3];
    get_view_axes(nullptr, y, nullptr);
    frame_at_bead(b, y);
}

void bead_frame_z(int b) {
    const double z[3] = {0, 0, 1};
    frame_at_bead(b, z);
}

// ---------------------------------------------------------------------------
// `3dop bgimage`

// The image's scale: B (the default scale for 0) times the multiplier; a
// third word that begins "background" makes the image a background.
static void bgimage_set_scale(double b, int n, const char* c) {
    BackgroundImage& im = extras_pass.image;
    // With B = 0, a default scale of 1.5 and a multiplier of 2, the scale becomes 3.
    im.scale = (b == 0 ? im.default_scale : b) * im.multiplier;
    message_printf("bgimage_scale set to %f", im.scale);
    if (n >= 3 && c[0] && abbrev_match(c, "background")) {
        im.background = true;
        message_out(", image used as a background\n");
    } else {
        message_out("\n");
    }
}

// Replaces the texture by the image NAME ("*": the view), on a quad 1280 /
// scale units wide whatever the image's size. False after the reader's
// report, with no texture left.
static bool bgimage_load(const char* name, int size) {
    BackgroundImage& im = extras_pass.image;
    if (im.texture) {
        const GLuint old = im.texture;
        glDeleteTextures(1, &old);
        im.texture = 0;
    }
    make_view_current();
    if (!extras_hooks.background_pixels) {
        complain("!no image readers");
        return false;
    }
    int w = 0, h = 0;
    std::vector<unsigned char> pixels =
        extras_hooks.background_pixels(name, size, im.transparent_colour, im.transparent, &w, &h);
    if (pixels.empty() || w <= 0 || h <= 0) return false;
    im.texture = create_texture(pixels.data(), w, h, GL_RGBA);
    // Texture coordinate generation, if left on, would override the quad's own glTexCoord values.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    if (params.verbose)
        message_printf("Background texture image of size %d x %d loaded from file `%s' (%d).\n", w, h, name,
                       static_cast<int>(im.texture));
    // An image of 640 x 320 at scale 2 gives the factor 1, so the quad reaches from (-320, -160)
    // to (320, 160): 1280 / 2 = 640 units wide, with the height following the image's shape.
    const double factor = 1280.0 / w / im.scale;
    im.lower_left[0] = -w / 2.0 * factor;
    im.lower_left[1] = -h / 2.0 * factor;
    im.upper_right[0] = w / 2.0 * factor;
    im.upper_right[1] = h / 2.0 * factor;
    im.lower_left[2] = im.upper_right[2] = 0;
    params.dirty = 1;
    post_view_redisplay();
    return true;
}

void bgimage_command(int n, const char* const* w) {
    BackgroundImage& im = extras_pass.image;
    const char* a = n >= 1 ? w[0] : "";
    const char* b = n >= 2 ? w[1] : "";
    // The second word must begin with "o"; otherwise "alpha" is treated as an image name, and
    // "alpha 2" loads it at scale 2.
    if (std::strcmp(a, "alpha") == 0 && b[0] == 'o') {
        message_out("bgimage alpha turned ");
        if (std::strcmp(b, "off") == 0) {
            im.transparent = false;
            message_out("off\n");
        } else if (std::strcmp(b, "on") == 0) {
            im.transparent = true;
            message_printf("on, setting pixels with colour rgbi:%d/%d/%d to transparent\n",
                           im.transparent_colour[0], im.transparent_colour[1],
                           im.transparent_colour[2]);
        } else {
            complain("!odious use of command");
        }
        return;
    }
    // A word that is not a number gives 0, which bgimage_set_scale takes as a request for the
    // default scale.
    const double value = std::atof(b);
    if (n == 2) {
        if (abbrev_match(a, "scale")) {
            // Used from the next load that asks for the default; the quad already made keeps its
            // corners.
            im.default_scale = value;
            message_printf("default scale set to %f\n", im.default_scale);
        } else if (abbrev_match(a, "multiplier")) {
            im.multiplier = value;
            message_printf("default image scale multiplier set to %f\n", im.multiplier);
        } else if (abbrev_match(a, "depth")) {
            im.depth = im.depth_copy = value;
            message_printf("image depth is %f\n", im.depth);
            params.dirty = 1;
            post_view_redisplay();
        } else {
            bgimage_set_scale(value, n, "");
            bgimage_load(a, 0);
        }
        return;
    }
    if (abbrev_match(a, "depth")) {
        // With the word "depth" alone the value is only reported.
        if (n >= 3) im.depth = im.depth_copy = value;
        message_printf("image depth is %f\n", im.depth);
        return;
    }
    if (n == 0) {
        message_out("\n");
    } else if (n == 1) {
        // A name alone sets no scale, so the one computed by an earlier command is used again.
        bgimage_load(a, 0);
    } else {
        bgimage_set_scale(value, n, w[2]);
        // The third word serves twice: "background" marks the image in bgimage_set_scale and
        // counts as size 0 here, while a number such as 512 is passed to the reader as the size.
        bgimage_load(a, std::atoi(w[2]));
    }
}

// ---------------------------------------------------------------------------
// The arrow shape

ArrowShape read_arrow_shape(FILE* stream) {
    // A line with three numbers adds a vertex, and any other line closes the polygon. Three vertex
    // lines, a blank and four more make two polygons and a count of 7; repeated blank lines add no
    // empty polygons.
    ArrowShape shape;
    std::vector<std::array<double, 3>> polygon;
    char piece[102];
    while (fgets(piece, sizeof piece, stream)) {
        double x, y, z;
        if (sscanf(piece, "%lf%lf%lf", &x, &y, &z) == 3) {
            polygon.push_back({x, y, z});
            shape.vertex_count++;
        } else if (!polygon.empty()) {
            shape.polygons.push_back(polygon);
            polygon.clear();
        }
    }
    // The last polygon needs no closing line after it.
    if (!polygon.empty()) shape.polygons.push_back(polygon);
    return shape;
}

void load_arrow_shape(const char* name) {
    if (!graphics_enabled()) return;
    FILE* stream = find_file_open(name, "r");
    // A file that cannot be opened leaves the previous arrow in use, whereas a bad vertex count
    // below leaves none.
    if (!stream) return;
    ArrowShape shape = read_arrow_shape(stream);
    fclose(stream);
    // Display lists belong to an OpenGL context, so the view's must be current before one is
    // deleted or made.
    make_view_current();
    if (extras_pass.arrow_list) glDeleteLists(extras_pass.arrow_list, 1);
    extras_pass.arrow_list = 0;
    if (shape.vertex_count < kArrowShapeMinVertices || shape.vertex_count > kArrowShapeMaxVertices) {
        complainf_int("bad number of vertices (%d)!", shape.vertex_count);
        return;
    }
    extras_pass.arrow_list = glGenLists(1);
    glNewList(extras_pass.arrow_list, GL_COMPILE);
    // Compiled into the list, so each glCallList also shrinks the caller's matrix by ten. Callers
    // must wrap the call in a matrix push and pop, or the scale builds up from arrow to arrow.
    glScaled(0.1, 0.1, 0.1);
    for (const auto& polygon : shape.polygons) {
        glBegin(GL_POLYGON);
        for (const auto& v : polygon) glVertex3d(v[0], v[1], v[2]);
        glEnd();
    }
    glEndList();
    params.dirty = 1;
}

bool load_sky_box() {
    if (extras_hooks.load_sky_box) return extras_hooks.load_sky_box();
    complain("!sky boxes are not available yet");
    return false;
}

// N spokes run from F times RADIUS out to RADIUS, and rings of 50 sides lie DR apart. With N = 0
// there are only rings; when DR is not positive or exceeds the radius there are only spokes.
void draw_polar_grid(int n, double f, double radius, double dr) {
    const int spokes = n > 1 ? n : 1;
    for (int k = 0; k < n; k++) {
        const double a = 2 * M_PI * k / spokes;
        const double from[3] = {radius * f * std::cos(a), radius * f * std::sin(a), 0};
        const double to[3] = {radius * std::cos(a), radius * std::sin(a), 0};
        sink_line(from, to);
    }
    if (!(dr > 0) || dr >= radius + 0.001) return;
    // The margin of 0.001 keeps the outermost ring when repeated addition ends slightly above the
    // radius: radius 10 with steps of 5 gives rings at 5 and 10.
    for (double r = dr; r < radius + 0.001; r += dr) {
        sink.begin_line_loop();
        for (int j = 0; j < 50; j++) {
            const double a = 2 * M_PI * j / 50;
            const double p[3] = {r * std::cos(a), r * std::sin(a), 0};
            sink.vertex(p);
        }
        sink.end_line_loop();
    }
}

void scene_draw_extras() {
    // Comes first, and once it has pushed the lighting state, what follows starts with lighting
    // off.
    draw_specials();
    if (scenery.shown) draw_scenery();
    draw_blocks();
    if (extras_hooks.dna_loops) extras_hooks.dna_loops();
    if (extras_hooks.selection_overlay) extras_hooks.selection_overlay();
}

void scene_draw_overlays() {
    // Drawn before the information texts and so still within the unlit stretch, while the txt
    // overlays come after it.
    if (viewport_overlay.mode != kOverlayNone) draw_viewport_objects();
    // The information texts end the extras' unlit stretch.
    draw_info_texts();
    txt_draw_overlays();
}
