/*
 * Computes the Alexander polynomial of the live knot, or its absolute value at one integer, by
 * handing the knot to outside programs. alexander_command first sorts out the words that only
 * change settings, then makes its refusals, then writes the knot to file A, feeds A to YW-alex and
 * stores the answer in file B. For an integer the value is read back from B; for the polynomial B
 * becomes the input of an algebra program whose marked lines are relayed. alexander_settings
 * carries the program locations and the scratch name from one call to the next.
 * live_knot_determinant takes another path and computes in this process, with no files.
 */
#include "invariants/alexander_command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/process.h"
#include "core/safe_file.h"
#include "core/shutdown.h"
#include "core/values.h"
#include "invariants/alexander_engine.h"
#include "invariants/crossing_table.h"
#include "invariants/knot_tools.h"
#include "invariants/link_diagram.h"
#include "model/arena.h"
#include "model/recorder_slot.h"

AlexanderSettings alexander_settings;

namespace {

// The lines of YW-alex and of the algebra systems are read up to this
// length; a longer one is left out whole.
constexpr size_t kAnswerLine = 1u << 20;

bool knot_is_proper() {
    // The count is tested first, so components[0] is read only when exactly one component exists.
    if (arena.component_count != 1) {
        complain_printf("!must be a proper knot: the Alexander polynomial and the determinant "
                        "need one closed component, and this knot has %d",
                        arena.component_count);
        return false;
    }
    if (!arena.components[0].closed) {
        complain("not defined for open-ended knots");
        return false;
    }
    return true;
}

// Writes TEXT to PATH: a fresh temporary file, or a file of the write path.
bool write_text(const std::string& path, bool temporary, const std::string& text) {
    if (temporary) {
        FILE* f = create_temp_file(path, "w");
        if (!f) {
            complainf("!can't open file `%s'", path.c_str());
            return false;
        }
        const bool ok = fputs(text.c_str(), f) >= 0;
        // fclose stands before ok so that the stream is closed even after a failed fputs; a
        // failure of either makes the result false.
        return fclose(f) == 0 && ok;
    }
    SafeFile out;
    if (!out.open(path)) return false;
    const bool written = fputs(text.c_str(), out.stream()) >= 0;
    // finish is called after a failed write too, and is told of the failure through its argument.
    return out.finish(written);
}

// A file that can't be opened gives the same empty string as an empty file, so a caller that must
// tell them apart has to open it first, as the numeric case of alexander_command does.
std::string read_text(const std::string& path) {
    std::string text;
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return text;
    char buffer[8192];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
    fclose(f);
    return text;
}

// Runs PROGRAM with ARGS, its standard input from INPUT; its lines are
// handed to EACH. False, after reporting, when it could not be started.
template <class Each>
bool run_program(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                 Each each) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess child;
    if (!child.start(argv, input)) {
        complain("!can't open pipe!");
        return false;
    }
    std::string line;
    // Zero ends the loop, a positive result is a line to pass on, and a negative one is skipped
    // while reading goes on.
    for (int got; (got = child.read_line(line, kAnswerLine)) != 0;)
        if (got > 0) each(line);
    child.wait();
    return true;
}

// A program of the execute path, or "" after the search's report.
std::string find_program(const char* name, bool quiet) {
    // The path comes back through files.reported_path, so the flag is raised for this one search
    // and lowered at once. The stream only shows that the program was found and is closed unread.
    files.report_found_path = true;
    FILE* f = quiet ? find_file_open_quiet(name, "x") : find_file_open(name, "x");
    files.report_found_path = false;
    if (!f) return std::string();
    fclose(f);
    return files.reported_path;
}

// Takes the integer that opens LINE after blanks and tabs, as text of any length: "  +12 x" gives
// "12" and "-7" stays "-7". A sign with no digit after it is refused, and DIGITS is then left as
// it was.
bool leading_integer(const std::string& line, std::string& digits) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
    const size_t first_digit = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == first_digit) return false;
    digits = line.substr(start, i - start);
    if (digits[0] == '+') digits.erase(0, 1);
    return true;
}

// Needs the non-empty text that leading_integer makes. strtoll sets errno on overflow but doesn't
// reset it on success, hence the zero beforehand; a twenty-digit number starting with '-' gives
// INT64_MIN.
int64_t clamped(const std::string& digits) {
    errno = 0;
    const long long v = std::strtoll(digits.c_str(), nullptr, 10);
    if (errno == ERANGE) return digits[0] == '-' ? INT64_MIN : INT64_MAX;
    return v;
}

