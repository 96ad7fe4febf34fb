/*
 * Keeps the legacy engine's own table of axiom, rules and angles and has the external constructor
 * "lsys" do the rewriting and drawing. `lsys_old_command` edits the table or asks for a
 * production, whose rules go along as words when they are short and plain and in a scratch file
 * otherwise. The bare text form serves both that scratch file and the files saved by `rules`. NEWS
 * move files are drawn by the same constructor, which is given only their path.
 */
#include "construct/lsystem_legacy.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "construct/external_constructors.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "model/display_link.h"

// Separate from `lsystem_state`, so rules set under one engine are unknown to the other.
LSystemTable lsys_table;

namespace {

constexpr int kFirstKey = 33;          // '!'
constexpr size_t kLineBudget = 500;    // what the rules may take on a request

// The inverse of the `key - kFirstKey` used when a rule is set: F is 70, so its rule is in slot
// 37.
char key_of_slot(int slot) { return static_cast<char>(kFirstKey + slot); }

// Six decimals at most reach the constructor: an angle of 0.0000001 travels as 0.000000.
std::string real_word(double value) { return format_text("%f", value); }

// A word of the script form. The interpreter keeps a quoted word whole, so
// a text with a blank, ';' or '%' is quoted to come back as it was; a text
// that holds a double quote came from an unquoted word and is written as it
// was typed.
std::string script_word(const std::string& text) {
    // The double quote is looked for first, since wrapping such a text in quotes would end the
    // word too early.
    if (text.find('"') == std::string::npos && text.find_first_of(" ;%") != std::string::npos)
        return "\"" + text + "\"";
    return text;
}

// Sends the request for N generations to the constructor.
void request_production(int32_t n) {
    LSystemTable& t = lsys_table;
    // The check stands first so that its debugging output appears even when `twopass` already
    // forces the file.
    const bool off_line = lsys_check_rules() || t.twopass;
    const int flags = (params.Debug ? kLsysDebug : 0) | (off_line ? kLsysRulesOffLine : 0);
    std::vector<std::string> args = {std::to_string(flags), std::to_string(kLsysCheckNumber),
                                     std::to_string(n), real_word(t.delta), real_word(t.alpha)};
    // Noted before anything can fail, so a later `+1` counts on from this request even if it came
    // to nothing.
    t.last_count = n;
    // The rules that cannot travel as words go in a private scratch file
    // made for this request alone, whose name follows the angles.
    std::string rules_file;
    if (off_line) {
        rules_file = temp_file_name() + "-lsys-rules";
        FILE* f = create_temp_file(rules_file, "w");
        if (!f) {
            complainf("!can't write the rules to `%s'", rules_file.c_str());
            return;
        }
        const std::string bare = lsys_bare_form();
        const bool written = fputs(bare.c_str(), f) >= 0;
        // The close comes first in the test, so the file is closed even when the write failed.
        if (!close_file_checked(f) || !written) {
            complainf("!can't write the rules to `%s'", rules_file.c_str());
            std::remove(rules_file.c_str());
            return;
        }
        args.push_back(rules_file);
    } else {
        args.push_back(*t.axiom);
        // Key and text go as two words, which gives the odd total, axiom included, that the
        // constructor insists on.
        for (int slot = 0; slot < kLsysRuleSlots; ++slot)
            if (t.rules[slot]) {
                args.push_back(std::string(1, key_of_slot(slot)));
                args.push_back(*t.rules[slot]);
            }
    }
    if (params.Debug) {
        std::string line = "construct lsys";
        for (const std::string& a : args) line += " " + a;
        printf("comment: >>> %s <<<\n", line.c_str());
        fflush(stdout);
    }
    run_constructor("lsystem", "lsys", args);
    // The constructor opens the file by name, so it can go only after the run has returned.
    if (!rules_file.empty()) std::remove(rules_file.c_str());
}

void report_axiom() {
    if (lsys_table.axiom)
        message_out("axiom: " + *lsys_table.axiom + "\n");
    else
        message_out("no axiom set\n");
}

}  // namespace

