// The lattice engine's searches and site studies: minimal step and stick
// candidates with their targets and follow-up commands, the clasp and
// parallel sites with their strand passages, and the recombination sites
// with their labels, orientation and record file.
#include "dynamics/lattice_searches.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/bfacf.h"
#include "dynamics/bfacf_keywords.h"
#include "dynamics/bfacf_moves.h"
#include "dynamics/lattice_obstacles.h"
#include "dynamics/lattice_recombination.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/transform.h"

// Holds the recombination record: record_values counts into it, recombo_record_open sizes its
// counters for the range, and recombo_record_write_row prints them and starts over.
LatticeSearchState lattice_search;

namespace {

// Hands over a copy, so a command that replaces the stored string it came from does not alter the
// text being executed.
void run(const std::string& line) { execute_line(std::string(line)); }

void note(int n, int velocity, bool as_play) {
    // The hook is optional; without one the note is dropped.
    if (bfacf_hooks.music_note) bfacf_hooks.music_note(n, velocity, as_play);
}

// Turns box coordinates into coordinates about the knot's origin: with the origin at
// (128,128,128), the site (130,127,128) becomes (2,-1,0).
void world_of(const LatticeKnot& k, const int32_t box[3], double out[3]) {
    for (int a = 0; a < 3; ++a) out[a] = box[a] - k.origin[a];
}

// The scenery group of the site markers for the span of one keyword.
void mark(const char* name, const double at[3]) {
    // Does nothing without graphics or without a scenery hook, so searches can use marker visits
    // in either case.
    if (graphics_enabled() && bfacf_hooks.attach_scenery) bfacf_hooks.attach_scenery(name, at, kSiteMarkerGroup);
}

void delete_markers(bool texts) {
    if (bfacf_hooks.delete_scenery_group) bfacf_hooks.delete_scenery_group(kSiteMarkerGroup);
    if (texts && bfacf_hooks.txt_delete_group) bfacf_hooks.txt_delete_group(kSiteMarkerGroup);
}

void clasp_marker(const int32_t s1[3], const int32_t s2[3], void*) {
    if (!bfacf.knot) return;
    double a[3], b[3], m[3];
    world_of(*bfacf.knot, s1, a);
    world_of(*bfacf.knot, s2, b);
    // The marker sits midway between the two starts. Clasp middles at (2,0,0) and (3,0,0) put it
    // at (2.5,0,0); parallel partners are two sites apart, so there it falls on the lane between
    // them.
    for (int k = 0; k < 3; ++k) m[k] = (a[k] + b[k]) / 2;
    mark("|0", m);
}

void parallel_marker(LatticeEdge* e1, LatticeEdge* e2, void*) {
    printf("%d\n", e1->id);
    fflush(stdout);
    clasp_marker(e1->start, e2->start, nullptr);
}

// ---- recombination site visits

struct SiteFrame {
    // The frame is filled by site_report and read by orient_knot: a and b are the starts of the
    // two edges, and u, v and w are the axes for turning the knot. first_only doubles as the sign
    // that no site has been reported yet.
    double a[3] = {}, b[3] = {};
    double u[3] = {}, v[3] = {}, w[3] = {};
    bool first_only = false;
    bool quiet = false;
};
SiteFrame frame;

void site_report(LatticeEdge* e1, LatticeEdge* e2, void*) {
    if (!e1 || !e2) {
        complain("!null pointer");
        return;
    }
    if (!e1->owner || !e1->owner->knot) {
        complain("!no clkp");
        return;
    }
    const LatticeKnot& k = *e1->owner->knot;
    world_of(k, e1->start, frame.a);
    world_of(k, e2->start, frame.b);
    for (int a = 0; a < 3; ++a) {
        // For a direct pair u is the unit step from e1's start to e2's end and v runs along e1.
        // With w = u x v they form a right-handed set, so the turn does not mirror the knot: u =
        // (0,1,0) and v = (1,0,0) give w = (0,0,-1).
        frame.u[a] = e2->next->start[a] - e1->start[a];
        frame.v[a] = e1->next->start[a] - e1->start[a];
    }
    frame.w[0] = frame.u[1] * frame.v[2] - frame.u[2] * frame.v[1];
    frame.w[1] = frame.u[2] * frame.v[0] - frame.u[0] * frame.v[2];
    frame.w[2] = frame.u[0] * frame.v[1] - frame.u[1] * frame.v[0];
    // Cleared even in quiet mode, as this is how first_site and orient_knot learn that a site was
    // found.
    frame.first_only = false;
    if (frame.quiet) return;
    message_printf("edge (%d, %d, %d) --> (%d, %d, %d) in ", static_cast<int>(frame.a[0]), static_cast<int>(frame.a[1]),
                   static_cast<int>(frame.a[2]), static_cast<int>(frame.b[0]), static_cast<int>(frame.b[1]),
                   static_cast<int>(frame.b[2]));
    if (kLatticeIsOpposite[e1->direction][e2->direction]) message_out("direct");
    else if (e1->direction != e2->direction) message_out("erroneous");
    else message_out("inverted");
    message_out(" repeat\n");
}

void first_site(LatticeEdge* e1, LatticeEdge* e2, void* data) {
    // The search cannot be stopped by its visitor, so the later pairs are ignored instead and the
    // frame keeps the first one.
    if (frame.first_only) site_report(e1, e2, data);
}

void orient_knot() {
    // Still set after the search, so no site filled the frame and its axes may be left over from
    // an earlier call.
    if (frame.first_only) {
        message_out("can't find a suitable site\n");
        return;
    }
    bfacf_show_in_arena(bfacf.knot.get());
    // Brings e1's start to the origin first, so that the turn below leaves it there.
    translate_knot(-frame.a[0], -frame.a[1], -frame.a[2]);
    for (int32_t i = 0; i < arena.bead_count; ++i) {
        double* p = arena.bead_pos[i];
        // The old position is copied because each new coordinate needs all three old ones. The dot
        // products put e1's end at (0,1,0) and, for a direct pair, e2's end at (1,0,0). This turns
        // the beads in the arena, not the engine's knot.
        const double q[3] = {p[0], p[1], p[2]};
        p[0] = q[0] * frame.u[0] + q[1] * frame.u[1] + q[2] * frame.u[2];
        p[1] = q[0] * frame.v[0] + q[1] * frame.v[1] + q[2] * frame.v[2];
        p[2] = q[0] * frame.w[0] + q[1] * frame.w[1] + q[2] * frame.w[2];
    }
    params.dirty = params.locdirty = 1;
}

void label_site(LatticeEdge* e1, LatticeEdge* e2, void*) {
    if (!graphics_enabled() || !bfacf.knot) return;
    const LatticeKnot& k = *bfacf.knot;
    double p[3];
    for (int a = 0; a < 3; ++a) {
        // Averages the midpoints of the two edges, which is the centre of the square they span:
        // edges from (0,0,0) to (1,0,0) and from (1,1,0) to (0,1,0) give (0.5,0.5,0). Dividing by
        // 2.0 keeps the halves that integer division would drop.
        const double m1 = (e1->start[a] + e1->next->start[a]) / 2.0 - k.origin[a];
        const double m2 = (e2->start[a] + e2->next->start[a]) / 2.0 - k.origin[a];
        p[a] = (m1 + m2) / 2;
    }
    mark("|1", p);
    // The hook calls with true and false bracket the text command, so an exit added between them
    // would leave the pair open.
    if (bfacf_hooks.txt_push) bfacf_hooks.txt_push(true);
    const int d = lattice_ring_distance(e1, e2);
    const std::string label = e1->owner != e2->owner ? "inf" : std::to_string(d);
    char line[300];
    snprintf(line, sizeof line, "txt voffset 0 0 1;txt group %d;txt font 4;txt cent;txt %f %f %f %s", kSiteMarkerGroup,
             p[0], p[1], p[2], label.c_str());
    run(line);
    if (bfacf_hooks.txt_push) bfacf_hooks.txt_push(false);
}

// ---- the record file

void record_values(LatticeEdge* e1, LatticeEdge* e2, void*) {
    RecomboRecord& r = lattice_search.record;
    if (!e1 || !e2) {
        const char* which = !e1 ? "ep1" : "ep2";
        complain_printf("!recombo_record_values(): %s NULL POINTER!", which);
        fprintf(stderr, " *** recombo_record_values(): %s NULL POINTER!\n", which);
        return;
    }
    // Sorts the distance into below, within or above the range, both limits counting as within.
    // With a record opened for 4 to 10 there are seven counters, and d = 6 goes to slot 2.
    const int d = lattice_ring_distance(e1, e2);
    if (d < r.lo) {
        ++r.below;
    } else if (d <= r.hi) {
        ++r.within;
        // The per-distance counters cover the range in force at the last
        // open; before any open only the totals count.
        if (d >= r.counted_lo && d < r.counted_lo + static_cast<int>(r.per_distance.size()))
            ++r.per_distance[static_cast<size_t>(d - r.counted_lo)];
    } else {
        ++r.above;
    }
}

// Sets the counts to zero but keeps the number of per-distance counters, which has to match the
// columns of an open file.
void zero_counters(RecomboRecord& r) {
    r.below = r.within = r.above = 0;
    std::fill(r.per_distance.begin(), r.per_distance.end(), 0);
}

int visit_sites(RecomboVisit visit) {
    const int n = recombo_site_search(bfacf.knot.get(), bfacf.recombination, visit, nullptr);
    // May drop the knot, so callers that go on to use bfacf.knot must test it again. The -1 of a
    // failed search is turned into 0.
    bfacf_drop_on_fault();
    return std::max(n, 0);
}

void report_count(int n) {
    if (n <= 0) return;
    // The pitch rises by two for each site, so 3 sites give 66; no sites give neither note nor
    // message.
    note(2 * n + 60, 127, true);
    if (params.verbose) message_printf("kount is %d\n", n);
}

void stats(BfacfArgs& a) {
    RecomboRecord& r = lattice_search.record;
    const char* word = a.word(3);
    // Without a further word the sites of the present knot are added to the counters, so repeated
    // calls accumulate until a row is written.
    if (a.n == 2) {
        visit_sites(record_values);
    } else if (a.n == 3 && std::string(word) == "close") {
        recombo_record_open(nullptr);
    } else if (a.n == 4 && std::string(word) == "open") {
        if (form_refused("bfacf recombo stats open", kEffectWritesFiles)) return;
        recombo_record_open(a.word(4));
    } else if ((a.n == 3 || a.n == 4) && abbrev_match(word, "write")) {
        recombo_record_write_row(a.n == 4 ? a.word(4) : nullptr, a.n);
    } else if (abbrev_match(word, "range")) {
        if (a.n == 5) {
            // The columns of an open file follow the range, so the range stays fixed until the
            // file is closed.
            if (r.file) {
                complain("!operation not permitted whilst data recording!");
                return;
            }
            const int A = a.ival(4), B = a.ival(5);
            // The limits may come in either order: 20 and 5 give the range 5 to 20.
            const int lo = std::min(A, B), hi = std::max(A, B);
            if (lo < 0 || hi > 16008) {
                complain_printf("!one or both of the values `%d' or `%d' are absurd", A, B);
                return;
            }
            r.lo = lo;
            r.hi = hi;
        }
        message_printf("recording recombo sites at distances from %d to %d\n", r.lo, r.hi);
    } else {
        complain("!invalid usage");
    }
}

}  // namespace

