/*
 * For each pair of components of a link, prints the larger of two directed distances.
 * directed_distance2 works in squares, so hausdorff_command takes one root per direction and not
 * one per bead pair. The cost for a pair is the product of the two bead counts, taken twice.
 */
#include "model/measure_hausdorff.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "model/arena.h"

namespace {

// The largest squared distance from a bead of component from to the
// nearest bead of component to.
double directed_distance2(int from, int to) {
    const ComponentRecord& a = arena.components[from];
    const ComponentRecord& b = arena.components[to];
    double worst = 0;
    for (int i = a.first; i <= a.last; ++i) {
        double nearest = vec3_distance2(arena.bead_pos[i], arena.bead_pos[b.first]);
        for (int j = b.first + 1; j <= b.last; ++j)
            nearest = std::min(nearest, vec3_distance2(arena.bead_pos[i], arena.bead_pos[j]));
        worst = std::max(worst, nearest);
    }
    return worst;
}

}  // namespace

static void hausdorff_command(COMMAND_ARGS) {
    if (arena.component_count < 2) {
        complain("must be a proper link");
        return;
    }
    for (int c1 = 0; c1 < arena.component_count; ++c1)
        for (int c2 = c1 + 1; c2 < arena.component_count; ++c2) {
            // The two directions can differ, so both are needed: with beads at x = 0 in one
            // component and at 0 and 3 in the other, one direction gives 0, the other 3, and 3 is
            // printed.
            const double h12 = std::sqrt(directed_distance2(c1, c2));
            const double h21 = std::sqrt(directed_distance2(c2, c1));
            message_printf("distance between component %d and %d is %f\n", c1, c2,
                           std::max(h12, h21));
        }
}

void register_hausdorff_command() { register_command("hausdorff", hausdorff_command); }
