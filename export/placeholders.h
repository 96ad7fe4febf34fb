// Stand-ins for the PostScript writers whose modules are not built yet.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

// The bead-and-cylinder page, for knots drawn with beads or cylinders: the
// stand-in refuses with an error and writes no file.
void ps_output_beads_cylinders(const char* name, int count, double value);
// The older writer (broken surfaces, 4-D spun knots, spin planes, cluster
// marks, `psold`): the stand-in refuses with an error and writes no file.
void ps_output_old(const char* name, const char* opt1, const char* opt2, int count);
