// Joins the lattice engine to the services of the modules beside it that
// it cannot include: the image reader and the knot stamping of the
// exporters, the scenery (site markers, objects stamped into the lattice)
// and the on-screen texts. The music stays quiet until it fills its slot.
#pragma once

void connect_lattice_services();
