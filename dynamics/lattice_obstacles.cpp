/*
 * Edits the box's occupancy bytes and reads counts back from them and from the knot's linked
 * edges. Box and sphere positions arrive in world coordinates and become lattice sites by adding
 * the knot's origin, while the remaining editors work on sites or raw bytes directly. The wall
 * builder goes through the box filler, which does the shifting and clamping. The edge readouts
 * share one walker over components and differ in how they compare an edge's direction with its
 * neighbours'.
 */
#include "dynamics/lattice_obstacles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/interpreter.h"

namespace {

// The static array is refilled from lattice_box on each call, so the result follows the current
// box size, and a later call overwrites what an earlier pointer shows.
const int32_t* dims() {
    static int32_t d[3];
    d[0] = lattice_box.dimx;
    d[1] = lattice_box.dimy;
    d[2] = lattice_box.dimz;
    return d;
}

bool interior(int32_t x, int32_t y, int32_t z) {
    return x >= 1 && x <= lattice_box.dimx - 2 && y >= 1 && y <= lattice_box.dimy - 2 && z >= 1 &&
           z <= lattice_box.dimz - 2;
}

// Advances by edge_count, not until a null link. Visitors below dereference next, and some prev,
// without a test, so those links must be set on the edges visited.
template <typename Visit>
void for_each_edge(const LatticeKnot& knot, Visit visit) {
    for (const LatticeComponent* c = knot.first; c; c = c->next) {
        const LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next) visit(e);
    }
}

void sum_site(int32_t out[3], const int32_t a[3], const int32_t b[3]) {
    for (int k = 0; k < 3; ++k) out[k] = a[k] + b[k];
}

}  // namespace

void lattice_fill_box(LatticeKnot* knot, unsigned char value, const int32_t corner1[3],
                      const int32_t corner2[3]) {
    if (!knot) return;
    const int32_t* d = dims();
    int32_t lo[3], hi[3];
    // Clamping comes after the origin shift. A range wholly past a face therefore collapses onto
    // that face: with a dimension of 10, lattice corners 12 and 15 both become 9.
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::clamp(corner1[a] + knot->origin[a], 0, d[a] - 1);
        hi[a] = std::clamp(corner2[a] + knot->origin[a], 0, d[a] - 1);
    }
    // Corners are not swapped when reversed. A reversed z pair is not tested here but writes
    // nothing either, as the outer loop never starts.
    if (lo[0] > hi[0] || lo[1] > hi[1]) return;
    for (int32_t z = lo[2]; z <= hi[2]; ++z)
        for (int32_t y = lo[1]; y <= hi[1]; ++y)
            for (int32_t x = lo[0]; x <= hi[0]; ++x) {
                const int32_t s[3] = {x, y, z};
                knot->occupancy.set(s, value);
            }
}

void lattice_block_box(LatticeKnot* knot, const int32_t c1[3], const int32_t c2[3]) {
    lattice_fill_box(knot, 1, c1, c2);
}

void lattice_clear_box(LatticeKnot* knot, const int32_t c1[3], const int32_t c2[3]) {
    lattice_fill_box(knot, 0, c1, c2);
}

void lattice_sphere(LatticeKnot* knot, unsigned char value, std::string* text, double radius, double x,
                    double y, double z) {
    if (!knot) return;
    if (text) {
        char line[200];
        snprintf(line, sizeof line, "%s lattice with sphere of radius %.2f centered at (%.2f, %.2f, %.2f)\n",
                 value == 1 ? "filling" : "clearing", radius, x, y, z);
        *text = line;
    }
    const double centre[3] = {knot->origin[0] + x, knot->origin[1] + y, knot->origin[2] + z};
    const double r2 = radius * radius;
    // Starting at 1 and stopping at dim - 2 leaves the outermost layer untouched whatever the
    // radius. The strict comparison means radius 1 around a site marks that site alone, since its
    // neighbours have squared distance 1.
    for (int32_t k = 1; k <= lattice_box.dimz - 2; ++k)
        for (int32_t j = 1; j <= lattice_box.dimy - 2; ++j)
            for (int32_t i = 1; i <= lattice_box.dimx - 2; ++i) {
                const double dx = i - centre[0], dy = j - centre[1], dz = k - centre[2];
                if (dx * dx + dy * dy + dz * dz < r2) {
                    const int32_t s[3] = {i, j, k};
                    knot->occupancy.set(s, value);
                }
            }
}

