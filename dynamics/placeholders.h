// Stand-ins for relaxation services whose modules are not built yet: the
// lattice engine's check and its conversion of a knot. Each declaration
// moves to its module's header when that module is built, and its body
// leaves placeholders.cpp.
#pragma once

// The lattice knot check (false).
bool bfacf_check();
// Converts the knot to a cubic-lattice knot; the stand-in reports that the
// conversion is not available yet and answers false.
bool knot_to_lattice_component();

// Anchors off (the stand-in reports that it is not there yet), and the
// lattice knots' pop-up menus that the lattice pages build (nothing yet).
void anchors_off();
void bfacf_menus();
