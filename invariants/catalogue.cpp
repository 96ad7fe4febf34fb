/*
 * Turns a catalogue number, a keyword or a random draw into the name of a knot file and loads that
 * file. The `knot` command enters through knot_handler, which hands its words to knot_command; the
 * keyword there selects a numbered entry, the special collection, a random-knot folder or the
 * newcd manifest, and the chosen name goes to load_one. The lists and options live in
 * catalogue_state, the two lists being read from disk when first needed. `cat fix` keeps a set of
 * bits there and turns it into a command line that goes back through the interpreter to the `knot`
 * command. The registration functions at the end also connect the zoo and the `until knotted`
 * goal.
 */
#include "invariants/catalogue.h"

#include <sys/stat.h>

#include <cstring>

#include "core/conditions.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/random.h"
#include "core/values.h"
#include "invariants/alexander_command.h"
#include "model/info_commands.h"
#include "model/load.h"
#include "model/zoo.h"

CatalogueState catalogue_state;

// Row 0 is empty so that the component count indexes the table directly. Rows 1 to 5 add up to
// 250, 92, 36, 5 and 1, together kCatalogueSize. A changed count shifts the numbers of all later
// entries, and the ranges written out in knot_command and the range message in catalogue_name have
// to follow.
const int kCatalogueCounts[6][11] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 1, 1, 2, 3, 7, 21, 49, 165},
    {1, 0, 1, 0, 1, 1, 3, 8, 16, 61, 0},
    {1, 0, 0, 0, 0, 0, 3, 1, 10, 21, 0},
    {1, 0, 0, 0, 0, 0, 0, 0, 3, 1, 0},
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

namespace {

// Files of the random-knot folders cN and dN, N = 3 .. 8.
constexpr int kRandomFolderCounts[2][6] = {
    {160, 162, 160, 134, 160, 63},
    {160, 160, 160, 160, 160, 64},
};

// Set 1, and a value that is none of the listed bits, gives the empty prefix, so the name then has
// no folder.
const char* set_prefix(uint32_t set) {
    switch (set) {
        case 2: return "ms/";
        case 4: return "mseq/";
        case 8: return "mscl/";
        default: return "";
    }
}

void load_one(const std::string& name) { load_knot_file(name.c_str(), "", 1); }

bool load_special_collection() {
    CatalogueState& s = catalogue_state;
    // Set before the file is looked for, so a missing database is reported once; later picks find
    // the list empty and return without a word.
    s.special_tried = true;
    bool found = false;
    const std::string path = find_file_path("SpecialCollection.txt", &found);
    if (!found) {
        complain("!can't find special collection database");
        return false;
    }
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        complain("!can't find special collection database");
        return false;
    }
    char line[1024];
    while (fgets(line, sizeof line, f)) {
        // The line end still counts here, so an empty line ("\n" or "\r\n") is skipped, and so is
        // a name of a single character.
        if (std::strlen(line) < 3) continue;
        std::string entry = line;
        while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
        s.special.push_back({entry, 0});
    }
    fclose(f);
    const int n = static_cast<int>(s.special.size());
    // The ages can only be set once the whole file is read. Starting at n puts each entry at or
    // above the threshold of 3n/4, so the first pick is free among all of them.
    for (SpecialCollectionEntry& e : s.special) e.age = n;
    message_printf("%d knots & links loaded from the special collection\n", n);
    return true;
}

void random_special_knot() {
    CatalogueState& s = catalogue_state;
    if (!s.special_tried) load_special_collection();
    const int n = static_cast<int>(s.special.size());
    if (n == 0) return;
    // An entry chosen is left out of the next floor(3n/4) picks; at most that
    // many entries are younger than the threshold, so one is always free.
    const int threshold = 3 * n / 4;
    int pick;
    for (;;) {
        pick = random_int(0, n);
        if (params.Debug) printf("%d:%d ", pick, s.special[pick].age);
        if (s.special[pick].age >= threshold) break;
    }
    if (params.Debug) {
        printf("\n");
        fflush(stdout);
    }
    const std::string file = s.special[pick].file;
    load_one(file);
    // All entries age first and the chosen one is then put back to 0. With n = 10 the threshold is
    // 7, so the entry can come up again once seven other picks have been made.
    for (SpecialCollectionEntry& e : s.special) e.age++;
    s.special[pick].age = 0;
}

