// The DNA looping construction in the view (cones, fans, arrows, zones,
// point labels, vector letters and the title) and the actions and
// callbacks of its two control-panel pages.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/timed_commands.h"
#include "core/util/numeric.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "model/knot_memory.h"
#include "model/utility_sphere.h"
#include "models/dna_loop.h"
#include "render/arrow.h"
#include "render/draw.h"
#include "render/materials.h"
#include "scene/extras_pass.h"
#include "scene/sphere.h"

// Draws the looping construction on the utility sphere and carries out what its control panel asks
// for. ldna_draw reads the geometry in dna_loop and the settings in dna_loop_display, and works in
// a frame scaled so that the sphere has radius 1; labels come afterwards, in world coordinates.
// The panel callbacks change the same shared settings, refresh what is derived from them, such as
// cosines and the stale mark on the zone list, and ask for a redisplay. Larger actions run as
// interpreter command lines and end by renewing the title.
double ldna_intangle_degrees[2] = {0, 180};

namespace {

constexpr double kDegree = M_PI / 180.0;

void perpendicular_frame(const double* p, double* a, double* b) { vec3_perpendicular_frame(a, b, p); }

// A solid cone whose apex lies on P and which opens outwards along P.
void draw_cone(const double* p) {
    const DnaLoopDisplay& d = dna_loop_display;
    double a[3], b[3], back[3];
    perpendicular_frame(p, a, b);
    vec3_negate(back, p);
    glPushMatrix();
    // glutSolidCone puts its base at z = 0 and its apex at z = height. With z along -P the base
    // has to start at (1 + h) P for the apex to land on P: a height of 0.5 puts the base at 1.5 P.
    glTranslated(p[0] * (1 + d.cone_height), p[1] * (1 + d.cone_height), p[2] * (1 + d.cone_height));
    // z runs from the base back to the apex; a, b and -p keep the frame
    // right-handed with b negated.
    double nb[3];
    vec3_negate(nb, b);
    mult_frame_matrix(a, nb, back);
    // The cone setting is the full opening angle in degrees, so half of it gives the radius: 90
    // degrees and a height of 0.5 give tan 45 * 0.5 = 0.5.
    const double base = std::tan(dna_loop_params.cone * kDegree / 2) * d.cone_height;
    glutSolidCone(base, d.cone_height, d.cone_slices, d.cone_stacks);
    glPopMatrix();
}

// Turns the point both ways about the base direction by half the fan angle, so a fan of 60 has its
// edges at +30 and -30 degrees. Nothing is drawn while no angle marker hook is set.
void draw_fan(const double* point, const double* base) {
    if (!dna_loop_hooks.angle_marker) return;
    const double half = dna_loop_params.fan / 2 * kDegree;
    double u[3], v[3];
    vec3_rotate_about_axis(u, point, base, half);
    vec3_rotate_about_axis(v, point, base, -half);
    dna_loop_hooks.angle_marker(dna_loop_display.fan_height, point, u, v);
}

void draw_zone_list() {
    DnaLoopDisplay& d = dna_loop_display;
    // The list is compiled at first use and again after ldna_close_changed marks it stale. Its
    // name is kept, so recompiling replaces the old contents instead of using up another name.
    if (d.zones_stale || d.zone_list == 0) {
        if (d.zone_list == 0) d.zone_list = glGenLists(1);
        const double close = dna_loop_params.close;
        // About one circle for each ten degrees of close. The minimum of 3 keeps the divisor n - 1
        // below at 2 or more; close = 60 gives n = 6 and a step of 30 / 5 = 6.
        const int n = std::max(3, nint(close / 10));
        glNewList(d.zone_list, GL_COMPILE);
        draw_sphere_circles(n, 24, 0, (close / 2) / (n - 1), 0, 15);
        glEndList();
        d.zones_stale = false;
    }
    glCallList(d.zone_list);
}

// The prefix that rich_text puts before each text; a label_font other than 2, 4 or 8 takes the
// default case.
const char* font_switch() {
    switch (dna_loop_display.label_font) {
        case 2: return "`h";
        case 4: return "`T";
        case 8: return "`P";
        default: return "`H";
    }
}

// Maps a point given in sphere radii to world coordinates. For a unit vector, scale 1 lies on the
// surface and 1.2 lies a fifth of a radius outside it.
void world_point(double* out, const double* x, double scale) {
    const UtilitySphere& s = utility_sphere;
    for (int k = 0; k < 3; ++k) out[k] = s.centre[k] + s.radius * scale * x[k];
}

void rich_text(const char* text, const double* at) {
    if (dna_loop_hooks.rich_text) dna_loop_hooks.rich_text((std::string(font_switch()) + text).c_str(), at);
}

}  // namespace

