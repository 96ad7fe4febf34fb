/*
 * Carries out the commands that delete, keep, duplicate, open, close, hide, size and report on the
 * components of the arena. A handler gets its words and numbers already parsed; most of those that
 * take a component name resolve it through component_selector(), then change the component records
 * directly or pass the work to a function that does. Removing a component goes through a Knot,
 * which captures the arena, drops the filament and is installed again. The arena is the shared
 * state, with params holding copies of its counts and the flags that record a change. In the
 * argument arrays words[0] is the command itself, so words[k + 1] belongs to ivals[k], rvals[k]
 * and kinds[k].
 */
#include "construct/components.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "construct/duplicate.h"
#include "construct/reap.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "model/load.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "dynamics/bead_deletion.h"
#include "dynamics/cylinder_pairs.h"
#include "model/arena.h"
#include "model/knot.h"
#include "model/knot_memory.h"
#include "model/refine.h"
#include "render/cross_sections.h"
#include "render/colours.h"
#include "render/tube.h"
#include "invariants/gauss_code.h"
#include "tangles/holders.h"

namespace {

// Words that are never looked up as component names, so a component with such a name can't be
// picked by it. They are compared whole: a shortened form counts only if it is listed itself, as
// down and rrob are.
const char* const kSelectorKeywords[] = {"all",  "bead",   "us-bead",  "minaccel", "downto",
                                         "down", "rrob",   "rrobin",   "open",     "random",
                                         "collapse", "largest", "last", "toggle"};

bool is_selector_keyword(const char* word) {
    for (const char* k : kSelectorKeywords)
        if (strcmp(word, k) == 0) return true;
    return false;
}

// What the selector made of a first argument.
enum class Selected {
    none,      // not a word: the command reads it as a number
    keyword,   // a selector keyword: the command's own word handling
    name,      // a component name: index holds its index
    unknown,   // no such component, already reported: the command stops
};

// The word is looked at only when the first argument is text. index is meaningful only for
// Selected::name.
Selected select_component(int nargs, const unsigned char* kinds, const char* word, int& index) {
    if (nargs < 1 || kinds[0] != kKindText) return Selected::none;
    if (is_selector_keyword(word)) return Selected::keyword;
    return component_selector(word, &index) ? Selected::name : Selected::unknown;
}

// last is inclusive: a component from bead 4 to bead 9 has 6 beads.
int bead_count_of(int c) { return arena.components[c].last - arena.components[c].first + 1; }

void refresh_mirrors() {
    params.nbeads = arena.bead_count;
    params.ncomps = arena.component_count;
}

}  // namespace

// A keyword returns false without a message and leaves out alone, whereas an unknown name is
// reported and sets it to -1. With a null out the question is only whether the word could be a
// name, and no lookup is made. If two components share a name, the lower index wins.
bool component_selector(const char* word, int* out) {
    if (is_selector_keyword(word)) return false;
    if (!out) return true;
    for (int c = 0; c < arena.component_count; ++c) {
        const char* name = arena.components[c].name;
        if (name[0] && strcmp(name, word) == 0) {
            *out = c;
            return true;
        }
    }
    *out = -1;
    complainf("no component with name `%s'", word);
    return false;
}

// Deletes by word ("all", "last") or by index; callers that hold an index pass an empty word. A
// count of 0 is refused, so internal callers pass 1.
void delete_components(int index, const char* word, int argument_count) {
    if (argument_count == 0) {
        complain("needs an argument");
        return;
    }
    if (abbrev_match(word, "all")) {
        undo_checkpoint();
        // The knot is gone, and its name with it: a knot made next names
        // itself or stays unnamed.
        clear_arena_for_new_knot();
        tangle_holders_set_unused();
        arena.cluster_count = 0;
        knot_changed();
        return;
    }
    // In an empty arena this gives -1, which the range check below catches and reports.
    if (abbrev_match(word, "last")) index = arena.component_count - 1;
    if (index < 0 || index >= arena.component_count) {
        if (arena.component_count == 0)
            complain("!nothing to delete: the knot has no components");
        else
            complain_printf("!no component %d to delete: the components are numbered 0 to %d",
                            index, arena.component_count - 1);
        return;
    }
    // Taken only after the index has passed its check, so a refused call adds no checkpoint.
    undo_checkpoint();
    Knot knot;
    knot.capture_arena();
    knot.delete_filament(index);
    // If the reduced knot can't be installed, the hues and change flags below are left as they
    // were.
    if (!knot.install_arena()) return;
    spread_component_hues();
    params.dirty = 1;
    knot_changed();
}

