#include "construct/braid.h"

#include <cstring>
#include <string>
#include <vector>

#include "construct/join.h"
#include "construct/warp.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/transform.h"
#include "render/colours.h"
#include "tangles/braid_parser.h"

BraidSettings braid_settings;

void braid_reset_defaults() { braid_settings = BraidSettings(); }

bool join_braid_strings() {
    const BraidParserState& st = braid_parser;
    const int n = static_cast<int>(st.end_place.size());
    if (n == 0 || arena.component_count != n) return false;
    for (int i = 0; i < n; ++i) {
        const ComponentRecord& r = arena.components[i];
        if (r.closed || r.last != st.string_last_bead[static_cast<size_t>(i)]) return false;
    }
    // The strings of one component are a cycle of the braid's permutation.
    // Its ring begins half the cycle before its first string, where closed
    // braids have always begun, so that bead numbers keep their places.
    std::vector<std::pair<int, int>> pairs;
    std::vector<bool> listed(static_cast<size_t>(n), false);
    for (int first = 0; first < n; ++first) {
        std::vector<int> cycle;
        for (int s = first; !listed[static_cast<size_t>(s)]; s = st.end_place[static_cast<size_t>(s)]) {
            listed[static_cast<size_t>(s)] = true;
            cycle.push_back(s);
        }
        const size_t length = cycle.size();
        for (size_t k = 0; k < length; ++k) {
            const int s = cycle[(length - length / 2 + k) % length];
            const int next = st.end_place[static_cast<size_t>(s)];
            pairs.push_back({arena.components[s].last, arena.components[next].first});
        }
    }
    return join_end_pairs(pairs);
}

namespace {

// Rolls the open braid (strands running down y, side by side along x) into
// a closed braid: a quarter turn about z lays the strands along x, rolling x
// round the y axis brings each strand's bottom end next to a top end across
// a gap of 5, and joining the ends closes it. Both moves keep orientation,
// so every crossing keeps its sign.
void close_braid() {
    for (int c = 0; c < arena.component_count; ++c) rotate_knot_xyz(c, 'z', 90);
    wrap_x_into_circle("x", 2, 5.0);
    join_braid_strings();
    knot_changed();
}

}  // namespace

void braid_command(COMMAND_ARGS) {
    BraidSettings& s = braid_settings;
    undo_checkpoint();
    int strings = -1;
    int tex = 0;   // word index of the TeX file name; 0: no TeX
    int i = 1;
    for (; i <= nargs && words[i][0] == '-'; ++i) {
        const char* w = words[i];
        if (params.Debug) message_printf("braid option `%s'\n", w);
        if (abbrev_match(w, "-luxo")) {
            s.style = 'l';
        } else if (abbrev_match(w, "-cheapo")) {
            s.style = 'c';
        } else if (abbrev_match(w, "-super")) {
            s.style = 's';
        } else if (abbrev_match(w, "-lattice")) {
            s.style = 'r';
        } else if (abbrev_match(w, "-closed")) {
            s.closed = 1;
        } else if (abbrev_match(w, "-open")) {
            s.closed = 0;
        } else if (abbrev_match(w, "-strings")) {
            ++i;
            if (i > nargs || !(kinds[i - 1] & kKindInteger)) {
                complain("!expecting an integer for the number of strings");
                return;
            }
            strings = ivals[i - 1];
            if (strings < 2 || strings > 26) {
                complainf_int("!bad value of %d for number of strings", strings);
                return;
            }
        } else if (abbrev_match(w, "-TeX") || abbrev_match(w, "-tex")) {
            ++i;
            if (i > nargs) {
                complain("!expecting a file name after -TeX");
                return;
            }
            if (form_refused("braid -TeX FILE", kEffectWritesFiles)) return;
            tex = i;
        } else {
            complainf("!unknown option `%s', choose from: -luxo, -cheapo, -lattice, -TeX texfile, "
                      "-strings Nstrings",
                      w);
            return;
        }
    }
    if (i > nargs) {
        message_out("Example usages:\n");
        message_out("  braid dBac\n");
        message_out("  braid c^3aB(cd)^3\n");
        message_out("  braid -strings 7 (cb^2)^3DcA\n");
        message_out("  braid Abba rocks\n");
        return;
    }
    // The macro is named by the braid's first word, which stays part of the
    // braid.
    const std::string macro = tex ? words[i] : "";
    std::string word = words[i];
    for (++i; i <= nargs; ++i) word += std::string("*") + words[i];
    if (params.Debug) message_printf("braid word: %s\n", word.c_str());
    std::vector<char> text(word.begin(), word.end());
    text.push_back('\0');
    if (!braid_command_parse(s.style, strings, tex, tex ? words[tex] : "", macro.c_str(), text.data()))
        return;
    if (s.closed) close_braid();
    if (params.auto_colour)
        spread_component_hues();
    else
        auto_colour_components(false);
    params.dirty = 1;
}
