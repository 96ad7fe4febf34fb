// Drawing the rotors: each shown rotor's curve in its colour, and while it
// is enabled a line to the bead it acts on and a marker at its point.
#pragma once

struct Rotor;

void draw_rotor(const Rotor& r);
// Every rotor; the scene's extras pass calls it.
void rotors_draw();
