// Stand-ins for the crossings and invariants of the knot, whose module is
// not built yet. Each declaration moves to its module's header when that
// module is built, and its body leaves placeholders.cpp.
#pragma once

#include <cstdint>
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

// What the control-panel pages set and call of the crossings and the
// catalogue: the crossing projection (0 x, 1 y, 2 z, 3 the view), the
// catalogue flavour (the bits of " basic| ms| mseq| mscl"), the catalogue
// core of `knot` (the stand-in reports that the catalogue is not there),
// and whether the proximity map has been used (false).
extern int crossing_projection_index;
extern uint32_t catalogue_flavour;
void knot_command_with_arg(const char* option, int component_count, int zero, const char* word,
                           int flag);
bool proximity_map_used();
