/*
 * Reads a knot into the arena from a file or from the knot memory, and splices two closed
 * components into one. load_command copies its words and hands them to direct_sum, read_fasta_walk
 * or load_knot_file. The last resolves the name, looks at the first bytes, calls the fitting
 * reader and then relinks, reflects, centres and colours the result. Its fail() puts back an
 * ArenaCopy taken at the start, whereas direct_sum goes back to an entry in the knot memory.
 * load_state carries the last loaded name and the letter weights from one load to the next.
 */
#include "model/load.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/timers.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/strings.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "model/display_link.h"
#include "model/view_rotation.h"
#include "model/transform.h"
#include "model/info_commands.h"
#include "model/knot_memory.h"
#include "model/meta.h"
#include "model/native_file.h"
#include "model/recorder_slot.h"
#include "model/save.h"
#include "model/text_file.h"

LoadState load_state;

// Does nothing until the hook has been set, so callers need not test for it.
static void recolour_components() {
    if (display_link.recolour_components) display_link.recolour_components();
}

namespace {

// A private copy of the live knot taken before a file is read, so that a
// read that fails part way gives back the knot that was there.
struct ArenaCopy {
    std::vector<std::array<double, 3>> positions;
    std::vector<int32_t> prev, next;
    std::vector<ComponentRecord> components;
    int32_t bead_count = 0, component_count = 0;
    std::optional<std::string> knot_name;
    MetaList meta;
    int32_t cluster_count = 0;
    // Holds one entry per bead of capacity, not per bead in use. Empty stands for an arena that
    // had no cluster array at take(), which give_back() uses to tell the two cases apart.
    std::vector<signed char> clusters;
    double view[16];

    // Must run before reset_load_state, which clears the knot name and the META records copied
    // here. Colour settings such as params.hincr are not part of the copy.
    void take() {
        bead_count = arena.bead_count;
        component_count = arena.component_count;
        positions.resize(bead_count);
        prev.assign(arena.bead_prev, arena.bead_prev + bead_count);
        next.assign(arena.bead_next, arena.bead_next + bead_count);
        for (int i = 0; i < bead_count; ++i)
            for (int k = 0; k < 3; ++k) positions[i][k] = arena.bead_pos[i][k];
        components.assign(arena.components, arena.components + component_count);
        knot_name = arena.knot_name;
        meta = current_meta;
        cluster_count = arena.cluster_count;
        if (arena.cluster_of) clusters.assign(arena.cluster_of, arena.cluster_of + arena.bead_capacity);
        std::memcpy(view, knot_rotation_matrix(), sizeof view);
    }

    // The links come back from the copy along with the positions, so no relinking is needed.
    // Calling it twice does no harm, and a combining NEWSUD load that runs out of room does so.
    void give_back() const {
        for (int i = 0; i < bead_count; ++i) {
            for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] = positions[i][k];
            arena.bead_prev[i] = prev[i];
            arena.bead_next[i] = next[i];
        }
        std::copy(components.begin(), components.end(), arena.components);
        arena.bead_count = bead_count;
        arena.component_count = component_count;
        arena.knot_name = knot_name;
        current_meta = meta;
        arena.cluster_count = cluster_count;
        // The copy writes clusters.size() entries, so it runs only when the array has exactly that
        // many.
        if (arena.cluster_of && clusters.size() == static_cast<size_t>(arena.bead_capacity))
            std::copy(clusters.begin(), clusters.end(), arena.cluster_of);
        else if (arena.cluster_of && clusters.empty()) {
            // The failed file brought the marks; there were none before.
            std::free(arena.cluster_of);
            arena.cluster_of = nullptr;
        }
        std::memcpy(knot_rotation_matrix(), view, sizeof view);
        mark_view_changed();
        params.nbeads = bead_count;
        params.ncomps = component_count;
        params.dirty = 1;
    }
};

const char kUsage[] =
    "\nUsage:\n  load KNOT_FILE\n  load combine KNOT_FILE\n  load sum KNOT_FILE\n"
    "  where KNOT_FILE is one of several formats (binary, text, NEWSUD)\n";

const char* knot_or_link() {
    return arena.component_count == 1 ? "knot" : arena.component_count >= 2 ? "link" : "";
}

// One leading character marks a name in the knot memory, and load_knot_file strips just that
// character: `|tmp` and `-tmp` both look up `tmp`, and the entry `.L` is reached as `|.L`. Two
// leading dots mean a path, so `../a.k` goes to the file search.
bool is_memory_name(const std::string& name) {
    if (name.empty()) return false;
    const char c = name[0];
    return c == '|' || c == '\\' || c == '-' || (c == '.' && name.compare(0, 2, "..") != 0);
}

// strchr also finds the terminating zero of its string, so without the second test a zero byte
// from a binary file would count as a letter.
bool is_newsud_letter(int c) { return strchr("NEWSUDnewsud", c) != nullptr && c != 0; }

// ---- arena edits of the osum join and the direct sum

