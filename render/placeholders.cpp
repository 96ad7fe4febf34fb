#include "render/placeholders.h"

double image_magnification() { return 1.0; }
