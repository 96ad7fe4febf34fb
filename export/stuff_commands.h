// The surface exporters' registrar; so far it registers only the two
// commands whose bodies belong to the knot drawing: `surface,surf` (radius
// and colour programs of the smooth tube) and `breakup` (the broken
// surface).
#pragma once

void register_stuff_commands();   // breakup surface
