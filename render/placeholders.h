// Stand-ins for drawing services whose modules are not built yet. Each
// declaration moves to its module's header when that module is built, and
// its body leaves placeholders.cpp.
#pragma once

// The broken surface's transform style as the Broken page sets it: the
// rotations about z, y and x (degrees), the translations along z, y and x
// and the scales along z, y and x; and its set-up after a change (the
// stand-in reports that the transform style is not there yet).
extern double broken_transform[9];
void broken_transform_setup();
