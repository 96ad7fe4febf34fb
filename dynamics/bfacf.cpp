/*
 * Implements the `clk` and `bfacf` commands by looking up the first argument word in an ordered
 * keyword table and calling the matching row's handler. The handlers here cover session reset,
 * freezing, checks, readouts and simple settings, and the table also names handlers declared
 * elsewhere. They share the global session, which owns the knot, and many of them call
 * bfacf_guard_loaded first and return when it reports true. A change of z has to pass through
 * bfacf_set_fugacity, because each component holds its own copy of z and of the move thresholds.
 * Registration also connects the cube file readers and writer and the script conditions.
 */
#include "dynamics/bfacf.h"

#include <cstdio>
#include <cstring>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/conditions.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/bfacf_kernel.h"
#include "dynamics/bfacf_keywords.h"
#include "dynamics/lattice_files.h"
#include "dynamics/lattice_obstacles.h"
#include "model/display_link.h"
#include "model/native_file.h"
#include "model/sequence.h"

// The one session, shared by the whole engine. It owns the knot through a unique_ptr, so raw
// pointers handed out from it are dead after a reset or a replacement.
BfacfSession bfacf;
// The function pointers start null and are filled by other modules, so a caller tests a hook
// before using it, as bfacf_apply_fugacity does.
BfacfHooks bfacf_hooks;

// The result is inverted from what a quick reading suggests: true means the complaint has been
// printed and the handler must return. After a false return bfacf.knot can be dereferenced.
bool bfacf_guard_loaded() {
    if (!bfacf.knot) {
        complain("!nuthin' loaded in BFACF engine");
        return true;
    }
    // Method 32 is the pivot method. A knot with a single component passes, and two or more are
    // refused. The null test above must come first because this line reads the knot.
    if (bfacf.method == 32 && bfacf.knot->component_count >= 2) {
        complain("!pivot method is forbidden for links!");
        return true;
    }
    return false;
}

// Also works with nothing loaded: the site filling is skipped, but the redraw is still requested
// and the pending flag still cleared, so a caller need not test for a knot.
void bfacf_refill() {
    if (bfacf.knot) {
        lattice_fill_knot(bfacf.knot.get());
        bfacf.knot->auto_recentre = 0;
    }
    params.dirty = 1;
    bfacf.refill_pending = 0;
}

// Works in two stages: the session's probabilities are derived from z if asked, then z and the
// thresholds are copied into the chosen components. With recompute false the stored probabilities
// are used as they stand, even if z has changed since. The index is compared with the component's
// own index field, and is ignored when all is true.
void bfacf_set_fugacity(LatticeKnot* knot, bool recompute, bool all, int index) {
    BfacfSession& s = bfacf;
    if (recompute) {
        // The shared divisor makes p(-2) + 3 p(+2) equal 1, and p(0) is the mean of the other two.
        // For z = 0.20815, z2 is about 0.0433 and d about 1.1300, giving p(-2) = 0.885, p(0) =
        // 0.462 and p(+2) = 0.038.
        const double z2 = s.z * s.z, d = 1 + 3 * z2;
        s.p_plus2 = z2 / d;
        s.p_zero = (1 + z2) / (2 * d);
        s.p_minus2 = 1 / d;
    }
    // Returning only here lets a call without a knot still refresh the session's probabilities,
    // which init_session relies on.
    if (!knot) return;
    const LatticeComponent* last_set = nullptr;
    for (LatticeComponent* c = knot->first; c; c = c->next) {
        if (!all && c->index != index) continue;
        c->fugacity = s.z;
        set_move_thresholds(*c, s.p_minus2, s.p_zero, s.p_plus2);
        last_set = c;
    }
    // One line is printed however many components were set, with the values of the last one. An
    // index that matches no component leaves last_set null and prints nothing.
    if (last_set && !s.quiet && params.verbose)
        message_printf("z = %f,  p(-2) = %.3f, p(0) = %.3f, p(+2) = %.3f\n", last_set->fugacity,
                       last_set->p_minus2, last_set->p_zero, last_set->p_plus2);
}

