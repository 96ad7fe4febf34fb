/*
 * Writes the knot as the brushes of a .map file, or as a plain list of walls, and draws a preview
 * of the slab form. A brush is a convex solid given by its bounding planes, and qmap_write_face
 * writes each plane as three points whose order tells which side is outside. qmap_command opens
 * the file, puts its stream in the shared settings q, runs one of the exporters and clears the
 * stream again, so the brush writers may run only in between. The slab code serves both file and
 * preview, and q.preview selects which.
 */
#include "export/qmap.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/materials.h"

QmapSettings qmap_settings;

namespace {

QmapSettings& q = qmap_settings;

// The vertex directions of a regular icosahedron: the face normals of the
// dodecahedron that stands for a bead.
constexpr double kIcosahedron[12][3] = {
    {-0.975677, 0.177816, 0.128204},   {-0.623196, -0.436643, -0.648822},
    {-0.550563, -0.758025, 0.349683},  {-0.437594, 0.598061, -0.671442},
    {-0.320072, 0.078054, 0.944172},   {-0.250253, 0.916162, 0.313083},
    {0.250254, -0.916162, -0.313082},  {0.320073, -0.078055, -0.944172},
    {0.437594, -0.598061, 0.671442},   {0.550564, 0.758025, -0.349683},
    {0.623196, 0.436643, 0.648822},    {0.975677, -0.177816, -0.128204},
};

const double* pos(int bead) { return arena.bead_pos[bead]; }
int next_of(int bead) { return arena.bead_next[bead]; }
int prev_of(int bead) { return arena.bead_prev[bead]; }

// The name is copied into a fixed buffer and cut to its size; it stays in force for the faces that
// follow until the next call.
void set_current_texture(const std::string& name) {
    snprintf(q.current_texture, sizeof q.current_texture, "%s", name.c_str());
}

// Each command and the preview entry call this first, so the settings hold usable values whichever
// runs first; later calls change nothing.
void ensure_defaults() {
    if (!q.initialised) qmap_default_textures();
}

// The face whose plane has normal N through P + d N, with the frame of N as
// its two directions (so that their cross product is N).
void face_with_normal(const double* p, const double* n, bool flip, double d) {
    Vec3 a, b;
    vec3_perpendicular_frame(a, b, n);
    qmap_write_face(p, a, b, n, flip, d);
}

// The mitre plane at bead j between its two segments; it faces forward at
// the far end of a segment and backward at the near end.
void joint_face(int j, bool far_end) {
    // The sum of the two unit directions is the normal of the bisecting plane. A bend from (1, 0,
    // 0) to (0, 1, 0) gives (0.707, 0.707, 0), a cut at 45 degrees to both segments. Both brushes
    // at the bead use this one plane with opposite facing, so they meet without gap or overlap.
    Vec3 in, out, n;
    vec3_sub(in, pos(j), pos(prev_of(j)));
    vec3_normalize(in, in);
    vec3_sub(out, pos(next_of(j)), pos(j));
    vec3_normalize(out, out);
    vec3_add(n, in, out);
    vec3_normalize(n, n);
    face_with_normal(pos(j), n, !far_end, 0);
}

void open_brush(int bead, const char* kind) {
    fprintf(q.out, "{ // Brush %d (%s %d)\n", q.brush_count, kind, bead);
}

// The count goes up only after the closing line, so both braces carry the same number. Numbers
// start at 0 and the count left at the end is the total.
void close_brush() {
    fprintf(q.out, "} // Brush %d\n", q.brush_count);
    q.brush_count++;
}

// The segment from bead i to its successor: direction, length and midpoint.
struct Segment {
    Vec3 t, m;
    double length;
};

Segment segment_of(int i) {
    Segment s;
    vec3_sub(s.t, pos(next_of(i)), pos(i));
    // The length has to be taken before the direction is made a unit vector.
    s.length = vec3_length(s.t);
    vec3_normalize(s.t, s.t);
    vec3_midpoint(s.m, pos(i), pos(next_of(i)));
    return s;
}

// The two ends of the brush along the segment from bead i: a flat cap at
// an end of an open component, else the mitre plane shared with the
// neighbouring brush. (A, B, T) is the brush's right-handed frame.
void end_faces(int i, const ComponentRecord& rec, const double* a, const double* b,
               const double* t) {
    // The mitre plane needs a neighbour on both sides of the bead, which the ends of an open
    // component lack; those get a cap square to the segment.
    const int j = next_of(i);
    if (!rec.closed && j == rec.last)
        qmap_write_face(pos(j), a, b, t, false, 0);
    else
        joint_face(j, true);
    // Swapping a and b reverses the order of the points and so turns the cap to face backward. The
    // normal passed along can stay t, because with offset 0 it serves only the choice of texture.
    if (!rec.closed && i == rec.first)
        qmap_write_face(pos(i), b, a, t, false, 0);
    else
        joint_face(i, false);
}

// One side of a slab preview: a quad round M + e N with half-extents k1
// along D1 and k2 along D2.
void slab_quad(const double* m, const double* d1, double k1, const double* d2, double k2,
               const double* n, double e) {
    if (!sink_state.gl_ready) return;
    glPushMatrix();
    glTranslated(m[0] + e * n[0], m[1] + e * n[1], m[2] + e * n[2]);
    glBegin(GL_QUADS);
    glNormal3dv(n);
    const double signs[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
    for (const auto& s : signs)
        glVertex3d(s[0] * k1 * d1[0] + s[1] * k2 * d2[0], s[0] * k1 * d1[1] + s[1] * k2 * d2[1],
                   s[0] * k1 * d1[2] + s[1] * k2 * d2[2]);
    glEnd();
    glPopMatrix();
}

// A flat box along the segment from bead i: half-width r and half-height
// h = aspect r, so that its edge lies on the tube of radius `cradius`.
void slab_brush(int i, int c) {
    const ComponentRecord& rec = arena.components[c];
    // This gives r * r + h * h = cradius * cradius. For cradius 1 and aspect 0.125, r is about
    // 0.992 and h about 0.124.
    const double r = params.cradius / std::sqrt(q.slab_aspect * q.slab_aspect + 1);
    const double h = q.slab_aspect * r;
    const Segment seg = segment_of(i);
    Vec3 s, w, minus_s, minus_w;
    // s lies across the segment and square to the up vector, so the slab stays level from side to
    // side however the segment climbs. Then w = t x s completes the frame, with s x w = t as
    // end_faces expects.
    vec3_cross(s, seg.t, q.up);
    vec3_normalize(s, s);   // a segment along the up vector leaves s zero
    vec3_cross(w, seg.t, s);
    vec3_negate(minus_s, s);
    vec3_negate(minus_w, w);
    if (q.preview) {
        const double half = seg.length / 2;
        slab_quad(seg.m, seg.t, half, s, r, w, h);
        slab_quad(seg.m, s, r, seg.t, half, minus_w, h);
        slab_quad(seg.m, w, h, seg.t, half, s, r);
        slab_quad(seg.m, seg.t, half, w, h, minus_s, r);
        return;
    }
    open_brush(i, "cylinder");
    end_faces(i, rec, s, w, seg.t);
    qmap_write_face(seg.m, seg.t, s, w, false, h);
    qmap_write_face(seg.m, s, seg.t, minus_w, false, h);
    qmap_write_face(seg.m, w, seg.t, s, false, r);
    qmap_write_face(seg.m, seg.t, w, minus_s, false, r);
    close_brush();
}

// A prism of `nsegments` sides round the segment from bead i.
void cylinder_brush(int i, const ComponentRecord& rec) {
    const Segment seg = segment_of(i);
    Vec3 a, b;
    vec3_perpendicular_frame(a, b, seg.t);
    open_brush(i, "cylinder");
    end_faces(i, rec, a, b, seg.t);
    for (int k = 0; k < params.nsegments; ++k) {
        const double theta = 2 * M_PI * k / params.nsegments;
        Vec3 rho;
        for (int e = 0; e < 3; ++e) rho[e] = std::cos(theta) * a[e] + std::sin(theta) * b[e];
        face_with_normal(seg.m, rho, false, params.cradius);
    }
    close_brush();
}

// A regular dodecahedron of inradius `bradius` round bead j, turned at
// random, in an entity of its own.
void bead_brush(int j) {
    fprintf(q.out, "{\n\"classname\" \"func_wall\"\n");
    open_brush(j, "bead");
    Vec3 r, a, b;
    random_unit_vec3(r);
    vec3_perpendicular_frame(a, b, r);
    for (const auto& t : kIcosahedron) {
        // The three products with one perpendicular frame turn the normal without changing its
        // length or its angles to the others, so every bead gets the same solid in a different
        // attitude.
        const Vec3 n = {vec3_dot(t, a), vec3_dot(t, b), vec3_dot(t, r)};
        face_with_normal(pos(j), n, false, params.bradius);
    }
    close_brush();
    fprintf(q.out, "}\n");
}

void rung(double* out, int a, int b) { vec3_midpoint(out, pos(a), pos(b)); }

// The end face of a deck through the middle of three successive rungs,
// tilted a little at random so that no two decks share an end plane.
void span_end_face(int a0, int b0, int a1, int b1, int a2, int b2) {
    Vec3 r0, r1, r2, d1, d2, u, a, b;
    rung(r0, a0, b0);
    rung(r1, a1, b1);
    rung(r2, a2, b2);
    vec3_sub(d1, r1, r0);
    vec3_normalize(d1, d1);
    vec3_sub(d2, r2, r1);
    vec3_normalize(d2, d2);
    vec3_add(u, d1, d2);
    vec3_normalize(u, u);
    vec3_perpendicular_frame(a, b, u);
    const double u1 = random_uniform();
    const double u2 = random_uniform();
    // Adding at most a few thousandths of each side direction tilts the plane by a fraction of a
    // degree.
    vec3_scale(a, a, 0.005 * u1);
    vec3_scale(b, b, 0.005 * u2);
    vec3_add(u, u, a);
    vec3_add(u, u, b);
    vec3_normalize(u, u);
    face_with_normal(r1, u, false, 0);
}

// A deck two knot units thick between the segment a0 -> a1 of one strand
// and b0 -> b1 of the other; its ends are flat caps or lie on the planes
// it shares with the neighbouring decks.
void span_brush(int a0, int b0, bool far_cap, bool near_cap) {
    const int a1 = next_of(a0), b1 = next_of(b0);
    // c is the middle of the deck, e1 points from it to the far rung and e2 to the middle of the
    // second strand's segment. For strands along y = 0 and y = 4 with x from 0 to 2, c is (1, 2),
    // e1 is (1, 0) and e2 is (0, 2), so l1 = 1 and l2 = 2.
    Vec3 m1, m2, m3, c, e1, e2, n;
    vec3_midpoint(m1, pos(a0), pos(a1));
    vec3_midpoint(m2, pos(a1), pos(b1));
    vec3_midpoint(m3, pos(b1), pos(b0));
    vec3_midpoint(c, m3, m1);
    vec3_sub(e1, m2, c);
    vec3_sub(e2, m3, c);
    // The half-extents must be read here, because e1 and e2 are replaced by unit vectors below.
    const double l1 = vec3_length(e1), l2 = vec3_length(e2);
    vec3_cross(n, e2, e1);
    vec3_normalize(n, n);
    Vec3 e1n;
    // n x e2 removes from e1 its part along e2, and e1 x n then gives the unit vector of e2.
    // Strands that are not parallel thus still yield a square frame, with e2 x e1 = n.
    vec3_cross(e1n, n, e2);
    vec3_normalize(e1n, e1n);
    vec3_copy(e1, e1n);
    vec3_cross(e2, e1, n);
    fprintf(q.out, "{ // Brush %d\n", q.brush_count);
    qmap_write_face(c, e2, e1, n, false, 1.0);
    // Opposite faces share one normal: a negative offset moves the plane to the other side and the
    // swapped directions turn it outward.
    qmap_write_face(c, e1, e2, n, false, -1.0);
    qmap_write_face(c, e1, n, e2, false, l2);
    qmap_write_face(c, n, e1, e2, false, -l2);
    if (far_cap)
        qmap_write_face(c, n, e2, e1, false, l1);
    else
        span_end_face(a0, b0, a1, b1, next_of(a1), next_of(b1));
    if (near_cap)
        qmap_write_face(c, e2, n, e1, false, -l1);
    else
        span_end_face(a1, b1, a0, b0, prev_of(a0), prev_of(b0));
    // The near face gets the rungs in reverse order, far one first, so that it looks back along
    // the strands.
    close_brush();
}

// Pairs component k with component k + n / 2, so of four components 0 goes with 2 and 1 with 3. A
// pair that differs in bead count or in being closed is skipped and the rest still go out, since
// both strands are walked in step, bead by bead.
void span_export() {
    const int n = arena.component_count;
    if (n < 2 || n % 2 != 0) {
        complain("!Must have even number (>=2) of components.");
        return;
    }
    for (int k = 0; k < n / 2; ++k) {
        const ComponentRecord& a = arena.components[k];
        const ComponentRecord& b = arena.components[k + n / 2];
        if (a.last - a.first != b.last - b.first || (a.closed != 0) != (b.closed != 0)) {
            message_printf("!Each component pair must be same type and size, skipping (%d, %d).\n",
                           k, k + n / 2);
            continue;
        }
        const bool open = !a.closed;
        if (a.last == a.first) {
            if (!open) span_brush(a.first, b.first, false, false);
            continue;
        }
        int a0 = a.first, b0 = b.first;
        span_brush(a0, b0, open && next_of(a0) == a.last, open);
        // A closed pair gets one deck per bead, the last one leading back to the start. An open
        // pair stops on reaching the last bead, so 5 beads give 4 decks, with caps only at the
        // first deck's near end and the last deck's far end.
        for (int step = 1; step <= a.last - a.first; ++step) {
            a0 = next_of(a0);
            b0 = next_of(b0);
            if (open && a0 == a.last) break;
            span_brush(a0, b0, open && next_of(a0) == a.last, false);
        }
    }
}

void bns_pass(char pass) {
    // Keeps qmap_write_face from choosing a texture by direction, so the cylinder and bead
    // textures set below stay in force.
    q.fixed_texture = true;
    const uint32_t mode = draw_state.show_flags;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        if (pass == 'c') {
            set_current_texture(q.cylinder_texture);
            if (mode == kShowBeads) continue;
            // An open component has one segment fewer than beads; a closed one also has the
            // segment from its last bead to its first.
            const int end = rec.closed ? rec.last : rec.last - 1;
            for (int i = rec.first; i <= end; ++i) cylinder_brush(i, rec);
        } else {
            set_current_texture(q.bead_texture);
            if (mode != kShowCylinders)
                for (int j = rec.first; j <= rec.last; ++j) bead_brush(j);
            set_current_texture(q.cylinder_texture);
        }
    }
}

void write_header(const char* name) {
    char stamp[kDateTextSize];
    utc_timestamp(stamp);
    fprintf(q.out, "// %s\n// Generated by Yarnwork\n// %s\n", name, stamp);
    fprintf(q.out, "// cradius = %f, bradius = %f, nseg = %d\n", params.cradius, params.bradius,
            params.nsegments);
    fprintf(q.out, "// distance in MAP units = (distance in YW units) * %.2f\n", q.scale);
    // The worldspawn entity is left open here so that the brushes land inside it;
    // write_closing_entities writes its closing brace. The two calls must therefore stay paired
    // round the exporters.
    fprintf(q.out, "{\n \"classname\" \"worldspawn\"\n");
    fprintf(q.out, "\"wad\" \"\\program files\\sierra\\valve\\halflife.wad;"
                   "\\program files\\sierra\\valve\\decals.wad\"\n");
    q.entity_count = 1;
}

void write_closing_entities() {
    fprintf(q.out, "}\n");
    fprintf(q.out, "{\n \"classname\" \"info_player_start\"\n \"origin\" \"0 0 0\"\n}\n");
    q.entity_count++;
    fprintf(q.out, "{\n\"classname\" \"light\"\n\"_light\" \"255 255 128 300\"\n"
                   "\"origin\" \"0 0 56\"\n}\n");
    q.entity_count++;
}

// The 2-D walls of every segment, in one of two listing styles.
void wall_listing(const char* option) {
    const bool coloured = strcmp(option, "414c") == 0;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        if (coloured)
            fprintf(q.out, "// Component #%d\n  set_vector (current_colour, %f, %f, %f);\n", c,
                    rec.rgb[0], rec.rgb[1], rec.rgb[2]);
        else
            fprintf(q.out, "texture comp%d\n", c);
        const int end = rec.closed ? rec.last : rec.last - 1;
        for (int i = rec.first; i <= end; ++i) {
            const double* a = pos(i);
            const double* b = pos(next_of(i));
            if (coloured)
                fprintf(q.out, "  wall (%f, %f, %f, %f);\n", a[0], a[1], b[0], b[1]);
            else
                fprintf(q.out, "wall %f %f  %f %f\n", a[0], a[1], b[0], b[1]);
            q.brush_count++;
        }
    }
}

