/*
 * Draws the optional parts of a picture around the knot, from points, lines and marker spheres to
 * a flat shadow, direction cones, a filled projection and debugging marks. Direct OpenGL calls run
 * only while gl() holds; lines and anchors also go to the geometry sink without a context. The
 * `arrow` and `tess` commands change settings in `extras` and mark the picture dirty, and the cone
 * list and GLU tessellator are built by the next draw that needs them. The icosahedron walk hands
 * its triangles to a callback in the shared `icosahedron` state, so a walk started inside a
 * callback would reset the running one's clock.
 */
#include "render/extras.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/clock.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/knot_workbench.h"
#include "model/view_rotation.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/materials.h"
#include "render/scene.h"

ExtrasState extras;
IcosahedronWalk icosahedron;

static bool gl() { return sink_state.gl_ready != 0; }
static const double* pos(int bead) { return arena.bead_pos[bead]; }

// ---------------------------------------------------------------------------
// Points, lines, spheres, the shadow.

void draw_points() {
    if (!gl()) return;
    // The lighting group holds the GL_LIGHTING switch, so the pop brings back whatever the caller
    // had set.
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    gl_colour_packed(extras.points_colour);
    glBegin(GL_POINTS);
    for (int b = 0; b < arena.bead_count; ++b) glVertex3dv(pos(b));
    glEnd();
    glPopAttrib();
}

// Lines show each component in its own colour, unlit: through the tube
// material and the lights they would come out nearly black.
void draw_lines() {
    auto_colour_components(false);
    if (gl()) {
        // The lighting switch, line width and colour go back as they were.
        glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
        glDisable(GL_LIGHTING);
        gl_line_width(draw_state.overlay_line_width * params.scale);
    }
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        if (rec.flags & kComponentHidden) continue;
        if (gl()) glColor3d(rec.rgb[0], rec.rgb[1], rec.rgb[2]);
        quad.component = c;
        if (rec.closed)
            sink.begin_line_loop();
        else
            sink.begin_line_strip();
        // The closing segment comes from the loop primitive, so the first bead is not sent twice:
        // beads 4 to 7 send four vertices, which make four segments when closed and three when
        // open.
        for (int b = rec.first; b <= rec.last; ++b) sink.vertex(pos(b));
        if (rec.closed)
            sink.end_line_loop();
        else
            sink.end_line_strip();
    }
    if (gl()) glPopAttrib();
}

void draw_anchors() {
    // Anchors need both the parameter and the lookup callback. The callback may return null for a
    // bead without an anchor, and both loops below skip such beads.
    if (!params.anchor || !extras.anchor_point) return;
    call_display_list(4);
    for (int b = 0; b < arena.bead_count; ++b) {
        const double* a = extras.anchor_point(b);
        if (a) draw_bead_sphere(a, params.bradius);
    }
    if (extras.view_direction_hook) {
        const double* m = knot_rotation_matrix();
        // In OpenGL's column-major layout elements 2, 6 and 10 are the third row of the rotation.
        // For a pure rotation that row is the model-space direction which ends up on the view's z
        // axis.
        const double direction[3] = {m[2], m[6], m[10]};
        extras.view_direction_hook(direction);
    }
    double r, g, bl;
    PackedColour colour = colour_function(&r, &g, &bl, 0, 0.6, 1);
    // The top byte is forced to full, whatever colour_function left in it.
    gl_colour_packed(colour | 0xff000000u);
    for (int b = 0; b < arena.bead_count; ++b) {
        const double* a = extras.anchor_point(b);
        if (!a) continue;
        sink.begin_line_strip();
        sink.vertex(pos(b));
        sink.vertex(a);
        sink.end_line_strip();
    }
}

void draw_cluster_spheres() {
    // The cluster table may be absent. In it only numbers above 0 count as clusters, so beads with
    // 0 or less get no sphere.
    if (arena.cluster_count < 1 || !arena.cluster_of || !gl()) return;
    call_display_list(8);
    for (int b = 0; b < arena.bead_count; ++b)
        if (arena.cluster_of[b] > 0) draw_bead_sphere(pos(b), params.cluster_radius);
}

