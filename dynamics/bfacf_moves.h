// The moves and step methods of the lattice sampler on the engine's knot,
// over the knot's own occupancy (the attempt loop itself is
// dynamics/bfacf_kernel.h).
#pragma once

#include <cstdint>

#include "dynamics/lattice_knot.h"

// One attempt of each method: whether the walk changed.
bool bfacf_step_standard(LatticeKnot& knot);
bool bfacf_step_kjc(LatticeKnot& knot);
bool bfacf_step_move0(LatticeKnot& knot);
bool bfacf_step_q(LatticeKnot& knot);
bool bfacf_step_x(LatticeKnot& knot);
bool bfacf_step_pivot(LatticeKnot& knot);

// N attempts of the method (one of the kMethod codes), the generator kept
// local for the whole batch: the same walk and the same draws as N single
// attempts. Returns the number of attempts that changed the walk.
int64_t bfacf_attempts(LatticeKnot& knot, int32_t method, int64_t n);
// Attempts until stop (knot, data) is true after one of them, at most n;
// the number of attempts made.
int64_t bfacf_attempts_until(LatticeKnot& knot, int32_t method, int64_t n,
                             bool (*stop)(const LatticeKnot& knot, void* data), void* data);

// The single moves, for callers that choose the move themselves. d is the
// direction of a +2 move; a -2 move needs antiparallel neighbours of e, a
// zero move a corner between e and its next edge.
bool bfacf_plus2_move(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e, int d);
bool bfacf_plus2_random(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e);
bool bfacf_zero_move(LatticeKnot& knot, LatticeEdge* e);
bool bfacf_minus2_move(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e);
bool bfacfx_plus2_move(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e, int d);
bool bfacfx_zero_move(LatticeKnot& knot, LatticeEdge* e);
bool bfacfx_minus2_move(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e);

// The projected bond map of the bond-aware method.
void bond_map_build(LatticeKnot& knot);
void bond_mark(LatticeKnot& knot, const LatticeEdge* e, unsigned char value);
bool bond_is_marked(const LatticeKnot& knot, const int32_t site[3], int d);