// Reads the environment at most once, at the first alexander_command. A location that is already
// set wins over the variable, and one emptied later is not filled again.
void read_environment() {
    AlexanderSettings& s = alexander_settings;
    if (s.environment_read) return;
    s.environment_read = true;
    if (s.maple_location.empty())
        if (const char* e = getenv("YARNWORK_MAPLE_LOCATION")) s.maple_location = e;
    if (s.mathematica_location.empty())
        if (const char* e = getenv("YARNWORK_MATHEMATICA_LOCATION")) s.mathematica_location = e;
}

void alexander_locations(const char* word1, const char* word2, const char* word3, int nargs) {
    AlexanderSettings& s = alexander_settings;
    // The third letter is the first in which the two words differ: 'p' in maple, 't' in
    // mathematica. A word of one or two letters gives 0 here and gets the complaint.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(word1[0] ? word1[1] ? word1[2] : 0 : 0)));
    if (letter != 'p' && letter != 't') {
        complain("!Unknown option, choose one of (maple mathematica).");
        return;
    }
    const bool maple = letter == 'p';
    std::string& location = maple ? s.maple_location : s.mathematica_location;
    const char* system = maple ? "Maple" : "Mathematica";
    // NARGS counts the system's name too, so 1 means a question about the current location and 2
    // or more a new one.
    if (nargs == 1) {
        if (location.empty()) message_out(std::string("No ") + system + " executable location set.\n");
        else message_out_string(std::string("Current ") + system + " executable is `" + location + "'.\n");
        return;
    }
    // A third word restricts the setting to one platform: with anything but macos there the call
    // returns with the location unchanged and prints nothing.
    if (nargs >= 3) {
        const bool macos = maple ? abbrev_match_nocase(word3, "macos") : abbrev_match(word3, "macos");
        if (!macos) return;
    }
    location = word2;
    if (params.verbose) message_out_string(std::string("Setting ") + system + " executable to `" + location + "'.\n");
}

// Writes one line with the values at -1 and -2 and a 1 or 0 for the data recorder. Both values
// come from nested alexander_command calls with params.silent raised, and the old setting is put
// back on the way out whether or not the file opened.
void alexander_id(const char* file, int count) {
    if (count < 1 || !file[0]) {
        complain("!needs a filename!");
        return;
    }
    const int32_t saved_silent = params.silent;
    params.silent = 1;
    SafeFile out;
    const bool opened = out.open(file);
    const bool recording = data_recorder_on();
    // A value that can't be computed stays "0", so the line has its three fields in any case.
    std::string minus_one = "0", minus_two = "0";
    if (opened) {
        const AlexanderResult a = alexander_command("-1", "", "", -1, kKindInteger, 1);
        const AlexanderResult b = alexander_command("-2", "", "", -2, kKindInteger, 1);
        if (a.ok) minus_one = a.value;
        if (b.ok) minus_two = b.value;
        const bool written =
            fprintf(out.stream(), "%s %s %d\n", minus_one.c_str(), minus_two.c_str(), recording ? 1 : 0) > 0;
        out.finish(written);
    }
    params.silent = saved_silent;
}

}  // namespace

// The over-arc data of the live knot, after the refusals of a link, an open
// knot and the crossing check; false after reporting.
bool live_over_arcs(OverArcKnot& knot) {
    // The tests run from left to right, so crossings are computed only for a single closed
    // component that has passed the crossing check.
    if (!knot_is_proper() || !check_knot_for_crossings() || compute_crossings() < 0) return false;
    const LinkDiagram diagram = diagram_from_crossing_table();
    // The table is released as soon as the diagram has been built, ahead of the conversion, so the
    // error return below has nothing left to free.
    free_crossings();
    std::string error;
    if (!over_arc_from_diagram(diagram, knot, error)) {
        complain("!This can't happen!");
        return false;
    }
    return true;
}

// A one-component diagram with fewer than 3 crossings is an unknot, so its arcs aren't needed: the
// file is then created empty. TRIVIAL is left untouched when the knot is refused.
bool write_knot_crossing_data(const std::string& path, bool temporary, bool* trivial) {
    OverArcKnot knot;
    if (!live_over_arcs(knot)) return false;
    *trivial = knot.crossing_count() < 3;
    return write_text(path, temporary, *trivial ? std::string() : over_arc_text(knot));
}

