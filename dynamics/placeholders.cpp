#include "dynamics/placeholders.h"

bool relax_running() { return false; }
bool bounding_spheres_disjoint() { return true; }
bool bfacf_check() { return false; }
void rotors_tick_all() {}
