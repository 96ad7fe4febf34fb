/*
 * Runs the `if` and `until` commands. `if` picks one of two lines by a named condition, by whether
 * a file opens, or by comparing two values; `until` repeats a line until its goal is reached or a
 * limit stops it. Conditions, keys and goals sit in tables whose empty slots other modules fill by
 * name through the set_ functions. Both commands copy their words before running a line, and the
 * state of an `until` run exists once, in until_state.
 */
#include "core/conditions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/executor.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/timed_commands.h"
#include "core/timers.h"
#include "core/values.h"
#include "core/version.h"

UntilState until_state;

// Each variable declared in a test stays in scope in the later branches, so the value is divided
// step by step: 7200 gives m = 120, then h = 2, and prints "2.00 hours". The unit is chosen before
// rounding, so 59.999 prints as "60.00 seconds".
std::string format_duration(double s) {
    char text[64];
    if (s < 0.3) {
        snprintf(text, sizeof text, "%f seconds", s);
    } else if (s < 60) {
        snprintf(text, sizeof text, "%.2f seconds", s);
    } else if (double m = s / 60; m < 60) {
        snprintf(text, sizeof text, "%.2f minutes", m);
    } else if (double h = m / 60; h < 24) {
        snprintf(text, sizeof text, "%.2f hours", h);
    } else if (double d = h / 24; d < 365.24) {
        snprintf(text, sizeof text, "%.2f days", d);
    } else {
        snprintf(text, sizeof text, "%.4f years", d / 365.24);
    }
    return text;
}

// ---- if ----

static const char kBadlyFormed[] = "!badly formed `if' command";

// A null line runs nothing. The command gets a writable private copy, which stays valid for the
// whole call.
void if_run(const char* line) {
    if (!line) return;
    if (params.Debug) {
        printf("executing `%s'\n", line);
        fflush(stdout);
    }
    std::string copy = line;   // the line lives in the shared word slots
    execute_command(copy.data());
}

// A file exists here if it can be opened for reading, so one without read permission counts as
// missing. It is closed before the chosen line runs, so that line does not find it held open.
void if_exists(const char* path, const char* then_line, const char* else_line) {
    FILE* f = fopen(path, "r");
    if (f) fclose(f);
    if_run(f ? then_line : else_line);
}

namespace {
struct NamedCondition {
    const char* name;
    // Handed to abbrev_match_min as the bound for abbreviations of this name; if_condition_holds
    // ignores it and compares the full name.
    int minimum;
    bool (*holds)();   // empty: the owning module has not filled it; false
};

// Searched in this order, so an abbreviation that fits two names takes the
// first. The empty slots are filled by the modules that measure them.
NamedCondition named_conditions[] = {
    {"knotmode", 4, [] { return params.HVA == 0; }},
    {"linux", 4, [] { return platform_is_linux(); }},
    {"macos", 4, [] { return platform_is_macos(); }},
    {"macosx", 4, [] { return platform_is_macos(); }},
    {"win32", 4, [] { return false; }},
    {"dcv", 3, [] { return false; }},
    {"unix", 4, [] { return true; }},
    {"isme", 4, [] { return executor.developer; }},
    {"safe", 4, nullptr},
    {"2sap", 4, nullptr},
    {"compsep", 4, nullptr},
    {"unsafe", 4, nullptr},
    {"tight", 5, nullptr},
    {"taut", 4, nullptr},
    {"anaglyph", 4, nullptr},
    {"stereo", 4, nullptr},
    {"sstereo", 4, nullptr},
    {"exhibit", 4, [] { return startup.exhibit != 0; }},
    {"relaxing", 4, nullptr},
    {"idling", 4, nullptr},
    {"spenabled", 4, [] { return true; }},
    {"composed", 4, [] { return true; }},
    {"accbuffon", 4, nullptr},
    {"oal", 3, [] { return true; }},
};

// The measured keys of `if`, after YWbuild, T and Tmax and before the
// parameters; each with a second name where it has one.
struct MeasuredKey {
    const char* name;
    const char* other_name;
    double (*measure)();   // empty: 0
};

MeasuredKey measured_keys[] = {
    {"thickness", nullptr, nullptr},
    {"mindist", nullptr, nullptr},
    {"athickness", nullptr, nullptr},
    {"ltdiameter", "gtdiameter", nullptr},
    {"ncomps", nullptr, nullptr},
    {"nbeads", nullptr, nullptr},
    {"xings", "nxings", nullptr},
};

// xmin, xmax, ymin ... : filled by the module that measures the knot's box.
double (*box_extent)(int axis, bool maximum) = nullptr;

// Serves the condition, key and goal tables alike: the member pointer says which field to fill,
// and Slot is deduced from it and from the function, so the two types must agree. Names must match
// exactly.
template <typename Entry, size_t N, typename Slot>
void fill_slot(Entry (&table)[N], const char* name, Slot slot, Slot Entry::*field) {
    for (Entry& entry : table) {
        if (strcmp(entry.name, name) != 0) continue;
        entry.*field = slot;
        return;
    }
    // A wrong name ends the program when the slot is filled; otherwise the condition would quietly
    // stay false or the key 0.
    fprintf(stderr, "no `if' or `until' slot named `%s'\n", name);
    abort();
}
}  // namespace

