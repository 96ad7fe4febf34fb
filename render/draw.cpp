/*
 * Turns the knot in the arena into the primitives of one frame, and tells whether a new frame is
 * due. draw_knot reads the mode word draw_state.show_flags, draws one tube style at most, then
 * cylinders or solids, then each overlay whose bit is set; features kept elsewhere join through
 * function slots. Tubes and solid cylinders fill the shared quad record or feed path points to the
 * tube builder, while beads, caps and wire outlines go straight to GL. The circle tables must
 * match nsegments and ncurve before a tube is built, which sync_tube_resolution sees to. The mode
 * command edits the word, and check_for_dirt compares watched parameters with a snapshot to raise
 * params.dirty, which a completed draw_knot clears.
 */
#include "render/draw.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "model/reset_hooks.h"
#include "render/arrow.h"
#include "render/colours.h"
#include "render/display_commands.h"
#include "render/extras.h"
#include "render/geometry_sink.h"
#include "render/materials.h"
#include "render/mesh_tube.h"
#include "render/radius_program.h"
#include "render/self_emission.h"
#include "render/shaders.h"
#include "render/surface_styles.h"
#include "render/textures.h"
#include "render/tube.h"

DrawState draw_state;
// The knot model reads and sets the drawing-mode word through its display
// link; it points there from the program's start, before any registrar runs.
static const bool drawing_mode_linked = (display_link.drawing_mode = &draw_state.show_flags, true);

// A component's own colour goes into the named material (diffuse, and a
// fifth of it as ambient) before the component is drawn.
static void material_colour(const char* material, const double* rgb) {
    set_material_simple(material, 4, rgb[0], rgb[1], rgb[2]);
}

static const double* pos(int bead) { return arena.bead_pos[bead]; }

void stream_smooth_tube(int c, int to) {
    const ComponentRecord& rec = arena.components[c];
    int from = rec.first;
    // The first bead of an open component has no edge before it, so the loop starts one bead later
    // and draw_open_tube_end makes the first half edge and its cap.
    if (!rec.closed) {
        ++from;
        quad.bead = rec.first;
        draw_open_tube_end(0, c);
    }
    // A safe point for the exporters that take the quads (some tens of
    // nanoseconds of work each); stopped, the tube stays unfinished, and
    // the exporter drops its file.
    PacedSafePoint safe_point;
    // The estimate of work per bead is 16 for each quad: 20 segments and ncurve 10 make 200 quads,
    // or 3200. The cast comes before the products, so large counts do not overflow 32 bits.
    const int64_t bead_work = 16 * static_cast<int64_t>(params.nsegments) * params.ncurve;
    for (int b = from; b <= to; ++b) {
        // A pass that may not stop never asks, and always delivers the whole tube.
        if (draw_state.pass_may_stop && safe_point.stop_requested(bead_work)) return;
        quad.bead = b;
        smooth_tube_bead_piece(pos(b), pos(arena.bead_prev[b]), pos(arena.bead_next[b]));
    }
    if (!rec.closed) {
        quad.bead = rec.last;
        draw_open_tube_end(1, c);
    } else if (to == rec.last) {
        close_smooth_tube();
    }
}

void set_tube_colour(int c) {
    // Mode 1 takes one display list for all components, modes 2 and 4 the component's own colour.
    // Other modes set nothing here and leave the colour to other code.
    if (params.scmode == 1)
        call_display_list(0);
    else if (params.scmode == 2 || params.scmode == 4)
        material_colour("smoothtubes", arena.components[c].rgb);
}

// ---------------------------------------------------------------------------
// Tube resolution.

void sync_tube_resolution() {
    ensure_tube_buffers();
    // Cheap to call before every tube: the tables are rebuilt only when a count differs from the
    // one they were last built for.
    if (params.nsegments == tube.synced_nsegments && params.ncurve == tube.synced_ncurve) return;
    // The complaint has to come before the clamp, which overwrites the value it reports.
    if (params.ncurve > tube.max_ncur) {
        char text[200];
        snprintf(text, sizeof text, "Absurdly large value (%d) of ncur found, setting ncur to %d.",
                 params.ncurve, tube.max_ncur);
        complain(text);
        message_printf("use the command `3dop maxncur %d' to increase the maximum\n",
                       tube.max_ncur);
    }
    // Clamps the parameters themselves, so everything that reads nsegments and ncurve later in the
    // frame works with the counts the tables were built for.
    clamp_tube_resolution(&params.nsegments, &params.ncurve);
    tube.synced_nsegments = params.nsegments;
    tube.synced_ncurve = params.ncurve;
    tube.ncurve_real = params.ncurve;
    tube.nsegments_real = params.nsegments;
    tube_circle_tables();
}

