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

#include <algorithm>
#include <cstring>

#include "core/util/vec3.h"
#include "model/arena.h"
#include "model/knot_memory.h"

bool construct_reserve(int32_t beads, int32_t components, int32_t replace) {
    const int64_t base_beads = replace ? 0 : arena.bead_count;
    const int64_t base_components = replace ? 0 : arena.component_count;
    if (beads < 0) {
        complain("!too few new beads");
        return false;
    }
    if (components < 0) {
        complain("!too few new components");
        return false;
    }
    const int64_t need_beads = base_beads + beads;
    const int64_t need_components = base_components + components;
    if (need_beads > arena.bead_capacity && need_beads >= 2 * static_cast<int64_t>(arena.bead_capacity)) {
        complainf_int("!too many beads (%d) to make construction",
                      static_cast<int>(std::min<int64_t>(need_beads, INT32_MAX)));
        return false;
    }
    if (need_components + 2 > arena.component_capacity &&
        need_components >= 2 * static_cast<int64_t>(arena.component_capacity)) {
        complainf_int("!too many components (%d) to make construction",
                      static_cast<int>(std::min<int64_t>(need_components, INT32_MAX)));
        return false;
    }
    const int32_t bead_target =
        need_beads > arena.bead_capacity ? static_cast<int32_t>(need_beads + 1022) : arena.bead_capacity;
    const int32_t component_target = need_components + 2 > arena.component_capacity
                                         ? static_cast<int32_t>(need_components + 104)
                                         : arena.component_capacity;
    return arena_reserve(bead_target, component_target);
}

void spread_component_hues() {
    if (arena.component_count == 0) return;
    params.hincr = arena.component_count == 1 ? 180.0 : 360.0 / arena.component_count;
    params.dirty = 1;
}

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
