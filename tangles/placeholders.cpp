/*
 * Gives the Sorvane entry points fixed answers or empty bodies; only sorvane_relax reports that
 * the tools are not available.
 */
#include "tangles/placeholders.h"

#include "core/messages.h"

bool sorvane_bead_mass_option() { return false; }

void sorvane_relax(int) { complain("!the Sorvane tools are not available yet"); }
void sorvane_dyna_panel() {}
void sorvane_x_panel() {}
void sorvane_r_panel() {}
void sorvane_examples_panel() {}
int sorvane_zoo_kind() { return 0; }
void sorvane_zoo_build_cell(int) {}
void sorvane_zoo_choose(int) {}