// Takes a name from named_conditions in full. It also replaces a function that is already there,
// and a null one makes the condition false.
void set_if_condition(const char* name, bool (*holds)()) {
    fill_slot(named_conditions, name, holds, &NamedCondition::holds);
}

void set_if_key(const char* name, double (*measure)()) {
    fill_slot(measured_keys, name, measure, &MeasuredKey::measure);
}

// One function serves all the box keys; its axis is 0, 1 or 2 for x, y and z. Until it is set,
// these keys read 0.
void set_if_box_key(double (*extent)(int axis, bool maximum)) { box_extent = extent; }

// For callers in code: no abbreviations, no line to run, and no complaint. An unknown name and an
// unfilled slot both give false.
bool if_condition_holds(const char* name) {
    for (const NamedCondition& c : named_conditions)
        if (strcmp(c.name, name) == 0) return c.holds && c.holds();
    return false;
}

// The result says whether the word was recognised, not whether the condition held: 0 once either
// line has been chosen, 1 after the complaint about an unknown word.
int if_condition(const char* word, const char* then_line, const char* else_line) {
    for (const NamedCondition& c : named_conditions) {
        if (!abbrev_match_min(word, c.name, c.minimum)) continue;
        if_run(c.holds && c.holds() ? then_line : else_line);
        return 0;
    }
    complainf("!unknown condition `%s', choose from: safe  unsafe  stereo  anaglyph  relaxing  "
              "idling  linux  win32  macos  accbuffon  oal  2sap",
              word);
    return 1;
}

// xmin, xmax, ymin ... : exactly four characters, an axis letter, 'm', any
// letter, and 'x' for the maximum or anything else for the minimum.
static bool box_key(const char* word, double* out) {
    // The length test comes first because strchr would also find the terminating zero of an empty
    // word. "ymax" asks for axis 1 and the maximum, "zmin" for axis 2 and the minimum.
    if (strlen(word) != 4 || !strchr("xyz", word[0]) || word[1] != 'm') return false;
    *out = box_extent ? box_extent(word[0] - 'x', word[3] == 'x') : 0.0;
    return true;
}

// A key whose slot is empty still counts as found and gives 0, so the search does not go on to a
// parameter of the same name.
static bool measured_key(const char* word, double* out) {
    for (const MeasuredKey& key : measured_keys) {
        if (!abbrev_match_min(word, key.name, 4) &&
            !(key.other_name && abbrev_match_min(word, key.other_name, 4)))
            continue;
        *out = key.measure ? key.measure() : 0.0;
        return true;
    }
    return false;
}

// The order of the tests is the precedence: a parameter is reached only when no key before it
// matches. On false the complaint has already been made and the caller must not use the value.
bool if_key_value(const char* word, double* out) {
    if (abbrev_match(word, "YWbuild")) {
        *out = kBuildNumber;
    } else if (strcmp(word, "T") == 0) {
        *out = elapsed_time() - timers.timer_mark;
    } else if (strcmp(word, "Tmax") == 0) {
        *out = timed.tmax_deadline;
    } else if (measured_key(word, out) || box_key(word, out)) {
    } else if (param_get(word, -1, out) <= 0) {
        complainf("!Unknown keyword `%s', choose from: YWbuild  T  Tmax  thickness  athickness  "
                  "mindist  ltdiameter  gtdiameter  <<parameter name>>",
                  word);
        return false;
    }
    return true;
}

