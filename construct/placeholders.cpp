/*
 * Gives the braid panel callback an empty body, so calling it does nothing.
 */
#include "construct/placeholders.h"

void braid_panel_callback(uint32_t, double) {}
