// The Alexander polynomial and the determinant of a knot from its over-arc
// data: the crossings numbered 1 .. n in the order a walk along the knot
// passes under them, and for each crossing the number of the crossing at
// which its over strand next passes under, and its sign.
//
// Arc j is the piece of the knot that ends at the under passage of crossing
// j. Crossing k joins the arcs k (in), k + 1 (out) and its over arc in one
// Wirtinger relation, whose Fox derivative is the row
//   sign +1:  (1 - t) over + t in - out
//   sign -1:  (t - 1) over + in - t out.
// Before the matrix is made, the relations are simplified by the algebraic
// form of the Reidemeister moves I (a crossing whose over arc is its own in
// or out arc: in and out become one arc) and II (two crossings in a row
// under the same arc with opposite signs, the arc between them over nothing:
// the arcs before and after become one). Both keep the knot group, so every
// minor of the matrix that strikes one row and one column is the Alexander
// polynomial up to a unit +-t^k.
#pragma once

#include <string>
#include <vector>

#include "invariants/link_diagram.h"
#include "invariants/modular_determinant.h"

struct OverArcKnot {
    // Per crossing k (0-based, in under-passage order): its over arc (the
    // 0-based number of the crossing that arc ends under) and its sign.
    std::vector<int> over;
    std::vector<int> sign;
    int crossing_count() const { return static_cast<int>(sign.size()); }
};

// The over-arc data of a one-component diagram; false, with the reason, for
// anything else.
bool over_arc_from_diagram(const LinkDiagram& diagram, OverArcKnot& knot, std::string& error);
// The over-arc file: "\n%d\n", then "%d %d\n" per crossing (1-based numbers).
std::string over_arc_text(const OverArcKnot& knot);
bool parse_over_arc(const std::string& text, OverArcKnot& knot, std::string& error);

// The Wirtinger relations after the simplification: the crossing count left.
OverArcKnot simplified_over_arcs(const OverArcKnot& knot);
// The Alexander matrix of the simplified relations with the last row and
// column struck out (0 x 0 when nothing is left).
SparseLinearMatrix alexander_matrix(const OverArcKnot& knot);
// The matrix of the relations as they are, without the simplification.
SparseLinearMatrix plain_alexander_matrix(const OverArcKnot& knot);

// |Delta(-1)|, exactly, in decimal.
std::string knot_determinant_text(const OverArcKnot& knot, int threads = 0);
// Delta(t), lowest power t^0 and Delta(1) = +1, coefficients in decimal,
// lowest power first. False when the data is no knot's (Delta(1) not +-1).
bool alexander_polynomial(const OverArcKnot& knot, std::vector<std::string>& coefficients,
                          int threads = 0);
// The determinant's coefficients (lowest power first) normalised as Delta:
// the power of t they carry struck off, the sign that makes the value at 1
// positive. False when the value at 1 is not +-1 (no knot's polynomial).
bool normalise_alexander(std::vector<std::string>& coefficients);
// |Delta(N)| of a polynomial given by its coefficients, in decimal.
std::string polynomial_value_text(const std::vector<std::string>& coefficients, long n);
// The polynomial in the syntax of an algebra system: "1-t+t^2" (compact) or
// "1 - t + t^2" (spaced).
std::string polynomial_text(const std::vector<std::string>& coefficients, bool spaced);
