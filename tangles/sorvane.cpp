/*
 * Carries out the `tsolver` command: it takes a tangle problem A B Z V, has it solved, and shows
 * the answer. The global `sorvane` holds the problem, the solver options and the layout of the
 * solution page, and nearly every step reads or changes it. Four integers set the problem,
 * `sorvane_problem_changed` decides whether it can be solved, and `sorvane_solve` passes it to the
 * in-process solver or to the legacy constructor. A solution is drawn by further `tsolver` lines:
 * `new` resets the page counters, then `eqbox`, `title` and `annote` place their items by those
 * counters, and `get` brings a stored knot back. Work that belongs to other modules goes through
 * `sorvane_hooks`, whose entries are tested before they are called.
 */
#include "tangles/sorvane.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/executor.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/scripts.h"
#include "core/shutdown.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/utility_sphere.h"
#include "tangles/holders.h"
#include "tangles/sorvane/sorvane_solver.h"
#include "tangles/tangle.h"
#include "tangles/tangle_calc.h"

SorvaneProblem sorvane;
SorvaneHooks sorvane_hooks;

namespace {

// What the constructor program checks before it answers.
constexpr int32_t kSorvaneMarker = 10221028;
constexpr int kQuadrantView = 18;
constexpr const char* kSetupScript = "Sorvane-init.yws";
constexpr const char* kDistancesFile = "tDistvalues3.lzwe";
// The names under which the built knots are memorized. Indices 0 and 1 are the sum and the closed
// fraction of the first equation, 2 and 3 those of the second, so an even index is a left-hand
// sum. Without its dot, a name is the word that `get` expects.
const char* const kQuadrantNames[4] = {".ul", ".ur", ".ll", ".lr"};

// The display commands a solution script uses. Until their modules are
// built, their lines pass without a report.
bool display_command_missing(const std::string& name) {
    for (const char* display : {"nstring", "spec", "txt", "scenery", "sphere", "select", "panel"})
        if (name == display) return true;
    return false;
}

// The earlier handler is put back rather than cleared, because a line can itself run a `tsolver`
// command that comes through here again; the outer line then still has its own handler.
void run_line(const std::string& line) {
    bool (*saved)(const std::string&) = executor.quiet_unknown;
    executor.quiet_unknown = display_command_missing;
    execute_line(line);
    executor.quiet_unknown = saved;
}

// A text as the argument of a script line: between double quotes, which it
// cannot hold itself.
std::string quoted(const std::string& text) {
    std::string inner = text;
    for (char& c : inner)
        if (c == '"') c = '\'';
    return "\"" + inner + "\"";
}

// The first call of a run looks for the knot-distance matrix; a stored
// path shorter than 10 characters counts as none.
void locate_distances_file() {
    // While nothing is found the path stays short, so each later `tsolver` line searches again.
    // The complaint is turned off for the search because a missing matrix is no error at this
    // point.
    if (sorvane.distances_path.size() >= 10) return;
    files.complain_when_not_found = false;
    bool found = false;
    const std::string path = find_file_path(kDistancesFile, &found);
    files.complain_when_not_found = true;
    if (!found) return;
    sorvane.distances_path = path;
    message_out_string("\nfound `" + path + "'\n");
}

// The set-up script installs the calculator's sum template; the live knot
// is kept through it.
void run_setup_script() {
    // Decided before the script runs, since the script can change the component count. With a live
    // knot the steps are store, run, recall, erase; with none, whatever the script left behind is
    // deleted, so the view ends empty as it began.
    const bool keep = arena.component_count > 0;
    const char* kept = ".sorvane-kept";
    if (keep) memory_store(kept, 0);
    const int32_t verbose = params.verbose;
    params.verbose = 0;
    const bool found = read_command_file(kSetupScript);
    params.verbose = verbose;
    if (!found) complainf("!can't find the Sorvane set-up script `%s'", kSetupScript);
    // The template keeps copies of the holders; the live knot has none.
    tangle_holders.count = 0;
    if (keep) {
        recall(kept, false, false, false);
        knot_memory.knots.erase(kept);
    } else {
        run_line("delete all");
    }
}

// A hook that makes the pages itself, and says so by returning true, replaces the set-up script.
// Otherwise the script runs once: the flag is set before the run, so a `tsolver` line inside the
// script does not start it again.
void make_pages() {
    if (sorvane_hooks.make_pages && sorvane_hooks.make_pages()) return;
    if (sorvane.set_up) return;
    sorvane.set_up = true;
    run_setup_script();
}

void not_available(const char* option) {
    complainf("!`tsolver %s' is not available until the knot-distance tools are built", option);
}

// ---- solving

int32_t solve_flags() {
    const SorvaneProblem& s = sorvane;
    // Sorvane X brings its own three bits, duplicates included, whatever `filter_duplicates` says.
    // The other tools start from 0 and take the duplicates bit only when that setting is on.
    int32_t flags = s.tool == kSorvaneX ? kSolverFilter | kSolverCrossingChange | kSolverIgnoreDuplicates
                                        : (s.filter_duplicates ? kSolverIgnoreDuplicates : 0);
    // The bits are or-ed: the filter bit of the Sorvane-X base must not
    // carry into the debug bit when "filter f2/g2" is on as well.
    if (params.Debug) flags |= kSolverDebugTitles | (params.Debug >= 2 ? 32 : 0);
    if (s.filter_f2g2) flags |= kSolverFilter;
    if (s.zero_option) flags |= kSolverZeroOption;
    return flags;
}

// A failed solve prints its error and still goes on to run the solver's lines, because a failure
// has a script of its own.
void solve_in_process(int32_t flags) {
    const SorvaneProblem& s = sorvane;
    const bool ok = sorvane_construct({s.A, s.B, s.Z, s.V, s.f1, s.g1, s.f2, s.g2, s.N, s.i, s.j, flags});
    if (!ok) message_out_string(solver.error + "\n");
    // The lines run one by one; a line may run the solver again, so they
    // are a copy. No history entry was made for an in-process solve, so
    // the failure script's removal of it is passed over.
    const std::vector<std::string> lines = solver.lines;
    // The script is kept for `tsolver last`. Each line is added after it has run, and the history
    // line that is passed over is kept as well, so the saved text is the solver's full answer and
    // not just what was executed.
    sorvane.saved_script.clear();
    for (const std::string& line : lines) {
        if (line != "history delete last") run_line(line);
        sorvane.saved_script.push_back(line);
    }
}

void solve_legacy(int32_t flags) {
    const SorvaneProblem& s = sorvane;
    message_out("using legacy method\n");
    char line[400];
    // The numbers go out in a fixed order: the marker, the four problem values, f1 g1 f2 g2, then
    // N i j and the flags last. The same text is saved to the history, printed and run, so a
    // replayed history line repeats the request exactly.
    snprintf(line, sizeof line, "construct Sorvane %d  %d %d %d %d %d %d %d %d %d %d %d %d", kSorvaneMarker, s.A,
             s.B, s.Z, s.V, s.f1, s.g1, s.f2, s.g2, s.N, s.i, s.j, flags);
    if (sorvane_hooks.save_history_command) sorvane_hooks.save_history_command(line);
    message_out_string(std::string(line) + "\n");
    run_line(line);
}

// ---- showing a solution

void new_option(COMMAND_ARGS) {
    SorvaneProblem& s = sorvane;
    if (nargs < 5) {
        complain("!Needs four parameters.");
    } else {
        // Numbers sit one index behind their words. In `tsolver new 3 2 i j` the count 3 is
        // `words[2]` but `ivals[1]`, and the kind 2 is `ivals[2]`. The letters come from words 4
        // and 5, first character only, and give the labels "incr i", "decr i", "incr j" and "decr
        // j" on buttons 0 to 3. Kind 1 hides buttons 4 and 5.
        s.solution_count = ivals[1];
        s.kind = ivals[2];
        s.letter1 = words[4][0];
        s.letter2 = words[5][0];
        for (bool& shown : s.buttons_shown) shown = true;
        if (s.kind == 1) s.buttons_shown[4] = s.buttons_shown[5] = false;
        if (s.kind != 1 && s.kind != 2) {
            complainf_int("!Bad value of %d for num free params.", s.kind);
        } else {
            const char letters[2] = {s.letter1, s.letter2};
            for (int k = 0; k < 2; ++k) {
                s.button_labels[2 * k] = std::string("incr ") + letters[k];
                s.button_labels[2 * k + 1] = std::string("decr ") + letters[k];
            }
        }
        params.cyl_rad = 0.4;
        set_interaction_mode(kQuadrantView);
        post_view_redisplay();
    }
    // The page is reset even after a complaint, so the titles and boxes that follow start from a
    // fresh layout and not from the rows of the previous solution.
    s.text_number = 0;
    s.title_row = -20;
    s.top_row = 20;
    s.bottom_row = 20;
    s.eqbox_count = 0;
    run_line("spec +vwt");
    run_line("nstring");
    message_out("\n");
    tangle_template_check();
}

// Builds one closure with the calculator and keeps it and its disc.
void build_quadrant(const char* text, int quadrant) {
    // The disc is copied straight after the calculator has run, because the next closure reports
    // its disc through the same `tangles` fields. The knot and its disc share a quadrant index,
    // which lets `get` load the one and place the sphere by the other.
    tcalc_run_string(text);
    SorvaneQuadrant& q = sorvane.quadrants[quadrant];
    for (int k = 0; k < 3; ++k) q.centre[k] = tangles.disc_centre[k];
    q.radius = tangles.disc_radius;
    memorize(kQuadrantNames[quadrant]);
}

void eqbox_option(COMMAND_ARGS) {
    SorvaneProblem& s = sorvane;
    if (nargs < 3) {
        complain("!eqbox needs the calculator texts of a sum and of its closed fraction");
        return;
    }
    params.silent = 1;
    // The count rises before it is tested and also for a third box, which builds nothing. From
    // then on `text_option` drops its text, since it has places for counts 0, 1 and 2 only.
    const int box = ++s.eqbox_count;
    if (box <= 2) {
        const int first = box == 1 ? 0 : 2;
        build_quadrant(words[2], first);
        build_quadrant(words[3], first + 1);
        // The row is read but not advanced, so the first annotation of an equation lands on the
        // same row as its two "Get" labels. With `top_row` at 20 both use "cm+20".
        const std::string row = (box == 1 ? "cm+" : "+") + std::to_string(box == 1 ? s.top_row : s.bottom_row);
        const char* left = box == 1 ? "ul" : "ll";
        const char* right = box == 1 ? "ur" : "lr";
        run_line("nstring +30 " + row + " \"Get\" " + std::to_string(s.text_number++) + " \"tsolver get " + left +
                 "\"");
        run_line("nstring -50 " + row + " \"Get\" " + std::to_string(s.text_number++) + " \"tsolver get " + right +
                 "\"");
    }
    params.silent = 0;
}

// Titles stack downward from the top of the view, the annotations of each
// equation upward from the middle and from the bottom.
void text_option(COMMAND_ARGS) {
    SorvaneProblem& s = sorvane;
    std::string text;
    for (int k = 2; k <= nargs; ++k) text += (k > 2 ? " " : "") + std::string(words[k]);
    std::string place;
    // The number of boxes so far picks the place, so the order of the script's lines matters.
    // Before any box, titles go to "cm -20", then "cm -40". After the first box, annotations go to
    // "cm cm+20", then "cm cm+40"; after the second, to "cm +20", then "cm +40".
    switch (s.eqbox_count) {
        case 0:
            place = "cm " + std::to_string(s.title_row);
            s.title_row -= 20;
            break;
        case 1:
            place = "cm cm+" + std::to_string(s.top_row);
            s.top_row += 20;
            break;
        case 2:
            place = "cm +" + std::to_string(s.bottom_row);
            s.bottom_row += 20;
            break;
        default: return;
    }
    run_line("nstring " + place + " " + quoted(text) + " " + std::to_string(s.text_number++));
}

void get_option(COMMAND_ARGS) {
    SorvaneProblem& s = sorvane;
    const char* word = nargs >= 2 ? words[2] : "";
    if (s.solution_count <= 0) {
        complain("!Nothing to get.");
    } else {
        int quadrant = -1;
        for (int k = 0; k < 4; ++k)
            if (abbrev_match_nocase(word, kQuadrantNames[k] + 1)) {
                quadrant = k;
                break;
            }
        if (quadrant < 0) {
            complainf("!unknown option `%s', choose from ul ur ll lr", word);
        } else {
            // The left quadrants hold sums, so the utility sphere is set on the stored disc before
            // the knot is loaded. The right ones hold closed fractions, for which the sphere is
            // turned off.
            if (quadrant == 0 || quadrant == 2) {
                const SorvaneQuadrant& q = s.quadrants[quadrant];
                for (int k = 0; k < 3; ++k) utility_sphere.centre[k] = q.centre[k];
                // Sorvane R, or the automatic setting, takes the radius of the stored disc;
                // otherwise the radius chosen by the user applies. The centre comes from the disc
                // in both cases.
                utility_sphere.radius = s.tool == kSorvaneR || s.automatic_radius ? q.radius : s.sphere_radius;
                run_line("sphere on");
            } else {
                run_line("sphere off");
            }
            run_line(std::string("load \\") + kQuadrantNames[quadrant]);
            set_interaction_mode(0);
            for (const char* line : {"panel set sorvane 1", "spec -vwt", "txt init", "select init"}) run_line(line);
            if (sorvane_hooks.save_history_knot) sorvane_hooks.save_history_knot();
            if (s.get_hints < 4) {
                ++s.get_hints;
                message_out("\n\nMore options to control the dynamics can be found on the `Dyna' panel.\n\n");
            }
        }
    }
    // These two lines run on every path, including after a complaint about an unknown quadrant or
    // a missing solution.
    run_line("fixcofm=f");
    run_line("glue init");
}

// ---- the temporary files of the knot-distance scripts

// Moves FROM to TO: a rename, or a copy and an unlink across file systems.
bool move_file(const std::string& from, const std::string& to, std::string* why) {
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    // Only a move across file systems is worth a copy. Any other failure of the rename is reported
    // as it stands, with nothing changed.
    if (errno != EXDEV) {
        *why = strerror(errno);
        return false;
    }
    const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW);
    if (in < 0) {
        *why = strerror(errno);
        return false;
    }
    struct stat st;
    fstat(in, &st);
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, st.st_mode & 0777);
    bool ok = out >= 0;
    char buffer[65536];
    ssize_t n = 0;
    while (ok && (n = read(in, buffer, sizeof buffer)) > 0)
        for (ssize_t done = 0; ok && done < n;) {
            // A write may take fewer bytes than it was given. If 65536 bytes were read and 40000
            // are accepted, `done` becomes 40000 and the next round offers the remaining 25536.
            const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    // The read loop ends with 0 at the end of the file and with -1 on an error; only the first
    // means that the copy is complete.
    ok = ok && n == 0;
    if (!ok) *why = strerror(errno);
    close(in);
    // Closing can still report a write that failed late, so its result counts before the source is
    // removed.
    if (out >= 0 && close(out) != 0 && ok) {
        ok = false;
        *why = strerror(errno);
    }
    // The source goes only once its copy is whole.
    if (ok && unlink(from.c_str()) != 0) {
        ok = false;
        *why = strerror(errno);
    }
    // Reached also when the copy was whole but the source could not be removed. Deleting the copy
    // then leaves the file in its old place only, not in both.
    if (!ok && out >= 0) unlink(to.c_str());
    return ok;
}

