/*
 * Builds random knots, chains and walks in the arena and dispatches the command that chooses among
 * them. The polygon and chain builders share one path: begin_random_component checks the count,
 * reserves room and clears the old knot if asked, then the beads are written by index and
 * finish_component completes the component. The self-avoiding walk instead grows inside the arena
 * one tested bead at a time, while the braid and tangle makers compose text for the interpreter or
 * the tangle calculator to run. The order of the random draws matters throughout: adding or moving
 * one changes what a given seed produces.
 */
#include "construct/random_knots.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "construct/components.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/values.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "dynamics/movers.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "model/knot_memory.h"
#include "model/refine.h"
#include "render/draw.h"
#include "render/scene.h"
#include "tangles/tangle_calc.h"

RandomKnotState random_knots;

namespace {

const char* const kInappropriate = "!inappropriate use of this function, enter the command `help random'";

bool smooth_tubes_on_screen() {
    return graphics_enabled() && (draw_state.show_flags & kShowSmoothTubes);
}

void show_bead_mode_hint() {
    message_out("Note: You might want to click on `beads & cyls' on the Yarnwork Main control panel.\n"
                "      These kinds of knots look funny in this mode.\n");
}

// ((v - centre) / semi-axis)^2, where an axis of no extent adds nothing: its
// coordinate is drawn between equal bounds, so it is the centre's exactly
// (dividing would give 0/0 and reject every draw for ever).
double ellipsoid_term(double v, double centre, double semi_axis) {
    if (semi_axis == 0) return 0;
    const double t = (v - centre) / semi_axis;
    return t * t;
}

// The random braid: a line "braid -str N ..." of NGENS letters.
void random_braid_word(int nwords, int32_t nstrings, int32_t ngens) {
    // Only missing arguments are drawn: with no words both counts are random, with one word the
    // string count is kept and just the length is drawn.
    if (nwords == 0) nstrings = random_int(2, 15);
    if (nwords <= 1) ngens = random_int(5, 21);
    if (nstrings < 2 || ngens < 1) return;
    if (ngens > 260) {
        complainf_int("!too many generators (%d)", ngens);
        return;
    }
    if (nstrings > 26) {
        complainf_int("!too many strings (%d)", nstrings);
        return;
    }
    std::string line = "braid -str " + std::to_string(nstrings) + " ";
    char before = 0;
    for (int32_t k = 0; k < ngens; ++k) {
        char letter;
        // A generator next to its own inverse would cancel: draw again.
        do {
            // N strings have N - 1 generators, so the upper bound, which random_int leaves out, is
            // nstrings - 1: 4 strings give a, b or c. An upper case letter is the inverse of its
            // lower case one.
            letter = static_cast<char>('a' + random_int(0, nstrings - 1));
            if (random_uniform() < 0.5) letter = static_cast<char>(letter - 'a' + 'A');
        } while (before && (letter ^ 0x20) == before);
        line += letter;
        before = letter;
        if ((k + 1) % 50 == 0) line += ' ';
    }
    message_out(line + "\n");
    // execute_command takes a writable, null-terminated buffer, so the line is copied out of the
    // string first.
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    execute_command(text.data());
}

const char* random_tangle_token() {
    // "2" stands twice in the table and every draw of 5 or more gives "1", so these two tokens
    // come up more often than the others.
    static const char* const kTokens[] = {"0", "i", "3", "2", "2"};
    const int32_t k = random_int(0, 8);
    return k < 5 ? kTokens[k] : "1";
}

// A random expression of the tangle calculator, built as a knot and split
// into short cylinders.
void random_tangle_string() {
    std::string expression;
    for (int k = 0; k < 6; ++k) {
        // Each of the six rounds adds one token or, with probability 0.1, two tokens followed by
        // an operator. The deciding number u is drawn before the first token, and that order is
        // part of what a seed repeats.
        const double u = random_uniform();
        expression += random_tangle_token();
        if (u < 0.1) {
            expression += random_tangle_token();
            expression += random_uniform() < 0.75 ? "*" : "#";
        }
        if (random_uniform() < 0.1) expression += "r";
        if (random_uniform() < 0.4) expression += "Z";
    }
    expression += "c";
    if (params.verbose) message_printf("constructing `tangle %s'\n", expression.c_str());
    tcalc_run_string(expression.c_str());
    split_cylinders("", 0, 0, 1, 2.0);
}

// Room for one component of n beads (at least 3), the knot emptied first
// when `new` asks; false after reporting.
bool begin_random_component(int32_t n) {
    if (n <= 2) {
        complain("!too few beads");
        return false;
    }
    // Room is secured before anything is deleted, so a failed reservation leaves the old knot in
    // place.
    if (!construct_reserve(n, 1, params.new_)) return false;
    if (params.new_) delete_components(0, "all", 1);
    return true;
}

void redraw_view() {
    if (graphics_enabled()) call_display_function();
}

}  // namespace

