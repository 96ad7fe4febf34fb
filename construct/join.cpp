/*
 * Joins the ends of open components and cuts components open, editing the arena's records and bead
 * arrays in place. The words of a join are first turned into two end beads, helped by flags that
 * say which ends lie near another; the pair is then brought step by step to the one position that
 * can be merged directly. Pairs given by index are instead chained together in one pass that
 * relinks and renumbers the beads. Flags and bead numbers hold only until the next edit, so each
 * join works out the flags afresh. A finished edit marks the knot dirty.
 */
#include "construct/join.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "construct/arcjoin.h"
#include "construct/construct.h"
#include "construct/reap.h"
#include "construct/renumber.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "dynamics/bead_deletion.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/refine.h"
#include "render/colours.h"

namespace {

// The joinable-end flags live in the first coordinate of the previous-
// position array, which is scratch here: only the end beads of components
// are written and only they are read.
double& joinable(int bead) { return arena.bead_prev_pos[bead][0]; }

bool is_flagged(int bead) { return joinable(bead) != 0; }

// Flags an end when another end of any open component is closer than params.jthresh. The
// component's own opposite end counts, so a chain nearly closed on itself qualifies. Distance is
// symmetric, so the near end is flagged too, and the flagged end closest to a flagged one is
// therefore itself within the threshold. With ends at x = 0, 1, 5 and 9 and a threshold of 2, only
// the first two are flagged.
void compute_joinable_ends() {
    const int n = arena.component_count;
    for (int c = 0; c < n; ++c) {
        const ComponentRecord& r = arena.components[c];
        if (r.closed) {
            joinable(r.first) = 0;
            joinable(r.last) = 0;
            continue;
        }
        for (const int end : {r.first, r.last}) {
            bool near = false;
            for (int d = 0; d < n && !near; ++d) {
                const ComponentRecord& o = arena.components[d];
                if (o.closed) continue;
                for (const int other : {o.first, o.last}) {
                    if (other == end) continue;
                    if (vec3_distance(arena.bead_pos[end], arena.bead_pos[other]) < params.jthresh) {
                        near = true;
                        break;
                    }
                }
            }
            joinable(end) = near ? 1 : 0;
        }
    }
}

// Relies on compute_joinable_ends having run for the present bead numbering, since the flags are
// stored by bead index. Gives -1 when no end is flagged, which join_components takes as nothing to
// join.
int first_flagged_end() {
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        if (r.closed) continue;
        if (is_flagged(r.first)) return r.first;
        if (is_flagged(r.last)) return r.last;
    }
    return -1;
}

int last_flagged_end() {
    for (int c = arena.component_count - 1; c >= 0; --c) {
        const ComponentRecord& r = arena.components[c];
        if (r.closed) continue;
        if (is_flagged(r.last)) return r.last;
        if (is_flagged(r.first)) return r.first;
    }
    return -1;
}

// The flagged end bead nearest to bead b, other than b; earlier candidates
// win ties.
int closest_flagged_end(int b) {
    if (b < 0 || b >= arena.bead_count) return -1;
    int best = -1;
    double best_d2 = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        if (r.closed) continue;
        for (const int end : {r.first, r.last}) {
            // Bead b would win at distance 0 if it were not skipped; its component's other end
            // remains a candidate, which is how a component comes to be closed on itself.
            if (end == b || !is_flagged(end)) continue;
            const double d2 = vec3_distance2(arena.bead_pos[end], arena.bead_pos[b]);
            if (best < 0 || d2 < best_d2) {
                best = end;
                best_d2 = d2;
            }
        }
    }
    return best;
}

// Recomputes the flags first, because the join before it may have renumbered the beads.
bool any_flagged_end() {
    compute_joinable_ends();
    return first_flagged_end() >= 0;
}

int open_component_count() {
    int n = 0;
    for (int c = 0; c < arena.component_count; ++c)
        if (!arena.components[c].closed) ++n;
    return n;
}

// params holds copies of the two arena counts, so this must follow every change of either.
void refresh_mirrors() {
    params.nbeads = arena.bead_count;
    params.ncomps = arena.component_count;
}

// The merge of component ca (ending at its last bead) with ca + 1: the
// records after it move down by their ranges and closed flags only, the
// other fields staying with their slots.
void merge_with_next(int ca) {
    const int cb = ca + 1;
    // The two ranges are already adjacent, so moving one bound is enough: 0..9 and 10..19 become
    // 0..19 without moving a bead.
    arena.components[ca].last = arena.components[cb].last;
    relink_component(ca);
    for (int c = cb; c + 1 < arena.component_count; ++c) {
        arena.components[c].first = arena.components[c + 1].first;
        arena.components[c].last = arena.components[c + 1].last;
        arena.components[c].closed = arena.components[c + 1].closed;
    }
    --arena.component_count;
    refresh_mirrors();
    params.dirty = 1;
}

}  // namespace

