/*
 * Grows a random curve of unit steps round the z axis and adds it to the arena as one component.
 * spool_command either changes the closed setting in `spool_state` or reads the sizes, prepares
 * the arena and lets spool_solve write straight into it. The solver draws each point's distance
 * from the axis and height first, then picks the turn that makes the step 1 long. finish_component
 * runs only if all steps succeeded.
 */
#include "construct/spool.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "construct/components.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/values.h"
#include "core/util/random.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "model/info_commands.h"
#include "model/meta.h"

SpoolState spool_state;

// Needs room for n points in P and starts from a fixed point on the x axis, which matches phi = 0.
// After a failure the points written so far stay in P.
bool spool_solve(int32_t n, double (*P)[3], double R, double r, double h) {
    P[0][0] = 1.5;
    P[0][1] = 0;
    P[0][2] = 0;
    if (r + 1 > R) {
        complain("!invalid parameters");
        return false;
    }
    // The height at which the sphere has radius r + 1. As a cap on t it keeps the curve out of the
    // polar region; R = 10 and r = 1 give about 9.80.
    const double s1 = std::sqrt(R * R - (r + 1) * (r + 1));
    double phi = 0;
    for (int32_t k = 0; k + 1 < n; ++k) {
        const double x = P[k][0], y = P[k][1], z = P[k][2];
        // This test and the one on rho below keep the arguments of the square roots from going
        // negative.
        if (std::fabs(z) > R) {
            complain("!R less than |z_now|");
            return false;
        }
        const double r1 = std::sqrt(R * R - z * z);   // the sphere's radius at this height
        const double rho = std::sqrt(x * x + y * y);
        double rho_next;
        // Away from the walls the window is centred on rho, so a draw of 0.5 leaves it unchanged.
        // Within h of a wall the window starts at that wall instead.
        if (rho >= r + h && rho <= r1 - h)
            rho_next = rho - h + 2 * h * random_uniform();
        else if (rho < r + h)
            rho_next = r + 2 * h * random_uniform();    // pushed off the inner cylinder
        else
            rho_next = r1 - 2 * h * random_uniform();   // pulled in from the sphere
        if (rho > R) {
            complain("!R less than r_now");
            return false;
        }
        const double s2 = std::sqrt(R * R - rho * rho);
        const double t = std::fmin(s1, s2);   // the height allowed here
        double z_next;
        // The same scheme for the height, with walls at -t and t. Since t comes from the current
        // rho and not from rho_next, it lags one step behind.
        if (z >= h - t && z <= t - h)
            z_next = z - h + 2 * h * random_uniform();
        else if (z < h - t)
            z_next = -t + 2 * h * random_uniform();
        else
            z_next = t - 2 * h * random_uniform();
        // Zero when either point lies on the axis, where no turn can be worked out.
        const double denominator = 2 * rho_next * rho;
        if (denominator == 0) {
            complain("!divide by zero detected!");
            return false;
        }
        // The law of cosines: the turn about the axis that makes the chord
        // to the next point exactly 1 long.
        const double numerator = (z_next - z) * (z_next - z) + rho * rho + rho_next * rho_next - 1;
        const double q = numerator / denominator;
        // Above 1, the changes in radius and height alone already exceed a unit step; below -1,
        // both points are so near the axis that even half a turn falls short of one.
        if (q > 1 || q < -1) {
            if (params.verbose >= 2) {
                fprintf(stderr, "k=%d\n", k);
                fprintf(stderr, "%f,%f %f\n", x, y, z);
                fprintf(stderr, "r1=%f\n", r1);
                fprintf(stderr, "r_now=%f, r+h=%f r1-h=%f\n", rho, r + h, r1 - h);
                fprintf(stderr, "r_next=%f\n", rho_next);
                fprintf(stderr, " sqrt 1 =%f sqrt 2=%f t_now=%f\n", s1, s2, t);
                fprintf(stderr, "Z_now=%f -t_now+h=%f t_now-h=%f z_now-h=%f\n", z, h - t, t - h, z - h);
                fprintf(stderr, "error in the quotient\n");
                fprintf(stderr, "z_next=%f\n", z_next);
                fprintf(stderr, "num=%f denom=%f quot=%f\n", numerator, denominator, q);
            }
            complain("!illegal value for acos()!");
            return false;
        }
        // acos is never negative, so the curve never turns back. With rho = rho_next = 1.5 and
        // equal heights, q = 3.5 / 4.5 and the turn is about 38.9 degrees.
        phi += std::acos(q);
        P[k + 1][0] = rho_next * std::cos(phi);
        P[k + 1][1] = rho_next * std::sin(phi);
        P[k + 1][2] = z_next;
    }
    return true;
}

void spool_command(COMMAND_ARGS) {
    SpoolState& s = spool_state;
    if (std::string(words[1]) == "closed") {
        // Without a value the setting is only reported; a number is stored as given.
        if (nargs >= 2) s.closed = abbrev_match(words[2], "toggle") ? !s.closed : ivals[1];
        message_out("generating ");
        message_out(s.closed ? "closed" : "open");
        message_out(" spools\n");
        return;
    }
    // Arguments left out take defaults from the right, so R can be given without r or h.
    const int32_t n = nargs >= 1 ? ivals[0] : params.N_torus;
    const double R = nargs >= 2 ? rvals[1] : 10.0;
    const double r = nargs >= 3 ? rvals[2] : 1.0;
    const double h = nargs >= 4 ? rvals[3] : 0.1;
    if (n < 4) {
        complainf_int("!absurd number (%d) of vertices requested", n);
        return;
    }
    if (!construct_reserve(n, 1, params.new_)) return;
    if (params.new_) delete_components(0, "all", 1);
    char description[200];
    snprintf(description, sizeof description, "N = %d, R = %f, r = %f, h = %f", n, R, r, h);
    if (params.verbose) message_printf("%s\n", description);
    knot_name_set(description);
    if (!spool_solve(n, arena.bead_pos + arena.bead_count, R, r, h)) {
        complain("!construction failed for some reason");
        return;
    }
    // The solver fixes the n - 1 steps between successive points only; the distance from the last
    // point back to the first is left to chance.
    finish_component(n, s.closed);
    meta_set_number("R", R);
    meta_set_number("r", r);
    meta_set_number("h", h);
}