// Rotates component c's beads so that the bead at index `bead` comes first.
std::vector<std::array<double, 3>> component_beads(int c) {
    const ComponentRecord& r = arena.components[c];
    // The range first..last includes both ends: first = 4 and last = 6 give three beads.
    std::vector<std::array<double, 3>> beads;
    for (int i = r.first; i <= r.last; ++i)
        beads.push_back({arena.bead_pos[i][0], arena.bead_pos[i][1], arena.bead_pos[i][2]});
    return beads;
}

// The write goes by the vector's size, so beads must not hold more points than the component has;
// extra ones would land in the beads after it.
void put_component_beads(int c, const std::vector<std::array<double, 3>>& beads) {
    const ComponentRecord& r = arena.components[c];
    for (size_t i = 0; i < beads.size(); ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[r.first + i][k] = beads[i][k];
}

// `bead` is an arena index, not an offset into the component: with first = 10, bead 12 rotates by
// two and its position ends up at index 10. Positions move between fixed indices, and the
// component is relinked afterwards.
void shift_component_to(int c, int bead) {
    auto beads = component_beads(c);
    std::rotate(beads.begin(), beads.begin() + (bead - arena.components[c].first), beads.end());
    put_component_beads(c, beads);
    relink_component(c);
}

// Reverses the walk of component c; its first bead stays first.
void reverse_component(int c) {
    auto beads = component_beads(c);
    // The reversal starts at the second bead, so 0 1 2 3 becomes 0 3 2 1. osum_join depends on
    // this: it has already placed the first bead at x = -1 when it calls here.
    if (beads.size() > 2) std::reverse(beads.begin() + 1, beads.end());
    put_component_beads(c, beads);
    relink_component(c);
}

void translate_component_to(int c, const double* target) {
    const ComponentRecord& r = arena.components[c];
    double d[3];
    // Worked out before the loop, because the loop moves the first bead itself.
    for (int k = 0; k < 3; ++k) d[k] = target[k] - arena.bead_pos[r.first][k];
    for (int i = r.first; i <= r.last; ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] += d[k];
}

int extreme_x_bead(int c, bool largest) {
    const ComponentRecord& r = arena.components[c];
    int best = r.first;
    for (int i = r.first + 1; i <= r.last; ++i) {
        const double x = arena.bead_pos[i][0], b = arena.bead_pos[best][0];
        // Strict comparisons keep the lowest index among beads with equal x.
        if (largest ? x > b : x < b) best = i;
    }
    return best;
}

// Makes component `tail` follow component `head` as one closed component at
// head's place: head's beads, then tail's.
void join_components(int head, int tail) {
    // Everything is gathered in new vectors first, since moving tail next to head shifts the
    // components in between and would overwrite them in place. With 3, 4 and 5 beads, head 0 and
    // tail 2, the joined component gets indices 0 to 7 and the old component 1 gets 8 to 11.
    std::vector<std::array<double, 3>> beads;
    std::vector<ComponentRecord> records;
    auto take = [&](int c) {
        const ComponentRecord& r = arena.components[c];
        for (int i = r.first; i <= r.last; ++i)
            beads.push_back({arena.bead_pos[i][0], arena.bead_pos[i][1], arena.bead_pos[i][2]});
    };
    std::vector<int> order;
    for (int c = 0; c < arena.component_count; ++c) {
        if (c == tail) continue;
        // A copy of the old record with only first and last rewritten, so the joined component
        // keeps head's settings and tail's record is dropped. Head keeps its index as long as tail
        // comes after it.
        ComponentRecord r = arena.components[c];
        r.first = static_cast<int32_t>(beads.size());
        take(c);
        if (c == head) take(tail);
        r.last = static_cast<int32_t>(beads.size()) - 1;
        records.push_back(r);
    }
    for (size_t i = 0; i < beads.size(); ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] = beads[i][k];
    std::copy(records.begin(), records.end(), arena.components);
    arena.component_count = static_cast<int32_t>(records.size());
    arena.bead_count = static_cast<int32_t>(beads.size());
    relink_all_components();
}

// Expects exactly two components, which load_knot_file checks. The rightmost bead of the first
// goes to x = -1 and the leftmost of the second to x = 1, so the loops face each other across a
// gap of 2. Each walk starts at its facing bead; the joined one bridges from the end of the first
// loop to the start of the second, and from the end of the second back to the start of the first.
void osum_join() {
    shift_component_to(0, extreme_x_bead(0, true));
    shift_component_to(1, extreme_x_bead(1, false));
    const double left[3] = {-1, 0, 0}, right[3] = {1, 0, 0};
    translate_component_to(0, left);
    translate_component_to(1, right);
    const ComponentRecord &a = arena.components[0], &b = arena.components[1];
    const double dy0 = arena.bead_pos[arena.bead_next[a.first]][1] - arena.bead_pos[a.first][1];
    const double dy1 = arena.bead_pos[arena.bead_next[b.first]][1] - arena.bead_pos[b.first][1];
    // If both loops leave their facing beads to the same side in y, the two bridging edges can
    // cross when seen along z, so the first loop is turned round. With dy0 = 0.5 and dy1 = 0.2 the
    // product is 0.1 and it is reversed; with opposite signs it stays as it is.
    if (dy0 * dy1 > 0) reverse_component(0);
    // No beads are copied: the second component's beads follow the first's directly, so moving
    // last to the final bead takes them in.
    arena.component_count = 1;
    arena.components[0].last = arena.bead_count - 1;
    relink_all_components();
    centre_knot_default();
}

void centre_by_mass() {
    // An empty arena has no mean, and the division below would be by zero.
    if (arena.bead_count == 0) return;
    double c[3] = {0, 0, 0};
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) c[k] += arena.bead_pos[i][k];
    for (int k = 0; k < 3; ++k) c[k] /= arena.bead_count;
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] -= c[k];
    params.dirty = params.locdirty = 1;
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void unit(double* out, const double* v) {
    const double n = std::sqrt(dot(v, v));
    // A zero vector is passed through unchanged instead of being divided by its length.
    for (int k = 0; k < 3; ++k) out[k] = n > 0 ? v[k] / n : v[k];
}