void keep_component(int index, int argument_count) {
    if (argument_count == 0) {
        complain("!needs an argument");
        return;
    }
    if (index < 0 || index >= arena.component_count) {
        complainf_int("!invalid parameter `%d", index);
        return;
    }
    undo_checkpoint();
    Knot knot;
    knot.capture_arena();
    knot.keep_filament(index);
    knot.install_arena();
}

void delete_selected_components(int keep) {
    undo_checkpoint();
    // Runs from the highest index down, so a deletion does not shift the components still to be
    // visited. With 1 and 3 selected out of four, keep = 0 deletes 3 and then 1, while keep = 1
    // deletes 2 and then 0.
    for (int c = arena.component_count - 1; c >= 0; --c) {
        const bool selected = (arena.components[c].flags & kComponentSelected) != 0;
        if (selected != (keep != 0)) delete_components(c, "", 1);
    }
}

// A value of 1 closes and 0 opens; the listing, "info" and "toggle" ignore it. Listings return
// early, so they don't mark the knot as changed.
void set_components_open_closed(int value, const char* word1, const char* word2, int i1, int i2,
                                int i3, int argument_count) {
    const int n = arena.component_count;
    if (argument_count == 0) {
        for (int c = 0; c < n; ++c) {
            message_printf_int("Component #%d is ", c);
            message_out(arena.components[c].closed ? "closed.  " : "opened.  ");
            if ((c + 1) % 3 == 0) message_out("\n");
        }
        message_out("\n");
        return;
    }
    if (abbrev_match(word1, "all")) {
        for (int c = 0; c < n; ++c) arena.components[c].closed = value;
    } else if (abbrev_match(word1, "info")) {
        // Each line has the form of a close or open command, so the output can be run again to
        // restore the present state.
        for (int c = 0; c < n; ++c)
            message_printf_int(arena.components[c].closed ? "close %d\n" : "open %d\n", c);
        return;
    } else if (abbrev_match(word1, "toggle")) {
        for (int c = 0; c < n; ++c) arena.components[c].closed = !arena.components[c].closed;
    } else if (argument_count == 1) {
        if (i1 >= 0 && i1 < n) arena.components[i1].closed = value;
    } else if (argument_count == 2 || (argument_count == 3 && abbrev_match(word2, "to"))) {
        const int last_word_value = argument_count == 3 ? i3 : i2;
        // The ends may come in either order and are cut to the existing components: 5 and 2 with
        // four components covers 2 to 3. If nothing is left, lo exceeds hi and the loop does
        // nothing.
        const int lo = std::max(std::min(i1, last_word_value), 0);
        const int hi = std::min(std::max(i1, last_word_value), n - 1);
        for (int c = lo; c <= hi; ++c) arena.components[c].closed = value;
    } else {
        complainf("!unknown option `%s'", word1);
        return;
    }
    params.dirty = 1;
    params.locdirty = 1;
}

