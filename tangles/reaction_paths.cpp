/*
 * Serves the tsolver sub-options for knot distances, builds the tree of reaction pathways down to
 * the unknot and remembers recent problems for the panel. Every distance request passes through
 * send_request, which needs locate_bitfield_file to have succeeded first; it calls
 * knot_distance_setup, or in legacy mode hands words to the constructor hook. A tree grows by
 * recursion: reaction_path_add_children names the receiving node and sends a request,
 * rpdata_option hangs the children on that node, and each child is then expanded in turn. The
 * nodes list owns every node, and all other links between nodes are plain pointers into it.
 */
#include "tangles/reaction_paths.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/conditions.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "invariants/knot_distance.h"
#include "tangles/sorvane.h"
#include "tangles/tangle_crossings.h"
#include "tangles/tzoo.h"

ReactionPathState reaction_paths;
ReactionPathHooks reaction_path_hooks;

namespace {

// The length of each step from parent to child in the layout, the same at every depth.
constexpr double kLevelRadius = 102.2;

// The bitfield file's path as it is (for the constructor's argument
// vector); sorvane.bitfield_path holds the command-line form.
std::string bitfield_raw_path;

void make_tables() { reaction_paths.tables_made = true; }

int32_t common_flags(bool with_form_and_names) {
    int32_t flags = 0;
    if (params.Debug) flags |= kDistanceTrace;
    if (with_form_and_names) {
        // Form 4 is the compressed bitfield file that locate_bitfield_file looks for.
        if (sorvane.distances_form == 4) flags |= 4;
        if (reaction_paths.name_mode == 1) flags |= kDistanceCatalogue;
    }
    return flags;
}

// Sends one request: REPORTER names it in the report, TAG ends the line.
// NUMBERS are the line's words after the marker and before the path
// (two of them), EXTRA the words after the flags.
bool send_request(char reporter, const char* tag, int32_t a, int32_t b, int32_t flags,
                  const std::vector<int32_t>& extra, const std::vector<int32_t>& list, bool graph) {
    // This text form carries the escaped paths and serves the reports and the history; the
    // constructor gets the raw paths as separate words further down.
    std::string line = format_text("construct KnotDistance %d %d %d %s %s %d", kKnotDistanceMarker, a, b,
                                   sorvane.bitfield_path.c_str(), prefs.escaped_folder.c_str(), flags);
    for (int32_t v : extra) line += format_text(" %d", v);
    line += format_text(" %% %s", tag);
    message_out_string(format_text("%c: ", reporter) + line + "\n");
    // Outside legacy mode the numbers travel in LIST and the text line is only printed.
    if (!sorvane.legacy) {
        message_out_string(line + "\n");
        return knot_distance_setup(list, sorvane.distances_path);
    }
    if (graph && sorvane_hooks.save_history_command) sorvane_hooks.save_history_command(line);
    // The request reaches the constructor as words: nothing in a path can
    // start another command.
    std::vector<std::string> words = {std::to_string(kKnotDistanceMarker), std::to_string(a), std::to_string(b),
                                      bitfield_raw_path, prefs.folder.empty() ? "." : prefs.folder,
                                      std::to_string(flags)};
    // The extra words follow the flags, in the same order as in the printed line.
    for (int32_t v : extra) words.push_back(std::to_string(v));
    if (reaction_path_hooks.run_constructor)
        reaction_path_hooks.run_constructor("construct", "KnotDistance", words);
    else
        complain("!no constructor runner for the knot-distance requests");
    return true;
}

// Callers test the count before they size an array or read by it. Zero is allowed and means an
// empty set.
bool count_in_range(int32_t n) {
    if (n >= 0 && n <= kFractionPairCap) return true;
    complain_printf("!bad count %d of fraction pairs (0 to %d)", n, kFractionPairCap);
    return false;
}

// A zoo name goes in front of the fraction; without the hook, or when it returns an empty name,
// the fraction stands alone.
std::string node_label(int32_t p, int32_t q) {
    if (reaction_path_hooks.zoo_name) {
        const std::string name = reaction_path_hooks.zoo_name(p, q);
        if (!name.empty()) return format_text("%s %d/%d", name.c_str(), p, q);
    }
    return format_text("%d/%d", p, q);
}

// The node joins the owning list and the next chain in order of creation, but the caller must add
// it to the parent's children. The returned pointer stays valid while the list grows, because only
// the owning pointers move, until the list is cleared.
ReactionNode* new_node(int32_t p, int32_t q, ReactionNode* parent) {
    auto node = std::make_unique<ReactionNode>();
    node->p = p, node->q = q;
    node->label = node_label(p, q);
    node->parent = parent;
    node->depth = parent ? parent->depth + 1 : 0;
    ReactionNode* raw = node.get();
    if (!reaction_paths.nodes.empty()) reaction_paths.nodes.back()->next = raw;
    reaction_paths.nodes.push_back(std::move(node));
    return raw;
}

int32_t tree_limit = 0;   // the crossing limit of the tree being built

void layout(ReactionNode* node, double x, double y, double angle, double range) {
    node->position[0] = x, node->position[1] = y, node->position[2] = 0;
    // Without the width hook a character counts as 6 units: "5/2" is 18 wide, and its box reaches
    // 16 to either side of the node.
    const int w = reaction_path_hooks.text_width ? reaction_path_hooks.text_width(node->label.c_str())
                                                 : 6 * static_cast<int>(node->label.size());
    node->label_offset[0] = -w / 2.0, node->label_offset[1] = -5, node->label_offset[2] = 0;
    node->box_low[0] = -(w / 2.0 + 7), node->box_low[1] = -12, node->box_low[2] = 0;
    node->box_high[0] = w / 2.0 + 7, node->box_high[1] = 12, node->box_high[2] = 0;
    const int c = static_cast<int>(node->children.size());
    for (int k = 0; k < c; ++k) {
        // Dividing by c rather than c - 1 leaves the last step of the range free, so on the root's
        // full circle the last child does not fall on the first. Four children of the root stand
        // at -pi, -pi/2, 0 and pi/2.
        const double a = angle - range / 2 + k * range / c;
        layout(node->children[k], x + kLevelRadius * std::cos(a), y + kLevelRadius * std::sin(a), a, M_PI / 2);
    }
}

// ---- the `tsolver` sub-options (words[1] is the sub-option)

void distances_option(COMMAND_ARGS) {
    (void)rvals, (void)kinds;
    if (nargs < 3) {
        complain("!Usage: tsolver distances FILE N");
        return;
    }
    make_tables();
    reaction_paths.tables[0].first = 0;
    // The words run one ahead of the values: FILE is words[2], while N, the word after it, is
    // ivals[2].
    tsolver_read_fractions(words[2], ivals[2], &reaction_paths.tables[0]);
}

void tzoo_option(COMMAND_ARGS) {
    (void)rvals, (void)kinds;
    if (nargs < 3) {
        complain("!Usage: tsolver tzoo FILE N");
        return;
    }
    // The target is the table last passed to sorvane_tzoo, which must have been called before and
    // whose table must still exist.
    if (!reaction_paths.last_enumeration) {
        complain("!rstz: null pointer");
        return;
    }
    if (tsolver_read_fractions(words[2], ivals[2], reaction_paths.last_enumeration))
        reaction_paths.last_enumeration->paged = 1;
}

void rpdata_option(COMMAND_ARGS) {
    (void)rvals, (void)kinds;
    if (nargs < 5) {
        complain("!Usage: tsolver rpdata WORD WORD N FILE");
        return;
    }
    const int32_t n = ivals[3];
    // reaction_path_add_children sets the receiving node just before it sends a request, so the
    // pairs read here belong to that request.
    ReactionNode* node = reaction_paths.receiving;
    if (!node) {
        complain("!no reaction-path node to receive children");
        return;
    }
    if (!count_in_range(n)) return;
    FILE* file = find_file_open_quiet(words[5], "rb");
    if (!file) {
        complain("!Can't open temporary file.");
        return;
    }
    if (params.Debug) message_printf("To node %d/%d adding: ", node->p, node->q);
    // Clearing first makes a repeated answer replace the earlier one. The former children leave
    // this list but are still owned by the nodes list.
    node->children.clear();
    if (n < 1) {
        fclose(file);
        return;
    }
    for (int32_t k = 0; k < n; ++k) {
        int32_t pair[2];
        const size_t got = fread(pair, sizeof pair[0], 2, file);
        // A short file keeps the children read so far, whereas tsolver_read_fractions empties its
        // table in that case.
        if (got != 2) {
            complain_printf("!End of file reached before end of data (got %d pairs, expecting %d), %d %d", k, n,
                            got >= 1 ? 1 : 0, got >= 2 ? 1 : 0);
            break;
        }
        node->children.push_back(new_node(pair[0], pair[1], node));
        if (params.Debug) message_printf("%d/%d ", pair[0], pair[1]);
    }
    if (params.Debug) message_out("\n");
    fclose(file);
}

void rpath_option(COMMAND_ARGS) {
    (void)words, (void)rvals, (void)kinds;
    if (nargs < 3) {
        complain("!Usage: tsolver rpath P Q [MAX]");
        return;
    }
    // A missing MAX is passed as -1, which sorvane_reaction_path replaces by the crossing number
    // of P/Q.
    sorvane_reaction_path(ivals[1], ivals[2], nargs >= 4 ? ivals[3] : -1);
}

void graph_option(COMMAND_ARGS) {
    (void)rvals;
    if (!locate_bitfield_file()) {
        complain("!no way!");
        return;
    }
    int32_t flags = kDistanceScript | common_flags(true);
    if (reaction_paths.graph_mode == 1) flags |= kDistanceFixed;
    // An integer in the first place, or nothing there, selects the plain form with the pair in
    // ivals[1] and ivals[2]. A leading word moves the pair on to ivals[2] and ivals[3].
    const bool numbers = nargs < 2 || (kinds[1] & kKindInteger);
    if (nargs <= 3 && numbers) {
        send_request('C', "C1", ivals[1], ivals[2], flags, {}, {ivals[1], ivals[2], flags}, true);
        return;
    }
    const char* word = words[2];
    if (abbrev_match(word, "neighbours")) {
        flags |= kDistanceNeighbours;
        send_request('C', "C2", ivals[2], ivals[3], flags, {}, {ivals[2], ivals[3], flags}, true);
    } else if (abbrev_match(word, "shortest")) {
        flags |= kDistanceShortest;
        if (nargs == 4) flags |= kDistanceIndices;
        ReactionPathState& r = reaction_paths;
        // The value -999 in last_shortest_A makes temp_index start again at 0. The next line
        // overwrites it, so later requests keep the index they find.
        if (r.last_shortest_A == -999) r.temp_index = 0;
        r.last_shortest_A = ivals[2];
        // The extra numbers go out twice, as words for the constructor and at the end of the list
        // for knot_distance_setup, and both must keep the same order.
        send_request('C', "C3", ivals[2], ivals[3], flags, {ivals[4], ivals[5], r.temp_index},
                     {ivals[2], ivals[3], flags, ivals[4], ivals[5], r.temp_index}, true);
    }
}

void name_mode(int mode) { reaction_paths.name_mode = mode; }

}  // namespace

