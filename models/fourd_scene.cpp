// The 4-D scene: the spun surface in its styles, the suspension, the
// tesseract, a regular 4-polytope and the labelled axes, all through the
// geometry sink; the commands that hide and show latitude bands of the
// spun surface, and `4doptions`.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/view_rotation.h"
#include "models/fourd.h"
#include "render/colours.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/materials.h"
#include "render/scene.h"
#include "render/tube.h"
#include "scene/bitmap_text.h"

// Draws the 4-D scene from the shared state in spin4d and changes what that state shows. A redraw
// first settles the draw mode, then follows the bits of draw_flags: 1 for the spun surface or the
// suspension, 2 for the tesseract, 8 for a polytope and 4 for the axes. Geometry goes to the sink,
// while direct lighting changes are made only when the graphics library is ready. The band and
// latitude commands write the visible byte of the records, which the surface styles read at the
// next draw.
static bool gl() { return sink_state.gl_ready != 0; }

static void lighting(bool on) {
    if (!gl()) return;
    if (on)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}

static bool lighting_now() { return gl() && glIsEnabled(GL_LIGHTING); }

// Keeps the low 24 bits and sets the top byte to full: 0x00AA8844 becomes 0xFFAA8844.
static PackedColour opaque(PackedColour c) { return (c & 0x00FFFFFFu) | 0xFF000000u; }

static void strip(const double* const* points, int n, bool loop) {
    if (loop)
        sink.begin_line_loop();
    else
        sink.begin_line_strip();
    for (int k = 0; k < n; k++) sink.vertex(points[k]);
    if (loop)
        sink.end_line_loop();
    else
        sink.end_line_strip();
}

// Row K of the knot's view rotation.
static void view_row(double* out, int k) {
    // The matrix is stored by columns, so row 1 is made of elements 1, 5 and 9.
    const double* m = knot_rotation_matrix();
    for (int c = 0; c < 3; c++) out[c] = m[4 * c + k];
}

// The sine curve of `4doptions mrg`, drawn in the view's own frame.
static void draw_sine_curve() {
    const Spin4dState& f = spin4d;
    double r[3][3];
    for (int k = 0; k < 3; k++) view_row(r[k], k);
    const double o[3] = {-5, -5, 0}, e[3] = {1.5, 0, 0}, fv[3] = {0, 0.2, 0};
    double previous[3] = {0, 0, 0};
    for (int i = 0; i < f.sine_points; i++) {
        const double t = -i * f.sine_step;
        // W swings between 0 and 5 and serves twice, as height and as hue. At i = 0 it is 2.5,
        // which puts the first point at y = -5 + 2.5 * 0.2 = -4.5.
        const double w = 2.5 * std::sin(t) + 2.5;
        double c[3], p[3];
        for (int k = 0; k < 3; k++) c[k] = o[k] + t * e[k] + w * fv[k];
        // Summing the rows weighted by c multiplies by the transpose, which for a rotation is the
        // inverse. The view's own turn then cancels it, and the curve keeps its place while the
        // model is rotated.
        for (int k = 0; k < 3; k++) p[k] = c[0] * r[0][k] + c[1] * r[1][k] + c[2] * r[2][k];
        const double hue = spin4d.curve_on ? curve_hue(w) : 4 * w * params.p4dhmult + params.p4dhue;
        gl_colour_packed(opaque(colour_function(nullptr, nullptr, nullptr, hue, params.p4dsat, 1.0)));
        if (i == 0)
            draw_bead_sphere(p, params.bead_radius);
        else
            draw_straight_cylinder(previous, p, params.cradius);
        for (int k = 0; k < 3; k++) previous[k] = p[k];
    }
}

