#include "invariants/placeholders.h"

bool proximity_map_used() { return false; }