// Sorting the two beads puts component ca at or before cb. Each pass either ends the work or makes
// one change and goes round again with the bead numbers translated, so the checks at the top also
// cover the changed arena. A distant pair needs at most three passes: exchange, reversal, merge.
void swap_beads(int a, int b) {
    for (;;) {
        const int lo = std::min(a, b), hi = std::max(a, b);
        if (lo == hi || lo < 0 || hi >= arena.bead_count) {
            complainf_int2("!one or more bad values for bead numbers (%d and %d)", lo, hi);
            return;
        }
        const int ca = comp_of_bead(lo), cb = comp_of_bead(hi);
        if (params.Debug) message_printf("%d:%d %d:%d\n", ca, lo, cb, hi);
        // Copies, not references: the exchange and the reversals below change the arena, while the
        // new bead numbers are derived from the old ranges.
        const ComponentRecord ra = arena.components[ca], rb = arena.components[cb];
        if ((lo != ra.first && lo != ra.last) || (hi != rb.first && hi != rb.last)) {
            complain("!inappropriate selection of beads");
            return;
        }
        if (ra.closed || rb.closed) {
            complain("!can only join open components");
            return;
        }
        // Two different ends of one component: only the closed flag changes and no bead moves.
        if (ca == cb) {
            arena.components[ca].closed = 1;
            params.dirty = 1;
            return;
        }
        // Only neighbours in the component list can be merged, so cb is first exchanged with the
        // component right after ca.
        if (cb != ca + 1) {
            if (params.Debug) message_printf("case 3, swapping %d and %d\n", ca + 1, cb);
            char line[64];
            snprintf(line, sizeof line, "swap %d %d", ca + 1, cb);
            execute_line(std::string(line));
            // Component cb now sits right after ca, with its beads in order.
            const int moved = hi == rb.first ? ra.last + 1 : ra.last + (rb.last - rb.first) + 1;
            // With ca at 0..9 and cb at 30..39, hi = 30 becomes 10 and hi = 39 becomes 9 + 9 + 1 =
            // 19. Bead lo keeps its number because ca lies before both exchanged components.
            a = lo;
            b = moved;
            continue;
        }
        if (params.Debug) message_out("case 2 ");
        // The position every other case is led to: the two beads are consecutive in the arrays.
        if (lo == ra.last && hi == rb.first) {
            if (params.Debug) message_out("base\n");
            merge_with_next(ca);
            return;
        }
        // A reversal leaves the component's range alone, so an end bead only trades places with
        // the opposite end. With cb at 10..19, hi = 19 is found at 10 afterwards, and the next
        // pass can merge.
        if (lo == ra.last) {
            if (params.Debug) message_printf("reverse b %d\n", cb);
            reverse_component("", cb, 1);
            a = lo;
            b = rb.first;
        } else if (hi == rb.first) {
            if (params.Debug) message_printf("reverse a %d\n", ca);
            reverse_component("", ca, 1);
            a = ra.last;
            b = hi;
        } else {
            if (params.Debug) message_out("reverse both\n");
            reverse_component("", ca, 1);
            reverse_component("", cb, 1);
            a = ra.last;
            b = rb.first;
        }
    }
}