// ---- candidates and targets

namespace {

// The arena's knot of B beads, below every one saved so far and at least 4
// (6 for sticks), becomes |min and lowers the target; false when it is no
// candidate.
bool save_candidate(bool sticks) {
    const int32_t min_beads = sticks ? 6 : 4;
    BfacfSession& s = bfacf;
    const int32_t B = arena.bead_count;
    // Only a knot strictly shorter than the best so far counts, so an equal one is not saved
    // again.
    if (B < min_beads || B >= s.minimum_steps_seen) return false;
    s.minimum_steps_seen = B;
    // A closed lattice polygon has an even number of edges, so the next shorter one has B - 2.
    // With B = 24 the target drops to 22 unless it was already lower.
    s.target = std::min(s.target, B - 2);
    memorize("min");
    if (sticks)
        message_printf("Found min stick candidate with %d sticks (alt), saving to |min (minimum possible is %d, "
                       "target is %d).\n",
                       B, s.minimum_edges_seen, s.target);
    else
        message_printf("Found min step candidate with %d steps, saving to |min (minimum possible is %d, target is "
                       "%d).\n",
                       B, s.minimum_edges_seen, s.target);
    return true;
}

}  // namespace

void bfacf_min_step_candidate() {
    BfacfSession& s = bfacf;
    // Judges the arena's knot, which must therefore be the current one. Reaching target_new stops
    // the run and issues the found-target command; a lesser gain issues the improvement command.
    // The candidate command follows in either case.
    if (!save_candidate(false)) return;
    if (!s.found_target_command.empty() && arena.bead_count <= s.target_new) {
        // Copied before the stop, since that runs commands of its own which could change the
        // setting.
        const std::string command = s.found_target_command;
        bfacf_stop_at_target();
        run(command);
    } else if (!s.improvement_command.empty()) {
        run(std::string(s.improvement_command));
    }
    // The counts are read after the commands above have run and are appended as two arguments, as
    // in "name 24 1" for 24 beads in one component.
    if (!s.candidate_command.empty())
        run(s.candidate_command + " " + std::to_string(arena.bead_count) + " " + std::to_string(arena.component_count));
}

