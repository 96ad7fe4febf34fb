/*
 * Draws open curves along one continuing Lorenz trajectory and handles the `nlorenz` command that
 * sets it up. The command passes pointers to the point in the shared state `lorenz`; a trace moves
 * that point on, and the next curve or search trial picks it up there. A trace also records its
 * points in a ring buffer, from which `setback` can move the start point back. New parameters take
 * effect at the next trace and leave beads already drawn alone.
 */
#include "construct/lorenz.h"

#include <cmath>
#include <cstring>
#include <new>

#include "construct/components.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "model/arena_growth.h"

LorenzState lorenz;

// Puts each bead down before stepping on, so the first bead is the start point itself. The steps
// after the last bead leave the point where one more bead would go, so a following curve goes on
// without repeating a bead.
void lorenz_trace(int32_t n, int32_t skip, double* x, double* y, double* z, double sigma, double r, double b,
                  double dt) {
    LorenzState& L = lorenz;
    const int32_t size = static_cast<int32_t>(L.buffer.size());
    double X = *x, Y = *y, Z = *z;
    for (int32_t i = 0; i < n; ++i) {
        double* p = new_bead(i);
        p[0] = X - L.offset[0];
        p[1] = Y - L.offset[1];
        p[2] = Z - L.offset[2];
        // The buffer takes the point without the offset, so `setback` gives back a true point of
        // the trajectory. The size test also keeps the modulus from being zero.
        if (size > 0) {
            L.buffer[L.write_index] = {X, Y, Z};
            L.write_index = (L.write_index + 1) % size;
        }
        for (int32_t e = 0; e < skip; ++e) lorenz_euler_step(&X, &Y, &Z, sigma, r, b, dt);
    }
    *x = X;
    *y = Y;
    *z = Z;
}

// Trials are successive stretches of one trajectory, not fresh starts: x, y and z move on even
// when a stretch is thrown away.
void lorenz_search_closed_orbit(int32_t ntrials, int32_t nbeads, int32_t skip, double* x, double* y, double* z,
                                double tol, double sigma, double r, double b, double dt) {
    if (!construct_reserve(nbeads, 1, 1)) return;
    // Must be read before the components are deleted below, since the old knot sets the length.
    if (nbeads == 0) nbeads = arena.bead_count;
    if (ntrials < 1) return;
    delete_components(0, "all", 1);
    message_printf("ntrials = %d, nbeads = %d, tolerance = %f, skip = %d\n", ntrials, nbeads, tol, skip);
    // Without beads there is no gap to measure: no stretch can close.
    bool closed = false;
    int32_t trials = 0;
    for (int32_t c = ntrials; c >= 1 && nbeads > 0; --c) {
        // With the count back at 0, each trial overwrites the beads of the one before.
        arena.bead_count = 0;
        lorenz_trace(nbeads, skip, x, y, z, sigma, r, b, dt);
        const double gap = vec3_distance(new_bead(0), new_bead(nbeads - 1));
        // c counts down, so progress shows the thousands still to go: of 25000 trials, c = 25000
        // prints a star and c = 20000 prints 20.
        if (c % 1000 == 0) {
            if (c % 10000 == 0)
                message_printf("%d", c / 1000);
            else
                message_out("*\t");
        }
        // This total runs on from search to search, while `trials` belongs to this one.
        ++lorenz.count;
        ++trials;
        if (gap < tol) {
            closed = true;
            break;
        }
        // Tested after the gap, so a stretch that closes is kept even if an interrupt came during
        // it.
        if (work_interrupted()) break;
    }
    message_out("\n");
    if (closed) {
        finish_component(nbeads, 0);
        return;
    }
    message_printf("can't find a closed orbit after %d trials with tolerance %f\n", trials, tol);
    delete_components(0, "all", 1);
}

