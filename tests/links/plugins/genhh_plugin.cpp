// The generator of the plug-in tests: a closed curve of n beads, a circle
// whose beads stand out of its plane by turns.
#include <cmath>

#include "links/plugin_api.h"

extern "C" unsigned char genHH(int n, double* positions, double (*)(void), double**) {
    if (n < 3) return 0;
    const double radius = n / (2 * M_PI);
    for (int k = 0; k < n; k++) {
        const double angle = 2 * M_PI * k / n;
        positions[3 * k] = radius * std::cos(angle);
        positions[3 * k + 1] = radius * std::sin(angle);
        positions[3 * k + 2] = k % 2 ? 0.5 : -0.5;
    }
    return 1;
}
