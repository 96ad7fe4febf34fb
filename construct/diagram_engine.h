// The diagram engine: knots and links drawn from Dowker-Thistlethwaite codes.
//
// A code names, for the odd labels 1, 3, 5, ... of a walk along the knot,
// the even label of the same crossing; an entry is negative when its odd
// passage goes over. A link gives one group per component, its labels
// following on from the previous component's.
//
// The engine embeds the code's crossing graph in the plane (a code that has
// no planar embedding is refused), fixes the plane's orientation so that at
// the crossing of label 1 the other strand crosses strand 1 from its left to
// its right seen from +z, packs circles on a triangulation of the embedded
// graph and runs every strand through its own circles, so that strands meet
// only where the code says. The over strand is lifted at every crossing.
// Each component's polygon starts just before its first passage and runs in
// label order, so the crossing codes read back exactly the code given.
//
// It runs as the external constructor "diagram-<arch>" (YW-cons-diagram-...,
// built beside the program): diagram_engine_main is its whole body.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Passed by `diagram` as the engine's first argument and checked by the
// engine, so that a program of another origin that happens to carry the name
// is not taken for this one (and this one is not run with a foreign caller's
// argument layout).
constexpr uint32_t kDiagramCheckNumber = 1146372939u;

// The engine's flag word: relax the built knot, align it to its principal axes.
constexpr int kDiagramRelax = 1;
constexpr int kDiagramAlign = 2;

struct DtCode {
    std::vector<std::vector<int>> groups;   // one group of entries per component
    int crossings() const;
};

// Reads the code from its words: even numbers, parenthesised groups
// ("(8 10 2) (6 4)", parentheses also standing alone) or groups between
// bars as `dowker' prints them ("8 10 2 |6 4"). False, with a reason in
// error, for anything that is not a well-formed code.
bool parse_dt_code(const std::vector<std::string>& words, DtCode& code, std::string& error);

using DiagramPoint = std::array<double, 3>;
using DiagramPolygon = std::vector<DiagramPoint>;

// The closed polygons of the code's diagram, one per component in the code's
// order. REFINE (2 or more) sets the beads per arc. False, with a reason in
// error, when the code cannot be drawn in the plane.
bool draw_dt_code(const DtCode& code, int refine, std::vector<DiagramPolygon>& polygons,
                  std::string& error);

// True when the code has a planar embedding (the test draw_dt_code starts with).
bool dt_code_is_planar(const DtCode& code);

// The engine as a program: ARGS are base name, run counter, check number,
// flag word, refine level and the code's words. Writes the polygons to a
// file named after the base name and the protocol lines to OUT; a refusal is
// one first line saying why. Returns the exit status.
int diagram_engine_main(const std::vector<std::string>& args, FILE* out);