void cross(double* out, const double* a, const double* b) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Opens component c at an exposed cylinder on its outer side (largest x
// for the left summand, smallest for the right) and turns the knot so that
// the gap lies on the y axis at the origin, facing the other summand.
// 1 when prepared; 0 when no cylinder is exposed; -1 after reporting an
// open component.
int prepare_summand(int c, bool left, double& minmaxh) {
    ComponentRecord& r = arena.components[c];
    if (!r.closed) {
        complain("!can only do direct sum on closed components");
        return -1;
    }
    centre_by_mass();
    int best = r.first;
    // Starts 102.2 away from the first bead on the losing side, so that an edge's midpoint
    // normally beats it; if none does, best stays at r.first.
    double best_x = arena.bead_pos[r.first][0] + (left ? -102.2 : 102.2);
    double centroid[3] = {0, 0, 0};
    for (int b = r.first; b <= r.last; ++b) {
        const double* p = arena.bead_pos[b];
        const double* q = arena.bead_pos[arena.bead_next[b]];
        const double x = 0.5 * (p[0] + q[0]);
        if (left ? x > best_x : x < best_x) {
            best_x = x;
            best = b;
        }
        for (int k = 0; k < 3; ++k) centroid[k] += p[k];
    }
    const int n = r.last - r.first + 1;
    for (int k = 0; k < 3; ++k) centroid[k] /= n;

    int bead = best;
    double a[3], b[3], d[3];
    bool exposed = false;
    // Walks on from the outermost edge, for at most two edges more than a full lap, until one is
    // exposed. d points from the component's centroid through the edge's midpoint, and h is how
    // far the farthest bead of the whole knot, other components included, sticks out past the edge
    // in that direction. An h of 0 means that nothing lies beyond it.
    for (int tries = 0; tries < n + 2 && !exposed; ++tries, bead = arena.bead_next[bead]) {
        const double* p = arena.bead_pos[bead];
        const double* q = arena.bead_pos[arena.bead_next[bead]];
        double mid[3], v[3];
        for (int k = 0; k < 3; ++k) {
            mid[k] = 0.5 * (p[0 + k] + q[k]);
            v[k] = mid[k] - centroid[k];
        }
        unit(d, v);
        double reach = -1e300;
        for (int i = 0; i < arena.bead_count; ++i) reach = std::max(reach, dot(d, arena.bead_pos[i]));
        const double h = std::max(0.0, reach - std::max(dot(d, p), dot(d, q)));
        // The smallest obstruction met so far; direct_sum prints it when no edge passes the test.
        minmaxh = std::min(minmaxh, h);
        if (h <= 1.02) {
            // The new ends lie outside the knot's reach along d, by the obstruction h plus four
            // times params.close. With h = 0.5 and params.close = 0.1 the shift s is 0.9, which
            // leaves about 0.4 between the summand and the plane x = 0.
            const double s = h + 4 * params.close;
            for (int k = 0; k < 3; ++k) {
                a[k] = p[k] + s * d[k];
                b[k] = q[k] + s * d[k];
            }
            exposed = true;
            // Leaving by break skips the loop's step to the next bead, so `bead` still names the
            // chosen edge when the component is shifted at the end.
            break;
        }
    }
    if (!exposed) return 0;
    // The left summand takes its origin at the edge's first end, the right one at its second, and
    // y points along the edge towards that end. Both gaps then run from y = 0 down to minus the
    // edge length. The left walk ends at y = 0, where the right one starts, and the right walk
    // ends at the lower side, where the left one starts.
    const double* origin = left ? a : b;
    double o[3] = {origin[0], origin[1], origin[2]};
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] -= o[k];
    double e1[3], e2[3], e3[3], diff[3];
    for (int k = 0; k < 3; ++k) diff[k] = left ? a[k] - b[k] : b[k] - a[k];
    unit(e1, diff);
    for (int k = 0; k < 3; ++k) e2[k] = left ? d[k] : -d[k];
    double t[3];
    // d need not be at right angles to the edge, so e2 is made perpendicular to e1 by way of e3.
    // The axes x = e2, y = e1 and z = e3 are right-handed, which makes this a rotation that does
    // not mirror the knot.
    cross(t, e2, e1);
    unit(e3, t);
    cross(e2, e1, e3);
    for (int i = 0; i < arena.bead_count; ++i) {
        double* p = arena.bead_pos[i];
        // All three products are needed before p is overwritten.
        const double x = dot(p, e2), y = dot(p, e1), z = dot(p, e3);
        p[0] = x;
        p[1] = y;
        p[2] = z;
    }
    // The chosen cylinder goes: its second bead becomes the first.
    shift_component_to(c, arena.bead_next[bead]);
    r.closed = 0;
    params.dirty = params.locdirty = 1;
    return 1;
}