static void lorenz_report() {
    const LorenzState& L = lorenz;
    message_printf("Lorenz attractor:\n             initial: (%f, %f, %f)\n", L.point[0], L.point[1], L.point[2]);
    message_printf("             par: sigma = %f, b = %f, r = %f\n", L.sigma, L.b, L.r);
    message_printf("             iter: skip = %d, dt = %f\n", L.skip, L.dt);
    message_printf("             offset: (%f, %f, %f)\n", L.offset[0], L.offset[1], L.offset[2]);
}

// nlorenz [N | par S B R | initial X Y Z | offset X Y Z | iter SKIP DT |
//          buffer N | setback K | count [N] | search NTRIALS NBEADS TOL]
void nlorenz_command(COMMAND_ARGS) {
    LorenzState& L = lorenz;
    // words counts the arguments from 1, ivals and rvals from 0: the value after the keyword is
    // words[2], and also ivals[1] or rvals[1].
    const char* w = words[1];
    const auto is = [w](const char* keyword) { return std::strcmp(w, keyword) == 0; };
    if (nargs == 0) {
        lorenz_report();
    } else if (is("par")) {
        if (nargs >= 4) {
            // Typed in the order sigma, b, r, whereas the trace and the search take sigma, r, b.
            L.sigma = rvals[1];
            L.b = rvals[2];
            L.r = rvals[3];
        } else {
            message_printf("sigma = %f, b = %f, r = %f\n", L.sigma, L.b, L.r);
        }
    } else if (is("initial")) {
        for (int k = 0; k < 3; ++k) L.point[k] = rvals[1 + k];
    } else if (is("offset")) {
        for (int k = 0; k < 3; ++k) L.offset[k] = rvals[1 + k];
    } else if (is("iter")) {
        // Both values are checked before either is stored. A negative dt passes, and follows the
        // system backwards in time.
        if (ivals[1] <= 0 || rvals[2] == 0) {
            complain("!bad values for skip (must be > 0) or dt (must be != 0)");
            return;
        }
        L.skip = ivals[1];
        L.dt = rvals[2];
    } else if (is("buffer")) {
        const int32_t n = ivals[1];
        if (n <= 1) {
            message_out("buffer size too small\n");
            return;
        }
        // The old buffer goes only once the new one is had.
        try {
            std::vector<std::array<double, 3>> fresh(n, std::array<double, 3>{0, 0, 0});
            L.buffer.swap(fresh);
            // The old index could lie past the end of a smaller buffer.
            L.write_index = 0;
        } catch (const std::bad_alloc&) {
            message_out("couldn't get memory for buffer\n");
        }
    } else if (is("setback")) {
        const int64_t size = static_cast<int64_t>(L.buffer.size());
        const int64_t k = ivals[1];
        if (size == 0) {
            complain("!no buffer allocated");
            return;
        }
        // Keeps size - k positive below. With size 5, write_index 2 and k = 3, (5 - 3 + 2) % 5 is
        // slot 4, as the latest beads lie in slots 1, 0 and 4.
        if (k >= size) {
            complain("!parameter too large");
            return;
        }
        // The point stored k beads before the next one to be written.
        const int64_t at = ((size - k + L.write_index) % size + size) % size;
        for (int a = 0; a < 3; ++a) L.point[a] = L.buffer[at][a];
    } else if (is("count")) {
        if (nargs == 2) L.count = ivals[1];
        message_printf("%d\n", L.count);
    } else if (is("search")) {
        lorenz_search_closed_orbit(ivals[1], ivals[2], L.skip, &L.point[0], &L.point[1], &L.point[2], rvals[3],
                                   L.sigma, L.r, L.b, L.dt);
    } else {
        const int32_t n = ivals[0];
        if (n < 5) return;
        // Room is reserved first, so a refusal returns before the current components are deleted.
        if (!construct_reserve(n, 1, params.new_)) return;
        if (params.new_) delete_components(0, "all", 1);
        lorenz_trace(n, L.skip, &L.point[0], &L.point[1], &L.point[2], L.sigma, L.r, L.b, L.dt);
        finish_component(n, 0);
    }
}
