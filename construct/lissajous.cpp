/*
 * Builds closed curves from a profile function evaluated at whole multiples of one angle, with a
 * phase on some coordinates. Both constructors settle the bead count, compose the knot's name,
 * have the arena prepared, then place the beads one by one and finish them as a single component.
 */
#include "construct/lissajous.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "construct/construct.h"
#include "construct/torus.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "construct/components.h"
#include "core/util/vec3.h"
#include "model/arena.h"

namespace {

// Reserve, empty when replacing, and name the knot; false when refused.
bool begin_curve(int32_t n, const char* name) {
    // Room is reserved before the old components are deleted, so a refusal keeps the present knot.
    if (!construct_reserve(n, 1, params.new_)) return false;
    if (params.new_) delete_components(0, "all", 1);
    if (params.verbose) message_out("Constructing ");
    arena.knot_name = name;
    if (params.verbose) message_out(std::string(name) + "\n");
    return true;
}

}  // namespace

void construct_lissajous(int32_t nx, int32_t ny, int32_t nz, int32_t n, int count, double phix,
                         double phiy) {
    if (count < 3) {
        complain("!needs at least 3 arguments");
        return;
    }
    // The default is put in before the test, so a small N-torus is refused as well.
    if (count < 6) n = params.N_torus;
    if (n < 10) {
        complain("!too few beads");
        return;
    }
    char name[200];
    snprintf(name, sizeof name, "Lissajous knot of type (%d, %d, %d) with \nphi_x = %.4f, phi_y = %.4f",
             nx, ny, nz, phix, phiy);
    if (!begin_curve(n, name)) return;
    const double R = params.R_torus;
    const WaveFunction C = torus_profile.C;
    // k stops at n - 1 because the angle 2 pi would repeat bead 0 for a profile of that period,
    // such as cos. With n = 100, bead 25 has t = pi / 2.
    for (int32_t k = 0; k < n; ++k) {
        const double t = 2 * M_PI * k / n;
        vec3_set(new_bead(k), R * C(nx * t + phix), R * C(ny * t + phiy), R * C(nz * t));
    }
    finish_component(n, 1);
}

void construct_lissajous2(int32_t a, int32_t b, int32_t c, int32_t d, int32_t n, int count,
                          double phix, double phiy, double phiz) {
    if (count < 4) {
        complain("!needs at least 4 arguments");
        return;
    }
    if (count < 8) n = params.N_torus;
    if (n <= 2) {
        complain("!too few beads");
        return;
    }
    char name[240];
    snprintf(name, sizeof name,
             "2-mode Lissajous knot of type (%d, %d, %d, %d) with \nphi_x = %.4f, phi_y = %.4f, "
             "phi_z = %.4f",
             a, b, c, d, phix, phiy, phiz);
    if (!begin_curve(n, name)) return;
    const double R = params.R_torus;
    const WaveFunction C = torus_profile.C;
    // Halving R keeps the sum of the two z terms within R when the profile stays within 1: both at
    // 1 give z = R.
    for (int32_t k = 0; k < n; ++k) {
        const double t = 2 * M_PI * k / n;
        vec3_set(new_bead(k), R * C(a * t + phix), R * C(b * t + phiy),
                 R / 2 * (C(c * t + phiz) + C(d * t)));
    }
    finish_component(n, 1);
}
