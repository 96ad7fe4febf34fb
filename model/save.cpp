/*
 * Turns a `save` line into a knot file. save_command resolves the word into a file name and a
 * format, places the format in params.sformat and the append and replace wishes in save_state, and
 * calls save_knot_file. That function resolves the remaining name forms, refuses what cannot be
 * written, opens a SafeFile and hands its stream to one of three writers; a finished file is then
 * noted in the ring of recent names. A quick save composes a `save` line of its own and runs it
 * through the interpreter, so it enters save_command a second time. The raw dump is a separate
 * path, taken by `osave` and whenever params.HVA is set.
 */
#include "model/save.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/timers.h"
#include "core/values.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/strings.h"
#include "core/util/user_format.h"
#include "model/arena.h"
#include "model/transform.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/native_file.h"
#include "model/text_file.h"
#include "model/view_rotation.h"

SaveState save_state;

namespace {

// Trimmed before printing, so the newline at the start and the blanks at the end do not reach the
// output.
const char kUsage[] =
    "\nUsage:\n  save KNOT_FILE\n  save KNOT_FILE FORMAT\n"
    "    where FORMAT is one of: txt vect locs locd  (general knots)\n"
    "                            news newsud clk     (lattice knots)\n"
    "    all FORMAT options are case-insenstive\n"
    "    for txt vect news and newsud, you can also save in that\n"
    "    format by specifying it as the file name extension:\n"
    "  save KNOT_FILE.FORMAT\n                                  ";

// Longest name a word slot holds; expansions beyond it are refused.
constexpr size_t kLongestName = kWordSize - 1;

struct FormatKeyword {
    const char* word;
    int sformat;
};
// Order matters: lookup_format takes the first entry that matches, so a new word placed early can
// capture abbreviations that now reach a later one.
const FormatKeyword kFormats[] = {
    {"float", 0},  {"LOCF", 0},    {"short", 1},   {"LOCS", 1},  {"char", 2},      {"LOCC", 2},
    {"LOCI", 4},   {"ascii", 3},   {"raw", 3},     {"txt", 3},   {"int", 6},       {"iraw", 6},
    {"oascii", 16}, {"oraw", 16},  {"ming", 5},    {"double", 14}, {"LOCD", 14},   {"trace", 10},
    {"newsud", 18}, {"html", 12},  {"oneline", 17}, {"vect", 19}, {"basepair", 22}, {"eobj", 20},
    {"cube", 21},  {"clk", 21},    {"qhull", 100},
};

// Writes *sformat only on a match; otherwise the caller's value stays as it was.
bool lookup_format(const char* word, int* sformat) {
    for (const FormatKeyword& f : kFormats)
        if (abbrev_match_nocase(word, f.word)) {
            *sformat = f.sformat;
            return true;
        }
    return false;
}

bool is_native_format(int sformat) {
    return sformat == 0 || sformat == 1 || sformat == 2 || sformat == 4 || sformat == 14 ||
           sformat == 21;
}

// Gives an empty string for zero components, which can occur when only a Celtic design is being
// saved.
const char* knot_or_link() {
    return arena.component_count == 1 ? "knot" : arena.component_count >= 2 ? "link" : "";
}

// Called only after the file was finished, so `*s` and the ring never name a refused save. Once
// ten names are in, next_slot points at the oldest one, which the next save overwrites.
void remember_save(const std::string& name) {
    timers.last_saved_time = elapsed_time();
    save_state.last_saved_name = name;
    save_state.recent_saves[save_state.next_slot] = name;
    save_state.next_slot = (save_state.next_slot + 1) % 10;
}

// 1: the save may go on.
bool energy_gate() {
    if (params.savimprove == 0) return true;
    if (params.savimprove != 2) {
        complainf_int("!unknown value of %d for savimprove", params.savimprove);
        return false;
    }
    if (!save_state.knot_energy) {
        complain("!the knot energy cannot be computed yet, not saving");
        return false;
    }
    const double energy = save_state.knot_energy();
    if (work_interrupted()) return false;   // an energy of some pairs only: no save
    // The comparison is strict and the bar moves with each pass: with savenergy 50 an energy of
    // 42.5 passes and becomes the new savenergy, after which another 42.5 is refused.
    if (energy < params.savenergy) {
        message_printf("knot energy is %f\n", energy);
        message_printf("changing `savenergy' from %f to %f\n", params.savenergy, energy);
        params.savenergy = energy;
        if (save_state.music_tick) save_state.music_tick();
        return true;
    }
    message_printf("knot energy of %f not less than maximum of %f, not saving\n", energy, params.savenergy);
    return false;
}

// A format that cannot be applied gives an empty name, which series_form takes as nothing to save.
std::string series_name() {
    return format_user_int(save_state.series_format, save_state.series_index).value_or("");
}

// The "*" forms other than *l, *s and *t. True with a name to save to;
// false when nothing is saved.
bool series_form(const std::string& word, const char* second, int nargs, std::string& name) {
    bool save = false, shown = true;
    if (nargs == 1) {
        if (word == "*f" || word == "*f++") {
            // The name is taken before the index moves. With format `%d.k` and index 4, `*f++`
            // saves to 4.k and then announces 5.k as the next file; `*f` saves to 4.k and
            // announces 4.k again.
            name = series_name();
            if (word == "*f++") ++save_state.series_index;
            save = !name.empty();
        } else if (word == "*++") {
            ++save_state.series_index;
        } else if (word == "*--") {
            --save_state.series_index;
        } else if (word != "*f?") {
            complain("!unknown option");
            return false;
        }
    } else if (nargs == 2) {
        // With a second word `*f` only sets the format. The text is checked first because
        // series_name later formats an integer with it.
        if (word == "*f") {
            // The series format meets the series index only.
            const std::string error = check_user_format(second, UserConversion::Integer);
            if (!error.empty()) {
                complain("!" + error);
                return false;
            }
            save_state.series_format = std::string(second).substr(0, kLongestName);
        } else if (word == "*i") {
            int value = 0;
            double real = 0;
            parse_value(second, &value, &real);
            save_state.series_index = value;
            message_printf("index set to %d\n", value);
        } else {
            complain("!unknown option");
            return false;
        }
    } else {
        complain("!bad usage of command");
        shown = true;
    }
    if (shown) {
        message_out("next save will be to file `");
        message_out(series_name());
        message_out("'\n");
    }
    return save;
}

// Index 0 gives `a`, 25 gives `z`, 26 gives `aa` (26 / 26 + 96 is the code of `a`), 27 gives `ab`
// and 52 gives `ba`.
std::string letters_for(int index) {
    std::string letters;
    if (index >= -25 && index <= 25) {
        letters += static_cast<char>('a' + index % 26);
    } else {
        letters += static_cast<char>(index / 26 + 96);
        letters += static_cast<char>('a' + index % 26);
    }
    return letters;
}

}  // namespace