bool tsolver_read_fractions(const char* file, int32_t n, FractionTable* table) {
    if (!table) {
        complain("!tsolver_read_fractions(): null pointer");
        return false;
    }
    // The count drops to zero before anything can fail and is set again only after the last pair,
    // so a failed read never leaves a count that promises data.
    table->count = 0;
    if (!count_in_range(n)) return false;
    FILE* f = find_file_open_quiet(file, "rb");
    if (!f) {
        complain("!Can't open file.");
        return false;
    }
    table->numerators.assign(n, 0);
    table->denominators.assign(n, 0);
    for (int32_t k = 0; k < n; ++k) {
        const size_t a = fread(&table->numerators[k], sizeof(int32_t), 1, f);
        // Numerators and denominators alternate in the file. The second read is not tried after a
        // failed first one, so the report can tell which half was missing.
        const size_t b = a == 1 ? fread(&table->denominators[k], sizeof(int32_t), 1, f) : 0;
        if (a != 1 || b != 1) {
            complain_printf("!End of file reached before end of data (got %d pairs, expecting %d), %d %d", k, n,
                            static_cast<int>(a), static_cast<int>(b));
            table->numerators.clear();
            table->denominators.clear();
            fclose(f);
            return false;
        }
    }
    fclose(f);
    table->count = n;
    message_printf("%d fractions read (old method)\n", n);
    return true;
}

