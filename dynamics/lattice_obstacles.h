// Obstacles in the lattice box and the small counts read from a lattice
// knot.
//
// Obstacles are sites set to 1 that belong to no edge; the moves treat them
// exactly like sites of the walk. Knot sites are every edge's start and the
// end site of every open walk; interior sites lie at least one layer inside
// every face of the box. The editors do nothing for a null knot.
#pragma once

#include <cstdint>
#include <string>

#include "dynamics/lattice_knot.h"

// Box editors; corners in world coordinates, clamped into the box.
void lattice_fill_box(LatticeKnot* knot, unsigned char value, const int32_t corner1[3],
                      const int32_t corner2[3]);
void lattice_block_box(LatticeKnot* knot, const int32_t corner1[3], const int32_t corner2[3]);
void lattice_clear_box(LatticeKnot* knot, const int32_t corner1[3], const int32_t corner2[3]);
// Interior sites strictly within the radius of the world centre; the report
// line goes to text when one is given.
void lattice_sphere(LatticeKnot* knot, unsigned char value, std::string* text, double radius, double x,
                    double y, double z);
void lattice_invert(LatticeKnot* knot);
void lattice_dilate(LatticeKnot* knot);

// The curb limits: per face (-x, -y, -z, +x, +y, +z) the coordinate of the
// curb wall placed there last.
constexpr int32_t kCurbUnset = 1123123;
// A wall beside the knot: spec "-X" ... "+z" (upper case at the knot's
// extreme coordinate, lower case one site beyond it). face receives the
// face number 1 ... 6 when a lower-case wall moved, else 0.
bool lattice_curb_wall(LatticeKnot* knot, const char* spec, int32_t threshold, int32_t limits[6],
                       int* face);

void lattice_mark_knot_sites(LatticeKnot* knot, unsigned char value);
void lattice_fill_knot(LatticeKnot* knot);
// The corner-flip target of every edge whose next edge turns.
void lattice_mark_flip_sites(LatticeKnot* knot, unsigned char value);

// Readouts.
int64_t lattice_count_occupied(const LatticeKnot* knot);
int64_t lattice_count_knot_sites(const LatticeKnot* knot, unsigned char value);
// Edges by the shape they sit in: straight, U-turn, single corner, double corner.
void lattice_shape_statistics(const LatticeKnot* knot, int64_t* straight, int64_t* u_turn,
                              int64_t* single_corner, int64_t* double_corner);
int lattice_plus2_count(const LatticeKnot& knot, const LatticeEdge* e);
void lattice_move_counts(const LatticeKnot* knot, int64_t* minus, int64_t* zero, int64_t* plus);
// Consecutive edge pairs that turn: the number of sticks.
int64_t lattice_corner_count(const LatticeKnot* knot);
// Runs "bfacf news" when the knot has at most limit corners; 0 when it has
// more, else the corner count.
int64_t lattice_corner_trigger(int64_t limit, const LatticeKnot* knot);
// The direction letters of a one-component knot in walk order, "unknown"
// for a link, empty for a null knot or no component.
std::string lattice_news_letters(const LatticeKnot* knot);