void qmap_command(COMMAND_ARGS) {
    ensure_defaults();
    q.brush_count = 0;
    q.entity_count = 0;
    if (nargs < 1) {
        complain("needs more parameters");
        return;
    }
    // The spare room beyond a full word holds the added suffix.
    char name[kWordSize + 8];
    snprintf(name, sizeof name, "%s", nargs >= 2 ? words[2] : "knot");
    append_suffix(".map", name);
    SafeFile file;
    if (!file.open(name)) return;
    q.out = file.stream();
    const char* option = words[1];
    if (strncmp(option, "414", 3) == 0) {
        wall_listing(option);
    } else {
        write_header(name);
        if (abbrev_match(option, "bns")) {
            bns_pass('c');
            bns_pass('b');
        } else if (abbrev_match(option, "slabs")) {
            // An earlier preview leaves this flag set, and slab_brush would then draw quads
            // instead of writing faces.
            q.preview = false;
            for_each_cylinder(slab_brush);
        } else if (abbrev_match(option, "span")) {
            span_export();
        } else {
            message_out("Unknown output option, choose from: (bns slabs span).\n");
        }
        write_closing_entities();
    }
    // Cleared before the file is finished, so that no writer is left holding its stream.
    q.out = nullptr;
    if (!file.finish(true)) return;
    message_printf("QMAP output (%d brushes, %d entities) written to file `%s'.\n", q.brush_count,
                   q.entity_count, name);
}