void copy_distance_files() {
    if (form_refused("tsolver action copy", kEffectWritesFiles)) return;
    if (shutdown_state.secure) {
        complain("!moving files is disabled in secure mode");
        return;
    }
    if (prefs.folder.empty()) {
        complain("!no preferences folder to move the files to");
        return;
    }
    DIR* dir = opendir(".");
    if (!dir) {
        complain("!can't read the current folder");
        return;
    }
    // The names are gathered before anything is moved, so that the folder is not changed while it
    // is being read.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (strncmp(entry->d_name, "__3drp", 6) == 0) names.push_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : names) {
        struct stat st;
        // `lstat` does not follow links, so a symbolic link with a matching name is left where it
        // is, as are folders. A file that can't be moved is reported and the rest still go.
        if (lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::string why;
        if (!move_file(name, prefs.folder + "/" + name, &why))
            complain_printf("!can't move `%s' to `%s': %s", name.c_str(), prefs.folder.c_str(), why.c_str());
    }
}

// ---- the sub-options

enum Option {
    kNew, kInit, kEqbox, kDistances, kRpdata, kRpath, kGraph, kGet, kTzoo, kTdist, kTitle, kAnnote, kOption,
    kAction, kLast, kOptionCount
};
// In the order of abbreviation; "legacy" is matched only in full.
const char* const kOptionNames[kOptionCount] = {"new",  "init", "eqbox", "distances", "rpdata", "rpath",
                                                "3drpath", "get", "tzoo", "tdist", "title", "annote",
                                                "option", "action", "last"};

