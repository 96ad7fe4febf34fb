#include "construct/torus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>

#include "construct/construct.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "construct/components.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/transform.h"

namespace {

constexpr double kTwoOverPi = 0.6366197723675814;

double plain_cos(double x) { return std::cos(x); }
double plain_sin(double x) { return std::sin(x); }

// Pairs of crossing number at most c: for d = p - 1, the q with
// p <= q <= c / d.
int64_t pairs_up_to(int64_t c) {
    int64_t count = 0;
    for (int64_t d = 1; d * (d + 1) <= c; ++d) count += c / d - d;
    return count;
}

int32_t random_p() { return random_int(2, 9); }

// Beads per component that keep the crossings of the (p, q) curve of g
// components. Each component traces the (p/g, q/g) curve, whose windings
// the automatic count 3 max + p + q + 10 of that curve keeps apart; with
// fewer beads the samples skip round the tube or the axis and make another
// knot (80 beads on the (2, 41) curve make the (2, 39) one). The link's p
// turns about the axis lie some 2 pi d / p apart on the tube, while a chord
// dips inwards by about rho (pi p / T)^2 / 2 for T beads in all where the
// next turn's beads do not, so many turns need T to grow as p^(3/2). The
// factor and the 12 turns up to which the curve's own count is enough are
// measured on the torus of the default shape, for every p and q up to 100.
int64_t beads_keeping_crossings(int64_t p, int64_t q, int64_t g) {
    const int64_t pc = p / g, qc = q / g;
    const int64_t of_curve = 3 * std::max(pc, qc) + pc + qc + 10;
    const double turns = static_cast<double>(p), few = 12;
    if (turns <= few) return of_curve;
    const double more = 2.2 * (turns * std::sqrt(turns) - few * std::sqrt(few));
    return of_curve + static_cast<int64_t>(std::ceil(more / static_cast<double>(g)));
}

}  // namespace

TorusProfile torus_profile = {plain_cos, plain_sin};

double tri_cos(double x) { return std::asin(std::sin(x + M_PI / 2)) * kTwoOverPi; }
double tri_sin(double x) { return std::asin(std::sin(x)) * kTwoOverPi; }
double square_cos(double x) { return tri_cos(x) <= 0 ? -1.0 : 1.0; }
double square_sin(double x) { return tri_sin(x) <= 0 ? -1.0 : 1.0; }
double chirp_tri_cos(double x) { return std::asin(std::sin(x * x + M_PI / 2)) * kTwoOverPi; }
double chirp_tri_sin(double x) { return std::asin(std::sin(x * x)) * kTwoOverPi; }

void set_torus_wave_functions(int k) {
    switch (k) {
        case 0: torus_profile = {plain_cos, plain_sin}; break;
        case 1: torus_profile = {tri_cos, tri_sin}; break;
        case 2: torus_profile = {square_cos, square_sin}; break;
        case 3: torus_profile = {chirp_tri_cos, chirp_tri_sin}; break;
        default: complainf_int("!unknown option `%d'", k); break;
    }
}

void reset_torus_profile() { set_torus_wave_functions(0); }

// The crossing number of a pair p <= q is q(p - 1), so the pairs of level c
// are the divisors d = p - 1 of c with d(d + 1) <= c. The level of an index
// is found by bisection over the count of pairs up to a level, so a large
// index costs little.
bool torus_pair_of_index(int64_t index, int64_t* p, int64_t* q) {
    if (index < 2) return false;
    const int64_t rank = index - 1;   // 1 is the first pair of the list
    int64_t lo = 2, hi = rank + 2;    // pairs_up_to(c) >= c - 1
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (pairs_up_to(mid) >= rank)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int64_t c = lo;
    int64_t left = rank - pairs_up_to(c - 1);
    for (int64_t d = 1; d * (d + 1) <= c; ++d) {
        if (c % d != 0) continue;
        if (--left == 0) {
            *p = d + 1;
            *q = c / d;
            return true;
        }
    }
    return false;
}

