/*
 * Collects NEWS strings of lattice knots into numbered classes, using the BFACF engine to produce
 * new members. The engine's current string is looked up among the classes and may found a new one;
 * expanding then steps the engine from the newest member of the last class and keeps the strings
 * not yet seen there. All commands work on `eqclass_state`, and members enter a class through
 * `eqclass_add_member`, which keeps the ordered list and the lookup in step. Loading and saving
 * use one text file per class, named by its number.
 */
#include "dynamics/eqclass.h"

#include <cstdio>
#include <cstring>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/values.h"
#include "dynamics/bfacf.h"
#include "model/text_file.h"

EqClassState eqclass_state;

namespace {

constexpr const char* kDefaultFolder = "eqclass";

// Class 3 in folder "eqclass" is "eqclass/3.news". `load` and `save` share this name, so they must
// change together.
std::string class_file(const std::string& folder, int32_t number) {
    return folder + "/" + std::to_string(number) + ".news";
}

const char* truth(bool b) { return b ? "true\n" : "false\n"; }

// The engine's canonical NEWS string; false after the complaint when no
// lattice knot is loaded.
bool engine_string(std::string& text) {
    if (bfacf_news_string(text, eqclass_state.achiral)) return true;
    complain("!nothing in BFACF engine");
    return false;
}

// Works on the last class only, which is why `locexp` can call it right after `locate` has
// appended one.
void expand_last() {
    EqClassState& s = eqclass_state;
    if (s.classes.empty()) {
        complain("!null pointer");
        return;
    }
    EqClass& c = s.classes.back();
    if (c.members.empty()) {
        message_out("eq class has no knots, nothing to expand\n");
        return;
    }
    // The engine restarts from the newest member, replacing whatever knot it held, so a repeated
    // expand goes on from where the class last grew.
    bfacf_load_news_string(std::string(c.members.back()));
    execute_line(std::string("bfacf method move0"));
    message_printf("expanding with same limit of %d, bfacf steps of %d and achiral ", s.same_limit, s.bfacf_steps);
    message_out(truth(s.achiral));
    int32_t countdown = s.same_limit;
    // A limit of 0 or less reports the settings but takes no steps.
    if (countdown <= 0) return;
    const std::string step = "bfacf step " + std::to_string(s.bfacf_steps);
    std::string text;
    // Stops after `same_limit` known strings in a row, since each new one restarts the count. With
    // a limit of 3, the run known, known, new, known, known, known ends after six steps. The
    // reference `c` must stay valid throughout, so the lines executed here must not change the
    // list of classes.
    while (countdown > 0) {
        execute_line(std::string(step));
        if (!bfacf_news_string(text, s.achiral)) return;   // the engine was emptied
        if (c.lookup.count(text)) {
            --countdown;
        } else {
            countdown = s.same_limit;
            eqclass_add_member(c, text);
        }
    }
}

// True when a new class was made.
bool locate(bool create) {
    EqClassState& s = eqclass_state;
    std::string text;
    if (!engine_string(text)) return false;
    message_printf("%s is ", text.c_str());
    for (const EqClass& c : s.classes)
        if (c.lookup.count(text)) {
            message_printf("in eq class #%d\n", c.number);
            return false;
        }
    message_out("not found in any eq class\n");
    if (!create) return false;
    message_out("creating new eq class\n");
    EqClass c;
    // Numbering continues from the last class, not from the list's size; the first class is 0.
    c.number = s.classes.empty() ? 0 : s.classes.back().number + 1;
    eqclass_add_member(c, text);
    s.classes.push_back(std::move(c));
    return true;
}

void load(const std::string& folder) {
    EqClassState& s = eqclass_state;
    // The old classes go before any file is opened, so loading from a folder without a class 0
    // leaves the list empty.
    s.classes.clear();
    std::string line;
    for (int32_t k = 0;; ++k) {
        FILE* f = fopen(class_file(folder, k).c_str(), "r");
        // The first missing number ends the load: with files 0, 1 and 3, only 0 and 1 are read.
        if (!f) break;
        EqClass c;
        c.number = k;
        while (read_whole_line(f, line)) {
            const std::string member = eqclass_line_member(line);
            // Lines without a member are skipped. One whose length differs from the class's first
            // member draws a complaint and is left out, but reading goes on.
            if (!member.empty()) eqclass_add_member(c, member);
        }
        fclose(f);
        message_printf("eq class #%d of knot length %d and ", c.number, c.knot_length);
        message_printf("%d members\n", static_cast<int>(c.members.size()));
        s.classes.push_back(std::move(c));
    }
    // Remembered as the default for a later `save`; saving elsewhere does not change it.
    s.folder = folder;
    message_printf("read %d equivalence classes from directory %s\n", static_cast<int>(s.classes.size()),
                   folder.c_str());
}

void save(const std::string& folder) {
    const EqClassState& s = eqclass_state;
    if (s.classes.empty()) {
        complain("!nothing to save");
        return;
    }
    for (const EqClass& c : s.classes) {
        const std::string name = class_file(folder, c.number);
        SafeFile file;
        if (!file.open_path(name, false, false, "!can't open file %s for write")) return;
        for (const std::string& m : c.members) fprintf(file.stream(), "%s\n", m.c_str());
        // The first failure ends the save without the closing message, though classes before it
        // have already been written.
        if (!file.finish(true)) return;
    }
    message_printf("%d equivalence classes saved to directory %s\n", static_cast<int>(s.classes.size()), folder.c_str());
}

void list(bool members) {
    const EqClassState& s = eqclass_state;
    if (s.classes.empty()) {
        complain("!nothing to list");
        return;
    }
    for (const EqClass& c : s.classes) {
        message_printf("eq class #%d (%d members of knot length %d):\n", c.number, static_cast<int>(c.members.size()),
                       c.knot_length);
        if (members)
            for (const std::string& m : c.members) message_printf("%s\n", m.c_str());
    }
}

void eqclass_command(COMMAND_ARGS) {
    EqClassState& s = eqclass_state;
    const char* keyword = words[1];
    // Positions here are the case numbers of the switch, and the first match wins: "l" means load
    // and "loc" means locate, so locexp needs at least "loce". A new keyword also needs the loop
    // bound of 9 raised.
    static const char* const kKeywords[] = {"init", "settings", "load", "save", "expand",
                                            "locate", "locexp", "list", "total"};
    int which = -1;
    for (int k = 0; k < 9 && which < 0; ++k)
        if (abbrev_match(keyword, kKeywords[k])) which = k;
    switch (which) {
        case 0: s.classes.clear(); break;
        case 1:
            // Settings change only when all three values are given; any other count just prints
            // the present ones.
            if (nargs == 4) {
                s.same_limit = ivals[1];
                s.bfacf_steps = ivals[2];
                s.achiral = ivals[3] != 0;
            }
            message_printf("same limit is %d, bfacf steps is %d, achiral is ", s.same_limit, s.bfacf_steps);
            message_out(truth(s.achiral));
            break;
        case 2: load(nargs >= 2 && words[2][0] ? words[2] : kDefaultFolder); break;
        case 3:
            if (form_refused("eqclass save", kEffectWritesFiles)) return;
            // With no folder given and none loaded, the folder `load' reads by default.
            save(nargs >= 2 && words[2][0] ? words[2] : !s.folder.empty() ? s.folder : kDefaultFolder);
            break;
        case 4: expand_last(); break;
        case 5: locate(nargs >= 2 && ivals[1] != 0); break;
        case 6:
            // Expands only when a new class was made; a knot already in a class, or an empty
            // engine, ends the command here.
            if (locate(true)) expand_last();
            break;
        case 7: list(nargs >= 2 && ivals[1] != 0); break;
        case 8: {
            // Summed in 64 bits, so many large classes together cannot overflow the total.
            int64_t total = 0;
            for (const EqClass& c : s.classes) total += static_cast<int64_t>(c.members.size());
            message_printf("%lld knots total in %d eq classes\t\n", static_cast<long long>(total),
                           static_cast<int>(s.classes.size()));
            break;
        }
        default: break;
    }
}

}  // namespace

// The first member fixes the class's knot length: after "NESW" a string of six letters is refused
// and false returned. Repeats are not checked here, so `locate` and `expand_last` consult the
// lookup first.
bool eqclass_add_member(EqClass& c, const std::string& text) {
    const int32_t length = static_cast<int32_t>(text.size());
    if (!c.members.empty() && length != c.knot_length) {
        complainf_int("!bad knot length of %d seen", length);
        return false;
    }
    if (c.members.empty()) c.knot_length = length;
    c.members.push_back(text);
    c.lookup.insert(text);
    return true;
}

// Keeps what precedes the first blank, tab, line end or backspace, so "NESW 12" gives "NESW". A
// line that starts with one of these gives an empty string, which `load` passes over.
std::string eqclass_line_member(const std::string& line) {
    const size_t end = line.find_first_of(" \t\r\n\b");
    return end == std::string::npos ? line : line.substr(0, end);
}

void register_eqclass_command() { register_command("eqclass", eqclass_command); }