// The first match in table order wins: a word that abbreviates both `rpdata` and `rpath` gives
// `rpdata`. Reordering the names, with their enum, therefore changes what short forms mean.
int find_option(const char* word) {
    for (int k = 0; k < kOptionCount; ++k) {
        if (!abbrev_match(word, kOptionNames[k])) continue;
        // A problem may begin with 3, as in `tsolver 3 2 1 1`. Without this test the bare 3 could
        // pass as short for `3drpath` and the four integers would not be reached.
        if (k == kGraph && strncmp(word, "3d", 2) != 0) continue;
        return k;
    }
    return -1;
}

void hooked(CommandHandler handler, const char* name, COMMAND_ARGS) {
    if (handler)
        handler(words, ivals, rvals, kinds, nargs);
    else
        not_available(name);
}

void four_integer_form(COMMAND_ARGS) {
    SorvaneProblem& s = sorvane;
    arena.cluster_count = 0;
    sorvane_hide_solution_buttons();
    s.N = s.i = s.j = 0;
    s.A = ivals[0];
    s.B = ivals[1];
    s.Z = ivals[2];
    s.V = ivals[3];
    // This must come before the solve: it works out `solvable` from the new A B Z V, and
    // `sorvane_solve` goes by that field without testing the numbers itself.
    sorvane_problem_changed();
    if (sorvane_hooks.refresh_sliders) sorvane_hooks.refresh_sliders();
    sorvane_solve();
}