// Without a third word, or with one starting with 'a', the folder family is drawn at random;
// otherwise 'c' means the c folders and any other letter the d folders. A crossing number of 0 or
// none at all is replaced by a random one from 3 to 8.
void random_catalogue_knot(int crossings, const char* kind_word, int nwords) {
    char kind = kind_word[0];
    if (nwords < 3 || kind == 'a') kind = random_uniform() < 0.5 ? 'c' : 'd';
    const int n = crossings != 0 && nwords >= 2 ? crossings : random_int(3, 9);
    // Also guards the table lookup below, whose columns start at 3 crossings.
    if (n < 3 || n > 8) {
        complainf_int("!Bad catalogue number (%d).", n);
        return;
    }
    const int folder = kind == 'c' ? 0 : 1;
    // The files of a folder are numbered from 0, and the upper end of random_int is excluded: c6
    // holds 134 files, so the last one is "c6/133.k".
    const int file = random_int(0, kRandomFolderCounts[folder][n - 3]);
    load_one(std::string(folder == 0 ? "c" : "d") + std::to_string(n) + "/" + std::to_string(file) + ".k");
}

// A manifest line names a file inside newcd/: nothing that would leave the
// folder or read as a command line.
bool manifest_entry_safe(const std::string& entry) {
    if (entry.empty()) return false;
    if (entry.find(';') != std::string::npos || entry.find("..") != std::string::npos) return false;
    return entry[0] != '<' && entry[0] != '/';
}

void random_newcd_knot() {
    CatalogueState& s = catalogue_state;
    // The manifest is kept after the first successful read, so later changes to the file go
    // unnoticed. While the list is empty, each call tries the file again, unlike the special
    // collection.
    if (s.newcd_manifest.empty()) {
        FILE* f = find_file_open("newcd/Manifest.txt", "r");
        if (!f) return;
        char line[101];
        while (fgets(line, sizeof line, f)) s.newcd_manifest.push_back(line);
        fclose(f);
        message_printf("found %d knots in newcd catalogue\n", static_cast<int>(s.newcd_manifest.size()));
    }
    if (s.newcd_manifest.empty()) return;
    std::string entry = s.newcd_manifest[random_int(0, static_cast<int>(s.newcd_manifest.size()))];
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
    // Blank manifest lines are stored like the others, so a draw can land on one; it is empty
    // after the trimming and is refused here.
    if (!manifest_entry_safe(entry)) {
        complainf("!manifest entry `%s' does not name a file of the newcd folder", entry.c_str());
        return;
    }
    load_one("newcd/" + entry);
}

}  // namespace

// Walks the classes in catalogue order, taking each class size off the index until the rest fits.
// Index 252: the 250 knots of row 1 go, then the single entry with two components and no
// crossings, leaving r = 1 in the next class that has entries, so the result is 2 crossings, 2
// components, number 1. The range check is what keeps k from running past the last row. OUT is
// untouched on failure.
bool catalogue_index(int index, CatalogueIndex& out) {
    if (index < 1 || index > kCatalogueSize) return false;
    int c = 0, k = 1, r = index, n = 1;
    while (r > n) {
        r -= n;
        // Steps at least one class on, then over the empty ones; past 10 crossings it goes to
        // column 0 of the next component count.
        do {
            if (++c > 10) {
                c = 0;
                ++k;
            }
        } while (kCatalogueCounts[k][c] == 0);
        n = kCatalogueCounts[k][c];
    }
    out = {index, c, k, r};
    return true;
}

// The pointers may be null, and on failure nothing is written through them. The component count
// appears in the name only for links: index 2 gives "3.1", or "3_1" in the writhe convention, and
// index 252 gives "2.2.1", each after the folder prefix of the set in force.
int catalogue_name(int index, int* c, int* i, int* k, std::string* name) {
    CatalogueIndex entry;
    if (!catalogue_index(index, entry)) {
        message_out("index must be in the range from 1 to 384\n");
        return 0;
    }
    if (c) *c = entry.crossings;
    if (i) *i = entry.number;
    if (k) *k = entry.components;
    if (name) {
        const char separator = catalogue_state.writhe_convention ? '_' : '.';
        std::string text = set_prefix(catalogue_state.catalogue_set) + std::to_string(entry.crossings) + separator;
        if (entry.components != 1) text += std::to_string(entry.components) + separator;
        *name = text + std::to_string(entry.number);
    }
    return 1;
}

