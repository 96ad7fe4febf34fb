// Stand-ins for the tangle services whose modules are not built yet. Each
// declaration moves to its module's header when that module is built, and
// its body leaves placeholders.cpp.
#pragma once

#include <cstdint>

// The bead-mass option of the Sorvane panel that the calculator's template
// check reads; off until the panel exists.
bool sorvane_bead_mass_option();

// The Sorvane tools' panels: the relaxation set-up and the pages; and the
// fraction zoo's cells (the value pair a choice sets, the knot of a cell,
// a cell chosen). The stand-ins report once per entry that
// the tools are not there and leave the zoo cells empty.
void sorvane_relax(int mode);
void sorvane_dyna_panel();
void sorvane_x_panel();
void sorvane_r_panel();
void sorvane_examples_panel();
int sorvane_zoo_kind();
void sorvane_zoo_build_cell(int v);
void sorvane_zoo_choose(int v);
