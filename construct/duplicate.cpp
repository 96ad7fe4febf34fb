#include "construct/duplicate.h"

#include <cstdint>

#include "core/messages.h"
#include "core/parameters.h"
#include "construct/construct.h"
#include "model/load.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/arena_growth.h"

void duplicate_component(int c) {
    if (c < 0 || c >= arena.component_count) {
        complainf_int("!illegal value (%d) for parameter", c);
        return;
    }
    const int n = arena.components[c].last - arena.components[c].first + 1;
    if (!construct_reserve(n, 1, 0)) return;
    // The reserve may have moved the arrays; read the source record afresh.
    const ComponentRecord source = arena.components[c];
    const int first = arena.bead_count;
    const double offset[3] = {params.dofx, params.dofy, params.dofz};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            arena.bead_pos[first + i][k] = arena.bead_pos[source.first + i][k] + offset[k];
    arena.bead_count += n;
    ComponentRecord& copy = arena.components[arena.component_count];
    copy = source;
    copy.first = first;
    copy.last = first + n - 1;
    relink_component(arena.component_count);
    ++arena.component_count;
    params.nbeads = arena.bead_count;
    params.ncomps = arena.component_count;
    params.dirty = 1;
}

void duplicate_components(const char* word, int c) {
    if (abbrev_match(word, "all")) {
        const int present = arena.component_count;
        // The room for every copy is taken at once, counted in 64 bits: a
        // growth past the arena's limit (a repeated `duplicate all` doubles
        // the knot each time) is refused before anything is copied, and
        // when memory runs out no copy is half made.
        int64_t beads = 0;
        for (int i = 0; i < present; ++i) beads += arena.components[i].last - arena.components[i].first + 1;
        if (beads > INT32_MAX) {
            complain_printf("!too many beads (%lld) to make construction",
                            static_cast<long long>(beads + arena.bead_count));
            return;
        }
        if (present > 0 && !construct_reserve(static_cast<int32_t>(beads), present, 0)) return;
        for (int i = 0; i < present; ++i) duplicate_component(i);
    } else if (abbrev_match(word, "last")) {
        duplicate_component(arena.component_count - 1);
    } else {
        duplicate_component(c);
    }
    if (params.auto_colour) spread_component_hues();
}
