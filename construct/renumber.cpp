/*
 * Renumbers or resamples beads by rewriting the position array. Shifting, resampling and the
 * nearest-neighbour tour use a second bead array, either previous positions or velocities, and
 * exchange pointers with it instead of copying back. Because such an exchange affects the whole
 * arena, beads that should not move must still be copied across. Reversal works one component at a
 * time through reverse_component_beads.
 */
#include "construct/renumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "construct/components.h"
#include "model/knot_memory.h"

namespace {

struct RenumberState {
    int nbeads_uses = 0;   // the obsolescence notice shows on the first four
};
RenumberState renumber;

int bead_count_of(int c) { return arena.components[c].last - arena.components[c].first + 1; }

// The offset (from the first bead of the range) of the bead with the
// largest sign * coordinate; ties go to the first bead, then to the
// highest index.
int extreme_offset(int from, int to, int axis, double sign) {
    int best = from;
    // Scanning downwards with a strict comparison gives the stated tie rule: coordinates 1, 5, 5
    // choose the last bead, while 5, 5, 1 keep the first.
    for (int i = to; i > from; --i)
        if (sign * arena.bead_pos[i][axis] > sign * arena.bead_pos[best][axis]) best = i;
    return best - from;
}

}  // namespace

// The new order is written into the previous-position array, which then
// changes places with the position array.
void shift_beads(int k, unsigned char kind, int c, const char* word, int count, double real) {
    if (abbrev_match(word, "random")) {
        // Each component gets its own call with count 2, so its random shift, from 0 to one less
        // than its bead count, leaves the others where they are.
        for (int d = 0; d < arena.component_count; ++d)
            shift_beads(random_int(0, bead_count_of(d)), kKindInteger, d, "", 2, 0);
        return;
    }
    if (count == 2 && (c < 0 || c >= arena.component_count)) {
        if (params.verbose) complain("!no component with that number");
        return;
    }
    static const char* const extremes[] = {"minx", "miny", "minz", "maxx", "maxy", "maxz"};
    for (const char* extreme : extremes) {
        if (!abbrev_match(word, extreme)) continue;
        // The letters at positions 1 and 3 are read next, so the word must have its full four
        // characters even if abbrev_match accepts another length.
        if (strlen(word) != 4) {
            complainf("!bad parameter (%s) with wrong length", word);
            return;
        }
        const int axis = word[3] == 'y' ? 1 : word[3] == 'z' ? 2 : 0;
        // For a minimum the sign is -1, which turns the smallest coordinate into the largest
        // product.
        const double sign = word[1] == 'i' ? -1 : 1;
        const int from = count == 2 ? arena.components[c].first : 0;
        const int to = count == 2 ? arena.components[c].last : arena.bead_count - 1;
        if (to < from) return;
        const int offset = extreme_offset(from, to, axis, sign);
        if (offset == 0) return;
        // A shift by -offset brings the extreme bead to the front of its component: offset 3 among
        // 10 beads becomes a shift of 7, and (3 + 7) % 10 is 0.
        k = -offset;
        break;
    }
    const bool by_fraction = (kind & kKindReal) != 0;
    if (!by_fraction && k == 0) return;
    if (arena.component_count > 0) {
        for (int d = 0; d < arena.component_count; ++d) {
            const ComponentRecord& r = arena.components[d];
            const int64_t n = bead_count_of(d);
            int64_t kk = k;
            // A fraction gives each component its own shift: 0.25 moves 40 beads by 10 and 80
            // beads by 20.
            if (by_fraction) kk = nint(static_cast<double>(n) * real);
            // Open components are not rotated, since that would put their two end beads next to
            // each other in the middle of the chain.
            const bool rotate = r.closed && kk != 0 && (count < 2 || d == c);
            // A non-negative equivalent of a negative shift.
            const int64_t shift = kk >= 0 ? kk : (1 - kk / n) * n + kk;
            // The shift must not be negative, because % would then give negative indices. For n =
            // 10 and kk = -13 the quotient truncates to -1, so the shift is 2 * 10 - 13 = 7.
            for (int64_t i = 0; i < n; ++i) {
                // A component that does not rotate is still copied in place, or the exchange below
                // would bring back its previous positions.
                const int64_t to = rotate ? (i + shift) % n : i;
                vec3_copy(arena.bead_prev_pos[r.first + to], arena.bead_pos[r.first + i]);
            }
        }
    }
    std::swap(arena.bead_pos, arena.bead_prev_pos);
    params.dirty = 1;
}

void shift_component_beads(int k, int c, const char* word, int count) {
    shift_beads(k, kKindInteger, c, word, count, 0);
}

void reverse_component(const char* word, int c, int count) {
    if (arena.component_count == 0) {
        params.dirty = 1;
        return;
    }
    const bool random = abbrev_match(word, "random");
    // Outside random mode the threshold lies above any uniform draw, so each component that gets
    // this far passes.
    const double threshold = random ? 0.5 : 1.02;
    for (int d = 0; d < arena.component_count; ++d) {
        if (count >= 1 && !random && d != c) continue;
        const int n = bead_count_of(d);
        // The draw comes first and is made even when its result can't matter. Testing n first
        // would skip draws and change what a seed gives afterwards.
        if (random_uniform() <= threshold && n >= 2) reverse_component_beads(d);
    }
    params.dirty = 1;
}

