#include "dynamics/bead_deletion.h"

#include <algorithm>
#include <cstdio>

#include "core/parameters.h"
#include "dynamics/movers.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "tangles/holders.h"

int comp_of_bead(int b) {
    for (int c = 0; c < arena.component_count; ++c)
        if (arena.components[c].last >= b) return c;
    return 0;
}

namespace {

bool safe_against_neighbours(const double* p, int b, int c) {
    return move_is_safe(p, b, arena.bead_next[b], c) && move_is_safe(p, b, arena.bead_prev[b], c);
}

}  // namespace

int slide_bead_to_midpoint(int b, int c) {
    double start[3], mid[3], d[3];
    vec3_copy(start, arena.bead_pos[b]);
    vec3_midpoint(mid, arena.bead_pos[arena.bead_next[b]], arena.bead_pos[arena.bead_prev[b]]);
    vec3_sub(d, mid, start);
    const double length = vec3_length(d);
    const double step_size = params.max_dr;
    // A bead already at the midpoint, or a step that is not positive, has
    // no walk to make (the step would be undefined or never arrive); only
    // the midpoint itself is tested then.
    if (length > 1e-12 && step_size > 0) {
        double step[3];
        vec3_scale(step, d, step_size / length);
        for (long long k = 1; k * step_size <= length + step_size; ++k) {
            for (int i = 0; i < 3; ++i) arena.bead_pos[b][i] += step[i];
            params.locdirty = 1;
            params.dirty = 1;
            if (!safe_against_neighbours(arena.bead_pos[b], b, c)) {
                vec3_copy(arena.bead_pos[b], start);
                return 0;
            }
        }
    }
    if (safe_against_neighbours(mid, b, c)) return 1;
    vec3_copy(arena.bead_pos[b], start);
    return 0;
}

int delete_bead(int b, int force) {
    if (b < 0 || b >= arena.bead_count) return 0;
    undo_checkpoint();
    const int c = comp_of_bead(b);
    if (params.Debug) fprintf(stderr, "Trying to delete bead #%d.\n", b);
    ComponentRecord& r = arena.components[c];
    // A component never loses its last bead, whatever dbmin says: an empty
    // component would break the bead ranges of every later one.
    if (r.last - r.first < std::max(params.dbmin, 1)) return 0;
    const bool end_of_open = !r.closed && (b == r.first || b == r.last);
    if (!force && !end_of_open && !slide_bead_to_midpoint(b, c)) return 0;
    if (tangle_holder_uses_bead(b)) return 0;
    for (int i = b; i + 1 < arena.bead_count; ++i) {
        vec3_copy(arena.bead_pos[i], arena.bead_pos[i + 1]);
        if (bead_weights.in_use) {
            arena.bead_rmass[i] = arena.bead_rmass[i + 1];
            vec3_copy(arena.bead_vel[i], arena.bead_vel[i + 1]);
        }
    }
    tangle_holders_after_bead_removal(b);
    for (int k = c + 1; k < arena.component_count; ++k) {
        --arena.components[k].first;
        --arena.components[k].last;
    }
    --r.last;
    --arena.bead_count;
    relink_all_components();
    params.locdirty = 1;
    params.dirty = 1;
    return 1;
}

int remove_bead(int b) { return delete_bead(b, 0); }
