// Copies of components appended to the arena, shifted by (dofx, dofy, dofz).
#pragma once

void duplicate_component(int c);
// "all" (abbreviated) copies every component present before the call, in
// order; "last" the last one; otherwise component c. Hues are respaced
// afterwards when auto-colour is on.
void duplicate_components(const char* word, int c);