void clamp_tube_resolution(int32_t* nsegments, int32_t* ncurve) {
    // The buffers are set up before their limits max_ncur and max_nseg are read. The upper limit
    // is applied before the lower one, so the results are at least 1 and 2 whatever the limits
    // are.
    ensure_tube_buffers();
    *ncurve = std::min(*ncurve, tube.max_ncur);
    // Zero and negative counts become 1 here, and segment counts below 3 become 2 in the last
    // line.
    if (*ncurve < 2) *ncurve = 1;
    *nsegments = std::min(*nsegments, tube.max_nseg);
    if (*nsegments < 3) *nsegments = 2;
}

// ---------------------------------------------------------------------------
// Cylinders.

// Two unit vectors across the axis from b to a, perpendicular to each other.
static void cylinder_cross_axes(Vec3 u, Vec3 w, const double* a, const double* b) {
    // The ends must differ, or there is no axis to be perpendicular to; the callers check this.
    // The cross product is as long as the axis, so w needs normalising too: an axis of length 5
    // would give a w of length 5.
    Vec3 d;
    vec3_sub(d, a, b);
    vec3_perpendicular(u, d);
    vec3_normalize(u, u);
    vec3_cross(w, d, u);
    vec3_normalize(w, w);
}

void draw_straight_cylinder(const double* a, const double* b, double r) {
    if (vec3_equal(a, b)) return;
    // The tables may not exist yet if no tube has been synced before the first cylinder.
    if (tube.segments < 2) tube_circle_tables();
    Vec3 u, w;
    cylinder_cross_axes(u, w, a, b);
    vec3_scale(u, u, r);
    vec3_scale(w, w, r);
    // The last side reads entry tube.segments of the tables, so they need one entry more than
    // there are segments, and it has to equal entry 0 for the cylinder to close.
    for (int k = 0; k < tube.segments; ++k) {
        Vec3 ca, cb;
        for (int i = 0; i < 3; ++i) {
            ca[i] = u[i] * tube.cos_table[k] + w[i] * tube.sin_table[k];
            cb[i] = u[i] * tube.cos_table[k + 1] + w[i] * tube.sin_table[k + 1];
        }
        for (int i = 0; i < 3; ++i) {
            quad.corner[0][i] = a[i] + cb[i];
            quad.corner[1][i] = a[i] + ca[i];
            quad.corner[2][i] = b[i] + ca[i];
            quad.corner[3][i] = b[i] + cb[i];
        }
        // Corners 1 and 2 lie on one line along the cylinder and share a normal, as do 0 and 3, so
        // shading is smooth around the side and constant along it. The offsets have length r and
        // are normalised for this.
        vec3_normalize(quad.normal[1], ca);
        vec3_copy(quad.normal[2], quad.normal[1]);
        vec3_normalize(quad.normal[0], cb);
        vec3_copy(quad.normal[3], quad.normal[0]);
        emit_quad();
    }
}

// Directions of the bisecting plane at the joint mid between prev and next.
static void joint_frame(const double* prev, const double* mid, const double* next,
                        const double* axis_u, const double* axis_w, double* bisector,
                        double* binormal) {
    Vec3 t0, t1, sum, diff, tangent;
    // Both directions are unit vectors pointing away from the joint, so their sum runs along the
    // bisector and their difference along the direction of travel, and the two are perpendicular.
    // With prev at (-1, 0, 0), mid at the origin and next at (0, 1, 0), the sum is (-0.5, 0.5, 0),
    // the difference (0.5, 0.5, 0) and the binormal (0, 0, 1).
    vec3_sub(t1, next, mid);
    vec3_normalize(t1, t1);
    vec3_sub(t0, prev, mid);
    vec3_normalize(t0, t0);
    for (int i = 0; i < 3; ++i) {
        sum[i] = (t0[i] + t1[i]) / 2;
        diff[i] = (t1[i] - t0[i]) / 2;
    }
    // A straight joint has no bisector: its plane is the one across the axis.
    if (vec3_length(sum) < 1e-12 || vec3_length(diff) < 1e-12) {
        vec3_copy(bisector, axis_u);
        vec3_copy(binormal, axis_w);
        return;
    }
    vec3_normalize(bisector, sum);
    vec3_normalize(tangent, diff);
    Vec3 c;
    vec3_cross(c, tangent, bisector);
    vec3_normalize(binormal, c);
}

