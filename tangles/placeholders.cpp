#include "tangles/placeholders.h"

bool tangle_holder_uses_bead(int) { return false; }
void tangle_holders_after_bead_removal(int) {}
void tangle_holders_set_unused() {}

int tangle_holder_count() { return 0; }
void tangle_holder_place(int, double centre[3], double* radius, double u[3], double v[3],
                         double w[3]) {
    for (int k = 0; k < 3; k++) centre[k] = u[k] = v[k] = w[k] = 0;
    *radius = 0;
}