// Silences the z line for this one call. The flag ends at 0 whatever it was before, so a caller
// that wants silence beyond this call has to set it again.
void bfacf_apply_fugacity() {
    bfacf.quiet = 1;
    bfacf_set_fugacity(bfacf.knot.get(), true, true, 0);
    bfacf.quiet = 0;
    if (bfacf_hooks.panel_fugacity_changed) bfacf_hooks.panel_fugacity_changed();
}

namespace {

// ---- the keywords of the session itself

void init_knotmode() {
    uint32_t* mode = display_link.drawing_mode;
    // The pointer may be null, so it is tested first. Only mode 0 or a mode with the smooth tubes
    // bit is replaced; another drawing mode the user has chosen is kept.
    if (mode && (*mode == 0 || (*mode & kShowSmoothTubes))) *mode = 18;
    params.dirty = 1;
}

// Puts the session back to its starting values and drops the loaded knot. Fields not assigned
// here, such as q and the display box, are not part of this reset.
void init_session() {
    BfacfSession& s = bfacf;
    s.jitter = 0.001;
    s.show_flags = kBfacfShowKnot | kBfacfShowOccupied;
    s.wall_action.clear();
    s.step_size = 1000;
    s.refill_pending = s.auto_centring = s.stop_at_target = 0;
    s.default_minimum_edges = 0;
    s.default_maximum_edges = 2000000000;
    s.plot_selection = 1;
    s.running = 0;
    s.energy_filtering = 0;
    s.nap = -0.1;
    s.recombination.min_distance = 0;
    s.recombination.max_distance = 0;
    // These steps need a display, so a run without graphics skips them. The flags were set to 1 |
    // 2 = 3 above, which leaves the bits 8, 16 and 32 clear, so the three `special` lines sent are
    // the ones with a minus sign.
    if (channels.graphics) {
        execute_line(std::string("idle"));
        execute_line(std::string(s.show_flags & kBfacfShowLength ? "special +energy" : "special -energy"));
        execute_line(std::string(s.show_flags & kBfacfShowRog ? "special +rog" : "special -rog"));
        execute_line(std::string(s.show_flags & kBfacfShowAcnWrithe ? "special +swrithe" : "special -swrithe"));
        uint32_t* mode = display_link.drawing_mode;
        if (mode && (s.show_flags & kBfacfShowKnot) && (*mode == 0 || (*mode & kShowSmoothTubes))) *mode = 18;
        params.locdirty = 1;
        params.dirty = 1;
        post_view_redisplay();
        s.method = 1;
    }
    bfacf_install_step(kMethodBfacf);
    s.equilateral = 1;
    s.candidate_command.clear();
    s.search = 0;
    // Both are running minimums, so they start far above real values: a knot holds at most 108000
    // edges, and the first count compared is therefore lower.
    s.minimum_edges_seen = s.minimum_steps_seen = 2000000000;
    // The knot goes before bfacf_apply_fugacity below, which then finds none and only derives the
    // probabilities. The new z must likewise be assigned before that call, or they would come from
    // the old one.
    s.knot.reset();
    s.z = 0.20815;
    s.target = s.target_new = 0;
    s.found_target_command.clear();
    s.improvement_command.clear();
    s.wall_position = 16008;
    bfacf_apply_fugacity();
    for (int a = 0; a < 3; ++a) s.fill_offset[a] = 0;
    const double occupied[3] = {1.0, 0.8, 0.6}, empty[3] = {0.6, 0.8, 1.0};
    for (int a = 0; a < 3; ++a) {
        s.occupied_colour[a] = occupied[a];
        s.empty_colour[a] = empty[a];
    }
    s.prestep_command.clear();
}

void init_keyword(BfacfArgs& a) {
    // Only exactly two words with the second matching `knotmode` take the mild path. Anything else
    // after `init`, a misspelling included, runs the full reset and loses the knot.
    if (a.n == 2 && abbrev_match(a.word(2), "knotmode")) init_knotmode();
    else init_session();
}

void minedges_keyword(BfacfArgs& a) {
    if (!bfacf.knot || !bfacf.knot->first) return;
    int position = 0;
    // Components are counted from 0 by their place in the list, not by their index field. A number
    // past the end or below 0 changes nothing and prints nothing.
    for (LatticeComponent* c = bfacf.knot->first; c; c = c->next, ++position)
        if (position == a.ival(2)) {
            // The stored minimum is two above the typed number: `minedges 0 10` stores 12 for the
            // first component.
            c->minimum_edges = a.ival(3) + 2;
            return;
        }
}

// Shared body of `freeze` and `thaw`. The success message comes only after the lattice call has
// found the component.
void freeze_or_thaw(BfacfArgs& a, bool freeze) {
    if (bfacf_guard_loaded()) return;
    const int c = a.ival(2);
    if (!lattice_freeze_component(bfacf.knot.get(), c, freeze)) {
        complainf_int("!no component #%d in the BFACF engine", c);
        return;
    }
    message_printf(freeze ? "Component #%d frozen\n" : "Component #%d thawed\n", c);
}

void freeze_keyword(BfacfArgs& a) { freeze_or_thaw(a, true); }
void thaw_keyword(BfacfArgs& a) { freeze_or_thaw(a, false); }

void ywinfo_keyword(BfacfArgs& a) {
    if (bfacf_guard_loaded()) return;
    if (a.n < 2 || !a.word(2)[0]) {
        complain("!needs a filename");
        return;
    }
    // Asked before the dump is started, so a refused form leaves the disk untouched.
    if (form_refused("bfacf ywinfo", kEffectWritesFiles)) return;
    if (lattice_csv_dump(*bfacf.knot, a.word(2)))
        message_printf("detailed knot path information written to file `%s'\n", a.word(2));
    else
        complainf("!couldn't write to file `%s'", a.word(2));
}

void distance_keyword(BfacfArgs& a) {
    // The count includes the keyword itself, so seven words are `distance` plus two sites of three
    // coordinates.
    if (a.n != 7) {
        complain("!requires six coordinate values");
        return;
    }
    const int32_t s1[3] = {a.ival(2), a.ival(3), a.ival(4)}, s2[3] = {a.ival(5), a.ival(6), a.ival(7)};
    // Negative results say which site has no edge starting there: -1 the first, -2 the second.
    // With no knot loaded -1 is used, so the first site is the one reported. Results from
    // 1000000000 up mean no finite distance and print as `inf`.
    const int d = bfacf.knot ? lattice_site_distance(*bfacf.knot, s1, s2) : -1;
    if (d == -1 || d == -2) {
        const int32_t* s = d == -1 ? s1 : s2;
        complain_printf("!no edge starting at (%d, %d, %d)", s[0], s[1], s[2]);
    } else if (d >= 1000000000) {
        message_out("inf\n");
    } else {
        message_printf("%d\n", d);
    }
}

void check_keyword(BfacfArgs&) {
    if (bfacf_guard_loaded()) return;
    OccupancyReport report;
    if (lattice_check_occupancy(bfacf.knot.get(), &report))
        message_out("lattice checks out\n");
    else
        complain_printf("!lattice is inconsistent: %lld knot sites were free (taken again)",
                        static_cast<long long>(report.empty));
    // Runs after either outcome, through the interpreter. The line has `fill` as its only argument
    // word, so it selects the row with the `alone` condition and ends in bfacf_refill.
    execute_line(std::string("bfacf fill"));
}

void centre_keyword(BfacfArgs& a) {
    parse_on_off(&bfacf.auto_centring, a.word(2), a.ival(2), a.n, "auto-centering");
}

void equilateral_keyword(BfacfArgs& a) {
    parse_on_off(&bfacf.equilateral, a.word(2), a.ival(2), a.n, "equilateral");
}

void write_keyword(BfacfArgs&) {
    if (bfacf_guard_loaded()) return;
    // The knot goes to the stream the sequence module already has open; this handler neither opens
    // nor closes it.
    if (!sequence_state.write_stream) {
        complain("!no sequence open for writing");
        return;
    }
    if (!lattice_cube_save(sequence_state.write_stream, *bfacf.knot)) complain("!lattice knot not written");
}

void fill_keyword(BfacfArgs&) { bfacf_refill(); }

void statistics_keyword(BfacfArgs&) {
    if (bfacf_guard_loaded()) return;
    int64_t c[4];
    lattice_shape_statistics(bfacf.knot.get(), &c[0], &c[1], &c[2], &c[3]);
    const double sum = static_cast<double>(c[0] + c[1] + c[2] + c[3]);
    // Captures the total and guards the division, so four zero counts print 0.0% each. Counts of
    // 3, 1, 0 and 0 print 75.0%, 25.0%, 0.0% and 0.0%.
    auto percent = [sum](int64_t v) { return sum > 0 ? 100.0 * static_cast<double>(v) / sum : 0.0; };
    message_printf("case 1: %lld (%.1f%%), case 2: %lld (%.1f%%), case 3: %lld (%.1f%%), case 4: %lld (%.1f%%)\n",
                   static_cast<long long>(c[0]), percent(c[0]), static_cast<long long>(c[1]), percent(c[1]),
                   static_cast<long long>(c[2]), percent(c[2]), static_cast<long long>(c[3]), percent(c[3]));
}

void recentre_keyword(BfacfArgs&) {
    lattice_recentre(bfacf.knot.get());
    params.dirty = 1;
}

void nothing_keyword(BfacfArgs&) {}

void jitter_keyword(BfacfArgs& a) {
    // Without a value the setting is kept and the line below simply reports it; `fcoffset` works
    // the same way.
    if (a.n >= 2) bfacf.jitter = a.rval(2);
    message_printf("jitter set to %f\n", bfacf.jitter);
}

void fcoffset_keyword(BfacfArgs& a) {
    if (a.n >= 2)
        for (int k = 0; k < 3; ++k) bfacf.fill_offset[k] = a.ival(2 + k);
    message_printf("fill/clear offset set to (%d, %d, %d)\n", bfacf.fill_offset[0], bfacf.fill_offset[1],
                   bfacf.fill_offset[2]);
}

void hash_keyword(BfacfArgs& a) {
    if (!abbrev_match(a.word(2), "info")) return;
    // Prints a table of powers of two and changes no setting. For k = 10 the size is 1024 and the
    // mask 1023, which keeps the low ten bits.
    for (int k = 4; k <= 22; ++k) message_printf("hashsize(%d)=%d, hashmask(%d)=%d\n", k, 1 << k, k, (1 << k) - 1);
}

void nsticks_keyword(BfacfArgs&) {
    message_printf("%lld\n", static_cast<long long>(lattice_corner_count(bfacf.knot.get())));
}

// The row conditions follow. Here a.n counts the keyword too, so `alone` means nothing was typed
// after it and `at_most_one_more` allows a single extra word.
bool any(const BfacfArgs&) { return true; }
bool at_most_one_more(const BfacfArgs& a) { return a.n <= 2; }
bool alone(const BfacfArgs& a) { return a.n == 1; }
bool with_0moves(const BfacfArgs& a) { return a.n == 2 && abbrev_match(a.word(2), "0moves"); }
bool with_tube(const BfacfArgs& a) { return a.n == 2 && abbrev_match(a.word(2), "tube"); }

constexpr BfacfMatch P = BfacfMatch::prefix;
// An exact row has to be typed in full, so it does not capture abbreviations of later rows: `m`
// passes over `mar11` and reaches `minedges`.
constexpr BfacfMatch X = BfacfMatch::exact;

// Every keyword, in the order they are tried: the order decides what an
// abbreviation selects ("s" size, "st" step, "c" combine or copy, ...), and
// the word-count conditions send "fill 3", "fill 0moves", "fill tube" and
// "fill sphere ..." to different rows.
const BfacfRow kRows[] = {
    {"init", nullptr, P, any, init_keyword},
    {"size", nullptr, P, any, bfacf_size_keyword},
    {"mar11", nullptr, X, any, bfacf_sfreeze_keyword},
    {"sfreeze", nullptr, X, any, bfacf_sfreeze_keyword},
    {"canload", nullptr, X, any, bfacf_canload_keyword},
    {"load", nullptr, P, any, bfacf_load_keyword},
    {"minedges", nullptr, P, any, minedges_keyword},
    {"combine", nullptr, P, at_most_one_more, bfacf_combine_keyword},
    {"prestep", nullptr, P, any, bfacf_prestep_keyword},
    {"step", nullptr, P, any, bfacf_step_keyword},
    {"tstep", nullptr, P, any, bfacf_tstep_keyword},
    {"ntarget", nullptr, P, any, bfacf_ntarget_keyword},
    {"target", nullptr, P, any, bfacf_target_keyword},
    {"nap", nullptr, P, any, bfacf_nap_keyword},
    {"z", nullptr, P, any, bfacf_z_keyword},
    {"q", nullptr, P, any, bfacf_q_keyword},
    {"zlen", nullptr, P, any, bfacf_zlen_keyword},
    {"prob", nullptr, P, any, bfacf_prob_keyword},
    {"copy", nullptr, P, any, bfacf_copy_keyword},
    {"astep", nullptr, P, any, bfacf_astep_keyword},
    {"freeze", nullptr, P, any, freeze_keyword},
    {"thaw", nullptr, P, any, thaw_keyword},
    {"efreeze", nullptr, P, any, bfacf_efreeze_keyword},
    {"ywinfo", nullptr, P, any, ywinfo_keyword},
    {"distance", nullptr, P, any, distance_keyword},
    {"check", nullptr, P, any, check_keyword},
    {"centre", "center", P, any, centre_keyword},
    {"energy", nullptr, P, any, bfacf_energy_keyword},
    {"epar", nullptr, P, any, bfacf_epar_keyword},
    {"equilateral", nullptr, P, any, equilateral_keyword},
    {"write", nullptr, P, any, write_keyword},
    {"search", nullptr, P, any, bfacf_search_keyword},
    {"fill", nullptr, P, alone, fill_keyword},
    {"news", nullptr, P, any, bfacf_news_keyword},
    {"fill", nullptr, P, with_0moves, bfacf_flip_sites_keyword},
    {"clear", nullptr, P, with_0moves, bfacf_flip_sites_keyword},
    {"fill", nullptr, P, with_tube, bfacf_tube_keyword},
    {"clear", nullptr, P, with_tube, bfacf_tube_keyword},
    {"object", nullptr, P, any, bfacf_object_keyword},
    {"fill", nullptr, P, any, bfacf_fill_box_keyword},
    {"image", nullptr, P, any, bfacf_image_keyword},
    {"clear", nullptr, P, any, bfacf_clear_box_keyword},
    {"ldslab", nullptr, P, any, bfacf_ldslab_keyword},
    {"fitslab", nullptr, P, any, bfacf_fitslab_keyword},
    {"info", nullptr, P, any, bfacf_info_keyword},
    {"sphere", nullptr, P, any, bfacf_sphere_keyword},
    {"box", nullptr, P, any, bfacf_box_keyword},
    {"invert", nullptr, P, any, bfacf_invert_keyword},
    {"dilate", nullptr, P, any, bfacf_dilate_keyword},
    {"wall", nullptr, P, any, bfacf_wall_keyword},
    {"smbox", nullptr, P, any, bfacf_smbox_keyword},
    {"squish", nullptr, P, any, bfacf_squish_keyword},
    {"curb", nullptr, P, any, bfacf_curb_keyword},
    {"latshow", "show", P, any, bfacf_show_keyword},
    {"statistics", nullptr, P, any, statistics_keyword},
    {"color", "colour", P, any, bfacf_colour_keyword},
    {"length", nullptr, P, any, bfacf_length_keyword},
    {"recentre", nullptr, P, any, recentre_keyword},
    {"plot", nullptr, P, any, bfacf_plot_keyword},
    {"zoik", nullptr, P, any, nothing_keyword},
    {"method", nullptr, P, any, bfacf_method_keyword},
    {"jitter", nullptr, P, any, jitter_keyword},
    {"run", nullptr, P, any, bfacf_run_keyword},
    {"runtolength", nullptr, P, any, bfacf_runtolength_keyword},
    {"sequence", nullptr, P, any, nothing_keyword},
    {"nedges", nullptr, P, any, bfacf_nedges_keyword},
    {"stop", nullptr, P, any, bfacf_stop_keyword},
    {"setstep", nullptr, P, any, bfacf_setstep_keyword},
    {"test", nullptr, P, any, bfacf_test_keyword},
    {"tclasp", nullptr, P, any, bfacf_tclasp_keyword},
    {"parsites", nullptr, P, any, bfacf_parsites_keyword},
    {"mfunction", nullptr, P, any, bfacf_mfunction_keyword},
    {"recombo", nullptr, P, any, bfacf_recombo_keyword},
    {"fcoffset", nullptr, P, any, fcoffset_keyword},
    {"ereport", nullptr, P, any, bfacf_ereport_keyword},
    {"hash", nullptr, P, any, hash_keyword},
    {"stick", nullptr, P, any, bfacf_stick_keyword},
    {"nsticks", nullptr, P, any, nsticks_keyword},
    {"stos", nullptr, P, any, bfacf_stos_keyword},
    {"vtos", nullptr, P, any, bfacf_vtos_keyword},
    {"moves", "entropy", P, any, bfacf_moves_keyword},
};

// The second name is consulted for prefix rows only; an exact row compares its main keyword and
// nothing else.
bool row_matches(const BfacfRow& row, const char* word) {
    if (row.match == BfacfMatch::exact) return std::strcmp(word, row.keyword) == 0;
    return abbrev_match(word, row.keyword) || (row.second_name && abbrev_match(word, row.second_name));
}

}  // namespace

