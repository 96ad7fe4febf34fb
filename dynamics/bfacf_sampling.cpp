// Sampling with the lattice engine: batches of attempts and runs driven by
// the idle command, the step method, the fugacity and the move
// probabilities, the energy filter, and the readouts of the walk.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/util_commands.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/bfacf.h"
#include "dynamics/bfacf_kernel.h"
#include "dynamics/bfacf_keywords.h"
#include "dynamics/bfacf_moves.h"
#include "dynamics/lattice_obstacles.h"
#include "dynamics/lattice_probabilities.h"
#include "model/geometry.h"
#include "model/measure_crossings.h"
#include "model/recorder_slot.h"

namespace {

// Largest step size that `run' and `setstep' take; a number outside 1 to this bound brings a
// complaint and leaves the old step size in force.
constexpr int32_t kMaxStepSize = 1000000;
constexpr int32_t kMaxLengthWindow = 50000000;
// Attempts `runtolength' makes before it gives up on a length L: 1000 L^2,
// at least ten million and at most a billion (a walk needs about L^2
// attempts to change its length by L).
int64_t run_to_length_attempts(int32_t length) {
    // The cast makes the product 64-bit, since length 2000 already gives 4,000,000,000. The floor
    // rules up to length 100 and the cap from length 1000 on; in between, length 300 gives
    // 90,000,000 attempts.
    return std::clamp<int64_t>(1000 * static_cast<int64_t>(length) * length, 10000000, 1000000000);
}
// The fugacity that `z c' starts from: the critical value of the walk.
constexpr double kCriticalFugacity = 0.2134;

const char* method_name(int32_t method) {
    switch (method) {
        case kMethodBfacf: return "BFACF";
        case kMethodKjc: return "KJC";
        case kMethodMove0: return "move 0 only";
        case kMethodBfacfQ: return "BFACFq";
        case kMethodBfacfX: return "BFACFx";
        case kMethodPivot: return "pivot";
        default: return nullptr;
    }
}

bool graphics_only() {
    if (graphics_enabled()) return true;
    complain("!option only available in graphics mode");
    return false;
}

// The sliders re-read the engine's settings. (The line "reset sliders"
// would first run every reset hook and empty the knot memory.)
void refresh_sliders() {
    if (bfacf_hooks.refresh_sliders) bfacf_hooks.refresh_sliders();
}

// The count of a batch: 1 without one, the step size for 0 or less.
int batch_count(const BfacfArgs& a) {
    // a.n counts the keyword itself, so the first argument is word 2. `step' gives 1, `step 500'
    // gives 500 and `step 0' gives the current step size, which the idle line of a run relies on.
    if (a.n < 2 || !a.word(2)[0]) return 1;
    return a.ival(2) <= 0 ? bfacf.step_size : a.ival(2);
}

void jitter_shown_beads() {
    if (bfacf.jitter > 0 && bfacf_hooks.jitter_beads) bfacf_hooks.jitter_beads(bfacf.jitter);
}

// The readout of the plot selection after a batch.
void plot_readout(const LatticeKnot& knot) {
    // The selections are single bits shared with bfacf_plot_select and the table in
    // bfacf_plot_keyword, so a new readout has to be added to both switches. Selection 1 and
    // unknown numbers return without plotting a value.
    double v;
    switch (bfacf.plot_selection) {
        case 2: v = knot.edge_count; break;
        case 4: v = radius_of_gyration(); break;
        case 8:
            jitter_shown_beads();
            v = gauss_acn();
            break;
        case 16:
            jitter_shown_beads();
            v = gauss_writhe();
            break;
        case 32: v = bfacf_entropy(); break;
        case 64: v = bfacf_step_stick_ratio(); break;
        case 128: v = bfacf_volume_ratio(); break;
        default: return;
    }
    if (work_stop_requested()) return;   // a measure of some pairs only
    if (bfacf_hooks.plot_value) bfacf_hooks.plot_value(v);
}

// The table or bond map a method needs, made when a knot loaded after the
// method was chosen has none yet; the energy filter follows the engine's
// setting into a knot loaded after it was switched.
void prepare_method(LatticeKnot& knot) {
    knot.energy_filter = bfacf.energy_filtering ? 1 : 0;
    // This builds a table where there is none and does not notice an outdated one: after a change
    // of z or q the rows still exist, so bfacf_refresh_q_table has to be called for that.
    if (bfacf.step_method == kMethodBfacfQ && knot.q_rows == 0)
        init_q_probs(knot, kQTableRows, params.verbose != 0, bfacf.z, bfacf.q);
    if (bfacf.step_method == kMethodBfacfX && knot.bond_map.empty()) bond_map_build(knot);
}

// Both members point into the session, so the lowest length seen and the target carry over from
// one batch to the next.
struct SearchState {
    int32_t* minimum_seen;
    int32_t* target;
};

bool search_stop(const LatticeKnot& knot, void* data) {
    SearchState& s = *static_cast<SearchState*>(data);
    if (knot.edge_count < *s.minimum_seen) *s.minimum_seen = knot.edge_count;
    // On arrival the target drops to two below the present length, the next shorter length a
    // closed lattice walk can have. With target 24 and a walk of 24 edges the target becomes 22
    // and the batch stops.
    if (knot.edge_count <= *s.target) {
        *s.target = knot.edge_count - 2;
        return true;
    }
    return false;
}

// The data must point to an int32_t. The test is for equality, so it serves walks that start
// longer than the wanted length as well as shorter ones.
bool length_reached(const LatticeKnot& knot, void* data) { return knot.edge_count == *static_cast<int32_t*>(data); }

}  // namespace