int direct_sum(const char (*words)[kWordSize], int word_count) {
    const int n = word_count;   // words after "sum"
    if (n == 0) {
        complain("!needs something to sum");
        return 0;
    }
    const std::string name = words[0];
    // With no live knot to sum to, the command becomes a plain load.
    if (arena.component_count == 0) return load_knot_file(name.c_str(), "", 1);
    auto value = [&](int k) { return int_clamped(words[k]); };
    // i is the component of the live knot and j that of the file, both 0 by default. A single
    // number goes to the side where there is a choice: `load sum a.k 2` sets j to 2 when the live
    // knot has one component, and i to 2 when it has several.
    int i = 0, j = 0;
    if (n == 2) {
        if (arena.component_count == 1)
            j = value(1);
        else
            i = value(1);
    } else if (n == 3) {
        i = value(1);
        j = value(2);
    }
    if (i < 0) i = random_int(0, arena.component_count);
    if (i >= arena.component_count) {
        complainf_int("!bad value of %d for component number", i);
        return 0;
    }
    // Case matters in these names: `.L` and `.R` hold the two knots as they were, `.l` and `.r`
    // the same knots opened and turned.
    memorize(".L");
    // Every failure from here on gives back the knot stored as ".L".
    auto fail = [] {
        recall(".L", false, false, false);
        return 0;
    };
    double minmaxh = 1e19;
    int prepared = prepare_summand(i, true, minmaxh);
    if (prepared <= 0) {
        if (prepared == 0)
            complainf_double("!direct sum fails with a minmaxh of %f for left summand", minmaxh);
        return fail();
    }
    memorize(".l");
    // This load replaces the live knot, which is why the opened left summand was stored just
    // before. When it fails it can only give back that opened knot, and fail() then brings back
    // the whole one from `.L`.
    if (!load_knot_file(name.c_str(), "", 1)) return fail();
    memorize(".R");
    // j can be drawn or checked only now, since the file's component count was not known before
    // the load.
    if (j < 0) j = random_int(0, arena.component_count);
    if (j >= arena.component_count) {
        complainf_int("!bad value of %d for component number", j);
        return fail();
    }
    // Started again so that a message about the right summand reports its own edges only.
    minmaxh = 1e18;
    prepared = prepare_summand(j, false, minmaxh);
    if (prepared <= 0) {
        if (prepared == 0)
            complainf_double("!direct sum fails with a minmaxh of %f for right summand", minmaxh);
        return fail();
    }
    memorize(".r");
    if (params.verbose)
        message_printf("direct sum of component #%d in first link to component #%d in second link\n", i, j);
    recall(".l", false, false, false);
    const int left_count = arena.component_count;
    if (!recall(".r", true, false, false)) return fail();
    // The combining recall appends the second link's components after those already there: with
    // two on the left, component 1 of the file is now component 3.
    const int k = j + left_count;
    if (params.Debug) message_printf("Join %d and %d\n", i, k);
    // As one closed walk, I's beads then K's: the last bead of K joins the
    // first bead of I.
    join_components(i, k);
    // The joined record still carries the open flag that prepare_summand set on the left summand.
    // Index i is still valid because the removed component k came after it. Relinking follows so
    // that the links agree with the new flag.
    arena.components[i].closed = 1;
    relink_all_components();
    centre_knot_default();
    if (params.auto_colour)
        spread_component_hues();
    else
        recolour_components();
    params.ncomps = arena.component_count;
    knot_changed();
    return 1;
}

}  // namespace

