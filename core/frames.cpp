/*
 * Runs a stored command line once per frame number, with optional lines before and after the run
 * and a file whose presence aborts it. The settings live on a stack whose front is in force, and
 * the `frame` command edits them, pushes and pops them, or starts a loop. A loop copies the front
 * settings, fills the number into the command and hands the result to the interpreter. Since those
 * lines may themselves use `frame`, the shared running flag and frame number can change between
 * two frames.
 */
#include "core/frames.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/files.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/util/user_format.h"
#include "core/values.h"

FrameState frames;

// Creates default settings on an empty stack, so there is always a front to return. Don't hold the
// reference across executed lines, which may pop or reset the stack.
static FrameSettings& current_settings() {
    if (frames.frame_stack.empty()) frames.frame_stack.emplace_back();
    return frames.frame_stack.front();
}

// The new front starts from defaults, not from a copy of the settings below it.
void frame_push() { frames.frame_stack.emplace_front(); }

void frame_pop() {
    // The last entry is never popped, so the stack can't be emptied this way.
    if (frames.frame_stack.size() <= 1) {
        complain("!nothing to pop");
        return;
    }
    frames.frame_stack.pop_front();
}

void frame_reset() {
    // Clearing the flag also stops a loop in progress: it tests it before its next frame.
    frames.frame_running = false;
    frames.frame_number = 0;
    frames.frame_stack.clear();
    frames.frame_stack.emplace_back();
}

static void show_text(const char* label, const std::string& text) {
    message_out(label);
    message_out(": ");
    // A lone `-` is the mark for a setting that is not in use, for all four texts.
    message_out_string((text == "-" ? std::string("<< none >>") : text) + "\n");
}

static void show_settings(const FrameSettings& s) {
    message_out(s.verbose ? "verbose:  on\n" : "verbose:  off\n");
    show_text("abort", s.abort_file);
    show_text("begin", s.begin_command);
    show_text("command", s.command);
    show_text("end", s.end_command);
}

// The width or precision of the conversion at START, whichever is larger:
// a conversion asking for more than the line holds is refused before
// anything is formatted.
static long conversion_size(const std::string& text, size_t start) {
    size_t j = start + 1;
    while (j < text.size() && strchr("-+ #0", text[j])) j++;
    long largest = 0;
    // The first pass reads the width, the second the precision after a dot: `%5.300d` gives 5,
    // then 300, and returns 300.
    for (int part = 0; part < 2; part++) {
        long n = 0;
        // Reading stops once the value passes the line size, so a long run of digits can't
        // overflow `n`.
        while (j < text.size() && isdigit(static_cast<unsigned char>(text[j])) && n <= kFrameLineSize)
            n = n * 10 + (text[j++] - '0');
        if (n > largest) largest = n;
        if (part == 0 && (j >= text.size() || text[j] != '.')) break;
        j++;
    }
    return largest;
}

// Fills the frame number into every conversion of COMMAND. The text comes
// from the user, so it goes through the shared safe formatter, one
// conversion at a time: each piece holds the text up to the next
// conversion. False after reporting when a piece is refused or the line
// outgrows its buffer.
static bool expand_frame_command(const std::string& command, int number, std::string* line) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < command.size(); i++) {
        if (command[i] != '%') continue;
        // `%%` is a literal percent sign and starts no conversion; both characters are skipped.
        if (i + 1 < command.size() && command[i + 1] == '%') {
            i++;
            continue;
        }
        starts.push_back(i);
    }
    // All conversions are checked before the first is formatted, so an oversized one late in the
    // command is refused up front.
    for (size_t start : starts) {
        if (conversion_size(command, start) >= kFrameLineSize) {
            complainf_int("!frame command longer than %d characters after expansion", kFrameLineSize - 1);
            return false;
        }
    }
    line->clear();
    if (starts.empty()) starts.push_back(0);   // only "%%": one piece, no conversion
    // The first piece also takes the text before its conversion. For number 7, `a%03db%d` splits
    // into `a%03db` and `%d`, which become `a007b` and `7`, so every conversion receives the same
    // number.
    for (size_t k = 0; k < starts.size(); k++) {
        size_t from = k == 0 ? 0 : starts[k];
        size_t to = k + 1 < starts.size() ? starts[k + 1] : command.size();
        auto piece = format_user_int(command.substr(from, to - from), number);
        if (!piece) return false;
        *line += *piece;
    }
    // Pieces that are each short enough can still add up to too much, hence this second test on
    // the total.
    if (line->size() >= static_cast<size_t>(kFrameLineSize)) {
        complainf_int("!frame command longer than %d characters after expansion", kFrameLineSize - 1);
        return false;
    }
    return true;
}

