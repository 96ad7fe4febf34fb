// The `braid` command: a braid word built as a knot in one of four drawing
// styles, optionally closed into a closed braid and written as a TeX macro.
// The word's parsing and the strands' geometry are the braid parser's
// (tangles/braid_parser.h); this module keeps the options users set once
// and the closing step.
//
// Convention: a lower-case letter is the positive generator (the strand
// moving left passes over), an upper-case letter its inverse, so the closure
// of "aaa" is the positive trefoil and that of "AAA" its mirror image.
#pragma once

#include "core/registry.h"

// Remembered between commands until an option changes them or `reset`.
struct BraidSettings {
    char style = 'l';   // l luxo, c cheapo, s super, r lattice
    int closed = 0;     // 1: every braid is closed up
};
extern BraidSettings braid_settings;

// Style l, open.
void braid_reset_defaults();

// Joins the bottom end of every string of the braid built last to the top
// end of the string that goes on from the place where it ends, so that
// every component of the closed braid runs along the braid. False, joining
// nothing, when the arena no longer holds those strings as they were built.
bool join_braid_strings();

// braid [-luxo|-cheapo|-super|-lattice|-closed|-open|-strings N|-TeX FILE] ... WORD ...
void braid_command(COMMAND_ARGS);
