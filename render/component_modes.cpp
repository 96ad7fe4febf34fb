/*
 * Draws each component by the letters of its own draw mode, and sweeps a knot's profile along a
 * component as a trough. draw_all_component_modes brings the tube tables up to date, then
 * draw_component_modes goes through the letters and leaves the component's number in
 * quad.component, where draw_smooth_tubes reads it. Both tube styles share the set-up in
 * draw_smooth_tubes, which writes into params, and part at its end. No trough appears until
 * install_trough_cross_section has filled the profile.
 */
#include "render/component_modes.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "render/colours.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/materials.h"

TroughState trough;

static const double* pos(int bead) { return arena.bead_pos[bead]; }

void draw_component_cylinders(int c) {
    if (params.ccmode == 1) call_display_list(7);
    // The hues must be renewed before rec.rgb is used for the material below. Mode 4 uses the
    // stored colours as they are.
    if (params.ccmode == 2) spread_hues_into_components();
    const ComponentRecord& rec = arena.components[c];
    if (params.ccmode == 2 || params.ccmode == 4)
        set_material_simple("cyl", 4, rec.rgb[0], rec.rgb[1], rec.rgb[2]);
    // A closed component gets one more cylinder, from its last bead to that bead's successor.
    // Beads 10 to 14 make five cylinders when closed and four when open; a single bead makes none.
    int end = rec.closed ? rec.last : rec.last - 1;
    if (rec.first == rec.last) return;
    for (int b = rec.first; b <= end; ++b) {
        quad.bead = b;
        draw_straight_cylinder(pos(b), pos(arena.bead_next[b]), rec.cyl_radius);
    }
}

// One point of the Bezier piece around bead b at t.
static void bezier_point(double* out, int b, double t) {
    double w = params.bezcpp;
    const double* p = pos(b);
    const double* prev = pos(arena.bead_prev[b]);
    const double* next = pos(arena.bead_next[b]);
    double s = 1 - t;
    for (int k = 0; k < 3; ++k) {
        double m0 = (prev[k] + p[k]) / 2, m1 = (p[k] + next[k]) / 2;
        double c0 = w * p[k] + (1 - w) * m0, c1 = w * p[k] + (1 - w) * m1;
        out[k] = s * s * s * m0 + 3 * t * s * s * c0 + 3 * t * t * s * c1 + t * t * t * m1;
    }
}

// The trough goes straight to OpenGL with a frame of its own, so it is
// drawn only with a context.
static void draw_trough(int from, int to) {
    if (!sink_state.gl_ready) return;
    int count = static_cast<int>(trough.profile.size());
    // A closed profile needs three points, an open one two, and the range must span at least seven
    // beads.
    if (count < 2 || (count == 2 && !trough.open) || to - from < 6) return;
    int ncurve = params.ncurve < 1 ? 1 : params.ncurve;
    // A closed profile takes one extra step, and j % count brings it back to point 0. Four points
    // give four strips when closed and three when open.
    int n = trough.open ? count : count + 1;
    double r = params.cyl_rad;
    Vec3 prev_p = {0, 0, 0}, prev_b = {0, 0, 0}, prev_n = {0, 0, 0};
    // The first path point is only stored, the second gives the first frame, and from the third on
    // a band is drawn back to the previous ring. Seven beads with ncurve 2 make 14 points and 12
    // bands.
    int frames = 0;
    for (int b = from; b <= to; ++b) {
        for (int k = 0; k < ncurve; ++k) {
            Vec3 p, t, nn, bb;
            bezier_point(p, b, static_cast<double>(k) / ncurve);
            if (frames >= 1) {
                vec3_sub(t, p, prev_p);
                vec3_normalize(t, t);
                // The flag marks the first frame, which has no predecessor; later frames are given
                // the previous one.
                ring_frame(t, frames == 1, prev_n, prev_b, nn, bb);
                if (frames >= 2) {
                    auto ring_point = [&](double* out, const double* centre, const double* bv,
                                          const double* nv, int j) {
                        const TubePoint& q = trough.profile[j % count];
                        for (int i = 0; i < 3; ++i) out[i] = centre[i] + r * (q[0] * bv[i] + q[1] * nv[i]);
                    };
                    Vec3 c0, d0;
                    ring_point(c0, p, bb, nn, 0);
                    ring_point(d0, prev_p, prev_b, prev_n, 0);
                    for (int j = 1; j < n; ++j) {
                        Vec3 cj, dj, e1, e2, normal;
                        ring_point(cj, p, bb, nn, j);
                        ring_point(dj, prev_p, prev_b, prev_n, j);
                        // One normal is computed for each quad, from its edge along the profile
                        // and its edge along the path, so the facets are shaded flat.
                        vec3_sub(e1, dj, d0);
                        vec3_sub(e2, c0, d0);
                        vec3_cross(normal, e1, e2);
                        vec3_normalize(normal, normal);
                        glBegin(GL_POLYGON);
                        glNormal3dv(normal);
                        glVertex3dv(c0);
                        glVertex3dv(d0);
                        glVertex3dv(dj);
                        glVertex3dv(cj);
                        glEnd();
                        // The far edge of this quad is the near edge of the next.
                        vec3_copy(c0, cj);
                        vec3_copy(d0, dj);
                    }
                }
                // Saved only after the band is drawn, because ring_point still reads the previous
                // frame above.
                vec3_copy(prev_b, bb);
                vec3_copy(prev_n, nn);
            }
            vec3_copy(prev_p, p);
            ++frames;
        }
    }
}

