#include "dynamics/placeholders.h"

#include "core/messages.h"

double current_energy() { return 0.0; }
bool relax_running() { return false; }
bool bounding_spheres_disjoint() { return true; }
bool bfacf_check() { return false; }
void rotors_tick_all() {}
double energy_md() { return 0.0; }
bool knot_to_lattice_component() {
    complain("!the lattice conversion is not available yet");
    return false;
}
