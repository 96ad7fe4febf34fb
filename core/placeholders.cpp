#include "core/placeholders.h"

#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/shutdown.h"
#include "core/registry.h"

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

void knot_bounding_box(double max[3], double min[3]) {
    for (int k = 0; k < 3; k++) max[k] = min[k] = 0.0;
}
void component_bounding_box(double max[3], double min[3], int) {
    for (int k = 0; k < 3; k++) max[k] = min[k] = 0.0;
}
double knot_diameter() { return 0.0; }
double max_bead_distance_from_origin() { return 0.0; }
double knot_thickness() { return 0.0; }
double link_thickness() { return 0.0; }
double average_crossing_number(int, bool) { return 0.0; }
int current_projection_crossings() { return 0; }
int knot_determinant() { return 1; }
double min_cylinder_distance() { return 0.0; }
double current_energy() { return 0.0; }
bool relax_running() { return false; }
bool bounding_spheres_disjoint() { return true; }
bool bfacf_check() { return false; }
bool stereo_mode_on() { return false; }
bool split_screen_stereo_on() { return false; }
bool accumulation_buffer_in_use() { return false; }
bool idle_command_set() { return false; }
bool knot_sequence_at_end() { return false; }
double timer_mark_time() { return 0.0; }
double tmax_deadline_time() { return 0.0; }

int current_panel_number() { return 0; }
int current_page_number() { return 0; }
void select_subpanel(int, int) {}
void set_interaction_mode(int) {}
void set_history_buttons(bool, bool) {}