std::string quick_prefix_from_date(const std::string& date) {
    // A one-digit day is padded with a blank; empty pieces are dropped so
    // the day is the third word whatever its width.
    const StringList w = str_split(" ", date, true);
    // Guards the indexing below: w[4] is the year, of which the third and fourth characters are
    // used. A date text of another shape gives the fixed prefix instead.
    if (w.size() < 5 || w[4].size() < 4) return "quick";
    return w[2] + w[1] + w[4].substr(2, 2);
}

// The added 10 is needed because % keeps the sign of a negative number: with next_slot 3 and k 5,
// 3 - 1 - 5 is -3, and the result is slot 7. A k of 10 wraps round to the newest name again.
std::string recent_file(int k) {
    const int slot = ((save_state.next_slot - 1 - k) % 10 + 10) % 10;
    return save_state.recent_saves[slot];
}

// Expects a name that starts with `/`. The order of the tests matters: `?` must be seen before the
// one-letter form, and `.x` before the two-letter form, or both would be read as letters.
void quick_save(const std::string& name) {
    const std::string rest = name.substr(1);
    if (rest == "?") {
        message_out(save_state.last_quick_name + "\n");
        return;
    }
    if (rest.size() >= 2 && rest[0] == '.') {
        save_state.quick_prefix = rest.substr(1);
        return;
    }
    if (rest.size() == 1) {
        // Letters count from 1 here but from 0 in letters_for, so the letter given is treated as
        // used: `/c` stores 3 and the next quick save gets `d`; `/z` stores 26 and the next gets
        // `aa`.
        save_state.quick_letter_index = rest[0] - 96;
        return;
    }
    if (rest.size() == 2) {
        // The same rule for two letters: `/az` stores 1 * 26 + 26 = 52, and the next quick save
        // gets `ba`.
        save_state.quick_letter_index = (rest[0] - 96) * 26 + (rest[1] - 96);
        return;
    }
    if (!rest.empty()) {
        complainf("unknown usage `%s'", name.c_str());
        return;
    }
    // Derived only while the prefix is empty, so one already set, by date or by `/.`, stays in use
    // after midnight.
    if (save_state.quick_prefix.empty()) {
        char date[kDateTextSize];
        local_date_string(date);
        save_state.quick_prefix = quick_prefix_from_date(date);
    }
    const int saved_noclobber = params.noclobber;
    // Forced on for the composed save and put back at the end; a return added in between would
    // leave the user's setting changed.
    params.noclobber = 1;
    execute_line(std::string("meta -date"));
    const std::string stem = save_state.quick_prefix + letters_for(save_state.quick_letter_index);
    save_state.last_quick_name = stem;
    save_state.quick_prefix_for_load = save_state.quick_prefix;
    std::string quoted;
    // The stem becomes part of a command line, so it has to be quoted to arrive as one word. If it
    // cannot be quoted, no save is run.
    if (quote_for_command(stem + ".k", quoted)) {
        char line[kLineBuffer];
        snprintf(line, sizeof line, "save %s", quoted.c_str());
        execute_command(line);
    }
    // Advances whether or not a file was written, so the next quick save tries the next letter.
    ++save_state.quick_letter_index;
    params.noclobber = saved_noclobber;
}

