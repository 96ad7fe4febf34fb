/*
 * Answers three questions about pairs of cylinders: a list of them, the partners of one cylinder,
 * and a histogram of their distances. for_each_cylinder_pair walks the pairs and calls one of the
 * small functions here for each. Those functions get no context argument, so cylinder_info_command
 * puts the settings and counters in pair_queries before it starts the walk.
 */
#include "dynamics/cylinder_pairs.h"

#include <vector>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/segments.h"
#include "core/values.h"
#include "model/arena.h"

namespace {

struct CylinderPairQueries {
    int nonadj_cylinder = 0;       // the cylinder `pairs nonadj` asks about
    int bins = 0;                  // histogram bins, plus one overflow counter
    double inverse_width = 0;
    std::vector<int> counters;
};
CylinderPairQueries pair_queries;

void print_pair(int i, int ci, int j, int cj) { message_printf("%d (%d)  %d (%d)\n", i, ci, j, cj); }

// The cylinder asked about can be either member of a pair, so both places are tested.
void print_partner(int i, int ci, int j, int cj) {
    if (i == pair_queries.nonadj_cylinder) message_printf("%d in comp %d\n", j, cj);
    if (j == pair_queries.nonadj_cylinder) message_printf("%d in comp %d\n", i, ci);
}

void count_distance(int i, int, int j, int) {
    double pa[3], pb[3];
    const double d = segment_distance(arena.bead_pos[i], arena.bead_pos[arena.bead_next[i]],
                                      arena.bead_pos[j], arena.bead_pos[arena.bead_next[j]], pa, pb);
    const double scaled = d * pair_queries.inverse_width;
    // Distances past the last bin share the extra counter. With 10 bins of width 0.5, a distance
    // of 1.3 scales to 2.6 and falls in bin 2, while 5.0 scales to 10 and goes to counter 10.
    const int bin = scaled >= pair_queries.bins ? pair_queries.bins : static_cast<int>(scaled);
    ++pair_queries.counters[static_cast<size_t>(bin)];
}

}  // namespace

void cylinder_info_command(const char* word, int n, int nargs, double s) {
    if (abbrev_match(word, "list")) {
        for_each_cylinder_pair(print_pair);
    } else if (abbrev_match(word, "nonadj")) {
        pair_queries.nonadj_cylinder = n;
        message_printf_int("Cylinder %d is non-adjacent to:\n", n);
        for_each_cylinder_pair(print_partner);
    } else if (abbrev_match(word, "dhist")) {
        // No count gives 10 bins, and a count below 3 gives 2.
        const int bins = nargs < 2 ? 10 : n >= 3 ? n : 2;
        const double width = nargs == 3 ? s : params.close;
        if (width <= 0) {
            complainf_double("!Bad value of %f for bin size.", width);
            return;
        }
        if (bins > 10000) {
            complain("!Too many bins.");
            return;
        }
        pair_queries.bins = bins;
        pair_queries.inverse_width = 1.0 / width;
        pair_queries.counters.assign(static_cast<size_t>(bins) + 1, 0);
        message_printf("Using %d + 1 bins of size %f.\n", bins, width);
        // A walk that reports failure prints no histogram.
        if (!for_each_cylinder_pair(count_distance)) return;
        for (int count : pair_queries.counters) message_printf_int("%d ", count);
        message_out("\n");
    } else {
        complain("!Unknown option (choose from: list nonadj dhist");
    }
}
