// The tangle calculator: a stack machine over the tangles of tangle.h whose
// program is a string of one-character operators. Characters push
// elementary and integer tangles, transform the top tangle, combine the
// top two, close a tangle, arrange six on an octahedron or place tangles
// into an installed template link; finished tangles are copied into the
// arena, replacing the current knot.
//
// Strings come from the `tangle` and `conway` commands, the constructors,
// the Sorvane tools and, one key at a time, the calculator's page of the
// control panel, while which the view shows the whole stack (interaction
// mode 4).
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "tangles/tangle_template.h"

// The settings `tangle push` saves and `tangle pop` restores.
struct TangleCalcSettings {
    uint32_t padding = 0;
    double tgvas = 0, tgspace = 0, tgfuzz = 0, tg1offset = 0, tgzlow = 0, tgzhigh = 0;
};

constexpr int kParenthesisTerms = 21;

struct TangleCalcState {
    // A parenthesised number under way: "(n)", "(p/q)" or "(a,b,...)".
    bool in_parentheses = false;
    int64_t number = 0;   // the digits of the current term
    int sign = 1;
    int32_t numerator = 0;   // set by '/'
    bool slash = false;
    bool comma = false;
    int term_count = 0;
    int32_t terms[kParenthesisTerms] = {};

    bool duplicate_missing = false;   // '`': the next short operator duplicates the top
    bool nothing_output = false;      // no tangle reached the arena yet in this string
    bool template_copy = false;       // the copy does not centre a template's result
    bool view = false;                // the calculator view shows the stack

    // The installed templates in installation order; next and prev of each
    // record link them too.
    std::list<TangleTemplate> templates;
    std::string template_suffix;      // of the template file names; empty: none

    std::vector<TangleCalcSettings> settings_stack;

    // Services above this layer, filled by the composition root; empty,
    // the copy leaves the knot unjittered and the template check leaves the
    // bead masses alone.
    void (*jitter)(double amount) = nullptr;
    void (*set_bead_masses)(bool on) = nullptr;
};
extern TangleCalcState tcalc;

// The calculator's reserved characters: no template may take one of them.
constexpr const char* kReservedTangleLetters = "e><#*rxy@_0i?co!~zZ+-.,ND";

// One operator: 1 when it completed, 0 when it failed or when the '`'
// mechanism duplicated tangles for it (a running string stops either way).
int tcalc_step(int c);
// A whole string: the META store cleared, stopped at the first failed step,
// and closed with 'N' when it ran to its end, copied nothing to the arena
// and the calculator view is off. The second argument is not used.
void tcalc_run_string(const char* text, int unused = 0);
// Every character with `silent` set, failures not stopping it; the flags
// are left alone. False when a step failed.
bool tcalc_run_quiet(const char* text);
// The rational tangle p/q, run silently (the Sorvane panels).
void tcalc_run_rational(int32_t p, int32_t q);
// The calculator's panel page: a key, and entering and leaving the page.
void tcalc_key(int32_t key);
void tcalc_panel_enter();
void tcalc_panel_leave();
// What an operator that needs `needed` tangles does with fewer: the '`'
// mechanism (duplicating the top tangle) or the count message ("at least",
// or exact for 'c' and template letters). 0 refused, 1 enough tangles, 2
// enough after duplicating (the operator runs, but its step answers 0).
int tcalc_check_count(int c, bool at_least, int needed);
// Copies the top n tangles into the arena, replacing the knot, and pops
// them. False after a report, with the arena and the stack unchanged.
bool tangle_copy_to_arena(int n);
void tangle_stack_print();

// Templates (tangle_templates.cpp).
// The arena's link and its tangle holders as the template of text's first
// letter ('t' when empty).
void tangle_template_install(const char* text);
// The template file of a Conway base-shape letter ("8*" gives 8stpoly.k),
// installed under that letter; null when there is none or it failed.
TangleTemplate* tangle_template_load(char letter);
TangleTemplate* tangle_template_find(char letter);
// What the Sorvane front end needs of template 's'; false after a report.
bool tangle_template_check();
void tangle_template_list();

// tangle,tang and conway
void register_conway_commands();
