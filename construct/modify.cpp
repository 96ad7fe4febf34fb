/*
 * Rewrites arena.bead_pos directly, without changing how the beads are linked except in `addbead`.
 * Command handlers check their arguments, change the beads and end by marking the scene and the
 * locations dirty. The random moves all go through crankshaft, and bead_prev_pos holds what a
 * refused move returns to, so the positions must be saved before the move that may be refused.
 * `alternate` borrows that same array for its crossing flags, which overwrites the saved
 * positions. SafeMoveCheck lives for one `mangle` run and has to hear of changes made to the knot
 * outside its own question.
 */
#include "construct/modify.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "construct/diagram.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/segments.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "dynamics/bead_deletion.h"
#include "dynamics/bead_weights.h"
#include "dynamics/movers.h"
#include "dynamics/energy.h"
#include "dynamics/lattice_conversion.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "model/geometry.h"
#include "model/knot_memory.h"
#include "model/transform.h"
#include "model/utility_sphere.h"
#include "render/scene.h"

ModifyState modify_state;

namespace {

void mark_moved() {
    params.locdirty = 1;
    params.dirty = 1;
}

bool bead_exists(int b) { return b >= 0 && b < arena.bead_count; }

// One crankshaft move; the beads it turned go to `turned` (when given), in
// the order the walk met them.
void crankshaft(double angle, std::vector<int>* turned) {
    // Cleared before the early returns, so a move that turns nothing hands back an empty list and
    // not the beads of the move before.
    if (turned) turned->clear();
    if (arena.bead_count < 1) return;
    // Picking a bead first and its component from it weights components by size: with 30 of 40
    // beads, a component is chosen about three times in four.
    const int b = random_int(0, arena.bead_count);
    const ComponentRecord& r = arena.components[comp_of_bead(b)];
    const int first = r.first, last = r.last;
    // The loop below excludes the bead itself and its two neighbours. With beads 10 to 12 and b =
    // 11 nothing would be left to draw and it would never end; four beads leave at least one
    // candidate.
    if (last - first < 3) return;
    int b2;
    do {
        b2 = random_int(first, last + 1);
    } while (b2 == b || b2 == arena.bead_prev[b] || b2 == arena.bead_next[b]);
    double* pa = arena.bead_pos[b];
    // Two ends at the same point define no axis, and the direction could not be normalised.
    if (vec3_equal(pa, arena.bead_pos[b2])) {
        complain("!beads too close to do mangling");
        return;
    }
    // A frame at bead b: d runs along the axis to the second bead, e1 and e2 span the plane across
    // it. Which way e2 points does not matter, because the angle is drawn evenly on both sides of
    // zero.
    Vec3 a, d, e1, e2;
    vec3_copy(a, pa);
    vec3_sub(d, arena.bead_pos[b2], a);
    vec3_normalize(d, d);
    vec3_perpendicular(e1, d);
    vec3_normalize(e1, e1);
    vec3_cross(e2, e1, d);

    int from, to;
    const int32_t* step = arena.bead_next;
    // Two beads of a closed component bound two arcs, and either may turn. In an open one the arc
    // between them is taken, with the lower bead first so that the next links lead from one end to
    // the other without crossing the free ends.
    if (r.closed) {
        from = b;
        to = b2;
        if (random_uniform() < 0.5) step = arena.bead_prev;
    } else {
        from = std::min(b, b2);
        to = std::max(b, b2);
    }
    const double theta = random_real(-angle, angle);
    // The walk reaches `to` within the component's bead count, however long
    // the arc: the links of a component are cyclic.
    const int beads = last - first + 1;
    // The walk starts past `from` and stops at `to`, so both axis beads stay put. As they lie on
    // the axis, the turned arc keeps the lengths of all its segments, including the two that join
    // it to the rest.
    int k = step[from];
    for (int walked = 1; k != to && walked < beads; ++walked, k = step[k]) {
        double* p = arena.bead_pos[k];
        Vec3 q;
        vec3_sub(q, p, a);
        const double x = vec3_dot(q, e1), y = vec3_dot(q, e2), z = vec3_dot(q, d);
        // The turn is done in polar form about the axis: a bead at x = 1, y = 0, z = 2 with theta
        // of 90 degrees goes to x = 0, y = 1 and keeps z = 2.
        const double phi = std::atan2(y, x) + theta, rho = std::sqrt(x * x + y * y);
        const double xr = rho * std::cos(phi), yr = rho * std::sin(phi);
        for (int i = 0; i < 3; ++i) p[i] = a[i] + xr * e1[i] + yr * e2[i] + z * d[i];
        if (turned) turned->push_back(k);
    }
    mark_moved();
}

// Returns just the listed beads, which is enough after a single crankshaft; it relies on
// save_bead_positions having run before that move.
void restore_beads(const std::vector<int>& beads) {
    for (int k : beads) std::memcpy(arena.bead_pos[k], arena.bead_prev_pos[k], sizeof arena.bead_pos[k]);
}

void restore_all_beads() {
    std::memcpy(arena.bead_pos, arena.bead_prev_pos, sizeof arena.bead_pos[0] * arena.bead_count);
}

// The safe form of `mangle`: whether the knot after a move passes
// is_safe_position, answered from the segments the move changed. A knot
// that was safe before the move is safe after it exactly when every segment
// touching a turned bead is clear of the others; only while the knot is
// not known to be safe is the whole test run.
class SafeMoveCheck {
public:
    // The knot changed as a whole (centring, a constraint's return).
    void knot_replaced() {
        // Both answers describe the old positions, so the next question starts over with a whole
        // test and, if that passes, a new grid.
        grid_valid_ = false;
        known_safe_.reset();
    }