void draw_joined_cylinder(const double* p, const double* a, const double* b, const double* n,
                          double r) {
    // Neighbouring cylinders meet in the bisecting plane of their joint, so both ends of this one
    // are cut by the planes at a and b instead of square across the axis. p and n serve only to
    // find those planes.
    if (tube.segments < 2) tube_circle_tables();
    int segs = tube.segments;
    if (segs < 2) return;
    Vec3 d, u, w;
    vec3_sub(d, b, a);
    vec3_normalize(d, d);
    vec3_perpendicular_frame(u, w, d);
    Vec3 s_bis, s_bin, e_bis, e_bin;
    joint_frame(p, a, b, u, w, s_bis, s_bin);
    joint_frame(a, b, n, u, w, e_bis, e_bin);
    auto dir = [&](const double* bis, const double* bin, int k, double* out) {
        k %= segs;
        for (int i = 0; i < 3; ++i) out[i] = bis[i] * tube.cos_table[k] + bin[i] * tube.sin_table[k];
    };
    // The frames at the two joints are turned against u and w by unrelated angles. This finds the
    // ring index whose direction lies closest to u, so that both end rings start beside side 0 and
    // the sides run along the axis without a twist.
    auto best_index = [&](const double* bis, const double* bin) {
        int best = 0;
        Vec3 e;
        dir(bis, bin, 0, e);
        double top = vec3_dot(e, u);
        for (int k = 1; k < segs; ++k) {
            dir(bis, bin, k, e);
            double v = vec3_dot(e, u);
            if (v > top) top = v, best = k;
        }
        return best;
    };
    int j0 = best_index(s_bis, s_bin), j1 = best_index(e_bis, e_bin);
    auto corner = [&](double* out, const double* centre, const double* normal, const double* bis,
                      const double* bin, int k) {
        Vec3 e;
        dir(bis, bin, k, e);
        double along = vec3_dot(normal, e);
        // Lengthens the offset until its part along the side's normal is r, which keeps the side
        // at distance r from the axis although the cut is slanted. If the direction is 60 degrees
        // off the normal, along is 0.5 and the offset 2 * r. A perpendicular direction would
        // divide by zero and gets plain r.
        double f = along != 0 ? r / along : r;
        for (int i = 0; i < 3; ++i) out[i] = centre[i] + e[i] * f;
    };
    for (int i = 0; i < segs; ++i) {
        int i1 = i + 1;
        for (int k = 0; k < 3; ++k) {
            quad.normal[0][k] = quad.normal[3][k] = u[k] * tube.cos_table[i1] + w[k] * tube.sin_table[i1];
            quad.normal[1][k] = quad.normal[2][k] = u[k] * tube.cos_table[i] + w[k] * tube.sin_table[i];
        }
        corner(quad.corner[0], b, quad.normal[0], e_bis, e_bin, j1 + 1);
        corner(quad.corner[1], b, quad.normal[1], e_bis, e_bin, j1);
        corner(quad.corner[2], a, quad.normal[2], s_bis, s_bin, j0);
        corner(quad.corner[3], a, quad.normal[3], s_bis, s_bin, j0 + 1);
        emit_quad();
        // Both rings advance one step with each side. The indices wrap because they can start
        // anywhere in the ring, and dir wraps the j + 1 that corner receives.
        j0 = (j0 + 1) % segs;
        j1 = (j1 + 1) % segs;
    }
}

void draw_wire_cylinder(const double* a, const double* b, double r) {
    // Draws to GL directly and not through emit_quad, so the outlines do not reach the quad sinks.
    if (!sink_state.gl_ready || vec3_equal(a, b)) return;
    if (tube.segments < 2) tube_circle_tables();
    Vec3 u, w;
    cylinder_cross_axes(u, w, a, b);
    for (int k = 0; k < tube.segments; ++k) {
        Vec3 ca, cb;
        for (int i = 0; i < 3; ++i) {
            ca[i] = r * (u[i] * tube.cos_table[k] + w[i] * tube.sin_table[k]);
            cb[i] = r * (u[i] * tube.cos_table[k + 1] + w[i] * tube.sin_table[k + 1]);
        }
        // One closed outline for each side; neighbouring sides share an edge, which is therefore
        // drawn twice.
        glBegin(GL_LINE_LOOP);
        glVertex3d(a[0] + cb[0], a[1] + cb[1], a[2] + cb[2]);
        glVertex3d(a[0] + ca[0], a[1] + ca[1], a[2] + ca[2]);
        glVertex3d(b[0] + ca[0], b[1] + ca[1], b[2] + ca[2]);
        glVertex3d(b[0] + cb[0], b[1] + cb[1], b[2] + cb[2]);
        glEnd();
    }
}

// ---------------------------------------------------------------------------
// Beads.

static void reset_bead_list() { draw_state.bead_list_valid = 0; }

