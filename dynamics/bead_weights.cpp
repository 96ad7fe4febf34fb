/*
 * Keeps a weight for each bead in arena.bead_rmass and carries out the rmass command that sets,
 * smooths, writes and switches these weights. The command wrapper copies its words and passes them
 * to the longer rmass_command, which chooses the action by the number of arguments.
 * bead_weights.in_use tells whether the weights count, and choose_mover_for_weights turns that
 * flag into the mover that relaxation uses. Code that changes the flag by another route has to
 * call it too, or the mover keeps its earlier setting.
 */
#include "dynamics/bead_weights.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "dynamics/movers.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "model/reset_hooks.h"
#include "model/utility_sphere.h"

BeadWeightState bead_weights;

namespace {

constexpr char kWeightsFile[] = "brmasses.txt";

// Bead labels, when shown, print the weights in label modes 1 and 2; the
// drawing reads `dirty`.
void weights_changed_for_labels() {
    if (params.label_mode == 1 || params.label_mode == 2) params.dirty = 1;
}

// Changes only the flag and reports only a real change; relax.mover follows when
// choose_mover_for_weights next runs.
void turn_weights_on() {
    if (bead_weights.in_use) return;
    bead_weights.in_use = true;
    if (params.verbose) message_out("bead rmasses turned on\n");
}

// These three share the signature that smooth_rmass expects of its combine argument.
double mean3(double a, double b, double c) { return (a + b + c) / 3; }
double least3(double a, double b, double c) { return std::min({a, b, c}); }
double greatest3(double a, double b, double c) { return std::max({a, b, c}); }

// The parts of a component that `rmass_by_component` sets.
enum : int { kFirstBead = 1, kLastBead = 2, kInsideBeads = 4 };

struct ComponentKind {
    const char* keyword;
    int mask;
    const char* report_word;
};
const ComponentKind kComponentKinds[] = {
    {"comp", kFirstBead | kLastBead | kInsideBeads, "all"},
    {"first", kFirstBead, "first"},
    {"last", kLastBead, "last"},
    {"ends", kFirstBead | kLastBead, "end"},
    {"inside", kInsideBeads, "inside"},
};

// The keywords start with different letters, so even one letter picks a single entry.
// rmass_command also uses the null result to tell a bead number from a component keyword.
const ComponentKind* component_kind(const char* word) {
    for (const ComponentKind& k : kComponentKinds)
        if (abbrev_match(word, k.keyword)) return &k;
    return nullptr;
}

// `rmass write`: one line per bead that, read as a script, sets its weight
// again. False when the file could not be opened.
bool write_weights_file() {
    if (form_refused("rmass write", kEffectWritesFiles)) return false;
    SafeFile file;
    if (!file.open(kWeightsFile)) return false;
    // Read back, each line takes the two-argument path and switches the weights on. %f keeps six
    // decimals, so 0.1234567 is written as 0.123457.
    for (int b = 0; b < arena.bead_count; ++b) fprintf(file.stream(), "rmass %d %f\n", b, arena.bead_rmass[b]);
    // Only the message is skipped here; the result is still true, so the caller goes on to its
    // closing steps.
    if (!file.finish(true)) return true;
    message_printf("Bead masses written to file `%s'.\n", kWeightsFile);
    return true;
}

void print_weights_state(const char* enabled, const char* disabled) {
    message_out(bead_weights.in_use ? enabled : disabled);
}

void stop_using_weights() { bead_weights.in_use = false; }

}  // namespace

void choose_mover_for_weights() {
    relax.mover = bead_weights.in_use ? move_bead_step_weighted : move_bead_step;
}

// The ends may come in either order: 7 and 3 set beads 3 to 7. Both are checked before the first
// write, so a bad range changes no weight and does not switch the weights on. With no beads,
// "rmass all" arrives as 0 and -1 and is refused.
void set_rmass_range(int a, int b, double w) {
    const int lo = std::min(a, b), hi = std::max(a, b);
    if (lo < 0) {
        complainf_int("!bad value (%d) for bead number", lo);
        return;
    }
    if (hi >= arena.bead_count) {
        complainf_int("!bad value (%d) for bead number", hi);
        return;
    }
    if (params.verbose) message_printf("setting rmasses of beads #%d to #%d to %f\n", lo, hi, w);
    for (int i = lo; i <= hi; ++i) arena.bead_rmass[i] = w;
    turn_weights_on();
}