static void run_frame_command(const FrameSettings& s, int number) {
    if (s.command == "-") return;
    // Without a percent sign the line needs no formatting and runs unchanged.
    if (s.percent_count == 0) {
        execute_line(s.command);
        return;
    }
    // The count is of percent characters, so `%%` adds two: at most four characters are accepted,
    // whether conversions or literals.
    if (s.percent_count >= 5) {
        complain("!too many percents in command line");
        return;
    }
    std::string line;
    if (expand_frame_command(s.command, number, &line)) execute_line(line);
}

// Runs the frames from START to END inclusive. The end line runs when the loop finishes by itself,
// but not after an interruption or an abort.
void frame_loop(int start, int end, int step) {
    if (step == 0) {
        complain("!step size can't be zero");
        return;
    }
    // Counting down runs over the negated bounds, so one ascending loop
    // serves both directions.
    long long first = start, last = end, increment = step, sign = 1;
    // The values are long long so that negating the smallest int, or stepping past the largest,
    // can't overflow.
    if (step < 0) {
        first = -static_cast<long long>(start);
        last = -static_cast<long long>(end);
        increment = -static_cast<long long>(step);
        sign = -1;
    } else if (start > end) {
        // A positive step with START above END also counts down: 5 to 1 step 2 runs v over -5, -3,
        // -1, and the sign turns these into frames 5, 3, 1.
        first = -static_cast<long long>(start);
        last = -static_cast<long long>(end);
        sign = -1;
    }
    frames.frame_running = true;
    if (params.verbose >= 3)
        message_printf("start = %lld, end = %lld, step = %lld\n", first, last, increment);
    // The frames' commands may push, pop or reset the settings: the loop
    // keeps its own copy of those it started with.
    FrameSettings s = current_settings();
    // Counted afresh at each start, because the command may have been changed since the last loop.
    s.percent_count = 0;
    for (char c : s.command)
        if (c == '%') s.percent_count++;
    current_settings().percent_count = s.percent_count;
    if (s.begin_command != "-") execute_line(s.begin_command);
    for (long long v = first; v <= last; v += increment) {
        // Tested before every frame, the first included, so a begin line containing `frame reset`
        // prevents all frames. Leaving here skips the end line.
        if (!frames.frame_running || !interp.running || work_interrupted()) return;
        frames.frame_number = static_cast<int>(sign * v);
        bool announce = s.verbose && params.verbose;
        if (announce) message_printf("\nFrame #%d: \t\n", frames.frame_number);
        run_frame_command(s, frames.frame_number);
        if (announce) message_printf("Done frame #%d\t\n", frames.frame_number);
        // Looked for after each frame, quietly, because its absence is the normal case. The file
        // is not removed, so while it exists a new loop stops after one frame.
        if (s.abort_file != "-") {
            if (FILE* f = find_file_open_quiet(s.abort_file.c_str(), "r")) {
                fclose(f);
                message_out("\n\naborting...\n");
                return;
            }
        }
    }
    // Also reached when no frame ran: 1 to 5 step -1 becomes -1 up to -5, which is empty, yet the
    // begin and end lines still run.
    if (s.end_command != "-") execute_line(s.end_command);
}

// A number word of the single-frame forms: "+D" and "-D" count from the
// last frame ("+" and "-" alone mean one); anything else is a frame number.
static bool single_frame(const char* word, int value, unsigned char kind) {
    // A leading minus is therefore an offset and not a negative frame number: after frame 5, `-3`
    // runs frame 2 and `+` runs frame 6.
    if (word[0] == '+' || word[0] == '-') {
        int offset = 1;
        if (word[1]) {
            char* end = nullptr;
            long d = strtol(word + 1, &end, 10);
            // Rejects trailing characters as in `+3x`, and offsets too large for the narrowing to
            // int below.
            if (*end || d > 1000000000L) {
                complain("!missing parameter");
                return false;
            }
            offset = static_cast<int>(d);
        }
        int number = frames.frame_number + (word[0] == '+' ? offset : -offset);
        frame_loop(number, number, 1);
        return true;
    }
    // A word that isn't a number has no usable value, so it is refused before a loop starts.
    if (kind & kKindText) {
        complain("!missing parameter");
        return false;
    }
    frame_loop(value, value, 1);
    return true;
}