// Every pair is checked before the arena is touched, so a refusal leaves the knot as it was. The
// pairs then become a table of partners, which is walked from component to component to form
// chains. With components 0..9, 10..19 and 20..29, the pair {9, 29} gives one chain, the first
// component forward and the third reversed, followed by the second component on its own.
bool join_end_pairs(const std::vector<std::pair<int, int>>& pairs) {
    const int beads = arena.bead_count, count = arena.component_count;
    std::vector<int> component_of(static_cast<size_t>(beads), -1);
    for (int c = 0; c < count; ++c)
        for (int b = arena.components[c].first; b <= arena.components[c].last; ++b) component_of[b] = c;
    std::vector<int> partner(static_cast<size_t>(beads), -1);
    for (const auto& [a, b] : pairs) {
        for (const int end : {a, b}) {
            const int c = end >= 0 && end < beads ? component_of[end] : -1;
            const ComponentRecord* r = c >= 0 ? &arena.components[c] : nullptr;
            // A one-bead component is refused because its bead would be both ends, leaving no
            // separate bead to enter and leave by. The partner test catches an end listed twice,
            // also when the same pair is given again in the other order.
            if (!r || r->first == r->last || (end != r->first && end != r->last) || partner[end] >= 0 ||
                a == b) {
                complainf_int2("!one or more bad values for bead numbers (%d and %d)", a, b);
                return false;
            }
            if (r->closed) {
                complain("!can only join open components");
                return false;
            }
        }
        partner[a] = b;
        partner[b] = a;
    }
    // A piece of a chain is a component and its direction in it; it is
    // entered at one end and left at the other.
    struct Piece {
        int component;
        bool reversed;
    };
    const auto entry = [](const Piece& p) {
        const ComponentRecord& r = arena.components[p.component];
        return p.reversed ? r.last : r.first;
    };
    const auto exit = [](const Piece& p) {
        const ComponentRecord& r = arena.components[p.component];
        return p.reversed ? r.first : r.last;
    };
    struct Chain {
        std::vector<Piece> pieces;
        bool ring = false;
    };
    std::vector<Chain> chains;
    std::vector<bool> placed(static_cast<size_t>(count), false);
    for (const auto& pair : pairs) {
        const int start = component_of[pair.first];
        // An earlier pair has already led the walk through this component, and with it through
        // this pair.
        if (placed[start]) continue;
        Chain chain;
        // The first piece is turned so that it is left at the listed bead: listed by its first
        // bead, it runs in reverse.
        chain.pieces.push_back({start, pair.first == arena.components[start].first});
        placed[start] = true;
        for (int at = exit(chain.pieces.back()); partner[at] >= 0;) {
            const int c = component_of[partner[at]];
            // An end has one partner at most and the start's exit is already used, so coming back
            // to the start means coming in at its entry: the chain is a ring. A pair made of both
            // ends of one component gets here at once, with a single piece.
            if (c == start) {
                chain.ring = true;
                break;
            }
            chain.pieces.push_back({c, partner[at] == arena.components[c].last});
            placed[c] = true;
            at = exit(chain.pieces.back());
        }
        // An open chain may also extend before its starting piece. Pieces are put in front until
        // an entry without a partner is found, and that is the free end where the joined component
        // begins.
        if (!chain.ring) {
            for (int at = entry(chain.pieces.front()); partner[at] >= 0;) {
                const int c = component_of[partner[at]];
                chain.pieces.insert(chain.pieces.begin(), {c, partner[at] == arena.components[c].first});
                placed[c] = true;
                at = entry(chain.pieces.front());
            }
        }
        chains.push_back(std::move(chain));
    }
    for (int c = 0; c < count; ++c)
        if (!placed[c]) chains.push_back({{{c, false}}, arena.components[c].closed != 0});

    // Link the beads in the order of the chains and let the renumbering
    // make each chain one range of beads.
    std::vector<ComponentRecord> records;
    // Inside a piece the links run up or down by one. The link at the exit is then overwritten,
    // because it must lead to the next piece instead of the neighbouring bead. In the example
    // above bead 9 links to 29, and 20 links back to 0: the last piece wraps round even in an open
    // chain, and the closed flag alone tells the two apart.
    for (const Chain& chain : chains) {
        for (size_t k = 0; k < chain.pieces.size(); ++k) {
            const Piece& p = chain.pieces[k];
            const ComponentRecord& r = arena.components[p.component];
            for (int b = r.first; b <= r.last; ++b) arena.bead_next[b] = p.reversed ? b - 1 : b + 1;
            const Piece& next = chain.pieces[(k + 1) % chain.pieces.size()];
            arena.bead_next[exit(p)] = entry(next);
        }
        ComponentRecord record = arena.components[chain.pieces.front().component];
        record.first = entry(chain.pieces.front());
        record.closed = chain.ring ? 1 : 0;
        records.push_back(record);
    }
    // The new records are written only now, since linking the later chains still reads the old
    // ranges.
    for (size_t c = 0; c < records.size(); ++c) arena.components[c] = records[c];
    arena.component_count = static_cast<int32_t>(records.size());
    montonize();
    refresh_mirrors();
    params.dirty = 1;
    return true;
}

