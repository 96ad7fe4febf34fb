#include "invariants/placeholders.h"

#include "core/messages.h"

int knot_determinant() { return 1; }

uint32_t catalogue_flavour = 1;

void knot_command_with_arg(const char*, int, int, const char*, int) {
    complain("!the knot catalogue is not available yet");
}

bool proximity_map_used() { return false; }

ProximityPair proximity_map_pair() { return ProximityPair(); }
void map_invalidate(int) {}
