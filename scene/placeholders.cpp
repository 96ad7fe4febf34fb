/*
 * Holds the scenery scale and a move function that does nothing.
 */
#include "scene/placeholders.h"

double scenery_scale = 1.0;

void scenery_move_first_bead_object(int) {}
