/*
 * Holds the one shared set of label slots, empty at start.
 */
#include "invariants/overlay_labels.h"

OverlayLabels overlay_labels;
