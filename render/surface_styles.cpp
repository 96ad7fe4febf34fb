/*
 * Supplies the callbacks that colour, texture, flatten or displace a tube's quads as they are
 * emitted. install_surface_callbacks stores them in sink_state for the draw functions. A begin
 * callback chooses a colour or alters the buffered corners before the polygon starts, while some
 * end callbacks draw the whole quad from that buffer. Position along the tube is derived from the
 * running count par_Npoly, so the quads must arrive ring by ring. The broken styles share one
 * modifier slot and the settings in surface_styles, from which their matrix is composed in
 * advance.
 */
#include "render/surface_styles.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/view_rotation.h"
#include "render/arrow.h"
#include "render/colours.h"
#include "render/draw.h"
#include "render/materials.h"
#include "render/scene.h"
#include "render/self_emission.h"
#include "render/tube.h"

SurfaceStyleState surface_styles;

namespace {

bool gl() { return sink_state.gl_ready != 0; }

// At least 1 in the fallback, because band() and side() divide by it. With 12 quads to a ring,
// quad number 29 is side 5 of band 2.
int ring_size() { return tube.segments > 0 ? tube.segments : std::max(1, params.nsegments); }
int band() { return params.par_Npoly / ring_size(); }
int side() { return params.par_Npoly % ring_size(); }
bool band_start() { return side() == 0; }

// Rings of the current component's tube: beads x `ncurve`.
int rings() {
    int c = quad.component;
    // Without a valid component the answer is 1, as it is for an empty one; band_hue divides by
    // this count.
    if (c < 0 || c >= arena.component_count) return 1;
    const ComponentRecord& rec = arena.components[c];
    int r = (rec.last - rec.first + 1) * params.ncurve;
    return r > 0 ? r : 1;
}

// The centre of the previous ring: the emitter's previous path point.
const double* ring_centre() { return tube.prev_point.data(); }

void note_colour(double r, double g, double b) {
    surface_styles.colour[0] = r;
    surface_styles.colour[1] = g;
    surface_styles.colour[2] = b;
    ++surface_styles.colour_decisions;
}

// glColor, the colour-material switch of the draw function doing the rest.
void vertex_colour(double r, double g, double b) {
    // Recorded before the context test, so the choice of colour can be read back even when nothing
    // is drawn.
    note_colour(r, g, b);
    if (gl()) glColor3d(r, g, b);
}

void vertex_colour_hue(double hue) {
    double r, g, b;
    colour_function(&r, &g, &b, hue, params.saturation, params.value);
    vertex_colour(r, g, b);
}

// The object material "knot" from a hue, `saturation` and `value`.
void knot_material_hue(double hue) {
    double r, g, b;
    // This colour is computed for the record alone; the material itself is set from the hue.
    colour_function(&r, &g, &b, hue, params.saturation, params.value);
    note_colour(r, g, b);
    set_material_hsv("knot", 4, hue, params.saturation, params.value);
}

void run_modifier() {
    if (sink_state.quad_modifier) sink_state.quad_modifier(quad);
}

void begin_polygon() { default_sink.begin_polygon(); }

// Spreads `range` over the component's length: with 100 beads and ncurve 8 there are 800 rings,
// and band 200 of a 360 range gets hue 90.
double band_hue(double range) { return band() * range / rings(); }

void spectrum_begin_quad() {
    // Set at the first quad of a band; the others inherit OpenGL's current colour.
    if (band_start()) vertex_colour_hue(band_hue(draw_state.spectrum_hue_scale));
    begin_polygon();
}

void sbroken_begin_quad() {
    if (band_start()) vertex_colour_hue(band_hue(360));
    run_modifier();
    begin_polygon();
}

void newbroken_begin_quad() {
    // One random shift of up to 20 degrees per band, so a ring keeps a single hue while
    // neighbouring rings differ.
    if (band_start()) knot_material_hue(band_hue(360) + random_real(-20, 20));
    run_modifier();
    begin_polygon();
}

void cnormal_begin_quad() {
    if (band_start()) knot_material_hue(band_hue(360));
    begin_polygon();
}

void circ_begin_quad() {
    int b = quad.bead;
    const double* p = arena.bead_pos[b];
    const double* next = arena.bead_pos[arena.bead_next[b]];
    // The z of the edge is dropped, which leaves c[2] as the turning sense about the origin in the
    // xy plane. A bead at (1, 0) followed by one at (0, 1) gives c[2] = 1 and hstart; clockwise or
    // radial edges get the opposite hue.
    Vec3 e = {next[0] - p[0], next[1] - p[1], 0};
    Vec3 c;
    vec3_cross(c, p, e);
    knot_material_hue(c[2] > 0 ? params.hstart : params.hstart + 180);
    begin_polygon();
}

double force_length(int bead) {
    // Forces may not have been computed; a missing array or a bead out of range counts as zero
    // force.
    if (!arena.bead_force || bead < 0 || bead >= arena.bead_count) return 0;
    return vec3_length(arena.bead_force[bead]);
}

void forces_begin_quad() {
    if (band_start()) {
        int bead, m;
        band_bead_and_step(band(), &bead, &m);
        if (m == 0) {
            // The lengths at both ends of the edge are looked up at step 0 and kept for its later
            // steps.
            surface_styles.force_cache[0] = force_length(bead);
            surface_styles.force_cache[1] = force_length(arena.bead_next[bead]);
        }
        // Blends linearly along the edge: with ncurve 8, step 2 takes 0.75 of this bead's force
        // and 0.25 of the next one's.
        double t = static_cast<double>(m) / params.ncurve;
        double force = (1 - t) * surface_styles.force_cache[0] + t * surface_styles.force_cache[1];
        // A zero fmax would divide by zero, so it counts as no force. The fraction then runs from
        // saturation 1, value 0 at rest to saturation 0, value 1 at fmax.
        double f = params.fmax != 0 ? force / params.fmax : 0;
        double r, g, b;
        colour_function(&r, &g, &b, 44 * f, 1 - f, f);
        note_colour(r, g, b);
        set_material_hsv_component("knot", "e", 5, 44 * f, 1 - f, f);
    }
    begin_polygon();
}

void rnormal_begin_quad() {
    if (band_start()) {
        const double* c = ring_centre();
        // Coordinates become colour components directly: with rnoffset 5 and rnscale 0.1, x = -2
        // gives red 0.3.
        vertex_colour((c[0] + params.rnoffset) * params.rnscale,
                      (c[1] + params.rnoffset) * params.rnscale,
                      (c[2] + params.rnoffset) * params.rnscale);
    }
    begin_polygon();
}

void snormal_begin_quad() {
    // 36 degrees per unit of distance from the origin, so the hues repeat after 10 units.
    if (band_start()) vertex_colour_hue(36 * vec3_length(ring_centre()));
    begin_polygon();
}

void enormal_begin_quad() {
    if (band_start()) {
        const double* c = ring_centre();
        // Angle about the z axis times par1, plus distance times par0, plus a constant. The angle
        // jumps by 360 degrees at the negative x axis; a whole-number par1 turns that into full
        // turns of hue, leaving no seam.
        knot_material_hue(std::atan2(c[1], c[0]) * (180 / M_PI) * params.par1 +
                          vec3_length(c) * params.par0 + params.par2);
    }
    begin_polygon();
}

void dnormal_begin_quad() {
    note_colour(69 / 255.0, 153 / 255.0, 1.0);
    // Red sits in the lowest byte and alpha in the highest; the bytes are the same 69, 153, 255 as
    // in the recorded colour.
    gl_colour_packed((255u << 24) | (255u << 16) | (153u << 8) | 69u);
    sink.begin_line_loop();
}

void dnormal_end_quad() {
    sink.end_line_loop();
    // One label per band, on its first quad. The loop is closed before this, since raster text
    // cannot be placed inside an open primitive.
    if (!params.Debug || !band_start() || !gl()) return;
    int bead, step;
    band_bead_and_step(band(), &bead, &step);
    char label[32];
    snprintf(label, sizeof label, "%d %d", bead, step);
    double centre[3] = {0, 0, 0};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) centre[i] += quad.corner[k][i] / 4;
    glRasterPos3dv(centre);
    for (const char* c = label; *c; ++c) glutBitmapCharacter(GLUT_BITMAP_8_BY_13, *c);
}