void knot_command(const char* word1, const char* word2, int value1, int value2, const char* word3,
                  int nwords) {
    CatalogueState& s = catalogue_state;
    int component_class = value1;
    if (abbrev_match(word1, "special")) {
        random_special_knot();
        return;
    }
    if (abbrev_match(word1, "vary")) {
        component_class = random_int(1, 100) < 30 ? 1 : 2;
    } else if (abbrev_match(word1, "catalog") || abbrev_match(word1, "catalogue")) {
        // This keyword loads nothing: it sets the separator used in file names if an option is
        // given, and reports the current one either way.
        if (nwords >= 2) {
            if (abbrev_match_nocase(word2, "topoII") || abbrev_match_nocase(word2, "writhe"))
                s.writhe_convention = 1;
            else if (abbrev_match_nocase(word2, "YW") || abbrev_match_nocase(word2, "Yarnwork"))
                s.writhe_convention = 0;
            else
                complain("unknown option, choose from: writhe Yarnwork");
        }
        message_out(std::string("knot catalog is currently ") + (s.writhe_convention ? "writhe\n" : "Yarnwork\n"));
        return;
    }
    const bool by_number = abbrev_match(word1, "number") || abbrev_match(word1, "name");
    int index;
    if (by_number) {
        index = value2;
    } else {
        // The ranges follow the row sums of kCatalogueCounts, with the upper end excluded: class 2
        // draws from 251 to 342. Class 1 starts at 2 and so leaves out the knot without crossings.
        switch (component_class) {
            case 1: index = random_int(2, 251); break;
            case 2: index = random_int(251, 343); break;
            case 3: index = random_int(343, 379); break;
            case 4: index = random_int(379, 384); break;
            default: index = random_int(1, 384);
        }
    }
    // The index drawn above is not used by `cd` and `newcd`, which make draws of their own.
    if (!by_number && abbrev_match(word1, "cd")) {
        random_catalogue_knot(value2, word3, nwords);
        return;
    }
    if (!by_number && std::strcmp(word1, "newcd") == 0) {
        random_newcd_knot();
        return;
    }
    int c = 0, i = 0, k = 0;
    std::string name;
    if (!catalogue_name(index, &c, &i, &k, &name)) return;
    if (params.verbose) message_printf("%4d: ", index);
    // A third word of two or more characters is a folder put in front of the whole name, set
    // prefix included: "foo" with the set "ms/" gives "foo/ms/3.1".
    if (nwords == 3 && std::strlen(word3) >= 2) name = std::string(word3) + "/" + name;
    load_one(name);
    // `name` differs from `number` only in this step: the numbers are handed on in the order of
    // the file name, crossings, then components for a link, then the position in the class.
    if (abbrev_match(word1, "name")) {
        if (k == 1) set_knot_name_numbers(2, c, i, 0);
        else set_knot_name_numbers(3, c, k, i);
    }
}

void knot_command_with_arg(const char* word1, int value1, int value2, const char* word3, int nwords) {
    knot_command(word1, "", value1, value2, word3, nwords);
}