// A text with one of these characters goes to the constructor by file and not as a word.
bool lsys_text_has_bad_character(const std::string& text) {
    return text.find_first_of("%&\\") != std::string::npos;
}

// True means the rules must go in a file, either for a character that cannot travel as a word or
// for their length.
bool lsys_check_rules() {
    const LSystemTable& t = lsys_table;
    size_t total = t.axiom ? t.axiom->size() : 0;
    bool bad = t.axiom && lsys_text_has_bad_character(*t.axiom);
    for (const OwnedText& rule : t.rules) {
        if (!rule) continue;
        // The 3 extra allow for the key and what separates the words. An axiom of 10 and four
        // rules of 120 come to 10 + 4 * 123 = 502 and go by file, though the texts alone are 490.
        total += rule->size() + 3;
        bad = bad || lsys_text_has_bad_character(*rule);
    }
    if (bad) {
        if (params.Debug) {
            printf("bad character seen\n");
            fflush(stdout);
        }
        return true;
    }
    // A total of exactly 500 still goes as words.
    if (total > kLineBudget) return true;
    if (params.Debug) {
        printf("lengths is %zu\n", total);
        fflush(stdout);
    }
    return false;
}

// Leaves `twopass` and the last count as they are, so a relative count still works from the
// earlier request.
void lsys_init() {
    LSystemTable& t = lsys_table;
    t.axiom.reset();
    for (OwnedText& rule : t.rules) rule.reset();
    t.delta = 60.0;
    t.alpha = 90.0;
}

// An unset axiom still gives its line, so the first rule is never read as the axiom. An empty rule
// is written as its character and a blank, which reads back as empty.
std::string lsys_bare_form() {
    const LSystemTable& t = lsys_table;
    std::string text = (t.axiom ? *t.axiom : std::string()) + "\n";
    for (int slot = 0; slot < kLsysRuleSlots; ++slot)
        if (t.rules[slot]) text += std::string(1, key_of_slot(slot)) + " " + *t.rules[slot] + "\n";
    return text;
}

// Without `to_file` the name is ignored and the table is only printed. With it, `script_form`
// chooses between commands that rebuild the table and the bare form.
void lsys_write_rules(const std::string& name, bool to_file, bool script_form) {
    const LSystemTable& t = lsys_table;
    if (!t.axiom) {
        complain("!No axiom set");
        return;
    }
    if (!to_file) {
        report_axiom();
        if (script_form) {
            message_printf("delta = %f\n", t.delta);
            message_printf("alpha = %f\n", t.alpha);
        }
        for (int slot = 0; slot < kLsysRuleSlots; ++slot)
            if (t.rules[slot]) message_out(format_text("rule: %c --> ", key_of_slot(slot)) + *t.rules[slot] + "\n");
        return;
    }
    std::string file = name;
    if (!has_suffix_nocase(".yws", file.c_str())) file += ".yws";
    std::string text;
    if (script_form) {
        // Starting with `lsys init` clears old rules, so those missing from the script do not
        // linger when it is run.
        text = "lsys init\nlsys axiom " + script_word(*t.axiom) + "\n";
        text += format_text("lsys delta %f\n", t.delta);
        text += format_text("lsys alpha %f\n", t.alpha);
        for (int slot = 0; slot < kLsysRuleSlots; ++slot)
            if (t.rules[slot])
                text += format_text("lsys %c ", key_of_slot(slot)) + script_word(*t.rules[slot]) + "\n";
    } else {
        text = lsys_bare_form();
    }
    SafeFile out;
    if (!out.open(file)) return;
    const bool written = fputs(text.c_str(), out.stream()) >= 0;
    // `finish` is told whether the write worked, and success is reported only if it agrees.
    if (!out.finish(written)) return;
    message_out("L-system written to file `" + file + "'\n");
}