// The records read as a path through their corner 0, their visible bytes
// as codes. A point before the first record is taken as the first record's.
static void draw_path_style() {
    const Spin4dState& s = spin4d;
    const int n = std::min<int>(s.records, static_cast<int>(s.spun.size()));
    // The clamp needs n of at least 1, which holds because it is called only inside the loop.
    auto point = [&](int i) { return s.spun[std::clamp(i, 0, n - 1)].projected[0]; };
    int i = 0;
    while (i < n) {
        const SpinSegment4d& r = s.spun[i];
        switch (r.visible) {
            // Code 2 starts a new path and steps over the record after it. That record is not
            // drawn by itself; the next ordinary record passes it on as point(i - 1).
            case 2:
                tube_path_restart(0);
                i += 2;
                break;
            case 3: i += 1; break;
            case 4:
                // Code 4 uses two records: this one is only the code, and the next gives both the
                // place and the colour of a bead. If the list ends first, nothing is drawn.
                if (i + 1 < n) {
                    gl_colour_packed(s.spun[i + 1].colour);
                    draw_bead_sphere(point(i + 1), params.bead_radius);
                }
                i += 2;
                break;
            case 5:
                // Code 5 uses three records: the code, a record whose corner 0 holds three colour
                // values instead of a place, and the bead's position.
                if (i + 2 < n) {
                    const double* c = s.spun[i + 1].corner[0];
                    gl_colour_packed(colour_function(nullptr, nullptr, nullptr, c[0], c[1], c[2]) & 0x00FFFFFFu);
                    draw_bead_sphere(point(i + 2), params.bead_radius);
                }
                i += 3;
                break;
            default:
                // A piece takes the colour of the record before it, or its own when it is the
                // first.
                gl_colour_packed(s.spun[std::max(i - 1, 0)].colour);
                smooth_tube_bead_piece(point(i - 1), point(i - 2), point(i));
                i += 1;
        }
    }
}

void draw_spun_surface() {
    const Spin4dState& s = spin4d;
    const int mode = s.draw_mode;
    const int n = std::min<int>(s.records, static_cast<int>(s.spun.size()));
    // These styles return before any visibility test, since here the visible byte is a path code
    // and 0 does not hide a record.
    if (mode == 8 || mode == 18 || mode == 28) {
        if (mode == 28) draw_sine_curve();
        draw_path_style();
        return;
    }
    // Corner orders of the line styles; an empty order draws nothing.
    static const int k012[] = {0, 1, 2}, k01[] = {0, 1}, k12[] = {1, 2}, k0123[] = {0, 1, 2, 3};
    const int* order = nullptr;
    int count = 0;
    bool loop = false;
    switch (mode) {
        case 1: case 11: case 102: order = k012; count = 3; break;
        case 2: case 12: case 5: case 15: order = k01; count = 2; break;
        case 3: case 13: order = k12; count = 2; break;
        case 4: case 14: order = k0123; count = 4; loop = true; break;
        case 7: case 17: order = k012; count = 3; loop = true; break;
        default: break;
    }
    if (mode == 0 || mode == 10) {
        // Mode 10 paints each quadrilateral in its record's colour without lighting; mode 0 sends
        // normals instead and sets no colour per record.
        if (mode == 10) lighting(false);
        for (int i = 0; i < n; i++) {
            const SpinSegment4d& r = s.spun[i];
            if (!r.visible) continue;
            if (mode == 10) gl_colour_packed(r.colour);
            sink.begin_polygon();
            if (mode == 0) sink.normal(r.back_normal);
            // The corners are taken in reverse, 0, 3, 2, 1, so that the winding goes with
            // back_normal.
            for (int c : {0, 3, 2, 1}) sink.vertex(r.projected[c]);
            sink.end_polygon();
        }
        // The filled styles leave lighting on whatever it was before, unlike the line styles
        // below, which put back the earlier state.
        lighting(true);
        return;
    }
    if (!order) return;
    const bool keeps_lighting = mode == 3 || mode == 13 || mode == 102;
    // Must be read before lighting is switched off, or the restore at the end would always switch
    // it off.
    const bool was_lit = lighting_now();
    if (!keeps_lighting) lighting(false);
    for (int i = 0; i < n; i++) {
        const SpinSegment4d& r = s.spun[i];
        if (!r.visible) continue;
        gl_colour_packed(r.colour);
        const double* p[4];
        for (int k = 0; k < count; k++) p[k] = r.projected[order[k]];
        strip(p, count, loop);
        // The hook receives only visible records, each after its own line has gone to the sink.
        if (mode == 102 && fourd_hooks.capture_line) fourd_hooks.capture_line(r);
    }
    if (!keeps_lighting) lighting(was_lit);
}

