// Changing which bead index holds which position, or how many beads a knot
// has, without changing its shape.
#pragma once

// Rotates the bead numbering of closed components by k places (with a real
// first argument, by that fraction of each component's bead count), or
// brings an extreme bead to the front ("minx" ... "maxz"), or shifts every
// component by a random amount ("random"). c is a component when count is 2.
void shift_beads(int k, unsigned char kind, int c, const char* word, int count, double real);
void shift_component_beads(int k, int c, const char* word, int count);

// Reverses the bead order of component c (count >= 1), of every component
// (count 0), or of each with probability one half ("random").
void reverse_component(const char* word, int c, int count);

// Resamples a one-component knot to n beads as a closed curve; a word
// beginning with '-' or '+' counts relative to the present bead count.
void set_bead_count(const char* word, int n);
// The body of `nbeads`: the first word, its integer value and the real
// value of the second argument.
void change_bead_count(const char* word, int n, double factor);

// Reorders all beads along a greedy nearest-neighbour tour from bead 0.
void tsp_reorder_beads();
