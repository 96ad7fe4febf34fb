// Removing whole components by openness or size, through the work knot that
// the cutting commands share.
#pragma once

#include "model/knot.h"

struct CutReapState {
    Knot work_knot;   // refilled from the arena by every use
};
extern CutReapState cut_reap;

// The body of `reap`: the first word, the integer values of the first two
// arguments, the kind of the first and the argument count.
void reap_components(const char* word, int i1, int i2, unsigned char kind1, int nargs);
void reap_open_components();
