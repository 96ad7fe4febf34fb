// Stand-ins for relaxation services whose modules are not built yet: the
// knot energies, the lattice engine's check and conversion, and the rotors. Each
// declaration moves to its module's header when that module is built, and
// its body leaves placeholders.cpp.
#pragma once

// The energy of the installed energy function (0).
double current_energy();
// Whether relaxation runs, as `if relaxing` asks (false).
bool relax_running();
// Whether the components' bounding spheres are disjoint (true).
bool bounding_spheres_disjoint();
// The lattice knot check (false).
bool bfacf_check();
// Ticks every rotor (nothing while none exists).
void rotors_tick_all();
// The MD energy of the knot (0): the energy models supply it.
double energy_md();
// Converts the knot to a cubic-lattice knot; the stand-in reports that the
// conversion is not available yet and answers false.
bool knot_to_lattice_component();
