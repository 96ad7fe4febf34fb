// Joins the lattice engine to the services of the modules beside it that
// it cannot include: the image reader and the knot stamping of the
// exporters, and the on-screen texts. The scenery markers and the music
// stay empty until those modules fill their slots.
#pragma once

void connect_lattice_services();
