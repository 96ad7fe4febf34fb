// Drawing the scenery list once per frame, snapshots of the knot as
// billboard pictures, and the crossing-number sphere of `scenery map`.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "model/measure_crossings.h"
#include "model/view_rotation.h"
#include "render/colours.h"
#include "render/display_commands.h"
#include "render/draw.h"
#include "render/extras.h"
#include "render/textures.h"
#include "scene/extras_pass.h"
#include "scene/scenery.h"
#include "scene/txt.h"

// Shared by the frame drawing, the sphere builder and its triangle callback, and the map command,
// which changes settings here and marks the sphere dirty.
SceneryDrawState scenery_drawing;

namespace {

bool component_ok(int index) { return index >= 0 && index < arena.component_count; }

// Texturing is switched on at the first quad of a frame and stays on for the ones after it.
// draw_scenery clears the flag before its loop and restores the GL state after it, so the flag and
// the GL state agree.
void draw_textured_quad(const TexturedQuad& q) {
    if (!scenery_drawing.texturing) {
        glEnable(GL_TEXTURE_2D);
        scenery_drawing.texturing = true;
    }
    glBindTexture(GL_TEXTURE_2D, q.texture);
    // White keeps the picture's own colours; under GL's default modulate mode the colour left by
    // the previous object would tint it.
    glColor3d(1, 1, 1);
    glBegin(GL_QUADS);
    glNormal3dv(q.normal);
    for (int k = 0; k < 4; k++) {
        glTexCoord2dv(q.texcoords[k]);
        glVertex3dv(q.corners[k]);
    }
    glEnd();
}

// The matrix calls act on the vertices in reverse order: spin first, then offset, size, the
// rotation mode and finally the move to the position. Reordering them changes the result; an
// object spins about its own origin because the offset comes before the spin in the code.
void draw_object(SceneryObject& o, double now, double inverse_scale) {
    double position[3];
    int frame_bead = 0;
    // An object whose bead or component does not exist at the moment is skipped for this frame,
    // and its size does not advance either.
    if (!scenery_attachment(o, position, &frame_bead)) return;
    // The attachment point is written back into the object, so other users of the position, such
    // as scenery_forces, see where it was last drawn.
    std::copy(position, position + 3, o.position);
    if (o.flags & kScenery4d) project_4d_point(o.position, o.point4);
    if (o.rolling && scenery_hooks.group_rotation_angle) {
        // The hook gets the time of the previous call, and roll_time is moved on only afterwards,
        // so each frame takes off the part since the last one.
        o.position[1] -= scenery_hooks.group_rotation_angle(o.group_index, o.roll_time);
        o.roll_time = now;
    }
    glPushMatrix();
    glTranslated(o.position[0], o.position[1], o.position[2]);
    // Objects not tied to a particular bead have frame_bead 0 and so borrow the frame of bead 0.
    // With no beads at all the frame rotation is left out.
    const bool framed = arena.bead_count > 0 && frame_bead >= 0 && frame_bead < arena.bead_count;
    if (o.flags & kSceneryBillboard) {
        glMultMatrixd(scenery_drawing.billboard);
    } else if (o.flags & kSceneryOrientation) {
        if (framed) bead_frame_view(frame_bead);
        // Lifts the object clear of the tube surface along the local z axis: with cyl_rad 0.5 the
        // shift is 0.7.
        glTranslated(0, 0, 1.2 * params.cyl_rad + 0.1);
    } else if (o.flags & kSceneryWalk) {
        if (framed) bead_frame_z(frame_bead);
    } else if (o.flags & kSceneryYorientation) {
        if (framed) bead_frame_up(frame_bead);
    } else if (o.flags & kSceneryTesting) {
        glMultMatrixd(scenery.testing_matrix);
    }
    // Cancels params.scale, so flagged objects keep their size when the user zooms.
    if (o.flags & kSceneryUnscaled) glScaled(inverse_scale, inverse_scale, inverse_scale);
    o.size = scenery_next_size(o, now - scenery.last_draw_time);
    const double s = o.size * scenery.display_scale;
    // Scaling comes before the offset, so the offset is measured in the object's own units. With
    // size 2 and display scale 1 an offset of 1 moves it by 2.
    glScaled(s, s, s);
    glTranslated(o.offset[0], o.offset[1], o.offset[2]);
    // fmod keeps the sign of its first operand, hence the correction. A rate of -90 with phase 0
    // at time 5 gives -450, then -90, then 270.
    double angle = std::fmod(o.spin_rate * now + o.spin_phase, 360.0);
    if (angle < 0) angle += 360.0;
    glRotated(angle, o.spin_axis[0], o.spin_axis[1], o.spin_axis[2]);
    if (o.kind == kSceneryQuad && o.quad) {
        draw_textured_quad(*o.quad);
    } else if (o.kind == kSceneryEobj && o.eobj) {
        eobj_draw_list(o.eobj);
    } else if (o.kind == kSceneryGroup && scenery_hooks.group_apply_motion) {
        scenery_hooks.group_apply_motion(o.group_index);
    }
    glPopMatrix();
}

// Called once per triangle by the subdivision, between glBegin and glEnd, so only calls allowed
// there may be made. The normalized sum of the corners is the viewing direction for which
// crossings are counted, and the whole triangle gets the one colour that follows from it.
void sphere_triangle(const double* a, const double* b, const double* c) {
    SceneryDrawState& d = scenery_drawing;
    double sum[3] = {a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2]};
    const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    if (length > 0)
        for (double& x : sum) x /= length;
    const int crossings = d.max_plane ? max_plane_crossings(sum) : projection_crossings(sum);
    double hue = 0, alpha = 0;
    sphere_colour_for(crossings - d.minimum_crossings, &hue, &alpha);
    // A colour call is recorded only when the colour changes, which keeps the display list short.
    // The builder presets both remembered values to -1, and since alpha is never negative the
    // first triangle always sets its colour.
    if (hue != d.last_hue || alpha != d.last_alpha) {
        double r = 0, g = 0, bl = 0;
        hsv_to_rgb(&r, &g, &bl, hue, 1, 1);
        glColor4d(r, g, bl, alpha);
        d.colour_changes++;
    }
    d.last_hue = hue;
    d.last_alpha = alpha;
    glVertex3dv(a);
    glVertex3dv(b);
    glVertex3dv(c);
    // Counted always: a build that runs out of time estimates the whole from it.
    if (params.verbose && d.progress % 10220 == 0) progress_percent(d.progress, d.triangle_total);
    d.progress++;
}

}  // namespace