void bfacf_min_stick_candidate() {
    // Saves and reports like the step search, but runs none of the follow-up commands.
    save_candidate(true);
}

void bfacf_stop_at_target() {
    // Stops the engine before replacing the arena's knot with the saved one. |min must hold a
    // candidate by then, which save_candidate sees to before bfacf_min_step_candidate calls this.
    run("bfacf stop");
    run("load |min");
    run("centre");
    run("trans to lattice");
}

void bfacf_set_target_commands(const char* found, const char* improvement) {
    // Both are cleared first, so a null or empty argument removes its command, and giving only the
    // first also drops the improvement command.
    bfacf.found_target_command.clear();
    bfacf.improvement_command.clear();
    if (found && found[0]) {
        bfacf.found_target_command = found;
        message_printf("found target command set to `%s'\n", found);
    }
    if (improvement && improvement[0]) {
        bfacf.improvement_command = improvement;
        message_printf("found improvement command set to `%s'\n", improvement);
    }
}

bool bfacf_drop_on_fault() {
    // Taking the fault also clears it, so it is reported once. On true the knot has been
    // destroyed, and pointers to it or its edges must not be used any more.
    const std::string fault = lattice_take_fault();
    if (fault.empty()) return false;
    complain_printf("!lattice knot inconsistent (%s): dropped from the BFACF engine", fault.c_str());
    bfacf.knot.reset();
    return true;
}

