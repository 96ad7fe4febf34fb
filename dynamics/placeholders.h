// Stand-ins for relaxation services whose modules are not built yet: the
// relaxation state `if relaxing` reads, bounding spheres, the lattice
// engine's check and the rotors. Each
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

// The small services the control-panel pages call, until the relaxation
// utilities land: the dirt check and a view redisplay when the scene got
// dirty (with the camera's projection cache marked for rebuilding in the
// second form), the bead-deletion button, anchors off, and the lattice
// knots' pop-up menus (built by the lattice pages; nothing yet).
void refresh_if_dirty();
void refresh_and_reproject();
void delete_downto_button();
void anchors_off();
void bfacf_menus();
