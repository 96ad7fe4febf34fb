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

static std::string up_to_dot(const char* text) {
    std::string s = text ? text : "";
    return s.substr(0, s.find('.'));
}

std::string startup_user_name() {
    const char* user = getenv("USER");
    return user ? user : "";
}

std::string startup_host_name() {
    const char* env = getenv("HOSTNAME");
    if (env && env[0]) return up_to_dot(env);
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return up_to_dot(name);
}

std::string preferences_folder_path() { return std::string(); }

double* knot_rotation_matrix() {
    static double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return matrix;
}

void project_to_window(const double*, double* window) {
    window[0] = window[1] = window[2] = 0.0;
}

int& drawing_mode_flags() {
    static int flags = 0;
    return flags;
}

#include "core/util/numeric.h"
#include "model/arena.h"

void translate_to_lattice() {
    if (arena.bead_count == 0) return;
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = nint(arena.bead_pos[0][k]) - arena.bead_pos[0][k];
    if (d[0] == 0 && d[1] == 0 && d[2] == 0) return;
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] += d[k];
    params.dirty = params.locdirty = 1;
}

void centre_knot_default() {
    if (arena.bead_count == 0) return;
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) lo[k] = hi[k] = arena.bead_pos[0][k];
    for (int i = 1; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::fmin(lo[k], arena.bead_pos[i][k]);
            hi[k] = std::fmax(hi[k], arena.bead_pos[i][k]);
        }
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] -= 0.5 * (lo[k] + hi[k]);
    params.dirty = params.locdirty = 1;
}

void fit_to_default(int given, double size) {
    if (arena.component_count == 0) return;
    if (!given) size = 1.5;
    if (size == 0) {
        complain("value should be non-zero");
        return;
    }
    centre_knot_default();
    double h = 0;
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) h = std::fmax(h, arena.bead_pos[i][k]);
    if (h <= 0) return;
    const double f = size / h;
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] *= f;
    params.dirty = params.locdirty = 1;
}

void reflect_knot_z() {
    for (int i = 0; i < arena.bead_count; ++i) arena.bead_pos[i][2] = -arena.bead_pos[i][2];
    params.dirty = params.locdirty = 1;
}