    // Asks about the knot after the beads in `turned` moved; false means
    // the caller takes the move back (and says so with taken_back).
    bool safe_after(const std::vector<int>& turned) {
        if (!known_safe_) {
            // The state before the move: the beads are still moved, so take
            // them back for the question, then again forward.
            swap_turned(turned);
            known_safe_ = is_safe_position() != 0;
            swap_turned(turned);
        }
        // From an unsafe knot the untouched segments may be the ones at fault, so the changed
        // segments alone prove nothing. Moves are refused until one makes the whole knot pass, and
        // from then on the shorter test applies.
        if (!*known_safe_) {
            const bool safe = is_safe_position() != 0;
            if (safe) {
                known_safe_ = true;
                grid_valid_ = false;
            }
            return safe;
        }
        // The grid is built on the positions before the move, and bead_moved below then carries it
        // forward just as in later rounds, when it already exists.
        if (!grid_valid_) {
            swap_turned(turned);
            grid_.build();
            grid_valid_ = true;
            swap_turned(turned);
        }
        // Every turned bead is reported before the first segment is tested, otherwise a segment
        // could be compared with neighbours at their old places.
        for (int k : turned) grid_.bead_moved(k);
        if (stamp_.size() < static_cast<size_t>(arena.bead_count)) stamp_.assign(arena.bead_count, 0);
        // Stamps equal to round_ mean already tested in this call, which saves clearing the array
        // each time. When the counter wraps to 0 the old stamps are wiped and 0 is skipped, since
        // it marks a segment never tested.
        if (++round_ == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0);
            round_ = 1;
        }
        // Neighbouring turned beads share segments: for beads 5, 6 and 7 in a row the loop asks
        // about 5, 4, 6, 5, 7, 6, but only 4 to 7 are tested. Answering true for a repeat is right
        // because a segment that fails ends the loop at once.
        auto segment_clear = [&](int s) {
            if (stamp_[s] == round_) return true;
            stamp_[s] = round_;
            return grid_.segment_is_clear(s) != 0;
        };
        for (int k : turned)
            if (!segment_clear(k) || !segment_clear(arena.bead_prev[k])) return false;
        return true;
    }