void draw_bead_sphere_list(int slices, int stacks) {
    add_reset_hook(reset_bead_list, "resetBeadDlist");
    draw_state.bead_list_valid = 1;
    if (!sink_state.gl_ready) return;
    // The name is allocated once; glNewList replaces the contents of a list that already exists.
    if (!draw_state.bead_list) draw_state.bead_list = glGenLists(1);
    glNewList(draw_state.bead_list, GL_COMPILE);
    if (slices != 0) {
        // Slices are held to 5 .. 60 and stacks to 6 .. 60: 3 slices become 5, and 100 become 60.
        // Zero slices never get here but select the cube below.
        int sl = std::min(slices, 60), st = std::min(stacks, 60);
        if (sl < 6) sl = 5;
        if (st < 7) st = 6;
        GLUquadric* q = gluNewQuadric();
        gluSphere(q, 1.0, sl, st);
        gluDeleteQuadric(q);
    } else {
        // Half the side of the cube. Its faces lie 0.866 from the centre, inside the unit sphere,
        // and its corners 0.866 * sqrt(3) = 1.5 from it, outside.
        const double h = 0.8660254037844386;
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        static const double normals[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0},
                                             {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
        glBegin(GL_QUADS);
        for (int f = 0; f < 6; ++f) {
            glNormal3dv(normals[f]);
            // The bits of a corner number are its signs: 4 for x, 2 for y and 1 for z, so corner 5
            // is (h, -h, h).
            for (int v : faces[f])
                glVertex3d((v & 4 ? 1 : -1) * h, (v & 2 ? 1 : -1) * h, (v & 1 ? 1 : -1) * h);
        }
        glEnd();
    }
    glEndList();
}

static void ensure_bead_list() {
    if (!draw_state.bead_list_valid) draw_bead_sphere_list(15, 15);
}

void draw_bead_sphere(const double* p, double r) {
    if (!sink_state.gl_ready) return;
    ensure_bead_list();
    glPushMatrix();
    glTranslated(p[0], p[1], p[2]);
    // The list holds a shape of unit size, so one list serves every radius. The scale also changes
    // the length of the normals, unless GL is set to normalise them.
    glScaled(r, r, r);
    glCallList(draw_state.bead_list);
    glPopMatrix();
}

void draw_beads(int c) {
    if (!sink_state.gl_ready) return;
    ensure_bead_list();
    call_display_list(1);
    const ComponentRecord& rec = arena.components[c];
    int last = rec.last;
    // One bead more than the last cylinder's index, because that cylinder runs on to the next
    // bead: with first 0 and head_count 10, cylinders start at beads 0 .. 10 and the spheres go up
    // to bead 11.
    if (draw_state.head_mode) last = std::min(last, rec.first + draw_state.head_count + 1);
    for (int b = rec.first; b <= last; ++b) {
        double f = 1;
        // Sketch mode exaggerates depth: beads above z = 0 in the knot's own coordinates grow by a
        // tenth, the others shrink by the same factor.
        if (draw_state.sketch_mode) f = pos(b)[2] > 0 ? 1.1 : 1 / 1.1;
        draw_bead_sphere(pos(b), params.bradius * f);
    }
}

// ---------------------------------------------------------------------------
// Smooth tubes.

static void draw_flat_cap(const double* outward, bool descending) {
    // Two segments enclose no area, so a cap needs three. `descending` walks the ring backwards,
    // which makes the polygon face the other way for the start of the tube.
    if (!sink_state.gl_ready || tube.segments < 3) return;
    glBegin(GL_POLYGON);
    glNormal3dv(outward);
    for (int j = 0; j < tube.segments; ++j)
        glVertex3dv(tube.saved_ring[descending ? tube.segments - 1 - j : j].data());
    glEnd();
}

static void save_current_ring() {
    // A copy, because the builder's current ring changes as further path points are added, while
    // the cap needs the ring as it stood at the end bead.
    std::copy(tube.cur_vertex.begin(), tube.cur_vertex.begin() + tube.segments,
              tube.saved_ring.begin());
}

void draw_open_tube_end(int which, int c) {
    const ComponentRecord& rec = arena.components[c];
    // An end covers half an edge and so takes half of ncurve: 10 gives 5 steps. The least is 2, so
    // the loop for the start always reaches i == 1, where the ring for the cap is saved.
    int n = params.ncurve < 4 ? 2 : params.ncurve / 2;
    Vec3 mid, step;
    if (which == 1) {
        int last = rec.last;
        // Runs from the middle of the last edge, where the piece of the bead before ends, to the
        // last bead, which i == n reaches exactly.
        vec3_midpoint(mid, pos(last), pos(arena.bead_prev[last]));
        vec3_sub(step, pos(last), mid);
        vec3_scale(step, step, 1.0 / n);
        for (int i = 1; i <= n; ++i) {
            Vec3 q;
            for (int k = 0; k < 3; ++k) q[k] = mid[k] + i * step[k];
            tube_add_path_point(q);
        }
        // The end cap closes the ring that stands at the last bead.
        save_current_ring();
        draw_flat_cap(step, false);
    } else {
        int first = rec.first;
        vec3_midpoint(mid, pos(first), pos(arena.bead_next[first]));
        vec3_sub(step, mid, pos(first));
        vec3_scale(step, step, 1.0 / n);
        for (int i = 0; i < n; ++i) {
            Vec3 q;
            // The points start one step outside the first bead: for n = 5 they lie -1, 0, 1, 2 and
            // 3 steps from it. The second is the bead itself, so its ring is the one kept for the
            // cap.
            for (int k = 0; k < 3; ++k) q[k] = pos(first)[k] + (i - 1) * step[k];
            tube_add_path_point(q);
            if (i == 1) save_current_ring();
        }
        Vec3 outward;
        vec3_negate(outward, step);
        draw_flat_cap(outward, true);
    }
}

static void draw_smooth_tube_pass() {
    auto_colour_components(false);
    // The component range is cut to what exists, so a wide or outdated range is harmless and an
    // empty knot gives an empty loop.
    int first = std::max(0, draw_state.first_component);
    int last = std::min(arena.component_count - 1, draw_state.last_component);
    // The hook gets -1 once before the first component, then the number of each component that is
    // about to be drawn.
    if (draw_state.component_draw_hook) draw_state.component_draw_hook(0, -1);
    for (int c = first; c <= last; ++c) {
        const ComponentRecord& rec = arena.components[c];
        if (rec.flags & kComponentHidden) continue;
        if (draw_state.pass_may_stop && work_stop_requested()) break;
        if (draw_state.component_draw_hook) draw_state.component_draw_hook(0, c);
        // The component's counts overwrite the global parameters and the tables are synced to
        // them. The values of the last component drawn stay in params after the pass.
        if (arena.per_component_resolution) {
            params.nsegments = rec.nseg;
            params.ncurve = rec.ncur;
            sync_tube_resolution();
        }
        glsl_use_program(1);
        int beads = rec.last - rec.first + 1;
        // One full turn spread over all the steps along the component: 50 beads with ncurve 10
        // make 500 steps of 2 * pi / 500. It uses ncurve after the sync, so it has to follow the
        // block above.
        params.HVC = 2 * M_PI / (static_cast<double>(beads) * params.ncurve);
        params.HVB = 0;
        surface_styles.repeats_per_side = rec.u_repeat / params.nsegments;
        // Spreads v_repeat over the same steps: 5 repeats over 500 bands advance 0.01 per band.
        surface_styles.repeats_per_band = rec.v_repeat / (static_cast<double>(beads) * params.ncurve);
        if (arena.per_component_radius) params.sradius = rec.cyl_radius;
        if (params.itw) params.twist = rec.twist;
        quad.component = c;
        tube.last_bead_coloured = -1;
        // Starts a fresh path; without it the first ring of this component would be joined to the
        // last one of the component before.
        tube_path_restart(1);
        params.par_Npoly = 0;
        set_tube_colour(c);
        // A closed component goes through the full 360 degrees of hue, so its colours meet where
        // the tube closes. An open one has no such joint and may stop at its own maximum.
        draw_state.spectrum_hue_scale = rec.closed ? 360 : draw_state.open_curve_hue_max;
        // The last bead of an open component is left out, because stream_smooth_tube finishes it
        // with draw_open_tube_end.
        int to = rec.closed ? rec.last : rec.last - 1;
        if (draw_state.head_mode) to = std::min(to, rec.first + draw_state.head_count);
        stream_smooth_tube(c, to);
        // The tube program is switched off before the cones, so they are drawn without it.
        glsl_use_program(0);
        if (draw_state.show_flags & kShowDirectionCones) draw_direction_cones(c);
    }
    // With per-component radii this is the radius of the last component drawn, not a common one.
    draw_state.last_tube_radius = params.sradius;
}

static void draw_frenet_tubes() {
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        params.par_Npoly = 0;
        quad.component = c;
        if (params.scmode == 1)
            call_display_list(0);
        else if (params.scmode == 2 || params.scmode == 4)
            material_colour("smoo", rec.rgb);
        int beads = rec.last - rec.first + 1;
        tube_path_reset(beads * params.ncurve);
        int b = rec.first;
        // Goes three beads past the length by following bead_next: on a closed component of 10
        // beads the 13 pieces are beads 0 .. 9 and then 0, 1 and 2 again.
        for (int i = 0; i < beads + 3; ++i) {
            quad.bead = b;
            smooth_tube_bead_piece_frenet(pos(b), pos(arena.bead_prev[b]), pos(arena.bead_next[b]));
            b = arena.bead_next[b];
        }
    }
}

