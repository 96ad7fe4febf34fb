#include "ui/camera_flight.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "construct/warp.h"
#include "core/clock.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/random.h"
#include "core/util/strings.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "model/knot_memory.h"
#include "model/measure_crossings.h"
#include "render/scene.h"
#include "render/stereo.h"
#include "ui/camera.h"

FlyState fly_state;
BlinkState blink_state;

// ---------------------------------------------------------------------------
// Flying.

// The point at s (0 to n) along a closed polyline of n points.
static void polyline_point(const std::vector<double>& points, double phase, double* out) {
    const int n = static_cast<int>(points.size() / 3);
    const double s = n * phase;
    const double fl = std::floor(s);
    const int i = ((static_cast<int>(fl) % n) + n) % n, j = (i + 1) % n;
    const double t = s - fl;
    for (int k = 0; k < 3; k++) out[k] = lerp(points[3 * i + k], points[3 * j + k], t);
}

bool fly_view(double phase, double eye[3], double centre[3], double up[3]) {
    FlyState& f = fly_state;
    if (f.method == 3) {
        for (const auto& path : f.path_points)
            if (path.empty()) return false;
        double third[3];
        polyline_point(f.path_points[0], phase, eye);
        polyline_point(f.path_points[1], phase, centre);
        polyline_point(f.path_points[2], phase, third);
        for (int k = 0; k < 3; k++) up[k] = third[k] - centre[k];
        return true;
    }
    if (f.method == 2) {
        if (f.component < 0 || f.component >= arena.component_count) return false;
        double mass[3], high[3], low[3], towards[3], diagonal[3];
        component_centre_of_mass(mass, f.component);
        component_bounding_box(high, low, f.component);
        vec3_sub(diagonal, high, low);
        vec3_copy(towards, mass);
        vec3_normalize(towards, towards);
        const double reach = 1.5 * vec3_length(diagonal);
        for (int k = 0; k < 3; k++) eye[k] = mass[k] + reach * towards[k];
        eye[2] += 3;
        double d[3];
        vec3_negate(d, eye);
        vec3_normalize(d, d);
        vec3_set(up, 0, 0, 1);
        vec3_add(centre, eye, d);
        return true;
    }
    const int n = warp_link.n;
    if (n < 1) return false;
    const auto a = [](int k) { return warp_link.a[k].data(); };
    const auto b = [](int k) { return warp_link.b[k].data(); };
    const double u = phase * n * 0.9999999;
    const int i = static_cast<int>(std::floor(u)), j = (i + 1) % n, next = (j + 1) % n;
    const double t = u - i;
    double mid_i[3], mid_j[3], across_i[3], across_j[3], along_i[3], along_j[3], d[3];
    vec3_midpoint(mid_i, a(i), b(i));
    vec3_midpoint(mid_j, a(j), b(j));
    vec3_lerp(eye, mid_i, mid_j, t);
    vec3_sub(across_i, b(i), a(i));
    vec3_sub(across_j, b(j), a(j));
    vec3_lerp(up, across_i, across_j, t);
    vec3_sub(along_i, a(j), a(i));
    vec3_sub(along_j, a(next), a(j));
    vec3_lerp(d, along_i, along_j, t);
    vec3_add(centre, eye, d);
    return true;
}

void fly_step() {
    FlyState& f = fly_state;
    if (!f.flying) return;
    make_view_current();
    params.scale = 1.0;
    double phase = std::fmod(elapsed_time() - f.start_time, f.period);
    if (phase < 0) phase += f.period;
    phase /= f.period;
    double eye[3], centre[3], up[3];
    if (!fly_view(phase, eye, centre, up)) {
        // The followed component (or the warping link) is gone: nothing to
        // follow any more.
        f.flying = false;
        if (f.method == 2)
            complainf_int("!component #%d no longer exists: flying stopped", f.component);
        else
            complain("!nothing to fly along: flying stopped");
        return;
    }
    if (stereo_mode_on() || anaglyph_mode_on() || split_screen_stereo_on()) {
        params.scale = params.aastereo;
        double dir[3];
        for (int k = 0; k < 3; k++) {
            eye[k] *= params.aastereo;
            dir[k] = centre[k] - eye[k];
        }
        stereo_set_camera(eye, dir, up);
        return;
    }
    if (f.look_method == 2) {
        if (!scene_gl_ready()) return;
        glLoadIdentity();
        gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], up[0], up[1], up[2]);
    } else if (f.look_method == 1) {
        if (graphics_enabled()) camera_look_at(eye, centre, up);
    } else {
        complainf_int("unknown flying method `%d'", f.look_method);
    }
}

void fly_reset() {
    fly_state.flying = false;
    fly_state.method = 1;
}

