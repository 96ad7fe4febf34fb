/*
 * Measures the live arena: interpolates a point along a component, and compares bead positions
 * either with a stored reference or between two components. store_reference_positions has to run
 * before rms_distance_from_reference, because the two share arena.bead_prev_pos. The command only
 * prints its figure.
 */
#include "model/arena_queries.h"

#include <cmath>

#include "core/messages.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "model/arena.h"

bool bead_position_at(Vec3 a, double t, std::string* error) {
    int i = nint(std::floor(t));
    // Only beads that exist have a next bead to interpolate towards.
    if (i < 0 || i >= arena.bead_count) {
        if (error) *error = "!bad bead number of " + std::to_string(i);
        return false;
    }
    double f = t - i;
    // The neighbour comes from the link, not from i + 1. With t = 2.25 the result is 0.75 of bead
    // 2 plus 0.25 of the bead it links to.
    int j = arena.bead_next[i];
    for (int k = 0; k < 3; k++)
        a[k] = (1 - f) * arena.bead_pos[i][k] + f * arena.bead_pos[j][k];
    return true;
}

void store_reference_positions() {
    for (int i = 0; i < arena.bead_count; ++i) vec3_copy(arena.bead_prev_pos[i], arena.bead_pos[i]);
}

double rms_distance_from_reference() {
    double sum = 0;
    for (int i = 0; i < arena.bead_count; ++i) sum += vec3_distance2(arena.bead_pos[i], arena.bead_prev_pos[i]);
    return std::sqrt(sum);
}

void rmsd_components() {
    if (arena.component_count != 2) {
        complain("!must have exactly 2 components");
        return;
    }
    const ComponentRecord& a = arena.components[0];
    const ComponentRecord& b = arena.components[1];
    if (a.last - a.first != b.last - b.first) {
        complain("!components must be same size");
        return;
    }
    // Equal sizes let bead i pair with bead i + half: with 5 beads in each component, bead 0 is
    // measured against bead 5.
    int half = arena.bead_count / 2;
    double sum = 0;
    for (int i = 0; i < half; i++)
        for (int k = 0; k < 3; k++) {
            double d = arena.bead_pos[i][k] - arena.bead_pos[i + half][k];
            sum += d * d;
        }
    message_printf("%f\n", std::sqrt(sum));
}

static void rmsd_command(COMMAND_ARGS) { rmsd_components(); }

void register_rmsd_command() { register_command("rmsd,rmsdistance", rmsd_command); }