void draw_open_end_spheres() {
    if (!gl()) return;
    call_display_list(8);
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        if (rec.closed) continue;
        draw_bead_sphere(pos(rec.first), params.cluster_radius);
        // A component of a single bead has the same bead at both ends and gets one sphere, not two
        // on the same spot.
        if (rec.last != rec.first) draw_bead_sphere(pos(rec.last), params.cluster_radius);
    }
}

void draw_centre_of_mass_sphere() {
    if (!gl() || arena.bead_count < 2) return;
    // The mean is taken over the beads of all components together, each with equal weight, so a
    // long component pulls the centre towards itself.
    Vec3 mean = {0, 0, 0};
    for (int b = 0; b < arena.bead_count; ++b) vec3_add(mean, mean, pos(b));
    vec3_scale(mean, mean, 1.0 / arena.bead_count);
    call_display_list(8);
    draw_bead_sphere(mean, params.cluster_radius);
}

void draw_component_shadow(int c) {
    if (c < 0 || c >= arena.component_count) return;
    const ComponentRecord& rec = arena.components[c];
    if (gl()) {
        glDisable(GL_LIGHTING);
        glColor3d(0, 0, 0);
    }
    // Each step draws the cylinder from a bead to its successor. A closed component with beads 0
    // to 4 needs five, the last one leading back to bead 0; an open one stops at bead 3 and has
    // four.
    int end = rec.closed ? rec.last : rec.last - 1;
    for (int b = rec.first; b <= end; ++b) {
        Vec3 a, n;
        vec3_copy(a, pos(b));
        vec3_copy(n, pos(arena.bead_next[b]));
        // Dropping z on these copies flattens the segment onto the plane z = 0; the arena's own
        // positions stay as they are.
        a[2] = n[2] = 0;
        draw_straight_cylinder(a, n, params.cradius);
    }
    if (gl()) glEnable(GL_LIGHTING);
}

// ---------------------------------------------------------------------------
// Direction cones.

static void rebuild_cone_list() {
    // Must run with a context, and not while another display list is being compiled. The list id
    // is made once and reused by later rebuilds.
    const ConeShape& s = extras.cone;
    extras.cone_rebuild = 0;
    if (!extras.cone_list) extras.cone_list = glGenLists(1);
    // Each measure is a constant plus a share of `sradius`: b0 = 0.1, b1 = 2 and sradius = 0.5
    // give a base of 1.1. The result is fixed in the list, so a new `sradius` shows only after
    // `cone_rebuild` is set.
    double base = s.b0 + s.b1 * params.sradius;
    glNewList(extras.cone_list, GL_COMPILE);
    glPushMatrix();
    // The cone's axis is z here, so the offset slides it along its own direction before the caller
    // turns and places it.
    glTranslated(0, 0, s.o0 + s.o1 * params.sradius);
    // GLUT's cone needs a stack; fewer would make it size its arrays from a
    // negative count.
    glutSolidCone(base, s.h0 + s.h1 * params.sradius, s.slices, std::max(1, s.stacks));
    // The cap lies in the cone's base plane and uses the same number of slices; with 4 its corners
    // stand at 90, 180, 270 and 360 degrees.
    if (s.cap) {
        glNormal3d(0, 0, -1);
        glBegin(GL_POLYGON);
        for (int k = 0; k < s.slices; ++k) {
            double a = M_PI / 2 + k * 2 * M_PI / s.slices;
            glVertex3d(base * std::cos(a), base * std::sin(a), 0);
        }
        glEnd();
    }
    glPopMatrix();
    glEndList();
}