// Writes the arena's arrays as they lie in memory, in the machine's own byte order. Without the
// view matrix, a knot of one component and 100 beads takes 4 + 8 + 4 bytes for the counts and
// range, 400 + 400 for the links and 2400 for the positions: 3216 in all. A reader must take the
// fields in exactly this order. The name is not put in the ring of recent saves, so `*s` does not
// find it.
void raw_knot_dump(const std::string& given) {
    if (given.empty()) {
        complain("!Needs an argument.");
        return;
    }
    std::string name = given;
    const size_t percent = name.find('%');
    // Only a `%` with something after it makes the name a format for the iteration number; a name
    // that ends in its only `%` is used as it stands.
    if (percent != std::string::npos && percent + 1 < name.size()) {
        const auto formatted = format_user_int(name, params.iteration);
        if (!formatted) return;
        name = *formatted;
    }
    // Tested after formatting, since the iteration number can lengthen the name.
    if (name.size() > kLongestName) {
        complain("!file name too long, nothing saved");
        return;
    }
    SafeFile file;
    if (!file.open(name, false)) return;
    FILE* f = file.stream();
    if (params.HVA && save_state.write_graph) {
        // The graph writer finishes the file itself, hence the return without a call of finish
        // here.
        save_state.write_graph(file, name);
        return;
    }
    if (params.str_vm) {
        // The eight bytes are six characters and the two zeros spelled out; the literal's own
        // terminator is not written.
        fwrite("View-M\0\0", 1, 8, f);
        fwrite(knot_rotation_matrix(), 1, 128, f);
        message_out("\nView matrix saved.\n\n");
    }
    fwrite(&arena.component_count, sizeof(int32_t), 1, f);
    for (int c = 0; c < arena.component_count; ++c) {
        fwrite(&arena.components[c].first, sizeof(int32_t), 1, f);
        fwrite(&arena.components[c].last, sizeof(int32_t), 1, f);
    }
    fwrite(&arena.bead_count, sizeof(int32_t), 1, f);
    fwrite(arena.bead_prev, sizeof(int32_t), static_cast<size_t>(arena.bead_count), f);
    fwrite(arena.bead_next, sizeof(int32_t), static_cast<size_t>(arena.bead_count), f);
    fwrite(arena.bead_pos, sizeof(double[3]), static_cast<size_t>(arena.bead_count), f);
    if (!file.finish(true)) return;
    if (params.verbose) message_printf("%s saved to `%s'.\n", knot_or_link(), name.c_str());
}