// A row is chosen when both its word and its condition hold, and a failed condition lets the
// search go on. `fill 3` has two words, so it fails `alone`, `0moves` and `tube` in turn and lands
// on the unconditional box row. That row must therefore stay below the conditional ones. Returns
// null when no row fits.
const BfacfRow* bfacf_find_row(const BfacfArgs& a) {
    for (const BfacfRow& row : kRows)
        if (row_matches(row, a.word(1)) && row.condition(a)) return &row;
    return nullptr;
}

static void bfacf_command(COMMAND_ARGS) {
    // Done once, before the keyword is even looked up, so handlers can count on a lattice with
    // dimensions.
    if (!bfacf.dimensions_set) {
        lattice_set_dimensions(kDefaultLatticeSize, kDefaultLatticeSize, kDefaultLatticeSize);
        bfacf.dimensions_set = true;
    }
    // The row starts null because the lookup itself needs the filled arguments. It is stored
    // afterwards so that a handler serving several rows, such as the one for `fill 0moves` and
    // `clear 0moves`, can tell which was selected.
    BfacfArgs a{words, ivals, rvals, kinds, nargs, nullptr};
    a.row = bfacf_find_row(a);
    if (!a.row) {
        complainf("!clk: unknown option `%s'", a.word(1));
        return;
    }
    a.row->handler(a);
}

// Both command names lead to the same function, as do both condition names. Until this has run,
// the cube hooks set here are not connected to the lattice code.
void register_bfacf_commands() {
    register_command("clk,bfacf", bfacf_command);
    native_file.hooks.write_cube = cube_write;
    native_file.hooks.read_cube = cube_read;
    sequence_state.read_cube_walk = cube_read_walk;
    set_if_condition("tight", [] { return bfacf_check(); });
    set_if_condition("taut", [] { return bfacf_check(); });
}
