// The arena's invariants, checked after an edit: counts within capacity,
// components on consecutive bead ranges in order, cyclic links inside every
// component, and the nbeads/ncomps mirrors matching the counts.
//
//     EXPECT_TRUE(arena_consistent());
#pragma once

#include <gtest/gtest.h>

#include "core/parameters.h"
#include "model/arena.h"

// Checks the global arena in one pass and returns at the first broken rule, with the offending
// numbers in the failure message. The two counts are tested before the walk because the component
// count bounds the outer loop. Passing false for check_mirrors leaves out the comparison with
// params, for a caller whose edit has not yet refreshed nbeads and ncomps.
inline ::testing::AssertionResult arena_consistent(bool check_mirrors = true) {
    const Arena& a = arena;
    if (a.bead_count < 0 || a.bead_count > a.bead_capacity)
        return ::testing::AssertionFailure() << "bead count " << a.bead_count << " outside capacity "
                                             << a.bead_capacity;
    if (a.component_count < 0 || a.component_count > a.component_capacity)
        return ::testing::AssertionFailure() << "component count " << a.component_count
                                             << " outside capacity " << a.component_capacity;
    // The bead at which the next component must start. Components of 4 and 3 beads take it through
    // 0, 4 and 7, so a gap, an overlap or a wrong order shows up as a mismatch; an empty arena
    // leaves it at 0.
    int expected_first = 0;
    for (int c = 0; c < a.component_count; ++c) {
        const ComponentRecord& r = a.components[c];
        if (r.first != expected_first)
            return ::testing::AssertionFailure() << "component " << c << " starts at " << r.first
                                                 << ", expected " << expected_first;
        if (r.last < r.first)
            return ::testing::AssertionFailure() << "component " << c << " is empty (" << r.first
                                                 << ".." << r.last << ")";
        for (int i = r.first; i <= r.last; ++i) {
            // The ends wrap whether or not the component is closed: on beads 4..6, bead 4 has prev
            // 6 and bead 6 has next 4. A single bead links to itself.
            const int prev = i == r.first ? r.last : i - 1;
            const int next = i == r.last ? r.first : i + 1;
            if (a.bead_prev[i] != prev || a.bead_next[i] != next)
                return ::testing::AssertionFailure()
                       << "bead " << i << " of component " << c << " links " << a.bead_prev[i] << " <- -> "
                       << a.bead_next[i] << ", expected " << prev << " and " << next;
        }
        expected_first = r.last + 1;
    }
    if (a.bead_count != expected_first)
        return ::testing::AssertionFailure() << "bead count " << a.bead_count << " but components end at "
                                             << expected_first;
    if (a.cluster_count > 0 && !a.cluster_of)
        return ::testing::AssertionFailure() << a.cluster_count << " clusters without a cluster store";
    if (check_mirrors && (params.nbeads != a.bead_count || params.ncomps != a.component_count))
        return ::testing::AssertionFailure() << "mirrors nbeads " << params.nbeads << ", ncomps "
                                             << params.ncomps << " for " << a.bead_count << " beads, "
                                             << a.component_count << " components";
    return ::testing::AssertionSuccess();
}
