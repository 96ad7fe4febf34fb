#include "core/interpreter.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/executor.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/scripts.h"
#include "core/util/numeric.h"
#include "core/values.h"

TokenArrays tokens;
InterpreterState interp;
void (*lua_line_handler)(const std::string& line) = nullptr;
bool (*lua_string_global_setter)(const std::string& name, const std::string& value) = nullptr;

namespace {

constexpr int kLongestWord = kWordSize - 2;   // 258 characters
constexpr int kAssignmentWindow = 20;         // the "=" must lie this early
constexpr int kBadLineLimit = 41;
constexpr int kLineNestingLimit = 200;


// Copies text[first..last) into a word slot; false when it does not fit.
bool store_word(char* slot, const char* text, int first, int last) {
    int n = last - first;
    if (n < 0) n = 0;
    if (n > kLongestWord) return false;
    memcpy(slot, text + first, static_cast<size_t>(n));
    slot[n] = '\0';
    return true;
}

// NAME = VALUE and NAME op= VALUE. Returns true when the piece was one
// (carried out or refused); false when it is an ordinary command line.
bool try_assignment(char* s, int length) {
    int window = length < kAssignmentWindow ? length : kAssignmentWindow;
    if (window < 2) return false;
    int eq = -1;
    bool separator = false;
    for (int i = 1; i < window; i++) {
        char c = s[i], p = s[i - 1];
        if (p == ' ' && c == '=') {
            eq = i;
            break;
        }
        if (p != ' ' && (c == '=' || c == ' ')) {
            if (separator) return false;
            separator = true;
            if (c == '=') {
                eq = i;
                break;
            }
        }
    }
    if (eq < 0) return false;

    char op = s[eq - 1];
    bool is_operator = op == '+' || op == '-' || op == '*' || op == '/';
    if (eq + 1 >= length) {
        complain("error setting parameter");
        return true;
    }
    if (is_operator) s[eq - 1] = ' ';
    char saved = s[eq];
    s[eq] = '\0';
    int start = skip_blanks(s, 0);
    bool name_ok = store_word(tokens.words[0], s, start, word_end(s, start));
    s[eq] = saved;
    if (is_operator) s[eq - 1] = op;
    int vstart = skip_blanks(s, eq + 1);
    int vend = word_end(s, vstart);
    bool value_ok = store_word(tokens.words[1], s, vstart, vend);
    if (!name_ok || !value_ok) {
        complain("!parameter name or value too long");
        return true;
    }
    if (!tokens.words[1][0]) {
        // Only blanks after the "=": there is no value to set.
        complain("error setting parameter");
        return true;
    }
    int& ival = tokens.ivals[0];
    double& rval = tokens.rvals[0];
    const unsigned char kind = parse_value(tokens.words[1], &ival, &rval);
    if (is_operator) {
        double current = 0;
        param_query(tokens.words[0], "", -1, &current);
        switch (op) {
            case '+': rval = current + rval; break;
            case '-': rval = current - rval; break;
            case '*': rval = current * rval; break;
            case '/':
                if (rval == 0.0) {
                    complain("!can't divide by zero");
                    return true;
                }
                rval = current / rval;
                break;
        }
        ival = nint(rval);
    }
    const bool background = abbrev_match(tokens.words[0], "background");
    // A word that is no number has no value of its own: the slots still
    // hold the previous line's numbers, which must not become the value.
    double now = 0;
    if (kind == kKindText && !background && param_known(tokens.words[0], &now)) {
        complain_printf("!`%s' is not a number: parameter `%s' stays %g", tokens.words[1],
                        tokens.words[0], now);
        return true;
    }
    param_set(tokens.words[0], ival, rval);
    if (background && interp.assign_background) interp.assign_background(tokens.words[1]);
    return true;
}

// Splits the piece into the token arrays; false when the line is refused.
bool split_words(const char* s, int length) {
    memset(tokens.ivals, 0, sizeof tokens.ivals);
    memset(tokens.rvals, 0, sizeof tokens.rvals);
    memset(tokens.kinds, 0, sizeof tokens.kinds);
    memset(tokens.positions, 0, sizeof tokens.positions);
    for (auto& slot : tokens.words) slot[0] = '\0';
    int pos = 0, count = 0;
    bool last_quoted = false;
    while (pos < length) {
        while (pos < length && s[pos] == ' ') pos++;
        if (pos >= length) break;  // trailing blanks make no word
        int first, last;
        bool quoted = s[pos] == '"';
        if (quoted) {
            first = ++pos;
            while (pos < length && s[pos] != '"' && s[pos] != '\n') pos++;
            last = pos;
            if (pos < length) pos++;  // past the closing quote
        } else {
            first = pos;
            while (pos < length && s[pos] != ' ' && s[pos] != '\n') pos++;
            last = pos;
        }
        if (count == kWordSlots) {
            complainf_int("!Tooo many arguments! Maximum is %d.", kMaxArguments);
            return false;
        }
        if (last - first > kLongestWord) {
            complain("!Error on command line!");
            return false;
        }
        store_word(tokens.words[count], s, first, last);
        tokens.positions[count] = static_cast<short>(first);
        last_quoted = quoted;
        count++;
    }
    interp.quote_flag = last_quoted;
    if (count == 0) return false;
    tokens.nargs = count - 1;
    return true;
}

void evaluate_arguments() {
    for (int k = 1; k <= tokens.nargs; k++) {
        char* word = tokens.words[k];
        unsigned char kind = parse_value(word, &tokens.ivals[k - 1], &tokens.rvals[k - 1]);
        tokens.kinds[k - 1] = kind;
        if (word[0] == '\\' && (kind & (kKindReal | kKindInteger))) {
            if (kind & kKindReal)
                snprintf(word, kWordSize, "%f", tokens.rvals[k - 1]);
            else
                snprintf(word, kWordSize, "%d", tokens.ivals[k - 1]);
        }
    }
}

// "<NAME": the script's name is the next word, quoted or not.
void run_script_line(char* line) {
    int start = skip_blanks(line, 1);
    int end = word_end(line, start);
    if (!store_word(tokens.words[0], line, start, end)) {
        complain("!script name too long");
        return;
    }
    read_command_file(tokens.words[0]);
}

}  // namespace

