/*
 * Loads named fractions from two text files on demand, looks names up in them, steps through their
 * pages and converts the related settings to preference lines and back. The state lives in the
 * global fraction_zoo, while paging and preferences also touch reaction_paths. A read opens the
 * file, passes it to the parser and from then on answers from memory. Name lookups use the current
 * list alone and find nothing until it has been read. register_sorvane_zoo hands the lookup and
 * the preference functions to other modules through hooks, so those reach them only after it has
 * run.
 */
#include "tangles/sorvane_zoo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/executor.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/values.h"
#include "tangles/reaction_paths.h"

FractionZoo fraction_zoo;

namespace {

const char* const kZooFiles[2] = {"ConwayFractions.txt", "ConwayFractionsLinks.txt"};

void apply_preference(const char* word, int a, int b, double ra, double rb) {
    sorvane_apply_preference(word, a, b, ra, rb);
}

}  // namespace

bool sorvane_zoo_parse(FILE* in, FractionZooList* list) {
    // Resetting first means that a parse that fails leaves an empty, unread list, which
    // sorvane_zoo_read will try again.
    list->entries.clear();
    list->count = 0;
    list->read = false;
    char line[102];
    int32_t count = 0;
    if (!fgets(line, sizeof line, in) || sscanf(line, "%d", &count) != 1 || count < 1 || count > 10220) {
        complainf_int("!Strange value of `%d' found for number of fractions.", count);
        return false;
    }
    for (int k = 0; k < count; ++k) {
        char name[102];
        ZooFraction f;
        if (!fgets(line, sizeof line, in) || sscanf(line, "%101s %d %d", name, &f.p, &f.q) != 3) {
            complainf_int("!line #%d contains anomolous information of a disturbing sort!", k + 2);
            list->entries.clear();
            return false;
        }
        // A line longer than the buffer goes on in the next read: skip its rest.
        if (!strchr(line, '\n') && !feof(in)) {
            int c;
            while ((c = fgetc(in)) != EOF && c != '\n') {
            }
        }
        for (const char* c = name; *c; ++c) {
            // The marks are dropped wherever they stand in the name, so 3_1^ is stored as 3_1 and
            // displayed as 3_1*.
            if (*c == '^' || *c == '*') f.marked = 1;
            else f.name += *c;
        }
        f.display_name = f.marked ? f.name + "*" : f.name;
        list->entries.push_back(f);
    }
    // Set only after the last entry has parsed, so a list flagged as read is complete.
    list->count = count;
    list->read = true;
    return true;
}

int32_t sorvane_zoo_read(int which, bool quiet_if_missing) {
    FractionZooList& list = fraction_zoo.lists[which];
    if (list.read) return list.count;
    list.file_name = kZooFiles[which];
    FILE* in = quiet_if_missing ? find_file_open_quiet(list.file_name.c_str(), "r")
                                : find_file_open(list.file_name.c_str(), "r");
    if (!in) return 0;
    const bool ok = sorvane_zoo_parse(in, &list);
    fclose(in);
    if (ok && (params.Debug || params.verbose >= 3))
        message_printf("%d fractions read from file `%s'.\n", list.count, list.file_name.c_str());
    return ok ? list.count : 0;
}

std::string sorvane_zoo_name(int32_t p, int32_t q) {
    // Only a list the pages have read names anything: a lookup reads no file.
    const FractionZooList& list = fraction_zoo.lists[fraction_zoo.current];
    if (!list.read) return "";
    // The match is exact on both numbers and the first entry wins; an equivalent fraction written
    // with another denominator is not found.
    for (const ZooFraction& f : list.entries)
        if (f.p == p && f.q == q) return f.name;
    return "";
}

bool sorvane_bead_mass_option() { return fraction_zoo.bead_masses != 0; }

void sorvane_zoo_mode_changed(int32_t mode) {
    FractionZoo& z = fraction_zoo;
    z.zoo_mode = mode;
    for (int32_t& start : z.page_start) start = 0;
    // Modes 3 and 4 leave the current list as it was.
    if (mode == 1) z.current = 0;
    if (mode == 2) z.current = 1;
}

bool sorvane_zoo_page_step(int direction) {
    FractionZoo& z = fraction_zoo;
    // One step is a full page of cells: 25 entries at the default zoo size of 5.
    const int32_t step = direction * z.zoo_size * z.zoo_size;
    if (z.target >= 2 && z.target <= 4) {
        if (!reaction_paths.tables_made) return false;
        // Target 4 is the distance-1 table (0), 2 and 3 the f1/g1 and f2/g2 tables.
        FractionTable& t = reaction_paths.tables[z.target == 4 ? 0 : z.target - 1];
        // An unpaged table refuses a step that would reach its count: with 60 entries and first =
        // 50, a step of 25 changes nothing. The next line stops upward steps at 0.
        if (t.paged || t.first + step < t.count) t.first += step;
        t.first = std::max(t.first, 0);
        return true;
    }
    const int source = std::clamp(z.source, 0, 3);
    int32_t& start = z.page_start[source];
    start += step;
    const int32_t count = z.lists[std::clamp(z.current, 0, 1)].count;
    // The last page is kept full: 60 entries at 25 per page stop at 35. The outer max covers a
    // list shorter than a page, where the difference is negative.
    start = std::max(std::min(start, count - z.zoo_size * z.zoo_size), 0);
    return true;
}

std::string sorvane_preference_lines() {
    const FractionZoo& z = fraction_zoo;
    std::string out;
    const char* head = "guipref Sorvane";
    // A line carries both values of its pair, so a change to either writes both.
    if (z.zoo_size != 5 || reaction_paths.name_mode != 1)
        out += format_text("%s %s %d %d\n", head, "zoo", z.zoo_size, reaction_paths.name_mode);
    if (z.tube_vscale != 0.35 || z.tube_cyl_rad != 0.4)
        out += format_text("%s %s %f %f\n", head, "tube", z.tube_vscale, z.tube_cyl_rad);
    if (reaction_paths.graph_mode != 1)
        out += format_text("%s %s %d\n", head, "3drpath", reaction_paths.graph_mode);
    return out;
}

bool sorvane_apply_preference(const char* word, int a, int b, double ra, double rb) {
    // The zoo and 3drpath words take the integers and tube the doubles; the arguments a word does
    // not use are ignored.
    if (abbrev_match_nocase(word, "zoo")) {
        fraction_zoo.zoo_size = a;
        reaction_paths.name_mode = b;
    } else if (abbrev_match_nocase(word, "tube")) {
        fraction_zoo.tube_vscale = ra;
        fraction_zoo.tube_cyl_rad = rb;
    } else if (abbrev_match_nocase(word, "3drpath")) {
        reaction_paths.graph_mode = a;
    } else {
        return false;
    }
    return true;
}

void register_sorvane_zoo() {
    prefs.sorvane_lines = sorvane_preference_lines;
    prefs.sorvane_apply = apply_preference;
    executor.fraction_zoo_name = sorvane_zoo_name;
    reaction_path_hooks.zoo_name = sorvane_zoo_name;
}