// With the option alone it prints the present name, and `name` is not looked at. A name that is
// too long is refused and the old one stays.
void set_texture(std::string& slot, const char* keyword, const char* name, int nargs) {
    if (nargs < 2) {
        message_printf("%s %s\n", keyword, slot.c_str());
        return;
    }
    if (strlen(name) > static_cast<size_t>(kQmapTextureRoom)) {
        complain("Texture name too long.");
        return;
    }
    slot = name;
}

void qmop_command(COMMAND_ARGS) {
    ensure_defaults();
    if (nargs < 1) {
        complain("!qmop needs an option: wall, ceiling, floor, cylinder, bead, unseen, reset, "
                 "scale, slaspect or up");
        return;
    }
    const char* option = words[1];
    struct TextureOption {
        const char* keyword;
        std::string* slot;
    };
    const TextureOption textures[] = {
        {"wall", &q.wall_texture},         {"ceiling", &q.ceiling_texture},
        {"floor", &q.floor_texture},       {"cylinder", &q.cylinder_texture},
        {"bead", &q.bead_texture},         {"unseen", &q.unseen_texture},
    };
    // The texture keywords are tried before the other options and the first match wins, so the
    // order of the table decides between keywords that share an abbreviation.
    for (const TextureOption& t : textures)
        if (abbrev_match(option, t.keyword)) {
            set_texture(*t.slot, t.keyword, words[2], nargs);
            return;
        }
    if (abbrev_match(option, "reset")) {
        qmap_default_textures();
    } else if (abbrev_match(option, "scale")) {
        if (nargs < 2) {
            complain("!qmop scale needs a value");
            return;
        }
        // The values start one word later than the words do: rvals[1] is the number in words[2].
        q.scale = rvals[1];
    } else if (abbrev_match(option, "slaspect")) {
        if (nargs == 2) {
            q.slab_aspect = rvals[1];
            // The aspect and the up vector also shape the preview slabs, so changing them marks
            // the picture as out of date. The scale enters only the written coordinates and needs
            // no such mark.
            params.dirty = 1;
        }
        message_printf("slab aspect is %f\n", q.slab_aspect);
    } else if (strcmp(option, "up") == 0) {
        if (nargs == 4) {
            vec3_set(q.up, rvals[1], rvals[2], rvals[3]);
            // A unit vector is needed because qmap_write_face compares its product with a face
            // normal against fixed limits.
            vec3_normalize(q.up, q.up);
            params.dirty = 1;
        } else if (nargs >= 2 && abbrev_match(words[2], "random")) {
            random_unit_vec3(q.up);
            params.dirty = 1;
        }
        message_printf("%f %f %f\n", q.up[0], q.up[1], q.up[2]);
    } else {
        complainf("!unknown option `%s'", option);
    }
}

}  // namespace

