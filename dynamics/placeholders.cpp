#include "dynamics/placeholders.h"

double current_energy() { return 0.0; }
bool relax_running() { return false; }
bool bounding_spheres_disjoint() { return true; }
bool bfacf_check() { return false; }
void rotors_tick_all() {}