static void draw_cylinders() {
    if (params.ccmode == 1) call_display_list(7);
    // Mode 2 writes fresh hues into the components before they are read below; mode 4 uses the
    // colours that are already there.
    if (params.ccmode == 2) spread_hues_into_components();
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        if (rec.flags & kComponentHidden) continue;
        if (params.ccmode == 2 || params.ccmode == 4) material_colour("cyl", rec.rgb);
        if (rec.first == rec.last) continue;
        // A cylinder runs from a bead to the next one, so an open component has none that starts
        // at its last bead.
        int end = rec.closed ? rec.last : rec.last - 1;
        if (draw_state.head_mode) end = std::min(end, rec.first + draw_state.head_count);
        quad.component = c;
        for (int b = rec.first; b <= end; ++b) {
            quad.bead = b;
            int next = arena.bead_next[b];
            // With both bits set the straight cylinders win. Joined ones also need the beads on
            // either side of the edge, for the planes at its two joints.
            if (draw_state.show_flags & kShowCylinders)
                draw_straight_cylinder(pos(b), pos(next), params.cradius);
            else
                draw_joined_cylinder(pos(arena.bead_prev[b]), pos(b), pos(next),
                                     pos(arena.bead_next[next]), params.cradius);
        }
    }
    draw_state.last_cylinder_radius = params.cradius;
}

