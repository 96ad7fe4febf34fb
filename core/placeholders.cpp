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

// Start-up composes "colour init" before the colour module exists.
static void quiet_no_op_command(COMMAND_ARGS) {}

void register_placeholder_commands() {
    register_command("colour,color", quiet_no_op_command);
}

bool check_for_dirt() { return false; }
void post_view_redisplay() {}
std::string fraction_zoo_name(int, int) { return std::string(); }
void assign_background_colour(const char*) {}


void init_window_records() {}
void glut_initialise(int*, char**) {}
void set_display_mode(int) {}
void open_view_window() {}
void init_graphics() {}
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

void spread_component_hues() {
    if (arena.component_count <= 0) return;
    params.hincr = arena.component_count == 1 ? 180.0 : 360.0 / arena.component_count;
    params.dirty = 1;
}

UtilitySphere utility_sphere;

#include "core/messages.h"
#include "core/util/segments.h"
#include "model/arena.h"

bool data_recorder_on() { return false; }
void data_set_double(char, double) {}

double min_cylinder_distance() {
    double best = -1;
    const int32_t* next = arena.bead_next;
    for (int c = 0; c < arena.component_count; ++c) {
        const int end = last_cylinder_bead(c);
        for (int i = arena.components[c].first; i <= end; ++i)
            for (int c2 = c; c2 < arena.component_count; ++c2) {
                const int end2 = last_cylinder_bead(c2);
                for (int j = c2 == c ? i + 1 : arena.components[c2].first; j <= end2; ++j) {
                    if (j == next[i] || i == next[j]) continue;
                    Vec3 pa, pb;
                    const double d = segment_distance(arena.bead_pos[i], arena.bead_pos[next[i]],
                                                      arena.bead_pos[j], arena.bead_pos[next[j]],
                                                      pa, pb);
                    if (best < 0 || d < best) best = d;
                }
            }
    }
    return best < 0 ? 0 : best;
}

std::string last_loaded_file_name() { return std::string(); }
int knot_draw_mode() { return 1; }

void scenery_follow_recentre(const double*) {}
void scale_knot_to_size(int, double) {}
void project_beads_to_sphere(int, double) {}
bool crossing_info(int, int, double*, double*) { return false; }
int compute_linking_numbers() { return 0; }
void view_rotation_from_rows(const double*, const double*, const double*, int) {}

bool parse_turn_fraction(const char* word, double* degrees) {
    int p, q;
    char rest;
    if (sscanf(word, "%d/%d%c", &p, &q, &rest) != 2) {
        complainf("!badly formed fraction `%s'", word);
        return false;
    }
    if (q == 0) {
        complainf("!denominator of 0 in `%s'", word);
        return false;
    }
    *degrees = 360.0 * p / q;
    return true;
}

bool relaxation_available() { return false; }
void relax_run_sync(int) {}
double rms_distance_from_reference() { return 0; }

#include <algorithm>

#include "core/util/vec3.h"

int move_is_safe(const double*, int, int, int) { return 1; }
int32_t refused_move_count() { return 0; }

void gauss_code_clear() {}
void gauss_code_add_point(double, double, double) {}
void gauss_code_end_component() {}
std::string gauss_code_compute() { return std::string(); }

int max_curve_count() { return 60; }
int max_segment_count() { return 40; }

bool tangle_holder_uses_bead(int) { return false; }
void tangle_holders_after_bead_removal(int) {}
void tangle_holders_set_unused() {}

int dragged_bead = -1;
