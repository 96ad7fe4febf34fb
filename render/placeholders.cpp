#include "render/placeholders.h"

#include "core/messages.h"

double broken_transform[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};

// A report, not an error: a slider drag calls it at every step, and the
// message output shows a repeated report once.
void broken_transform_setup() { complain("broken-surface transforms are not available yet"); }