// ---- session services

void bfacf_apply_fugacity_to(int index) {
    bfacf.quiet = 1;
    bfacf_set_fugacity(bfacf.knot.get(), true, false, index);
    bfacf.quiet = 0;
    if (bfacf_hooks.panel_fugacity_changed) bfacf_hooks.panel_fugacity_changed();
}

// Counterpart of bfacf_apply_fugacity_to with the two flags swapped and index 0. It does not call
// the panel hook; bfacf_prob_keyword refreshes the sliders itself.
void bfacf_apply_probabilities() {
    bfacf.quiet = 1;
    bfacf_set_fugacity(bfacf.knot.get(), false, true, 0);
    bfacf.quiet = 0;
}

// The table is computed from z and q, so the keywords `z' and `q' call this after storing a new
// value. With any other method chosen there is nothing to rebuild.
void bfacf_refresh_q_table() {
    if (bfacf.method != kMethodBfacfQ) return;
    if (!bfacf.knot) {
        complain("!nothing loaded (init_q_probs)");
        return;
    }
    init_q_probs(*bfacf.knot, kQTableRows, params.verbose != 0, bfacf.z, bfacf.q);
}

// The step function and the method number must change together, because a search batch calls the
// function while a plain batch hands the number to bfacf_attempts. An unknown number changes
// neither.
void bfacf_install_step(int32_t method) {
    LatticeStepFunction f = nullptr;
    switch (method) {
        case kMethodBfacf: f = bfacf_step_standard; break;
        case kMethodKjc: f = bfacf_step_kjc; break;
        case kMethodMove0: f = bfacf_step_move0; break;
        case kMethodBfacfQ: f = bfacf_step_q; break;
        case kMethodBfacfX: f = bfacf_step_x; break;
        case kMethodPivot: f = bfacf_step_pivot; break;
        default: return;
    }
    bfacf.step_function = f;
    bfacf.step_method = method;
}

// A table or bond map that cannot be made now because no knot is loaded is made by prepare_method
// before the next batch. bfacf_method_keyword passes false because it announces the method itself.
void bfacf_set_method(bool restart) {
    bfacf_install_step(bfacf.method);
    switch (bfacf.method) {
        case kMethodBfacfQ:
            if (bfacf.knot) init_q_probs(*bfacf.knot, kQTableRows, params.verbose != 0, bfacf.z, bfacf.q);
            else complain("!nothing loaded (init_q_probs)");
            break;
        case kMethodBfacfX:
            if (bfacf.knot) bond_map_build(*bfacf.knot);
            break;
        case kMethodPivot:
            complain("!pivot algorithm is not fully implemented in this version of Yarnwork\n"
                     "     consider updating to a newer version when one becomes available");
            break;
        default: break;
    }
    if (restart) bfacf_announce_method();
}

