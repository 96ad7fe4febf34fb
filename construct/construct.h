// The constructors of knot families. Every builder follows the constructor
// protocol of model/arena_growth.h.
#pragma once

#include "model/arena_growth.h"

// Returns the remembered settings of the constructors to their defaults.
void construct_reset_defaults();

// The construction commands' registrar.
void register_construct_commands();
