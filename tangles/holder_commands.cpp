// The `tholder` command: every form of the holder table, and the registrar
// that joins the holders to the knot files, undo and the arena edits.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/native_file.h"
#include "tangles/holders.h"
#include "tangles/tangle_calc.h"

namespace {

// The keywords in the order they are tried by abbreviation; `check` is
// compared exactly, and a first word that matches none starts the bead form.
const char* const kKeywords[] = {"init",      "alloc", "install", "info",   "delete", "shift",
                                 "rotate",    "select", "exit",   "flip",   "hand",   "cycle",
                                 "normalize", "embed", "cube",    "mass",   "swap",   "reverse",
                                 "current",   "oauto", "auto"};

// Guards the subcommands that take a holder number: table slots from count upwards hold no live
// holder, so the number has to pass here before the table is read or changed.
bool index_ok(int i) {
    if (i >= 0 && i < tangle_holders.count) return true;
    complainf_int("!no tangle holder with index of %d", i);
    return false;
}

// The count includes the keyword itself, so `tholder delete 3` has nargs 2 and `tholder shift 3 1`
// has nargs 3.
bool word_count_is(int nargs, int wanted) {
    if (nargs == wanted) return true;
    complainf_int("!wrong number (%d) of arguments", nargs);
    return false;
}

void list_holders() {
    const TangleHolderState& s = tangle_holders;
    message_printf("number of tangle holders is %d\n", s.count);
    for (int k = 0; k < s.count; ++k) {
        const TangleHolder& h = s.table[k];
        char line[360];
        snprintf(line, sizeof line,
                 "%2d: %d %d %d %d, radius: %.3f, centre: %.2f %.2f %.2f, %s"
                 "u: %.2f %.2f %.2f, v: %.2f %.2f %.2f, w: %.2f %.2f %.2f\n",
                 k, h.bead[0], h.bead[1], h.bead[2], h.bead[3], h.radius, h.centre[0], h.centre[1],
                 h.centre[2], h.hand ? "LHS: " : "RHS: ", h.u[0], h.u[1], h.u[2], h.v[0], h.v[1],
                 h.v[2], h.w[0], h.w[1], h.w[2]);
        message_out(line);
    }
}

// Prints the table as commands that can be run again: the init line empties the table first, so
// the holders that follow take the same numbers 0, 1, 2 as here.
void write_holder_script() {
    const TangleHolderState& s = tangle_holders;
    message_out("thold init\n");
    for (int k = 0; k < s.count; ++k) {
        const TangleHolder& h = s.table[k];
        message_printf("thold %d %d %d %d %s %f\n", h.bead[0], h.bead[1], h.bead[2], h.bead[3],
                       h.hand ? "L" : "R", h.mass);
    }
}

// A bead word: a bead number, or f<comp> / l<comp> for the first or last
// bead of a component. False after reporting.
bool bead_from_word(const char* word, unsigned char kind, int value, int32_t* bead) {
    if (kind & (kKindInteger | kKindReal)) {
        *bead = value;
        return true;
    }
    char* end = nullptr;
    // For an empty word strtol is not called and end stays null; the length test below comes first
    // and returns before *end could be read. For `f2x` end is left at the x and the word is
    // refused, while `f2` gives component 2.
    const long c = word[0] ? strtol(word + 1, &end, 10) : 0;
    if (strlen(word) <= 1 || ((word[0] == 'f' || word[0] == 'l') && *end != '\0')) {
        complainf("!invalid argument `%s', should be something like `f0', `l2' and so on", word);
        return false;
    }
    if (word[0] != 'f' && word[0] != 'l') {
        complainf("!first character of `%s' must be a `f' or an `l'", word);
        return false;
    }
    // A negative number such as the one in `l-1` gets through strtol and is stopped here, before c
    // indexes the component table.
    if (c < 0 || c >= arena.component_count) {
        complainf_int("!invalid component number of %d", static_cast<int>(c));
        return false;
    }
    *bead = word[0] == 'f' ? arena.components[c].first : arena.components[c].last;
    return true;
}

// Builds the holder in a local copy and stores it as the last step, so a refusal at any check
// leaves the table and its count as they were.
void add_holder(char (*words)[kWordSize], const int* ivals, const unsigned char* kinds,
                int nargs) {
    TangleHolderState& s = tangle_holders;
    // The size of the table is its capacity and count is the part in use; adding a holder does not
    // enlarge the table.
    if (s.count >= static_cast<int>(s.table.size())) {
        complainf_int("!too many (%d) tangle holders", s.count);
        return;
    }
    if (nargs < 4) {
        complainf_int("!wrong number of arguments (only %d given, need at least 4)\n", nargs);
        return;
    }
    TangleHolder h;
    // words[0] is the command name, while kinds and ivals start at the first argument, so bead i
    // is words[i + 1] but kinds[i] and ivals[i].
    for (int i = 0; i < 4; ++i)
        if (!bead_from_word(words[i + 1], kinds[i], ivals[i], &h.bead[i])) return;
    // strchr also finds the terminating null of its string, so an empty word would count as
    // left-handed without the second test.
    if (nargs >= 5 && strchr("1Ll", words[5][0]) && words[5][0]) h.hand = 1;
    h.mass = 1.0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (h.bead[i] == h.bead[j]) {
                complain_printf("!all four beads must be distinct (%d, %d, %d, %d)", h.bead[0],
                                h.bead[1], h.bead[2], h.bead[3]);
                return;
            }
    // Validation comes after the distinctness test, so it is run on four different beads.
    if (!tholder_validate(h)) return;
    s.table[s.count++] = h;
    params.dirty = 1;
}

// The holders behind the deleted one move down a slot, so their numbers change: after deleting 1
// of 0 to 3, the old 2 is 1 and the old 3 is 2. The caller has checked i.
void delete_holder(int i) {
    TangleHolderState& s = tangle_holders;
    for (int k = i; k + 1 < s.count; ++k) s.table[k] = s.table[k + 1];
    --s.count;
    params.dirty = 1;
    message_printf("tangle holder #%d deleted\n", i);
}

// The beads cycle k times: bead 0 takes bead 1, ..., bead 3 takes bead 0.
void shift_holder(int i, int k) {
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again: -1 becomes 3, and 5 becomes 1. A multiple of 4 leaves the holder untouched.
    k = ((k % 4) + 4) % 4;
    if (k == 0) return;
    TangleHolder& h = tangle_holders.table[i];
    int32_t old[4];
    memcpy(old, h.bead, sizeof old);
    // The copy is needed because the slots are overwritten while they are still being read. With k
    // = 1, beads 10 11 12 13 become 11 12 13 10.
    for (int q = 0; q < 4; ++q) h.bead[q] = old[(q + k) % 4];
    tholder_validate(h);
    params.dirty = 1;
}

// order[q] is the old slot that new slot q takes its bead from. Beads 10 11 12 13 become 11 10 13
// 12 with the order of `flip`, and 13 12 11 10 with that of `hand`. Both orders are their own
// inverse, so a second run restores the beads, and for `hand` the handedness too.
void reorder_holder(int i, const int (&order)[4], bool toggle_hand) {
    TangleHolder& h = tangle_holders.table[i];
    int32_t old[4];
    memcpy(old, h.bead, sizeof old);
    for (int q = 0; q < 4; ++q) h.bead[q] = old[order[q]];
    if (toggle_hand) h.hand = !h.hand;
    tholder_validate(h);
    params.dirty = 1;
}

void swap_holders(int i, int j) {
    message_printf("swapping %d and %d\n", i, j);
    tholder_swap(i, j);
}

// Finds the subcommand from the first word and passes the rest on. The second argument is words[2]
// as text but ivals[1] or rvals[1] as a number.
void tholder_command(COMMAND_ARGS) {
    TangleHolderState& s = tangle_holders;
    if (nargs == 0) return list_holders();
    const char* w1 = words[1];
    if (nargs == 1 && strcmp(w1, "check") == 0) return tholder_check_overlap();
    std::string keyword;
    // The first keyword that accepts the word wins, so the order of kKeywords decides between
    // several that fit: if `in` is accepted for both init and install, it means init.
    for (const char* k : kKeywords)
        if (abbrev_match(w1, k)) {
            keyword = k;
            break;
        }
    const auto is = [&](const char* k) { return keyword == k; };
    // This must come before the keyword tests: a first word such as 12 or f0 is a bead, not a
    // subcommand.
    if (keyword.empty()) return add_holder(words, ivals, kinds, nargs);
    if (is("init")) {
        tholder_clear_all();
        message_out("tangle holders initialized (cleared)\n");
    } else if (is("alloc")) {
        tholder_alloc(nargs >= 2 ? ivals[1] : 0);
    } else if (is("install")) {
        if (nargs > 2) return complainf_int("!wrong number of arguments (%d)", nargs);
        tangle_template_install(nargs >= 2 ? words[2] : "");
    } else if (is("info")) {
        write_holder_script();
    } else if (is("delete")) {
        // The word count is tested first, so a missing number is reported as such and ivals[1] is
        // not read as a holder index.
        if (word_count_is(nargs, 2) && index_ok(ivals[1])) delete_holder(ivals[1]);
    } else if (is("shift") || is("rotate")) {
        if (word_count_is(nargs, 3) && index_ok(ivals[1])) shift_holder(ivals[1], ivals[2]);
    } else if (is("select")) {
        tholder_select_start();
    } else if (is("exit")) {
        tholder_select_end();
    } else if (is("flip")) {
        if (word_count_is(nargs, 2) && index_ok(ivals[1])) reorder_holder(ivals[1], {1, 0, 3, 2}, false);
    } else if (is("hand")) {
        if (word_count_is(nargs, 2) && index_ok(ivals[1])) reorder_holder(ivals[1], {3, 2, 1, 0}, true);
    } else if (is("cycle")) {
        if (s.count < 2) return;
        int k = nargs >= 2 ? ivals[1] : 1;
        if (k < 0) k = ((k % s.count) + s.count) % s.count;
        message_printf("cycle by %d\n", k % s.count);
    } else if (is("normalize")) {
        tholder_validate_all(1);
    } else if (is("embed")) {
        tholder_embed(nargs >= 2 ? rvals[1] : 0);
    } else if (is("cube")) {
        tholder_cube(nargs >= 2 ? ivals[1] : 2, nargs >= 3 ? rvals[2] : 2.0,
                     nargs >= 4 ? rvals[3] : 1.0);
    } else if (is("mass")) {
        if (index_ok(ivals[1]) && word_count_is(nargs, 3)) s.table[ivals[1]].mass = rvals[2];
    } else if (is("swap")) {
        // A swap of a holder with itself, or in a table of fewer than two, ends without a message;
        // a bad index is reported by index_ok.
        if (s.count < 2 || !index_ok(ivals[1]) || !index_ok(ivals[2]) || ivals[1] == ivals[2]) return;
        swap_holders(ivals[1], ivals[2]);
    } else if (is("reverse")) {
        // Swaps pairs from both ends inwards. With five holders these are 0 and 4, then 1 and 3;
        // holder 2 stays where it is.
        for (int i = 0, j = s.count - 1; i < j; ++i, --j) swap_holders(i, j);
    } else if (is("current")) {
        tholder_cut_helper();
    } else if (is("oauto")) {
        tholder_oauto();
    } else if (is("auto")) {
        tholder_auto();
    }
}

}  // namespace

// Hands the holder functions to the file, load and knot memory modules as hooks. The selection
// code makes its holders by running `tholder` lines, so it too relies on this registration.
void register_tholder_commands() {
    register_command("tholder,thold", tholder_command);
    native_file.hooks.write_holders = write_holder_section;
    native_file.hooks.read_holders = read_holder_section;
    load_state.clear_tangle_holders = tholder_clear_all;
    load_state.tangle_holders_in_use = [] { return tangle_holders.count > 0; };
    // Holders read from a file that name beads the file does not hold are
    // all dropped: the section belongs to another knot.
    load_state.validate_tangle_holders = [] { tholder_validate_all(0, true); };
    knot_memory.clear_tangle_holders = tholder_clear_all;
}