namespace {

// ---- FASTA files as walks of the four letters

int letter_index(int c) {
    switch (tolower(c)) {
        case 'a': return 0;
        case 'c': return 1;
        case 'g': return 2;
        case 't': return 3;
        default: return -1;
    }
}

void set_weights_from_counts(const int64_t counts[4]) {
    const double total = static_cast<double>(counts[0] + counts[1] + counts[2] + counts[3]);
    for (int k = 0; k < 4; ++k)
        load_state.letter_weights[k] = counts[k] > 0 ? total / static_cast<double>(counts[k]) : 1.0;
}

// The words after the name are the sampling step, the letter limit and four letter counts. The
// counts are used only when all four are present, which makes seven words with the name.
int read_fasta_walk(const char (*words)[kWordSize], int word_count) {
    const char* name = words[0];
    FILE* f = find_file_open(name, "r");
    if (!f) return 0;
    // s is close to 1 / sqrt(3), so each direction is about one unit long. The four point to the
    // corners of a regular tetrahedron and add up to zero.
    const double s = 0.57735;
    const double directions[4][3] = {{s, s, s}, {s, -s, -s}, {-s, s, -s}, {-s, -s, s}};
    // Steps below 1 would place beads without end or divide by zero.
    int step = word_count >= 2 ? int_clamped(words[1]) : 102200;
    if (step < 1) step = 1;
    int64_t most = word_count >= 3 ? atoll(words[2]) : 0;
    const bool default_most = most <= 0;
    if (default_most) most = 1000000000;
    int64_t expected = 1000000000;
    const bool weights_given = word_count >= 7;
    if (weights_given) {
        message_out("Setting weights.\n");
        int64_t counts[4];
        for (int k = 0; k < 4; ++k) counts[k] = atoll(words[3 + k]);
        set_weights_from_counts(counts);
        expected = counts[0] + counts[1] + counts[2] + counts[3];
        std::string line = "Weights: ";
        for (int k = 0; k < 4; ++k) {
            char piece[64];
            snprintf(piece, sizeof piece, "%lld %f  ", static_cast<long long>(counts[k]),
                     load_state.letter_weights[k]);
            line += piece;
        }
        message_out(line + "\n");
    } else {
        message_out("Using weights previously set.\n");
    }
    if (!load_state.fasta_directions_shown) {
        load_state.fasta_directions_shown = true;
        double sum[3] = {0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            printf("fa %d: %f\n", k, std::sqrt(dot(directions[k], directions[k])));
            for (int j = 0; j < 3; ++j) sum[j] += directions[k][j];
        }
        printf("fa: %f %f %f \n", sum[0], sum[1], sum[2]);
        fflush(stdout);
    }
    double centre[3] = {0, 0, 0};
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j) centre[j] += load_state.letter_weights[k] * directions[k][j] / 4;
    message_printf("centre check: %f %f %f \n", centre[0], centre[1], centre[2]);
    message_printf("Reading data, sampling every %d letters to a maximum of %lld letters.\n", step,
                   static_cast<long long>(most));

    // Emptied only after the file was opened, so a name that cannot be found leaves the live knot
    // in place.
    arena.bead_count = 0;
    arena.component_count = 0;
    double p[3] = {0, 0, 0};
    int64_t letters = 0, counts[4] = {0, 0, 0, 0};
    // Integer division gives 0 when fewer than 102 letters are expected; the test in front of the
    // modulo below keeps that from dividing by zero.
    const int64_t progress = expected / 102;
    bool line_start = true, skipping_line = false;
    int c;
    while ((c = fgetc(f)) != EOF) {
        // Header and comment lines name the sequence; their letters are no steps.
        if (line_start) skipping_line = c == '>' || c == ';';
        // Has to come before the skip: the newline that ends a header line must still mark the
        // next character as the start of a line.
        line_start = c == '\n';
        if (skipping_line) continue;
        const int k = letter_index(c);
        if (k < 0) continue;
        for (int j = 0; j < 3; ++j) p[j] += load_state.letter_weights[k] * directions[k][j];
        // The first letter gives a bead, then every step-th one after it: a step of 3 over seven
        // letters places beads after letters 1, 4 and 7. The position advances on each letter,
        // sampled or not.
        if (letters % step == 0) {
            if (arena.bead_count >= arena.bead_capacity) {
                complain("!Too many beads.");
                break;
            }
            for (int j = 0; j < 3; ++j) arena.bead_pos[arena.bead_count][j] = p[j];
            ++arena.bead_count;
        }
        ++letters;
        ++counts[k];
        if (progress > 0 && letters % progress == 0)
            progress_percent(static_cast<int32_t>(letters), static_cast<int32_t>(expected));
        if (letters >= most) break;
    }
    // Both breaks leave c at a letter, so the message appears only when fgetc returned EOF.
    if (c == EOF) message_out("End of data reached.\n");
    fclose(f);
    if (default_most && letters != expected)
        complain_printf("!Warning: number read (%lld) does not equal number expected (%lld).",
                        static_cast<long long>(letters), static_cast<long long>(expected));
    // A first load thus measures the letter counts, and loading the same file again without counts
    // walks it with the matching weights.
    if (!weights_given) {
        message_out("Setting weights for next load.\n");
        set_weights_from_counts(counts);
    }
    if (arena.bead_count > 0) {
        ComponentRecord& r = arena.components[0];
        r.first = 0;
        r.last = arena.bead_count - 1;
        r.closed = 0;
        arena.component_count = 1;
        relink_all_components();
        // The walk starts at the origin already; the translation command
        // moves it as its own rules say once the transform module exists.
        if (find_command("trans")) execute_line(std::string("trans to 0 0 0"));
    }
    params.locdirty = 1;
    params.dirty = 1;
    return 1;
}

// ---- the name forms

