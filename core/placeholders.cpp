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

void delete_components(int, const char* word, int argument_count) {
    if (argument_count < 1 || !abbrev_match(word ? word : "", "all")) return;
    undo_checkpoint();
    for (int c = 0; c < arena.component_count; ++c) {
        arena.components[c].flags = 0;
        arena.components[c].name[0] = '\0';
    }
    arena.bead_count = 0;
    arena.component_count = 0;
    arena.cluster_count = 0;
    knot_changed();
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