static void draw_mesh_tubes() {
    auto_colour_components(false);
    tube_set_sinks(nullptr, gl_begin_quads, gl_begin_polygon, gl_begin_triangles, gl_end_sink,
                   gl_vertex_sink, gl_normal_sink);
    // Hidden components go to the builder too; it skips them itself.
    for (int c = 0; c < arena.component_count; ++c) {
        quad.component = c;
        params.par_Npoly = 0;
        set_tube_colour(c);
        draw_tube(arena.components[c]);
    }
    if (sink_state.gl_ready) {
        // glGetError reports an error recorded by any earlier GL call, so the cause may lie before
        // the mesh tubes. Reading it also clears it.
        GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            message_printf("\n\n *** OpenGL Error: %s\n\n",
                           reinterpret_cast<const char*>(gluErrorString(error)));
    }
}

// Bit 6: an arrow along every bead's force, `fscale` long per unit of force.
static void draw_force_arrows() {
    if (!arena.bead_force) return;
    call_display_list(2);
    for (int b = 0; b < arena.bead_count; ++b)
        draw_arrow(pos(b), arena.bead_force[b], params.fscale, 7.0, 22.0, 42.0, 12.0);
}

static void run(void (*slot)()) {
    // A slot stays null until its feature registers, and a mode bit without a feature then draws
    // nothing.
    if (slot) slot();
}

void draw_knot() {
    if (params.Debug >= 4) tube_set_debug_hooks(print_bead_label, draw_axes_triad);
    radfunction_take_time();
    // With per-component counts each component syncs its own.
    if (!arena.per_component_resolution) sync_tube_resolution();
    // Needed for the per-component case, where the sync above is skipped and no component has been
    // synced yet.
    ensure_tube_buffers();
    if (arena.bead_count == 0 && !draw_state.fourd_knot) return;
    tube.graphics_panic = 0;
    params.npoly = 0;
    if (textures.on && sink_state.gl_ready) glEnable(GL_TEXTURE_2D);
    // In graph mode the graph takes the knot's place.
    if (params.HVA) {
        run(draw_state.slots.graph);
        return;
    }
    // The tube styles exclude each other in the order tested: with the smooth and mesh bits both
    // set, only smooth tubes are drawn. Cylinders and solids form a second such choice, so a tube
    // and cylinders can appear together, and the bits tested after these add to the picture
    // independently.
    uint32_t f = draw_state.show_flags;
    if (f & kShowSmoothTubes)
        draw_smooth_tube_pass();
    else if (f & kShowMeshTubes)
        draw_mesh_tubes();
    else if (f & kShowFrenetTubes)
        draw_frenet_tubes();
    else if (f & kShowFourD)
        run(draw_state.slots.fourd_knot);
    if (f & (kShowCylinders | kShowJoinedCylinders))
        draw_cylinders();
    else if (f & kShowSolids)
        run(draw_state.slots.solids);
    if (f & kShowBeads) {
        for (int c = 0; c < arena.component_count; ++c) {
            if (arena.components[c].flags & kComponentHidden) continue;
            glsl_use_program(2);
            draw_beads(c);
            glsl_use_program(0);
        }
    }
    if (f & kShowShadow) draw_component_shadow(extras.shadow_component);
    if (f & kShowDelaunay) run(draw_state.slots.delaunay);
    if (f & kShowPoints) draw_points();
    if (f & kShowClusters) draw_cluster_spheres();
    if (f & kShowAnchors) draw_anchors();
    if (f & kShowLines) draw_lines();
    if (f & kShowCylinderPreviews) run(draw_state.slots.cylinder_previews);
    if (f & kShowPreviewSlabs) run(draw_state.slots.preview_slabs);
    if (f & kShowFilledProjection) draw_filled_projection();
    if (f & kShowFieldLines) run(draw_state.slots.field_lines);
    if (f & kShowWaveFronts) run(draw_state.slots.wave_fronts);
    if (f & kShowOpenEnds) draw_open_end_spheres();
    if (f & kShowInternalFilaments) draw_internal_filaments();
    // Particles have a switch of their own and do not depend on the mode word.
    if (draw_state.particles) run(draw_state.slots.particles);
    if (f & kShowDnaTriads) {
        call_display_list(2);
        run(draw_state.slots.dna_triads);
    }
    if ((f & kShowVelocities) && sink_state.gl_ready) {
        call_display_list(1);
        for (int b = 0; b < arena.bead_count; ++b) {
            Vec3 p;
            // The sphere stands at the velocity itself, scaled by par0 and measured from the
            // origin, not at the bead: velocity (1, 0, 0.5) with par0 = 2 is drawn at (2, 0, 1).
            vec3_scale(p, arena.bead_vel[b], params.par0);
            draw_bead_sphere(p, params.bradius);
        }
    }
    if (f & kShowForces) draw_force_arrows();
    // The self-emission shading colours its quads in batches.
    se_flush();
    if (textures.on && sink_state.gl_ready) glDisable(GL_TEXTURE_2D);
    // Cleared last, so a flag raised while the frame was being drawn does not ask for another one.
    params.locdirty = 0;
    params.dirty = 0;
}

