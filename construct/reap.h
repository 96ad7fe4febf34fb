// Removing whole components by openness or size, through the work knot that
// the cutting commands share.
#pragma once

#include <map>
#include <string>

#include "model/knot.h"

// How a region selection of `cut` reads the two test points of an edge.
enum CutMode : int {
    kCutInside = 0,    // both test points inside
    kCutOutside = 1,   // neither inside
    kCutSpan = 2,      // exactly one inside
    kCutSpin = 3,      // at least one inside
    kCutSpout = 4,     // not both inside
};

struct CutReapState {
    Knot work_knot;          // refilled from the arena by every use
    int cut_mode = kCutInside;   // kept between uses of `cut`; `reset` clears it
    bool reset_hook_added = false;
    std::map<std::string, int> cut_mode_words = {{"inside", 0}, {"outside", 1}, {"span", 2}};
};
extern CutReapState cut_reap;

// The body of `reap`: the first word, the integer values of the first two
// arguments, the kind of the first and the argument count.
void reap_components(const char* word, int i1, int i2, unsigned char kind1, int nargs);
void reap_open_components();

