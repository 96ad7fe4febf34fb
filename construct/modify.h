// Deformations of the current knot in place: random crankshaft moves
// (`mangle`), random displacements (`jitter`), rounding to a grid (`snap`),
// reflecting one bead (`flex`), moving one bead by hand (`mbead`), appending
// beads (`addbead`), bending about and inverting in the utility sphere
// (`bend`, `moebius`), flattening into an alternating diagram (`alternate`)
// and re-embedding (`embed`).
//
// They write bead positions directly; most end with `dirty` and `locdirty`
// rather than knot_changed, so velocities and forces survive them.
#pragma once

// Program-wide state of the deformations.
struct ModifyState {
    // Constraints of `mangle`: keep the knot inside a sphere of radius
    // inside_radius about the origin, or outside one of outside_radius.
    bool inside = false;
    bool outside = false;
    double inside_radius = 0;
    double outside_radius = 0;
    bool new_component = false;   // the next `addbead` starts a component
    int alternation = 0;          // over (1) or under (0) at the last crossing of `alternate`
};
extern ModifyState modify_state;

// Copies every bead position into the previous-position array: the saved
// positions a refused random move returns to.
void save_bead_positions();
// One random crankshaft move: a random arc of a random component turns
// about the axis through its two end beads by a random angle of at most
// `angle` radians either way.
void mangle_knot_once(double angle);
// Moves every bead by a random vector of length up to `amount` (times the
// bead's weight while weights are in use).
void jitter_beads(double amount);
// Reflects bead b through the midpoint of its neighbours; refuses (with a
// report) a bead outside the arena or at the end of an open component.
void flex_bead(int b);
// Whether flex_bead would move bead b: a bead of the arena that is not an
// end of an open component.
bool bead_can_flex(int b);
// Clears the constraints of `mangle` (the global reset).
void mangle_reset();

// Registers addbead, alternate, bend, flex, mbead, moebius, mangle, snap,
// jitter and embed.
void register_modify_commands();
