// The one process-wide Park-Miller minimal standard random stream.
#pragma once

#include <cstdint>

double random_uniform();
int32_t random_next_state();
double random_real(double lo, double hi);
int32_t random_int(int32_t lo, int32_t hi);
double random_gaussian(double mean, double sigma);
double random_normal();
void sRand(int32_t seed);
void set_sRand(int32_t trace);
void random_set_state(int32_t value);
