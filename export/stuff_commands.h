// The surface exporters' registrar: `cmask` (the colour write mask),
// `psdl`, `stlout`, `jvxout`, `vertex`, `objout` and `lobjout`, and the two
// commands whose bodies belong to the knot drawing, `breakup` (the broken
// surface) and `surface,surf` (radius and colour programs of the smooth
// tube). It also installs the exporters' end-quad sinks into the draw
// functions' callbacks.
#pragma once

void register_stuff_commands();   // cmask psdl breakup stlout surface jvxout vertex objout lobjout
