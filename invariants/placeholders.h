// Stand-ins for the invariants of the knot whose modules are not built yet.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

// The determinant of the knot (1: the unknot's).
int knot_determinant();