void bfacf_announce_method() {
    const char* name = method_name(bfacf.method);
    message_out("simulation method set to ");
    if (!name) return;
    message_printf("%s\n", name);
    if (bfacf.method == kMethodBfacfX) complain("!method is still buggy!");
    // The running flag must already be set for this line to appear, so bfacf_run_keyword raises it
    // before it announces the method.
    if (bfacf.running) message_printf("\n%s running with step size %d\n", name, bfacf.step_size);
}

// One batch keeps a fixed order: pre-step command, pending refill, attempts, window entry,
// display, readout, search result, centring, jitter and nap. N of 0 or less means the step size.
void bfacf_step_batch(int N) {
    BfacfSession& s = bfacf;
    if (bfacf_guard_loaded()) return;
    if (!s.prestep_command.empty()) {
        // A copy is passed because the line may itself be a `bfacf prestep' that replaces the
        // stored string while it is being executed.
        execute_line(std::string(s.prestep_command));
        // The pre-step command may have emptied the engine.
        if (bfacf_guard_loaded()) return;
    }
    if (s.refill_pending) bfacf_refill();
    if (s.search) bfacf_min_step_candidate();
    if (!s.knot) return;
    // The reference is bound after the pre-step command, the refill and the null test, so that it
    // cannot refer to a knot that one of them has replaced or removed.
    LatticeKnot& knot = *s.knot;
    if (N <= 0) N = s.step_size;
    if (params.verbose >= 2) message_printf(N == 1 ? "performing %d move\n" : "performing %d moves\n", N);
    prepare_method(knot);
    bool reached_target = false;
    if (s.search) {
        SearchState search{&s.minimum_edges_seen, &s.target};
        // In a search the length is tested after each attempt, so the walk stands exactly at the
        // target when the loop ends. A plain batch needs no such test and goes to bfacf_attempts
        // in one call.
        for (int i = 0; i < N && !reached_target; ++i) {
            s.step_function(knot);
            reached_target = search_stop(knot, &search);
        }
    } else {
        bfacf_attempts(knot, s.step_method, N);
    }
    knot.iteration += N;
    // The window gets one entry for each batch, the length at its end, not one for each attempt.
    bfacf_length_window_add(knot.edge_count);
    // The shown copy must be brought up to date before the readout: jittering works on the shown
    // beads, and the radius, ACN and writhe are measured without being given the lattice knot.
    bfacf_show_in_arena(&knot);
    plot_readout(knot);
    if (s.search) {
        bfacf_min_step_candidate();
        // A batch the walk ended by reaching the target.
        if (s.stop_at_target && reached_target) bfacf_stop_at_target();
    }
    if (s.auto_centring) execute_line(std::string("centre"));
    bfacf_jitter_shown();
    if (s.running && s.nap > 0) sleep_seconds(s.nap);
}

void bfacf_length_window_add(int32_t edges) {
    BfacfSession& s = bfacf;
    if (s.length_window.empty()) return;
    // The window is a ring and the position is the next slot to overwrite. With 3 slots the
    // position goes 0, 1, 2, 0, so the fourth batch replaces the entry of the first.
    s.length_window[static_cast<size_t>(s.length_window_position)] = edges;
    s.length_window_position = (s.length_window_position + 1) % static_cast<int32_t>(s.length_window.size());
}

void bfacf_jitter_shown() { jitter_shown_beads(); }

void bfacf_plot_select() {
    static bool first = true;
    if (first) {
        first = false;
        execute_line(std::string("plot numvalues 0"));
    }
    const char* name = nullptr;
    switch (bfacf.plot_selection) {
        case 1: name = "nothing"; break;
        case 2: name = "length"; break;
        case 4: name = "radius of gyration"; break;
        case 8: name = "ACN"; break;
        case 16: name = "space writhe"; break;
        case 32: name = "entropy"; break;
        case 64: name = "stick to step ratio"; break;
        case 128: name = "volume to step ratio"; break;
        default: break;
    }
    message_out("currently plotting ");
    if (name) message_printf("%s\n", name);
    if (bfacf.plot_selection == 1) {
        execute_line(std::string("plot off"));
        return;
    }
    execute_line(std::string("plot on"));
    execute_line(std::string("txt on"));
}