// The name after the forms that stand for other names; false after
// reporting when the form cannot be resolved.
bool resolve_name(std::string& name) {
    if (name == "*" || name == "*l") {
        if (load_state.last_loaded_name.empty()) {
            complain("!no last file loaded");
            return false;
        }
        name = load_state.last_loaded_name;
    } else if (name == "*s") {
        if (save_state.last_saved_name.empty()) {
            complain("!no last file saved");
            return false;
        }
        name = save_state.last_saved_name;
    } else if (name.compare(0, 2, "*s") == 0) {
        // `*s3` asks for recent_file(3). A number outside 0 to 9, such as in `*s12`, is not looked
        // up and ends in the same message as an empty answer.
        if (!isdigit(static_cast<unsigned char>(name[2]))) {
            complain("!bad usage");
            return false;
        }
        const int k = int_clamped(name.c_str() + 2);
        const std::string recent = k >= 0 && k <= 9 ? recent_file(k) : std::string();
        if (recent.empty()) {
            complainf_int("!nothing found looking back %d saves", k);
            return false;
        }
        name = recent;
    } else if (name[0] == '/' && name.size() < 5) {
        // Only a slash with at most three characters after it counts as a short form. `/ab`
        // becomes quick_prefix_for_load, `ab` and `.k`, while `/home` has five characters and
        // stays a path.
        if (name.size() == 1)
            name = save_state.last_quick_name + ".k";
        else
            name = save_state.quick_prefix_for_load + name.substr(1) + ".k";
    }
    return true;
}

}  // namespace

// The result is used as one word of a command line, where a double quote inside the name would end
// that word early. On failure `quoted` is left untouched.
bool quote_for_command(const std::string& name, std::string& quoted) {
    if (name.find('"') != std::string::npos) {
        complainf("!file name `%s' holds a double quote, not used", name.c_str());
        return false;
    }
    quoted = "\"" + name + "\"";
    return true;
}

// Clears what a reader may set on the side, so that the tests made after reading, on twist,
// colours, fraction and embedded command, see only what this load brought. The knot's name and
// META records go as well, even when combining.
void reset_load_state() {
    native_file.twist_seen = false;
    native_file.colours_seen = false;
    native_file.pending_numerator = 0;
    native_file.pending_denominator = 0;
    native_file.has_embedded_command = false;
    native_file.embedded_command.clear();
    if (load_state.reset_dna_counts) load_state.reset_dna_counts();
    arena.knot_name.reset();
    meta_reset();
    arena.pending_iteration = 0;
}

void spread_component_hues() {
    if (arena.component_count == 0) return;
    // The circle of 360 is divided evenly, 120 for three components; one alone gets 180.
    params.hincr = arena.component_count == 1 ? 180.0 : 360.0 / arena.component_count;
    recolour_components();
    params.dirty = 1;
}

void colour_after_load() {
    // Colours that the file itself stored are kept.
    if (text_file.has_colours || native_file.colours_seen) return;
    if (params.auto_colour)
        spread_component_hues();
    else
        recolour_components();
}

// A NEWSUD direction string: `newsud' draws it into an empty arena, so a
// walk it refused leaves no component behind, and the knot that was there
// comes back; when combining, the walk's components follow that knot's.
static bool load_news_walk(const std::string& quoted, bool combine, const ArenaCopy& before) {
    arena.component_count = 0;
    arena.bead_count = 0;
    // The outcome is read off the component count, which is why the arena was emptied first.
    execute_line("newsud " + quoted);
    if (arena.component_count == 0) {
        complain("!aborting load");
        return false;
    }
    if (!combine) return true;
    // The walk now occupies the arena, so it has to be copied out before give_back() writes the
    // old knot over it. Afterwards it is appended bead by bead.
    std::vector<std::vector<std::array<double, 3>>> walk;
    std::vector<int> closed;
    int32_t beads = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        walk.emplace_back();
        for (int i = r.first; i <= r.last; ++i)
            walk.back().push_back({arena.bead_pos[i][0], arena.bead_pos[i][1], arena.bead_pos[i][2]});
        closed.push_back(r.closed);
        beads += r.last - r.first + 1;
    }
    before.give_back();
    // Reserved before the first bead is written. On failure the old knot is already back, and the
    // caller's fail() only repeats that.
    if (!construct_reserve(beads, static_cast<int32_t>(walk.size()), 0)) return false;
    for (size_t c = 0; c < walk.size(); ++c) {
        const int32_t n = static_cast<int32_t>(walk[c].size());
        for (int32_t k = 0; k < n; ++k)
            for (int j = 0; j < 3; ++j) new_bead(k)[j] = walk[c][static_cast<size_t>(k)][j];
        finish_component(n, closed[c]);
    }
    colour_after_load();
    return true;
}

