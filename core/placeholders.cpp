#include "core/placeholders.h"

#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "core/home.h"
#include "core/registry.h"

std::string timer_elapsed_text() {
    char buf[64];
    snprintf(buf, sizeof buf, "%f seconds", elapsed_time());
    return buf;
}

// The installation home: YARNWORK_HOME, else the source tree's home folder.
const std::string& installation_home() {
    static std::string home = [] {
        const char* env = getenv("YARNWORK_HOME");
        return std::string(env && env[0] ? env : YW_SOURCE_HOME);
    }();
    return home;
}

void register_placeholder_commands() {}

bool check_for_dirt() { return false; }
void post_view_redisplay() {}
std::string fraction_zoo_name(int, int) { return std::string(); }
void assign_background_colour(const char*) {}

#include <sys/stat.h>
#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"

// Opens files relative to the working folder until the search paths exist.
FILE* find_file_open(const char* name, const char* mode) {
    if ((mode[0] == 'w' || mode[0] == 'a') && params.noclobber) {
        struct stat st;
        if (stat(name, &st) == 0) {
            complainf("!file `%s' exists (noclobber is on)", name);
            return nullptr;
        }
    }
    FILE* f = fopen(name, mode);
    if (!f) complainf("!can't open file `%s'", name);
    return f;
}

// ---- Relaxation step services (quiet until their modules exist).
void set_interaction_mode(int) {}
void post_window_redisplay(int) {}
void draw_control_panel_if_idle_drawing() {}
void make_view_window_current() {}
void set_manipulate_mode(int) {}
bool camera_flying() { return false; }
void fly_step() {}
void run_step_constraint_hook() {}
void update_drag_target_window_position() {}
void call_display_function() {}
void display_scene() {}
void run_lua_relax_hook(int) {}
void plugin_update_tick() {}
void openal_frame_update() {}
void scenery_forces() {}
void scenery_bounce() {}
void gravity_direction(double out[3]) {
    out[0] = 0;
    out[1] = -1;
    out[2] = 0;
}
void utility_sphere(double centre[3], double* radius) {
    centre[0] = centre[1] = centre[2] = 0;
    *radius = 6.0;
}
void map_compute_if_on() {}
void graph_relax_step() {}
void rotors_tick_all() {}
void split_cylinders_stuck() {}
void centre_knot_by_mass() {}
