// Bead weights (reciprocal masses): the weighted movers multiply a bead's
// force step by its weight, so 0 freezes a bead and 1 is normal. One flag
// says whether weights are in use; `rmass` switches it, and the mover the
// relaxation uses follows it.
#pragma once

struct BeadWeightState {
    bool in_use = false;           // weighted movers scale each step by bead_rmass
    bool mass_warning_shown = false;   // the old name `mass` warns once per run
    int delete_button_presses = 0;     // of the control panel's delete button
};
extern BeadWeightState bead_weights;

// The body of `rmass` and `mass`: i0, i1, i2 are the first three arguments'
// integer values, word1 and word2 the first two words, r1, r2, r3 the
// second to fourth arguments' real values; command is the word typed.
void rmass_command(const char* command, int i0, const char* word1, int i1, const char* word2, int i2,
                   int nargs, double r1, double r2, double r3);
// Weight w for beads a to b (either order); reports a bead out of range.
void set_rmass_range(int a, int b, double w);
// Weight w for the parts of components c1 to c2 that the kind names
// ("comp", "ends", "first", "last", "inside"); a negative component number
// means the last component.
void rmass_by_component(const char* kind, int c1, int c2, double w);
// Weight w for the beads inside (or outside) the utility sphere.
void rmass_sphere(int inside, double w);
// Every weight becomes combine(previous, own, next) of the old weights; at
// the ends of an open component the bead's own weight stands in for the
// missing neighbour.
void smooth_rmass(double (*combine)(double, double, double));
// The mover of the next relaxation steps: the weighted position step while
// weights are in use, else the plain one.
void choose_mover_for_weights();

// The control panel's delete button: `del downto 0` with its hints.
void delete_downto_button();

// Registers `rmass,mass` (with the relaxation commands, after `fmax`).
void register_rmass_command();