// ---------------------------------------------------------------------------
// The dirt check.

static int collect_watched(double* v, bool* on) {
    // The pointers to other features' flags may be null, and then count as 0.
    uint32_t special = draw_state.special_mode_flags ? *draw_state.special_mode_flags : 0;
    int n = 0;
    // A value that does not matter at present is still stored, only marked inactive, so each value
    // keeps the same index from one check to the next. Both arrays hold DirtSnapshot::kValues
    // entries and nothing here checks the bound, so that constant has to grow with the list.
    auto watch = [&](double value, bool active = true) {
        v[n] = value;
        on[n] = active;
        ++n;
    };
    watch(params.trx);
    watch(params.try_);
    watch(params.scale);
    watch(params.background);
    watch(params.twist);
    watch(params.hstart);
    watch(params.hincr);
    watch(draw_state.fourd_projection_mode ? *draw_state.fourd_projection_mode : 0);
    watch(draw_state.fourd_drawing_mode ? *draw_state.fourd_drawing_mode : 0);
    watch(params.p4dsm);
    watch(params.saturation);
    watch(params.value);
    watch(special);
    watch(params.grmode);
    watch(params.vcn);
    watch(params.vcphi);
    watch(params.scmode);
    watch(params.ccmode);
    watch(params.cluster_radius);
    watch(params.vcA);
    // A double holds any 32-bit word exactly, so a change of a single bit is noticed.
    watch(draw_state.show_flags);
    watch(params.nsegments);
    watch(params.sradius);
    watch(params.cradius);
    watch(params.grmajor);
    watch(params.grminor);
    watch(params.grsize);
    // From here on a value counts only while it affects the picture, such as bradius while beads
    // are shown.
    watch(params.broff, sink_state.broken == 1);
    watch(params.ncurve, (draw_state.show_flags & kShowSmoothTubes) != 0);
    watch(params.flashpoint, (special & 0x40) != 0);
    watch(params.fscale, (draw_state.show_flags & kShowForces) != 0);
    watch(params.ascale, (draw_state.show_flags & kShowForces) != 0);
    watch(params.bradius, (draw_state.show_flags & kShowBeads) != 0);
    return n;
}

int check_for_dirt() {
    double now[DirtSnapshot::kValues];
    bool on[DirtSnapshot::kValues];
    int n = collect_watched(now, on);
    for (int i = 0; i < n; ++i) {
        // Exact comparison on purpose; a NaN always differs.
        if (on[i] && !(now[i] == draw_state.snapshot.values[i])) {
            params.dirty = 1;
            if (params.Debug >= 4) message_out("check_for_dirt () finds dirt.\n");
            // One difference is enough, so the whole set is stored and the search ends. While no
            // active value differs the snapshot stays as it is, even if an inactive one has
            // changed.
            std::copy(now, now + n, draw_state.snapshot.values);
            break;
        }
    }
    // Also nonzero when other code had raised the flag before, with no watched value changed.
    return params.dirty;
}

// ---------------------------------------------------------------------------
// The drawing-mode word and the mode command.

void show_flags_string(char* dst) {
    static const struct { char letter; uint32_t bit; } kShown[] = {
        {'s', 0x1},        {'c', 0x2},        {'b', 0x10},    {'p', 0x20},       {'l', 0x8},
        {'C', 0x80},       {'D', 0x20000000}, {'S', 0x40000000}, {'E', 0x20000}, {'q', 0x10000},
    };
    // dst needs room for 11 characters, ten letters and the terminator. Bits outside the table are
    // set without showing in the string.
    int n = 0;
    for (const auto& s : kShown)
        if (draw_state.show_flags & s.bit) dst[n++] = s.letter;
    dst[n] = 0;
}

// The bit of a mode letter; 0 for '-', -1 for a letter that names none.
static int64_t mode_letter_bit(char c) {
    // The result is wider than the mode word, so -1 cannot be confused with any set of bits.
    switch (c) {
        case 's': return 0x1;
        case 'c': return 0x2;
        case 'V': return 0x4;
        case 'l': return 0x8;
        case 'b': case 'B': return 0x10;
        case 'p': return 0x20;
        case 'f': return 0x40;
        case 'C': return 0x80;
        case 't': case 'z': return 0x100;
        case 'h': return 0x800;
        case 'a': return 0x4000;
        case 'L': return 0x8000;
        case 'q': return 0x10000;
        case 'E': return 0x20000;
        case 'A': return 0x40000;
        case 'F': return 0x80000;
        case 'w': return 0x100000;
        case 'k': return 0x200000;
        case 'T': return 0x400000;
        case 'x': return 0x800000;
        case 'u': return 0x4000000;
        case 'n': return 0x10000000;
        case 'D': return 0x20000000;
        case 'S': return 0x40000000;
        case '-': return 0;
        default: return -1;
    }
}