static void if_compare(unsigned char kind1, unsigned char kind3, const char* const w[7],
                       double left, double right, const char* else_line) {
    // Tests the number written on the right before any lookup. With a negative one nothing is
    // measured: `athickness > -1` compares 1.08 with -1 and holds, `athickness < -1` does not.
    if (strncmp(w[0], "athi", 4) == 0 && right < 0) {
        left = 1.08;   // a link thickness is never measured against a negative bound
    } else {
        // Only operands of the text kind are looked up; numbers arrive already converted in left
        // and right. If a lookup fails, neither the then line nor the else line runs.
        if ((kind1 & kKindText) && !if_key_value(w[0], &left)) return;
        if ((kind3 & kKindText) && !if_key_value(w[2], &right)) return;
    }
    if (params.Debug) printf("rpar0 is %f and rpar2 is %f\n", left, right);
    const char* op = w[1];
    bool holds;
    // Equality is exact, without tolerance: a measured 0.30000000000000004 is not == 0.3.
    if (strcmp(op, "<") == 0) holds = left < right;
    else if (strcmp(op, "<=") == 0) holds = left <= right;
    else if (strcmp(op, ">") == 0) holds = left > right;
    else if (strcmp(op, ">=") == 0) holds = left >= right;
    else if (strcmp(op, "==") == 0) holds = left == right;
    else if (strcmp(op, "!=") == 0) holds = left != right;
    else {
        // An unknown operator is not a false comparison: the else line does not run either.
        complainf("unknown relational operator `%s'", op);
        complain(kBadlyFormed);
        return;
    }
    if_run(holds ? w[4] : else_line);
}

// The word count and the places of "then" and "else" select the form. w must hold seven strings,
// empty past count, because words are compared without checking count for each.
void if_statement(unsigned char kind1, unsigned char kind3, const char* const w[7], int count,
                  double real1, double real3) {
    if (params.Debug) {
        printf("|%s|%s|%s|%s|%s|%s|%s|\n%f %f\n%d\n", w[0], w[1], w[2], w[3], w[4], w[5], w[6],
               real1, real3, count);
        fflush(stdout);
    }
    auto is = [&](int k, const char* text) { return strcmp(w[k], text) == 0; };
    bool acted = false;
    if (count == 2) {
        complain("obsolete form of if statement");
    } else if (count == 3 && is(1, "then")) {
        acted = if_condition(w[0], w[2], "nop") == 0;
    } else if (count == 5 && is(1, "then") && is(3, "else")) {
        // Five words have two readings: `COND then A else B` has "then" at index 1, while `a < b
        // then A` has it at index 3 and passes on to the comparison below.
        acted = if_condition(w[0], w[2], w[4]) == 0;
    } else if (count == 4 && is(0, "exists") && is(2, "then")) {
        if_exists(w[1], w[3], "nop");
        acted = true;
    } else if (count == 6 && is(0, "exists") && is(2, "then") && is(4, "else")) {
        if_exists(w[1], w[3], w[5]);
        acted = true;
    }
    // An unknown condition leaves acted false, so after its own complaint the general one about a
    // badly formed command follows.
    if (acted) return;
    if (count != 2 && is(3, "then")) {
        if (count == 5) {
            // A missing else part becomes "nop", as in the forms above, so if_compare has a line
            // to run either way.
            if_compare(kind1, kind3, w, real1, real3, "nop");
            return;
        }
        if (count == 7 && is(5, "else")) {
            if_compare(kind1, kind3, w, real1, real3, w[6]);
            return;
        }
    }
    complain(kBadlyFormed);
}

