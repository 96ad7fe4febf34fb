// A surface spanned over the knot: the beads, projected onto the xy-plane,
// are triangulated by a sweep-hull Delaunay construction, and the triangles
// are used with the beads' full positions. `delaunay` prints them as
// Wavefront OBJ lines or writes an ".obj" file; drawing-mode letter D lays
// them over the view as a wire frame. The triangulation is made afresh from
// the arena every time it is drawn or exported.
//
// The construction is the sweep-hull one: points are added in order of
// their distance from the seed triangle's circumcentre, each joined to the
// hull edges it sees, which a hash of hull points by pseudo-angle finds, and
// the new edges are made Delaunay by flips driven by an explicit stack. Its
// triangle order and orientation are part of what the command writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kDelaunayNone = static_cast<size_t>(-1);

struct DelaunayState {
    bool success = false;     // the last triangulation produced triangles
    double line_width = 1.0;  // of the overlay
};
extern DelaunayState delaunay_state;

class DelaunayTriangulation {
public:
    // Triangulates the points (x0, y0, x1, y1, ...); sets the success flag.
    explicit DelaunayTriangulation(const std::vector<double>& coordinates);

    const std::vector<double>& coords;
    std::vector<size_t> triangles;   // three point indices per triangle
    std::vector<size_t> halfedges;   // the twin of each half-edge, or none

    size_t triangle_count() const { return triangles.size() / 3; }

private:
    void construct();
    size_t add_triangle(size_t i0, size_t i1, size_t i2, size_t a, size_t b, size_t c);
    void link(size_t a, size_t b);
    size_t legalize(size_t a);
    size_t hash_key(double x, double y) const;

    // While the triangulation is built: the points in the order they are
    // added, and the hull over those positions (a ring through hull_next_
    // and hull_prev_; a point taken off it is its own hull_next_).
    std::vector<double> pts_;
    std::vector<size_t> hull_prev_, hull_next_, hull_tri_;
    size_t hull_start_ = 0;
    std::vector<size_t> hash_;
    std::vector<size_t> edge_stack_;
    double cx_ = 0, cy_ = 0;
    size_t hash_size_ = 0;
    int64_t steps_ = 0;   // walked and flipped since the last safe point
};

// The overlay of drawing-mode letter D.
void delaunay_draw();
// The OBJ lines of the triangulated beads: reported (NAME null and WRITE
// false) or written to NAME, "del.obj" by default, in the working folder.
void delaunay_export_obj(const char* name, bool write);

void register_delaunay_commands();   // delaunay, dela; fills the display pass's slot