// The words that change settings come first and return before the secure-mode and proper-knot
// tests, so they work without a usable knot. They report ok even after a complaint about their
// option; from the numeric test on, ok stays false until an answer or a deliberate stop is
// reached.
AlexanderResult alexander_command(const char* word1, const char* word2, const char* word3, int value1,
                                  unsigned char kind1, int nargs) {
    AlexanderSettings& s = alexander_settings;
    AlexanderResult result;
    read_environment();
    if (nargs >= 1 && (abbrev_match_nocase(word1, "maple") || abbrev_match_nocase(word1, "mathematica"))) {
        alexander_locations(word1, word2, word3, nargs);
        result.ok = true;
        return result;
    }
    if (nargs >= 1 && abbrev_match_nocase(word1, "use")) {
        if (nargs >= 2 && abbrev_match_nocase(word2, "maple")) s.use_mathematica = false;
        else if (nargs >= 2 && abbrev_match_nocase(word2, "mathematica")) s.use_mathematica = true;
        else complain("!Unknown option, choose one of:  maple  mathematica ");
        result.ok = true;
        return result;
    }
    // Accepted as a word, but nothing is computed or changed.
    if (nargs >= 1 && abbrev_match_nocase(word1, "quote")) {
        result.ok = true;
        return result;
    }
    if (nargs >= 1 && abbrev_match_nocase(word1, "id")) {
        alexander_id(word2, nargs - 1);
        result.ok = true;
        return result;
    }
    if (nargs >= 1 && abbrev_match_nocase(word1, "scratch")) {
        s.has_scratch = true;
        // The name stays in the settings, so later computations keep their files under it as well.
        s.scratch_name = nargs >= 2 ? word2 : "_YW-alex";
        result.ok = true;
        return result;
    }
    // Only a single word that is an integer and not also text asks for a value. No words at all,
    // or words matching none of the above, lead to the polynomial.
    const bool numeric = nargs == 1 && (kind1 & kKindInteger) && !(kind1 & kKindText);
    if (numeric && value1 == 0) {
        complain("!value should be non-zero");
        return result;
    }
    // Scratch files add the file-writing effect to that of running programs. The unary plus turns
    // the lone enumerator into an int, so both branches have an integer type.
    if (form_refused("alex", s.has_scratch ? kEffectRunsPrograms | kEffectWritesFiles : +kEffectRunsPrograms))
        return result;
    if (shutdown_state.secure) {
        complain("!auxiliary programs are disabled in secure mode");
        return result;
    }
    if (!knot_is_proper()) return result;
    const bool maple = !s.use_mathematica;
    const char* system = maple ? "Maple" : "Mathematica";
    std::string algebra;
    if (numeric) {
        if (params.verbose >= 2) message_printf_int("computing absolute value of Alexander polynomial evaluated at %d\n", value1);
    } else {
        // Only the polynomial needs an algebra program. A set location is taken as it stands;
        // otherwise YW-algebra is searched for quietly, since the complaint below already tells
        // the user what to do.
        algebra = maple ? s.maple_location : s.mathematica_location;
        if (algebra.empty()) algebra = find_program("YW-algebra", true);
        if (algebra.empty()) {
            complain(std::string("!") + system + " executable cannot be found.");
            message_out(std::string("Use command `alex ") + (maple ? "maple" : "mathematica") +
                        " the-executable' or use button on `Comp' panel.\n");
            return result;
        }
    }
    // From Debug level 4 on, the run stops once file B is written.
    bool call_algebra = params.Debug < 4;
    // The files: kept under the scratch name, else temporary.
    std::string a, b;
    const bool temporary = !s.has_scratch;
    std::string temp_base;
    if (temporary) {
        temp_base = temp_file_name();
        a = temp_base + "A";
        b = temp_base + "B";
    } else {
        std::string base = s.scratch_name;
        // A leading '*' asks for the files without the algebra run: "*k" gives "_k-A.txt" and
        // "_k-B.txt".
        if (!base.empty() && base[0] == '*') {
            base[0] = '_';
            call_algebra = false;
        }
        a = base + "-A.txt";
        b = base + "-B.txt";
    }
    // Every return from here on must pass through this call, or temporary files stay behind.
    // Scratch files are kept.
    auto remove_files = [&] {
        if (temporary) remove_temporary_files(temp_base.c_str());
    };
    bool trivial = false;
    if (!write_knot_crossing_data(a, temporary, &trivial)) {
        remove_files();
        return result;
    }
    if (trivial) {
        // The unknot's polynomial is 1, so its value is 1 at any integer and YW-alex isn't run.
        if (numeric) {
            message_out("1\n");
            result.value = "1";
            result.number = 1;
        } else {
            message_out(maple ? " poly is [1]\n Det = 1\n" : " poly is {1}\n Det = 1\n");
            result.value = "1";
            result.number = 1;
        }
        remove_files();
        result.ok = true;
    } else {
        const std::string program = find_program("YW-alex", false);
        if (program.empty()) {
            remove_files();
            return result;
        }
        std::string answer;
        const std::vector<std::string> args =
            numeric ? std::vector<std::string>{"-numeric", std::to_string(value1)}
                    : std::vector<std::string>{maple ? "-maple" : "-mathm"};
        if (!run_program(program, args, a, [&](const std::string& line) { answer += line + "\n"; })) {
            remove_files();
            return result;
        }
        // B is written in the numeric case too, so that a scratch run leaves the raw answer to
        // look at.
        if (!write_text(b, temporary, answer)) {
            remove_files();
            return result;
        }
        if (numeric) {
            FILE* check = fopen(b.c_str(), "r");
            if (!check) {
                complain("!can't open temporary file!");
                remove_files();
                return result;
            }
            fclose(check);
            // All lines are shown to the user, but the last one opening with an integer supplies
            // the value: "note", "3", "7" give 7.
            std::string last;
            size_t start = 0;
            const std::string text = read_text(b);
            while (start < text.size()) {
                size_t end = text.find('\n', start);
                if (end == std::string::npos) end = text.size();
                const std::string line = text.substr(start, end - start);
                message_out_string(line + "\n");
                std::string digits;
                if (leading_integer(line, digits)) last = digits;
                start = end + 1;
            }
            if (last.empty()) {
                complain("!YW-alex gave no value");
                remove_files();
                return result;
            }
            result.value = last;
            // The text keeps all digits, while number is held to the 64-bit range.
            result.number = clamped(last);
            result.ok = true;
        } else if (!call_algebra) {
            message_out(std::string("not calling ") + system + "\n");
            result.ok = true;
        } else {
            if (params.Debug) {
                const std::string text = "opening pipe with >> " + algebra + " < " + b + " <<.\n";
                message_out_string(text);
                printf("%s", text.c_str());
            }
            // Lines without the marker are dropped, and the marker's 8 characters are cut off:
            // "Yarnwork Det = 3" is shown as " Det = 3". ok says that the program was started.
            result.ok = run_program(algebra, {}, b, [](const std::string& line) {
                if (line.compare(0, 8, "Yarnwork") == 0) message_out_string(line.substr(8) + "\n");
            });
            result.value = "1";
            result.number = 1;
        }
        remove_files();
        if (s.has_scratch && params.verbose)
            message_out_string("scratch files `" + a + "' and `" + b + "' created\n");
    }
    if (numeric && result.ok && data_recorder_on()) {
        // The recorder gets 32-bit values, so 5000000000 is stored as 2147483647; 'D' and 'E'
        // receive the same number.
        const int32_t v = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, result.number)));
        data_set_int('D', v);
        data_set_int('E', v);
    }
    return result;
}

void alexander_handler(COMMAND_ARGS) {
    // words holds the first argument at index 1, but ivals and kinds hold it at index 0. Without
    // arguments the kind is text, which selects the polynomial.
    const std::string w1 = words[1], w2 = words[2], w3 = words[3];
    alexander_command(w1.c_str(), w2.c_str(), w3.c_str(), nargs >= 1 ? ivals[0] : 0,
                      nargs >= 1 ? kinds[0] : static_cast<unsigned char>(kKindText), nargs);
}

void determinant_command(COMMAND_ARGS) { execute_line(std::string("alex -1")); }

// Look at FAILED before the result: a failed computation returns true as well. The comparison uses
// the exact text, not the clamped number.
bool knot_determinant_not_one(bool* failed) {
    const AlexanderResult r = alexander_command("-1", "", "", -1, kKindInteger, 1);
    *failed = !r.ok;
    return !r.ok || r.value != "1";
}

// Works through the engine instead of YW-alex, so it needs no program on the execute path and
// leaves the recorder alone.
bool live_knot_determinant(std::string& text) {
    OverArcKnot knot;
    if (!live_over_arcs(knot)) return false;
    text = knot_determinant_text(knot);
    return true;
}