void anormal_end_quad() {
    // Ended first because the arrow issues primitives of its own, which must not fall inside the
    // polygon.
    default_sink.end_polygon();
    if (band_start())
        draw_arrow(quad.corner[0], quad.normal[0], params.nscale, 7, 22, 42, 12);
}

void broken_begin_quad() {
    // The corners are moved before the polygon is opened, so the vertices that follow use the
    // displaced positions.
    run_modifier();
    begin_polygon();
}

void texture_coordinates() {
    SurfaceStyleState& s = surface_styles;
    s.uv_corner = 0;
    // Neighbouring quads share their edge values, which keeps the texture continuous: at 0.25
    // repeats per side, side 5 runs from 1.25 to 1.5 and side 6 starts at 1.5.
    double ua = side() * s.repeats_per_side, ub = ua + s.repeats_per_side;
    double va = band() * s.repeats_per_band, vb = va + s.repeats_per_band;
    const double uv[4][2] = {{ua, va}, {ub, va}, {ub, vb}, {ua, vb}};
    memcpy(s.uv, uv, sizeof uv);
}

void texture_begin_quad() {
    texture_coordinates();
    begin_polygon();
}

void tbroken_begin_quad() {
    run_modifier();
    texture_coordinates();
    begin_polygon();
}

void textured_vertex_sink(const double* p) {
    SurfaceStyleState& s = surface_styles;
    // OpenGL attaches the current texture coordinate to a vertex when it is issued, so this goes
    // first. The corner counter is reset for each quad and wraps after four.
    if (gl()) glTexCoord2dv(s.uv[s.uv_corner]);
    s.uv_corner = (s.uv_corner + 1) % 4;
    default_sink.vertex(p);
}