void lattice_invert(LatticeKnot* knot) {
    if (!knot) return;
    unsigned char* bytes = knot->occupancy.data();
    const int64_t n = knot->occupancy.size();
    // Works on the whole array, outer layer included. Any byte other than 1 becomes 1, so marks
    // such as 2 do not survive as a separate value.
    for (int64_t i = 0; i < n; ++i) bytes[i] = bytes[i] == 1 ? 0 : 1;
}

// Grows the occupied set by one lattice step. New sites first get the value 2, so the scan does
// not take them for sources and spread them further in the same pass; the last loop turns them
// into 1.
void lattice_dilate(LatticeKnot* knot) {
    if (!knot) return;
    LatticeOccupancy& occ = knot->occupancy;
    for (int32_t z = 0; z < lattice_box.dimz; ++z)
        for (int32_t y = 0; y < lattice_box.dimy; ++y)
            for (int32_t x = 0; x < lattice_box.dimx; ++x) {
                const int32_t s[3] = {x, y, z};
                // Only interior sites spread, which keeps every neighbour looked up below inside
                // the box. The outer layer can still be filled from the layer next to it.
                if (!interior(x, y, z) || occ.at(s) != 1) continue;
                for (int d = 0; d < kLatticeDirections; ++d) {
                    int32_t n[3];
                    sum_site(n, s, kLatticeIncrements[d]);
                    if (occ.at(n) == 0) occ.set(n, 2);
                }
            }
    unsigned char* bytes = occ.data();
    for (int64_t i = 0; i < occ.size(); ++i)
        if (bytes[i] == 2) bytes[i] = 1;
}

// False means the spec could not be read. True also covers a wall skipped for lying closer to the
// origin plane than threshold, in which case neither the occupancy nor limits changes.
bool lattice_curb_wall(LatticeKnot* knot, const char* spec, int32_t threshold, int32_t limits[6],
                       int* face) {
    *face = 0;
    if (!knot || !spec || (spec[0] != '-' && spec[0] != '+')) return false;
    const char letter = spec[1];
    int axis = -1;
    bool beyond = false;
    if (letter == 'X' || letter == 'Y' || letter == 'Z') axis = letter - 'X';
    if (letter == 'x' || letter == 'y' || letter == 'z') {
        axis = letter - 'x';
        beyond = true;
    }
    if (axis < 0) return false;
    int32_t min[3], max[3];
    lattice_bounding_box(*knot, min, max);
    const int sign = spec[0] == '-' ? -1 : 1;
    int32_t coordinate = sign < 0 ? min[axis] : max[axis];
    // With a maximum x of 7, "+X" gives 7 and "+x" gives 8; with a minimum of -5, "-x" gives -6.
    if (beyond) coordinate += sign;
    if (std::abs(coordinate) < threshold) return true;
    if (beyond) {
        // Slots 0 to 2 hold the minus faces and 3 to 5 the plus faces: "-y" uses slot 1 and
        // reports face 2, "+z" uses slot 5 and reports face 6. The comparison must precede the
        // store, or no move would be seen.
        const int limit = (sign < 0 ? 0 : 3) + axis;
        if (limits[limit] != coordinate) *face = limit + 1;
        limits[limit] = coordinate;
    }
    const int32_t* d = dims();
    int32_t lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        // World coordinates: a dimension of 64 spans -30 to 30. The wall's own axis is then
        // narrowed to a single layer.
        lo[a] = 2 - d[a] / 2;
        hi[a] = d[a] / 2 - 2;
    }
    lo[axis] = hi[axis] = coordinate;
    lattice_block_box(knot, lo, hi);
    return true;
}

void lattice_mark_knot_sites(LatticeKnot* knot, unsigned char value) {
    if (!knot) return;
    for_each_knot_site(*knot, [&](const int32_t* s) { knot->occupancy.set(s, value); });
}

void lattice_fill_knot(LatticeKnot* knot) { lattice_mark_knot_sites(knot, 1); }

void lattice_mark_flip_sites(LatticeKnot* knot, unsigned char value) {
    if (!knot) return;
    for_each_edge(*knot, [&](const LatticeEdge* e) {
        if (!kLatticePerpendicular[e->direction][e->next->direction]) return;
        int32_t s[3];
        // Start plus the next edge's step is the fourth corner of the unit square spanned by the
        // two edges. From (5,5,5), a +x edge followed by +y has its corner at (6,5,5) and its flip
        // target at (5,6,5).
        sum_site(s, e->start, e->next->increment);
        knot->occupancy.set(s, value);
    });
}