// Finds where an object belongs now without changing it. The object's own position is the starting
// value and stays the answer when no attachment bit is set. False means that the bead or component
// asked for does not exist.
bool scenery_attachment(const SceneryObject& o, double position[3], int* frame_bead) {
    std::copy(o.position, o.position + 3, position);
    *frame_bead = 0;
    const int index = o.attach_index;
    switch (o.flags & kSceneryAttachMask) {
        case kSceneryBcomp:
        case kSceneryEcomp: {
            if (!component_ok(index)) return false;
            const ComponentRecord& c = arena.components[index];
            const int b = (o.flags & kSceneryBcomp) ? c.first : c.last;
            if (b < 0 || b >= arena.bead_count) return false;
            std::copy(arena.bead_pos[b], arena.bead_pos[b] + 3, position);
            *frame_bead = b;
            return true;
        }
        case kSceneryBead: {
            if (index < 0 || index >= arena.bead_count) return false;
            int next = arena.bead_next[index];
            // A bead without a valid successor stands in for its own neighbour, so the
            // interpolation below gives that bead's position for any fraction.
            if (next < 0 || next >= arena.bead_count) next = index;
            const double t = o.attach_fraction;
            // Fraction 0 is the bead itself and 1 the next one. With x at 0 and 4, a fraction of
            // 0.25 gives 1.
            for (int k = 0; k < 3; k++)
                position[k] = (1 - t) * arena.bead_pos[index][k] + t * arena.bead_pos[next][k];
            *frame_bead = index;
            return true;
        }
        case kSceneryCmcomp:
            if (!component_ok(index)) return false;
            component_centre_of_mass(position, index);
            return true;
        case kSceneryTxt:
            txt_attach_to_component(position, index);
            return true;
        default: return true;
    }
}

// The limits stop a long frame from overshooting, which would make the size swing around the
// target. From size 1 towards 2 at rate 4, a step of 0.5 would reach 3 and is cut to 2.
double scenery_next_size(const SceneryObject& o, double dt) {
    if (o.size < o.target_size) return std::min(o.target_size, o.size + dt * o.grow_rate);
    if (o.size > o.target_size) return std::max(o.target_size, o.size - dt * o.shrink_rate);
    return o.size;
}

void sphere_colour_for(int n, double* hue, double* alpha) {
    // Counts below the minimum arrive negative and are treated as 0, which gives alpha 0. From
    // there alpha rises through 0.25 and 0.5 to 0.75 at 3 and stays there, while the hue goes on
    // changing up to 20.
    n = std::clamp(n, 0, 20);
    *hue = n * scenery_drawing.hue_step + scenery_drawing.hue_start;
    *alpha = std::min(n, 3) * 0.25;
}

