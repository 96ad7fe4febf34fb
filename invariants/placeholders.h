// Stand-ins for the crossings and invariants of the knot, whose module is
// not built yet. Each declaration moves to its module's header when that
// module is built, and its body leaves placeholders.cpp.
#pragma once

#include <string>

// The crossings of the current projection (0) and the determinant (1).
int current_projection_crossings();
int knot_determinant();

// The crossing-sequence code of polylines fed point by point. The stand-in
// collects nothing and gives an empty code.
void gauss_code_clear();
void gauss_code_add_point(double x, double y, double z);
void gauss_code_end_component();
std::string gauss_code_compute();

// What `lnknum` and `writhe` left behind for the Lk overlay: the unsigned
// total linking number of the last `lnknum` and the writhe of the last
// `writhe` (0 until the crossing module keeps them).
int last_linking_total();
int last_writhe();