    // The caller put the turned beads back where they were.
    void taken_back(const std::vector<int>& turned) {
        // Without a valid grid the whole test was in use, and there is nothing to bring back in
        // step.
        if (!grid_valid_) return;
        for (int k : turned) grid_.bead_moved(k);
    }

private:
    // Exchanges the turned beads' positions with their saved ones.
    static void swap_turned(const std::vector<int>& turned) {
        for (int k : turned)
            for (int i = 0; i < 3; ++i) std::swap(arena.bead_pos[k][i], arena.bead_prev_pos[k][i]);
    }

    SegmentGrid grid_;
    // True while the grid matches the bead positions, apart from a move just made or taken back
    // and not yet reported to it.
    bool grid_valid_ = false;
    // Empty until the question is first asked, and again after knot_replaced. Once true it stays
    // true, because unsafe moves are taken back.
    std::optional<bool> known_safe_;
    std::vector<uint32_t> stamp_;
    uint32_t round_ = 0;
};

// Whether the knot breaks a constraint of `mangle`, measured over the beads
// and the closest points of the segments.
bool constraint_broken() {
    // Distances are taken from the origin, not from the knot's centre, and a knot that just
    // touches a radius still satisfies the constraint.
    double largest = 0, smallest = 0;
    origin_distance_range(&largest, &smallest);
    const ModifyState& m = modify_state;
    return (m.inside && largest > m.inside_radius) || (m.outside && smallest < m.outside_radius);
}

void report_constraints() {
    const ModifyState& m = modify_state;
    if (!m.inside && !m.outside) {
        message_out("mangling freely\n");
        return;
    }
    message_out("mangling ");
    if (m.inside) message_printf("inside a sphere of radius %f ", m.inside_radius);
    if (m.inside && m.outside) message_out("and ");
    if (m.outside) message_printf("outside a sphere of radius %f ", m.outside_radius);
    message_out("\n");
}

// Energy minimisation: keeps a move only when it lowers the MD energy.
void minimise_md(int count, double degrees) {
    const double angle = degrees * M_PI / 180;
    double best = energy_md();
    save_bead_positions();
    for (int i = 0; i < count && !work_interrupted(); ++i) {
        if (i % 5000 == 4999) message_out("*");
        mangle_knot_once(angle);
        const double e = energy_md();
        if (work_interrupted()) {   // an energy of some pairs only: the move is taken back
            restore_all_beads();
            break;
        }
        if (e < best)
            best = e;
        else
            restore_all_beads();
        // Runs after both outcomes, so the saved positions are always those of the lowest energy
        // so far, ready for the next refusal.
        save_bead_positions();
    }
}

// Runs `count` moves in a fixed order: move, safety check, centring, constraint, display. A period
// of 10 acts after moves 10, 20 and so on; 0 turns it off, and a negative centre_period centres
// once at the end instead.
void mangle_steps(int count, double degrees, int display_period, int centre_period, int safe) {
    const double angle = degrees * M_PI / 180;
    const bool constrained = modify_state.inside || modify_state.outside;
    SafeMoveCheck check;
    std::vector<int> turned;
    int successes = 0;
    for (int i = 0; i < count && !work_interrupted(); ++i) {
        if (constrained) save_bead_positions();
        if (safe) {
            // Needed before each checked move, as SafeMoveCheck swaps the turned beads with these
            // copies to look at the knot before the move.
            save_bead_positions();
            crankshaft(angle, &turned);
            if (check.safe_after(turned)) {
                ++successes;
            } else {
                // The positions go back first, because taken_back then has the grid take up the
                // places the beads hold now.
                restore_beads(turned);
                check.taken_back(turned);
            }
        } else {
            crankshaft(angle, nullptr);
        }
        if (centre_period > 0 && i % centre_period == centre_period - 1) {
            centre_knot_default();
            check.knot_replaced();
        }
        // Tested after centring, which can itself shift the knot across a radius. Centring may
        // have moved every bead, so all of them are restored and not just the turned ones.
        if (constrained && constraint_broken()) {
            restore_all_beads();
            check.knot_replaced();
        }
        if (display_period > 0 && i % display_period == display_period - 1) display_scene();
    }
    if (centre_period < 0) centre_knot_default();
    if (safe && params.verbose) message_printf("%d of %d succeeded.\n", successes, count);
}

}  // namespace

