#include "core/placeholders.h"

#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "core/home.h"
#include "core/registry.h"
#include "core/util/random.h"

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

double now_seconds() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec * 1e-6;
}

// A minimal Park-Miller stream until the random module lands.
static int32_t stand_in_state = 1;
int32_t random_next_state() {
    int32_t hi = stand_in_state / 127773, lo = stand_in_state % 127773;
    int32_t t = 16807 * lo - 2836 * hi;
    stand_in_state = t > 0 ? t : t + 2147483647;
    return stand_in_state;
}
double random_uniform() { return random_next_state() / 2147483647.0; }
double random_real(double lo, double hi) { return lo + (hi - lo) * random_uniform(); }
int32_t random_int(int32_t lo, int32_t hi) {
    return static_cast<int32_t>(lo + static_cast<double>(hi - lo) * random_uniform());
}
double random_normal() {
    double u1 = random_uniform(), u2 = random_uniform();
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
}
double random_gaussian(double mean, double sigma) { return mean + sigma * random_normal(); }
void sRand(int32_t seed) { stand_in_state = (seed < 0 ? -seed : seed) + 2; }
void set_sRand(int32_t) { sRand(static_cast<int32_t>(getpid())); }
void random_set_state(int32_t value) { stand_in_state = value; }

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
