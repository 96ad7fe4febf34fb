#include "model/arena_growth.h"

#include <cstdint>

#include "core/messages.h"
#include "core/parameters.h"
#include "model/load.h"

namespace {

// Growth margins beyond what a construction needs.
constexpr int64_t kBeadMargin = 1022;
constexpr int64_t kComponentMargin = 104;

}  // namespace

// Counts are added in 64 bits: a huge request must be refused, not wrapped
// into a small one that passes the capacity test.
bool construct_reserve(int32_t new_beads, int32_t new_components, int32_t replace) {
    const int64_t base_beads = replace ? 0 : arena.bead_count;
    const int64_t base_components = replace ? 0 : arena.component_count;
    if (new_beads < 0) {
        complain("!too few new beads");
        return false;
    }
    if (new_components < 0) {
        complain("!too few new components");
        return false;
    }
    const int64_t beads = base_beads + new_beads;
    int64_t bead_target = arena.bead_capacity;
    if (beads > arena.bead_capacity) {
        if (beads >= 2 * static_cast<int64_t>(arena.bead_capacity) ||
            beads + kBeadMargin > INT32_MAX) {
            complain_printf("!too many beads (%lld) to make construction",
                            static_cast<long long>(beads));
            return false;
        }
        bead_target = beads + kBeadMargin;
    }
    const int64_t components = base_components + new_components;
    int64_t component_target = arena.component_capacity;
    if (components >= arena.component_capacity) {
        if (components >= 2 * static_cast<int64_t>(arena.component_capacity) ||
            components + kComponentMargin > INT32_MAX) {
            complain_printf("!too many components (%lld) to make construction",
                            static_cast<long long>(components));
            return false;
        }
        component_target = components + kComponentMargin;
    }
    // The arena grows in place, so the current knot, its names and colours
    // stay where they are and no undo snapshot is touched; when memory runs
    // out the arena is as it was.
    return arena_reserve(static_cast<int32_t>(bead_target), static_cast<int32_t>(component_target));
}

bool finish_component(int32_t n, int closed) {
    if (n < 1 || static_cast<int64_t>(arena.bead_count) + n > arena.bead_capacity ||
        arena.component_count >= arena.component_capacity)
        return false;
    const int32_t first = arena.bead_count;
    arena.bead_count += n;
    const int c = arena.component_count;
    ComponentRecord& r = arena.components[c];
    r.first = first;
    r.last = arena.bead_count - 1;
    r.closed = closed ? 1 : 0;
    r.name[0] = '\0';
    arena.component_count++;
    relink_component(c);
    params.dirty = 1;
    params.locdirty = 1;
    if (params.auto_colour) spread_component_hues();
    knot_changed();
    return true;
}
