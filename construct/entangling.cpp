/*
 * Turns typed segmentation words into a request for carc and keeps the settings and trial totals
 * those words draw on. A first word with a leading dash goes to option(), which handles one
 * setting or action; other words are translated by entangling_carc_words() and passed to
 * run_constructor() as separate arguments. Both paths share the global `entangling`: `.rand` and
 * `.step` need a positive count there, which `-nvalid` sets, and `.step` moves on from the index
 * the last request left.
 */
#include "construct/entangling.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "construct/external_constructors.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/values.h"
#include "invariants/dt_code.h"
#include "model/arena.h"

EntanglingState entangling;

namespace {

// The pointer holds only until the label next changes, so a caller must use it at once and not
// keep it.
const char* label_for_codes() { return entangling.label.c_str(); }

// True means the complaint has been made and the caller must stop. The count starts at 0, so
// `.rand` and `.step` are refused until it is set; without this guard `.step` would take a
// remainder by zero.
bool absurd_count() {
    if (entangling.nvalid > 0) return false;
    complainf_int("!Absurd value of `%d' for number of valid segmentations.", entangling.nvalid);
    return true;
}

// A word as the line shows it: quoted when the interpreter would split it.
std::string shown_word(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t;%\"") == std::string::npos) return word;
    return "\"" + word + "\"";
}

void pinfo(const char* name) {
    SafeFile file;
    if (!file.open(name)) return;
    fprintf(file.stream(), "0 0\n%s\n", entangling.label.c_str());
    file.finish(true);
}

// The bead count of `-random R': nint(1.23^(R - 1) x 102.2), or -1 when it
// does not fit a bead count.
int64_t random_bead_count(double r) {
    // R = 1 gives 102.2, hence 102 beads; R = 9 gives 1.23^8 x 102.2, about 535.4, hence 535. The
    // limits are tested on the double before it is rounded, and isfinite() is needed because a NaN
    // would pass the comparison.
    const double n = std::pow(1.23, r - 1) * 102.2;
    if (!std::isfinite(n) || n > 2147483647.0) return -1;
    return nint(n);
}

void random_knot(double r) {
    const int64_t n = random_bead_count(r);
    if (n < 0) {
        complainf_double("!entangling -random %f asks for more beads than a knot can have", r);
        return;
    }
    if (n < 3) {
        complainf_double("!entangling -random %f asks for fewer than 3 beads", r);
        return;
    }
    // The script reshapes whatever knot there is: it runs only on the new
    // unknot, not on the old knot when the unknot could not be built.
    const int64_t expected = (params.new_ ? 0 : arena.bead_count) + n;
    execute_line("unknot " + std::to_string(n));
    // With `new_` off and 50 beads present, R = 1 must leave 152. Any other count is taken as a
    // failed unknot, and the script is not run.
    if (arena.bead_count != expected) return;
    execute_line(std::string("<ent-randomize.yws"));
    message_printf("\n\n\nEquivalent to entering the command: entang -random %f\n"
                   "change %f to some other value for different size knots.\n",
                   r, r);
    message_out("Values from -3 to about 9 are reasonable, doesn't have to be an integer.\n");
}

// The value is words[2] as text but ivals[1] or rvals[1] as a number. It counts as given only when
// exactly two words follow the command; otherwise most settings are just reported. The tests run
// in order, so an abbreviation that fits two options goes to the earlier one.
void option(COMMAND_ARGS) {
    EntanglingState& s = entangling;
    const char* first = words[1];
    const bool value_given = nargs == 2;
    if (abbrev_match(first, "-password")) {
        if (value_given) s.label = words[2];
        message_printf("Password is `%s'\n", s.label.c_str());
    } else if (abbrev_match(first, "-tmax")) {
        if (value_given) s.tmax = rvals[1];
        message_printf("tmax is %f\n", s.tmax);
    } else if (abbrev_match(first, "-nvalid")) {
        if (value_given) s.nvalid = ivals[1];
        message_printf("Number of valid segmentations is %d\n", s.nvalid);
        // A call without a value is a trial too: it adds the current number to the sum once more.
        ++s.trials;
        s.nvalid_sum += s.nvalid;
    } else if (abbrev_match(first, "-pinfo")) {
        if (!value_given) {
            complain("!usage: entangling -pinfo FILE");
            return;
        }
        pinfo(words[2]);
    } else if (abbrev_match(first, "-average")) {
        if (s.trials == 0) {
            complain("!No trials have been run.");
            return;
        }
        // The cast keeps the fraction: trials of 3 and 4 give 3.5, where integer division would
        // give 3.
        message_printf("Average is %f after %d trials\n", static_cast<double>(s.nvalid_sum) / s.trials,
                       s.trials);
    } else if (abbrev_match(first, "-init")) {
        message_out("Starting new trial run.\n");
        s.trials = 0;
        s.nvalid_sum = 0;
    } else if (abbrev_match(first, "-thin")) {
        if (value_given) s.thin = rvals[1];
        message_printf("Entangling `thin' value set to %.2f\n", s.thin);
    } else if (abbrev_match(first, "-setthin")) {
        params.cyl_rad = s.thin;
        message_printf("\nTo change the `thin' value used for this session, enter the command\n"
                       "entang -thin %.2f\nreplacing %.2f with your preferred value.\n",
                       s.thin, s.thin);
    } else if (abbrev_match(first, "-entstrength")) {
        if (value_given) {
            // The first letter alone decides. An unknown one returns before the report and leaves
            // the setting as it was.
            switch (words[2][0]) {
                case 's': s.strength = "strong"; break;
                case 'w': s.strength = "weak"; break;
                case 'v': s.strength = "very strong"; break;
                default: complainf("!Unknown entangling strength `%s'", words[2]); return;
            }
        }
        message_printf("Default entangling strength set to `%s'.\n", s.strength.c_str());
    } else if (abbrev_match(first, "-random")) {
        random_knot(rvals[1]);
    } else {
        complainf("!Unknown option `%s'", first);
    }
}