void save_bead_positions() {
    if (arena.bead_count > 0)
        std::memcpy(arena.bead_prev_pos, arena.bead_pos, sizeof arena.bead_pos[0] * arena.bead_count);
}

void mangle_knot_once(double angle) { crankshaft(angle, nullptr); }

// The radii keep their values, but nothing reads them while the flags are off.
void mangle_reset() {
    modify_state.inside = false;
    modify_state.outside = false;
}

void jitter_beads(double amount) {
    const bool weighted = bead_weights.in_use;
    for (int b = 0; b < arena.bead_count; ++b) {
        Vec3 u;
        random_unit_vec3(u);
        // Direction and length are drawn separately, so displacements gather near the bead's old
        // place rather than filling the ball evenly.
        double s = random_uniform() * amount;
        if (weighted) s *= arena.bead_rmass[b];
        for (int k = 0; k < 3; ++k) arena.bead_pos[b][k] += s * u[k];
    }
    mark_moved();
}

// The range test must come first, so that the end test never sees an index outside the arena.
// flex_bead asks the same two questions but reports which one failed.
bool bead_can_flex(int b) { return bead_exists(b) && !is_open_end_bead(b); }

void flex_bead(int b) {
    if (!bead_exists(b)) {
        complainf_int("!bad bead number %d", b);
        return;
    }
    if (is_open_end_bead(b)) {
        complainf_int("!bead %d cannot be flexed", b);
        return;
    }
    const double *p = arena.bead_pos[arena.bead_prev[b]], *n = arena.bead_pos[arena.bead_next[b]];
    double* q = arena.bead_pos[b];
    // The neighbours at (0,0,0) and (2,0,0) send a bead at (1,1,0) to (1,-1,0). The two segments
    // at the bead swap lengths, so the length of the component is unchanged.
    for (int k = 0; k < 3; ++k) q[k] = p[k] + n[k] - q[k];
    mark_moved();
}

// mangle [N [ANGLE [DISPLAY [CENTRE [SAFE]]]]] | inside|outside R | minemd [N [ANGLE]]
static void mangle_command(COMMAND_ARGS) {
    // words counts from the command name, while ivals and rvals count from the first argument:
    // words[1] and rvals[0] belong to the same word.
    const char* word = words[1];
    ModifyState& m = modify_state;
    if (abbrev_match(word, "inside") || abbrev_match(word, "outside")) {
        // A radius of zero or less switches the constraint off.
        const bool on = rvals[1] > 0;
        if (word[0] == 'i') {
            m.inside = on;
            m.inside_radius = rvals[1];
        } else {
            m.outside = on;
            m.outside_radius = rvals[1];
        }
        report_constraints();
    }
    if (arena.component_count == 0) {
        complain("!nothing to mangle");
        return;
    }
    undo_checkpoint();
    if (abbrev_match(word, "minemd")) {
        if (nargs == 1) minimise_md(100, rvals[2]);
        else minimise_md(ivals[1], nargs == 2 ? 1.0 : rvals[2]);
        return;
    }
    // With no arguments this is one unchecked move of up to 180 degrees either way, with no
    // display and no centring.
    mangle_steps(nargs >= 1 ? ivals[0] : 1, nargs >= 2 ? rvals[1] : 180, nargs >= 3 ? ivals[2] : 0,
                 nargs >= 4 ? ivals[3] : 0, nargs >= 5 ? ivals[4] : 0);
}

