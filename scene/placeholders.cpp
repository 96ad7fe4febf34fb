#include "scene/placeholders.h"

double scenery_scale = 1.0;
