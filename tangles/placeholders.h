// Stand-ins for the tangle holders, whose module is not built yet. Each
// declaration moves to its module's header when that module is built, and
// its body leaves placeholders.cpp.
#pragma once

#include <cstdint>

// Whether a tangle holder in use names the bead; renumbering after a bead
// was removed; marking every holder unused. No holders exist yet.
bool tangle_holder_uses_bead(int bead);
void tangle_holders_after_bead_removal(int bead);
void tangle_holders_set_unused();

// The holders' markers in the view: how many holders there are, and holder
// k's centre, radius and frame (u, v, w). No holders exist yet.
int tangle_holder_count();
void tangle_holder_place(int k, double centre[3], double* radius, double u[3], double v[3],
                         double w[3]);

// The tangle calculator as the control panel reaches it: switching the view
// to and from the calculator's display, one key, the geometry parameters,
// the integer tangle N, and the Conway base shapes (the table's letters, in
// its order). The stand-ins report that the calculator is not there; the
// letters are the shapes' own.
void tcalc_panel_enter();
void tcalc_panel_leave();
void tcalc_key(int32_t key);
void tcalc_load_params();
void tangle_new_integer(int n);
void conway_base_shapes_init();
int conway_base_shape_count();
char conway_base_shape_letter(int k);
// The tangle sense (bit 0 math, bit 1 bio).
extern uint32_t tangle_sense;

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