int skip_blanks(const char* text, int start) {
    int pos = start;
    while (text[pos] == ' ') pos++;
    if (text[pos] == '"') {
        interp.quote_flag = true;
        return pos + 1;
    }
    interp.quote_flag = false;
    return pos;
}

int word_end(const char* text, int start) {
    int pos = start;
    if (interp.quote_flag) {
        while (text[pos] && text[pos] != '\n' && text[pos] != '"') pos++;
    } else {
        while (text[pos] && text[pos] != '\n' && text[pos] != ' ') pos++;
    }
    return pos;
}

int copy_range(const char* source, char* destination, int first, int last) {
    if (last < first) {
        destination[0] = '\0';
        return 0;
    }
    int n = last - first + 1;
    memcpy(destination, source + first, static_cast<size_t>(n));
    destination[n] = '\0';
    return n;
}

int strip_trailing_controls(char* text) {
    int n = static_cast<int>(strlen(text));
    while (n > 0 && static_cast<signed char>(text[n - 1]) <= 13) text[--n] = '\0';
    return n;
}

int execute_line(char* line) {
    // A line that runs itself again (a frame command naming `frame`, a script
    // reading itself, `if` inside `if`) would recurse until the stack gives
    // out; past this depth the line is refused and the outer levels go on.
    if (interp.depth >= kLineNestingLimit) {
        complainf_int("!command lines nested more than %d deep; line not run", kLineNestingLimit);
        return 1;
    }
    // Between lines is a safe point: once the work was interrupted, no
    // further line of it runs.
    if (work_interrupted()) return 1;
    struct DepthGuard {
        DepthGuard() { interp.depth++; }
        ~DepthGuard() { interp.depth--; }
    } guard;
    bool split = false;
    for (;;) {
        if (interp.lua_line_mode && lua_line_handler) {
            // Lua reaches everything a refused command would: a line from
            // outside is not handed to it.
            if (refused_effects() & kEffectRunsPrograms) {
                complain_printf("!Lua line mode takes no line from %s", refusal_source());
                return 1;
            }
            lua_line_handler(line);
            return 1;
        }
        int length = strip_trailing_controls(line);
        int check = length < 10 ? length : 10;
        for (int i = 0; i < check; i++) {
            if (static_cast<unsigned char>(line[i]) >= 128) {
                if (line[0] == '%') return 1;
                complain("!Input line contains non-ascii characters.");
                printf("bad input line: %s\n", line);
                fflush(stdout);
                if (interp.bad_lines++ >= kBadLineLimit) panic_exit("too many bad input lines");
                return 1;
            }
        }
        if (line[0] == '#') {
            repeat_command(line);
            return 1;
        }
        if (line[0] == '<') {
            run_script_line(line);
            return 1;
        }
        if (interp.echo) {
            message_out(line);
            message_out("\n");
        }
        if (!line[0]) return 1;

        bool in_quotes = false, seen = false;
        int end = length, cut_at = -1;
        for (int i = 0; i < length; i++) {
            char c = line[i];
            if (c == '"') {
                in_quotes = !in_quotes;
                continue;
            }
            if (c == '\n' || (c == '%' && !in_quotes)) {
                if (i == 0) return 1;
                end = i;
                break;
            }
            if (c == ';' && !in_quotes) {
                cut_at = i;
                break;
            }
            if (c != ' ') seen = true;
        }
        if (cut_at >= 0) {
            line[cut_at] = '\0';
            if (params.Debug) message_printf("Executing >%s<\n", line);
            execute_line(std::string(line));
            line[cut_at] = ';';
            line += cut_at + 1;
            if (params.Debug) message_printf("Executing >%s<\n", line);
            split = true;
            continue;
        }
        if (!seen) return 1;
        line[end] = '\0';
        if (try_assignment(line, end)) return 1;
        if (!split_words(line, end)) return 1;
        evaluate_arguments();
        int status = run_command_words(line, tokens.words, tokens.ivals, tokens.rvals,
                                       tokens.kinds, tokens.positions, tokens.nargs);
        return split ? 1 : status;
    }
}

