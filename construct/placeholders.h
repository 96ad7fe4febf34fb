// Stand-ins for construction services whose modules are not built yet: the
// braid section of the Construction page. Each declaration moves to its
// module's header when that module is built, and its body leaves
// placeholders.cpp.
#pragma once

#include <cstdint>

// Adds the braid section to the page of that panel mask (nothing yet).
void braid_panel_callback(uint32_t panel_mask, double width);