bool sorvane_read_fractions(const std::vector<int32_t>& pairs, int32_t n, FractionTable* table) {
    const int32_t found = static_cast<int32_t>(pairs.size() / 2);
    // The test for an odd length is needed because the division hides it: 7 numbers give 3 pairs
    // and would otherwise match n = 3.
    if (found != n || pairs.size() % 2) {
        complain_printf("!number expected (%d) != number found (%d)", n, found);
        return false;
    }
    if (!table) {
        complain("!tsolver_read_fractions(): null pointer");
        return false;
    }
    message_printf("reading %d tangles (new method)\n", n);
    table->numerators.resize(n);
    table->denominators.resize(n);
    for (int32_t k = 0; k < n; ++k) {
        table->numerators[k] = pairs[2 * k];
        table->denominators[k] = pairs[2 * k + 1];
    }
    table->count = n;
    // This reader marks the table as paged itself; after a read from a file, tzoo_option does so.
    table->paged = 1;
    message_printf("%d fractions read (new method)\n", n);
    return true;
}

bool sorvane_tzoo(FractionTable* table, int32_t n) {
    if (!table) {
        complain("!rslzfg: null pointer");
        return false;
    }
    // The table is noted before the constructor runs, because tzoo_option reads the constructor's
    // fractions into it.
    reaction_paths.last_enumeration = table;
    if (sorvane.legacy) {
        const std::string line = format_text("construct tzoo %d %d", n, table->first);
        message_printf(">>> using old method tzoo: %s\n", line.c_str());
        if (reaction_path_hooks.run_constructor)
            reaction_path_hooks.run_constructor("construct", "tzoo", {std::to_string(n), std::to_string(table->first)});
        return true;
    }
    std::vector<TangleFraction> fractions;
    // A generator error is reported and leaves the table's contents alone. The result is still
    // true, which says only that a table was given.
    if (!tzoo_generate(n, table->first, &fractions)) {
        complain_printf("!%s", tzoo_last_error().c_str());
        return true;
    }
    std::vector<int32_t> pairs;
    for (const TangleFraction& f : fractions) pairs.push_back(f.p), pairs.push_back(f.q);
    // The reader compares n with the number of pairs, so a generator that yields fewer or more is
    // reported there.
    sorvane_read_fractions(pairs, n, table);
    return true;
}

