/*
 * Turns points by one of five fixed tiny rotations and, in the last two views, also shifts each
 * coordinate by a hashed amount. choose() stores the rotation and the jitter scaled by the knot's
 * extent, and apply() reads that state for each point; until choose() runs, apply() copies points
 * unchanged. The place tests turn a fraction along a segment into a plane length before comparing
 * it with the tolerance.
 */
#include "invariants/degenerate_views.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

struct ViewSetting {
    double about_x, about_y;  // radians, turned about x first
    double jitter;            // bead displacement, relative to the knot's extent
};
// Row 0 must stay the identity, since apply() copies points for index 0 without using the
// rotation. Rows 3 and 4 repeat the tilts of 1 and 2 with jitter added.
constexpr ViewSetting kViews[kDegenerateViewCount] = {
    {0, 0, 0},
    {1.37e-4, 2.11e-4, 0},
    {-2.93e-4, 1.79e-4, 0},
    {1.37e-4, 2.11e-4, 1e-6},
    {-2.93e-4, 1.79e-4, 1e-6},
};

// Ry(about_y) * Rx(about_x), row-major.
void set_rotation(double* r, double about_x, double about_y) {
    const double cx = std::cos(about_x), sx = std::sin(about_x);
    const double cy = std::cos(about_y), sy = std::sin(about_y);
    const double m[9] = {cy, sy * sx, sy * cx, 0, cx, -sx, -sy, cy * sx, cy * cx};
    std::memcpy(r, m, sizeof m);
}

// A fixed pseudo-random value in [-1, 1] for the point and axis, of its own
// for every view.
double jitter_value(int view, int point, int axis) {
    // Three keys per point, with the view from bit 40 up, keep every view, point and axis
    // distinct.
    uint64_t x = (static_cast<uint64_t>(view) << 40) + static_cast<uint64_t>(point) * 3 +
                 static_cast<uint64_t>(axis) + 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    x ^= x >> 31;
    // The top 53 bits over 2^52 give [0, 2), so a shifted value of 2^52 yields 0.
    return static_cast<double>(x >> 11) / static_cast<double>(1ULL << 52) - 1;
}

}  // namespace

void DegenerateView::choose(int k, double extent) {
    const ViewSetting& v = kViews[k];
    index_ = k;
    set_rotation(rotation_, v.about_x, v.about_y);
    // The added 1 keeps the displacement nonzero at extent 0; extent 99 gives 1e-4.
    jitter_ = v.jitter * (1 + extent);
}

void DegenerateView::apply(int point, const double* p, double* out) const {
    if (index_ == 0) {
        std::copy(p, p + 3, out);
        return;
    }
    const double* r = rotation_;
    for (int k = 0; k < 3; ++k) {
        // out must not overlap p, whose coordinates are all read again for each row.
        out[k] = r[3 * k] * p[0] + r[3 * k + 1] * p[1] + r[3 * k + 2] * p[2];
        if (jitter_ != 0) out[k] += jitter_ * jitter_value(index_, point, k);
    }
}

bool DegenerateView::tilt_direction(int k, double* direction) {
    const ViewSetting& v = kViews[k];
    // With jitter each bead moves on its own, so no single direction describes the view; direction
    // is left untouched.
    if (v.jitter != 0 || (v.about_x == 0 && v.about_y == 0)) return false;
    double r[9];
    set_rotation(r, v.about_x, v.about_y);
    // Projecting the turned points along z projects the points along the
    // rotation's last row.
    std::copy(r + 6, r + 9, direction);
    return true;
}

double points_extent(const double* points, int count, int stride) {
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int b = 0; b < count; ++b)
        for (int k = 0; k < 3; ++k) {
            const double v = points[static_cast<size_t>(b) * stride + k];
            // The first point seeds the box, so the origin does not count; no points give 0.
            if (b == 0 || v < lo[k]) lo[k] = v;
            if (b == 0 || v > hi[k]) hi[k] = v;
        }
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

// The 1 sets a floor for small coordinates; size 99 gives 1e-9.
double plane_tolerance(double largest_coordinate) { return 1e-11 * (1 + largest_coordinate); }

bool place_at_start(double place, double length, double tolerance) {
    return place * length <= tolerance;
}

bool place_at_end(double place, double length, double tolerance) {
    return (1 - place) * length <= tolerance;
}
