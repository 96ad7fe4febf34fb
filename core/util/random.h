// The one process-wide Park-Miller minimal standard random stream:
// x <- 16807 x mod (2^31 - 1), computed with Schrage's decomposition. Every
// draw anywhere in the program advances this one stream.
#pragma once

#include <cstdint>

struct RandomStream {
    int32_t random_state = 1;       // 1 ... 2^31 - 2 after every step
    unsigned char have_deviate = 0; // a normal deviate waits in the cache
    double cached_deviate = 0.0;    // unscaled partner of the last polar pair
    int32_t seeding_trace = 0;      // non-zero: seeding takes six more steps
};
extern RandomStream random_stream;

double random_uniform();          // one step; a double in (0, 1)
int32_t random_next_state();      // one step; the new state
double random_real(double lo, double hi);
int32_t random_int(int32_t lo, int32_t hi);  // lo ... hi - 1 for lo < hi
double random_gaussian(double mean, double sigma);
double random_normal();
void sRand(int32_t seed);          // seeds from |seed| + 2 with 51 warm-up steps
void set_sRand(int32_t trace);     // seeds from the process id and the time
void random_set_state(int32_t value);  // no warm-up; clears the deviate cache