// ---- the record file

namespace {

// The open record file: rows go to a new file beside the target, which
// takes its place when the record is closed, so an existing file stays
// whole until then and a failed write leaves it as it was.
SafeFile* record_file = nullptr;

void finish_record_file() {
    finish_lasting_safe_file(record_file);
    // The record's copy of the stream is the test for an open record, so it has to be cleared
    // together with the file; otherwise rows would go to a closed stream.
    lattice_search.record.file = nullptr;
}

}  // namespace

void recombo_record_open(const char* name) {
    RecomboRecord& r = lattice_search.record;
    // A null name means close. With a name, a record already open is finished first, so two are
    // not open at once.
    if (!name) {
        if (!r.file) {
            complain("!nothing open that can be closed");
            return;
        }
    }
    if (r.file) {
        message_printf("closing recombo record file `%s'\n", r.name.c_str());
        finish_record_file();
    }
    if (!name) return;
    record_file = open_lasting_safe_file(name);
    if (!record_file) return;
    FILE* f = record_file->stream();
    r.file = f;
    r.name = name;
    message_printf("writing recombo data to file `%s'\n", name);
    // The columns must keep the order used by recombo_record_write_row: label, below, within,
    // above, total, then one column for each distance from lo to hi inclusive.
    fprintf(f, "ID, d < %d,  <= d <= , %d < d, total", r.lo, r.hi);
    for (int d = r.lo; d <= r.hi; ++d) fprintf(f, ", d = %d", d);
    fprintf(f, "\n");
    // Fixes the range the counters stand for, for example 4 to 10 with seven counters. Sites
    // counted before the open are discarded, so the first row starts from zero.
    r.counted_lo = r.lo;
    r.per_distance.assign(static_cast<size_t>(r.hi - r.lo + 1), 0);
    zero_counters(r);
    r.rows = 0;
}

void recombo_record_write_row(const char* label, int n) {
    RecomboRecord& r = lattice_search.record;
    // Without an open file the counters are kept as they are.
    if (!r.file) return;
    // Unlabelled rows are numbered "thing 1", "thing 2" and so on; a labelled row does not advance
    // that number.
    if (n == 3 || !label) fprintf(r.file, "thing %d", ++r.rows);
    else fprintf(r.file, "%s", label);
    fprintf(r.file, ", %d, %d, %d, %d", r.below, r.within, r.above, r.below + r.within + r.above);
    for (int32_t v : r.per_distance) fprintf(r.file, ", %d", v);
    fprintf(r.file, "\n");
    fflush(r.file);
    message_printf("%d sites < distance %d, %d sites within range, %d sites > distance %d\n", r.below, r.lo, r.within,
                   r.above, r.hi);
    // Each row thus covers the sites counted since the row before.
    zero_counters(r);
}