// The tick of a point label runs from k R to R along the point, with k just
// inside an outer label and just outside an inner one; none when that would
// cross the sphere.
bool ldna_label_tick(double offset, double* k) {
    // An offset of 1.3 gives k = 1.2 and a tick, but 1.05 gives 0.95 and none. On the inside 0.7
    // gives 0.9 and a tick, while 0.9 gives 1.1 and none. k is written even when the result is
    // false.
    if (offset > 1) {
        *k = offset - 0.1;
        return *k >= 1;
    }
    *k = offset + 0.2;
    return *k <= 1;
}

// Works in world coordinates, so it must run outside the scaled matrix of ldna_draw. The text is
// placed before the tick is decided, so a label too near the surface still appears, without its
// line.
static void ldna_draw_point_label(const double* p, const char* label) {
    double at[3];
    world_point(at, p, dna_loop_display.label_offset);
    rich_text(label, at);
    double k = 0;
    if (!ldna_label_tick(dna_loop_display.label_offset, &k)) return;
    double from[3], to[3];
    world_point(from, p, k);
    world_point(to, p, 1);
    glBegin(GL_LINES);
    glVertex3dv(from);
    glVertex3dv(to);
    glEnd();
}

static void ldna_draw_vector_letters() {
    const DnaLoopState& s = dna_loop;
    const double R = utility_sphere.radius;
    // World units: R turns vector_scale back from sphere radii, and the letter sits a tenth
    // further out plus a fixed 0.4. R = 5 and a scale of 0.4 give 2.2 + 0.4 = 2.6.
    const double reach = R * dna_loop_display.vector_scale * 1.1 + 0.4;
    const double* points[4] = {s.t0, s.u0, s.v0, s.w0};
    const double* dirs[4] = {s.dir_t, s.dir_u, s.dir_v, s.dir_w};
    const char* letters[4] = {"t", "u", "v", "w"};
    for (int k = 0; k < 4; ++k) {
        double at[3];
        world_point(at, points[k], 1);
        for (int j = 0; j < 3; ++j) at[j] += reach * dirs[k][j];
        rich_text(letters[k], at);
    }
}