// entangling -OPTION [VALUE] | entangling WORDS...
void entangling_command(COMMAND_ARGS) {
    EntanglingState& s = entangling;
    // The default label is filled in before the options are looked at, so a first call of
    // `-password NAME` still ends with NAME.
    if (!s.used) {
        s.used = true;
        s.label = "Pinecliff";
    }
    if (nargs >= 1 && words[1][0] == '-') {
        option(words, ivals, rvals, kinds, nargs);
        return;
    }
    std::vector<std::string> typed;
    for (int k = 1; k <= nargs; ++k) typed.push_back(words[k]);
    std::vector<std::string> request;
    if (!entangling_carc_words(typed, request)) return;
    if (params.Debug) {
        std::string line = "construct carc";
        for (const std::string& word : request) line += " " + shown_word(word);
        message_out_string(line + "\n");
    }
    // The words go to carc as an argument vector: a typed word holding a
    // blank or a ';' stays one word and never becomes a command of its own.
    run_constructor("entangling", "carc", request);
}

}  // namespace

// Words without a leading dot pass through unchanged; dot words are replaced by one or two
// arguments. `index` counts from 0 while carc is sent index + 1. After a false return OUT may hold
// part of a request, and an index chosen by an earlier word stays changed.
bool entangling_carc_words(const std::vector<std::string>& words, std::vector<std::string>& out) {
    EntanglingState& s = entangling;
    out.assign(1, std::to_string(kCarcCheckNumber));
    char number[64];
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& word = words[k];
        if (word == ".rand") {
            if (absurd_count()) return false;
            s.index = random_int(0, s.nvalid);
            out.push_back(std::to_string(s.index + 1));
        } else if (word == ".first") {
            s.index = 0;
            out.push_back("1");
        } else if (word == ".tmax") {
            // Rounded to a whole number here, though `-tmax` keeps the fraction: 102.2 is sent as
            // 102.
            snprintf(number, sizeof number, "%.0f", s.tmax);
            out.insert(out.end(), {"tmax", number});
        } else if (word == ".nvalid") {
            out.insert(out.end(), {"nvalid", std::to_string(s.nvalid)});
        } else if (word == ".step") {
            int step = 0;
            double real = 0;
            // The word after `.step` is consumed as its distance and is not sent to carc; when
            // `.step` comes last the distance is 0 and the index stays put if it is within the
            // count.
            if (k + 1 < words.size()) parse_value(words[++k].c_str(), &step, &real);
            if (absurd_count()) return false;
            // In 64 bits and taken up into 0 ... n - 1, so that a step back
            // further than n still names a segmentation.
            const int64_t n = s.nvalid;
            // With n = 5, index 1 and step -8 the first remainder is -2, since C++ keeps the sign;
            // adding 5 gives index 3, sent as 4.
            s.index = static_cast<int32_t>((((s.index + n + step) % n) + n) % n);
            out.push_back(std::to_string(s.index + 1));
        } else if (word == ".buttons") {
            snprintf(number, sizeof number, "%f", s.thin);
            out.insert(out.end(), {"buttons", number});
        } else if (!word.empty() && word[0] == '.') {
            // Tested after the known dot words, so every other word with a leading dot is refused,
            // a number such as `.5` included.
            complainf("!Unknown option `%s'", word.c_str());
            return false;
        } else {
            out.push_back(word);
        }
    }
    return true;
}

// The function is lent, not the string, so a label changed later is the one that gets read.
void register_entangling_command() {
    register_command("entangling", entangling_command, kEffectWritesFiles | kEffectRunsPrograms);
    code_settings.entangling_label = label_for_codes;
}