void draw_suspension() {
    Spin4dState& s = spin4d;
    // A changed bead count means the stored segments belong to another knot state, so they are
    // spun again even if still marked valid.
    if (!s.suspension_valid || s.cached_beads != arena.bead_count) spin_segments();
    auto triangle = [](const double* normal, const double* a, const double* b, const double* c) {
        sink.begin_polygon();
        sink.normal(normal);
        sink.vertex(a);
        sink.vertex(b);
        sink.vertex(c);
        sink.end_polygon();
    };
    // Each segment is joined to both apexes, and each triangle is sent twice with opposite winding
    // and its own normal, so both sides can be lit. Ten segments give 40 polygons.
    for (const Segment4d& r : s.suspension) {
        triangle(r.upper_normal, r.p, r.q, s.apex_plus);
        triangle(r.upper_back, r.q, r.p, s.apex_plus);
        triangle(r.lower_normal, r.q, r.p, s.apex_minus);
        triangle(r.lower_back, r.p, r.q, s.apex_minus);
    }
}

static void projected(double* out, double x, double y, double z, double w) {
    const double v[4] = {x, y, z, w};
    project_4d_to_3d(out, v);
}

// Draws 12 edges at one w: a closed square at z = s, another at z = -s, and four lines joining
// them. Corners are projected one by one, so the same code serves every projection mode.
static void draw_cube_at_w(double w) {
    const double s = params.p4dw;
    const double xy[4][2] = {{s, s}, {s, -s}, {-s, -s}, {-s, s}};
    for (double z : {s, -s}) {
        double p[4][3];
        const double* q[4];
        for (int k = 0; k < 4; k++) {
            projected(p[k], xy[k][0], xy[k][1], z, w);
            q[k] = p[k];
        }
        strip(q, 4, true);
    }
    for (int k = 0; k < 4; k++) {
        double a[3], b[3];
        projected(a, xy[k][0], xy[k][1], s, w);
        projected(b, xy[k][0], xy[k][1], -s, w);
        const double* q[2] = {a, b};
        strip(q, 2, false);
    }
}

void draw_tesseract() {
    const double s = params.p4dw;
    double n[3];
    // Row 2 is the direction that the view turns onto its z axis; this one normal serves all the
    // lines.
    view_row(n, 2);
    sink.normal(n);
    gl_colour_packed(0xFFFF0000u);
    draw_cube_at_w(s);
    gl_colour_packed(0xFF0000FFu);
    draw_cube_at_w(-s);
    gl_colour_packed(0xFF00FF00u);
    // The bits of k choose the signs of x, y and z: k = 5 gives (s, -s, s). These 8 edges join the
    // two cubes, making 12 + 12 + 8 = 32 in all.
    for (int k = 0; k < 8; k++) {
        const double x = (k & 4) ? s : -s, y = (k & 2) ? s : -s, z = (k & 1) ? s : -s;
        double a[3], b[3];
        projected(a, x, y, z, s);
        projected(b, x, y, z, -s);
        const double* q[2] = {a, b};
        strip(q, 2, false);
    }
}

static void draw_4d_axes() {
    const Spin4dState& s = spin4d;
    double n[3];
    view_row(n, 2);
    sink.normal(n);
    const double origin[3] = {0, 0, 0};
    for (int k = 0; k < 4; k++) {
        // The four axes get hues 0, 90, 180 and 270.
        gl_colour_packed(opaque(colour_function(nullptr, nullptr, nullptr, 90.0 * k, 0.7, 1.0)));
        const double* q[2] = {origin, s.axis_tip[k]};
        strip(q, 2, false);
        draw_scene_text(1, spin4d.label_font, spin4d.axis_label[k].c_str(), s.axis_tip[k][0],
                        s.axis_tip[k][1], s.axis_tip[k][2]);
    }
}