static void apply_mode_letters(const char* word) {
    // The first letter replaces the mode and later ones add to it, so `sb` gives 0x11. A leading
    // `+` keeps the old mode: from 0x1, `+b` also gives 0x11. After `~` the letters that follow
    // flip their bits, so `~s` turns 0x1 into 0.
    bool replace = true, toggle = false;
    for (const char* p = word; *p; ++p) {
        char c = *p;
        if (params.Debug) message_printf("mode = %d.\n", draw_state.show_flags);
        if (c == '+') {
            replace = false;
            continue;
        }
        if (c == '~') {
            toggle = true;
            continue;
        }
        // `h` starts over even after other letters: `sh` leaves only 0x800. After `~` it flips its
        // bit like any other letter.
        if (c == 'h') replace = true;
        int64_t bit = mode_letter_bit(c);
        if (bit < 0) {
            char text[64];
            snprintf(text, sizeof text, "!unrecognized option `%c'", c);
            complain(text);
            bit = 0;
        }
        uint32_t b = static_cast<uint32_t>(bit);
        if (toggle) {
            draw_state.show_flags ^= b;
        } else if (replace) {
            draw_state.show_flags = b;
            replace = false;
        } else {
            draw_state.show_flags |= b;
        }
    }
}

static void mode_command(COMMAND_ARGS) {
    if (nargs == 0) {
        char letters[16];
        show_flags_string(letters);
        message_printf("mode %s\n", letters);
        return;
    }
    // With more than one argument the letters go to components instead of the global word: one
    // number names a single component, two a range in either order.
    if (nargs >= 2) {
        if (nargs > 3) {
            complain("!Improper usage of command!");
            return;
        }
        int lo, hi;
        if (nargs == 2 && strcmp(words[2], "all") == 0) {
            lo = 0;
            hi = arena.component_count - 1;
        } else {
            int c1 = ivals[1], c2 = nargs == 3 ? ivals[2] : ivals[1];
            lo = std::min(c1, c2);
            hi = std::max(c1, c2);
        }
        if (lo < 0 || hi >= arena.component_count) {
            complain("!Improper component numbers!");
            return;
        }
        message_printf("%d %d\n", lo, hi);
        // Only the text is stored, cut to 7 characters; the letters are not checked here.
        for (int c = lo; c <= hi; ++c)
            snprintf(arena.components[c].draw_mode, sizeof arena.components[c].draw_mode, "%.7s",
                     words[1]);
        // The components' own modes show only under this display function, so setting one switches
        // to it.
        select_display_function(kDisplayComponentModes);
        params.dirty = 1;
        return;
    }
    const char* word = words[1];
    if (params.Debug) {
        message_printf("---> value = %d, what = %s, type = %d, npar = %d\n", ivals[0], word,
                       kinds[0], nargs + 1);
        message_printf("strlen (what) = %d.\n", static_cast<int>(strlen(word)));
    }
    // An integer is taken as the mode word itself: 17 is 0x11, the same as `sb`. A real number
    // changes nothing in the word.
    if (kinds[0] & kKindInteger)
        draw_state.show_flags = static_cast<uint32_t>(ivals[0]);
    else if (!(kinds[0] & kKindReal))
        apply_mode_letters(word);
    params.dirty = 1;
    if (params.Debug) message_printf("knot_drawing_mode set to %d\n", draw_state.show_flags);
}

static void reset_drawing() {
    draw_state.show_flags = kShowSmoothTubes;
    // Without GL the draw function that is chosen is `nothing`, so a reset also works when there
    // is no window.
    set_draw_function(sink_state.gl_ready ? "normal" : "nothing");
    tube_circle_tables();
}

void register_draw_commands() {
    register_command("mode", mode_command);
    add_reset_hook(reset_drawing, "drawing");
    (void)drawing_mode_linked;
    // The knot model calls back into the renderer through these links, as it does for the mode
    // word above.
    display_link.recolour_components = spread_hues_into_components;
    display_link.measure_tube_twists = compute_tube_twists;
    install_surface_callbacks();
}


// Widths and point sizes are in pixels, so they are multiplied by the tile scale: width 2 with
// tile_line_scale 3 sets 6.
void gl_line_width(double width) { glLineWidth(static_cast<GLfloat>(width * draw_state.tile_line_scale)); }

void gl_point_size(double size) { glPointSize(static_cast<GLfloat>(size * draw_state.tile_line_scale)); }
