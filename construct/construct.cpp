/*
 * Resetting the constructors restores the line settings and nothing else.
 */
#include "construct/construct.h"

#include "construct/shapes.h"

void construct_reset_defaults() { reset_line_settings(); }