void construct_torus_knot(const char* word, int32_t p_arg, int32_t q_arg, int32_t n, int count,
                          double R, double d, double phi, double rot) {
    const char* w = word ? word : "";
    if (abbrev_match(w, "function")) {
        set_torus_wave_functions(q_arg);
        return;
    }
    if (count > 7) {
        complain("!incorrect number of arguments");
        return;
    }
    int64_t p = p_arg, q = q_arg;
    if (count == 0) p = random_p();
    if (count <= 1) q = random_int(static_cast<int32_t>(p), static_cast<int32_t>(3 * p + 1));
    if (count <= 2) n = params.N_torus;
    int64_t automatic = 0;
    if (count <= 3) {
        automatic = n <= 0 ? 1 - static_cast<int64_t>(n) : 0;
        R = params.R_torus;
        d = params.d_torus;
        phi = params.phi_torus;
        rot = params.rot_torus;
    } else {
        if (count < 5) d = params.d_torus;
        if (count < 6) phi = params.phi_torus;
        if (count < 7) rot = params.rot_torus;
    }
    if (count >= 2 && strcmp(w, "number") == 0) {
        const int32_t index = q_arg;
        if (index <= 0) {
            p = random_p();
            q = random_int(static_cast<int32_t>(p) + 1, static_cast<int32_t>(3 * p + 1));
        } else if (index == 1) {
            p = q = 1;
        } else {
            torus_pair_of_index(index, &p, &q);
        }
    } else {
        if (p == 0) p = random_p();
        if (q == 0) q = random_int(static_cast<int32_t>(p), static_cast<int32_t>(3 * p + 1));
    }
    const int64_t p_signed = p, q_signed = q;
    double sigma = 1;
    if (p < 0) sigma = -sigma, p = -p;
    if (q < 0) sigma = -sigma, q = -q;
    if (p == 0 || q == 0 || (R == 0 && d == 0)) {
        complain("!bad value for parameter");
        return;
    }
    const int64_t g = std::gcd(p, q);
    int64_t m = n / g;
    const int64_t M = 3 * std::max(p, q) + p + q + 10;
    const int64_t kept = beads_keeping_crossings(p, q, g);
    const int64_t asked = m * g;
    bool raised = false;   // the default count gave way to the one the curve needs
    if (automatic == 1) {
        m = std::max(M, kept);
    } else if (automatic >= 2) {
        m = std::max({static_cast<int64_t>(params.N_torus), M, kept});
    } else if (m < kept && count <= 2) {
        m = kept;
        raised = true;
    }
    if (m <= 2) {
        complain("!less than 3 beads per component");
        return;
    }
    const int64_t total = m * g;
    if (total > INT32_MAX || g > INT32_MAX) {
        complain_printf("!too many beads (%lld) to make construction", static_cast<long long>(total));
        return;
    }
    if (!construct_reserve(static_cast<int32_t>(total), static_cast<int32_t>(g), params.new_)) return;
    if (params.new_) delete_components(0, "all", 1);

    char text[200];
    if (g == 1)
        snprintf(text, sizeof text, "torus knot (%lld, %lld)", static_cast<long long>(p_signed),
                 static_cast<long long>(q_signed));
    else
        snprintf(text, sizeof text, "%lld-component torus link (%lld, %lld)",
                 static_cast<long long>(g), static_cast<long long>(p_signed),
                 static_cast<long long>(q_signed));
    arena.knot_name = text;
    std::string report = text;
    if (count >= 4) {
        char extra[160];
        snprintf(extra, sizeof extra, " (%lld beads, R = %f, d = %f)", static_cast<long long>(total), R, d);
        report += extra;
    }
    if (params.verbose) message_out("Constructing " + report + "\n");
    // The pair leads, so that the warnings of different pairs are not taken
    // for repeats of one.
    const char* kind = g == 1 ? "knot" : "link";
    if (raised)
        message_printf("(%lld, %lld) torus %s: %lld beads may lose crossings, using %lld\n",
                       static_cast<long long>(p_signed), static_cast<long long>(q_signed), kind,
                       static_cast<long long>(asked), static_cast<long long>(total));
    else if (automatic == 0 && m < kept)
        complain_printf("(%lld, %lld) torus %s: %lld beads may lose crossings, %lld keep them",
                        static_cast<long long>(p_signed), static_cast<long long>(q_signed), kind,
                        static_cast<long long>(total), static_cast<long long>(kept * g));

    const int32_t T = static_cast<int32_t>(total);
    const double rot_rad = rot * M_PI / 180, phi_rad = phi * M_PI / 180;
    for (int32_t k = 0; k < T; ++k) {
        const double t = static_cast<double>(k) / T;
        const double alpha = 2 * M_PI * p * t + rot_rad;
        const double beta = 2 * M_PI * q * t + phi_rad;
        const double rho = R + d * torus_profile.C(beta);
        vec3_set(arena.bead_pos[arena.bead_count + k], rho * std::cos(alpha), rho * std::sin(alpha),
                 sigma * d * torus_profile.S(beta));
    }
    const int first_component = arena.component_count;
    for (int64_t j = 0; j < g; ++j) finish_component(static_cast<int32_t>(m), 1);
    // Every component traced the same (p/g, q/g) curve; turning component j
    // by j steps of a (q/g)-th turn divided among the g strands makes them
    // the link's other strands.
    if (g > 1) {
        const double step = (360.0 / static_cast<double>(q / g)) / static_cast<double>(g);
        for (int64_t j = 1; j < g; ++j)
            rotate_knot_xyz(first_component + static_cast<int>(j), 'z', static_cast<double>(j) * step);
    }
}

void construct_nth_torus_knot(int32_t index, int32_t* p_out, int32_t* q_out) {
    delete_components(0, "all", 1);
    int64_t p = 1, q = 1;
    if (index < 1) {
        p = random_p();
        q = random_int(static_cast<int32_t>(p) + 1, static_cast<int32_t>(3 * p + 1));
    } else if (index > 1) {
        torus_pair_of_index(index, &p, &q);
    }
    const int32_t saved_panic = params.panic;
    params.panic = 0;
    construct_torus_knot("", static_cast<int32_t>(p), static_cast<int32_t>(q), 0, 3, 0, 0, 0, 0);
    params.panic = saved_panic;
    if (p_out) *p_out = static_cast<int32_t>(p);
    if (q_out) *q_out = static_cast<int32_t>(q);
}