static void copy_paths() {
    FlyState& f = fly_state;
    for (int c = 0; c < 3; c++) {
        const ComponentRecord& r = arena.components[c];
        f.path_points[c].assign(&arena.bead_pos[r.first][0], &arena.bead_pos[r.last][0] + 3);
    }
}

static void fly_command(COMMAND_ARGS) {
    FlyState& f = fly_state;
    const char* w = words[1];
    if (abbrev_match(w, "lmethod") && nargs == 2) {
        f.look_method = ivals[1];
    } else if (abbrev_match(w, "paths")) {
        if (arena.component_count != 3) return complain("!must have 3 components in current link");
        copy_paths();
        f.method = 3;
    } else if (abbrev_match(w, "follow")) {
        if (nargs >= 2) {
            if (ivals[1] < 0) {
                f.flying = false;
                return;
            }
            f.component = std::max(0, std::min(ivals[1], arena.component_count - 1));
        }
        message_printf("Flying following component #%d\n", f.component);
        f.method = 2;
        f.flying = true;
    } else if (abbrev_match(w, "warp")) {
        f.method = 1;
    } else {
        f.flying = false;
        if (!graphics_enabled()) return;
        if (f.method == 1 && warp_link.n < 1)
            return complain("!Nothing installed as warping link.");
        f.period = nargs >= 1 ? rvals[0] : 10.2;
        // A period of 0 or less would make every phase undefined.
        if (!(f.period > 0)) {
            f.period = 10.2;
            return complainf_double("!bad flying period %f", rvals[0]);
        }
        f.start_time = elapsed_time();
        f.flying = true;
    }
}

// ---------------------------------------------------------------------------
// Projecting along a direction.

static void transform_beads(int first_component, int last_component, const double* a,
                            const double* b, const double* c) {
    for (int comp = first_component; comp <= last_component; comp++) {
        const ComponentRecord& r = arena.components[comp];
        for (int i = r.first; i <= r.last; i++) {
            double* p = arena.bead_pos[i];
            const double x = vec3_dot(p, a), y = vec3_dot(p, b), z = vec3_dot(p, c);
            vec3_set(p, x, y, z);
        }
    }
    params.dirty = 1;
}

static void project_triad(int nargs, const double* rvals) {
    if (nargs != 7) return message_out("I\n");
    double u[3] = {rvals[1], rvals[2], rvals[3]}, v[3] = {rvals[4], rvals[5], rvals[6]};
    if (vec3_is_zero(u) || vec3_is_zero(v)) return complain("!one of the vectors is a zero vector");
    vec3_normalize(u, u);
    vec3_normalize(v, v);
    if (vec3_parallel(u, v)) return complain("!vectors u and v are parallel");
    double w[3];
    vec3_cross(w, u, v);
    vec3_normalize(w, w);
    vec3_cross(v, w, u);
    vec3_normalize(v, v);
    for (int i = 0; i < arena.bead_count; i++) {
        double* p = arena.bead_pos[i];
        double q[3];
        for (int k = 0; k < 3; k++) q[k] = p[0] * u[k] + p[1] * v[k] + p[2] * w[k];
        vec3_copy(p, q);
    }
    params.dirty = 1;
}

static void project_random(int n, bool most) {
    const int directions = std::max(10, n);
    if (params.verbose) {
        message_printf("projecting in %d random directions\n", directions);
        execute_line(std::string("echo -f"));
    }
    // The first strictly better count wins; the fewest start from a million,
    // the most from nothing, so that the first direction always counts.
    int best = most ? -1 : 1000000;
    double kept[3] = {0, 0, 1};
    for (int k = 0; k < directions; k++) {
        double d[3];
        random_unit_vec3(d);
        const int crossings = projection_crossings(d);
        if (most ? crossings > best : crossings < best) {
            best = crossings;
            vec3_copy(kept, d);
        }
    }
    if (params.verbose)
        message_out_string(std::string("found ") + (most ? "max" : "min") + " of " +
                           count_and_noun(best, "xing") + "\n");
    char line[200];
    snprintf(line, sizeof line, "project %f %f %f", kept[0], kept[1], kept[2]);
    execute_line(std::string(line));
}

static void project_usage() { complain("!usage: project X Y Z   project x   project y   project r"); }

// A random bead other than OTHER; false when the knot has no such bead.
static bool random_other_bead(int other, int* bead) {
    if (arena.bead_count < 2) return false;
    do {
        *bead = random_int(0, arena.bead_count);
    } while (*bead == other);
    return true;
}