// jitter [AMOUNT] | BEAD AMOUNT
static void jitter_command(COMMAND_ARGS) {
    if (nargs == 2) {
        const int b = ivals[0];
        if (!bead_exists(b)) {
            complainf_int("!bad bead number %d", b);
            return;
        }
        // Taken after the bead number is checked, so a refused command leaves no undo step. Unlike
        // jitter_beads, this form ignores the bead weights.
        undo_checkpoint();
        Vec3 u;
        random_unit_vec3(u);
        const double s = random_uniform() * rvals[1];
        for (int k = 0; k < 3; ++k) arena.bead_pos[b][k] += s * u[k];
        mark_moved();
        return;
    }
    undo_checkpoint();
    jitter_beads(nargs >= 1 ? rvals[0] : params.close / 3);
}

// snap [GRID]
static void snap_command(COMMAND_ARGS) {
    const double g = nargs >= 1 ? rvals[0] : 1.0;
    // Zero would divide by zero below, so it is refused along with negative spacings.
    if (g <= 0) {
        complainf_double("!bad parameter value (%f)", g);
        return;
    }
    undo_checkpoint();
    // With a spacing of 0.5, a coordinate of 1.3 becomes 2.6, rounds to 3 and lands on 1.5.
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) arena.bead_pos[b][k] = nint(arena.bead_pos[b][k] / g) * g;
    mark_moved();
}

static void flex_command(COMMAND_ARGS) {
    if (nargs == 0) {
        complain("!needs an argument (bead number or command)");
        return;
    }
    flex_bead(ivals[0]);
}

// mbead BEAD | BEAD to X Y Z | BEAD DX DY DZ
static void mbead_command(COMMAND_ARGS) {
    auto usage = [] {
        message_out("Usage:\n");
        message_out("  mbead BEAD           -- to query location\n");
        message_out("  mbead BEAD to X Y Z  -- absolute move\n");
        message_out("  mbead BEAD DX DY DZ  -- relative move\n");
    };
    if (nargs == 0) {
        usage();
        return;
    }
    const int b = ivals[0];
    if (!bead_exists(b)) {
        complainf_int("!bad value (%d) for bead number", b);
        return;
    }
    double* p = arena.bead_pos[b];
    // The query returns before the checkpoint, so asking for a location leaves no undo step.
    if (nargs == 1) {
        message_printf("bead %d at %f %f %f\n", b, p[0], p[1], p[2]);
        return;
    }
    undo_checkpoint();
    // The word `to` counts as an argument, which puts the coordinates at rvals[2] to rvals[4]; in
    // the relative form they start at rvals[1].
    if (nargs == 5 && std::strcmp(words[2], "to") == 0) {
        vec3_set(p, rvals[2], rvals[3], rvals[4]);
    } else if (nargs == 4) {
        vec3_add_xyz(p, rvals[1], rvals[2], rvals[3]);
    } else {
        usage();
    }
    mark_moved();
}

// addbead X Y Z | newcomp
static void addbead_command(COMMAND_ARGS) {
    if (nargs < 3) {
        if (abbrev_match(words[1], "newcomp"))
            modify_state.new_component = true;
        else
            complain("!Unknown option, try: newcomp | x y z");
        return;
    }
    // Each word on its own: integer and real words may be mixed.
    auto numeric = [&](int k) { return (kinds[k] & (kKindReal | kKindInteger)) != 0; };
    const bool numbers = nargs == 3 && numeric(0) && numeric(1) && numeric(2);
    if (!numbers) {
        complain("!Expecting three numeric arguments");
        return;
    }
    // Room is asked for before anything is written, so a refusal leaves the counts and the pending
    // new component as they were.
    if (!construct_reserve(1, 1, 0)) return;
    const int bead = arena.bead_count;
    vec3_set(new_bead(0), rvals[0], rvals[1], rvals[2]);
    // Beads of a component are numbered without gaps, so a bead can only join the last one. With
    // beads 0 to 4 in place the new bead is 5: it extends the last component to 5, or becomes both
    // first and last of a new open one.
    if (modify_state.new_component || arena.component_count == 0) {
        modify_state.new_component = false;
        // The slot's other fields keep what they hold.
        ComponentRecord& r = arena.components[arena.component_count++];
        r.first = bead;
        r.closed = 0;
    }
    const int c = arena.component_count - 1;
    arena.components[c].last = bead;
    arena.bead_count += 1;
    // Links are rebuilt from first and last, so both must be set by now.
    relink_component(c);
    params.nbeads = arena.bead_count;
    params.ncomps = arena.component_count;
    mark_moved();
}