// The value is the plain sum of the three move counts, with no logarithm taken, and 0 when no knot
// is loaded.
double bfacf_entropy() {
    if (!bfacf.knot) return 0.0;
    int64_t minus, zero, plus;
    lattice_move_counts(bfacf.knot.get(), &minus, &zero, &plus);
    return static_cast<double>(minus + zero + plus);
}

double bfacf_step_stick_ratio() {
    if (!bfacf.knot) return 0.0;
    // A closed walk has as many straight sticks as corners, so edges over corners is the mean
    // stick length. A unit square gives 4 / 4 = 1 and a 2 by 1 rectangle 6 / 4 = 1.5.
    const int64_t sticks = lattice_corner_count(bfacf.knot.get());
    return sticks > 0 ? bfacf.knot->edge_count / static_cast<double>(sticks) : 0.0;
}

double bfacf_volume_ratio() {
    if (!bfacf.knot) return 0.0;
    int32_t extent[3];
    lattice_extent(*bfacf.knot, extent);
    const double a = extent[0], b = extent[1], c = extent[2];
    // Counts the lattice edges in a box of a by b by c: the edges along a alone number
    // a(b+1)(c+1), and the three directions add up to this sum. Extents 1, 1, 0 give 0 + 2 + 2 =
    // 4, so a walk of 4 edges there reads 100 percent.
    const double edges = 3 * a * b * c + 2 * (a * b + b * c + c * a) + a + b + c;
    return edges > 0 ? 100.0 * bfacf.knot->edge_count / edges : 0.0;
}

// ---- keywords

void bfacf_prestep_keyword(BfacfArgs& a) {
    // The command line must arrive as a single word, so one with spaces needs quoting. With any
    // other number of words nothing is stored and the present setting is printed.
    if (a.n == 2) {
        // A stored line runs at every later batch, long after a knot file's
        // command line has ended: such a line may not leave one behind.
        if (form_refused("bfacf prestep", kEffectDefinesBindings)) return;
        bfacf.prestep_command = a.word(2);
    }
    if (bfacf.prestep_command.empty()) message_out("pre-step command not set\n");
    else message_printf("pre-step command set to `%s'\n", bfacf.prestep_command.c_str());
}

void bfacf_step_keyword(BfacfArgs& a) { bfacf_step_batch(batch_count(a)); }

// Times the attempts alone. Unlike bfacf_step_batch it runs no pre-step command and no search,
// adds nothing to the length window and plots no value. Refill and tables come before the clock
// starts, display and centring after it stops.
void bfacf_tstep_keyword(BfacfArgs& a) {
    if (bfacf_guard_loaded()) return;
    if (bfacf.refill_pending) bfacf_refill();
    LatticeKnot& knot = *bfacf.knot;
    const int N = batch_count(a);
    prepare_method(knot);
    const double t0 = elapsed_time();
    const int64_t made = bfacf_attempts(knot, bfacf.step_method, N);
    const double seconds = elapsed_time() - t0;
    message_printf("%lld moves in %s (%.1f moves per second)\n", static_cast<long long>(made),
                   format_duration(seconds).c_str(), seconds > 0 ? made / seconds : 0.0);
    bfacf_show_in_arena(&knot);
    if (bfacf.auto_centring) execute_line(std::string("centre"));
}

void bfacf_nap_keyword(BfacfArgs& a) {
    if (abbrev_match(a.word(2), "now")) {
        if (bfacf.nap > 0) sleep_seconds(bfacf.nap);
    } else if (a.n >= 2) {
        bfacf.nap = a.rval(2);
    }
}

void bfacf_z_keyword(BfacfArgs& a) {
    if (a.n < 2) {
        if (params.verbose) message_printf("z = %.12f\n", bfacf.z);
        bfacf_apply_fugacity();
        return;
    }
    const char* word = a.word(2);
    // A word starting with c is an offset from the critical value: `c' gives 0.2134 and `c-0.01'
    // gives 0.2034.
    if (word[0] == 'c') bfacf.z = kCriticalFugacity + (word[1] ? std::strtod(word + 1, nullptr) : 0.0);
    else bfacf.z = a.rval(2);
    bfacf_refresh_q_table();
    if (a.n >= 3) bfacf_apply_fugacity_to(a.ival(3));
    else bfacf_apply_fugacity();
}

