// Calculator templates: a link with tangle holders, installed under one
// calculator letter, into whose holders that letter places the top
// tangles of the stack. The Conway base shapes' letters load their links
// from the installation's template files on first use.
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "model/arena.h"
#include "model/load.h"
#include "tangles/conway_parser.h"
#include "tangles/holders.h"
#include "tangles/sorvane_zoo.h"
#include "tangles/tangle_calc.h"

// The result points into tcalc.templates itself, so changes made through it alter the installed
// template. Null means that no template has this letter, which callers use to choose between
// installing, loading and complaining.
TangleTemplate* tangle_template_find(char letter) {
    for (TangleTemplate& t : tcalc.templates)
        if (t.letter == letter) return &t;
    return nullptr;
}

// Copies the current link from the arena and the holders from tangle_holders into the template for
// the letter. The checks that refuse come before the first change to the list, so a refused link
// leaves the installed templates as they were.
void tangle_template_install(const char* text) {
    const TangleHolderState& h = tangle_holders;
    if (h.count < 1) return complain("!need at least one tangle holder");
    if (arena.component_count < 2)
        return complainf_int("!too few components (%d) to install as tangle template",
                             arena.component_count);
    // Holder beads are indices into the template's per-bead arrays, which get arena.bead_count
    // entries, so the valid range is 0 to bead_count - 1.
    for (int i = 0; i < h.count; ++i)
        for (int32_t bead : h.table[i].bead)
            if (bead < 0 || bead >= arena.bead_count)
                return complainf_int2("!bad value of %d for bead index in tangle holder %d", bead, i);

    // Only the first character counts; a null or empty text selects `t'.
    char letter = text && text[0] ? text[0] : 't';
    // A reserved letter does not refuse the link. It is installed under `t' instead, replacing a
    // template already there.
    if (strchr(kReservedTangleLetters, letter)) {
        message_printf("`%c' is a reserved tangle command\n", letter);
        letter = 't';
    }
    // A letter the lookup knows must have as many holders as its shape has vertices. With 6
    // vertices and 5 holders, for example, the link goes to `t'; a lookup result of 0 sets no
    // demand.
    if (letter >= 'a' && letter <= 'k') {
        const int vertices = conway_symbol_lookup(nullptr, letter);
        if (vertices && vertices != h.count) {
            message_printf("command `%c' expects %d tangle holders, current link has %d\n", letter,
                           vertices, h.count);
            letter = 't';
        }
    }

    // An existing template is refilled in place, which keeps its next and prev links valid.
    TangleTemplate* t = tangle_template_find(letter);
    if (t) {
        if (params.verbose) message_out("overwriting previous template...\n");
    } else {
        // The tail is taken before emplace_back, since back() would afterwards be the new element.
        // The links are plain addresses of elements, so the container must not move them when it
        // grows.
        TangleTemplate* tail = tcalc.templates.empty() ? nullptr : &tcalc.templates.back();
        t = &tcalc.templates.emplace_back();
        t->prev = tail;
        if (tail) tail->next = t;
    }
    t->letter = letter;
    t->holders.assign(h.table.begin(), h.table.begin() + h.count);
    t->positions.resize(arena.bead_count);
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) t->positions[b][k] = arena.bead_pos[b][k];
    t->first.resize(arena.component_count);
    t->last.resize(arena.component_count);
    t->closed.resize(arena.component_count);
    for (int c = 0; c < arena.component_count; ++c) {
        t->first[c] = arena.components[c].first;
        t->last[c] = arena.components[c].last;
        t->closed[c] = arena.components[c].closed;
    }
    // One empty slot per bead; this also drops pointers left by an earlier use of an overwritten
    // template.
    t->bead_nodes.assign(arena.bead_count, nullptr);
    // Run after the copying, so the template holds the link as it was before these commands.
    execute_line(std::string("name init"));
    execute_line(std::string("meta -init"));
    if (params.verbose)
        message_printf("current link installed as tangle template with tangle calculator command `%c'\n",
                       letter);
}

// The link travels through the arena and tangle_holders, where tangle_template_install picks it
// up. Null is returned for a letter without a shape, a failed load, a wrong holder count or a
// refused installation.
TangleTemplate* tangle_template_load(char letter) {
    std::string shape;
    const int vertices = conway_symbol_lookup(&shape, letter);
    if (!vertices) return nullptr;
    // The replacement of `*' covers the whole name, suffix included: a shape `6*' gives a name
    // beginning `6stpoly'.
    std::string name = shape + "tpoly" + tcalc.template_suffix + ".k";
    for (char& c : name)
        if (c == '*') c = 's';
    // Cleared first, so that holders left from earlier work are not taken for the file's own.
    tangle_holders.count = 0;
    TangleTemplate* loaded = nullptr;
    if (load_knot_file(name.c_str(), " ", 1)) {
        if (tangle_holders.count != vertices) {
            complain_printf("!file `%s' loaded, but has wrong number of tangle holders (has %d, expecting %d)",
                            name.c_str(), tangle_holders.count, vertices);
        } else {
            const char text[2] = {letter, '\0'};
            tangle_template_install(text);
            // The installation returns nothing and may refuse or fall back to `t', so success is
            // judged by looking the letter up again.
            TangleTemplate* installed = tangle_template_find(letter);
            if (installed && installed->holders.size() == static_cast<size_t>(vertices)) loaded = installed;
        }
    }
    // Cleared after failure as well as success; the template has its own copies of the holders.
    tangle_holders.count = 0;
    return loaded;
}

// Requires template `s' with exactly two holders, then applies the bead mass option to it.
bool tangle_template_check() {
    TangleTemplate* t = tangle_template_find('s');
    if (!t) {
        complain("!tangle template `s' not installed");
        return false;
    }
    if (t->holders.size() != 2) {
        complainf_int("!tangle template has wrong number (%d) of tangle holders",
                      static_cast<int>(t->holders.size()));
        return false;
    }
    const bool masses = sorvane_bead_mass_option();
    if (tcalc.set_bead_masses) tcalc.set_bead_masses(masses);
    // The first holder's mass is the opposite of the option, and is rewritten in the stored
    // template at every successful check.
    t->holders[0].mass = masses ? 0 : 1;
    return true;
}

void tangle_template_list() {
    for (const TangleTemplate& t : tcalc.templates)
        message_printf("template: command: %c, nhold: %d\n", t.letter, static_cast<int>(t.holders.size()));
    message_printf("number of installed tangle templates is %d\n", static_cast<int>(tcalc.templates.size()));
}
