#include "construct/rings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "construct/components.h"
#include "construct/modify.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "model/knot_memory.h"
#include "model/load.h"

ChainState chain_state;

namespace {

// A product of counts in 64 bits: false after reporting when it is more
// beads than any arena holds.
bool bead_total(int64_t a, int64_t b, int32_t* total) {
    const int64_t t = a * b;
    if (t > INT32_MAX) {
        complain_printf("!too many beads (%lld) to make construction", static_cast<long long>(t));
        return false;
    }
    *total = static_cast<int32_t>(t);
    return true;
}

// The fibre over a point this close to the north pole is the z axis, which
// runs through the point the 3-sphere is projected from: it is no closed
// curve, and 1 - w below reaches 0 where cos(theta/2) sin t = 1.
bool fibre_is_axis(double theta) { return std::fabs(std::cos(theta / 2)) >= 1 - 1e-12; }

// Twice the stereographic projection, from (0, 0, 0, 1), of the great
// circle (sin(theta/2) e^{i(phi+t)}, cos(theta/2) e^{it}) of the 3-sphere.
void build_fibre(double theta, double phi) {
    const int32_t n = params.N_torus;
    if (!construct_reserve(n, 1, params.new_)) return;
    if (params.new_) delete_components(0, "all", 1);
    const double s = std::sin(theta / 2), co = std::cos(theta / 2);
    for (int32_t k = 0; k < n; ++k) {
        const double t = 2 * M_PI * k / n, w = co * std::sin(t);
        const double f = 2 / (1 - w);
        vec3_set(new_bead(k), f * s * std::cos(phi + t), f * s * std::sin(phi + t), f * co * std::cos(t));
    }
    finish_component(n, 1);
}

double polar_angle(double x, double y, double z) { return std::atan2(std::hypot(x, y), z); }

// One round ring: its centre and the two radius vectors of its plane.
struct RingShape {
    Vec3 centre, e1, e2;
    int32_t m;
};

RingShape ring_shape(const double centre[3], const double axis[3], int32_t m, double radius) {
    RingShape r;
    vec3_copy(r.centre, centre);
    vec3_perpendicular(r.e1, axis);
    vec3_cross(r.e2, r.e1, axis);
    vec3_normalize(r.e1, r.e1);
    vec3_normalize(r.e2, r.e2);
    vec3_scale(r.e1, r.e1, radius);
    vec3_scale(r.e2, r.e2, radius);
    r.m = m;
    return r;
}

void ring_point(const RingShape& r, int32_t j, double* p) {
    if (j == 0) {
        vec3_add(p, r.centre, r.e1);
        return;
    }
    const double theta = 2 * M_PI * j / r.m;
    for (int a = 0; a < 3; ++a) p[a] = r.centre[a] + std::cos(theta) * r.e1[a] + std::sin(theta) * r.e2[a];
}

// The ring radius, as a fraction of the distance between neighbouring
// centres, of chains whose rings of `d-chain` would not interlock cleanly.
constexpr double kFittedRingFraction = 0.94;

struct ChainShape {
    int32_t n, m;
    double D, radius, tilt, dtilt;
};

// Ring k of the necklace: its centre on the circle of radius D and its
// axis, turned in the plane of the radial direction and z.
void chain_ring_place(const ChainShape& c, int32_t k, Vec3 centre, Vec3 axis) {
    const double dphi = 2 * M_PI / c.n;
    const double phi = k * dphi, tau = c.tilt + k * c.dtilt;
    const Vec3 e = {std::cos(phi), std::sin(phi), 0};
    vec3_set(centre, c.D * e[0], c.D * e[1], 0);
    vec3_set(axis, std::cos(tau) * e[0], std::cos(tau) * e[1], std::sin(tau));
}

// How polygon b meets the flat disc of the regular polygon a (whose unit
// normal is axis): the signed number of times b passes through the disc,
// which is their linking number, and whether b touches a itself. A point
// both share lies in a's plane, so the points where b meets that plane
// decide both.
struct DiscPassage {
    int linking = 0;
    bool touches = false;
};

DiscPassage pass_through_disc(const RingShape& a, const Vec3 axis, const std::vector<std::array<double, 3>>& b) {
    DiscPassage out;
    const double radius = vec3_length(a.e1);
    const double tol = 1e-9 * radius;
    Vec3 u, v;
    vec3_normalize(u, a.e1);
    vec3_normalize(v, a.e2);
    const double sector = 2 * M_PI / a.m;
    // Distance of the in-plane point (x, y) to the rim, and whether it lies
    // inside. The nearest rim point is on the edge of the point's sector or
    // on one of the two beside it.
    auto rim = [&](double x, double y, bool* inside) {
        double phi = std::atan2(y, x);
        if (phi < 0) phi += 2 * M_PI;
        const int s = static_cast<int>(phi / sector) % a.m;
        const double mid = (s + 0.5) * sector;
        *inside = x * std::cos(mid) + y * std::sin(mid) < radius * std::cos(sector / 2);
        double best = 1e300;
        for (int k = s - 1; k <= s + 1; ++k) {
            const double x0 = radius * std::cos(k * sector), y0 = radius * std::sin(k * sector);
            const double x1 = radius * std::cos((k + 1) * sector), y1 = radius * std::sin((k + 1) * sector);
            const double dx = x1 - x0, dy = y1 - y0;
            double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(x - x0 - t * dx, y - y0 - t * dy));
        }
        return best;
    };
    auto in_plane = [&](const double* p, double* x, double* y) {
        Vec3 d;
        vec3_sub(d, p, a.centre);
        *x = vec3_dot(d, u);
        *y = vec3_dot(d, v);
    };
    const size_t nb = b.size();
    for (size_t i = 0; i < nb; ++i) {
        const double* p = b[i].data();
        const double* q = b[(i + 1) % nb].data();
        Vec3 dp, dq;
        vec3_sub(dp, p, a.centre);
        vec3_sub(dq, q, a.centre);
        const double sp = vec3_dot(dp, axis), sq = vec3_dot(dq, axis);
        double x, y;
        bool inside;
        if (std::fabs(sp) <= tol) {
            in_plane(p, &x, &y);
            if (rim(x, y, &inside) <= tol) out.touches = true;
        }
        if (std::fabs(sp) <= tol && std::fabs(sq) <= tol) {
            // An edge in the plane: clear of the rim only when it keeps
            // within the inner circle or outside the outer one.
            double x2, y2;
            in_plane(q, &x2, &y2);
            const double inner = radius * std::cos(sector / 2) - tol;
            const bool within = std::hypot(x, y) < inner && std::hypot(x2, y2) < inner;
            const double dx = x2 - x, dy = y2 - y;
            double t = -(x * dx + y * dy) / std::max(dx * dx + dy * dy, 1e-300);
            t = std::clamp(t, 0.0, 1.0);
            const bool beyond = std::hypot(x + t * dx, y + t * dy) > radius + tol;
            if (!within && !beyond) out.touches = true;
        }
        if ((sp >= 0) == (sq >= 0)) continue;
        const double t = sp / (sp - sq);
        Vec3 cross_at;
        for (int k = 0; k < 3; ++k) cross_at[k] = p[k] + t * (q[k] - p[k]);
        in_plane(cross_at, &x, &y);
        if (rim(x, y, &inside) <= tol) out.touches = true;
        if (inside) out.linking += sq > sp ? 1 : -1;
    }
    return out;
}

