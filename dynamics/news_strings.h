// NEWS strings: the text form of a closed lattice walk, one letter per unit
// edge (N E W S U D), and their canonical form.
//
// Walks that differ only by their starting edge, their running direction or
// a rotation of the lattice (with `achiral`, also a mirror image) are one
// lattice configuration; its canonical form is the smallest string among
// all of them in strcmp order (D < E < N < S < U < W).
#pragma once

#include <string>

// The quarter-turn maps "x", "y", "z" and the inversion "i", applied to every
// letter (other characters stay).
void news_apply_map(std::string& text, char map);
// The same walk run backwards: the letters reversed, then inverted.
void news_reverse(std::string& text);
// Keeps only the letters D E N S U W, then replaces the text by its
// canonical form. Any length; linear work per lattice symmetry.
void news_canonical_form(std::string& text, bool achiral);
