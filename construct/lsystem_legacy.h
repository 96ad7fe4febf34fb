// The legacy L-system engine: a system of its own that the constructor
// program "lsys" (construct/lsys_constructor.h) rewrites and draws.
//
// It is reached through `lsystem` after `lsystem old`. Rule keys are single
// characters other than digits; keywords are matched by abbreviation in the
// order axiom, delta, twopass, alpha, save, rules, init, anewsud. A count
// sends a request to the constructor with the flags, the check number, the
// count and both angles, followed by the axiom and each rule as words of
// their own, or, when the rules cannot travel as words (flag 1), by the
// name of a private scratch file that holds them in the bare form. The
// system is written as a script (read back by either engine it rebuilds the
// same system) or in the bare form (the axiom on one line, then one line
// "C TEXT" per rule).
#pragma once

#include <cstdint>
#include <string>

#include "core/registry.h"
#include "core/util_commands.h"

// The number the lsys constructor expects as its second argument, so that a
// program of another origin under the same name is not given requests it
// does not know (and this one is not run with a foreign caller's words).
constexpr int32_t kLsysCheckNumber = 1819507059;

// The first argument of a request: what the constructor receives.
constexpr int kLsysRulesOffLine = 1;   // the rules are in the file that follows
constexpr int kLsysDebug = 2;          // debugging traces
constexpr int kLsysNewsFile = 4;       // draw the NEWS move file whose path follows
constexpr int kLsysAnewsud = 8;        // the anewsud request with one count

constexpr int kLsysRuleSlots = 102;    // slot i holds the rule of character 33 + i

struct LSystemTable {
    OwnedText axiom;
    OwnedText rules[kLsysRuleSlots];
    double delta = 60.0;
    double alpha = 90.0;
    bool twopass = false;      // always keep the axiom and rules off the request
    int32_t last_count = 0;    // generations of the last request
};
extern LSystemTable lsys_table;

// The legacy command's body, with the handler arguments of `lsystem`.
void lsys_old_command(COMMAND_ARGS);

// True when the axiom and rules cannot go into a request as words: a '%',
// '&' or '\' in a text, or more than 500 characters in all.
bool lsys_check_rules();
// True when TEXT holds '%', '&' or '\'.
bool lsys_text_has_bad_character(const std::string& text);

// No axiom, no rules, delta 60 and alpha 90; twopass and the count stay.
void lsys_init();

// The system as a script (SCRIPT_FORM) or in the bare form: to the file
// NAME (".yws" added unless it ends so) when TO_FILE, else as reports.
void lsys_write_rules(const std::string& name, bool to_file, bool script_form);

// The bare form of the system, as written to a file.
std::string lsys_bare_form();

// The legacy branch of `news`: hands the NEWS move file NAME to the
// constructor, then centres the knot and moves it onto the lattice. False
// when the file does not open.
bool lsys_construct_from_file(const char* name);
