#include "core/placeholders.h"

#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/knot_memory.h"

std::string timer_elapsed_text() {
    char buf[64];
    snprintf(buf, sizeof buf, "%f seconds", elapsed_time());
    return buf;
}

void register_placeholder_commands() {}

void post_view_redisplay() {}
std::string fraction_zoo_name(int, int) { return std::string(); }


void init_window_records() {}
void glut_initialise(int*, char**) {}
void set_display_mode(int) {}
void open_view_window() {}
void open_other_windows() {}
void init_menus() {}
void prepare_command_line_editor() {}
void glut_main_loop() {
    interactive_loop();
    interp.running = 0;
    exit_program();
}
void view_window_size(int* width, int* height) { *width = *height = 0; }
void screen_size(int* width, int* height) { *width = *height = 0; }
void gl_finish_view() {}
bool hardware_accumulation_buffer() { return false; }
bool anaglyph_mode_on() { return false; }

void queue_timed_command(double, const std::string&) {}
double timed_commands_pending_seconds() { return -1; }

bool shm_start() { return false; }
void set_notification_names(const char*, const char*) {}
void shm_close() {}
bool video_recording_active() { return false; }
void music_close() {}
void osc_stop() {}
void close_exhibit_log() {}
void save_panel_memo() {}

bool is_safe_position() { return true; }

int dna_draw_mode() { return 1; }
std::string sorvane_preference_lines() { return std::string(); }
void sorvane_apply_preference(const char*, int, int, double, double) {}

std::string format_duration(double s) {
    char text[64];
    if (s < 0.3) {
        snprintf(text, sizeof text, "%f seconds", s);
    } else if (s < 60) {
        snprintf(text, sizeof text, "%.2f seconds", s);
    } else if (double m = s / 60; m < 60) {
        snprintf(text, sizeof text, "%.2f minutes", m);
    } else if (double h = m / 60; h < 24) {
        snprintf(text, sizeof text, "%.2f hours", h);
    } else if (double d = h / 24; d < 365.24) {
        snprintf(text, sizeof text, "%.2f days", d);
    } else {
        snprintf(text, sizeof text, "%.4f years", d / 365.24);
    }
    return text;
}

void rotate_knot_xyz(int component, int axis, double degrees) {
    if (component < 0 || component >= arena.component_count || axis < 0 || axis > 2) return;
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;   // the plane turned
    const ComponentRecord& r = arena.components[component];
    for (int b = r.first; b <= r.last; ++b)
        for (double* v : {arena.bead_pos[b], arena.bead_vel[b]}) {
            const double x = v[i], y = v[j];
            v[i] = c * x - s * y;
            v[j] = s * x + c * y;
        }
    params.dirty = 1;
    params.locdirty = 1;
}

UtilitySphere utility_sphere;

#include <algorithm>

#include "core/util/vec3.h"

int move_is_safe(const double*, int, int, int) { return 1; }
int32_t refused_move_count() { return 0; }

// Closest points of two segments by clamping the line-line parameters.
double segment_distance(const double* a0, const double* a1, const double* b0, const double* b1,
                        double* pa, double* pb) {
    double d1[3], d2[3], r[3];
    vec3_sub(d1, a1, a0);
    vec3_sub(d2, b1, b0);
    vec3_sub(r, a0, b0);
    const double a = vec3_dot(d1, d1), e = vec3_dot(d2, d2), f = vec3_dot(d2, r);
    double s = 0, t = 0;
    if (a <= 1e-12 && e <= 1e-12) {
        s = t = 0;
    } else if (a <= 1e-12) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = vec3_dot(d1, r);
        if (e <= 1e-12) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = vec3_dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-12 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        pa[k] = a0[k] + s * d1[k];
        pb[k] = b0[k] + t * d2[k];
    }
    return vec3_distance(pa, pb);
}

double bead_angle(int i) {
    double a[3], b[3], ua[3] = {0, 0, 0}, ub[3] = {0, 0, 0};
    vec3_sub(a, arena.bead_pos[arena.bead_next[i]], arena.bead_pos[i]);
    vec3_sub(b, arena.bead_pos[arena.bead_prev[i]], arena.bead_pos[i]);
    vec3_normalize2(ua, a);
    vec3_normalize2(ub, b);
    const double x = vec3_dot(ua, ub);
    if (x <= -1) return 180.0;
    if (x >= 1) return 0.0;
    return std::acos(x) * 57.29577951308232;
}

void gauss_code_clear() {}
void gauss_code_add_point(double, double, double) {}
void gauss_code_end_component() {}
std::string gauss_code_compute() { return std::string(); }

bool tangle_holder_uses_bead(int) { return false; }
void tangle_holders_after_bead_removal(int) {}
void tangle_holders_set_unused() {}

int dragged_bead = -1;