void if_command(COMMAND_ARGS) {
    // Copies: the lines that run overwrite the shared word slots.
    std::string copies[7];
    const char* w[7];
    for (int k = 0; k < 7; k++) {
        // words[0] is the command itself, so the arguments start at 1. Past the seventh nothing is
        // copied, but the full count is passed on, and more than seven words match no form.
        if (k < nargs) copies[k] = words[k + 1];
        w[k] = copies[k].c_str();
    }
    // kinds and rvals count arguments from 0, unlike words: index 0 is the left operand and index
    // 2 the right one, with the operator between them. A missing operand counts as text.
    unsigned char kind1 = nargs >= 1 ? kinds[0] : static_cast<unsigned char>(kKindText);
    unsigned char kind3 = nargs >= 3 ? kinds[2] : static_cast<unsigned char>(kKindText);
    double real1 = nargs >= 1 ? rvals[0] : 0.0;
    double real3 = nargs >= 3 ? rvals[2] : 0.0;
    if_statement(kind1, kind3, w, nargs, real1, real3);
}

// ---- until ----

static double default_time_limit() { return channels.graphics ? 10.22 : 100000000.0; }

// Restores the settings only. A run in progress keeps its line, trial count and deadline, but
// meets the new trials and complaints limits at its next step.
void until_reset() {
    until_state.initialised = true;
    until_state.time_limit = default_time_limit();
    until_state.trials_limit = 1000000000;
    until_state.complaints_limit = 1000000000;
    until_state.once = false;
    until_state.verbose = false;
    until_state.success_line.reset();
    until_state.timeout_line.reset();
    until_state.trialsout_line.reset();
}

static void run_optional_line(const std::optional<std::string>& line) {
    if (line) execute_line(*line);
}

// Called when the goal is not yet reached, to decide whether the line may run once more. Each
// refusal sets aborted, which keeps until_command from running the success line.
bool until_step() {
    UntilState& u = until_state;
    double now = elapsed_time();
    const char* line = u.repeated_line ? u.repeated_line->c_str() : "";
    if (work_interrupted()) {
        u.aborted = true;
        return false;
    }
    // The time is checked only between trials, so a line that runs long is not cut short and the
    // run can end well after its deadline.
    if (now > u.deadline) {
        message_printf(
            "Until operation `%s' aborted after %.1f seconds (%d trials), condition not achieved.\n",
            line, u.time_limit, u.trials);
        u.aborted = true;
        // Runs while repeated_line is still set, so an `until` inside the time-out line is refused
        // as nested.
        run_optional_line(u.timeout_line);
        return false;
    }
    // With a limit of 3 the count passes at 0, 1 and 2, so the line runs three times and the
    // fourth call stops the run.
    if (u.trials < u.trials_limit) {
        // The count restarts with every run; a limit of 1 stops at the first step after a
        // complaint.
        if (channels.complaint_count >= u.complaints_limit) {
            message_printf(
                "Until operation `%s' aborted because of too many complaints (%d) after %d trials "
                "/ %.1f seconds, condition not achieved.\n",
                line, channels.complaint_count, u.trials, now - u.start);
            u.aborted = true;
            return false;
        }
        u.trials++;
        return true;
    }
    message_printf(
        "Until operation `%s' aborted after %d trials (%.1f seconds), condition not achieved.\n",
        line, u.trials, now - u.start);
    u.aborted = true;
    run_optional_line(u.trialsout_line);
    return false;
}

static void print_time_limit() {
    double limit = until_state.time_limit;
    // Above a minute the limit is repeated in a larger unit: 90 prints "90.00 seconds (1.50
    // minutes)."
    message_printf("Time limit set to %.2f seconds", limit);
    if (limit > 60) message_printf(" (%s).\n", format_duration(limit).c_str());
    else message_out(".\n");
}

static void print_yes_no(const char* label, bool flag) {
    message_out(label);
    message_out(flag ? "yes\n" : "no\n");
}

