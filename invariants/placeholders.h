// Stand-ins for the invariants of the knot whose modules are not built yet.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

#include <cstdint>

// The determinant of the knot (1: the unknot's).
int knot_determinant();

// What the control-panel pages set and call of the catalogue: the catalogue
// flavour (the bits of " basic| ms| mseq| mscl"), the catalogue core of
// `knot` (the stand-in reports that the catalogue is not there), and whether
// the proximity map has been used (false).
extern uint32_t catalogue_flavour;
void knot_command_with_arg(const char* option, int component_count, int zero, const char* word,
                           int flag);
bool proximity_map_used();
