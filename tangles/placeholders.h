// Stand-ins for the tangle holders, whose module is not built yet. Each
// declaration moves to its module's header when that module is built, and
// its body leaves placeholders.cpp.
#pragma once

// Whether a tangle holder in use names the bead; renumbering after a bead
// was removed; marking every holder unused. No holders exist yet.
bool tangle_holder_uses_bead(int bead);
void tangle_holders_after_bead_removal(int bead);
void tangle_holders_set_unused();
