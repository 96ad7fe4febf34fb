// The step plug-in of the plug-in tests: every update moves the knot by
// one unit along x; paste keeps the program's positions, copy hands them
// back moved by five units along z.
#include <algorithm>
#include <vector>

#include "links/plugin_api.h"

namespace {
std::vector<double> kept;
}

extern "C" void update(YwPluginArena* arena) {
    for (int b = 0; b < arena->bead_count; b++) arena->positions[3 * b] += 1.0;
}

extern "C" void paste(YwPluginArena* arena) {
    kept.assign(arena->positions, arena->positions + 3 * arena->bead_count);
}

extern "C" void copy(YwPluginArena* arena) {
    const size_t n = std::min(kept.size(), static_cast<size_t>(3 * arena->bead_count));
    for (size_t k = 0; k < n; k++) arena->positions[k] = kept[k] + (k % 3 == 2 ? 5.0 : 0.0);
}
