// Stand-ins for services of the scene objects whose modules are not built
// yet. Each declaration moves to its module's header when that module is
// built, and its body leaves placeholders.cpp.
#pragma once

// The scale of the scenery objects, which the edit page's " scenery"
// slider sets (1 at start); nothing draws scenery yet.
extern double scenery_scale;

// The regular solids of circumradius 1 about the origin, in the current
// colour and material, that the solids module will draw face by face from
// its own vertex tables. The stand-ins draw GLUT's solids scaled to the same
// circumradius (their orientation may differ). Graphics only.
void tetrahedron_faces();
void octahedron_faces();
void dodecahedron_faces();
void icosahedron_faces();
// Moves the first scenery object attached to a bead to BEAD (`play bead`
// lets a marker follow its walk); nothing until the scenery exists.
void scenery_move_first_bead_object(int bead);

// The wire cube of circumradius S; the entry point the DNA atoms use.
void wire_cube_scaled_2(double s);
