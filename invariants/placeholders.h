// Stand-ins for the invariants of the knot whose modules are not built yet.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

// Whether the proximity map has been used (false).
bool proximity_map_used();

// The proximity map's chosen pair, which the selection overlay draws, and
// its recomputation after an edit. The stand-in map never shows a pair and
// has nothing to recompute.
struct ProximityPair {
    bool shown = false;
    int type = 0;          // 1 two cylinders, 2 and 8 two beads, 4 two beads as dodecahedra
    int first = -1, second = -1;
    double line_width = 1;
};
ProximityPair proximity_map_pair();
void map_invalidate(int now);