// The direction of `project b I J`; false after reporting.
static bool bead_direction(int first, int second, double* d) {
    const int n = arena.bead_count;
    if (first < -1 || first >= n || second < -1 || second >= n) {
        complain("!invalid or missing parameters");
        return false;
    }
    if (first == -1) {
        if (!random_other_bead(second, &first)) {
            complain("!invalid or missing parameters");
            return false;
        }
        if (params.verbose) message_printf("selecting bead #%d as first bead\n", first);
    }
    if (second == -1) {
        if (!random_other_bead(first, &second)) {
            complain("!invalid or missing parameters");
            return false;
        }
        if (params.verbose) message_printf("selecting bead #%d as second bead\n", second);
    }
    if (first == second) {
        complain("!must be different beads");
        return false;
    }
    vec3_sub(d, arena.bead_pos[first], arena.bead_pos[second]);
    vec3_normalize(d, d);
    return true;
}

static void project_command(COMMAND_ARGS) {
    const char* w = words[1];
    if (std::strcmp(w, "triad") == 0) return project_triad(nargs, rvals);
    if (abbrev_match(w, "minxings")) return project_random(nargs >= 2 ? ivals[1] : 10, false);
    if (abbrev_match(w, "maxxings")) return project_random(nargs >= 2 ? ivals[1] : 10, true);
    double d[3] = {0, 0, 0};
    int used = 0;
    bool have_direction = false, random_turn = false;
    if (std::isalpha(static_cast<unsigned char>(w[0]))) {
        switch (w[0]) {
            case 'b':
                if (nargs != 3) return complain("!invalid or missing parameters");
                if (!bead_direction(ivals[1], ivals[2], d)) return;
                have_direction = true;
                used = 3;
                break;
            case 'r':
                random_unit_vec3(d);
                random_turn = true;
                have_direction = true;
                used = 1;
                break;
            case 'x':
                vec3_set(d, 1, 0, 0);
                have_direction = true;
                used = 1;
                break;
            case 'y':
                vec3_set(d, 0, 1, 0);
                have_direction = true;
                used = 1;
                break;
            default:
                break;
        }
    } else if (nargs >= 3) {
        vec3_set(d, rvals[0], rvals[1], rvals[2]);
        // All beads would fall onto one point.
        if (vec3_is_zero(d)) return complain("!one of the vectors is a zero vector");
        vec3_normalize(d, d);
        have_direction = true;
        used = 3;
    }
    const int last = arena.component_count - 1;
    int from = 0, to = last;
    const int rest = nargs - used;
    if (rest == 1) {
        from = to = std::strcmp(words[used + 1], "last") == 0 ? last : ivals[used];
    } else if (rest == 2) {
        from = std::min(ivals[used], ivals[used + 1]);
        to = std::max(ivals[used], ivals[used + 1]);
    }
    if (!have_direction || rest > 2 || from < 0 || to > last) return project_usage();
    double a[3], b[3];
    vec3_perpendicular_frame(a, b, d);
    if (random_turn) {
        const double t = random_real(0, 2 * M_PI);
        double turned[3];
        for (int k = 0; k < 3; k++) turned[k] = std::cos(t) * a[k] + std::sin(t) * b[k];
        vec3_copy(a, turned);
        vec3_cross(b, d, a);
    }
    if (!vec3_is_unit(a) || !vec3_is_unit(b) || !vec3_is_unit(d) ||
        std::fabs(vec3_dot(a, b)) > 1e-5 || std::fabs(vec3_dot(a, d)) > 1e-5 ||
        std::fabs(vec3_dot(b, d)) > 1e-5)
        return complain("!not an orthonormal triad!");
    undo_checkpoint();
    if (params.verbose) {
        message_printf("projecting components #%d to #%d in direction (%f, %f, %f)\n", from, to,
                       d[0], d[1], d[2]);
        message_printf("axes: (%.3f, %.3f, %.3f), (%.3f, %.3f, %.3f), (%.3f, %.3f, %.3f)\n", a[0],
                       a[1], a[2], b[0], b[1], b[2], d[0], d[1], d[2]);
    }
    transform_beads(from, to, a, b, d);
}

// ---------------------------------------------------------------------------
// Blinking.

std::string blinker_line(const char* word) {
    if (std::strchr(word, ' ') || std::strchr(word, ';')) return word;
    return std::string("load ") + word;
}

static void blink_create() {
    BlinkState& b = blink_state;
    if (b.created) return;
    b.created = true;
    b.blinkers.clear();
    b.blinkers.reserve(b.capacity);
}

static void blink_stop() {
    execute_silently("tfunc reset");
    blink_state.running = false;
}

static void blink_start() {
    BlinkState& b = blink_state;
    execute_silently("tfunc reset");
    if (b.blinkers.size() < 2) return complain("!not enough blinkers to blink");
    b.running = true;
    b.stop_index = 0;
    char line[120];
    snprintf(line, sizeof line, "tfunc %f blink 0 rep %f", b.interval, b.interval);
    execute_line(std::string(line));
}