void flat_end_quad() {
    QuadBuffer& q = quad;
    for (int i = 0; i < 3; ++i) {
        // Slots 1 and 3 of the normals serve as scratch space for the two edges, so the smooth
        // normals are lost. The resulting normal has the length of the parallelogram's area, not
        // 1.
        q.normal[1][i] = q.corner[1][i] - q.corner[0][i];
        q.normal[3][i] = q.corner[3][i] - q.corner[0][i];
    }
    vec3_cross(q.normal[0], q.normal[1], q.normal[3]);
    default_sink.begin_quad();
    default_sink.normal(q.normal[0]);
    for (int k = 0; k < 4; ++k) default_sink.vertex(q.corner[k]);
    default_sink.end_quad();
}

void hflat_end_quad() {
    Vec3 a, b;
    for (int i = 0; i < 3; ++i) {
        // Corners 0 and 1 lie on one ring, 2 and 3 on the next. One normal per ring edge gives
        // facets around the tube but smooth shading along it; the averages are not rescaled.
        a[i] = (quad.normal[0][i] + quad.normal[1][i]) / 2;
        b[i] = (quad.normal[2][i] + quad.normal[3][i]) / 2;
    }
    default_sink.begin_quad();
    default_sink.normal(a);
    default_sink.vertex(quad.corner[0]);
    default_sink.vertex(quad.corner[1]);
    default_sink.normal(b);
    default_sink.vertex(quad.corner[2]);
    default_sink.vertex(quad.corner[3]);
    default_sink.end_quad();
}

void muted_end_quad() {}

// Within every period of i + j + k quads of a component the first i are
// muted, the next k drawn and the last j muted.
void skipping_begin_quad() {
    int period = params.i + params.j + params.k;
    // With i = 2, j = 1 and k = 3 the period is 6: quads 0 and 1 are muted, 2 to 4 drawn and 5
    // muted. If all three are zero, nothing is drawn.
    int m = period > 0 ? params.par_Npoly % period : 0;
    if (params.i <= m && m < params.i + params.k) {
        // Put back for each drawn quad, because a muted one before it may have replaced these
        // entries.
        sink.normal = default_sink.normal;
        sink.vertex = default_sink.vertex;
        sink.end_quad = default_sink.end_quad;
        begin_polygon();
    } else {
        sink.normal = sink_noop;
        sink.vertex = sink_noop;
        sink.end_quad = muted_end_quad;
    }
}

void normalise_in_place(double* v) { vec3_normalize(v, v); }

// 4x4 matrices in OpenGL's column order: out = a b.
void multiply(double* out, const double* a, const double* b) {
    // Collected in a temporary, so `out` may be the same array as `a` or `b`;
    // compose_broken_matrix relies on this.
    double r[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = s;
        }
    memcpy(out, r, sizeof r);
}

void rotation_about(double* m, int axis, double degrees) {
    double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    memcpy(m, identity, sizeof identity);
    // The two axes that turn, in cyclic order. For axis 2 these are x and y, and 90 degrees takes
    // x to y.
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    m[u * 4 + u] = c;
    m[v * 4 + u] = -s;
    m[u * 4 + v] = s;
    m[v * 4 + v] = c;
}


void print_vector(const char* format, const double* v) { message_printf(format, v[0], v[1], v[2]); }

}  // namespace

void install_transform_style() {
    // Composed anew on installation, so the matrix picks up the knot's present rotation and the
    // latest settings.
    compose_broken_matrix();
    sink_state.quad_modifier = broken_transform_quad;
}

