/*
 * Draws expanding circles that start from beads along the knot. Each call of wavefront_draw sees
 * to the unit circle's display list, lets wavefront_emit start a wave in the next slot, then draws
 * the live slots with the circle scaled by their age. Commands change the shared wave_fronts
 * settings, where cleared flags such as list_built and running tell the next frame to rebuild or
 * restart. The slots form a ring, so a new wave replaces the oldest once all are in use.
 */
#include "export/wavefront.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <exception>

#include "core/clock.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/view_rotation.h"
#include "render/colours.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/materials.h"

WaveFrontSettings wave_fronts;

namespace {

WaveFrontSettings& w = wave_fronts;

constexpr int kDefaultSegments = 102;
constexpr double kDefaultStartAngle = 90.0;
constexpr int kDefaultSlots = 222;

// A remainder in 0 ... m - 1 whatever the sign of a.
int32_t positive_mod(int64_t a, int32_t m) {
    // The remainder takes the sign of a: -1 % 10 is -1 and becomes 9.
    const int64_t r = a % m;
    return static_cast<int32_t>(r < 0 ? r + m : r);
}

// The segment count is checked here rather than when it is set, and before the context test, so a
// bad value is corrected even without OpenGL. list_built stays clear until the list is compiled,
// which makes each drawn frame try again.
void build_circle() {
    if (w.segments < 3 || w.segments > 1022) {
        complainf_int("!hilarious choice of %d for number of segments is being ignored", w.segments);
        w.segments = kDefaultSegments;
    }
    if (!sink_state.gl_ready) return;   // compiled once a context exists
    if (!w.circle_list) w.circle_list = glGenLists(1);
    glNewList(w.circle_list, GL_COMPILE);
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k < w.segments; ++k) {
        const double theta = w.start_angle * M_PI / 180 + 2 * M_PI * k / w.segments;
        glVertex3d(std::cos(theta), std::sin(theta), 0);
    }
    glEnd();
    glEndList();
    w.list_built = true;
}

// The rotation that turns the xy-plane to face the viewer: the view
// direction and the frame perpendicular to it as columns.
void take_facing_rotation() {
    // Elements 2, 6 and 10 are the third row of a column-major matrix, the direction that the
    // rotation turns onto the z axis.
    const double* r = knot_rotation_matrix();
    const Vec3 d = {r[2], r[6], r[10]};
    Vec3 a, b;
    vec3_perpendicular_frame(a, b, d);
    const double m[16] = {a[0], a[1], a[2], 0, b[0], b[1], b[2], 0, d[0], d[1], d[2], 0, 0, 0, 0, 1};
    std::copy(m, m + 16, w.facing);
}

// Keeps count equal to the size of waves, which wavefront_emit relies on when it indexes a slot.
// The old slots are released first so that both sets are not held together, and a failed
// allocation leaves none, which turns drawing off.
void set_wave_count(int32_t n) {
    if (n < 1) n = kDefaultSlots;
    w.waves.clear();
    w.waves.shrink_to_fit();
    try {
        w.waves.assign(static_cast<size_t>(n), WaveFront{});
        w.count = n;
    } catch (const std::exception&) {   // no room, or more than a vector can hold
        complain("!couldn't get memory");
        w.count = 0;
    }
}

void blending_option(const char* word, int32_t value, int nargs) {
    if (nargs >= 2) {
        if (strlen(word) > 2 && abbrev_match(word, "toggle"))
            w.blending = !w.blending;
        else
            w.blending = value;
    }
    if (params.verbose) message_out(w.blending ? "blending is on\n" : "blending is off\n");
}

bool has_values(int nargs, int needed, const char* option) {
    // nargs counts the option word too, so three values for rgb mean nargs of at least 4.
    if (nargs > needed) return true;
    complainf("!`wavefront %s' needs more parameters", option);
    return false;
}

void wavefront_options(char (*words)[kWordSize], const int* ivals, const double* rvals, int nargs) {
    // words has the command itself at index 0 and the number arrays do not, so words[2] and
    // ivals[1] belong to the same argument.
    const char* option = nargs >= 1 ? words[1] : "";
    if (abbrev_match(option, "nwaves")) {
        if (nargs >= 2)
            set_wave_count(ivals[1]);
        else
            message_printf("current number of soundwaves is %d\n", w.count);
    } else if (abbrev_match(option, "nsegments")) {
        if (!has_values(nargs, 1, "nsegments")) return;
        w.segments = ivals[1];
        w.list_built = false;
        if (nargs >= 3) w.start_angle = rvals[2];
    } else if (strcmp(option, "c") == 0) {
        // Matched whole and ahead of colour and cmode, so the single letter c means the speed.
        if (has_values(nargs, 1, "c")) w.speed = rvals[1];
    } else if (abbrev_match(option, "skip")) {
        if (has_values(nargs, 1, "skip")) w.skip = ivals[1];
    } else if (abbrev_match(option, "start")) {
        if (has_values(nargs, 1, "start")) w.start_bead = ivals[1];
    } else if (abbrev_match(option, "init")) {
        w.running = false;
    } else if (abbrev_match(option, "blending")) {
        blending_option(words[2], ivals[1], nargs);
    } else if (abbrev_match(option, "rgb")) {
        if (has_values(nargs, 3, "rgb")) vec3_set(w.rgb, rvals[1], rvals[2], rvals[3]);
    } else if (abbrev_match(option, "colour")) {
        if (!has_values(nargs, 1, "colour")) return;
        int r, g, b;
        double rgb[3];
        if (parse_colour_ex(words[2], &r, &g, &b, &rgb[0], &rgb[1], &rgb[2])) vec3_copy(w.rgb, rgb);
    } else if (abbrev_match(option, "rotate")) {
        if (has_values(nargs, 1, "rotate")) w.rotate = ivals[1];
    } else if (abbrev_match(option, "info")) {
        message_printf("wavefront rotate %d\nwavefront nsegments %d %f\nwavefront start %d\n"
                       "wavefront skip %d\nwavefront c %f\nwavefront nwaves %d\n"
                       "wavefront rgb %f %f %f\n",
                       w.rotate, w.segments, w.start_angle, w.start_bead, w.skip, w.speed, w.count,
                       w.rgb[0], w.rgb[1], w.rgb[2]);
        message_printf("wavefront cmode %f %f %f %f\nwavefront mode %d\n", w.cmode[0], w.cmode[1],
                       w.cmode[2], w.cmode[3], w.colour_mode);
    } else if (abbrev_match(option, "mode")) {
        if (has_values(nargs, 1, "mode")) w.colour_mode = ivals[1];
    } else if (abbrev_match(option, "cmode")) {
        // A dash keeps the old value: `cmode - 0.5' changes only cmode[1].
        for (int k = 0; k < 4 && k < nargs - 1; ++k)
            if (strcmp(words[k + 2], "-") != 0) w.cmode[k] = rvals[k + 1];
        message_printf("wave cmod %f %f %f %f\n", w.cmode[0], w.cmode[1], w.cmode[2], w.cmode[3]);
    } else {
        complainf("!unknown option `%s'", option);
        if (w.unknown_notes < 5) {
            w.unknown_notes++;
            complain("Note: the old `wavefront' command has been repurposed.\n"
                     "     Use `objout' if you want to export Alias|Wavefront OBJ files.");
        }
    }
}