// Empty when every ring links its two neighbours once, links no other ring
// and meets none; otherwise what goes wrong first.
std::string chain_fault(const ChainShape& c) {
    std::vector<RingShape> rings;
    std::vector<std::array<double, 3>> axes;
    std::vector<std::vector<std::array<double, 3>>> points(c.n, std::vector<std::array<double, 3>>(c.m));
    for (int32_t k = 0; k < c.n; ++k) {
        Vec3 centre, axis;
        chain_ring_place(c, k, centre, axis);
        rings.push_back(ring_shape(centre, axis, c.m, c.radius));
        axes.push_back({axis[0], axis[1], axis[2]});
        for (int32_t j = 0; j < c.m; ++j) ring_point(rings[k], j, points[k][j].data());
    }
    // Rings whose centres lie more than two radii apart are held apart by
    // their balls; the centres draw apart with the index gap up to n/2.
    // Neighbours are always looked at: they must interlock.
    for (int32_t gap = 1; gap <= c.n / 2; ++gap) {
        if (gap > 1 && 2 * c.D * std::sin(M_PI * gap / c.n) > 2 * c.radius * (1 + 1e-9)) break;
        for (int32_t i = 0; i < c.n; ++i) {
            const int32_t j = (i + gap) % c.n;
            if (2 * gap == c.n && j < i) continue;  // the opposite pair once
            const DiscPassage pass = pass_through_disc(rings[i], axes[i].data(), points[j]);
            const int a = std::min(i, j), b = std::max(i, j);
            if (pass.touches) return format_text("rings %d and %d would meet", a, b);
            if (gap == 1 && std::abs(pass.linking) != 1)
                return format_text("neighbouring rings %d and %d would not interlock", a, b);
            if (gap > 1 && pass.linking != 0) return format_text("rings %d and %d would interlock", a, b);
        }
    }
    return "";
}