bool random_uniform_knot(int32_t n, const double lo[3], const double hi[3], bool ellipsoid) {
    if (!begin_random_component(n)) return false;
    if (params.verbose)
        message_printf("uniform random knot with %d beads and coords: x in (%.2f, %.2f), y in (%.2f, "
                       "%.2f), z in (%.2f, %.2f)\n",
                       n, lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
    double centre[3], semi[3];
    for (int a = 0; a < 3; ++a) {
        centre[a] = (lo[a] + hi[a]) / 2;
        // The absolute value keeps the semi-axis non-negative when the bounds are given in reverse
        // order.
        semi[a] = std::fabs(hi[a] - lo[a]) / 2;
    }
    for (int32_t k = 0; k < n; ++k) {
        double* p = new_bead(k);
        // Rejection sampling: a point is drawn in the box straight into the bead and drawn again
        // until it falls inside the ellipsoid. With three non-zero extents the ellipsoid fills
        // pi/6, about 0.52, of the box, so a vertex takes about two draws on average. For the
        // plain box the first draw stands.
        for (;;) {
            for (int a = 0; a < 3; ++a) p[a] = random_real(lo[a], hi[a]);
            if (!ellipsoid) break;
            double s = 0;
            for (int a = 0; a < 3; ++a) s += ellipsoid_term(p[a], centre[a], semi[a]);
            if (s <= 1) break;
        }
    }
    finish_component(n, 1);
    if (random_knots.uniform_hints == 0 && params.verbose && smooth_tubes_on_screen()) {
        ++random_knots.uniform_hints;
        show_bead_mode_hint();
    }
    return true;
}

bool random_chain_walk(int32_t n, double step) {
    if (n == 0) n = params.N_torus;
    if (!begin_random_component(n)) return false;
    if (params.verbose)
        message_printf("freely jointed chain with %d beads and segment length %.2f\n", n, step);
    Vec3 point = {0, 0, 0}, d;
    for (int32_t k = 0; k < n; ++k) {
        // The bead is stored before the step is added, so the chain starts at the origin.
        vec3_copy(new_bead(k), point);
        random_unit_vec3(d);
        for (int a = 0; a < 3; ++a) point[a] += step * d[a];
    }
    finish_component(n, 0);
    if (random_knots.chain_hints < 3 && smooth_tubes_on_screen()) {
        ++random_knots.chain_hints;
        show_bead_mode_hint();
    }
    return true;
}

// Works on the last component, which must end the arena and already hold a bead to step from.
// Capacity is not checked here; random_gaussian_walk reserves room for the whole walk beforehand.
bool gaussian_walk_add_bead(int32_t attempts, double mean, double sigma) {
    const int32_t k = arena.bead_count;
    const int c = arena.component_count - 1;
    ComponentRecord& r = arena.components[c];
    // The new bead joins the component before any try, lying on top of its predecessor, because
    // move_is_safe is given its index. A walk of 10 beads gets k = 10 and is counted as 11 during
    // the tries.
    r.last = k;
    ++arena.bead_count;
    relink_all_components();
    double* bead = arena.bead_pos[k];
    const double* before = arena.bead_pos[k - 1];
    vec3_copy(bead, before);
    bool placed = false;
    Vec3 P, d;
    // The inclusive bound gives attempts + 1 tries, so 2000 allows 2001. The counter has 64 bits
    // because a 32-bit one could not pass the largest attempts value. A negative value allows no
    // try, and the bead is reported as not placed.
    for (int64_t t = 0; t <= static_cast<int64_t>(attempts) && !placed; ++t) {
        // A wide sigma can make the length negative; the step then runs against d, which is just
        // as random a direction.
        const double length = mean + sigma * random_normal();
        random_unit_vec3(d);
        for (int a = 0; a < 3; ++a) P[a] = before[a] + length * d[a];
        // From animal 2 on the view is redrawn at every try; any non-zero value redraws once the
        // bead is placed.
        if (params.animal >= 2) redraw_view();
        placed = move_is_safe(P, k, k - 1, c) != 0;
    }
    if (!placed) {
        complainf_int("!can't place bead after %d attempts", attempts);
        // Takes back the provisional bead in both the record and the arena count, then relinks so
        // that the walk ends at k - 1 again.
        r.last = k - 1;
        --arena.bead_count;
        relink_all_components();
        return false;
    }
    vec3_copy(bead, P);
    params.dirty = 1;
    if (params.animal) redraw_view();
    return true;
}

void random_gaussian_walk(int32_t n, double mean, double sigma, int32_t attempts) {
    if (n < 3) {
        complain("!too few beads");
        return;
    }
    if (!construct_reserve(n, 1, 1)) return;
    // The walk replaces the knot whatever `new` says.
    delete_components(0, "all", 1);
    vec3_set(new_bead(0), 0, 0, 0);
    // The first step is fixed, mean along x, so sigma and the safety test apply from the third
    // bead on.
    vec3_set(new_bead(1), mean, 0, 0);
    finish_component(2, 0);
    // The first bead that can't be placed ends the walk, and those before it stay: a failure at k
    // = 40 leaves 40 beads.
    for (int32_t k = 2; k < n; ++k)
        if (!gaussian_walk_add_bead(attempts, mean, sigma)) break;
    knot_changed();
}

void random_command(COMMAND_ARGS) {
    undo_checkpoint();
    // words counts arguments from 1 but ivals and rvals from 0, so words[1] is the keyword and
    // ivals[1] the value of the word after it.
    const char* w = words[1];
    const int count = nargs - 1;   // the words after the keyword
    if (abbrev_match(w, "tangle")) {
        random_tangle_string();
    } else if (abbrev_match(w, "braid")) {
        random_braid_word(count, ivals[1], ivals[2]);
    } else if (abbrev_match(w, "gaussian")) {
        int32_t n = params.N_torus, attempts = 2000;
        double mean = 3.0, sigma = 1.0;
        if (count >= 1) n = ivals[1];
        if (count >= 2) mean = rvals[2];
        if (count >= 3) sigma = rvals[3];
        if (count >= 4) attempts = ivals[4];
        random_gaussian_walk(n, mean, sigma, attempts);
    } else if (abbrev_match(w, "test")) {
        random_vector_histogram(ivals[1], count >= 1);
    } else if (abbrev_match(w, "uniform") || abbrev_match(w, "euniform")) {
        int32_t n = params.N_torus;
        double lo[3] = {-10, -10, -10}, hi[3] = {10, 10, 10};
        switch (count) {
            case 0:
                break;
            case 1:
                n = ivals[1];
                break;
            case 2:
            case 3:
                n = ivals[1];
                // "uniform 50 8" spans -8 to 8 on each axis, and "uniform 50 2 8" spans 2 to 8.
                for (int a = 0; a < 3; ++a) {
                    lo[a] = count == 2 ? -rvals[2] : rvals[2];
                    hi[a] = count == 2 ? rvals[2] : rvals[3];
                }
                break;
            case 6:
            case 7: {
                // Bounds come as low and high pairs for x, y and z. With a leading bead count they
                // start one place later: for seven words, y (a = 1) reads rvals[4] and rvals[5].
                const int first = count == 6 ? 1 : 2;   // index of X0
                if (count == 7) n = ivals[1];
                for (int a = 0; a < 3; ++a) {
                    lo[a] = rvals[first + 2 * a];
                    hi[a] = rvals[first + 2 * a + 1];
                }
                break;
            }
            default:
                complain(kInappropriate);
                return;
        }
        if (n == 0) n = params.N_torus;
        // Both keywords share the argument reading above; only the first letter tells the
        // ellipsoid from the box.
        random_uniform_knot(n, lo, hi, w[0] == 'e');
    } else if (abbrev_match(w, "chain")) {
        if (count > 2) {
            complain(kInappropriate);
            return;
        }
        random_chain_walk(count >= 1 ? ivals[1] : params.N_torus, count >= 2 ? rvals[2] : 1.0);
    } else {
        complainf("!unknown option `%s', choose from: tangle  braid  gaussian  uniform  chain", w);
    }
}