void bfacf_q_keyword(BfacfArgs& a) {
    if (a.n >= 2) {
        bfacf.q = a.rval(2);
        bfacf_refresh_q_table();
    } else {
        message_printf("q = %f\n", bfacf.q);
    }
}

void bfacf_zlen_keyword(BfacfArgs& a) {
    // The lookup goes by the name of the last knot loaded. The stored z changes only when a value
    // for this length is found; otherwise the lengths that do have one are listed.
    const std::string& name = bfacf.last_knot_name;
    if (name.empty()) {
        complain("!no last knot loaded");
        return;
    }
    const int length = a.ival(2);
    message_printf("trying to find a z-value for %s at length %d... ", name.c_str(), length);
    double z;
    if (zvalue_lookup(length, name.c_str(), &z)) {
        bfacf.z = z;
        message_printf("found it!\nsetting z to %.12f\n", z);
        bfacf_apply_fugacity();
    } else {
        message_out("couldn't do it!!\n");
        message_printf("this knot has known z-values for the lengths: %s\n", zvalue_lengths(name.c_str()).c_str());
    }
}

void bfacf_prob_keyword(BfacfArgs& a) {
    bfacf.p_minus2 = a.rval(2);
    bfacf.p_zero = a.rval(3);
    bfacf.p_plus2 = a.rval(4);
    // The optional fourth number is passed on as the index, with both flags off; without it
    // bfacf_apply_probabilities uses index 0.
    if (a.n >= 5) {
        bfacf.quiet = 1;
        bfacf_set_fugacity(bfacf.knot.get(), false, false, a.ival(5));
        bfacf.quiet = 0;
    } else {
        bfacf_apply_probabilities();
    }
    refresh_sliders();
}

void bfacf_energy_keyword(BfacfArgs& a) {
    parse_on_off_int(&bfacf.energy_filtering, a.word(2), a.ival(2), a.n, "energy filtering");
    // A loaded knot takes the setting at once; for one loaded later prepare_method copies it
    // before a batch.
    if (bfacf.knot) bfacf.knot->energy_filter = bfacf.energy_filtering ? 1 : 0;
    if (bfacf.energy_filtering) message_printf("%s\n", energy_params_text().c_str());
}

// Takes either all three numbers in the order A, kappa, nu, or one name and its number. Wrong
// usage changes nothing, and in each case the values in force are printed at the end.
void bfacf_epar_keyword(BfacfArgs& a) {
    if (a.n == 4) {
        energy_set_A(a.rval(2));
        energy_set_kappa(a.rval(3));
        energy_set_nu(a.rval(4));
    } else if (a.n == 3 && abbrev_match(a.word(2), "A")) {
        energy_set_A(a.rval(3));
    } else if (a.n == 3 && abbrev_match(a.word(2), "kappa")) {
        energy_set_kappa(a.rval(3));
    } else if (a.n == 3 && abbrev_match(a.word(2), "nu")) {
        energy_set_nu(a.rval(3));
    } else if (a.n != 1) {
        complain("!incorrect usage of command");
    }
    message_printf("%s\n", energy_params_text().c_str());
}

void bfacf_length_keyword(BfacfArgs& a) {
    BfacfSession& s = bfacf;
    const char* word = a.word(2);
    if (abbrev_match(word, "window")) {
        // The old window is released before the new size is checked, so a refused size or a failed
        // allocation leaves no window, and the old and new storage are never held together.
        s.length_window.clear();
        s.length_window.shrink_to_fit();
        const int n = a.ival(3);
        if (n < 1 || n > kMaxLengthWindow) {
            complainf_int("!Inappropriate length of %d for window size", n);
            return;
        }
        try {
            s.length_window.assign(static_cast<size_t>(n), 0);
        } catch (const std::bad_alloc&) {
            complain("!failed to get memory!");
            return;
        }
        s.length_window_position = 0;
        message_printf("Length window of size %d allocated\n", n);
    } else if (abbrev_match(word, "average") || abbrev_match(word, "saverage")) {
        if (s.length_window.empty()) {
            complain("!length window not allocated");
            return;
        }
        double sum = 0;
        for (int32_t v : s.length_window) sum += v;
        // The divisor is the full window size, and slots not yet written hold 0. After batches
        // ending at 10 and 12 edges a window of 4 gives 22 / 4 = 5.5; the mean covers real lengths
        // alone once the window has filled.
        const double average = sum / static_cast<double>(s.length_window.size());
        if (word[0] != 's') message_printf("%f\n", average);
        // `saverage' prints nothing and just makes this deposit. M is in neither letter list of
        // the data recorder, so the mean goes to its catch-all slot, which the field /M reads.
        if (data_recorder_on()) data_set_double('M', average);
    } else if (abbrev_match(word, "show")) {
        std::string text;
        const size_t shown = std::min<size_t>(s.length_window.size(), 30);
        for (size_t i = 0; i < shown; ++i) text += std::to_string(s.length_window[i]) + " ";
        message_out(text + "\n");
    }
}

