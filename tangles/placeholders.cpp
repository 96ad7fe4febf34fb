#include "tangles/placeholders.h"

#include "core/messages.h"

bool tangle_holder_uses_bead(int) { return false; }
void tangle_holders_after_bead_removal(int) {}
void tangle_holders_set_unused() {}

int tangle_holder_count() { return 0; }
void tangle_holder_place(int, double centre[3], double* radius, double u[3], double v[3],
                         double w[3]) {
    for (int k = 0; k < 3; k++) centre[k] = u[k] = v[k] = w[k] = 0;
    *radius = 0;
}

static void calculator_missing() { complain("!the tangle calculator is not available yet"); }

void tcalc_panel_enter() {}
void tcalc_panel_leave() {}
void tcalc_key(int32_t) { calculator_missing(); }
void tcalc_load_params() {}
void tangle_new_integer(int) { calculator_missing(); }

// The letters of the eleven base shapes 1*, 3*, 6*, 6**, 6***, 8*, 9*,
// 10*, 10**, 10*** and 11*.
static const char kBaseShapeLetters[] = "NSabcfghjkm";
void conway_base_shapes_init() {}
int conway_base_shape_count() { return 11; }
char conway_base_shape_letter(int k) { return k >= 0 && k < 11 ? kBaseShapeLetters[k] : '\0'; }

uint32_t tangle_sense = 1;
int sorvane_solver_mode = 1;

void sorvane_relax(int) { complain("!the Sorvane tools are not available yet"); }
void sorvane_dyna_panel() {}
void sorvane_x_panel() {}
void sorvane_r_panel() {}
void sorvane_examples_panel() {}
int sorvane_zoo_kind() { return 0; }
void sorvane_zoo_build_cell(int) {}
void sorvane_zoo_choose(int) {}