static void print_until_settings() {
    const UntilState& u = until_state;
    print_time_limit();
    message_printf("Trials limit set to %d trials.\n", u.trials_limit);
    message_printf("Complaints limit set to %d complaints.\n", u.complaints_limit);
    print_yes_no("Do at least once: ", u.once);
    print_yes_no("Verbose: ", u.verbose);
    const std::pair<const char*, const std::optional<std::string>*> lines[] = {
        {"execute success", &u.success_line},
        {"execute timeout", &u.timeout_line},
        {"execute trialsout", &u.trialsout_line},
    };
    for (auto& [label, line] : lines) {
        message_out(label);
        message_out(" ");
        if (*line) message_printf("`%s'  ", (*line)->c_str());
        else message_out("not set  ");
    }
    message_out("\n");
}

namespace {
// The goal each condition loop waits for; `value` is the real or integer
// value word. Searched in this order by abbreviation; every goal is filled
// by the module that measures it (an empty one is never reached).
struct UntilCondition {
    const char* name;
    bool (*reached)(double value, int integer);
};

UntilCondition until_conditions[] = {
    {"safe", nullptr},       {"unsafe", nullptr},       {"degenerate", nullptr},
    {"knotted", nullptr},    {"insphere", nullptr},     {"thickerthan", nullptr},
    {"athickerthan", nullptr}, {"energy", nullptr},     {"acn", nullptr},
    {"xing", nullptr},       {"lxing", nullptr},        {"ncomps", nullptr},
    {"nbeadslt", nullptr},   {"ltdiameter", nullptr},   {"gtdiameter", nullptr},
    {"Ncomps", nullptr},     {"Nbeads", nullptr},       {"Nxings", nullptr},
    {"NxingsLE", nullptr},   {"seqend", nullptr},
};
}  // namespace

void set_until_goal(const char* name, bool (*reached)(double value, int integer)) {
    fill_slot(until_conditions, name, reached, &UntilCondition::reached);
}

// Runs the repeated line until the condition is reached or a limit stops
// the run. Returns false when the condition word is unknown or refused.
static bool run_until_loop(const char* condition, double value, int integer) {
    const UntilCondition* found = nullptr;
    for (const UntilCondition& c : until_conditions) {
        if (abbrev_match(condition, c.name)) {
            found = &c;
            break;
        }
    }
    if (!found) {
        complainf("!Unknown condition `%s' (choose from: safe, unsafe, thickerthan <value>, "
                  "energy <value>, xing <value>, Ncomps N, Nbeads N, degenerate)",
                  condition);
        return false;
    }
    // Uses the name from the table, because the typed word may be an abbreviation.
    bool diameter = strcmp(found->name, "ltdiameter") == 0 || strcmp(found->name, "gtdiameter") == 0;
    // Written as a negation so that a NaN is refused too.
    if (diameter && !(value > 0)) {
        complainf_double("diameter (%f) must be positive", value);
        return false;
    }
    // The goal is tested before each step, so a goal that already holds runs the line not even
    // once, unless the once setting has run it beforehand.
    while (!(found->reached && found->reached(value, integer))) {
        if (!until_step()) break;
        // The string must stay unchanged while it runs; the refusal of a nested `until` keeps a
        // second run from overwriting it.
        execute_line(*until_state.repeated_line);
    }
    // Also true when a limit ended the loop; the caller tells the cases apart by aborted.
    return true;
}