void rmass_by_component(const char* kind_word, int c1, int c2, double w) {
    const ComponentKind* kind = component_kind(kind_word);
    if (!kind) return;
    int lo = std::min(c1, c2), hi = std::max(c1, c2);
    // One negative number is enough to select the last component alone: with four components, 1
    // and -1 become 3 and 3. With no components this gives -1, which the next test refuses.
    if (lo < 0 || hi < 0) lo = hi = arena.component_count - 1;
    if (lo < 0 || hi >= arena.component_count) {
        complain("!bad value for component number");
        return;
    }
    if (params.verbose)
        message_printf("setting rmasses of %s beads in components #%d to #%d to value %f.\n",
                       kind->report_word, lo, hi, w);
    const int mask = kind->mask;
    for (int c = lo; c <= hi; ++c) {
        const ComponentRecord& r = arena.components[c];
        // A closed component has no ends, so its beads all count as inside: comp and inside set
        // every one, while first, last and ends leave it untouched.
        if (r.closed) {
            if (mask & kInsideBeads)
                for (int b = r.first; b <= r.last; ++b) arena.bead_rmass[b] = w;
            continue;
        }
        if (mask & kFirstBead) arena.bead_rmass[r.first] = w;
        if (mask & kLastBead) arena.bead_rmass[r.last] = w;
        // In an open component the two ends are left out: with first 10 and last 14 this sets 11
        // to 13.
        if (mask & kInsideBeads)
            for (int b = r.first + 1; b < r.last; ++b) arena.bead_rmass[b] = w;
    }
    turn_weights_on();
}

// Compares squared distances, which avoids a square root. The test is strict, so a bead exactly on
// the surface counts as outside. in_use is left as it was.
void rmass_sphere(int inside, double w) {
    const double r2 = utility_sphere.radius * utility_sphere.radius;
    for (int b = 0; b < arena.bead_count; ++b) {
        const bool in = vec3_distance2(arena.bead_pos[b], utility_sphere.centre) < r2;
        if (in == (inside != 0)) arena.bead_rmass[b] = w;
    }
    params.dirty = 1;
    message_printf("bead rmasses %sside utility sphere set to %f\n", inside ? "in" : "out", w);
}

// Replaces each weight by a combination of itself and its two neighbours. Results go to a separate
// array because writing in place would feed already smoothed weights into the next bead. Its
// entries start at 0, so the component ranges have to cover every bead, or the copy would zero the
// ones left out.
void smooth_rmass(double (*combine)(double, double, double)) {
    std::vector<double> smoothed(static_cast<size_t>(arena.bead_count));
    const double* w = arena.bead_rmass;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int b = r.first; b <= r.last; ++b) {
            // At an open end the bead's own weight stands in for the missing neighbour: for open
            // weights 1, 0, 1 the mean at the first bead is (1 + 1 + 0) / 3, about 0.667.
            const double before = !r.closed && b == r.first ? w[b] : w[arena.bead_prev[b]];
            const double after = !r.closed && b == r.last ? w[b] : w[arena.bead_next[b]];
            smoothed[static_cast<size_t>(b)] = combine(before, w[b], after);
        }
    }
    std::copy(smoothed.begin(), smoothed.end(), arena.bead_rmass);
    weights_changed_for_labels();
}