struct Spike {
    double d[3];
    double key;
};

}  // namespace

void construct_ring(const double centre[3], const double axis[3], int32_t m, double radius) {
    const RingShape ring = ring_shape(centre, axis, m, radius);
    const int32_t f = arena.bead_count;
    ring_point(ring, 0, arena.bead_pos[f]);
    for (int32_t j = 1; j < m; ++j) {
        double* p = arena.bead_pos[f + j];
        ring_point(ring, j, p);
        if (vec3_equal(p, arena.bead_pos[f + j - 1])) message_out("zero length cylinder in `construct_ring'!!!\n");
    }
    for (int32_t j = 0; j < m; ++j) {
        arena.bead_prev[f + j] = f + j - 1;
        arena.bead_next[f + j] = f + j + 1;
    }
    arena.bead_prev[f] = f + m - 1;
    arena.bead_next[f + m - 1] = f;
    ComponentRecord& r = arena.components[arena.component_count];
    r.first = f;
    r.last = f + m - 1;
    r.closed = 1;
    r.name[0] = '\0';
    arena.bead_count += m;
    arena.component_count += 1;
}

void construct_chain(int32_t n, int32_t m, int count, double h, double angle) {
    if (count == 0) {
        n = 12;
        m = 9;
    } else if (n < 4) {
        complainf_int("!can't make a chain with %d components", n);
        return;
    }
    if (count == 1) {
        m = 9;
    } else if (count >= 2 && m <= 3) {
        complainf_int("!can't make chains with %d beads in each ring", m);
        return;
    }
    double tilt = M_PI / 2;
    if (count >= 4) tilt += angle * M_PI / 180;
    if (count < 3) h = 0;
    if (std::round(h) != h && !chain_state.warned_non_integral) {
        chain_state.warned_non_integral = true;
        message_out("non-integral number of half-twists may cause weirdness!\n");
    }
    const double asked_twists = h;
    // Round an odd necklace the quarter turns add up to an odd number of
    // right angles; half a twist more lets the last ring meet the first as
    // every ring meets its neighbour.
    if (n % 2 != 0) h += 0.5;
    const double dtilt = h * M_PI / n + M_PI / 2;
    // Neighbouring rings are turned against each other by dtilt about the
    // necklace; at a whole half turn they lie in one plane and cut through
    // each other, and no other tilt gives that many twists.
    if (std::fabs(std::remainder(dtilt, M_PI)) < 1e-9) {
        complain_printf("!a chain of %d rings can't take %g half-twists: neighbouring rings would lie in one plane",
                        n, asked_twists);
        return;
    }
    int32_t beads;
    if (!bead_total(n, m, &beads)) return;
    if (!construct_reserve(beads, n, params.new_)) return;
    const double D = params.D_chain, dphi = 2 * M_PI / n;
    const double spacing = 2 * D * std::sin(dphi / 2);  // between neighbouring centres
    ChainShape shape = {n, m, D, 2 * D * params.d_chain * std::sin(dphi / 2), tilt, dtilt};
    std::string fault = chain_fault(shape);
    if (!fault.empty()) {
        // Four rings, or rings of few beads, can reach past their
        // neighbours' discs or into the rings beyond: larger rings turned
        // by 45 degrees more interlock cleanly in every such case found.
        ChainShape fitted = shape;
        fitted.radius = kFittedRingFraction * spacing;
        fitted.tilt += M_PI / 4;
        if (!chain_fault(fitted).empty()) {
            complain_printf("!can't make a chain of %d rings of %d beads: %s", n, m, fault.c_str());
            return;
        }
        if (params.verbose)
            message_printf("with rings of radius %.4f %s; the chain has rings of radius %.4f, turned 45 degrees "
                           "further\n",
                           shape.radius, fault.c_str(), fitted.radius);
        shape = fitted;
    }
    if (params.new_) delete_components(0, "all", 1);
    for (int32_t k = 0; k < n; ++k) {
        Vec3 centre, axis;
        chain_ring_place(shape, k, centre, axis);
        construct_ring(centre, axis, m, shape.radius);
    }
    if (params.auto_colour) spread_component_hues();
    knot_changed();
}

