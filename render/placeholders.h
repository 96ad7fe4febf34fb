// Stand-ins for drawing services whose modules are not built yet: image
// magnification. Each declaration moves to its module's header when that
// module is built, and its body leaves placeholders.cpp.
#pragma once

double image_magnification();