int64_t lattice_count_occupied(const LatticeKnot* knot) {
    if (!knot) return 0;
    const unsigned char* bytes = knot->occupancy.data();
    // Counts bytes equal to exactly 1; sites marked with another value are left out.
    return std::count(bytes, bytes + knot->occupancy.size(), 1);
}

int64_t lattice_count_knot_sites(const LatticeKnot* knot, unsigned char value) {
    if (!knot) return 0;
    int64_t count = 0;
    for_each_knot_site(*knot, [&](const int32_t* s) { count += knot->occupancy.at(s) == value; });
    return count;
}

void lattice_shape_statistics(const LatticeKnot* knot, int64_t* straight, int64_t* u_turn,
                              int64_t* single_corner, int64_t* double_corner) {
    *straight = *u_turn = *single_corner = *double_corner = 0;
    if (!knot) return;
    // The order of tests puts each edge in one class, so the four counts add up to the edges
    // visited. For a middle edge +x, neighbours +y and -y make a U-turn, +x and +y a single
    // corner, +y and +z a double corner.
    for_each_edge(*knot, [&](const LatticeEdge* e) {
        const int d = e->direction, p = e->prev->direction, n = e->next->direction;
        if (p == d && d == n) ++*straight;
        else if (kLatticePerpendicular[d][n] && kLatticeIsOpposite[p][n]) ++*u_turn;
        else if (p == d || n == d) ++*single_corner;
        else ++*double_corner;
    });
}

// Counts the sideways directions, 0 to 4, in which the edge can be pushed out by one step, which
// lengthens the walk by two. Both sites it would move to must be free, so obstacles block it just
// as the knot does.
int lattice_plus2_count(const LatticeKnot& knot, const LatticeEdge* e) {
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        const int d = kLatticePerpendiculars[e->direction][k];
        // Pushing along the next edge would land on that edge's end, and pushing against the
        // previous one on that edge's start.
        if (d == e->next->direction || d == kLatticeOpposite[e->prev->direction]) continue;
        int32_t a[3], b[3];
        sum_site(a, e->start, kLatticeIncrements[d]);
        sum_site(b, e->next->start, kLatticeIncrements[d]);
        if (knot.occupancy.at(a) == 0 && knot.occupancy.at(b) == 0) ++count;
    }
    return count;
}

void lattice_move_counts(const LatticeKnot* knot, int64_t* minus, int64_t* zero, int64_t* plus) {
    *minus = *zero = *plus = 0;
    if (!knot) return;
    // On a unit square each edge has three outward pushes, 4 * 3 = 12. The general loop would also
    // count four shortening moves here, though a square cannot shrink; the shortcut does not
    // consult the occupancy.
    if (knot->edge_count == 4) {
        *plus = 12;
        return;
    }
    for_each_edge(*knot, [&](const LatticeEdge* e) {
        *plus += lattice_plus2_count(*knot, e);
        if (!kLatticePerpendicular[e->direction][e->next->direction]) return;
        int32_t s[3];
        sum_site(s, e->start, e->next->increment);
        if (knot->occupancy.at(s) == 0) ++*zero;
        // Edges one and three of a U cancel, so the move needs no new site and no occupancy test.
        if (kLatticeIsOpposite[e->direction][e->next->next->direction]) ++*minus;
    });
}

int64_t lattice_corner_count(const LatticeKnot* knot) {
    if (!knot) return 0;
    int64_t count = 0;
    for_each_edge(*knot, [&](const LatticeEdge* e) { count += e->direction != e->next->direction; });
    return count;
}

// The count is taken before the command runs, so the result describes the knot as it was then.
// With limit 12, 12 corners run the command and 13 do not; a null knot counts as 0 corners.
int64_t lattice_corner_trigger(int64_t limit, const LatticeKnot* knot) {
    const int64_t c = lattice_corner_count(knot);
    if (c > limit) return 0;
    execute_line(std::string("bfacf news"));
    return c;
}

std::string lattice_news_letters(const LatticeKnot* knot) {
    if (!knot || !knot->first) return "";
    if (knot->component_count >= 2) return "unknown";
    std::string text;
    const LatticeComponent* c = knot->first;
    text.reserve(static_cast<size_t>(c->edge_count));
    const LatticeEdge* e = c->first;
    for (int32_t k = 0; k < c->edge_count; ++k, e = e->next) text += kLatticeDirectionNames[e->direction][0];
    return text;
}
