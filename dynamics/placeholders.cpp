#include "dynamics/placeholders.h"

#include "core/messages.h"

bool bfacf_check() { return false; }
bool knot_to_lattice_component() {
    complain("!the lattice conversion is not available yet");
    return false;
}

void anchors_off() { complain("!switching anchors off is not available yet"); }

void bfacf_menus() {}