void draw_4d_scene() {
    Spin4dState& s = spin4d;
    Spin4dState& f = spin4d;
    derive_draw_mode();
    // Mode 102 needs a capture_start hook that agrees. Otherwise it falls back to mode 1, which
    // draws the same corners 0, 1, 2 without capturing.
    if (s.draw_mode == 102 && !(fourd_hooks.capture_start && fourd_hooks.capture_start())) s.draw_mode = 1;
    if (gl()) call_display_list(5);
    if (s.draw_flags & 1) {
        if (s.mode == 2)
            draw_spun_surface();
        else if (s.mode == 1)
            draw_suspension();
    }
    // A capture lasts for one draw. This stands outside the surface test, so a capture that was
    // started is also finished when the surface bit is off.
    if (s.draw_mode == 102) {
        if (fourd_hooks.capture_finish) fourd_hooks.capture_finish();
        s.draw_mode = 1;
        s.respin_needed = 1;
        params.dirty = 1;
    }
    // The tesseract and the axes are plain lines and drawn unlit, while the polytope's cylinders
    // need lighting. Each part sets the state it needs, and the last call leaves lighting on.
    lighting(false);
    if (s.draw_flags & 2) draw_tesseract();
    if (s.draw_flags & 8) {
        if (gl()) call_display_list(7);
        lighting(true);
        load_cell_file(f.polytope_index);
    }
    if (s.draw_flags & 4) {
        lighting(false);
        draw_4d_axes();
        lighting(true);
    }
    lighting(true);
}

// Latitude L in degrees to a record index: -90 at the first record, 90
// after the last.
int latitude_index(double latitude, int records) {
    // With 360 records, latitude 0 gives 180 and latitude 45 gives 270. Clamping comes before the
    // conversion to int, so a latitude far out of range ends at 0 or at RECORDS instead of
    // overflowing.
    const double x = std::trunc((latitude + 90) / 180 * records);
    return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(records)));
}

// The smaller of the two numbers keeps the loops over records inside the array.
static int record_count() { return std::min<int>(spin4d.records, static_cast<int>(spin4d.spun.size())); }

void spin_slice_bands(int pole, int slice, int gap) {
    message_printf("pole = %d, slice = %d, gap = %d\n", pole, slice, gap);
    if (slice == 0 || gap == 0) {
        complain("!last two parameters must be non-zero.");
        return;
    }
    // A band period of 0 or less has no bands to count.
    if (slice + gap <= 0) {
        complain("!the slice and the gap must add up to more than 0.");
        return;
    }
    const int64_t steps = params.p4dss;
    if (steps <= 0) {
        complain("!4dss must be positive.");
        return;
    }
    Spin4dState& s = spin4d;
    const int64_t n = record_count();
    // The products are formed in 64 bits, since an int could overflow with large arguments.
    const int64_t hidden = static_cast<int64_t>(pole) * steps;
    const int64_t period = static_cast<int64_t>(slice + gap) * steps;
    const int64_t shown = static_cast<int64_t>(slice) * steps;
    for (int64_t j = 0; j < n; j++) {
        unsigned char v = 1;
        // With pole 1, slice 2, gap 1, 10 steps and 100 records, the first and last 10 are hidden.
        // From record 10 on, 20 are shown and 10 hidden in turn: 10 to 29 shown, 30 to 39 hidden,
        // 40 to 59 shown.
        if (j < hidden || j >= n - hidden)
            v = 0;
        else {
            int64_t m = (j - hidden) % period;
            if (m < 0) m += period;
            v = m < shown ? 1 : 0;
        }
        s.spun[j].visible = v;
    }
    params.dirty = 1;
}

