// Stand-ins for relaxation services whose modules are not built yet. Each
// declaration moves to its module's header when that module is built, and
// its body leaves placeholders.cpp.
#pragma once

// Anchors off (the stand-in reports that it is not there yet).
void anchors_off();