// bend [FACTOR]: multiplies every bead's angle from the direction of the
// utility sphere's centre to the origin, seen from the centre.
static void bend_command(COMMAND_ARGS) {
    const double f = nargs >= 1 ? rvals[0] : 1.1;
    double* centre = utility_sphere.centre;
    // With the centre at the origin there is no direction to bend about, so the sphere itself is
    // moved, and it stays there for later commands.
    if (std::fabs(centre[0]) < 1e-5 && std::fabs(centre[1]) < 1e-5 && std::fabs(centre[2]) < 1e-5) {
        message_out("Utility sphere moved away from origin to 0,0,15\n");
        vec3_set(centre, 0, 0, 15);
    }
    Vec3 u, v, w;
    vec3_negate(w, centre);
    vec3_normalize(w, w);
    vec3_perpendicular(u, w);
    vec3_normalize(u, u);
    vec3_cross(v, w, u);
    undo_checkpoint();
    for (int b = 0; b < arena.bead_count; ++b) {
        double* p = arena.bead_pos[b];
        Vec3 d;
        vec3_sub(d, p, centre);
        const double r = vec3_length(d);
        // A bead at the centre has no angle, and the division below would fail.
        if (r == 0) continue;
        // Rounding can push the cosine just past 1 or -1, where acos gives no number.
        double theta = std::acos(std::fmax(-1.0, std::fmin(1.0, vec3_dot(d, w) / r)));
        double phi = std::atan2(vec3_dot(d, v), vec3_dot(d, u));
        theta *= f;
        // Folds the angle back without moving the point: 100 degrees times 2 is 200, which becomes
        // 160 on the opposite side of the axis. Both the sine of theta and the terms in phi change
        // sign, so the products agree.
        if (theta > M_PI) {
            theta = 2 * M_PI - theta;
            phi += M_PI;
        }
        const double a = r * std::sin(theta) * std::cos(phi), c = r * std::sin(theta) * std::sin(phi),
                     z = r * std::cos(theta);
        for (int k = 0; k < 3; ++k) p[k] = centre[k] + a * u[k] + c * v[k] + z * w[k];
    }
    mark_moved();
}

// moebius: inversion in the utility sphere.
static void moebius_command(COMMAND_ARGS) {
    if (arena.component_count == 0) return;
    undo_checkpoint();
    const double* c = utility_sphere.centre;
    const double radius = utility_sphere.radius;
    for (int b = 0; b < arena.bead_count; ++b) {
        double* p = arena.bead_pos[b];
        Vec3 d;
        vec3_sub(d, p, c);
        double r = vec3_length(d);
        // Only avoids dividing by zero: the offset d is zero too, so a bead at the centre stays
        // there.
        if (r == 0) r = 1e-9;
        // The bead ends at distance radius squared over r on the same ray. With radius 10 a bead
        // at 5 is scaled by 4 and goes to 20, and one at 20 comes back to 5, so a second inversion
        // undoes the first.
        const double s = (radius / r) * (radius / r);
        for (int k = 0; k < 3; ++k) p[k] = c[k] + s * d[k];
    }
    knot_changed();
}

// The crossing-segment flags of `alternate` live in the previous-position
// array, one per bead.
static double& crossing_flag(int b) { return arena.bead_prev_pos[b][0]; }