void set_bead_count(const char* word, int n) {
    if (arena.component_count != 1) {
        complain("!command only works for proper knots");
        return;
    }
    undo_checkpoint();
    const int m = arena.bead_count;
    if (word[0] == '-' || word[0] == '+') {
        // A bare sign means one bead: with 100 beads "-" asks for 99, and "+5" asks for 105. The n
        // passed in is then ignored.
        const int64_t step = word[1] ? strtol(word, nullptr, 10) : (word[0] == '-' ? -1 : 1);
        const int64_t target = step + m;
        // The sum is clamped, not wrapped, so a huge step can't turn into an acceptable count.
        n = target > INT32_MAX ? INT32_MAX : target < INT32_MIN ? INT32_MIN : static_cast<int>(target);
    }
    if (n == m) {
        if (params.verbose) complain("!knot already has that many beads");
        return;
    }
    if (n < 2 || n > arena.bead_capacity) {
        complainf_int("!bad value (%d) for new number of beads", n);
        return;
    }
    // The new beads go into the velocity array, which then takes the place
    // of the positions.
    for (int i = 0; i < n; ++i) {
        // New beads are spaced evenly in the old index, not in length. Going from 4 to 6 beads, i
        // = 5 gives t = 3.33, a third of the way from bead 3 back to bead 0; the modulo below
        // supplies that closing edge.
        const double t = static_cast<double>(m) * i / n;
        const int j = static_cast<int>(t);
        const double f = t - j;
        vec3_lerp(arena.bead_vel[i], arena.bead_pos[j], arena.bead_pos[(j + 1) % m], f);
    }
    std::swap(arena.bead_pos, arena.bead_vel);
    arena.bead_count = n;
    arena.components[0].first = 0;
    arena.components[0].last = n - 1;
    relink_all_components();
    knot_changed();
    set_components_open_closed(1, "all", "", 0, 0, 0, 1);
}

void change_bead_count(const char* word, int n, double factor) {
    if (renumber.nbeads_uses < 4) {
        ++renumber.nbeads_uses;
        message_out("*** this command is obsolete, use `refine nbeads' instead as\n");
        message_out("    (it works with links)\n");
    }
    char text[kWordSize];
    snprintf(text, sizeof text, "%s", word);
    if (abbrev_match(word, "mult")) {
        // The text stays the keyword, which has no leading sign, so set_bead_count takes this n as
        // an absolute count.
        n = nint(arena.bead_count * factor);
    } else if (strchr(word, ':')) {
        int a = 0, b = 0, c = 0, d = 0;
        if (sscanf(word, "%d:%d:%d:%d", &a, &b, &c, &d) < 4) {
            complain("!bad usage of command");
            return;
        }
        if (b < 1) {
            complainf_int("!bad value (%d) for B!", b);
            return;
        }
        message_printf("%d %d %d %d\n", a, b, c, d);
        // A:B:C:D adds D beads only when A mod B equals C: "12:4:0:5" adds 5, while "13:4:0:5"
        // changes nothing.
        if (a % b != c) return;
        n = static_cast<int>(static_cast<int64_t>(arena.bead_count) + d);
        // The word is replaced by the computed count, since one such as "+6:2:0:4" would otherwise
        // be read as a relative count.
        snprintf(text, sizeof text, "%d", n);
    }
    set_bead_count(text, n);
}

// Builds the tour greedily, scanning all beads for each step, so the time grows with the square of
// the bead count. Component records are left alone: with several components the tour crosses their
// borders, and positions can move from one to another.
void tsp_reorder_beads() {
    const int n = arena.bead_count;
    if (n <= 5) {
        message_out("need more beads\n");
        return;
    }
    // After the exchange the old order is read from the previous positions while the tour is
    // written into the live array.
    std::swap(arena.bead_pos, arena.bead_prev_pos);
    const double(*old)[3] = arena.bead_prev_pos;
    std::vector<char> used(static_cast<size_t>(n), 0);
    vec3_copy(arena.bead_pos[0], old[0]);
    used[0] = 1;
    PacedSafePoint safe_point;
    for (int k = 1; k < n; ++k) {
        // Stopped part way, the beads keep their old order (and the
        // previous positions hold it, as after a whole run).
        if (safe_point.interrupted(n)) {
            std::swap(arena.bead_pos, arena.bead_prev_pos);
            for (int i = 0; i < n; ++i) vec3_copy(arena.bead_prev_pos[i], arena.bead_pos[i]);
            return;
        }
        int best = -1;
        double best_d2 = 0;
        for (int i = 0; i < n; ++i) {
            if (used[static_cast<size_t>(i)]) continue;
            const double d2 = vec3_distance2(old[i], arena.bead_pos[k - 1]);
            // Squared distances are enough for comparing, and the strict test gives ties to the
            // lowest index.
            if (best < 0 || d2 < best_d2) {
                best = i;
                best_d2 = d2;
            }
        }
        vec3_copy(arena.bead_pos[k], old[best]);
        used[static_cast<size_t>(best)] = 1;
    }
    params.dirty = 1;
    params.locdirty = 1;
}