// The values are numbered from 0 at the first argument, the words from 1. For "rmass 4 0.5" i0 is
// 4 and r1 is 0.5; for "rmass comp 2 0.5" word1 is "comp", i1 is 2 and r2 is 0.5.
void rmass_command(const char* command, int i0, const char* word1, int i1, const char* word2, int i2,
                   int nargs, double r1, double r2, double r3) {
    if (strcmp(command, "mass") == 0 && !bead_weights.mass_warning_shown) {
        message_out("Deprecated form of this command, please use `rmass' instead.\n");
        message_out("This command has always set a `reciprocal mass'.\n");
        message_out("`mass' will be supported for some time but\n");
        message_out("may eventually disappear.\n");
        bead_weights.mass_warning_shown = true;
    }
    switch (nargs) {
        case 0:
            print_weights_state("bead rmasses enabled\n", "bead rmasses disbled\n");
            break;
        case 1:
            if (abbrev_match(word1, "on")) {
                bead_weights.in_use = true;
                if (params.verbose) message_out("bead rmasses enabled\n");
            } else if (abbrev_match(word1, "off")) {
                bead_weights.in_use = false;
                if (params.verbose) message_out("bead rmasses disabled\n");
            } else if (abbrev_match(word1, "write")) {
                // Nothing about the weights has changed here, so the closing steps can be skipped.
                if (!write_weights_file()) return;
            } else if (abbrev_match_nocase(word1, "average")) {
                smooth_rmass(mean3);
            } else if (abbrev_match_nocase(word1, "minimum")) {
                smooth_rmass(least3);
            } else if (abbrev_match_nocase(word1, "maximum")) {
                smooth_rmass(greatest3);
            } else if (abbrev_match(word1, "open")) {
                // Free every bead, then hold the open ends; with no open end
                // weights are not needed at all.
                execute_line(std::string("rmass all 1"));
                // "end" is matched as an abbreviation of ends. Each of these lines goes through
                // this command itself and picks the mover there, hence the plain return.
                execute_line(std::string(all_components_closed() ? "rmass off" : "rmass end all 0"));
                return;
            } else {
                complainf("!unknown option `%s' for parameter", word1);
            }
            break;
        case 2:
            // A first word that matches none of the three names is taken as a bead number, through
            // i0.
            if (abbrev_match(word1, "all")) set_rmass_range(0, arena.bead_count - 1, r1);
            else if (abbrev_match(word1, "insphere")) rmass_sphere(1, r1);
            else if (abbrev_match(word1, "outsphere")) rmass_sphere(0, r1);
            else set_rmass_range(i0, i0, r1);
            break;
        case 3:
            if (!component_kind(word1)) set_rmass_range(i0, i1, r2);
            else if (abbrev_match(word2, "all")) rmass_by_component(word1, 0, arena.component_count - 1, r2);
            else rmass_by_component(word1, i1, i1, r2);
            break;
        case 4:
            // Without a component keyword the four-argument form sets nothing and reports nothing.
            if (component_kind(word1)) rmass_by_component(word1, i1, i2, r3);
            break;
        default:
            break;
    }
    // Reached after every case that does not return early, so the mover agrees with in_use whether
    // the flag was set directly or by a helper.
    choose_mover_for_weights();
    weights_changed_for_labels();
}

// rmass [on | off | write | average | minimum | maximum | open]
// rmass all|insphere|outsphere W | rmass B W | rmass B1 B2 W
// rmass comp|first|last|ends|inside all|C W | rmass KIND C1 C2 W
static void rmass_command(COMMAND_ARGS) {
    // Copied first: `rmass open` runs command lines, which share the word slots.
    char word1[kWordSize], word2[kWordSize];
    snprintf(word1, sizeof word1, "%s", words[1]);
    snprintf(word2, sizeof word2, "%s", words[2]);
    rmass_command(words[0], ivals[0], word1, ivals[1], word2, ivals[2], nargs, rvals[1], rvals[2],
                  rvals[3]);
}

void delete_downto_button() {
    ++bead_weights.delete_button_presses;
    // The first five presses show the explanation; from the sixth on only blank lines are printed
    // before the command runs.
    if (bead_weights.delete_button_presses <= 5) {
        message_out("\n\n**** This button is equivalent to `delete downto 0'.\n");
        message_out("     Minimum number of beads in any component is controlled by the `dbmin' slider "
                    "(below the button).\n");
    } else {
        message_out("\n\n");
    }
    execute_line(std::string("del downto 0"));
    if (params.stusplit == 0)
        message_out("**** If knot seems stuck, try changing `stusplit' to a non-zero value (slider to the "
                    "right).\n\n");
}

void register_rmass_command() {
    register_command("rmass,mass", rmass_command);
    // The hook clears only the in_use flag; the stored weights are not touched by it.
    add_reset_hook(stop_using_weights, "bead weights");
}