// Cones, fans, arrows and zones follow the draw mode alone, while the points and their labels and
// the vector letters also need a solution. Lit shapes come first, since lighting is switched off
// for the rest.
void ldna_draw() {
    const DnaLoopDisplay& d = dna_loop_display;
    const DnaLoopState& s = dna_loop;
    // The arcs bit is the knot itself, which the display pass draws.
    if ((d.draw_mode & ~kDrawArcs) == 0) return;
    // Saves the state changed below; the early return stands before it so that pushes and pops
    // stay paired.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    call_display_list(10);
    glPushMatrix();
    const UtilitySphere& sphere = utility_sphere;
    glTranslated(sphere.centre[0], sphere.centre[1], sphere.centre[2]);
    // The construction's points are in sphere radii, so this one scaling places cones, fans,
    // arrows and zones alike.
    glScaled(sphere.radius, sphere.radius, sphere.radius);
    if (d.draw_mode & kDrawCones) {
        draw_cone(s.t0);
        draw_cone(s.v0);
    }
    if (d.draw_mode & kDrawFans) {
        draw_fan(s.u0, s.dir_v);
        draw_fan(s.w0, s.dir_t);
    }
    if (d.draw_mode & kDrawVectors) {
        call_display_list(2);
        const double* points[4] = {s.t0, s.u0, s.v0, s.w0};
        const double* dirs[4] = {s.dir_t, s.dir_u, s.dir_v, s.dir_w};
        // The arrows are round whatever the knot's segment count.
        const int32_t segments = params.nsegments;
        params.nsegments = 23;
        for (int k = 0; k < 4; ++k) draw_arrow(points[k], dirs[k], d.vector_scale, 7, 22, 42, 12);
        // params is shared, so the count must go back, or whatever reads it next would see 23.
        params.nsegments = segments;
    }
    glDisable(GL_LIGHTING);
    if (d.draw_mode & kDrawZones) {
        glColor3d(1, 0, 0);
        for (const double* p : {s.t0, s.u0, s.v0, s.w0}) {
            double a[3], b[3];
            perpendicular_frame(p, a, b);
            glPushMatrix();
            // The zone list is built about its own z axis; taking p as that axis lets one list
            // serve all four points.
            mult_frame_matrix(a, b, p);
            draw_zone_list();
            glPopMatrix();
        }
    }
    // Tests the top bit of the second colour byte. With the greys set by ldna_bgvalue_changed, 128
    // and above count as light and get black drawing, 127 and below get white.
    const bool light_background = (params.background >> 8) & 0x80;
    if (light_background)
        glColor3d(0, 0, 0);
    else
        glColor3d(1, 1, 1);
    if (s.solution && (d.draw_mode & kDrawPoints)) {
        glBegin(GL_POINTS);
        for (const double* p : {s.t0, s.u0, s.v0, s.w0}) glVertex3dv(p);
        glEnd();
    }
    // The labels must come after this, because world_point applies the centre and radius itself
    // and they would otherwise count twice.
    glPopMatrix();
    if (s.solution) {
        if (d.draw_mode & kDrawPoints) {
            ldna_draw_point_label(s.t0, "t_{0}");
            ldna_draw_point_label(s.u0, "u_{0}");
            ldna_draw_point_label(s.v0, "v_{0}");
            ldna_draw_point_label(s.w0, "w_{0}");
        }
        if (d.draw_mode & kDrawVectors) ldna_draw_vector_letters();
    }
    glPopAttrib();
}

void ldna_draw_stub() {}

// Joins the loop type to at most one suffix, tested in the order Holliday, post, pre: an inverse
// loop with the post flag gives "Inverse (Post)".
std::string ldna_title() {
    const int32_t type = dna_loop.loop_type;
    std::string title;
    if ((type & kLoopTypeMask) == kLoopDirect)
        title = "Direct ";
    else if ((type & kLoopTypeMask) == kLoopInverse)
        title = "Inverse ";
    else
        title = "No solution";
    if (type & kLoopHolliday)
        title += "(Holliday Junction)";
    else if (type & kLoopPost)
        title += "(Post)";
    else if (type & kLoopPre)
        title += "(Pre)";
    return title;
}

void ldna_holliday_label() {
    if (!(dna_loop_display.draw_mode & kDrawText)) return;
    execute_line(std::string("font 4"));
    execute_line("nstring 30 30 \"" + ldna_title() + "\"");
}

// Replaces the whole of show_flags, not just one bit: the arcs bit is the only one passed on, the
// others being handled in ldna_draw.
void ldna_apply_draw_mode() { draw_state.show_flags = static_cast<uint32_t>(dna_loop_display.draw_mode & kDrawArcs); }

void ldna_set_and_search(int code) {
    DnaLoopState& s = dna_loop;
    // Codes above 100 act on the construction, so a Holliday display is taken down first and the
    // kept cylinder radius restored. The commands run silently, and the earlier silent setting is
    // then put back. Codes up to 5 leave the display alone.
    if (code > 100 && s.holliday_shown) {
        s.holliday_shown = false;
        const int32_t silent = params.silent;
        params.silent = 1;
        params.cyl_rad = s.kept_cyl_rad;
        execute_line(std::string("mcyl off"));
        execute_line(std::string("colour off"));
        params.silent = silent;
    }
    // A panel action takes no undo snapshot of its own.
    knot_memory.undo_dirty = 0;
    switch (code) {
        case 1:
        case 2:
            if (dna_loop_hooks.show_page) dna_loop_hooks.show_page(code);
            break;
        case 3: execute_line(std::string("<dna-spar.yws")); break;
        case 4: execute_line(std::string("<dna-ipar.yws")); break;
        case 5: execute_line(std::string("<dna-setandsearch.yws")); break;
        case 102:
            execute_line(std::string("delete all"));
            // Queued with a delay, so this callback finishes, title included, before the search
            // begins.
            queue_timed_command(0.1, "ldna try -1.0");
            break;
        case 103:
        case 104: dna_make_pre_post(code); break;
        case 105: ldna_fetch(kLoopInverse); break;
        case 106: ldna_fetch(kLoopDirect); break;
        case 107: execute_line(std::string("tfunc reset")); break;
        case 108: message_printf("ACN = %f\n", loop_acn(nullptr)); break;
        case 109: ldna_remake_loops(); break;
        case 110: dna_make_holliday_junction(); break;
        default: break;
    }
    // Runs after every code, since an action may have changed the loop type that the title shows.
    ldna_holliday_label();
}

