// Stand-ins for relaxation services whose modules are not built yet: the
// relaxation state `if relaxing` reads, bounding spheres, the lattice
// engine's check and its conversion of a knot, and the rotors. Each
// declaration moves to its module's header when that module is built, and
// its body leaves placeholders.cpp.
#pragma once

// Whether relaxation runs, as `if relaxing` asks (false).
bool relax_running();
// Whether the components' bounding spheres are disjoint (true).
bool bounding_spheres_disjoint();
// The lattice knot check (false).
bool bfacf_check();
// Ticks every rotor (nothing while none exists).
void rotors_tick_all();
// Converts the knot to a cubic-lattice knot; the stand-in reports that the
// conversion is not available yet and answers false.
bool knot_to_lattice_component();