void band_bead_and_step(int band_index, int* bead, int* step) {
    // Bands are offset by half a bead's steps. With ncurve 8, band 3 is step 0 of the first bead,
    // while band 0 gives -3 and wraps to the end: of 800 rings, ring 797 is step 5 of the bead 99
    // places after the first.
    int r = band_index - params.ncurve / 2 + 1;
    if (r < 0) r += rings();
    int c = quad.component;
    int first = (c >= 0 && c < arena.component_count) ? arena.components[c].first : 0;
    int ncurve = params.ncurve > 0 ? params.ncurve : 1;
    *bead = first + r / ncurve;
    *step = r % ncurve;
}

void broken_shift_quad(QuadBuffer& q) {
    Vec3 d = {0, 0, 0};
    // The normals are summed, not averaged: four equal unit normals and broff 0.1 push the quad
    // out by 0.4.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) d[i] += q.normal[k][i];
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) q.corner[k][i] += params.broff * d[i];
}

void broken_tile_quad(QuadBuffer& q) {
    broken_shift_quad(q);
    const BrokenSurfaceSettings& b = surface_styles.broken;
    // par0 blends between the shifted tube at 0 and a flat tiling at 1. The side number does not
    // wrap at the end of a ring, so the ring opens out into a row of tiles, and adjoining tiles
    // share their corners.
    double t = params.par0;
    int s = side(), n = band();
    const int steps[4][2] = {{s, n}, {s + 1, n}, {s + 1, n + 1}, {s, n + 1}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) {
            double tile = steps[k][0] * b.x_hat[i] + steps[k][1] * b.y_hat[i] + b.origin[i];
            q.corner[k][i] = t * tile + (1 - t) * q.corner[k][i];
        }
}

void broken_transform_quad(QuadBuffer& q) {
    // The shift uses the original normals and so must come before they are replaced below.
    broken_shift_quad(q);
    const double* m = surface_styles.broken.matrix;
    Vec3 o, e1, e2, e3;
    // Corner 0 becomes the origin of a frame along the quad's own edges, so the matrix acts on
    // every quad relative to its place on the tube.
    vec3_copy(o, q.corner[0]);
    vec3_sub(e1, q.corner[1], o);
    vec3_sub(e2, q.corner[3], o);
    normalise_in_place(e1);
    normalise_in_place(e2);
    vec3_cross(e3, e1, e2);
    for (int k = 0; k < 4; ++k) {
        Vec3 d;
        vec3_sub(d, q.corner[k], o);
        double a = vec3_dot(d, e1), b = vec3_dot(d, e2), c = vec3_dot(d, e3);
        double x = m[0] * a + m[1] * b + m[2] * c + m[3];
        double y = m[4] * a + m[5] * b + m[6] * c + m[7];
        double z = m[8] * a + m[9] * b + m[10] * c + m[11];
        for (int i = 0; i < 3; ++i) q.corner[k][i] = x * e1[i] + y * e2[i] + z * e3[i] + o[i];
    }
    Vec3 u, v, n;
    // The turned quad gets one normal computed from its new corners; the tube's smooth normals no
    // longer fit it.
    vec3_sub(u, q.corner[1], q.corner[0]);
    vec3_sub(v, q.corner[3], q.corner[0]);
    vec3_cross(n, u, v);
    normalise_in_place(n);
    for (int k = 0; k < 4; ++k) vec3_copy(q.normal[k], n);
}

void broken_perspective_quad(QuadBuffer& q) {
    broken_shift_quad(q);
    double d = params.v_dist;
    for (int k = 0; k < 4; ++k) {
        // With v_dist 20, a corner at z = 10 is doubled in x and y and one at z = 0 stays put. The
        // z values are kept; they are expected to stay below v_dist, where the divisor is
        // positive.
        double f = d / (d - q.corner[k][2]);
        q.corner[k][0] *= f;
        q.corner[k][1] *= f;
    }
}