void draw_scenery() {
    if (!scenery.objects.empty()) {
        // The transpose of the view rotation turns a quad to face the viewer.
        const double* r = knot_rotation_matrix();
        double* m = scenery_drawing.billboard;
        for (int i = 0; i < 16; i++) m[i] = 0;
        // Only the 3 by 3 rotation part is taken; the position has already been set by the
        // translation in draw_object.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) m[4 * j + i] = r[4 * i + j];
        m[15] = 1;
        // Must come before the drawing loop, as blended pictures depend on the order in which they
        // are drawn.
        if (scenery.sort) scenery_sort();
        const double inverse_scale = params.scale != 0 ? 1.0 / params.scale : 1.0;
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        scenery_drawing.texturing = false;
        // One time is read for the whole frame, and last_draw_time moves on only after the loop,
        // so every object grows or shrinks over the same interval.
        const double now = elapsed_time();
        for (auto& o : scenery.objects) draw_object(*o, now, inverse_scale);
        glPopAttrib();
        scenery.last_draw_time = now;
    }
    if (scenery_drawing.sphere_shown) draw_scenery_sphere();
}

// The coloured sphere is expensive, so it is compiled into a display list and replayed until a
// setting marks it dirty. The radius is applied outside the list and can change without a rebuild.
void draw_scenery_sphere() {
    SceneryDrawState& d = scenery_drawing;
    if (!d.sphere_dirty && d.sphere_list) {
        glPushMatrix();
        glScaled(d.radius, d.radius, d.radius);
        glCallList(d.sphere_list);
        glPopMatrix();
        return;
    }
    // Cleared before the build, so a sphere cut short by the time limit is also kept and shown,
    // and is not begun again at every frame.
    d.sphere_dirty = false;
    const double t0 = elapsed_time();
    d.colour_changes = d.progress = 0;
    d.last_hue = d.last_alpha = -1;
    // A negative level would never end the subdivision; it builds level 0.
    const int level = std::max(0, d.level);
    // Each level splits every triangle into four, starting from the 20 faces of the icosahedron:
    // level 3 gives 64 * 20 = 1280.
    d.triangle_total = static_cast<int>(std::lround(std::pow(2.0, 2.0 * level) * 20));
    if (params.verbose)
        message_printf("Generating scenery sphere at level %d, minimum xing number %d, hue start/incr = %.1f/%.1f...\n",
                       d.level, d.minimum_crossings, d.hue_start, d.hue_step);
    if (!d.sphere_list) d.sphere_list = glGenLists(1);
    // GL_COMPILE records without drawing, which is why the list is called separately below. The
    // attribute push and pop are recorded too, so each replay turns lighting off and puts it back.
    glNewList(d.sphere_list, GL_COMPILE);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBegin(GL_TRIANGLES);
    // Even when this stops early the calls after it must run, because the primitive, the
    // attributes and the list all have to be closed.
    const bool finished = icosahedron_subdivide_radius(level, sphere_triangle, d.time_limit);
    glEnd();
    glPopAttrib();
    glEndList();
    double estimate = elapsed_time() - t0;
    if (params.verbose)
        message_printf("\nDone!  (%d triangles (%d), %s)\n", d.triangle_total, d.colour_changes,
                       format_duration(estimate).c_str());
    glPushMatrix();
    glScaled(d.radius, d.radius, d.radius);
    glCallList(d.sphere_list);
    glPopMatrix();
    if (!finished) {
        // The walk stopped at the limit: tell how long the whole level takes.
        const double done = std::max(1, d.progress);
        // Scales the time spent by the share of triangles done. If 320 of 1280 took 2 seconds, the
        // whole level is put at 8, and the factor below raises that to about 8.2.
        if (d.progress > 0) estimate *= d.triangle_total / done;
        execute_line(std::string("<icos_subd_timout.yws"));
        message_printf("Current settings equivalent to `scenery acn time %.1f'\n", d.time_limit);
        estimate *= 1.022;
        message_printf("Required time for subdivision level %d is about %s (%.0f secs),\nenter command `scenery acn time %.0f' to allow enough time.\n",
                       d.level, format_duration(estimate).c_str(), estimate, estimate);
    }
}