int load_knot_file(const char* first, const char* second, int count) {
    // Until the new knot is complete, every failure gives back the knot
    // that was there, with its name and META records.
    ArenaCopy before;
    before.take();
    auto fail = [&before] {
        before.give_back();
        return 0;
    };
    reset_load_state();
    if (params.sformat == 11) {
        complain("sformat 11 is obsolete, use something like `load |tmp'");
        return 1;
    }
    bool combine = false, osum = false;
    std::string name = first ? first : "";
    // With two words the first is an option and the second the name. A single word is the name
    // itself, so `load combine` looks for a file called `combine`.
    if (count == 2) {
        const std::string option = name;
        name = second ? second : "";
        if (option == "osum") {
            combine = osum = true;
        } else if (abbrev_match(option.c_str(), "combine")) {
            combine = true;
        } else {
            complainf("!unknown option `%s'", option.c_str());
            return fail();
        }
    } else if (count != 1) {
        complainf_int("!bad number (%d) of arguments", count);
        return fail();
    }
    if (name.empty()) {
        complain("!no file name given");
        return fail();
    }
    // The components a load adds start with nothing selected.
    const int first_new = combine ? arena.component_count : 0;
    if (is_memory_name(name)) {
        // A miss still needs fail(), although recall changed nothing: reset_load_state has already
        // cleared the live knot's name and META records.
        if (!recall(name.c_str() + 1, combine, true, false)) return fail();
        unselect_components_from(first_new);
        return 1;
    }
    if (name[0] == '&') {
        const std::string folder = prefs.folder;
        if (folder.empty()) {
            complain("!prefences folder not set");
            return fail();
        }
        if (name.size() == 1) {
            complain("!no file name given");
            return fail();
        }
        name = folder + "/" + name.substr(1);
    }
    undo_checkpoint();
    if (!resolve_name(name)) return fail();
    // Stored after the short forms are resolved but before a trailing star is cut off: after `load
    // a.k*`, `load *` finds `a.k*` and reflects again.
    if (params.memolast) load_state.last_loaded_name = name;
    bool mirrored = false;
    if (name.size() > 1 && name.back() == '*') {
        name.pop_back();
        mirrored = true;
    }

    FILE* f = find_file_open(name.c_str(), "rb");
    if (!f) return fail();
    const std::string opened_path = files.found_path;
    if (display_link.drawing_mode && *display_link.drawing_mode == 2048) {
        *display_link.drawing_mode = 18;
        params.cyl_rad = params.cthin;
    }
    if (load_state.free_worms) load_state.free_worms();
    if (load_state.free_blocks) load_state.free_blocks();

    if (!combine) {
        if (load_state.clear_tangle_holders) load_state.clear_tangle_holders();
        arena.cluster_count = 0;
        arena.component_count = 0;
        arena.bead_count = 0;
    }
    // The file's components get the file's settings or the defaults; a
    // combining load keeps the settings of the components already there.
    reset_component_records_from(arena.component_count);
    // The offsets mark where new beads and components begin: 0 in a plain load, the old counts in
    // a combining one. The checks after reading start at component_offset and so look at the new
    // components only.
    native_file.bead_offset = arena.bead_count;
    native_file.component_offset = arena.component_count;

    unsigned char sniff[4] = {};
    // A file of fewer than four bytes matches neither form and goes on to the header test.
    const size_t sniffed = fread(sniff, 1, 4, f);
    const bool zelk = sniffed == 4 && memcmp(sniff, "Zelk", 4) == 0;
    const bool newsud = sniffed == 4 && is_newsud_letter(sniff[0]) && is_newsud_letter(sniff[1]) &&
                        is_newsud_letter(sniff[2]) && is_newsud_letter(sniff[3]);
    if (zelk || newsud) {
        fclose(f);
        std::string quoted;
        if (zelk && !find_command("lua")) {
            complainf("!`%s' holds a Zelk model, and the Lua loader is not available", name.c_str());
            return fail();
        }
        // The Lua loader opens the file itself, so it gets the path the
        // search found.
        if (!quote_for_command(zelk ? opened_path : name, quoted)) {
            return fail();
        }
        if (zelk) {
            execute_line("lua do load-zelk " + quoted);
            // A Zelk file the loader could not read added no component: the
            // knot that was there comes back.
            if (arena.component_count == native_file.component_offset) {
                complain("!aborting load");
                return fail();
            }
            // A Zelk model is finished here; the relinking, centring and colouring further down
            // are not reached.
            return 1;
        }
        return load_news_walk(quoted, combine, before) ? 1 : fail();
    }

    rewind(f);
    char header[12];
    int result;
    const bool header_read = fread(header, 1, 12, f) == 12;
    // An AFM height map may be shorter than a header: an empty one is an
    // empty knot.
    if (!header_read && has_suffix_nocase(".afm", name.c_str()) && load_state.read_afm) {
        rewind(f);
        result = load_state.read_afm(f, name.c_str());
        fclose(f);
        execute_line(std::string("mode p"));
        return result;
    }
    if (!header_read) {
        complainf("!error reading file header from `%s'", name.c_str());
        result = 0;
    } else if (memcmp(header, kNativeHeader, 12) == 0) {
        // The reader starts from the first byte, so the header just compared has to be available
        // to it again.
        rewind(f);
        result = read_native_knot(f);
    } else {
        if (params.verbose >= 2) message_out("Loading ascii coord data.\n");
        rewind(f);
        if (has_suffix_nocase(".afm", name.c_str())) {
            if (!load_state.read_afm) {
                fclose(f);
                complainf("!`%s' is an AFM height map, and AFM height maps cannot be read yet",
                          name.c_str());
                return fail();
            }
            result = load_state.read_afm(f, name.c_str());
            fclose(f);
            execute_line(std::string("mode p"));
            return result;
        }
        const int complaints = channels.complaint_count;
        result = read_text_knot(f);
        // A file without one line of coordinates (a mesh, a picture, any
        // other text) is refused without a reason of the reader's own.
        if (!result && channels.complaint_count == complaints)
            complainf("!no bead coordinates found in `%s': a knot's text file has three numbers, "
                      "x y z, on each line",
                      name.c_str());
    }
    fclose(f);
    // last is inclusive: last = first is a component of one bead, and last < first one without
    // beads. The loop ends at the first such component because result drops to 0.
    for (int c = native_file.component_offset; result && c < arena.component_count; ++c)
        if (arena.components[c].last < arena.components[c].first) {
            complain("!null component found (no beads)");
            result = 0;
        }
    if (!result) {
        complain("!aborting load");
        // A command embedded in the failed file must not stay behind to be run. The name is
        // dropped too while params.memolast is on, so a following `load *` reports that there is
        // no last file.
        native_file.has_embedded_command = false;
        if (params.memolast) load_state.last_loaded_name.clear();
        return fail();
    }
    relink_all_components();
    // The count is that of the whole arena. With one component, as when the arena was empty, there
    // is nothing to join and the file stays loaded as it is; with more than two, the complaint is
    // followed by the rest of a combining load.
    if (osum) {
        if (arena.component_count == 2)
            osum_join();
        else if (arena.component_count > 2)
            complain("!direct sum not implemented for links yet!");
    }
    timers.last_loaded_time = elapsed_time();
    if (params.verbose && params.memolast) {
        std::string text = std::string(knot_or_link()) + " loaded from `" + load_state.last_loaded_name + "'";
        if (mirrored) text += " (actually, `" + name + "' reflected in z-direction)";
        message_out(text + "\n");
    }
    clear_knot_label();
    // Reflected before fitting and centring, so that those work on the final shape.
    if (mirrored) reflect_knot("z", 0, "", 1);
    data_alloc_text('f', load_state.last_loaded_name);
    if (params.afflag) fit_to_default(1, params.afsize);
    if (params.afcentre) centre_knot_default();
    colour_after_load();
    // A fresh measurement takes precedence over twist data from the file. When neither applies,
    // twist and itw are cleared so that values belonging to an earlier knot do not carry over.
    if (params.aftwist) {
        if (display_link.measure_tube_twists) display_link.measure_tube_twists(1, params.twdefault);
    } else if (native_file.twist_seen) {
        params.itw = 1;
    } else {
        params.twist = 0;
        params.itw = 0;
    }
    if (load_state.tangle_holders_in_use && load_state.tangle_holders_in_use() &&
        load_state.validate_tangle_holders)
        load_state.validate_tangle_holders();
    knot_changed();
    if (arena.knot_name && !arena.knot_name->empty() && params.verbose)
        message_out(*arena.knot_name + "\n");
    if (native_file.pending_denominator != 0) {
        arena.fraction_numerator = native_file.pending_numerator;
        arena.fraction_denominator = native_file.pending_denominator;
        message_printf("Rational knot with fraction %d/%d.\n", arena.fraction_numerator,
                       arena.fraction_denominator);
    }
    // Comes last so that the command acts on the finished knot; it may itself be a load, which
    // resets native_file.
    run_embedded_command();
    return 1;
}

