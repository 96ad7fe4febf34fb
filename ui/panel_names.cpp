/*
 * Turns the panel words of commands into panel indices: one ordered table is searched for the
 * first name a word abbreviates, and words or numbers that fit nothing are reported. The two
 * lookups are layered: the name lookup lets a word of digits pass with the index unset, and the
 * command-level one then parses that number and checks its range.
 */
#include "ui/panel_names.h"

#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "core/util/numeric.h"
#include "core/values.h"

namespace {

struct PanelName {
    const char* name;
    int index;
};

// In matching order: an abbreviation takes the first name it begins.
const PanelName kPanelNames[] = {
    {"MAIN", 0},    {"4D", 1},       {"SKETCH", 2},  {"SURF", 3},    {"DISP", 4},
    {"VIEW", 5},    {"BROKEN", 6},   {"EDIT", 7},    {"DEMOA", 8},   {"TC", 14},
    {"TANGLE", 14}, {"PAINT", 10},   {"DEMOB", 11},  {"DYNA", 12},   {"BENCH", 13},
    {"TSOLVE", 9},  {"SORVANE", 9},  {"LORENZ", 15}, {"CAT", 16},    {"PCOMP", 17},
    {"bfacf", 18},  {"CLK", 18},     {"CONS", 19},   {"map", 20},    {"EXPORT", 21},
    {"COMP", 22},   {"CELTIC", 23},
};

}  // namespace

bool control_panel_by_name(const char* word, int* index) {
    if (!word) return true;
    if (is_all_digits(word)) return true;
    // Table order settles ambiguous words: "CO" gives CONS (19), not COMP (22), and "DEMO" gives
    // DEMOA (8). A bare "4" never gets here, so it means panel 4 and not 4D.
    for (const PanelName& p : kPanelNames) {
        if (abbrev_match_nocase(word, p.name)) {
            *index = p.index;
            return true;
        }
    }
    *index = 0;
    complainf("!Unknown control panel `%s'", word);
    return false;
}

bool panel_index_of_word(const char* word, int* index) {
    if (!control_panel_by_name(word, index)) return false;
    if (is_all_digits(word)) {
        // Up to ten digits fit a long; more are out of range either way.
        long n = strlen(word) <= 10 ? strtol(word, nullptr, 10) : 32;
        if (n > 31) {
            complainf("!panel number %s out of range (0 to 31)", word);
            return false;
        }
        *index = static_cast<int>(n);
    }
    return true;
}

bool page_number_in_range(int page) {
    if (page >= 0 && page <= 31) return true;
    complainf_int("!page number %d out of range (0 to 31)", page);
    return false;
}