bool locate_bitfield_file() {
    SorvaneProblem& s = sorvane;
    bool found = false;
    // The search is silent because this file may be absent: distances_path then keeps its value.
    // The flag has to be set back at once, or later searches elsewhere would stay silent too.
    files.complain_when_not_found = false;
    const std::string lzwe = find_file_path("tDistvalues3.lzwe", &found);
    files.complain_when_not_found = true;
    if (found) s.distances_path = lzwe;
    // A path found earlier is used again, so bitfield_path must be emptied to force a new search.
    if (!s.bitfield_path.empty()) return true;
    const char* name;
    if (s.distances_form == 4)
        name = "tDistvalues3.dat.gz";
    else if (s.distances_form == 2)
        name = "tDistvalues3.dat";
    else
        return false;
    // This search is silent as well, since the message below names the version that is wanted.
    files.complain_when_not_found = false;
    const std::string path = find_file_path(name, &found);
    files.complain_when_not_found = true;
    if (!found) {
        complain(s.distances_form == 4 ? "!Can't find knot distances file (compressed bitfield version)."
                                       : "!Can't find knot distances file (uncompressed bitfield version).");
        return false;
    }
    // The raw and the escaped path are set together, so the words sent to the constructor and the
    // printed line name the same file.
    bitfield_raw_path = path;
    s.bitfield_path = escape_path_for_command(path.c_str());
    if (params.Debug) message_printf("Using `%s' as the distances file.\n", s.bitfield_path.c_str());
    return true;
}