// The words of one `tsolver` line. The lines it runs share the
// interpreter's word slots, so every sub-option works on a copy.
struct LineWords {
    char words[kWordSlots][kWordSize];
    int ivals[kWordSlots];
    double rvals[kWordSlots];
    unsigned char kinds[kWordSlots];
};

// tsolver legacy [FLAG] | new COUNT KIND L1 L2 | init | eqbox SUM CLOSED | get ul|ur|ll|lr
// | tdist comp|uncomp | title TEXT | annote TEXT | option WORDS | action WORDS | last | A B Z V
// (and the knot-distance tools' distances, rpdata, rpath, 3drpath, tzoo)
void tsolver_line(COMMAND_ARGS) {
    SorvaneProblem& s = sorvane;
    locate_distances_file();
    const char* word = nargs >= 1 ? words[1] : "";
    if (strcmp(word, "legacy") == 0) {
        // Without a flag the line only reports the method in use. The flag is the second argument,
        // hence `ivals[1]`, and any value but 0 selects the legacy method.
        if (nargs == 2) s.legacy = ivals[1] != 0;
        message_out(s.legacy ? "using Sorvane Legacy\n" : "using Sorvane Modern\n");
        make_pages();
        return;
    }
    make_pages();
    switch (find_option(word)) {
        case kNew: new_option(words, ivals, rvals, kinds, nargs); return;
        case kInit:
            set_interaction_mode(0);
            run_line("delete all");
            post_view_redisplay();
            return;
        case kEqbox: eqbox_option(words, ivals, rvals, kinds, nargs); return;
        case kDistances: hooked(sorvane_hooks.distances, "distances", words, ivals, rvals, kinds, nargs); return;
        case kRpdata: hooked(sorvane_hooks.rpdata, "rpdata", words, ivals, rvals, kinds, nargs); return;
        case kRpath: hooked(sorvane_hooks.rpath, "rpath", words, ivals, rvals, kinds, nargs); return;
        case kGraph: hooked(sorvane_hooks.distance_graph, "3drpath", words, ivals, rvals, kinds, nargs); return;
        case kGet: get_option(words, ivals, rvals, kinds, nargs); return;
        case kTzoo: hooked(sorvane_hooks.tzoo, "tzoo", words, ivals, rvals, kinds, nargs); return;
        case kTdist: {
            const char* form = nargs >= 2 ? words[2] : "";
            if (abbrev_match(form, "comp") || abbrev_match(form, "uncomp")) {
                // Clearing the path drops the bitfield file that was found for the earlier form,
                // so it is not used with the new one.
                s.distances_form = abbrev_match(form, "comp") ? 4 : 2;
                s.bitfield_path.clear();
            } else {
                complain("!Unknown option, use one of: comp  uncomp");
            }
            return;
        }
        case kTitle:
        case kAnnote: text_option(words, ivals, rvals, kinds, nargs); return;
        case kOption:
            if (nargs < 2) message_out("!Choose one of: cat rat zero\n");
            for (int k = 2; k <= nargs; ++k) {
                if (abbrev_match(words[k], "cat") || abbrev_match(words[k], "rat")) {
                    if (sorvane_hooks.name_mode)
                        sorvane_hooks.name_mode(abbrev_match(words[k], "cat") ? 1 : 2);
                    else
                        not_available(abbrev_match(words[k], "cat") ? "option cat" : "option rat");
                } else if (abbrev_match(words[k], "zero")) {
                    // The word toggles the option and does not set it, so `tsolver option zero
                    // zero` leaves it as it was. The new state reaches the solver through
                    // `solve_flags` at the next solve.
                    s.zero_option = !s.zero_option;
                    message_out(s.zero_option ? "option is on\n" : "option is off\n");
                }
            }
            return;
        case kAction:
            if (nargs < 2) message_out("!Choose one of: copy memo\n");
            for (int k = 2; k <= nargs; ++k) {
                if (abbrev_match(words[k], "copy")) {
                    copy_distance_files();
                } else if (abbrev_match(words[k], "memo")) {
                    // The four values are read from fixed places: in `tsolver action memo 5 2 1 1`
                    // they are words 3 to 6, thus `ivals[2]` to `ivals[5]`. So `memo` has to come
                    // directly after `action`. Values left out arrive as 0, because
                    // `tsolver_command` clears the unused slots.
                    if (sorvane_hooks.memo)
                        sorvane_hooks.memo(ivals[2], ivals[3], ivals[4], ivals[5]);
                    else
                        not_available("action memo");
                }
            }
            return;
        case kLast:
            for (const std::string& line : s.saved_script) message_out_string(line + "\n");
            return;
        default: break;
    }
    bool integers = nargs == 4;
    // `kinds[0]` describes `words[1]`, so indices 0 to 3 cover the four arguments. Exactly four
    // are needed; any other count that starts with an integer gets the message that shows the
    // expected form.
    for (int k = 0; k < 4 && integers; ++k) integers = (kinds[k] & kKindInteger) != 0;
    if (integers)
        four_integer_form(words, ivals, rvals, kinds, nargs);
    else if (nargs >= 1 && (kinds[0] & kKindInteger)) {
        std::string given = words[1];
        for (int k = 2; k <= nargs; ++k) given += std::string(" ") + words[k];
        complainf("!tsolver A B Z V takes four integers, as in tsolver 5 2 1 1, not `%s'", given.c_str());
    } else
        complainf("!unknown Sorvane option `%s': four integers A B Z V are expected, or an option such as "
                  "legacy, last, init, new, title or option (`tsolver ?' lists them)",
                  word);
}