namespace {

void knot_handler(COMMAND_ARGS) {
    // Copies: the load shares the word slots.
    const std::string w1 = words[1], w2 = words[2], w3 = words[3];
    // ivals[0] belongs to words[1] and ivals[1] to words[2]. So `knot 2` arrives as component
    // class 2, and `knot number 15` as value2 = 15.
    knot_command(w1.c_str(), w2.c_str(), nargs >= 1 ? ivals[0] : 0, nargs >= 2 ? ivals[1] : 0, w3.c_str(), nargs);
}

// ---- cat fix

struct FixOperation {
    char letter;
    int bit;
    const char* line;
};
constexpr FixOperation kFixOperations[] = {
    {'x', 1, ";refl x"},   {'y', 2, ";refl y"},      {'z', 4, ";refl z"},
    {'s', 8, ";swap 0 1"}, {'0', 16, ";revbeads 0"}, {'1', 32, ";revbeads 1"},
};

// Writes the bits as one decimal number: entry 12 with x and s set gives "op/012.txt" holding 9.
// The success message appears only when the print worked and the file could be finished.
void cat_fix_write() {
    CatFixState& f = catalogue_state.cat_fix;
    if (f.number == 0) {
        message_out("nothing to do\n");
        return;
    }
    char name[32];
    snprintf(name, sizeof name, "op/%03d.txt", f.number);
    SafeFile out;
    if (!out.open_path(name)) {
        complain("!couldn't open file for write");
        return;
    }
    const bool written = fprintf(out.stream(), "%d\n", f.bits) > 0;
    if (!out.finish(written)) return;
    message_printf("%d written to file %s\n", f.bits, name);
}

// A letter of the table toggles its bit, so giving it twice cancels it. The entry is then loaded
// afresh and the whole set applied, which keeps operations from piling up on the knot shown. They
// run in table order, whatever order they were given in: entry 12 with s and then x has bits 9 and
// runs "knot number 12;refl x;swap 0 1;fitto 11".
void cat_fix_operation(const char* op, int number) {
    CatFixState& f = catalogue_state.cat_fix;
    bool toggled = false;
    if (std::strlen(op) == 1)
        for (const FixOperation& o : kFixOperations)
            if (op[0] == o.letter) {
                f.bits ^= o.bit;
                toggled = true;
            }
    if (!toggled) {
        if (std::strcmp(op, "n") == 0) {
            f.number = number;
            // The bits belong to one entry, so choosing another starts from none.
            f.bits = 0;
        } else if (std::strcmp(op, "r") == 0) {
            f.bits = 0;
        } else if (std::strcmp(op, "w") == 0) {
            cat_fix_write();
            return;
        } else {
            complainf("!unknown option `%s'", op);
            return;
        }
    }
    message_printf("operations = %d\n", f.bits);
    if (f.number == 0) {
        message_out("nothing to do\n");
        return;
    }
    std::string line = "knot number " + std::to_string(f.number);
    for (const FixOperation& o : kFixOperations)
        if (f.bits & o.bit) line += o.line;
    line += ";fitto 11";
    message_out_string(line + "\n");
    f.last_line = line;
    execute_line(line);
}

void cat_command(COMMAND_ARGS) {
    if (nargs < 1 || !abbrev_match(words[1], "fix")) {
        complainf("!unknown option `%s'", nargs >= 1 ? words[1] : "");
        return;
    }
    const std::string op = nargs >= 2 ? words[2] : "";
    // The number is the word after the option, as in `cat fix n 12`; when it is left out, 0 stands
    // for no entry.
    cat_fix_operation(op.c_str(), nargs >= 3 ? ivals[2] : 0);
}

std::string zoo_catalogue_file(int index) {
    std::string name;
    CatalogueIndex entry;
    // Checked here first because catalogue_name would print the range message; the zoo gets an
    // empty name instead.
    if (!catalogue_index(index, entry)) return name;
    catalogue_name(index, nullptr, nullptr, nullptr, &name);
    return name;
}

}  // namespace

void register_catalogue_commands() {
    register_command("knot,k", knot_handler);
    register_command("alexander,alex", alexander_handler, kEffectRunsPrograms | kEffectWritesFiles);
    register_command("determinant,det", determinant_command, kEffectRunsPrograms);
    set_until_goal("knotted", [](double, int) {
        bool failed = false;
        const bool not_one = knot_determinant_not_one(&failed);
        if (failed) {
            // No answer is no knot: the run stops here and reports no success.
            complain("!`until knotted' stopped: the determinant could not be computed");
            until_state.aborted = true;
            return true;
        }
        return not_one;
    });
    // The zoo asks for names through this hook, so they follow the catalogue set and separator in
    // force at the time of the call.
    zoo_state.catalogue_file_name = zoo_catalogue_file;
}

void register_cat_command() { register_command("cat", cat_command, kEffectWritesFiles); }
