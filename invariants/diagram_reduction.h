// Reidemeister reduction of a link diagram: the diagram of the same
// oriented link with fewer crossings, for the invariants whose cost grows
// steeply with the crossing count (the HOMFLY-PT search grows exponentially,
// and a crossing table of a tangled polygon holds many crossings that the
// moves below take away).
//
// The moves, on the combinatorial diagram (each component's passages in
// order, each crossing's sign):
//   I   a kink: a crossing whose two passages follow each other along one
//       component; both go.
//   II  a bigon: two crossings joined by two edges, one strand passing over
//       at both (its two passages follow each other, as do the other
//       strand's, in either direction); all four go.
//   III a triangle face of three crossings that is not cyclic (some strand
//       passes over, or under, at both its corners): the strand slides
//       across the opposite crossing, which reverses the order of the two
//       passages along each of the three edges. Only a slide after which a
//       kink or a bigon can go is kept; the others are undone at once.
// Kinks and bigons are removed until none is left, then rounds of slides
// run, each over the triangle faces of the diagram as it stands, while a
// round removes crossings. A move never adds a crossing, so at most as
// many rounds run as the diagram has crossings, each costing time in
// proportion to the diagram.
//
// The writhe changes with every kink removed, but no invariant of the
// oriented link does (the HOMFLY-PT polynomial with P(unknot) = 1 among
// them); a framed invariant would need the writhe of the diagram given.
#pragma once

#include "invariants/link_diagram.h"

// The reduced diagram: the same components in the same order, each passing
// the crossings left in the order it does after the moves, from the first
// of them that it passed in the diagram given. A component left without
// crossings is a round circle apart from the rest (the split union of an
// unknot). The crossings left are renumbered from 0 in the order of their
// ids and keep their signs.
//
// Every connected part of the diagram must be planar (diagram_is_planar):
// on the code of no planar diagram the moves have no meaning. A diagram in
// which some crossing is not passed once over and once under, or has a
// sign other than +1 and -1, comes back as it is.
LinkDiagram reduced_diagram(const LinkDiagram& diagram);
