#include "tangles/placeholders.h"

#include "core/messages.h"

void tangle_template_install(const char*) {
    complain("!tangle templates come with the tangle calculator, which is not available yet");
}

static void calculator_missing() { complain("!the tangle calculator is not available yet"); }

void tcalc_panel_enter() {}
void tcalc_panel_leave() {}
void tcalc_key(int32_t) { calculator_missing(); }

int sorvane_solver_mode = 1;

void sorvane_relax(int) { complain("!the Sorvane tools are not available yet"); }
void sorvane_dyna_panel() {}
void sorvane_x_panel() {}
void sorvane_r_panel() {}
void sorvane_examples_panel() {}
int sorvane_zoo_kind() { return 0; }
void sorvane_zoo_build_cell(int) {}
void sorvane_zoo_choose(int) {}
