// The calculator's commands: `tangle` (calculator strings and the
// calculator's settings) and `conway` (Conway notation run through the
// calculator).
#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "tangles/conway_parser.h"
#include "tangles/tangle.h"
#include "tangles/tangle_calc.h"

// Hands every saved parameter and its live value to f, in the record's
// order.
template <class F>
static void each_setting(TangleCalcSettings& s, F f) {
    // The one list of saved parameters for both directions: a setting added here is pushed and
    // popped alike, provided the record has a field for it.
    f(s.tgvas, params.tgvas);
    f(s.tgspace, params.tgspace);
    f(s.tgfuzz, params.tgfuzz);
    f(s.tg1offset, params.tg1offset);
    f(s.tgzlow, params.tgzlow);
    f(s.tgzhigh, params.tgzhigh);
}

static void push_settings() {
    TangleCalcSettings s;
    // Padding lives in the tangle state and not among the parameters, so it is carried by hand
    // here and in pop_settings.
    s.padding = static_cast<uint32_t>(tangles.padding);
    // The lambda's reference decides the direction: here the saved field is written, in
    // pop_settings the live parameter.
    each_setting(s, [](double& saved, double live) { saved = live; });
    tcalc.settings_stack.push_back(s);
}

static void pop_settings() {
    if (tcalc.settings_stack.empty()) return complain("!nothing to pop");
    // Copied out first, since pop_back destroys the record.
    TangleCalcSettings s = tcalc.settings_stack.back();
    tcalc.settings_stack.pop_back();
    tangles.padding = static_cast<int>(s.padding);
    each_setting(s, [](double saved, double& live) { live = saved; });
}

// The words after the first, which a command that reads one word leaves out.
static std::string words_after_first(char (*words)[kWordSize], int nargs) {
    // words[0] is the command and words[1] the word it reads, so "tangle 3 2 1" gives "2 1".
    std::string rest;
    for (int k = 2; k <= nargs; ++k) rest += (k > 2 ? " " : "") + std::string(words[k]);
    return rest;
}

// tangle STRING | template | sense math|biology | clear | push | pop | padding [on|off]
static void tangle_command(COMMAND_ARGS) {
    // The old name stays registered just to give this answer.
    if (strcmp(words[0], "tang") == 0)
        return complain("!abbreviation `tang' has been removed, use `tangle' instead");
    // A missing word becomes an empty string, so the comparisons below need no check. A bare
    // `tangle` thus runs an empty program, which outside the calculator view closes and copies the
    // top tangle.
    const char* w1 = nargs >= 1 ? words[1] : "";
    const char* w2 = nargs >= 2 ? words[2] : "";
    // Keywords must match in full; a shortened one falls through and runs as a calculator string.
    const auto is = [&](const char* keyword) { return strcmp(w1, keyword) == 0; };
    if (is("template")) {
        tangle_template_list();
    } else if (is("sense")) {
        if (nargs >= 2 && abbrev_match(w2, "math"))
            tangles.convention = kTangleMath;
        else if (nargs >= 2 && abbrev_match(w2, "biology"))
            tangles.convention = kTangleBiology;
        else
            complain("!unrecognized option, should be one of: math   biology");
    } else if (is("clear")) {
        // Pops until the answer is no longer positive.
        while (tangle_pop() > 0) {
        }
    } else if (is("push")) {
        push_settings();
    } else if (is("pop")) {
        pop_settings();
    } else if (is("padding")) {
        // Without a value the setting is just reported.
        if (nargs == 2) tangles.padding = ivals[1];
        message_out(tangles.padding ? "tangle padding on\n" : "tangle padding off\n");
    } else {
        // The extra words are reported, but the first one still runs.
        if (nargs >= 2)
            complain_printf("!tangle reads one string, so `%s' is left out: write the string as one word",
                            words_after_first(words, nargs).c_str());
        tcalc_run_string(w1);
    }
}

// conway NOTATION | conway template SUFFIX
static void conway_command(COMMAND_ARGS) {
    // An empty first word is kept away from the abbreviation test and goes to the parser instead.
    if (nargs >= 1 && words[1][0] && abbrev_match(words[1], "template")) {
        // Leaving out the suffix sets it back to none.
        tcalc.template_suffix = nargs >= 2 ? words[2] : "";
        message_printf("template name suffix set to `%s'\n", tcalc.template_suffix.c_str());
        return;
    }
    if (nargs < 1) return complain("needs the Conway notation");
    if (nargs >= 2)
        complain_printf("!conway reads one notation, so `%s' is left out: a notation is one word, such as 32 "
                        "or 3,2",
                        words_after_first(words, nargs).c_str());
    const std::optional<std::string> program = conway_parse(words[1]);
    // Without a program nothing runs, and the stack and the knot stay as they were.
    if (!program) return;
    // Shown as a `tangle` command, so the same program can be typed in and varied.
    message_out_string("tangle " + *program + "\n");
    tcalc_run_string(program->c_str());
}

void register_conway_commands() {
    register_command("conway", conway_command);
    register_command("tangle,tang", tangle_command);
}