void bfacf_plot_keyword(BfacfArgs& a) {
    if (!graphics_enabled()) return;
    if (a.n >= 2 && a.word(2)[0]) {
        static const struct {
            const char* name;
            int32_t selection;
        } kChoices[] = {{"length", 2}, {"swrithe", 16}, {"acn", 8}, {"rog", 4}, {"nothing", 1}, {"entropy", 32}};
        // Zero means no match so far, and the first matching name wins, so the order of the table
        // settles ambiguous abbreviations. The table has no words for selections 64 and 128.
        int32_t selection = 0;
        for (const auto& c : kChoices)
            if (!selection && abbrev_match_nocase(a.word(2), c.name)) selection = c.selection;
        if (!selection) {
            complainf("!unknown option `%s', choose from:  nothing  length  rog  swrithe  acn  entropy\n"
                      "     or use the radio button on the control panel",
                      a.word(2));
            return;
        }
        bfacf.plot_selection = selection;
    }
    bfacf_plot_select();
}

void bfacf_method_keyword(BfacfArgs& a) {
    if (a.n >= 2 && a.word(2)[0]) {
        static const struct {
            const char* name;
            int32_t method;
        } kNames[] = {{"BFACF", kMethodBfacf}, {"BFACFq", kMethodBfacfQ}, {"kjc", kMethodKjc},
                      {"pivot", kMethodPivot}, {"move0", kMethodMove0}, {"move 0 only", kMethodMove0},
                      {"BFACFx", kMethodBfacfX}};
        // Zero stands for no match, so a method numbered 0 could not be chosen here. The first
        // match wins: BFACF stands before BFACFq and BFACFx, and a shortened form that fits all
        // three selects it.
        int32_t method = 0;
        for (const auto& m : kNames)
            if (!method && abbrev_match_nocase(a.word(2), m.name)) method = m.method;
        if (!method) {
            complainf("!unknown option `%s', choose from: BFACF  BFACFq  kjc  pivot  move0  BFACFx", a.word(2));
            return;
        }
        bfacf.method = method;
        bfacf_set_method(false);
    }
    bfacf_announce_method();
}

void bfacf_run_keyword(BfacfArgs& a) {
    if (!graphics_only()) return;
    // A run leaves the idle command behind: a knot file's command line may
    // not start one.
    if (form_refused("bfacf run", kEffectDefinesBindings)) return;
    if (bfacf_guard_loaded()) {
        bfacf.running = 0;
        return;
    }
    if (a.n >= 2) {
        const int n = a.ival(2);
        // An absurd size brings a complaint, yet the run still starts, with the step size it had.
        if (n >= 1 && n <= kMaxStepSize) bfacf.step_size = n;
        else complainf_int("!absurd value of %d for step size", n);
    }
    // The 0 makes every batch look up the step size afresh, so `setstep' takes effect in the
    // middle of a run.
    execute_line(std::string("idle \"bfacf step 0\""));
    refresh_sliders();
    bfacf.running = 1;
    bfacf_announce_method();
}

void bfacf_stop_keyword(BfacfArgs&) {
    if (!graphics_only()) return;
    execute_line(std::string("idle"));
    bfacf.running = 0;
    refresh_sliders();
}

void bfacf_setstep_keyword(BfacfArgs& a) {
    const int n = a.ival(2);
    if (n >= 1 && n <= kMaxStepSize) bfacf.step_size = n;
    else complainf_int("!absurd value of %d for step size", n);
    message_printf("step size set to %d\n", bfacf.step_size);
    refresh_sliders();
}