void compose_broken_matrix() {
    BrokenSurfaceSettings& b = surface_styles.broken;
    double m[16], step[16];
    // A copy, as the products below overwrite it and the knot's own rotation must not change.
    // Factors are appended on the right: translation, rotations about x, y and z, then scale.
    memcpy(m, knot_rotation_matrix(), sizeof m);
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    memcpy(step, identity, sizeof step);
    for (int i = 0; i < 3; ++i) step[12 + i] = b.translation[i];
    multiply(m, m, step);
    for (int axis = 0; axis < 3; ++axis) {
        rotation_about(step, axis, b.rotation[axis]);
        multiply(m, m, step);
    }
    memcpy(step, identity, sizeof step);
    // Every fifth entry is on the diagonal: 0, 5 and 10 take the scales and 15 remains 1.
    for (int i = 0; i < 3; ++i) step[i * 5] = b.scale[i];
    multiply(m, m, step);
    memcpy(b.matrix, m, sizeof m);
    params.dirty = 1;
    if (check_for_dirt()) post_view_redisplay();
}

void set_broken_mode(int style) {
    switch (style) {
        case 2: sink_state.quad_modifier = broken_tile_quad; break;
        case 3: install_transform_style(); break;
        case 4: sink_state.quad_modifier = broken_perspective_quad; break;
        // Style 1 and unknown numbers both give the plain shift.
        default: sink_state.quad_modifier = broken_shift_quad; break;
    }
}

void broken_surface_options(const char* option, int n, int nargs, double x, double y, double z) {
    if (nargs == 1) {
        complain("!Command needs some parameters.");
        return;
    }
    BrokenSurfaceSettings& b = surface_styles.broken;
    const double v[3] = {x, y, z};
    // The first letter alone decides. Rotation, scale and translation also switch to the transform
    // style and return at once; the rest fall through to the report, which a call without
    // arguments prints unchanged.
    char c = nargs > 0 ? option[0] : 0;
    switch (c) {
        case 'f': set_broken_mode(n); return;
        case 'r': memcpy(b.rotation, v, sizeof v); install_transform_style(); return;
        case 's': memcpy(b.scale, v, sizeof v); install_transform_style(); return;
        case 't': memcpy(b.translation, v, sizeof v); install_transform_style(); return;
        case 'o': memcpy(b.origin, v, sizeof v); break;
        case 'x': memcpy(b.x_hat, v, sizeof v); break;
        case 'y': memcpy(b.y_hat, v, sizeof v); break;
        default: break;
    }
    print_vector("xHat = (%.3f, %.3f, %.3f)\n", b.x_hat);
    print_vector("yHat = (%.3f, %.3f, %.3f)\n", b.y_hat);
    print_vector("origin = (%.3f, %.3f, %.3f)\n", b.origin);
    if (nargs >= 1) params.dirty = 1;
}

void vertex_list_sink() {
    // Thins the list at random: an export_keep of 0.25 keeps about a quarter of the points. One
    // corner per quad suffices, as neighbouring quads supply the others.
    if (random_uniform() < sink_state.export_keep) {
        if (sink_state.export_file) {
            const double* p = quad.corner[0];
            fprintf(sink_state.export_file, "%f %f %f\n", p[0], p[1], p[2]);
        }
        // Counted even when no file is open, so a pass without output still yields the number of
        // points.
        ++sink_state.export_count;
    }
}

void install_surface_callbacks() {
    DrawFunctionCallbacks& cb = sink_state.callbacks;
    cb.anormal_end_quad = anormal_end_quad;
    cb.spectrum_begin_quad = spectrum_begin_quad;
    cb.forces_begin_quad = forces_begin_quad;
    cb.broken_begin_quad = broken_begin_quad;
    cb.sbroken_begin_quad = sbroken_begin_quad;
    cb.newbroken_begin_quad = newbroken_begin_quad;
    cb.tbroken_begin_quad = tbroken_begin_quad;
    cb.texture_begin_quad = texture_begin_quad;
    cb.textured_vertex_sink = textured_vertex_sink;
    cb.rnormal_begin_quad = rnormal_begin_quad;
    cb.snormal_begin_quad = snormal_begin_quad;
    cb.cnormal_begin_quad = cnormal_begin_quad;
    cb.dnormal_begin_quad = dnormal_begin_quad;
    cb.dnormal_end_quad = dnormal_end_quad;
    cb.circ_begin_quad = circ_begin_quad;
    cb.flat_end_quad = flat_end_quad;
    cb.se_end_quad = se_end_quad;
    cb.hflat_end_quad = hflat_end_quad;
    cb.enormal_begin_quad = enormal_begin_quad;
    cb.skipping_begin_quad = skipping_begin_quad;
    cb.broken_tile_quad = broken_tile_quad;
    cb.broken_shift_quad = broken_shift_quad;
    cb.vertex_list_sink = vertex_list_sink;
    // Leaves a valid modifier in the slot, so the broken styles work before a mode has been
    // chosen.
    set_broken_mode(1);
}