void lattice_search_close_record() { finish_record_file(); }

// ---- keywords

void bfacf_ntarget_keyword(BfacfArgs& a) {
    // This threshold decides when the found-target command runs; it is separate from target, at
    // which the engine's own steps break off.
    bfacf.target_new = a.ival(2);
    message_printf("targetNew set to %d\n", bfacf.target_new);
}

void bfacf_target_keyword(BfacfArgs& a) {
    BfacfSession& s = bfacf;
    const char* word = a.word(2);
    if (abbrev_match(word, "min")) {
        s.target = s.minimum_edges_seen;
    } else if (abbrev_match(word, "savem2")) {
        // Two below the best candidate saved, the next length a closed lattice knot can have.
        s.target = s.minimum_steps_seen - 2;
    } else if (abbrev_match(word, "stop")) {
        parse_on_off(&s.stop_at_target, a.word(3), a.ival(3), a.n - 1, "stop when target is reached");
        // This and the run form leave the target itself unchanged, so they return before it is
        // reported.
        return;
    } else if (abbrev_match(word, "run")) {
        if (form_refused("bfacf target run", kEffectDefinesBindings)) return;
        bfacf_set_target_commands(a.word(3), a.word(4));
        return;
    } else {
        s.target = a.ival(2);
    }
    if (params.verbose) message_printf("target set to %d\n", s.target);
}

void bfacf_search_keyword(BfacfArgs& a) {
    BfacfSession& s = bfacf;
    const int N = a.ival(2);
    // Forgets the earlier best, so that the next knot of sufficient length is accepted as a
    // candidate. Switching the search off keeps the value.
    if (N != 0) s.minimum_steps_seen = 2000000000;
    s.search = N != 0;
    if (params.verbose) message_printf("Searching for minimal step candidate is turned %s", s.search ? "on.\n" : "off.\n");
    if (a.n == 3 && s.search) {
        if (form_refused("bfacf search", kEffectDefinesBindings)) return;
        // Set only when a command is given; turning the search on without one keeps the earlier
        // command.
        s.candidate_command = a.word(3);
        message_printf("will execute command `%s' when new minimum found\n", a.word(3));
    }
}

void bfacf_astep_keyword(BfacfArgs& a) {
    BfacfSession& s = bfacf;
    if (s.refill_pending) bfacf_refill();
    // Considers the knot already in the arena before the moves replace it.
    if (s.search) bfacf_min_stick_candidate();
    // Has to come before the knot is dereferenced below.
    if (bfacf_guard_loaded()) return;
    const int N = a.n < 2 || !a.word(2)[0] ? 1 : a.ival(2);
    if (params.verbose >= 2) message_printf(N == 1 ? "performing %d move\n" : "performing %d moves\n", N);
    LatticeKnot& knot = *s.knot;
    for (int i = 0; i < N; ++i) {
        bfacf_step_standard(knot);
        if (!s.search) continue;
        knot.current_length = knot.edge_count;
        if (knot.edge_count < s.minimum_edges_seen) s.minimum_edges_seen = knot.edge_count;
        // Ends the batch early at the target and asks for two edges fewer next time: reaching 30
        // with target 30 sets it to 28. Outside a search all N moves are made.
        if (knot.edge_count <= s.target) {
            s.target = knot.edge_count - 2;
            break;
        }
    }
    bfacf_length_window_add(knot.edge_count);
    // Must come before the candidate test, because that reads the arena and not the engine's knot.
    bfacf_show_in_arena(&knot);
    if (s.search) bfacf_min_stick_candidate();
    if (s.auto_centring) run("centre");
    bfacf_jitter_shown();
}

void bfacf_stick_keyword(BfacfArgs& a) {
    // Zero means that there is nothing to report.
    const int64_t c = lattice_corner_trigger(a.ival(2), bfacf.knot.get());
    if (c != 0)
        message_printf("at %s, found stick candidate with %lld sticks (%d steps)\n", format_duration(elapsed_time()).c_str(),
                       static_cast<long long>(c), bfacf.knot ? bfacf.knot->edge_count : 0);
}