// Limits a computed end frame to the int range; the lower bound is the negated upper one.
static int clamp_int(long long v) {
    if (v > 2147483647LL) return 2147483647;
    if (v < -2147483647LL) return -2147483647;
    return static_cast<int>(v);
}

static void frame_command(COMMAND_ARGS) {
    if (nargs >= 1 && strcmp(words[1], "reset") == 0) {
        frame_reset();
        return;
    }
    // Makes sure a default entry exists before `push`, so that a later `pop` has something to go
    // back to.
    current_settings();
    // Copies: the frames overwrite the shared word slots.
    std::string w1 = nargs >= 1 ? words[1] : "";
    std::string w2 = nargs >= 2 ? words[2] : "";
    std::string w4 = nargs >= 4 ? words[4] : "";
    // The value arrays start at the first argument, one behind the words: `ivals[2]` belongs to
    // `words[3]`.
    int a = nargs >= 1 ? ivals[0] : 0;
    int b = nargs >= 3 ? ivals[2] : 0;
    int s = nargs >= 5 ? ivals[4] : 0;
    if (nargs == 0 || nargs == 4 || nargs >= 6) {
        show_settings(current_settings());
    } else if (nargs == 1) {
        if (w1 == "push") frame_push();
        else if (w1 == "pop") frame_pop();
        else if (w1 == "list") {
            bool first = true;
            for (const FrameSettings& settings : frames.frame_stack) {
                if (!first) message_out("\n");
                first = false;
                show_settings(settings);
            }
        } else {
            single_frame(w1.c_str(), a, kinds[0]);
        }
    } else if (nargs == 2) {
        FrameSettings& settings = current_settings();
        // The stored lines run in every later frame loop.
        const bool stores_line = abbrev_match(w1.c_str(), "command") || w1 == "begin" || w1 == "end";
        // Checked before any assignment, so a refused line leaves the stored settings as they
        // were.
        if (stores_line && form_refused("frame command", kEffectDefinesBindings)) return;
        if (abbrev_match(w1.c_str(), "command")) settings.command = w2;
        else if (w1 == "begin") settings.begin_command = w2;
        else if (w1 == "end") settings.end_command = w2;
        else if (w1 == "abort") settings.abort_file = w2;
        else if (w1 == "verbose") {
            // Parsed through a byte copy, because the parser takes an unsigned char; the setting
            // changes only if it returns true, otherwise the current state is printed.
            unsigned char flag = settings.verbose;
            if (parse_on_off(&flag, w2.c_str(), ivals[1], 2, "verbose output"))
                settings.verbose = flag != 0;
            else
                message_out(settings.verbose ? "verbose output is on\n" : "verbose output is off\n");
        } else {
            complainf("!unknown keyword `%s'", w1.c_str());
        }
    } else if (nargs == 3 && w2 == "to") {
        frame_loop(a, b, 1);
    } else if (nargs == 3 && abbrev_match(w2.c_str(), "number")) {
        // Turns a count into an inclusive end: 10 with number 5 runs frames 10 to 14. The sum is
        // taken in long long and clamped afterwards.
        frame_loop(a, clamp_int(static_cast<long long>(a) + b - 1), 1);
    } else if (nargs == 5 && w2 == "to" && w4 == "step") {
        frame_loop(a, b, s);
    } else if (nargs == 5 && abbrev_match(w2.c_str(), "number") && w4 == "step") {
        // The same with a step: 10, number 4, step -2 gives 3 * -2 + 10 = 4, so frames 10, 8, 6
        // and 4 run.
        frame_loop(a, clamp_int((static_cast<long long>(b) - 1) * s + a), s);
    } else {
        complain("!wrong use of this function");
    }
    if (params.verbose >= 3) {
        message_out("\n");
        show_settings(current_settings());
    }
}

void register_frame() { register_command("frame", frame_command); }