void construct_hopf_fibre(int count, double a, double b, double c) {
    if (count >= 2) {
        undo_checkpoint();
        double theta, phi;
        if (count == 3) {
            theta = polar_angle(a, b, c);
            phi = std::atan2(b, a);
        } else {
            theta = a * M_PI / 180;
            phi = b * M_PI / 180;
        }
        if (fibre_is_axis(theta)) {
            complain("!the fibre over the north pole is the z axis, not a closed curve");
            return;
        }
        build_fibre(theta, phi);
        return;
    }
    const int32_t B = arena.bead_count;
    int32_t beads;
    if (!bead_total(params.N_torus, B, &beads)) return;
    if (!construct_reserve(beads, B, 1) || B < 1) return;
    const int32_t keep_new = params.new_;
    params.new_ = 0;
    save_bead_positions();
    std::vector<std::array<double, 3>> points(B);
    for (int32_t i = 0; i < B; ++i)
        for (int a = 0; a < 3; ++a) points[i][a] = arena.bead_prev_pos[i][a];
    delete_components(0, "all", 1);
    int32_t skipped = 0;
    for (const auto& p : points) {
        const double theta = polar_angle(p[0], p[1], p[2]);
        if (fibre_is_axis(theta)) {
            ++skipped;
            continue;
        }
        build_fibre(theta, std::atan2(p[1], p[0]));
    }
    params.new_ = keep_new;
    if (skipped)
        message_printf("%d bead%s straight above the origin skipped: the fibre there is the z axis\n", skipped,
                       skipped == 1 ? "" : "s");
}

void construct_hedgehog(int32_t n, int count, double L) {
    if (params.Debug) {
        printf("hh: %d %f %d\n", n, L, count);
        fflush(stdout);
    }
    if (count == 0) n = params.N_torus;
    if (count <= 1) L = 1.0;
    if (n < 6) {
        complainf_int("alarming number (%d) of vertices requested", n);
        return;
    }
    const int32_t k = n / 2, beads = 2 * k;
    if (!construct_reserve(beads, 1, params.new_)) return;
    if (params.new_) delete_components(0, "all", 1);
    // Every spike is walked once outwards and once inwards, in a random
    // order: the edges sum to zero, so the polygon closes with an edge of
    // length L too.
    std::vector<Spike> spikes;
    spikes.reserve(beads);
    for (int32_t i = 0; i < k; ++i) {
        Vec3 d;
        random_unit_vec3(d);
        Spike out = {{L * d[0], L * d[1], L * d[2]}, random_uniform()};
        Spike in = {{-L * d[0], -L * d[1], -L * d[2]}, random_uniform()};
        spikes.push_back(out);
        spikes.push_back(in);
    }
    std::stable_sort(spikes.begin(), spikes.end(), [](const Spike& x, const Spike& y) { return x.key > y.key; });
    vec3_set(new_bead(0), 0, 0, 0);
    for (int32_t i = 1; i < beads; ++i) vec3_add(new_bead(i), new_bead(i - 1), spikes[i].d);
    finish_component(beads, 1);
}

void chain_command(COMMAND_ARGS) { construct_chain(ivals[0], ivals[1], nargs, rvals[2], rvals[3]); }

void hopf_command(COMMAND_ARGS) { construct_hopf_fibre(nargs, rvals[0], rvals[1], rvals[2]); }

void hedgehog_command(COMMAND_ARGS) { construct_hedgehog(ivals[0], nargs, rvals[1]); }