void tsolver_command(COMMAND_ARGS) {
    // The copy lives on the heap because `tsolver` lines nest: a solve runs lines that are
    // `tsolver` commands themselves, and each level keeps a full set of word slots.
    auto copy = std::make_unique<LineWords>();
    LineWords& c = *copy;
    const int count = nargs < kMaxArguments ? nargs : kMaxArguments;
    // Words run from 0, the command itself, to `count`, while numbers run from 0 to `count - 1`.
    // The slots beyond become empty text and 0, so a sub-option that looks past its last argument
    // does not see words of an earlier line.
    for (int k = 0; k < kWordSlots; ++k) {
        if (k <= count)
            memcpy(c.words[k], words[k], kWordSize);
        else
            c.words[k][0] = '\0';
        const bool given = k < count;
        c.ivals[k] = given ? ivals[k] : 0;
        c.rvals[k] = given ? rvals[k] : 0;
        c.kinds[k] = given ? kinds[k] : static_cast<unsigned char>(kKindText);
    }
    tsolver_line(c.words, c.ivals, c.rvals, c.kinds, count);
}

}  // namespace

void sorvane_hide_solution_buttons() {
    for (bool& shown : sorvane.buttons_shown) shown = false;
}

void sorvane_problem_changed() {
    SorvaneProblem& s = sorvane;
    sorvane_hide_solution_buttons();
    s.N = s.i = s.j = 0;
    // gcd(|a|, |b|) = 1, without negating INT32_MIN: the sign of gcd
    // follows the remainders.
    auto coprime = [](int32_t a, int32_t b) {
        const int32_t g = gcd(a, b);
        return g == 1 || g == -1;
    };
    // Both fractions have to be in lowest terms. For 5 2 1 1 the divisors are 1 and 1 and the
    // problem is solvable; for 4 2 1 1 the first is 2, and solving is disabled.
    s.solvable = coprime(s.A, s.B) && coprime(s.Z, s.V);
    s.solve_enabled = s.solvable;
}

void sorvane_solve() {
    SorvaneProblem& s = sorvane;
    const int32_t flags = solve_flags();
    s.solve_enabled = s.solvable;
    // An unsolvable problem ends here without a message: the buttons of the previous solution are
    // hidden and N, i and j go back to 0, so nothing on the panel refers to a solution that no
    // longer applies.
    if (!s.solvable) {
        sorvane_hide_solution_buttons();
        s.N = s.i = s.j = 0;
        return;
    }
    if (s.legacy)
        solve_legacy(flags);
    else
        solve_in_process(flags);
}

void register_tsolver_command() { register_command("tsolver,sorvane,sorv", tsolver_command); }
