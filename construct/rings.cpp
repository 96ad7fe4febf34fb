#include "construct/rings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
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

struct Spike {
    double d[3];
    double key;
};

}  // namespace

void construct_ring(const double centre[3], const double axis[3], int32_t m, double radius) {
    Vec3 e1, e2;
    vec3_perpendicular(e1, axis);
    vec3_cross(e2, e1, axis);
    vec3_normalize(e1, e1);
    vec3_normalize(e2, e2);
    vec3_scale(e1, e1, radius);
    vec3_scale(e2, e2, radius);
    const int32_t f = arena.bead_count;
    vec3_add(arena.bead_pos[f], centre, e1);
    for (int32_t j = 1; j < m; ++j) {
        const double theta = 2 * M_PI * j / m;
        double* p = arena.bead_pos[f + j];
        for (int a = 0; a < 3; ++a) p[a] = centre[a] + std::cos(theta) * e1[a] + std::sin(theta) * e2[a];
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
    // Round an odd necklace the quarter turns add up to an odd number of
    // right angles; half a twist more lets the last ring meet the first as
    // every ring meets its neighbour.
    if (n % 2 != 0) h += 0.5;
    int32_t beads;
    if (!bead_total(n, m, &beads)) return;
    if (!construct_reserve(beads, n, params.new_)) return;
    if (params.new_) delete_components(0, "all", 1);
    const double dtilt = h * M_PI / n + M_PI / 2, dphi = 2 * M_PI / n;
    const double D = params.D_chain;
    const double radius = 2 * D * params.d_chain * std::sin(dphi / 2);
    for (int32_t k = 0; k < n; ++k) {
        const double phi = k * dphi, tau = tilt + k * dtilt;
        const Vec3 e = {std::cos(phi), std::sin(phi), 0};
        const Vec3 centre = {D * e[0], D * e[1], 0};
        const Vec3 axis = {std::cos(tau) * e[0], std::cos(tau) * e[1], std::sin(tau)};
        construct_ring(centre, axis, m, radius);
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
