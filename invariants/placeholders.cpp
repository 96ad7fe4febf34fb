#include "invariants/placeholders.h"

int knot_determinant() { return 1; }