// Keywords are resolved one at a time by recursion: the bead found is passed on as an integer with
// its word emptied, so that the same keyword does not match again. When no bead is found the join
// ends quietly.
void join_components(const char* w1, const char* w2, int i1, int i2, int nargs) {
    compute_joinable_ends();
    undo_checkpoint();
    if (params.verbose >= 5) {
        message_printf(">%s<  >%s<   %d  %d\n", w1, w2, i1, i2);
        printf(">%s<  >%s<   %d  %d\n", w1, w2, i1, i2);
    }
    const auto is = [](const char* w, const char* keyword) { return strcmp(w, keyword) == 0; };
    const auto resolve = [&](int bead, bool first_word) {
        if (bead < 0) return;
        if (first_word)
            join_components("", w2, bead, i2, nargs);
        else
            join_components(w1, "", i1, bead, nargs);
    };
    // The order matters: first and last are resolved before closest, which needs the other bead as
    // its point of reference. For "first closest" the second call already has the first bead in
    // i1.
    if (is(w1, "first")) return resolve(first_flagged_end(), true);
    if (is(w2, "first")) return resolve(first_flagged_end(), false);
    if (is(w1, "last")) return resolve(last_flagged_end(), true);
    if (is(w2, "last")) return resolve(last_flagged_end(), false);
    if (is(w1, "closest")) return resolve(closest_flagged_end(i2), true);
    if (is(w2, "closest")) return resolve(closest_flagged_end(i1), false);

    const char* pair[2] = {nullptr, nullptr};
    if (is(w1, "all") || is(w1, "fcall")) {
        pair[0] = "first", pair[1] = "closest";
    } else if (is(w1, "lcall")) {
        pair[0] = "last", pair[1] = "closest";
    } else if (is(w1, "clall")) {
        pair[0] = "closest", pair[1] = "last";
    } else if (is(w1, "cfall")) {
        pair[0] = "closest", pair[1] = "first";
    }
    if (pair[0]) {
        // Bead numbers and flags change with each join, so the flags are recomputed before every
        // round.
        while (arena.component_count > 0 && any_flagged_end()) {
            const int before = open_component_count();
            const int components_before = arena.component_count;
            join_components(pair[0], pair[1], 0, 0, 2);
            // Every join closes a component or merges two; one that changed
            // nothing would repeat for ever.
            if (open_component_count() == before && arena.component_count == components_before) break;
        }
        // The nested joins have done the recolouring below themselves.
        return;
    }

    if (is(w1, "grid")) {
        Knot knot;
        knot.capture_arena();
        if (knot.join_arcs()) return;
    } else if (is(w1, "test")) {
        Knot knot;
        knot.capture_arena();
        knot.join_prepare();
    } else {
        int a = i1, b = i2;
        // Both words must be read successfully before anything is edited.
        if (!parse_bead_reference(&a, w1) || !parse_bead_reference(&b, w2)) return;
        swap_beads(a, b);
    }
    if (params.auto_colour)
        spread_component_hues();
    else
        auto_colour_components(false);
}

void cut_component_at(int bead, int count) {
    if (count < 1) {
        complain("!needs an argument (cut)");
        return;
    }
    if (bead < 0 || bead >= arena.bead_count) {
        complainf_int("!bad bead number (%d)", bead);
        return;
    }
    // Splitting an open component takes one more component record, so room is secured before the
    // checkpoint and any change.
    if (!construct_reserve(0, 1, 0)) return;
    undo_checkpoint();
    const int c = comp_of_bead(bead);
    ComponentRecord& r = arena.components[c];
    if (r.closed) {
        // The shift is meant to bring the successor to the front of the range, so that the opening
        // falls between the last and the first bead. For 10..19 cut at 14 the successor is 15 and
        // the shift is 10 - 15 = -5; cut at 19 it is 0.
        const int successor = bead == r.last ? r.first : bead + 1;
        shift_component_beads(r.first - successor, c, "", 2);
        r.closed = 0;
    } else {
        if (bead == r.last) {
            complain("!component already open at that point");
            return;
        }
        // Records move up from the top down, so none is overwritten before it is copied. Only
        // ranges and closed flags move; the other fields stay with their slots.
        for (int d = arena.component_count - 1; d > c; --d) {
            arena.components[d + 1].first = arena.components[d].first;
            arena.components[d + 1].last = arena.components[d].last;
            arena.components[d + 1].closed = arena.components[d].closed;
        }
        ++arena.component_count;
        ComponentRecord& tail = arena.components[c + 1];
        tail.first = bead + 1;
        // Read before r.last is shortened below: 0..9 cut at 3 gives 0..3 and 4..9.
        tail.last = r.last;
        tail.closed = 0;
        r.last = bead;
        relink_all_components();
        refresh_mirrors();
        reap_components("2", 2, 0, kKindInteger, 1);
    }
    refresh_mirrors();
    params.dirty = 1;
}
