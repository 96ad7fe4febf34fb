#include "model/utility_sphere.h"

UtilitySphere utility_sphere;
