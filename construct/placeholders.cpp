#include "construct/placeholders.h"

LorenzParameters lorenz_parameters;