bool sorvane_knot_distance() {
    make_tables();
    const SorvaneProblem& s = sorvane;
    const int32_t g = gcd(s.A, s.B);
    // Either sign is accepted, so the test does not depend on the sign that gcd returns for
    // negative input.
    if (g != 1 && g != -1) {
        complain("!A and B must be co-prime");
        return false;
    }
    if (s.A % 2 == 0) {
        complain("!A must be odd");
        return false;
    }
    if (!locate_bitfield_file()) return false;
    ReactionPathState& r = reaction_paths;
    // The same A and B as in the last recorded request need no second one.
    if (s.A == r.last_A && s.B == r.last_B) return true;
    const int32_t flags = common_flags(true);
    send_request('A', "A", s.A, s.B, flags, {}, {s.A, s.B, flags}, false);
    // Outside legacy mode the result is false even when a request went out, and last_A and last_B
    // keep their old values.
    if (!s.legacy) return false;
    r.last_A = s.A, r.last_B = s.B;
    return true;
}

// Expands one node and then, in legacy mode, its children, depth first. The recursion ends at
// fractions with fewer than two crossings, at fractions expanded elsewhere in the tree and at
// nodes that receive no children.
void reaction_path_add_children(ReactionNode* node) {
    if (!node) {
        assert_fail("rpp != NULL", __LINE__, __FILE__);
        return;
    }
    node->crossings = Nxings_tangle(node->p, node->q);
    if (params.Debug) message_printf("finding children of %d/%d (%d xings)", node->p, node->q, node->crossings);
    if (node->crossings < 2) {
        if (params.Debug) message_out(" unknot\n");
        return;
    }
    // Only the first expanded node of a fraction gets children; later ones stay leaves, which
    // stops cycles and repeated requests. Nodes that merely wait their turn do not count, or two
    // equal siblings would block each other.
    for (const auto& other : reaction_paths.nodes)
        if (other.get() != node && other->expanded && other->p == node->p && other->q == node->q) {
            if (params.Debug) message_out(" already seen\n");
            return;
        }
    // The mark must be set before the recursion below, so that a descendant with the same fraction
    // finds it.
    node->expanded = true;
    // The limit never exceeds the node's own crossing number: with a tree limit of 7, a node of 5
    // crossings asks for 5.
    const int32_t limit = std::min(tree_limit, node->crossings);
    const int32_t flags = 1 | common_flags(true);
    reaction_paths.receiving = node;
    send_request('B', "B", node->p, node->q, flags, {limit}, {node->p, node->q, flags, limit}, false);
    // The children are read as soon as the request returns, which only the legacy path provides
    // for.
    if (!sorvane.legacy) return;
    if (params.Debug) message_printf("adding %d children to %d/%d\n", static_cast<int>(node->children.size()), node->p,
                                     node->q);
    // The children may gain children of their own: a copy of the list.
    const std::vector<ReactionNode*> children = node->children;
    // Each call moves the receiving pointer to another node, so it no longer names this one
    // afterwards.
    for (ReactionNode* child : children) reaction_path_add_children(child);
}

void layout_reaction_tree() {
    // The root is the first node created and so heads the list; it alone spreads its children over
    // the full circle.
    if (!reaction_paths.nodes.empty()) layout(reaction_paths.nodes.front().get(), 0, 0, 0, 2 * M_PI);
}

