#include "core/util/random.h"

#include <unistd.h>

#include <cmath>
#include <ctime>

RandomStream random_stream;

namespace {

constexpr int32_t kMultiplier = 16807;
constexpr int32_t kModulus = 2147483647;  // 2^31 - 1
constexpr int32_t kQuotient = 127773;     // kModulus / kMultiplier
constexpr int32_t kRemainder = 2836;      // kModulus % kMultiplier

// The state a seed takes when its start value is a multiple of the modulus,
// where the step would stay at the modulus for good. Only these seeds reach
// 1, since |seed| + 2 never is 1.
constexpr int32_t kStuckSeedStart = 1;

// 16807 x mod m without leaving 32 bits: with x = q hi + lo,
// 16807 x = 16807 lo - 2836 hi (mod m), both products within range.
int32_t step(int32_t x) {
    int32_t hi = x / kQuotient;
    int32_t lo = x % kQuotient;
    int32_t t = kMultiplier * lo - kRemainder * hi;
    if (t <= 0) t += kModulus;
    return t;
}

double next_uniform() {
    random_stream.random_state = step(random_stream.random_state);
    return random_stream.random_state / 2147483647.0;
}

void clear_deviate_cache() {
    random_stream.have_deviate = 0;
    random_stream.cached_deviate = 0.0;
}

// A standard normal deviate by Marsaglia's polar method; the second deviate
// of each accepted pair waits in the cache for the next call.
double standard_deviate() {
    if (random_stream.have_deviate) {
        random_stream.have_deviate = 0;
        return random_stream.cached_deviate;
    }
    double x, y, w;
    do {
        double u1 = next_uniform();
        x = u1 + u1 - 1.0;
        double u2 = next_uniform();
        y = u2 + u2 - 1.0;
        w = x * x + y * y;
    } while (w >= 1.0);  // w is never 0: 2 s / m = 1 has no integer s
    double f = std::sqrt(-2.0 * std::log(w) / w);
    random_stream.cached_deviate = x * f;
    random_stream.have_deviate = 1;
    return y * f;
}

// Truncation toward zero into 32 bits; a wrapped range can put the real
// value outside, where the conversion is clamped rather than undefined.
int32_t truncate_to_int32(double v) {
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

double random_uniform() { return next_uniform(); }

int32_t random_next_state() {
    random_stream.random_state = step(random_stream.random_state);
    return random_stream.random_state;
}

double random_real(double lo, double hi) { return lo + (hi - lo) * next_uniform(); }

int32_t random_int(int32_t lo, int32_t hi) {
    // The difference wraps in 32 bits, as the range arithmetic always has.
    int32_t d = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo));
    return truncate_to_int32(lo + static_cast<double>(d) * next_uniform());
}

double random_gaussian(double mean, double sigma) { return sigma * standard_deviate() + mean; }

double random_normal() { return standard_deviate(); }

void sRand(int32_t seed) {
    // |seed| + 2 in two's complement: |INT32_MIN| is INT32_MIN, and sums past
    // 2^31 - 1 wrap.
    uint32_t magnitude = seed < 0 ? 0u - static_cast<uint32_t>(seed) : static_cast<uint32_t>(seed);
    int32_t x = static_cast<int32_t>(magnitude + 2u);
    // A multiple of the modulus (the seeds +-2147483645 and +-2147483647)
    // would step to 2^31 - 1 and stay there: every uniform draw 1.0 and the
    // rejection loops endless.
    if (x % kModulus == 0) x = kStuckSeedStart;
    clear_deviate_cache();
    for (int i = 0; i < 51; i++) x = step(x);
    if (random_stream.seeding_trace)
        for (int i = 0; i < 6; i++) x = step(x);
    random_stream.random_state = x;
}

void set_sRand(int32_t trace) {
    random_stream.seeding_trace = trace;
    uint32_t pid_bits = static_cast<uint32_t>(getpid()) << 16;
    uint32_t seed = pid_bits ^ static_cast<uint32_t>(static_cast<uint64_t>(time(nullptr)));
    sRand(static_cast<int32_t>(seed));
}

void random_set_state(int32_t value) {
    random_stream.random_state = value;
    clear_deviate_cache();
}