namespace {

void site_keyword(BfacfArgs& a, bool clasps) {
    BfacfSession& s = bfacf;
    LatticeKnot* knot = s.knot.get();
    const char* word = a.word(2);
    // A reference, so that whenfound below sets the command of the chosen kind of site and mark
    // runs the same one.
    std::string& found = clasps ? s.tclasp_found_command : s.parsites_found_command;
    auto count = [&](bool with_markers) {
        if (clasps) return tclasp_count(knot, with_markers ? clasp_marker : nullptr, nullptr);
        return parsite_count(knot, with_markers ? parallel_marker : nullptr, nullptr);
    };
    int n;
    if (a.n >= 2 && abbrev_match(word, "mark")) {
        delete_markers(false);
        n = count(true);
        // Without a number one site is enough; "mark 3" runs the command from three sites on. The
        // command may replace the engine's knot, so afterwards only the count n is used.
        const int threshold = a.n >= 3 ? a.ival(3) : 1;
        if (n >= threshold && !found.empty()) run(std::string(found));
    } else if (a.n >= 2 && abbrev_match(word, "whenfound")) {
        if (form_refused(clasps ? "bfacf tclasp whenfound" : "bfacf parsites whenfound", kEffectDefinesBindings)) return;
        found = a.word(3);
        return;
    } else if (a.n >= 2 && abbrev_match(word, "strpass")) {
        const bool passed = clasps ? tclasp_reduce(knot) : parsite_pass_random(knot);
        // A faulted passage has destroyed the knot, so there is no success to announce.
        if (bfacf_drop_on_fault()) return;
        if (passed) {
            note(102, 127, false);
            params.dirty = 1;
        }
        return;
    } else {
        n = count(false);
    }
    report_count(n);
}

}  // namespace

void bfacf_tclasp_keyword(BfacfArgs& a) { site_keyword(a, true); }
void bfacf_parsites_keyword(BfacfArgs& a) { site_keyword(a, false); }

void bfacf_recombo_keyword(BfacfArgs& a) {
    BfacfSession& s = bfacf;
    const char* word = a.word(2);
    if (a.n < 2) {
        const int n = recombo_random(s.knot.get(), s.recombination);
        // Tested before the count is shown, since a faulted recombination leaves no knot to
        // display.
        if (bfacf_drop_on_fault()) return;
        if (params.verbose) message_printf("number of sites is: %d\n", n);
        if (s.knot) bfacf_show_in_arena(s.knot.get());
    } else if (abbrev_match(word, "showsites")) {
        if (graphics_enabled()) delete_markers(true);
        report_count(visit_sites(label_site));
        if (a.n >= 3) run("idle");
    } else if (abbrev_match(word, "orient")) {
        // Both flags are set for each call: site_report clears first_only at the first site found,
        // and quiet keeps that site from being printed. quiet is reset at the end so that it does
        // not silence other reports.
        frame.first_only = frame.quiet = true;
        visit_sites(first_site);
        // The search may have dropped the knot on a fault; orient_knot itself handles a knot
        // without a suitable site.
        if (s.knot) orient_knot();
        else message_out("can't find a suitable site\n");
        frame.quiet = false;
    } else if (abbrev_match(word, "stats")) {
        stats(a);
    } else if (abbrev_match(word, "limit")) {
        // parse_on_off writes through an unsigned char pointer and the setting is a bool, so the
        // value goes through a local that starts with the present setting.
        unsigned char on = s.recombination.limiting;
        parse_on_off(&on, a.word(3), a.ival(3), a.n - 1, "recombo limiting");
        s.recombination.limiting = on;
    } else if (abbrev_match(word, "direct")) {
        unsigned char on = s.recombination.direct;
        parse_on_off(&on, a.word(3), a.ival(3), a.n - 1, "recombo direct");
        s.recombination.direct = on;
    } else if (abbrev_match(word, "distance")) {
        if (a.n >= 3) {
            s.recombination.min_distance = a.ival(3);
            // A single number also removes the maximum: "distance 10" means 10 or more, while
            // "distance 10 40" means 10 to 40. Without numbers the current range is just shown.
            s.recombination.max_distance = 0;
        }
        if (a.n >= 4) s.recombination.max_distance = a.ival(4);
        message_printf("%d <= arc length distance", s.recombination.min_distance);
        if (s.recombination.max_distance != 0) message_printf(" <= %d", s.recombination.max_distance);
        message_out("\n");
    } else if (abbrev_match(word, "list")) {
        frame.quiet = false;
        visit_sites(site_report);
    } else {
        complain("!unknown option");
    }
}
