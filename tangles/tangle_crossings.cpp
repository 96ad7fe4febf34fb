/*
 * Runs Euclid's algorithm on |p| and |q| and adds up the quotients.
 */
#include "tangles/tangle_crossings.h"

#include "core/messages.h"

int32_t Nxings_tangle(int32_t p, int32_t q) {
    if (p == 0 && q == 0) {
        complain("!Nxings (0, 0) called");
        return 0;
    }
    if (p == 0 || q == 0) return 0;
    // Widened before negating, since -INT32_MIN does not fit in 32 bits.
    int64_t a = p < 0 ? -int64_t{p} : p, b = q < 0 ? -int64_t{q} : q;
    if (b == 1) return a == 1 ? 0 : static_cast<int32_t>(a);
    int64_t n = a / b, r = a % b;
    for (int steps = 0; r != 0; ++steps) {
        if (steps >= 1024) {
            complain("!something is wrong in Nxings()");
            return 0;
        }
        // For 7/3, n starts at 2 and 3 / 1 adds 3, giving 5.
        n += b / r;
        const int64_t next = b % r;
        b = r;
        r = next;
    }
    return static_cast<int32_t>(n);
}
