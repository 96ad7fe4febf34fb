#include "dynamics/placeholders.h"

#include "core/messages.h"

bool relax_running() { return false; }
bool bounding_spheres_disjoint() { return true; }
bool bfacf_check() { return false; }
void rotors_tick_all() {}
bool knot_to_lattice_component() {
    complain("!the lattice conversion is not available yet");
    return false;
}
