// METAFONT characters of the knot's diagram: `mf` appends one character
// block (beginknotchar ... endchar) to a METAFONT source file. The block
// places points along the knot in units of the character's width w and
// height h, pen positions at the crossings and midway between them, and
// strokes that draw each under-strand piece and erase and redraw each
// over-strand piece, so that under-strands show a gap. The macros it calls
// (beginknotchar, ywpenpos, labels, stringdraw, erasestringdraw) and the
// pens thin and thick belong to a METAFONT base the user supplies.
#pragma once

#include <cstdint>
#include <cstdio>

struct MetafontState {
    int32_t last_code = -1;   // the last character code written
};
extern MetafontState metafont;

// The crossing and stroke pass of one character into OUT; answers the
// number of crossings found (each counted for its over and its under
// segment), or -1 after a failure of the search.
int metafont_find_crossings(FILE* out);

void register_metafont_command();   // mf