void draw_direction_cones(int c) {
    if (!gl()) return;
    if (extras.cone_rebuild || !extras.cone_list) rebuild_cone_list();
    // The index is not checked here, unlike in draw_component_shadow, so the caller must pass an
    // existing component.
    const ComponentRecord& rec = arena.components[c];
    // A step below 1 would keep the loop from ending.
    int step = std::max(1, extras.cone.spacing);
    // Counting down from the last bead gives the end of the component a cone whatever the spacing:
    // beads 0 to 9 with a step of 4 use beads 9, 5 and 1.
    for (int i = rec.last; i >= rec.first; i -= step) {
        Vec3 d;
        // Inner beads and those of closed components take the direction between their two
        // neighbours. An open end has a neighbour on one side only and uses the segment to it.
        if (!rec.closed && i == rec.first)
            vec3_sub(d, pos(arena.bead_next[i]), pos(i));
        else if (!rec.closed && i == rec.last)
            vec3_sub(d, pos(i), pos(arena.bead_prev[i]));
        else
            vec3_sub(d, pos(arena.bead_next[i]), pos(arena.bead_prev[i]));
        // Neighbours at the same place give no direction, and normalising would divide by zero. A
        // closed component of two beads is such a case, as next and previous are then the same
        // bead.
        if (vec3_length(d) == 0) continue;
        Frame f;
        vec3_normalize(f.w, d);
        frame_complete(f);
        Mat4 m;
        mat4_from_two_axes(m, f.u, f.v);
        glPushMatrix();
        // OpenGL applies the later matrix first, so the cone is turned about its own origin and
        // then moved to the bead. In the other order it would swing around the scene's origin.
        glTranslated(pos(i)[0], pos(i)[1], pos(i)[2]);
        glMultMatrixd(m);
        glCallList(extras.cone_list);
        glPopMatrix();
    }
}

static void arrow_command(COMMAND_ARGS) {
    ConeShape& s = extras.cone;
    if (nargs == 0) {
        message_printf(
            "b0 = %f, b1 = %f, h0 = %f, h1 = %f, o0 = %f, o1 = %f\nslices = %d, stacks = %d, N = "
            "%d ",
            s.b0, s.b1, s.h0, s.h1, s.o0, s.o1, s.slices, s.stacks, s.spacing);
        message_out(s.cap ? "cap = true\n" : "cap = false\n");
        return;
    }
    // `words` counts from the command's name but `rvals` and `ivals` from its first argument, so
    // rvals[1] is the number written in words[2].
    const char* w = words[1];
    bool rebuild = true;
    if (abbrev_match(w, "base")) {
        s.b0 = rvals[1];
        s.b1 = rvals[2];
    } else if (abbrev_match(w, "height")) {
        s.h0 = rvals[1];
        s.h1 = rvals[2];
    } else if (abbrev_match(w, "offset")) {
        s.o0 = rvals[1];
        s.o1 = rvals[2];
    } else if (abbrev_match(w, "slices")) {
        // Keeps the count between 2 and 50: 80 becomes 50, 3 stays, and 1 or a negative number
        // becomes 2.
        s.slices = std::min(ivals[1], 50);
        if (s.slices < 3) s.slices = 2;
    } else if (abbrev_match(w, "stacks")) {
        // Only the upper limit is applied here; rebuild_cone_list raises the count to at least 1
        // when it uses it.
        s.stacks = std::min(ivals[1], 20);
    } else if (abbrev_match(w, "N")) {
        s.spacing = ivals[1] < 2 ? 1 : ivals[1];
        // The spacing is read while the cones are placed and is not part of the display list.
        rebuild = false;
    } else if (abbrev_match(w, "cap")) {
        s.cap = ivals[1];
    } else if (abbrev_match(w, "reset") || abbrev_match(w, "init")) {
        s = ConeShape{};
    } else {
        rebuild = false;
    }
    // Only a flag is set, because compiling the list needs a context and the command may run
    // without one.
    if (rebuild) extras.cone_rebuild = 1;
    params.dirty = 1;
}

// ---------------------------------------------------------------------------
// The filled projection.

static const char* const kWindingNames[] = {"odd", "non zero", "positive", "negative",
                                            "abs >= 2"};
// Runs parallel to kWindingNames; the mode number indexes both, so entries must be added or moved
// in both, along with the limit in set_tess_mode.
static const GLenum kWindingRules[] = {GLU_TESS_WINDING_ODD, GLU_TESS_WINDING_NONZERO,
                                       GLU_TESS_WINDING_POSITIVE, GLU_TESS_WINDING_NEGATIVE,
                                       GLU_TESS_WINDING_ABS_GEQ_TWO};

static void delete_tessellator() {
    // The stored pointer is cleared too, which makes the next tessellator() call create a new
    // object with the current winding rule.
    if (extras.tess.tessellator) gluDeleteTess(static_cast<GLUtesselator*>(extras.tess.tessellator));
    extras.tess.tessellator = nullptr;
}