int save_knot_file(const std::string& given, int count) {
    std::string name = given;
    // Length separates quick saves from absolute paths: `/tmp/knot.k` has 11 characters and is a
    // path, while `/tmp/a.k` has 8, goes to quick_save and is refused there as unknown usage.
    if (!name.empty() && name[0] == '/' && name.size() < 10) {
        quick_save(name);
        return 1;
    }
    if (params.HVA) {
        raw_knot_dump(name);
        return 1;
    }
    if (count == 0 && params.sformat != 11) {
        complain("!needs an argument (save)");
        return 0;
    }
    // A design can be saved with an empty arena; while the hook is unset, there counts as being
    // none.
    const bool celtic = save_state.celtic_design_present && save_state.celtic_design_present();
    if (arena.component_count == 0 && !celtic) {
        complain("!nothing to save");
        return 0;
    }
    if (name == "*" || name == "*l") {
        if (load_state.last_loaded_name.empty()) {
            complain("!no last file loaded, not saving");
            return 0;
        }
        name = load_state.last_loaded_name;
    } else if (name == "*s") {
        if (save_state.last_saved_name.empty()) {
            complain("!no last file saved, not saving");
            return 0;
        }
        name = save_state.last_saved_name;
    } else if (name == "*t") {
        const long seconds = nint(elapsed_time());
        char text[64];
        // 125 seconds give `02m05s`.
        snprintf(text, sizeof text, "%02ldm%02lds", seconds / 60, seconds % 60);
        name = text;
    }
    static const char kRandomLetters[] = "1234567890poiuytrewqasdfghjklmnbvcxz";
    for (char& c : name)
        if (c == '?') c = kRandomLetters[random_int(0, static_cast<int>(sizeof kRandomLetters) - 1)];
    // Both bounds are themselves allowed. With verbose 0 the refusal is silent.
    if (arena.bead_count < params.savlow || arena.bead_count > params.savhigh) {
        if (params.verbose)
            message_printf("number of beads (%d) outside of range [%d, %d], not saving\n", arena.bead_count,
                           params.savlow, params.savhigh);
        return 0;
    }
    if (params.sformat == 11) {
        complain("sformat 11 is obsolete, use something like `save |tmp'");
        return 0;
    }
    const size_t hash = name.find("\\#");
    // Only the first `\#` is replaced: with 120 beads `k\#.k` becomes `k120.k`.
    if (hash != std::string::npos) name.replace(hash, 2, std::to_string(arena.bead_count));
    if (params.sformat == 12 && !has_suffix_nocase(".html", name.c_str())) name += ".html";
    // Checked again although save_command has a limit too: the name may have grown since, or been
    // taken from the last load or save.
    if (name.size() > kLongestName) {
        complain("!file name too long, nothing saved");
        return 0;
    }
    const int format = params.sformat;
    const bool text = is_text_format(format);
    // Each accepted format belongs to exactly one of the three writers, so the last branch of the
    // write below can only meet native ones. Refusing here, before the open, leaves an existing
    // file untouched.
    if (!text && format != 18 && !is_native_format(format)) {
        complainf_int("!bad value (%d) for save format", format);
        return 0;
    }
    if (format == 21 && !native_file.hooks.write_cube) {
        complain("!cubic-lattice knot files cannot be written yet, nothing saved");
        return 0;
    }

    // Taken and cleared before the open, so that a failed open cannot pass them on to a later
    // save.
    const bool append = save_state.append_next, replace = save_state.replace_next;
    save_state.append_next = save_state.replace_next = false;
    SafeFile file;
    if (!file.open(name, append, replace)) return 0;
    int written;
    if (text)
        written = write_text_knot(file.stream());
    else if (format == 18)
        written = write_newsud(file.stream());
    else
        written = write_native_knot(file.stream());
    // The writer's result goes into finish, and a failure of either ends here, before the name is
    // remembered.
    if (!file.finish(written != 0)) return 0;
    remember_save(name);
    if (text) {
        if (params.verbose) message_printf("%s saved to `%s' as plain text\n", knot_or_link(), name.c_str());
    } else if (format == 18) {
        if (params.verbose) message_printf("%s saved to `%s' as NEWSUD\n", knot_or_link(), name.c_str());
    } else {
        if (params.verbose) message_printf("%s saved to `%s'\n", knot_or_link(), name.c_str());
        if (params.verbose >= 2) {
            std::string ring;
            // Prints the used slots, newest first, as `0|b.k 1|a.k`; the numbers are those
            // recent_file takes.
            for (int k = 0; k < 10; ++k) {
                const std::string recent = recent_file(k);
                if (!recent.empty()) ring += std::to_string(k) + "|" + recent + " ";
            }
            message_out(ring + "\n");
        }
    }
    return 1;
}