// Draws the knot into a square corner of the window, reads it back and adds it to the scenery as a
// billboard. With count 2 the mode word and the second number choose the attachment; with 0 a
// running counter supplies the component, otherwise the first number does.
void scenery_snapshot(const char* mode_word, int first, int second, int count) {
    int attachment = kSceneryBcomp, index = 0;
    if (count == 2) {
        attachment = parse_attach_mode(mode_word);
        if (!attachment) return;
        index = second;
    } else if (count == 0) {
        index = scenery_drawing.snapshot_counter++;
    } else {
        index = first;
    }
    // Tested before anything is saved or changed, so this exit has nothing to put back.
    if (!scenery_hooks.read_back_buffer) {
        complain("!can't read the picture back: no image reader");
        return;
    }
    // "fitto 9" moves and rescales the beads: keep them to put back after.
    SavedDisplayParameters saved;
    save_display_parameters(saved);
    const double saved_radius = params.cyl_rad;
    std::vector<double> beads(3 * static_cast<size_t>(arena.bead_count));
    for (int b = 0; b < arena.bead_count; b++)
        std::copy(arena.bead_pos[b], arena.bead_pos[b] + 3, &beads[3 * b]);
    auto restore = [&]() {
        // The second bound covers a bead count that grew while the commands below ran; only beads
        // that were saved are written back. Every exit after this point has to call restore.
        for (int b = 0; b < arena.bead_count && 3 * b < static_cast<int>(beads.size()); b++)
            std::copy(&beads[3 * b], &beads[3 * b] + 3, arena.bead_pos[b]);
        params.cyl_rad = saved_radius;
        restore_display_parameters(saved);
    };
    draw_state.show_flags = kShowSmoothTubes;
    params.cyl_rad = scenery.snapshot_radius;
    execute_line(std::string("fitto 9"));
    if (scenery.snapshot_luxo) execute_line(std::string("luxo"));
    const int s = scenery.snapshot_size;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The square shows 20 units in each direction whatever the window's shape, so at 200 pixels
    // one unit covers 10.
    glOrtho(-10, 10, -10, 10, -10, 10);
    glPushAttrib(GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, s, s);
    // The background has to be black, because the loop over the pixels further down recognizes it
    // by its darkness.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The camera at (0, 0, 5) looking at the origin with y up is a shift by -5.
    glTranslated(0, 0, -5);
    draw_knot();
    // Each matrix stack is popped in its own mode, ending in GL_MODELVIEW, the mode that the rest
    // of the drawing here relies on.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    std::vector<uint8_t> pixels = scenery_hooks.read_back_buffer(s);
    // Fewer than four bytes per pixel in the buffer means that the read failed; no object is made
    // and the saved state returns.
    if (pixels.size() < 4 * static_cast<size_t>(s) * s) {
        glPopAttrib();
        restore();
        return;
    }
    for (size_t p = 0; p < static_cast<size_t>(s) * s; p++) {
        uint8_t* px = &pixels[4 * p];
        // Nearly black pixels become transparent: (5, 5, 5) adds up to 15 and gets alpha 0, while
        // (10, 10, 10) adds up to 30 and becomes opaque. Very dark parts of the knot vanish in the
        // same way.
        px[3] = (px[0] + px[1] + px[2] < 20) ? 0 : 255;
    }
    SceneryObject* o = new_scenery_object(kSceneryQuad, attachment | kSceneryBillboard);
    o->attach_index = index;
    o->quad->texture = create_texture(pixels.data(), s, s, GL_RGBA);
    if (attachment == kSceneryTxt) o->flags |= kSceneryUnscaled;
    glPopAttrib();
    restore();
}

// Settings that are baked into the display list, such as colours, level and the way of counting,
// must set sphere_dirty or the old sphere goes on being shown. Nothing is built here; that happens
// at the next draw with the sphere switched on.
void scenery_map_command(const char* w, int value, double r1, double r2, int nargs) {
    SceneryDrawState& d = scenery_drawing;
    if (nargs < 2) return;
    auto is = [w](const char* keyword) { return abbrev_match(w, keyword); };
    if (is("off")) {
        d.sphere_shown = false;
    } else if (is("on")) {
        d.sphere_shown = true;
    } else if (is("time")) {
        if (nargs >= 3) d.time_limit = r1;
        // Also serves as a query when no number follows. The limit does not affect a sphere
        // already drawn, so no redisplay is asked for.
        message_printf("Subdivision time limit set to %s (%.1f seconds).\n",
                       format_duration(d.time_limit).c_str(), d.time_limit);
        return;
    } else if (is("level")) {
        // Negative levels are refused here with a message, and the old level stays.
        if (value < 0) {
            complainf_int("!subdivision level must not be negative (%d)", value);
            return;
        }
        d.level = value;
        d.sphere_dirty = true;
    } else if (is("minxing")) {
        d.minimum_crossings = value;
        d.sphere_dirty = true;
    } else if (is("hue")) {
        d.hue_start = r1;
        d.hue_step = r2;
        d.sphere_dirty = true;
    } else if (is("radius")) {
        // No rebuild is needed, since the radius is a scale applied when the list is replayed.
        d.radius = r1;
    } else if (is("acn")) {
        d.max_plane = false;
        d.sphere_dirty = true;
    } else if (is("bridge")) {
        complain("!not implemented yet");
        return;
    } else if (is("degree")) {
        d.max_plane = true;
        d.sphere_dirty = true;
    } else {
        return;
    }
    post_view_redisplay();
}
