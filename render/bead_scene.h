// The bead scene export: the knot as two scene-description files of bead
// and stick instances ("YWbead" and "YWstick") for an external renderer.
#pragma once

void register_bead_scene_command();   // bssdl