// `data` is the last argument of gluTessVertex or a point made by tess_combine; either way it
// points to three doubles.
static void GLAPIENTRY tess_vertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }
static void GLAPIENTRY tess_begin(GLenum type) { glBegin(type); }
static void GLAPIENTRY tess_end() { glEnd(); }
static void GLAPIENTRY tess_combine(GLdouble coords[3], void*[4], GLfloat[4], void** out) {
    // GLU asks for a new vertex where contours cross and keeps its address until the polygon ends.
    // The container must therefore not move earlier elements when it grows.
    extras.tess.combined.push_back({coords[0], coords[1], coords[2]});
    *out = extras.tess.combined.back().data();
}

static GLUtesselator* tessellator() {
    FilledProjection& t = extras.tess;
    // The object is kept between draws, and the winding rule is applied only on creation. A change
    // of rule has to delete it first, as set_tess_mode does.
    if (!t.tessellator) {
        GLUtesselator* tess = gluNewTess();
        if (!tess) return nullptr;
        gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(tess_vertex));
        gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(tess_begin));
        gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(tess_end));
        gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(tess_combine));
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, kWindingRules[t.winding]);
        t.tessellator = tess;
    }
    return static_cast<GLUtesselator*>(t.tessellator);
}

void draw_filled_projection() {
    if (!gl()) return;
    FilledProjection& t = extras.tess;
    GLUtesselator* tess = tessellator();
    if (!tess) return;
    glPushMatrix();
    glTranslated(t.offset[0], t.offset[1], t.offset[2]);
    glDisable(GL_LIGHTING);
    t.combined.clear();
    auto_colour_components(false);
    const double* m = knot_rotation_matrix();
    const double v[3] = {m[2], m[6], m[10]};
    // With the normal given, GLU does not work one out from the points. It also fixes which
    // turning sense counts as positive, as the `positive` and `negative` rules need.
    gluTessNormal(tess, v[0], v[1], v[2]);
    // Sized before the polygon begins: the tessellator holds these addresses.
    t.projected.resize(static_cast<size_t>(arena.bead_count));
    // All closed components become contours of one polygon, so winding numbers add up across
    // components where their projections overlap.
    gluTessBeginPolygon(tess, nullptr);
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        if (!rec.closed) continue;
        const double* rgb = t.per_component_colour ? rec.rgb : t.fill;
        // GLU calls the drawing callbacks from gluTessEndPolygon, after all these colour changes.
        // With component colours on, the whole fill thus takes the colour of the last closed
        // component, hence the option word `last`.
        glColor3d(rgb[0], rgb[1], rgb[2]);
        gluTessBeginContour(tess);
        for (int b = rec.first; b <= rec.last; ++b) {
            const double* p = pos(b);
            double along = p[0] * v[0] + p[1] * v[1] + p[2] * v[2];
            TubePoint& q = t.projected[b];
            // Removes the part of the point along the view direction, which must have unit length.
            // With v = (0, 0, 1) the bead (1, 2, 3) has along = 3 and lands on (1, 2, 0).
            for (int k = 0; k < 3; ++k) q[k] = p[k] - along * v[k];
            gluTessVertex(tess, q.data(), q.data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    t.combined.clear();
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

void set_tess_mode(int mode) {
    if (mode < 0 || mode >= 5) {
        message_out("bad value (should be from 0 to 4)\n");
        return;
    }
    delete_tessellator();
    extras.tess.winding = mode;
    message_printf_str("tessellation mode set to `%s'\n", kWindingNames[mode]);
    params.dirty = 1;
}

static void tess_command(COMMAND_ARGS) {
    FilledProjection& t = extras.tess;
    const char* w = words[1];
    // A lone integer is short for `rule`: `tess 2` selects `positive`.
    if (nargs == 1 && (kinds[0] & kKindInteger)) {
        set_tess_mode(ivals[0]);
    } else if (strcmp(w, "offset") == 0) {
        if (nargs == 1) {
            message_printf("tess offset is %f %f %f\n", t.offset[0], t.offset[1], t.offset[2]);
            return;
        }
        if (nargs >= 4) {
            for (int k = 0; k < 3; ++k) t.offset[k] = rvals[1 + k];
        } else {
            // Fewer than three numbers move the fill along z only, so `tess offset 0.5` gives (0,
            // 0, 0.5) and clears any earlier x and y.
            t.offset[0] = t.offset[1] = 0;
            t.offset[2] = rvals[1];
        }
        params.dirty = 1;
    } else if (nargs >= 1 && abbrev_match(w, "rule")) {
        set_tess_mode(ivals[1]);
    } else if (nargs >= 1 && abbrev_match(w, "reset")) {
        // Must come before the assignment, which overwrites the only pointer to the tessellator.
        delete_tessellator();
        t = FilledProjection{};
        params.dirty = 1;
    } else if (strncmp(w, "colour", 6) == 0) {
        if (abbrev_match(words[2], "last")) {
            t.per_component_colour = 1;
        } else {
            // Parsed into a local array, so a word that is no colour leaves the present fill as it
            // was.
            double rgb[3];
            if (!parse_colour_rgb(words[2], rgb)) return;
            std::copy(rgb, rgb + 3, t.fill);
            t.per_component_colour = 0;
        }
        params.dirty = 1;
    } else {
        message_printf_str("unknown option `%s'\n", w);
    }
}

// ---------------------------------------------------------------------------
// The internal test filaments.

static void draw_filament_thin(const Filament& f, int tube_material, int ball_material,
                               double radius) {
    call_display_list(tube_material);
    for (const Edge& e : f.edges) draw_straight_cylinder(e.first.position, e.second.position, radius);
    call_display_list(ball_material);
    // Without edges there is no chain to follow: a single vertex is shown as one ball, and
    // anything else draws nothing.
    if (f.edges.empty()) {
        if (f.vertices.size() == 1) draw_bead_sphere(f.vertices.front().position, radius);
        return;
    }
    // Relies on the edges being stored in chain order. Three edges give three balls from their
    // first ends; a closed filament is then complete, while an open one needs a fourth at its far
    // end.
    for (const Edge& e : f.edges) draw_bead_sphere(e.first.position, radius);
    if (!f.closed) draw_bead_sphere(f.edges.back().second.position, radius);
}

void draw_internal_filaments() {
    for (const Filament& f : workbench.test_knot_1.filaments) draw_filament_thin(f, 7, 1, 0.05);
    if (!workbench.medial_axis.vertices.empty() || !workbench.medial_axis.edges.empty())
        draw_filament_thin(workbench.medial_axis, 10, 4, 0.07);
}

// ---------------------------------------------------------------------------
// Debugging markers of the mesh tube.

void print_bead_label(const double* p, int i) {
    if (!gl()) return;
    glDisable(GL_LIGHTING);
    glColor3d(1, 1, 1);
    gl_point_size(4);
    glBegin(GL_POINTS);
    glVertex3dv(p);
    glEnd();
    char text[24];
    // The two leading spaces push the number to the right of the point, so that it does not cover
    // it.
    snprintf(text, sizeof text, "  %d", i);
    // The raster position takes over the current colour when it is set, so the colour has to be
    // chosen before this call.
    glRasterPos3dv(p);
    for (const char* c = text; *c; ++c) glutBitmapCharacter(GLUT_BITMAP_8_BY_13, *c);
    gl_point_size(1);
    glEnable(GL_LIGHTING);
}

void draw_axes_triad(const double* p, const double* a, const double* b, const double* c) {
    if (!gl()) return;
    glDisable(GL_LIGHTING);
    // The axes are offsets from `p`, drawn at their own length: a in red, b in green, c in blue.
    const double* axes[3] = {a, b, c};
    const double colours[3][3] = {{1, 0.3, 0.3}, {0.3, 1, 0.3}, {0.3, 0.3, 1}};
    glBegin(GL_LINES);
    for (int k = 0; k < 3; ++k) {
        glColor3dv(colours[k]);
        glVertex3dv(p);
        glVertex3d(p[0] + axes[k][0], p[1] + axes[k][1], p[2] + axes[k][2]);
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

// ---------------------------------------------------------------------------
// The subdivided icosahedron.

namespace {
// X² + Z² = 0.2764 + 0.7236 = 1, so the corners lie on the unit sphere; subdivide and the normals
// depend on that.
constexpr double X = 0.525731, Z = 0.850651;
const double kIcoVertices[12][3] = {{-X, 0, Z}, {X, 0, Z},   {-X, 0, -Z}, {X, 0, -Z},
                                    {0, Z, X},  {0, Z, -X},  {0, -Z, X},  {0, -Z, -X},
                                    {Z, X, 0},  {-Z, X, 0},  {Z, -X, 0},  {-Z, -X, 0}};
// The corners run clockwise seen from outside. icosahedron_walk swaps the last two, so callbacks
// receive counterclockwise triangles, OpenGL's default front side.
const int kIcoFaces[20][3] = {{0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},
                              {8, 10, 1}, {8, 3, 10}, {5, 3, 8},  {5, 2, 3},  {2, 7, 3},
                              {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6}, {0, 1, 6},
                              {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};
}  // namespace

static bool subdivide(const double* a, const double* b, const double* c, int level) {
    // Checked on every call, so even a deep walk stops soon after the limit. The false result ends
    // all outer levels through the && chain; triangles already handed out are not taken back.
    if (now_seconds() - icosahedron.start > icosahedron.limit) {
        message_out("icosahedron subdivision timeout\n");
        return false;
    }
    if (level <= 0) {
        if (icosahedron.callback) icosahedron.callback(a, b, c);
        return true;
    }
    Vec3 ab, bc, ca;
    for (int k = 0; k < 3; ++k) {
        ab[k] = (a[k] + b[k]) / 2;
        bc[k] = (b[k] + c[k]) / 2;
        ca[k] = (c[k] + a[k]) / 2;
    }
    // Midpoints of the flat edges lie inside the sphere, and normalising lifts them onto it.
    vec3_normalize(ab, ab);
    vec3_normalize(bc, bc);
    vec3_normalize(ca, ca);
    // Four smaller triangles replace each one and keep its turning sense, so a full walk yields 20
    // · 4^level of them: 20 at level 0, 320 at level 2.
    return subdivide(a, ab, ca, level - 1) && subdivide(ab, b, bc, level - 1) &&
           subdivide(ca, bc, c, level - 1) && subdivide(ca, ab, bc, level - 1);
}

static bool icosahedron_walk(int level) {
    icosahedron.start = now_seconds();
    for (int f = 19; f >= 0; --f) {
        const int* face = kIcoFaces[f];
        if (!subdivide(kIcoVertices[face[0]], kIcoVertices[face[2]], kIcoVertices[face[1]], level))
            return false;
    }
    return true;
}

static void emit_triangle(const double* a, const double* b, const double* c) {
    const double* corners[3] = {a, b, c};
    if (gl())
        for (const double* p : corners) {
            // On a unit sphere around the origin a point is its own normal.
            if (icosahedron.normals) glNormal3dv(p);
            glVertex3dv(p);
        }
    // The dump is written without a context as well.
    if (icosahedron.dump)
        fprintf(icosahedron.dump, "%f %f %f|%f %f %f|%f %f %f\n", a[0], a[1], a[2], b[0], b[1],
                b[2], c[0], c[1], c[2]);
}

bool icosahedron_subdivide_emit(int level, int normals) {
    TriangleCallback saved = icosahedron.callback;
    icosahedron.callback = emit_triangle;
    icosahedron.normals = normals;
    if (gl()) glBegin(GL_TRIANGLES);
    bool done = icosahedron_walk(level);
    // Reached after a timeout too, so glBegin is closed in either case.
    if (gl()) glEnd();
    icosahedron.callback = saved;
    return done;
}

bool icosahedron_subdivide_radius(int level, TriangleCallback callback, double limit) {
    double saved = icosahedron.limit;
    icosahedron.limit = limit;
    // The limit is put back afterwards, but the callback stays installed.
    icosahedron.callback = callback;
    bool done = icosahedron_walk(level);
    icosahedron.limit = saved;
    return done;
}

bool icosahedron_subdivide_timed(int level, TriangleCallback callback) {
    // Runs under whatever time limit the shared state holds at the moment.
    icosahedron.callback = callback;
    return icosahedron_walk(level);
}

// ---------------------------------------------------------------------------

void reset_drawing_extras() {
    extras.cone = ConeShape{};
    extras.cone_rebuild = 1;
    // Frees the tessellator before the next line overwrites its pointer. The cone list keeps its
    // id and is only marked for rebuilding, so no context is needed for it here.
    delete_tessellator();
    extras.tess = FilledProjection{};
}

void register_extras_commands() {
    register_command("arrow", arrow_command);
    register_command("tess", tess_command);
}