// Reads the line from the left: `-c` is complete in itself; otherwise an optional `-a` or `-f`,
// one name form and an optional format word follow. Every refusal in this function returns before
// params.sformat is changed, so only the last lines have anything to restore.
static void save_command(COMMAND_ARGS) {
    if (nargs == 0) {
        print_lines(str_trim(kUsage, kWhitespace) + "\n");
        return;
    }
    // Copied first: the commands composed below share the token arrays.
    char copy[4][kWordSize] = {};
    for (int k = 1; k <= nargs && k <= 3; ++k) snprintf(copy[k], kWordSize, "%s", words[k]);
    // ivals and kinds count arguments from 0 while words counts from 1, so index 1 here belongs to
    // words[2].
    const int second_value = nargs >= 2 ? ivals[1] : 0;
    const unsigned char second_kind = nargs >= 2 ? kinds[1] : 0;
    if (!energy_gate()) return;

    std::string word = copy[1];
    if (word == "-c") {
        if (nargs >= 2) {
            // Cut to 11 characters before the check, so that the text checked is exactly the text
            // stored.
            const std::string format = std::string(copy[2]).substr(0, 11);
            const std::string error = check_user_format(format, UserConversion::Real);
            if (!error.empty()) {
                complain("!" + error);
                return;
            }
            text_file.coordinate_format = format;
        }
        message_printf("coordinate output format set to `%s'\n", text_file.coordinate_format.c_str());
        return;
    }
    int first_word = 1;
    bool append = false, replace = false;
    if (word == "-a" || word == "-f") {
        if (nargs < 2) {
            complain("!needs an argument (save)");
            return;
        }
        append = word == "-a";
        replace = word == "-f";
        first_word = 2;
        word = copy[2];
    }
    const char* format_word = nargs > first_word ? copy[first_word + 1] : nullptr;
    // Counts the name and what follows it, without the flag: `save -a k.k txt` has nargs 3 and
    // first_word 2, which gives 2.
    const int words_after = nargs - first_word + 1;

    if (!word.empty() && word[0] == '&') {
        const std::string folder = prefs.folder;
        if (folder.empty()) {
            complain("!prefences folder not set");
            return;
        }
        if (word.size() == 1) {
            complain("!no file name given");
            return;
        }
        word = folder + "/" + word.substr(1);
    } else if (word.size() >= 2 && word[0] == '*' && !strchr("lst", word[1])) {
        // A bare `*` and the forms `*l`, `*s` and `*t` do not come this way; they pass on
        // unchanged for save_knot_file to resolve.
        std::string name;
        if (!series_form(word, copy[first_word + 1], words_after, name)) return;
        word = name;
        format_word = nullptr;
    } else if (word == ".name") {
        if (!arena.knot_name || arena.knot_name->empty()) {
            complain("!knot is not named");
            return;
        }
        word = *arena.knot_name + ".k";
    } else if (!word.empty() && (word[0] == '-' || word[0] == '\\' || word[0] == '|' ||
                                 (word[0] == '.' && word.compare(0, 2, "..") != 0))) {
        // These marks address knot memory instead of a file. A name starting with `..` is excepted
        // so that paths such as `../a.k` still reach the disk; `.name` and the flags were dealt
        // with above and do not arrive here.
        memorize(word.c_str() + 1);
        return;
    }
    // Every `!` becomes the bead count: with 64 beads `a!.k` is saved as `a64.k`.
    std::string expanded;
    for (char c : word) {
        if (c == '!')
            expanded += std::to_string(arena.bead_count);
        else
            expanded += c;
    }
    if (expanded.size() > kLongestName) {
        complain("!file name too long, nothing saved");
        return;
    }

    const int saved_format = params.sformat;
    // Later choices override earlier ones: the default, then the file name's extension, then a
    // format word. `save k.txt vect` first picks 3 and ends with 19.
    int format = params.sformat;
    if (has_suffix_nocase(".txt", expanded.c_str())) format = 3;
    if (has_suffix_nocase(".vect", expanded.c_str())) format = 19;
    if (has_suffix_nocase(".news", expanded.c_str()) || has_suffix_nocase("newsud", expanded.c_str()))
        format = 18;
    if (format_word) {
        // second_kind and second_value describe the second argument, which after `-a` or `-f` is
        // the file name; hence a number is taken as a format only without a flag.
        if (first_word == 1 && (second_kind & kKindInteger)) {
            format = second_value;
        } else if (!lookup_format(format_word, &format)) {
            complain("!unknown option, nothing saved");
            return;
        }
    }
    if (params.verbose >= 2 && format != saved_format)
        message_printf("using save format %d instead of default specified by `sformat' (%d)\n", format,
                       saved_format);
    save_state.append_next = append;
    save_state.replace_next = replace;
    // save_knot_file reads the format from params, so the choice is lent to it for this call and
    // the user's default is put back right after.
    params.sformat = format;
    if (format == 6 || format == 21) translate_to_lattice();
    save_knot_file(expanded, words_after);
    params.sformat = saved_format;
    // Needed for refusals that return before save_knot_file takes the flags, such as a bead count
    // out of range; a leftover `-f` would otherwise apply to a later save.
    save_state.append_next = save_state.replace_next = false;
}

// Goes straight to the dump, past the energy gate and the bead-count range. Without an argument
// the empty name is refused there.
static void osave_command(COMMAND_ARGS) { raw_knot_dump(nargs >= 1 ? words[1] : ""); }

void register_save_command() { register_command("save", save_command, kEffectWritesFiles); }
void register_osave_command() { register_command("osave", osave_command, kEffectWritesFiles); }