void wavefront_command(COMMAND_ARGS) { wavefront_options(words, ivals, rvals, nargs); }

}  // namespace

void wavefront_defaults() {
    // Compared before the values are overwritten, so a reset has the circle recompiled only when
    // its shape changes.
    if (w.segments != kDefaultSegments || w.start_angle != kDefaultStartAngle) w.list_built = false;
    w.segments = kDefaultSegments;
    w.start_angle = kDefaultStartAngle;
    w.speed = 5.0;
    w.skip = 1;
    w.start_bead = 0;
    w.running = false;
    w.blending = 0;
    vec3_set(w.rgb, 1.0, 0.5, 0.0);
    w.rotate = 1;
    w.colour_mode = 0;
    const double cmode[4] = {33.33, 1.0, 1.0, 0.0};
    std::copy(cmode, cmode + 4, w.cmode);
    w.slot_cursor = w.bead_cursor = 0;
    w.seen_beads = w.seen_count = -1;
}

void wavefront_emit(double now) {
    const int32_t beads = arena.bead_count;
    if (w.count < 1 || beads < 1) return;   // no slot to fill, no bead to start from
    // This test also keeps the cursors in range: when 200 slots shrink to 50 with the cursor at
    // 120, the changed count sends it back to 0 before it is used.
    if (beads != w.seen_beads || w.count != w.seen_count || !w.running) {
        w.slot_cursor = 0;
        w.bead_cursor = positive_mod(w.start_bead, beads);
        for (WaveFront& f : w.waves) f.alive = 0;
    }
    w.seen_beads = beads;
    w.seen_count = w.count;
    w.running = true;
    WaveFront& f = w.waves[static_cast<size_t>(w.slot_cursor)];
    f.alive = 1;
    vec3_copy(f.rgb, w.rgb);
    if (w.colour_mode == 1)
        colour_function(&f.rgb[0], &f.rgb[1], &f.rgb[2], now * w.cmode[3], w.cmode[1], w.cmode[2]);
    vec3_copy(f.centre, arena.bead_pos[w.bead_cursor]);
    f.start_time = now;
    w.slot_cursor = (w.slot_cursor + 1) % w.count;
    // A negative skip walks backwards; with 10 beads, start 8 and skip 3 the sources are 8, 1, 4.
    // The sum is made in 64 bits so that a large skip cannot overflow.
    w.bead_cursor = positive_mod(static_cast<int64_t>(w.bead_cursor) + w.skip, beads);
}

void wavefront_draw() {
    if (!w.list_built) build_circle();
    if (w.count == 0) return;
    const bool gl = sink_state.gl_ready && w.list_built;
    if (w.rotate) take_facing_rotation();
    if (gl) {
        glDisable(GL_LIGHTING);
        if (w.blending) blend_function("one", "one", 2);
    }
    const double now = elapsed_time();
    // The wave is started even without a context, so the cursors still advance; sharing one time
    // value gives it radius 0 in this frame.
    wavefront_emit(now);
    if (!gl) return;
    for (const WaveFront& f : w.waves) {
        if (!f.alive) continue;
        glPushMatrix();
        glTranslated(f.centre[0], f.centre[1], f.centre[2]);
        const double radius = (now - f.start_time) * w.speed;
        glScaled(radius, radius, radius);
        // OpenGL applies the last matrix first: the circle is turned, then scaled, then moved to
        // its centre.
        if (w.rotate) glMultMatrixd(w.facing);
        glColor3d(f.rgb[0], f.rgb[1], f.rgb[2]);
        glCallList(w.circle_list);
        glPopMatrix();
    }
    glEnable(GL_LIGHTING);
    if (w.blending) blend_function("off", "", 1);
}

void register_wavefront_commands() {
    register_command("wavefront,wave", wavefront_command);
    draw_state.slots.wave_fronts = wavefront_draw;
}