void spin_activate_range(const double* values, const int* ints, int nargs) {
    if (nargs < 2) {
        complain("Command needs at least two parameters (start and stop in                   degrees latitude.");
        return;
    }
    // The flag is stored as given, so a value such as 2 counts as visible in the ordinary styles
    // but is a code in the path styles.
    const int flag = nargs == 2 ? 1 : ints[2];
    const int n = record_count();
    // The two latitudes may come in either order. The end index is exclusive: -45 to 45 with 360
    // records covers 90 to 269.
    const int first = latitude_index(std::min(values[0], values[1]), n);
    const int end = latitude_index(std::max(values[0], values[1]), n);
    // A fourth parameter other than 0 silences the report.
    if (!(nargs >= 4 && ints[3] != 0))
        message_printf("%s from %d to %d of %d segments.\n", flag ? "Activating" : "Deactivating", first, end, n);
    for (int j = first; j < end; j++) spin4d.spun[j].visible = static_cast<unsigned char>(flag);
    params.dirty = 1;
}

void spin_slice_visibility() {
    Spin4dState& s = spin4d;
    const int n = record_count();
    const int lo = latitude_index(s.slice_centre - s.slice_range, n);
    const int hi = latitude_index(s.slice_centre + s.slice_range, n);
    // Every record is rewritten, so earlier bands or ranges are lost, whereas spin_activate_range
    // changes only its own span. A slice_range of 0 makes lo equal hi and hides everything.
    for (int j = 0; j < n; j++) s.spun[j].visible = (j >= lo && j < hi) ? 1 : 0;
    respin_and_redisplay();
}

void set_4d_draw_mode(const char* letters, const char* next, int further) {
    Spin4dState& f = spin4d;
    char how = 0;
    if (*letters == '~' || *letters == '+') how = *letters++;
    uint32_t bits = 0;
    for (const char* c = letters; *c; c++) {
        switch (*c) {
            case 's': bits |= 1; break;
            case 'c': bits |= 2; break;
            case 'a': bits |= 4; break;
            case 'p':
                bits |= 8;
                // NEXT is read only if a word really follows the letters; otherwise the polytope
                // chosen earlier stays.
                if (further > 0) f.polytope_index = std::atoi(next);
                break;
            default: complain_printf("!Unknown drawing mode `%c', choose from (c a s p).", *c);
        }
    }
    uint32_t& flags = spin4d.draw_flags;
    if (how == '+')
        flags |= bits;
    else if (how == '~')
        flags = (flags & bits) ? (flags & ~bits) : (flags | bits);
    else
        flags = bits;
}

static int font_value(const char* word) {
    int i = 0;
    double r = 0;
    parse_value(word, &i, &r);
    return i;
}

// `4doptions`
void fourdoptions_command(COMMAND_ARGS) {
    Spin4dState& f = spin4d;
    const char* option = nargs >= 1 ? words[1] : "";
    if (nargs >= 1 && (abbrev_match(option, "axes") || abbrev_match(option, "axis"))) {
        // NARGS counts the option word too, so four labels make 5, and they stand in words[2] to
        // words[5].
        if (nargs != 5) {
            message_out("Needs four labels.\n");
            return;
        }
        for (int k = 0; k < 4; k++) f.axis_label[k] = words[k + 2];
    } else if (nargs >= 1 && abbrev_match(option, "font")) {
        f.label_font = nargs >= 2 ? font_value(words[2]) : f.label_font;
    } else if (nargs >= 1 && abbrev_match(option, "display")) {
        set_4d_draw_mode(nargs >= 2 ? words[2] : "", nargs >= 3 ? words[3] : "", nargs - 2);
    } else if (nargs >= 1 && abbrev_match(option, "mrg")) {
        // The value arrays start at 0 and words at 1, so ivals[1] belongs to words[2]. Leaving the
        // count out sets it to 0, which draws no curve.
        f.sine_points = nargs >= 2 ? ivals[1] : 0;
        f.sine_step = nargs >= 3 ? rvals[2] : f.sine_step;
        message_printf("# segments in sine curve = %d, phase incr = %f\n", f.sine_points, f.sine_step);
    } else {
        complain("!Unknown option.");
        return;
    }
    params.dirty = 1;
}