// The settings options; false when OPTION is none of them.
static bool until_option(const char* option, int nargs, const char* w2, const char* w3, int i2,
                         double r2, unsigned char kind2) {
    // True means the word was an option, even if its value was refused with a complaint. A new
    // time limit counts from the next run, since a running one has its deadline fixed.
    UntilState& u = until_state;
    if (abbrev_match(option, "timelimit")) {
        if (nargs > 1) {
            if (strcmp(w2, "no") == 0) {
                complain("!bad usage");
                return true;
            }
            if (strcmp(w2, "none") == 0) {
                // Stored as a finite time, 8830080 seconds or about 102 days, so the deadline is
                // computed the same way as for other limits.
                u.time_limit = 8830080.0;
                message_out("until time is unlimited\n");
                return true;
            }
            if (kind2 & kKindText) {
                complainf("!unknown option `%s'", w2);
                return true;
            }
            // Zero or a negative number gives 10.22 seconds, whether or not graphics is on.
            u.time_limit = r2 > 0 ? r2 : 10.22;
        }
        print_time_limit();
    } else if (abbrev_match(option, "trialslimit")) {
        if (nargs > 1) u.trials_limit = i2 < 1 ? 1000000000 : i2;
        message_printf("Trials limit set to %d trials.\n", u.trials_limit);
    } else if (abbrev_match(option, "complaintslimit")) {
        // Zero is kept here, whereas the trials limit turns anything below 1 into the billion.
        if (nargs > 1) u.complaints_limit = i2 < 0 ? 1000000000 : i2;
        message_printf("Complaints limit set to %d complaints.\n", u.complaints_limit);
    } else if (abbrev_match(option, "verbose")) {
        if (nargs > 1) u.verbose = i2 != 0;
        print_yes_no("Verbose: ", u.verbose);
    } else if (abbrev_match(option, "once")) {
        if (nargs > 1) u.once = i2 != 0;
        print_yes_no("Do at least once: ", u.once);
    } else if (abbrev_match(option, "execute")) {
        // The stored lines run in later `until' runs, long after the line
        // that set them.
        if (form_refused("until execute", kEffectDefinesBindings)) return true;
        // The line stays for all later runs until until_reset or a new one. If none is given, an
        // empty line is stored, which still counts as set.
        if (abbrev_match(w2, "success")) u.success_line = w3;
        else if (abbrev_match(w2, "timeout")) u.timeout_line = w3;
        else if (abbrev_match(w2, "trialsout")) u.trialsout_line = w3;
        else complain("!unknown option, choose from: success  timeout  trialsout");
    } else {
        return false;
    }
    return true;
}

void until_command(COMMAND_ARGS) {
    // The defaults are set on first use because the time limit depends on channels.graphics: 10.22
    // seconds with graphics, 100000000 without.
    if (!until_state.initialised) until_reset();
    if (nargs == 0) {
        print_until_settings();
        return;
    }
    // Copies: every line the run executes overwrites the shared word slots.
    std::string w1 = words[1];
    std::string w2 = nargs >= 2 ? words[2] : "";
    std::string w3 = nargs >= 3 ? words[3] : "";
    int i2 = nargs >= 2 ? ivals[1] : 0;
    double r2 = nargs >= 2 ? rvals[1] : 0.0;
    unsigned char kind2 = nargs >= 2 ? kinds[1] : static_cast<unsigned char>(kKindText);
    // Options come before the test for a running loop, so the repeated line may itself change
    // settings. They also come before conditions, so a word that fits both is taken as an option.
    if (until_option(w1.c_str(), nargs, w2.c_str(), w3.c_str(), i2, r2, kind2)) return;
    if (nargs == 1) {
        complain("!needs more parameters");
        return;
    }
    UntilState& u = until_state;
    // A line of the running loop (or one of its success, time-out and
    // trials-out lines) asked for another run: the loop state exists once,
    // so the inner run is refused and the outer one goes on.
    if (u.repeated_line) {
        complain("!`until' is already running; a nested `until' is not allowed");
        return;
    }
    // With three arguments, as in `until energy 5 LINE`, the second is the value and the third the
    // line; with two, the second is the line. From here until the reset below, the stored line
    // also marks a run as in progress.
    u.repeated_line = nargs == 3 ? w3 : w2;
    u.condition = w1;
    u.start = elapsed_time();
    u.deadline = u.start + u.time_limit;
    u.trials = 0;
    u.aborted = false;
    channels.complaint_count = 0;
    // This first run comes before any look at the goal or the limits, and it counts as a trial:
    // with a trials limit of 3, two more can follow.
    if (u.once) {
        execute_line(*u.repeated_line);
        u.trials++;
    }
    if (run_until_loop(w1.c_str(), r2, i2) && !u.aborted) {
        // Still part of the run, so the success line cannot start another `until` either.
        run_optional_line(u.success_line);
        if (u.verbose)
            message_printf("condition `%s' achieved after %s, %d trials\n", u.condition.c_str(),
                           format_duration(elapsed_time() - u.start).c_str(), u.trials);
    }
    // Ends the run. No return may be added between setting the line and this reset, or every later
    // `until` would be refused as nested.
    u.repeated_line.reset();
    u.condition.clear();
}