static void load_command(COMMAND_ARGS) {
    if (nargs == 0) {
        print_lines(str_trim(kUsage, kWhitespace) + "\n");
        return;
    }
    // The words are copied first: a nested load shares the token arrays.
    char copy[kWordSlots][kWordSize];
    // words[0] is the command's own name, so there are nargs + 1 entries to copy; those beyond
    // kWordSlots are dropped.
    for (int k = 0; k <= nargs && k < kWordSlots; ++k) snprintf(copy[k], kWordSize, "%s", words[k]);
    const std::string option = copy[1];
    if (option == "sum") {
        // Skipping the command name and `sum` leaves the file name first, and one word fewer than
        // nargs.
        direct_sum(copy + 2, nargs - 1);
        return;
    }
    // `chrom` is an option only in front of a name ending in .fa; otherwise the words go on to
    // load_knot_file, which does not know it.
    if (nargs >= 2 && abbrev_match(option.c_str(), "chrom") && has_suffix_nocase(".fa", copy[2])) {
        read_fasta_walk(copy + 2, nargs - 1);
        return;
    }
    // nargs is passed on as it is, so a line with three or more words is refused there.
    load_knot_file(copy[1], nargs >= 2 ? copy[2] : "", nargs);
}

void register_load_command() { register_command("load,laod", load_command); }