namespace {

// ---- delete

int bead_with_least_force() {
    int best = -1;
    double least = 0;
    for (int b = 0; b < arena.bead_count; ++b) {
        const double f = vec3_length(arena.bead_force[b]);
        if (best < 0 || f < least) {
            best = b;
            least = f;
        }
    }
    return best;
}

void delete_down_to(int i2) {
    // A negative number says how many beads to take away, but never aims below 5: -20 turns 100
    // beads into 80, while -10 with 12 beads aims at 5 rather than 2.
    const int target = i2 >= 0 ? i2 : std::max(5, arena.bead_count + i2);
    if (params.dbfail < 1) return;
    int refused = 0;
    while (arena.bead_count > target) {
        // Refusals are added up over the whole run, not only in a row. Without this limit the loop
        // would never end once no bead can be deleted.
        if (!delete_bead(random_int(0, arena.bead_count), 0) && ++refused >= params.dbfail) break;
    }
}

void delete_round_robin() {
    const int start = random_int(0, arena.bead_count);
    // The bound is read afresh each time and shrinks with every deletion. If 100 beads all give
    // way one by one, the loop stops after 50; as later beads move down, stepping on by one passes
    // over every second bead.
    for (int i = 0; i < arena.bead_count; ++i) delete_bead((start + i) % arena.bead_count, 0);
}

// Names are settled first, then keywords and numbers. The unknown-name exit changes nothing, so
// the copies in params need refreshing only on the other paths.
void delete_command(COMMAND_ARGS) {
    int index = 0;
    const Selected s = select_component(nargs, kinds, words[1], index);
    if (s == Selected::unknown) return;
    if (s == Selected::name) {
        delete_components(index, "", nargs);
        refresh_mirrors();
        return;
    }
    const char* w = words[1];
    const int i1 = ivals[0], i2 = ivals[1];
    if (params.Debug) fprintf(stderr, "which = %d, which2 = %d, what = %s\n", i1, i2, w);
    // The bead number is the second argument here, hence i2 and the demand for exactly two
    // arguments.
    if (abbrev_match(w, "bead") || strcmp(w, "us-bead") == 0) {
        if (nargs == 2)
            delete_bead(i2, strcmp(w, "us-bead") == 0);
        else
            complain("!missing bead number");
    } else if (abbrev_match(w, "minaccel")) {
        const int b = bead_with_least_force();
        if (b >= 0) delete_bead(b, 0);
    } else if (abbrev_match(w, "downto")) {
        delete_down_to(i2);
    } else if (abbrev_match(w, "rrobin")) {
        delete_round_robin();
    } else if (abbrev_match(w, "open")) {
        reap_open_components();
    } else if (abbrev_match(w, "random")) {
        delete_components(random_int(0, arena.component_count), "", 1);
    } else if (abbrev_match(w, "collapse")) {
        collapse_beads(nargs, rvals[1]);
    } else if (strcmp(w, "largest") == 0 || strcmp(w, "toggle") == 0) {
        // Keywords of the selector that mean nothing to delete; read as an
        // index they would delete component 0.
        complainf("!unknown option `%s'", w);
    } else {
        // Plain numbers, "all" and "last" end up here, and so does a call without arguments, which
        // delete_components() answers with its complaint.
        delete_components(i1, w, nargs);
    }
    refresh_mirrors();
}

// ---- keep, duplicate

void keep_command(COMMAND_ARGS) {
    if (nargs == 0) {
        message_out("Usage:\n");
        message_out("       keep COMPONENT_NUMBER\n");
        message_out("       keep COMPONENT_NAME\n");
        message_out("       keep last\n");
        message_out("       keep longest\n");
        message_out("       keep shortest\n");
        return;
    }
    if (kinds[0] == kKindInteger) {
        keep_component(ivals[0], 1);
        return;
    }
    if (kinds[0] != kKindText) return;
    const char* w = words[1];
    // These two words are tested before any name lookup and so hide components that bear them.
    // Comparison is strict, so among equal lengths the lowest index is kept.
    const bool longest = strcmp(w, "longest") == 0;
    if (longest || strcmp(w, "shortest") == 0) {
        if (arena.component_count == 0) return;
        int best = 0;
        for (int c = 1; c < arena.component_count; ++c) {
            const int n = bead_count_of(c), m = bead_count_of(best);
            if (longest ? n > m : n < m) best = c;
        }
        keep_component(best, 1);
        return;
    }
    // "last" is a selector keyword, which component_selector() turns down without a message, so it
    // has to be handled before the lookup.
    if (strcmp(w, "last") == 0) {
        if (arena.component_count > 0) keep_component(arena.component_count - 1, 1);
        return;
    }
    int index = 0;
    if (component_selector(w, &index)) keep_component(index, 1);
}

void duplicate_command(COMMAND_ARGS) {
    int index = 0;
    const Selected s = select_component(nargs, kinds, words[1], index);
    if (s == Selected::unknown) return;
    if (s == Selected::name)
        duplicate_components("", index);
    else
        duplicate_components(words[1], ivals[0]);
}

// ---- open, close

void close_command(COMMAND_ARGS) {
    set_components_open_closed(1, words[1], words[2], ivals[0], ivals[1], ivals[2], nargs);
}

void open_command(COMMAND_ARGS) {
    set_components_open_closed(0, words[1], words[2], ivals[0], ivals[1], ivals[2], nargs);
}

// ---- hide, unhide

void set_hidden(int c, bool hide) {
    uint32_t& flags = arena.components[c].flags;
    const uint32_t before = flags;
    flags = hide ? flags | kComponentHidden : flags & ~kComponentHidden;
    // Marked dirty only on a real change, so hiding what is already hidden costs no update.
    if (flags != before) params.dirty = 1;
}

// Writes the count first and then the indices on one line, with names in brackets where there are
// any: "2 hidden components", then "1, 4 (ring)".
void list_hidden() {
    int count = 0;
    for (int c = 0; c < arena.component_count; ++c)
        if (arena.components[c].flags & kComponentHidden) ++count;
    message_printf_int("%d hidden component", count);
    message_out(count == 1 ? "\n" : "s\n");
    if (count == 0) return;
    bool first = true;
    for (int c = 0; c < arena.component_count; ++c) {
        if (!(arena.components[c].flags & kComponentHidden)) continue;
        if (!first) message_out(", ");
        first = false;
        message_printf_int("%d", c);
        if (arena.components[c].name[0]) message_printf_str(" (%s)", arena.components[c].name);
    }
    message_out("\n");
}

void hide_command(COMMAND_ARGS) {
    // One handler serves both commands, and the command word tells them apart. "toggle" and the
    // listing without arguments act the same under either.
    const bool hide = strcmp(words[0], "hide") == 0;
    if (arena.component_count == 0) {
        message_out("nothing to hide (or unhide)\n");
        return;
    }
    if (nargs == 0) {
        list_hidden();
        return;
    }
    const char* w = words[1];
    if (nargs == 1) {
        if (strcmp(w, "all") == 0) {
            for (int c = 0; c < arena.component_count; ++c) set_hidden(c, hide);
        } else if (strcmp(w, "toggle") == 0) {
            for (int c = 0; c < arena.component_count; ++c)
                set_hidden(c, !(arena.components[c].flags & kComponentHidden));
        } else if (kinds[0] == kKindText) {
            int index = 0;
            if (component_selector(w, &index)) set_hidden(index, hide);
        } else if (kinds[0] == kKindInteger) {
            if (ivals[0] < 0 || ivals[0] >= arena.component_count)
                complainf_int("!bad value (%d) for component number", ivals[0]);
            else
                set_hidden(ivals[0], hide);
        } else {
            complain("!incorrect usage of command");
        }
        return;
    }
    if ((nargs == 2 || nargs == 3) && strcmp(w, "nbeads") == 0) {
        // One number asks for that exact bead count, two give a range with both ends included, in
        // either order: 20 10 means 10 to 20.
        const int lo = nargs == 2 ? ivals[1] : std::min(ivals[1], ivals[2]);
        const int hi = nargs == 2 ? ivals[1] : std::max(ivals[1], ivals[2]);
        if (!hide) message_out("un");
        if (nargs == 2)
            message_printf_int("hiding components with %d beads\n", lo);
        else
            message_printf("hiding components with %d <= nbeads <= %d\n", lo, hi);
        for (int c = 0; c < arena.component_count; ++c) {
            const int n = bead_count_of(c);
            if (n >= lo && n <= hi) set_hidden(c, hide);
        }
        return;
    }
    complain("!incorrect usage of command");
}

// ---- per-component values: cyl-rad, twist, ncur, nseg

enum class Field { radius, twist, curves, segments };

// Radius and twist take the real value, the two counts the integer one; callers pass both and the
// field decides.
void set_field(int c, Field field, int ival, double rval) {
    ComponentRecord& r = arena.components[c];
    switch (field) {
    case Field::radius: r.cyl_radius = rval; break;
    case Field::twist: r.twist = rval; break;
    case Field::curves: r.ncur = ival; break;
    case Field::segments: r.nseg = ival; break;
    }
}

void per_component_values(Field field, COMMAND_ARGS) {
    // Besides reporting the missing value, this keeps nargs from being zero in the c % nargs
    // below.
    if (nargs == 0) {
        complain("!needs at least one parameter");
        return;
    }
    int index = 0;
    const Selected s = select_component(nargs, kinds, words[1], index);
    if (s == Selected::unknown) return;
    if (s == Selected::name) {
        if (nargs < 2) {
            complain("!missing parameter");
            return;
        }
        set_field(index, field, ivals[1], rvals[1]);
    } else {
        // The values are dealt out in turn and start over when they run out: 0.2 0.4 over three
        // components gives 0.2, 0.4 and 0.2.
        for (int c = 0; c < arena.component_count; ++c) set_field(c, field, ivals[c % nargs], rvals[c % nargs]);
    }
    switch (field) {
    case Field::radius: arena.per_component_radius = true; break;
    case Field::twist: params.itw = 1; break;
    case Field::curves:
    case Field::segments: arena.per_component_resolution = true; break;
    }
    if (field == Field::curves || field == Field::segments) {
        // Limits every component, even when only one was named. Counts are first cut to the
        // maximum, then raised to at least 1 curve and 2 segments, so 0 or a negative number ends
        // as 1 or 2.
        for (int c = 0; c < arena.component_count; ++c) {
            ComponentRecord& r = arena.components[c];
            r.ncur = std::min(r.ncur, max_curve_count());
            r.nseg = std::min(r.nseg, max_segment_count());
            if (r.ncur < 2) r.ncur = 1;
            if (r.nseg < 3) r.nseg = 2;
        }
    }
    params.dirty = 1;
}

void cyl_rad_command(COMMAND_ARGS) { per_component_values(Field::radius, words, ivals, rvals, kinds, nargs); }
void twist_command(COMMAND_ARGS) { per_component_values(Field::twist, words, ivals, rvals, kinds, nargs); }
void ncur_command(COMMAND_ARGS) { per_component_values(Field::curves, words, ivals, rvals, kinds, nargs); }
void nseg_command(COMMAND_ARGS) { per_component_values(Field::segments, words, ivals, rvals, kinds, nargs); }

// ---- allocate

// Sizes are 32-bit counts with room for the arrays' spare entries: a word
// beyond that would be clamped into a request for all memory.
constexpr double kLargestArenaSize = INT32_MAX - 5;

void allocate_command(COMMAND_ARGS) {
    // Lowered on entry so that a request left from earlier can't trigger the recall at the end;
    // only the allocation made by this call counts.
    arena.alloc_pending = false;
    const char* w = words[1];
    // Used as an index: 1 when a word such as "beads" comes before the size, 0 when the size
    // stands first.
    const int size_word = abbrev_match(w, "components") || strcmp(w, "comps") == 0 || abbrev_match(w, "beads");
    // The test reads the real value because the integer one can't represent a size beyond its own
    // range.
    if (nargs > size_word && !(kinds[size_word] & kKindText) && std::fabs(rvals[size_word]) > kLargestArenaSize) {
        complainf("!size `%s' is out of range", words[size_word + 1]);
        return;
    }
    if (abbrev_match(w, "components") || strcmp(w, "comps") == 0)
        allocate_components(ivals[1], nargs - 1);
    else if (abbrev_match(w, "beads"))
        allocate_beads(ivals[1], nargs - 1);
    else
        allocate_beads(ivals[0], nargs);
    if (arena.alloc_pending) {
        arena.alloc_pending = false;
        recall(".alloc", false, true, false);
    }
}

// ---- small commands

void glue_handler(COMMAND_ARGS) { glue_command(words[1], words[2], ivals[0], ivals[1], nargs); }

void pairs_command(COMMAND_ARGS) { cylinder_info_command(words[1], ivals[1], nargs, rvals[2]); }

void split_command(COMMAND_ARGS) { split_cylinders(words[1], ivals[1], ivals[2], nargs, rvals[0]); }

void rsplit_command(COMMAND_ARGS) {}

void new_command(COMMAND_ARGS) { knot_changed(); }

void zero_command(COMMAND_ARGS) { zero_velocities_and_forces(); }

void liz_command(COMMAND_ARGS) {
    // The builder is shared, so points of an earlier run must go first. Each component then has to
    // be ended before the next one's points are added, or the two would run together.
    gauss_code_clear();
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int b = r.first; b <= r.last; ++b)
            gauss_code_add_point(arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]);
        gauss_code_end_component();
    }
    const std::string code = gauss_code_compute();
    // view is read only after the computation; a negative value means that no usable projection
    // was found, so nothing is printed or written.
    if (gauss_code_builder.view < 0) {
        complain(kNoPlanarDiagram);
        return;
    }
    message_out(code + "\n");
    if (nargs >= 1) {
        SafeFile file;
        // The code has already been printed by now, so a file that can't be opened loses only the
        // copy on disk.
        if (!file.open(words[1])) return;
        fprintf(file.stream(), "%s\n", code.c_str());
        file.finish(true);
    }
}

