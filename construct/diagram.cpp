/*
 * Turns every form of the diagram command into one list of code words and hands it to the external
 * constructor. A single word that is no plain number, or a dot for the loaded knot, is first
 * translated to even numbers and run again as a fresh command line, so it comes back through the
 * same handler as separate words. Those words go to the engine with the flags and refine level
 * kept in the global state, which the refine, relax and align forms change or report. Crossing
 * codes are held in DT mode while the engine or the code capture runs, then put back.
 */
#include "construct/diagram.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "construct/diagram_engine.h"
#include "construct/external_constructors.h"
#include "core/capture.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/version.h"
#include "invariants/dt_code.h"
#include "model/arena.h"

DiagramState diagram_state;

namespace {

void show_credit() {
    message_out("Knots from DT codes are drawn by Yarnwork's own diagram engine: it embeds\n");
    message_out("the code's crossing graph in the plane, packs circles on its faces, runs\n");
    message_out("every strand through circles of its own and lifts the over strand at\n");
    message_out("each crossing. A code fixes a knot only up to its mirror image: `diagram ?'.\n");
}

void show_usage() {
    message_out("Usage: diagram DOWKER_CODE\n");
    message_out("       for example one of\n");
    message_out("       diagram 4 6 2\n");
    message_out("       diagram bca\n");
    message_out("       for the trefoil\n");
    message_out("       or\n");
    message_out("       diagram .\n");
    message_out("       to use the currently loaded knot\n");
}

void report_refine() { message_printf("refine level set to %d\n", diagram_state.refine); }
void report_relax() { message_out(diagram_state.relax ? "relaxing on\n" : "relaxing off\n"); }
void report_align() { message_out(diagram_state.align ? "aligning on\n" : "aligning off\n"); }

bool is_number(unsigned char kind) { return kind & (kKindReal | kKindInteger); }

// Holds the crossing codes at DT codes (not Gauss codes) while it lives.
struct DtModeHeld {
    // Initialised before the constructor body runs, so it holds the caller's mode and not the dt
    // just set.
    CodeMode saved = code_settings.mode;
    DtModeHeld() { code_settings.mode = CodeMode::dt; }
    ~DtModeHeld() { code_settings.mode = saved; }
};

// The code words go to the engine as words of their own: none of them is
// ever read again as part of a command line, so a word holding ';' or
// beginning with '<' stays a word of the code.
void run_engine(const std::vector<std::string>& code_words) {
    const DiagramState& s = diagram_state;
    char arch[64];
    get_arch_name(arch, sizeof arch);
    const int flags = (s.relax ? kDiagramRelax : 0) | (s.align ? kDiagramAlign : 0);
    // The order is fixed: the engine reads check number, flags and refine level by position, and
    // takes everything after them as the code.
    std::vector<std::string> args = {std::to_string(kDiagramCheckNumber), std::to_string(flags),
                                     std::to_string(s.refine)};
    args.insert(args.end(), code_words.begin(), code_words.end());
    const std::string name = std::string("diagram-") + arch;
    // The joined line is only shown; the constructor gets the separate words.
    if (params.Debug) {
        std::string line = "construct " + name;
        for (const std::string& a : args) line += " " + a;
        printf("comment: >>> %s <<<\n", line.c_str());
        fflush(stdout);
    }
    DtModeHeld held;
    run_constructor("diagram", name, args);
}

// The first line `dowker` prints for the current knot, numeric.
std::string captured_dt_code() {
    DtModeHeld held;
    const bool alphabetic = code_settings.alphabetic;
    // Letters would fail the integer test the caller applies to each word, so numeric output is
    // forced and the user's choice restored below.
    code_settings.alphabetic = false;
    CaptureBuffer buffer;
    buffer.line_limit = 1;
    capture_stack_push_pop(&buffer);
    execute_line(std::string("dowker"));
    capture_stack_push_pop(nullptr);
    code_settings.alphabetic = alphabetic;
    // If the output did not end in a newline, no line was completed and the text is still in
    // pending.
    return buffer.lines.empty() ? buffer.pending : buffer.lines.front();
}

bool is_integer_word(const std::string& word) {
    size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
    // Rejects a lone sign, and also the empty word, whose word[0] reads as a null character.
    if (i == word.size()) return false;
    for (; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return false;
    return true;
}

}  // namespace

void dt_code_to_diagram(const char* word) {
    std::vector<std::string> numbers;
    if (strcmp(word, ".") == 0) {
        if (arena.component_count == 0) {
            complain("!nothing loaded");
            return;
        }
        if (arena.component_count > 1) {
            complain("!only works for proper knots");
            return;
        }
        // Index 0 is the only component here, because the two tests above have ruled out none and
        // several.
        if (!arena.components[0].closed) {
            complain("!component must be closed");
            return;
        }
        const std::string text = captured_dt_code();
        std::string piece;
        // The added blank flushes the last number: "4 6 2" gives the pieces 4, 6 and 2.
        for (char c : text + " ") {
            if (c == ' ' || c == '\n') {
                if (!piece.empty()) numbers.push_back(piece);
                piece.clear();
            } else {
                piece += c;
            }
        }
        for (const std::string& n : numbers) {
            if (is_integer_word(n)) continue;
            // What `dowker` printed was its refusal, not a code.
            std::string shown = text;
            while (!shown.empty() && (shown.back() == '\n' || shown.back() == ' ')) shown.pop_back();
            // Skips leading blanks, newlines and asterisks, so that only the wording of the
            // message is quoted.
            size_t start = shown.find_first_not_of(" \n*");
            complainf("!no DT code for the current knot: %s",
                      start == std::string::npos ? "" : shown.c_str() + start);
            return;
        }
    } else if (strlen(word) >= 3) {
        for (const char* p = word; *p; ++p) {
            const char c = *p;
            // For example, bca gives 2 * (1 + 1) = 4, then 6, then 2; a capital B gives -4.
            if (c >= 'a' && c <= 'z')
                numbers.push_back(std::to_string(2 * (c - 'a' + 1)));
            else if (c >= 'A' && c <= 'Z')
                numbers.push_back(std::to_string(-2 * (c - 'A' + 1)));
            else if (c == '|')   // between the components of a link, as `dowker -alpha' prints it
                numbers.push_back("|");
            else if (isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-') {
                // Numbers written together: the code of letters cannot
                // hold them, the code of numbers takes them one word each.
                std::string blanks = word;
                // Makes the hint a line that can be typed: 4,6,2 is shown as 4 6 2.
                for (char& b : blanks)
                    if (b == ',') b = ' ';
                complain_printf("!bad value of `%c' in DT code: the numbers of a code are separated "
                                "by blanks, as in diagram %s",
                                c, blanks.c_str());
                return;
            } else {
                const char bad[2] = {c, '\0'};
                complainf("!bad value of `%s' in DT code", bad);
                return;
            }
        }
    } else {
        complainf("DT code `%s' is too short", word);
        return;
    }
    std::string line = "diagram";
    for (const std::string& n : numbers) line += " " + n;
    if (params.verbose >= 2) message_printf("%s\n", line.c_str());
    // Re-enters diagram_command. A word of three or more characters yields as many code words, so
    // it cannot land in the single-word branch again; a lone number from the dot form goes
    // straight to the engine.
    execute_line(line);
}

// diagram CODE... | diagram ALPHA | diagram . | diagram refine [N] | diagram relax [0|1]
// | diagram align [0|1]
static void diagram_command(COMMAND_ARGS) {
    DiagramState& s = diagram_state;
    // The flag is set only when the notice is printed, so a quiet run leaves it due for later.
    if (!s.credit_shown && params.verbose) {
        show_credit();
        s.credit_shown = true;
    }
    if (nargs == 0) {
        show_usage();
        return;
    }
    // The words count from 1 after the command name, but kinds and ivals count from 0: words[2]
    // goes with ivals[1].
    const std::string first = words[1];
    std::vector<std::string> code_words;
    for (int k = 1; k <= nargs; ++k) code_words.push_back(words[k]);
    if (nargs == 1) {
        // These names must match exactly; any other single word that is not a number is read as a
        // code.
        if (first == "refine") return report_refine();
        if (first == "relax") return report_relax();
        if (first == "align") return report_align();
        // "." reads as the number 0, but names the current knot.
        if (first == "." || !is_number(kinds[0])) return dt_code_to_diagram(first.c_str());
    } else if (first == "refine") {
        if (nargs == 2) {
            // The engine itself refuses levels below 2 or above 1000.
            if (ivals[1] < 2) {
                complain("!Absurd value for refinement, ignoring request...");
                return;
            }
            s.refine = ivals[1];
        }
        return report_refine();
    } else if (first == "relax") {
        // With more than one value the setting stays as it was and is just reported.
        if (nargs == 2) s.relax = ivals[1] != 0;
        return report_relax();
    } else if (first == "align") {
        if (nargs == 2) s.align = ivals[1] != 0;
        return report_align();
    }
    run_engine(code_words);
}

void register_diagram_command() { register_command("diagram,diag", diagram_command); }