static void flag_crossing_pair(int i, int, int j, int) {
    // A segment is known by its first bead, so flagging bead i marks the stretch from i to its
    // next bead.
    const double *p0 = arena.bead_pos[i], *p1 = arena.bead_pos[arena.bead_next[i]];
    const double *q0 = arena.bead_pos[j], *q1 = arena.bead_pos[arena.bead_next[j]];
    Vec3 hit;
    if (segments_intersect_2d(p0, p1, q0, q1, hit, nullptr, nullptr)) crossing_flag(i) = crossing_flag(j) = 1;
}

// alternate [SEQUENCE]: a flat diagram whose crossing segments are lifted
// (o) or lowered, by the sequence and then alternately.
static void alternate_command(COMMAND_ARGS) {
    if (arena.component_count == 0) {
        complain("!nothing to make alternating!");
        return;
    }
    undo_checkpoint();
    // The heights are kept apart because bead_prev_pos is taken by the flags.
    std::vector<double> heights(static_cast<size_t>(arena.bead_count));
    for (int b = 0; b < arena.bead_count; ++b) {
        heights[static_cast<size_t>(b)] = arena.bead_pos[b][2];
        arena.bead_pos[b][2] = 0;
        crossing_flag(b) = 0;
    }
    // Stopped part way, the knot is given its heights back.
    if (!for_each_cylinder_pair(flag_crossing_pair)) {
        for (int b = 0; b < arena.bead_count; ++b) arena.bead_pos[b][2] = heights[static_cast<size_t>(b)];
        return;
    }
    int& state = modify_state.alternation;
    state = 0;
    int k = 0;
    const char* sequence = words[1];
    const int length = static_cast<int>(std::strlen(sequence));
    if (params.verbose >= 2) message_printf("sequence length is %d\n", length);
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        // The last bead of an open component starts no segment; in a closed one its segment leads
        // back to the first.
        const int end = r.closed ? r.last : r.last - 1;
        for (int b = r.first; b <= end; ++b) {
            if (crossing_flag(b) == 0) continue;
            // For the sequence `oou` the crossing segments get 1, 1, -1, and then alternate from
            // the last value: 1, -1 and so on. Without a sequence the first is raised, since state
            // starts at 0.
            if (k < length)
                state = sequence[k] == 'o' ? 1 : 0;
            else
                state = !state;
            const double height = state ? 1.0 : -1.0;
            ++k;
            arena.bead_pos[b][2] = height;
            arena.bead_pos[arena.bead_next[b]][2] = height;
        }
    }
    mark_moved();
}

// embed circle [R] | clk
static void embed_command(COMMAND_ARGS) {
    const int n = arena.bead_count;
    if (n == 0) return;
    if (abbrev_match(words[1], "circle")) {
        const double radius = nargs < 2 ? 10.0 : rvals[1];
        // All components share the one circle, in bead order: four beads at radius 10 go to
        // (10,0), (0,10), (-10,0) and (0,-10).
        for (int i = 0; i < n; ++i)
            vec3_set(arena.bead_pos[i], radius * std::cos(2 * M_PI * i / n),
                     radius * std::sin(2 * M_PI * i / n), 0);
    } else if (abbrev_match(words[1], "clk")) {
        if (!knot_to_lattice_component()) return;
    } else {
        complain("!unknown option, choose from: circle [radius]    clk");
        return;
    }
    mark_moved();
}

void register_modify_commands() {
    register_command("addbead", addbead_command);
    register_command("alternate", alternate_command);
    register_command("bend", bend_command);
    register_diagram_command();
    register_command("flex", flex_command);
    register_command("mbead", mbead_command);
    // Names separated by commas are registered for the same handler.
    register_command("moebius,moeb", moebius_command);
    register_command("mangle,mang", mangle_command);
    register_command("snap", snap_command);
    register_command("jitter,jit,jitt", jitter_command);
    register_command("embed", embed_command);
}