static void blink_init() {
    BlinkState& b = blink_state;
    blink_stop();
    b.blinkers.clear();
    b.index = 0;
    b.interval = 0.5;
    b.mode = 0;
    b.backward = 0;
    b.stop_index = 0;
}

void blink_reset() {
    if (!graphics_enabled()) return;
    blink_create();
    blink_init();
}

// Stores a blinker unless the array is full; false after the two messages.
static bool blink_add(const char* word) {
    BlinkState& b = blink_state;
    if (b.blinkers.size() >= b.capacity) {
        complain("!you're blinking quite enough things already, ignoring you...");
        message_out(
            "     (consider using `blink number MAX', replacing MAX with the number of things you "
            "want to blink)\n");
        return false;
    }
    b.blinkers.push_back(blinker_line(word));
    return true;
}

// The timed step: the current blinker, then the next index.
static void blink_step() {
    BlinkState& b = blink_state;
    const int count = static_cast<int>(b.blinkers.size());
    if (count < 2) return;
    if (b.index >= count) b.index = 0;
    execute_silently(b.blinkers[b.index] + ";disp t");
    if (b.stop_index && b.stop_index == b.index + 1) return blink_init();
    if (b.mode == 2) {
        if (b.backward && b.index == 0) b.backward = 0;
        else if (!b.backward && b.index == count - 1) b.backward = 1;
    }
    const int step = b.backward ? -1 : 1;
    b.index = (b.index + count + step) % count;
}

static void blink_set_interval(double seconds) {
    BlinkState& b = blink_state;
    if (seconds <= 0)
        return complainf_double("!hilarious but invalid value of %f requested for blinking interval",
                                seconds);
    b.interval = seconds;
    if (b.running) blink_start();
}

static void blink_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    blink_create();
    BlinkState& b = blink_state;
    const char* w = words[1];
    if (nargs == 0) return blink_step();
    if (nargs == 1 && abbrev_match(w, "init")) return blink_init();
    if (nargs == 1 && abbrev_match(w, "on")) return blink_start();
    if (nargs == 1 && abbrev_match(w, "off")) return blink_stop();
    if (nargs == 2 && abbrev_match(w, "stop")) {
        b.stop_index = ivals[1];
        return;
    }
    if (nargs == 1 && abbrev_match(w, "toggle")) return b.running ? blink_stop() : blink_start();
    if (nargs == 1 && (abbrev_match(w, "up") || abbrev_match(w, "down") ||
                       abbrev_match(w, "updown"))) {
        b.mode = abbrev_match(w, "up") ? 0 : abbrev_match(w, "down") ? 1 : 2;
        b.backward = b.mode == 1 ? 1 : 0;
        return;
    }
    if (abbrev_match(w, "number") && nargs <= 2) {
        if (nargs == 2) {
            if (ivals[1] < 10 || ivals[1] > 16008)
                return complainf_int("!absurd value of %d requested for the number of blinkers",
                                     ivals[1]);
            b.blinkers.clear();
            b.blinkers.shrink_to_fit();
            b.capacity = static_cast<size_t>(ivals[1]);
            b.blinkers.reserve(b.capacity);
        }
        message_printf("maximum number of blinkers is %d\n", static_cast<int>(b.capacity));
        return;
    }
    // A single letter is a knot's name in a list (blink a b), not `add`.
    if (nargs == 2 && std::strlen(w) >= 2 && abbrev_match(w, "add")) {
        blink_add(words[2]);
        return;
    }
    if (nargs == 1) {
        if (kinds[0] & kKindText) return complain("!improper usage of this command");
        return blink_set_interval(rvals[0]);
    }
    int count = nargs;
    if (nargs == 2 && words[2][0] == '\'') return complain("!improper usage of this command");
    if (nargs >= 3 && words[nargs][0] == '\'') {
        const double seconds = std::atof(words[nargs] + 1);
        count = nargs - 1;
        if (seconds > 0)
            b.interval = seconds;
        else
            complainf_double("!hilarious but invalid value of %f requested for blinking interval",
                             seconds);
    }
    b.blinkers.clear();
    for (int k = 1; k <= count; k++)
        if (!blink_add(words[k])) break;
    b.index = 0;
    blink_start();
}

void register_project_command() { register_command("project,proj", project_command); }

void register_blink_command() {
    register_command("blink", blink_command, kEffectDefinesBindings);
}

void register_fly_command() {
    relax_hooks.fly_step = fly_step;
    scene_hooks.own_transform = [] { return fly_state.flying; };
    register_command("fly", fly_command);
}
