// Stand-ins for the invariants of the knot whose modules are not built yet.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

// Whether the proximity map has been used (false).
bool proximity_map_used();
