// Stand-ins for construction services whose modules are not built yet.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

// The warping link that the warp tools install: two rails A and B of n
// points each. Returns n and points the rails at the two arrays; 0 while
// nothing is installed (always, for the stand-in).
int warping_link(const double (**rail_a)[3], const double (**rail_b)[3]);
