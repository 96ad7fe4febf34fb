#include "dynamics/placeholders.h"

#include "core/messages.h"

bool bfacf_check() { return false; }
bool knot_to_lattice_component() {
    complain("!the lattice conversion is not available yet");
    return false;
}
