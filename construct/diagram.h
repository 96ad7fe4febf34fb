// The `diagram` command: knots and links from Dowker-Thistlethwaite codes,
// drawn by the diagram engine (construct/diagram_engine.h) run as the
// external constructor "diagram-<arch>". Codes may be typed as even numbers,
// as parenthesised groups for links, in the alphabetic notation (a = 2,
// b = 4, ..., upper case negative), or taken from the current knot.
#pragma once

#include "core/registry.h"

struct DiagramState {
    int refine = 2;             // beads per arc, as the engine's resolution
    bool relax = false;         // the engine relaxes the built knot
    bool align = false;         // the engine aligns it to its principal axes
    bool credit_shown = false;  // the notice on the engine, once per run
};
extern DiagramState diagram_state;

// An alphabetic code, or "." for the code of the current knot, turned into
// a `diagram` line with even numbers and run.
void dt_code_to_diagram(const char* word);

// Registers `diagram,diag`; called by the modification commands' registrar.
void register_diagram_command();