void draw_smooth_tubes(int style) {
    int c = quad.component;
    if (c < 0 || c >= arena.component_count) return;
    const ComponentRecord& rec = arena.components[c];
    int beads = rec.last - rec.first + 1;
    // One full turn divided by all curve steps: 100 beads with ncurve 5 give 2 pi / 500 for each
    // step.
    params.HVC = 2 * M_PI / (static_cast<double>(beads) * params.ncurve);
    params.HVB = 0;
    // The trough keeps the radius already in params, which after an 's' letter in the same pass is
    // that component's own.
    if (style == 1) params.cyl_rad = rec.cyl_radius;
    if (params.itw) params.twist = rec.twist;
    tube_path_restart(1);
    params.par_Npoly = 0;
    set_tube_colour(c);
    // Each curve piece needs a bead on both sides, so an open component starts at its second bead
    // and stops at its last but one.
    int from = rec.closed ? rec.first : arena.bead_next[rec.first];
    int to = rec.closed ? rec.last : arena.bead_prev[rec.last];
    if (style == 2) {
        draw_trough(from, to);
        return;
    }
    tube.last_bead_coloured = -1;
    stream_smooth_tube(c, to);
}

void draw_component_modes(int c) {
    quad.component = c;
    params.npoly = 0;
    const ComponentRecord& rec = arena.components[c];
    // Letters are drawn in the order they stand, a repeated letter draws again, and an unknown one
    // is skipped.
    for (const char* l = rec.draw_mode; *l && l < rec.draw_mode + sizeof rec.draw_mode; ++l) {
        switch (*l) {
            case 'b':
                call_display_list(1);
                for (int b = rec.first; b <= rec.last; ++b) draw_bead_sphere(pos(b), params.bradius);
                break;
            case 'B': draw_beads(c); break;
            case 'c': draw_component_cylinders(c); break;
            case 's': draw_smooth_tubes(1); break;
            case 'x': draw_smooth_tubes(2); break;
            default: break;
        }
    }
}

void draw_all_component_modes() {
    sync_tube_resolution();
    for (int c = 0; c < arena.component_count; ++c) draw_component_modes(c);
    params.locdirty = 0;
    params.dirty = 0;
}

// Copies the bead positions, so later changes to the knot leave the profile alone. A bead at x = 5
// is stored as 0.5 and, with a tube radius of 0.2, lies 0.1 from the path.
void install_trough_cross_section() {
    if (arena.bead_count < 3 || arena.bead_count > 1000) {
        complainf_int("!bad value of `%d' for number of beads", arena.bead_count);
        return;
    }
    trough.profile.clear();
    for (int b = 0; b < arena.bead_count; ++b)
        trough.profile.push_back(
            {0.1 * pos(b)[0], 0.1 * pos(b)[1], 0.1 * pos(b)[2]});
    trough.open = arena.components[0].closed ? 0 : 1;
    message_printf("current knot with %d beads installed as trough cross section\n",
                   arena.bead_count);
}

static void trough_command(COMMAND_ARGS) {
    if (abbrev_match(words[1], "xsect")) {
        install_trough_cross_section();
    } else if (abbrev_match(words[1], "print")) {
        // The tables as the next frame will use them.
        sync_tube_resolution();
        int n = std::min(params.nsegments, max_segment_count());
        // The tables go straight to standard output, after what is pending.
        fflush(stdout);
        for (int j = 0; j < n; ++j) printf("%d: %f %f\n", j, tube.cos_table[j], tube.sin_table[j]);
        fflush(stdout);
    }
}

void register_trough_command() { register_command("trough", trough_command); }
