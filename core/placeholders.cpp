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

#include "core/values.h"
#include "model/arena.h"
#include "model/knot_memory.h"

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

void spread_component_hues() {
    if (arena.component_count <= 0) return;
    params.hincr = arena.component_count == 1 ? 180.0 : 360.0 / arena.component_count;
    params.dirty = 1;
}

UtilitySphere utility_sphere;
