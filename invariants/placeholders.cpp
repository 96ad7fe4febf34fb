/*
 * Stands in for a proximity map that is never used.
 */
#include "invariants/placeholders.h"

bool proximity_map_used() { return false; }

ProximityPair proximity_map_pair() { return ProximityPair(); }
void map_invalidate(int) {}
