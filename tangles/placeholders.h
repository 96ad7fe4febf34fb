// Stand-ins for the tangle holders, whose module is not built yet. Each
// declaration moves to its module's header when that module is built, and
// its body leaves placeholders.cpp.
#pragma once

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
