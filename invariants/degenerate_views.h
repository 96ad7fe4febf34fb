// Views of a knot for its crossings when the plain projection is
// degenerate.
//
// A projection is degenerate when a bead falls on another strand's
// projected segment without the strand crossing it cleanly (a touch, or
// segments lying along each other), when a segment projects to a point on
// another one, or when two crossings of a segment fall on one place. The
// crossings of such a projection are no planar diagram. A polygon seen
// along a direction tilted by a tiny rotation is in general position, so
// the crossing builders try the views below in order and keep the first
// that is not degenerate. Segments that lie on each other in space (a
// polygon that runs back along its own edge) stay on each other in every
// projection: the last views also move every bead by a tiny amount of its
// own. The views are fixed, so the results repeat; a knot in general
// position keeps the first view, which is the projection itself.
#pragma once

#include "invariants/crossing_table.h"

constexpr int kDegenerateViewCount = 5;

// One of the views: the rotation that tilts the knot and the displacement
// of each bead.
class DegenerateView {
public:
    // View k of the knot whose largest extent is `extent` (the
    // displacement is relative to it).
    void choose(int k, double extent);
    int index() const { return index_; }
    // The point as the view sees it (the point itself in view 0).
    void apply(int point, const double* p, double* out) const;
    // The direction along which the tilted view looks, for the views that
    // only tilt (false for the others).
    static bool tilt_direction(int k, double* direction);

private:
    int index_ = 0;
    double rotation_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // row-major
    double jitter_ = 0;
};

// The largest extent of the box of the points (3 doubles each, at stride
// `stride` doubles) over the three axes.
double points_extent(const double* points, int count, int stride);

// The plane tolerance of the degeneracy tests for plane coordinates of at
// most this size: far below any distance of a knot in general position,
// far above the rounding of its coordinates.
double plane_tolerance(double largest_coordinate);

// Whether a crossing at this place (0 to 1) of a segment of this plane
// length lies at the segment's first bead, or at its last; on a segment no
// longer than the tolerance both hold.
bool place_at_start(double place, double length, double tolerance);
bool place_at_end(double place, double length, double tolerance);

// Whether two records of one chain lie on one place: the chain of each
// point in heads, its segment's plane length by length(point).
template <typename Length>
bool chains_share_places(CrossingRecord* const* heads, int count, double tolerance,
                         Length length) {
    for (int b = 0; b < count; ++b) {
        const CrossingRecord* r = heads[b];
        if (!r) continue;
        const double l = length(b);
        for (const CrossingRecord* next = chain_next(r, b); next; r = next, next = chain_next(r, b))
            if ((chain_parameter(next, b) - chain_parameter(r, b)) * l <= tolerance) return true;
    }
    return false;
}