void bfacf_runtolength_keyword(BfacfArgs& a) {
    if (bfacf_guard_loaded()) return;
    int32_t length = a.ival(2);
    // A closed lattice walk takes as many steps forward as back along each axis, so its length is
    // even, and the shortest is the unit square with 4 edges.
    if (length < 4 || length % 2) {
        complainf_int("!absurd value of %d for requested length", length);
        return;
    }
    LatticeKnot& knot = *bfacf.knot;
    // This uses the BFACF method whatever method is chosen. length_reached gets the address of the
    // local length, which has to stay an int32_t to match the cast there.
    const int64_t made = bfacf_attempts_until(knot, kMethodBfacf, run_to_length_attempts(length), length_reached, &length);
    bfacf_show_in_arena(&knot);
    if (bfacf.auto_centring) execute_line(std::string("centre"));
    if (knot.edge_count != length) {
        complain_printf("!length %d not reached after %lld attempts (the knot has %d edges)", length,
                        static_cast<long long>(made), knot.edge_count);
        return;
    }
    if (params.verbose) message_printf("%lld iterations\n", static_cast<long long>(made));
}

void bfacf_nedges_keyword(BfacfArgs& a) {
    if (a.n < 3) return;
    const int32_t minimum = a.ival(2), maximum = a.ival(3);
    const bool one = a.n >= 4;
    // An index of -1 limits all components. Without a loaded knot the call is skipped, but the
    // limits are still stored as the defaults below.
    if (bfacf.knot) lattice_set_edge_limits(*bfacf.knot, minimum, maximum, one ? a.ival(4) : -1);
    if (one) message_printf("limiting component #%d", a.ival(4));
    else message_out("limiting all components");
    message_printf(" to %d <= nedges <= %d\n", minimum, maximum);
    bfacf.default_minimum_edges = minimum;
    bfacf.default_maximum_edges = maximum;
}

void bfacf_mfunction_keyword(BfacfArgs& a) {
    const double A = a.rval(2), K = a.rval(3);
    const double nu = a.n >= 4 ? a.rval(4) : -0.26;
    const double t = -A * std::exp(-K) - nu;
    // z is the exponential of minus a cubic in t. With A = 0 and the default nu, t is 0.26, the
    // cubic comes to about 1.598 and z to about 0.2023.
    const double z = std::exp(-(-439.047 * t * t * t + 342.092 * t * t - 88.442 * t + 9.184));
    energy_set_nu(nu);
    energy_set_A(A);
    energy_set_kappa(K);
    char line[80];
    std::snprintf(line, sizeof line, "bfacf z %f", z);
    // Going through the `z' keyword also rebuilds the q table when that method is chosen and
    // applies the fugacity. The text form rounds z to six decimals.
    execute_line(std::string(line));
}

void bfacf_ereport_keyword(BfacfArgs&) {
    if (bfacf.knot) message_out(lattice_energy_text(bfacf.knot.get()));
}

void bfacf_stos_keyword(BfacfArgs&) { message_printf("%f\n", bfacf_step_stick_ratio()); }

void bfacf_vtos_keyword(BfacfArgs&) { message_printf("%f\n", bfacf_volume_ratio()); }

void bfacf_moves_keyword(BfacfArgs& a) {
    if (bfacf_guard_loaded()) return;
    int64_t minus, zero, plus;
    lattice_move_counts(bfacf.knot.get(), &minus, &zero, &plus);
    const int64_t sum = minus + zero + plus;
    // Word 1 is the keyword itself: one starting with m prints the three counts and their sum,
    // another spelling the sum alone.
    if (a.word(1)[0] == 'm')
        message_printf("%lld %lld %lld %lld\n", static_cast<long long>(minus), static_cast<long long>(zero),
                       static_cast<long long>(plus), static_cast<long long>(sum));
    else
        message_printf("%lld\n", static_cast<long long>(sum));
    if (data_recorder_on()) {
        data_set_int('T', static_cast<int32_t>(sum));
        // The indices -2, 0 and 2 are the changes in length, which the data recorder maps to its
        // three move counters; any other index would be dropped there.
        data_set_int_slot('B', static_cast<int32_t>(minus), -2);
        data_set_int_slot('B', static_cast<int32_t>(zero), 0);
        data_set_int_slot('B', static_cast<int32_t>(plus), 2);
    }
}