int execute_line(const std::string& line) {
    std::string copy = line;
    return execute_line(copy.data());
}

int execute_command(char* line) { return execute_line(line); }

int execute_silently(const std::string& line) {
    int saved = params.silent;
    params.silent = 1;
    int status = execute_line(line);
    params.silent = saved;
    return status;
}

int execute_printf(const char* format, int value) {
    char buffer[800];
    snprintf(buffer, sizeof buffer, format, value);
    return execute_line(buffer);
}

void repeat_command(char* line) {
    int32_t count = 0;
    read_int_clamped(line + 1, &count);
    if (channels.graphics && count >= 10000001) {
        complainf_int("Repeat count too large (%d), ignoring.", count);
        return;
    }
    if (count < 1) return;
    int start = skip_blanks(line, 1);
    int end = word_end(line, start);
    interp.quote_flag = false;
    std::string command = line[end] ? std::string(line + end + 1) : std::string();
    if (params.verbose >= 2) message_printf("Repeating %d times: >%s<\n", count, command.c_str());
    interp.repeating = 1;
    for (int i = 0; i < count && interp.running && !work_interrupted(); i++) execute_line(command);
    interp.repeating = 0;
}

int read_command_line(FILE* stream, char* buffer, int size) {
    if (!fgets(buffer, size, stream)) return 0;
    size_t n = strlen(buffer);
    if ((n > 0 && buffer[n - 1] == '\n') || n + 1 < static_cast<size_t>(size)) return 1;
    // The buffer is full: the line fits only when it ends right here.
    int c = getc(stream);
    if (c == EOF || c == '\n') return 1;
    while ((c = getc(stream)) != EOF && c != '\n') {
    }
    return -1;
}

void refuse_long_line() {
    complainf_int("!input line too long (at most %d characters), ignored", kLineBuffer - 1);
}

void interactive_loop() {
    char buffer[kLineBuffer];
    for (;;) {
        message_out(interp.prompt);
        int got = read_command_line(stdin, buffer, sizeof buffer);
        if (got == 0 && ferror(stdin) && interrupt_pending()) {
            // A signal came while the loop waited for a line: the wait
            // ended, and the line typed so far is gone.
            clearerr(stdin);
            message_out("\n");
            report_interrupt();
            continue;
        }
        if (got == 0) {
            if (interp.dnop) {
                // Nothing more can be read; stay alive without spinning,
                // but still end in order when asked to.
                for (;;) {
                    pause();
                    report_interrupt();
                }
            }
            snprintf(buffer, sizeof buffer, "stop");
        } else if (got < 0) {
            // Refuse an over-long line whole, so its tail never runs as a
            // command of its own.
            refuse_long_line();
            continue;
        }
        const int status = execute_line(buffer);
        report_interrupt();
        if (!status) break;
    }
}