void sorvane_reaction_path(int32_t p, int32_t q, int32_t max) {
    ReactionPathState& r = reaction_paths;
    r.nodes.clear();
    // Both pointers referred to nodes that have just been destroyed. The reset comes before the
    // file search, so a failed search leaves an empty tree.
    r.hovered = r.receiving = nullptr;
    if (!locate_bitfield_file()) return;
    const auto start = std::chrono::steady_clock::now();
    // Any negative maximum means the crossing number of the starting fraction.
    if (max < 0) max = Nxings_tangle(p, q);
    tree_limit = max;
    r.pan[0] = kFreshTreeMarker, r.pan[1] = r.pan[2] = 0;
    message_printf("Reaction pathway from N(%d/%d) to unknot, maximum crossing number of %d\n", p, q, max);
    reaction_path_add_children(new_node(p, q, nullptr));
    if (params.Debug) {
        for (const auto& node : r.nodes) {
            message_printf("%d/%d: ", node->p, node->q);
            for (const ReactionNode* child : node->children) message_printf("%d/%d: ", child->p, child->q);
            message_out("\n");
        }
    }
    // The layout waits for the finished tree, because each angle depends on how many children a
    // node has.
    layout_reaction_tree();
    set_interaction_mode(kReactionTreeMode);
    post_view_redisplay();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    message_printf("found rpath in %s (%f s)\n", format_duration(seconds).c_str(), seconds);
}

void reaction_path_memo(int32_t A, int32_t B, int32_t Z, int32_t V) {
    // Without a control panel nothing is recorded.
    if (!reaction_path_hooks.control_panel_exists || !reaction_path_hooks.control_panel_exists()) return;
    ReactionPathState& r = reaction_paths;
    for (const ReactionMemoEntry& e : r.memo)
        if (e.A == A && e.B == B && e.Z == Z && e.V == V) return;
    // A full memo drops its oldest entry: entries 1 to 5 move down to 0 to 4 and the new one takes
    // place 5.
    if (r.memo_count >= 6) {
        std::move(r.memo + 1, r.memo + 6, r.memo);
        r.memo[5] = {A, B, Z, V};
    } else {
        r.memo[r.memo_count] = {A, B, Z, V};
    }
    for (int k = 0; k < 6; ++k) {
        const ReactionMemoEntry& e = r.memo[k];
        // An entry with A = 0 counts as unused and gets an empty label.
        r.memo_labels[k] = e.A != 0 ? format_text("%d/%d <> %d/%d", e.A, e.B, e.Z, e.V) : std::string();
    }
    if (reaction_path_hooks.redisplay_panel) reaction_path_hooks.redisplay_panel();
    // The count goes on past 6; the test above needs only to know that the memo is full.
    ++r.memo_count;
}

std::string memo_button_command(int k) {
    // An index out of range is brought to the nearest end: -1 reads entry 0 and 9 reads entry 5.
    const ReactionMemoEntry& e = reaction_paths.memo[std::clamp(k, 0, 5)];
    return format_text("sorvane 3drp short %d %d %d %d", e.A, e.B, e.Z, e.V);
}

std::string path_to_unknot_command() {
    // The stored target is set to 1/1 as well, so the problem agrees with the command text.
    sorvane.Z = sorvane.V = 1;
    return format_text("sorv 3dr short %d %d 1 1", sorvane.A, sorvane.B);
}

void reaction_tree_solve_hovered() {
    ReactionNode* node = reaction_paths.hovered;
    // The root has no parent and so gives no step to solve.
    if (!node || !node->parent) return;
    SorvaneProblem& s = sorvane;
    // The step from parent to child becomes the problem A/B to Z/V. All four values must be in
    // place before the change is announced.
    s.A = node->parent->p, s.B = node->parent->q;
    s.Z = node->p, s.V = node->q;
    sorvane_problem_changed();
    if (sorvane_hooks.refresh_sliders) sorvane_hooks.refresh_sliders();
    if (reaction_path_hooks.redisplay_panel) reaction_path_hooks.redisplay_panel();
    // The tree mode is left before the solver starts.
    set_interaction_mode(0);
    sorvane_solve();
}

// The option handlers are local to this code, so they can be reached from outside only through the
// hooks set here.
void register_reaction_path_tools() {
    sorvane_hooks.distances = distances_option;
    sorvane_hooks.tzoo = tzoo_option;
    sorvane_hooks.rpdata = rpdata_option;
    sorvane_hooks.rpath = rpath_option;
    sorvane_hooks.distance_graph = graph_option;
    sorvane_hooks.name_mode = name_mode;
    sorvane_hooks.memo = reaction_path_memo;
}