// The answer says only whether the file was found; what the constructor made of it is not looked
// at.
bool lsys_construct_from_file(const char* name) {
    drawstyle_avoid_tubes();
    // Switched on for this one search, so that the path found is recorded, and off again before
    // either way out.
    files.report_found_path = true;
    FILE* f = find_file_open(name, "r");
    files.report_found_path = false;
    if (!f) return false;
    const std::string path = files.reported_path;
    // The search is needed only for the path; the constructor opens the file itself.
    fclose(f);
    run_constructor("news", "lsys",
                    {std::to_string(kLsysNewsFile), std::to_string(kLsysCheckNumber), path});
    // Centring goes first, because done last it could shift the knot off the lattice again.
    execute_line(std::string("centre"));
    execute_line(std::string("translate to lattice"));
    return true;
}

void lsys_old_command(COMMAND_ARGS) {
    LSystemTable& t = lsys_table;
    const char* first = nargs >= 1 ? words[1] : "";
    const size_t length = strlen(first);
    // Tested before the keywords, so `lsys a` means the rule for a and not a short form of axiom.
    // A single digit is left to be read as a count.
    if (length == 1 && !isdigit(static_cast<unsigned char>(first[0]))) {
        const signed char key = static_cast<signed char>(first[0]);
        // Also catches bytes above 127, which are negative as signed char. The slot therefore runs
        // from 0 for key 33 to 94 for key 127.
        if (key <= 32) {
            complain_printf("!alarming value of `%c' seen for production LHS", first[0]);
            return;
        }
        OwnedText& rule = t.rules[key - kFirstKey];
        // Only the first word of the text is stored. Without one, the rule is just shown.
        if (nargs >= 2) set_string(rule, words[2]);
        if (rule) message_out(format_text("rule: %c --> ", first[0]) + *rule + "\n");
        return;
    }
    if (abbrev_match(first, "axiom")) {
        if (nargs >= 2) set_string(t.axiom, words[2]);
        report_axiom();
    } else if (abbrev_match(first, "delta")) {
        if (nargs >= 2) t.delta = rvals[1];
        message_printf("delta = %f\n", t.delta);
    } else if ((nargs == 1 || nargs == 2) && length >= 2 && abbrev_match(first, "twopass")) {
        // Every second word that does not match "on" turns it off.
        if (nargs == 2) t.twopass = abbrev_match(words[2], "on");
        message_out(t.twopass ? "twopass is on\n" : "twopass is off\n");
    } else if (abbrev_match(first, "alpha")) {
        if (nargs >= 2) t.alpha = rvals[1];
        message_printf("alpha = %f\n", t.alpha);
    } else if (abbrev_match(first, "save") || abbrev_match(first, "rules")) {
        if (form_refused("lsystem save", kEffectWritesFiles)) return;
        // `save` writes the script form, and `rules`, known by its first letter, the bare one.
        lsys_write_rules(nargs >= 2 ? words[2] : "lsys.yws", true, first[0] != 'r');
    } else if (abbrev_match(first, "init")) {
        lsys_init();
    } else if (abbrev_match(first, "anewsud")) {
        run_constructor("lsystem", "lsys",
                        {std::to_string(kLsysAnewsud), std::to_string(kLsysCheckNumber),
                         std::to_string(ivals[1])});
    } else if (nargs == 0) {
        lsys_write_rules("", false, true);
    } else if (nargs == 1 && length >= 2 && (first[0] == '-' || first[0] == '+')) {
        // Added in 64 bits, since two 32-bit values could overflow. After a count of 3, `+2` asks
        // for 5, and `-4` gives -1 and is refused.
        const int64_t count = static_cast<int64_t>(ivals[0]) + t.last_count;
        if (count < 0) {
            complain_printf("!increment would lead to negative number (%lld), which would be distressing",
                            static_cast<long long>(count));
            return;
        }
        // Runs as a new command, so the total passes the same checks as a typed count.
        execute_line(format_text("lsys %lld", static_cast<long long>(count)));
    } else if (nargs == 1) {
        if (ivals[0] < 0 || !is_all_digits(first)) {
            complain("!Incorrect (and alarming) usage of command!");
        } else if (!t.axiom) {
            complain("!no axiom set");
        } else {
            request_production(ivals[0]);
        }
    } else {
        complain("!Incorrect (and alarming) usage of command!");
    }
}
