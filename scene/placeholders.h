// Stand-ins for services of the scene objects whose modules are not built
// yet. Each declaration moves to its module's header when that module is
// built, and its body leaves placeholders.cpp.
#pragma once

// The scale of the scenery objects, which the edit page's " scenery"
// slider sets (1 at start); the scenery pass does not read it yet.
extern double scenery_scale;