void bead_command(COMMAND_ARGS) {
    const int n = ivals[0];
    if (n < 0 || n >= arena.bead_count) {
        complainf_int("!no bead with index %d", n);
        return;
    }
    const double* p = arena.bead_pos[n];
    message_printf("%f %f %f\n", p[0], p[1], p[2]);
}

}  // namespace

void register_component_commands() {
    // Gives the cross-section code the same name lookup, so names and reserved words mean the same
    // there as in these commands.
    cross_sections.component_selector = component_selector;
    register_command("delete,del,dele", delete_command);
    register_command("duplicate,dupl,dup", duplicate_command);
    register_command("close", close_command);
    register_command("open", open_command);
    register_command("cyl-rad", cyl_rad_command);
    register_command("allocate,alloc,all,allo", allocate_command);
    register_command("twist", twist_command);
    register_command("keep", keep_command);
    register_command("glue", glue_handler);
    register_command("pairs", pairs_command);
    register_command("hide,unhide", hide_command);
    register_command("split", split_command);
    register_command("rsplit", rsplit_command);
    register_command("new", new_command);
    register_command("ncur", ncur_command);
    register_command("nseg", nseg_command);
    register_command("zero", zero_command);
    register_command("refine", refine_command);
    // The only command in this list registered with an effect flag, since it writes a file when
    // given a name.
    register_command("liz", liz_command, kEffectWritesFiles);
    register_command("bead,beadInfo", bead_command);
}

// Adds an open component of two beads from a to b. Room for both beads and the record is checked
// before anything is written, so a full arena is left unchanged, without a message.
void add_segment_component(const double* a, const double* b) {
    if (arena.bead_count + 2 > arena.bead_capacity || arena.component_count >= arena.component_capacity)
        return;
    const int32_t first = arena.bead_count;
    vec3_copy(arena.bead_pos[first], a);
    vec3_copy(arena.bead_pos[first + 1], b);
    arena.bead_count += 2;
    ComponentRecord& r = arena.components[arena.component_count++];
    // With 10 beads present the new ones are 10 and 11, and the count becomes 12. The name is
    // cleared because the slot may still hold that of a deleted component.
    r.first = first;
    r.last = first + 1;
    r.closed = 0;
    r.name[0] = '\0';
    if (params.auto_colour)
        spread_component_hues();
    else
        auto_colour_components(false);
    // Runs once the counts and the new record are in place, since it goes over all components and
    // must find this one too.
    relink_all_components();
    params.dirty = 1;
    knot_changed();
}