void ldna_show_changed(uint32_t, uint32_t*, uint32_t) {
    ldna_apply_draw_mode();
    ldna_holliday_label();
    post_view_redisplay();
}

void ldna_bgvalue_changed() {
    double& v = dna_loop_display.bg_value;
    // v is a reference, so the clamped value is also stored back in the setting. A value of 0.2
    // gives grey 51, repeated in the three low bytes beneath a full top byte: 0xff333333.
    v = std::clamp(v, 0.0, 1.0);
    const uint32_t grey = static_cast<uint32_t>(std::clamp(nint(255 * v), 0, 255));
    params.background = grey | (grey << 8) | (grey << 16) | (0xffu << 24);
    post_view_redisplay();
}

void ldna_exclude_changed(uint32_t, uint32_t*, uint32_t) {
    // The ACN routine follows the flag at its next use.
    dna_loop_params.exclude = dna_loop_params.exclude ? 1 : 0;
}

void ldna_close_changed() {
    DnaLoopParams& p = dna_loop_params;
    // The cosine is kept in step with the angle, 60 degrees giving 0.5. The zone list is only
    // marked here and is rebuilt when next drawn, so a redisplay is needed only while zones are
    // shown.
    p.close_cos = std::cos(p.close * kDegree);
    dna_loop_display.zones_stale = true;
    if (dna_loop_display.draw_mode & kDrawZones) post_view_redisplay();
}

void ldna_intangle_changed() {
    DnaLoopParams& p = dna_loop_params;
    // Cosine falls as the angle grows, so the order turns round: the initial 0 and 180 degrees
    // become 1 and -1.
    p.interior_cos[0] = std::cos(ldna_intangle_degrees[0] * kDegree);
    p.interior_cos[1] = std::cos(ldna_intangle_degrees[1] * kDegree);
}

// Pads with zeros to the browse width, so 7 with a width of 4 becomes 0007.
static std::string solution_number(int k) { return format_text("%0*d", dna_loop_files.browse_width, k); }

static void read_solution(int k) {
    execute_line("ldna read " + solution_number(k));
    post_view_redisplay();
}

void ldna_browse_slider() {
    DnaLoopFiles& f = dna_loop_files;
    // A negative index wraps to the last solution, which is then read; one past the end returns to
    // 0 without reading anything.
    if (f.browse_index < 0) f.browse_index = f.browse_count - 1;
    if (f.browse_index >= f.browse_count) {
        f.browse_index = 0;
        return;
    }
    read_solution(f.browse_index);
}

void ldna_browse_step(int32_t step) {
    DnaLoopFiles& f = dna_loop_files;
    const int count = std::max(f.browse_count, 1);
    // The remainder of a negative number is negative in C++, hence the added count: with 5
    // solutions, stepping -1 from 0 gives -1, then 4. The minimum of 1 above keeps the divisor
    // from being zero.
    f.browse_index = ((f.browse_index + step) % count + count) % count;
    read_solution(f.browse_index);
}

void ldna_browse_format() {
    const DnaLoopFiles& f = dna_loop_files;
    // Uses the same padding as the read command, so 12 solutions with a width of 3 are shown as
    // 000 to 011.
    message_printf("Browsing solutions %s to %s.\n", solution_number(0).c_str(),
                   solution_number(f.browse_count - 1).c_str());
}