// Also restores the up vector, the scale and the slab aspect, so `qmop reset` undoes those
// settings too. Setting `initialised` keeps ensure_defaults from overwriting later changes.
void qmap_default_textures() {
    q.wall_texture = "CRETE3_WALL01";
    q.ceiling_texture = "CRETE4_FLR01";
    q.floor_texture = "CRETE2_FLR01";
    q.cylinder_texture = "C3A1_W3C";
    q.bead_texture = "CRYS_3B";
    q.unseen_texture = "C3A1_W3C";
    set_current_texture(q.unseen_texture);
    vec3_set(q.up, 0, 0, 1);
    q.scale = 10.0;
    q.slab_aspect = 0.125;
    q.initialised = true;
}

// Writes the plane through P + d N that is spanned by A and B. With A x B = N and no flip, the
// points P, P + B, P + A run clockwise as seen from the side N points to, which is the outside;
// flip exchanges the first two and so turns the face round.
void qmap_write_face(const double* p, const double* a, const double* b, const double* n, bool flip,
                     double d) {
    if (!q.fixed_texture) {
        // A product above 0.8 means the normal lies within about 37 degrees of up, which counts as
        // floor; below -0.8 it counts as ceiling. The limits themselves belong to the wall: (0.6,
        // 0, 0.8) with up along z is still a wall.
        const double facing = vec3_dot(n, q.up);
        set_current_texture(facing > 0.8    ? q.floor_texture
                            : facing < -0.8 ? q.ceiling_texture
                                            : q.wall_texture);
    }
    Vec3 base, pts[3];
    for (int e = 0; e < 3; ++e) base[e] = p[e] + d * n[e];
    for (int e = 0; e < 3; ++e) {
        pts[0][e] = base[e] * q.scale;
        // The points are rounded to whole map units on output, so the arms are made long to keep
        // the plane's direction. At scale 10 an arm is 300 units, and a rounding error of half a
        // unit tilts it by only about 0.1 degree.
        pts[1][e] = (base[e] + 30 * b[e]) * q.scale;
        pts[2][e] = (base[e] + 30 * a[e]) * q.scale;
    }
    const int order[3] = {flip ? 1 : 0, flip ? 0 : 1, 2};
    fprintf(q.out, "  ");
    for (int k : order)
        fprintf(q.out, "(%d %d %d) ", nint(pts[k][0]), nint(pts[k][1]), nint(pts[k][2]));
    fprintf(q.out, " %s 0 0 0 1.0 1.0\n", q.current_texture);
}

void qmap_preview_cylinders() {
    ensure_defaults();
    // Makes slab_brush draw instead of write; q.out is not touched on that path, so no file need
    // be open.
    q.preview = true;
    call_display_list(12);
    for_each_cylinder(slab_brush);
}

void qmap_preview_draw() { call_display_list(12); }

void register_qmap_commands() {
    register_command("qmap", qmap_command, kEffectWritesFiles);
    register_command("qmop", qmop_command);
    // These slots let the drawing code reach the previews without calling this module by name.
    draw_state.slots.cylinder_previews = qmap_preview_cylinders;
    draw_state.slots.preview_slabs = qmap_preview_draw;
}
