// Stand-ins for services of the scene objects whose modules are not built
// yet. Each declaration moves to its module's header when that module is
// built, and its body leaves placeholders.cpp.
#pragma once

// The scale of the scenery objects, which the edit page's " scenery"
// slider sets (1 at start); the scenery pass does not read it yet.
extern double scenery_scale;

// Moves the first scenery object attached to a bead to BEAD (`play bead`
// lets a marker follow its walk); nothing until the scenery exists.
void scenery_move_first_bead_object(int bead);
