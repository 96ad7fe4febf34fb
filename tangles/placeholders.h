// Stand-ins for the tangle services whose modules are not built yet. Each
// declaration moves to its module's header when that module is built, and
// its body leaves placeholders.cpp.
#pragma once

#include <cstdint>

// `tholder install`: the current link and its holders as the calculator
// template of a letter. The calculator's templates are not built yet, so
// the stand-in only says so.
void tangle_template_install(const char* text);

// The tangle calculator as the control panel reaches it: switching the view
// to and from the calculator's display, and one key. The stand-ins report
// that the calculator is not there.
void tcalc_panel_enter();
void tcalc_panel_leave();
void tcalc_key(int32_t key);

// The Sorvane tools' panels: the relaxation set-up, the solver mode and the
// pages; and the fraction zoo's cells (the value pair a choice sets, the
// knot of a cell, a cell chosen). The stand-ins report once per entry that
// the tools are not there and leave the zoo cells empty.
void sorvane_relax(int mode);
extern int sorvane_solver_mode;
void sorvane_dyna_panel();
void sorvane_x_panel();
void sorvane_r_panel();
void sorvane_examples_panel();
int sorvane_zoo_kind();
void sorvane_zoo_build_cell(int v);
void sorvane_zoo_choose(int v);
