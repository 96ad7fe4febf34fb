// Stand-ins for the invariants of the knot whose modules are not built yet.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

#include <cstdint>

// The determinant of the knot (1: the unknot's).
int knot_determinant();

// What the control-panel pages set and call of the catalogue: the catalogue
// flavour (the bits of " basic| ms| mseq| mscl"), the catalogue core of
// `knot` (the stand-in reports that the catalogue is not there), and whether
// the proximity map has been used (false).
extern uint32_t catalogue_flavour;
void knot_command_with_arg(const char* option, int component_count, int zero, const char* word,
                           int flag);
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
