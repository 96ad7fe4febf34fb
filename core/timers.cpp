/*
 * Answers `timer` from differences of the run clock, keeps named stopwatches and turns time words
 * into seconds. parse_time_spec sends a word with a colon through seconds_until_clock_time to
 * parse_clock_time, and reads other words as a number with an optional unit. These parsers set the
 * result to 0 first and return false on refusal. The marks in `timers` are run-clock seconds, so
 * they can be compared only with elapsed_time(), not with the time of day.
 */
#include "core/timers.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/conditions.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/strings.h"
#include "core/values.h"

TimerState timers;

// The mark moves only with a `timer start` that names no timer.
double elapsed_since_mark() { return elapsed_time() - timers.timer_mark; }

uint32_t elapsed_time_rounded() {
    return static_cast<uint32_t>(std::llround(elapsed_time() * 1000.0));
}

// A whole number from the start of `piece`; false when there is none or it
// does not fit.
static bool read_whole(const std::string& piece, long* out) {
    const char* s = piece.c_str();
    char* end = nullptr;
    errno = 0;
    long value = strtol(s, &end, 10);
    // Here end == s means that no digits were found, as in an empty piece. Text after the digits
    // is ignored, so `30x` gives 30. The INT limits matter where long is wider than int.
    if (end == s || errno == ERANGE || value > INT_MAX || value < INT_MIN) return false;
    *out = value;
    return true;
}

// Takes the offset off first, then am or pm, then splits at the colons. For 1:30pm+30 the parts
// give 5400, pm adds 43200 and the offset 30, in all 48630.
bool parse_clock_time(const char* text_in, double* out) {
    *out = 0;
    std::string text = text_in;
    long offset = 0;
    StringList plus = str_split("+", text, false);
    StringList minus = str_split("-", text, false);
    if (plus.size() == 2) {
        if (!read_whole(plus[1], &offset)) return false;
        text = plus[0];
    } else if (minus.size() == 2) {
        if (!read_whole(minus[1], &offset)) return false;
        // The split removed the minus sign, so it is put back here: 10:00-30 is 36000 - 30 =
        // 35970.
        offset = -offset;
        text = minus[0];
    }
    double extra = 0;
    // With the offset already cut away, am or pm stands at the end of the text, where this test
    // looks for it.
    if (str_ends_with(text, "am")) {
        str_replace_all(text, "am", "");
    } else if (str_ends_with(text, "pm")) {
        str_replace_all(text, "pm", "");
        extra = 43200;
    }
    StringList pieces = str_split(":", text, false);
    long parts[3] = {0, 0, 0};
    if (pieces.size() >= 1 && pieces.size() <= 3) {
        for (size_t k = 0; k < pieces.size(); k++)
            if (!read_whole(pieces[k], &parts[k])) return false;
    }
    *out = parts[0] * 3600.0 + parts[1] * 60.0 + parts[2] + offset + extra;
    return true;
}

bool seconds_until_clock_time(const char* now_text, const char* target_text, double* out) {
    double now = 0, target = 0;
    *out = 0;
    if (!parse_clock_time(now_text, &now) || !parse_clock_time(target_text, &target))
        return false;
    double left = target - now;
    // A target that has passed today means tomorrow: from 23:00 to 1:00 is 3600 - 82800 = -79200,
    // and a day more gives 7200. Equal times give 0.
    if (left < 0) left += 86400;
    *out = left;
    return true;
}

bool parse_time_spec(const char* word, double* out) {
    *out = 0;
    size_t length = strlen(word);
    // An empty word or one that starts with a letter is accepted as 0, which lets `tfunction` pass
    // its missing arguments and control words through this parser.
    if (length == 0 || isalpha(static_cast<unsigned char>(word[0]))) return true;
    if (strchr(word, ':')) {
        char now_text[32];
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        // %T writes hours, minutes and seconds with colons, a form that parse_clock_time reads.
        strftime(now_text, sizeof now_text, "%T", &local);
        if (!seconds_until_clock_time(now_text, word, out)) {
            complain("!bad time specification");
            return false;
        }
        return true;
    }
    double factor = 1;
    char last = word[length - 1];
    // The unit is only the last letter, and strtod below stops in front of it: 1.5h is 1.5 * 3600
    // = 5400. A minus sign is kept, and tfunc_add gives a negative delay its own meaning.
    if (length >= 2 && isalpha(static_cast<unsigned char>(last))) {
        switch (tolower(static_cast<unsigned char>(last))) {
            case 'd': factor = 86400; break;
            case 'h': factor = 3600; break;
            case 'm': factor = 60; break;
            case 's': factor = 1; break;
            default:
                complainf("!unknown time specification `%s'", word);
                return false;
        }
    }
    char* end = nullptr;
    errno = 0;
    double value = strtod(word, &end);
    // Refuses a word without a number and one that overflows, such as 1e999.
    if (end == word || errno == ERANGE || !std::isfinite(value)) {
        complainf("!bad time specification `%s", word);
        return false;
    }
    *out = value * factor;
    return true;
}

// A known name is restarted in place, since emplace would leave an existing entry unchanged.
void timer_start_named(const std::string& name) {
    auto found = timers.named_timers.find(name);
    if (found != timers.named_timers.end()) {
        stopwatch_restart(found->second);
        return;
    }
    if (params.verbose) message_printf("creating timer `%s'\n", name.c_str());
    timers.named_timers.emplace(name, Stopwatch());
}

void timer_check_named(const std::string& name) {
    auto found = timers.named_timers.find(name);
    if (found == timers.named_timers.end()) {
        message_printf("no timer named `%s'\n", name.c_str());
        return;
    }
    message_printf("%s: %s\n", name.c_str(),
                   format_duration(stopwatch_seconds(found->second)).c_str());
}

void timers_clear() { timers.named_timers.clear(); }

std::string timer_elapsed_text() {
    return format_duration(elapsed_time() - timers.global_timer_start);
}

static void report_duration_line(double seconds) {
    message_out(format_duration(seconds) + "\n");
}

static void timer_command(COMMAND_ARGS) {
    // The clock is read once, so both marks set by `start` are equal and later differences use the
    // same moment.
    double now = elapsed_time();
    const char* option = words[1];
    if (nargs == 0) {
        report_duration_line(now - timers.global_timer_start);
    } else if (strcmp(option, "start") == 0) {
        if (nargs >= 2) {
            timer_start_named(words[2]);
        } else {
            timers.global_timer_start = now;
            timers.timer_mark = now;
        }
    } else if (strcmp(option, "list") == 0) {
        for (auto& [name, watch] : timers.named_timers)
            message_printf("%s: %s\n", name.c_str(),
                           format_duration(stopwatch_seconds(watch)).c_str());
    } else if (strcmp(option, "reset") == 0) {
        timers_clear();
    } else if (strcmp(option, "stop") == 0) {
        // This only notes the time. `print` measures up to it, while `check` without a name still
        // measures up to now.
        timers.global_timer_stop = now;
    } else if (abbrev_match(option, "print")) {
        message_out(format_duration(timers.global_timer_stop - timers.global_timer_start));
    } else if (strcmp(option, "check") == 0) {
        if (nargs >= 2)
            timer_check_named(words[2]);
        else
            report_duration_line(now - timers.global_timer_start);
    } else if (strcmp(option, "write") == 0) {
        // The answer goes back to the caller in the buffer of the second argument, cut to fit
        // kWordSize with its terminator.
        if (nargs >= 2)
            snprintf(words[2], kWordSize, "%s", timer_elapsed_text().c_str());
    } else if (strcmp(option, "saved") == 0) {
        if (timers.last_saved_time < 0)
            message_out("nothing has been saved\n");
        else
            message_printf("%s since something saved\n",
                           format_duration(now - timers.last_saved_time).c_str());
    } else if (strcmp(option, "loaded") == 0) {
        if (timers.last_loaded_time < 0)
            message_out("nothing has been loaded\n");
        else
            message_printf("%s since something loaded\n",
                           format_duration(now - timers.last_loaded_time).c_str());
    } else if (strcmp(option, "run") == 0) {
        message_printf("%s Yarnwork run time\n", format_duration(now).c_str());
    } else if (strcmp(option, "die") == 0) {
        // The second argument is the time allowed since `timer start`: with 60 allowed and 45
        // gone, 15 are left and nothing happens. Once the result is negative, the three lines run
        // in order, the exit last.
        double left = rvals[1] - (now - timers.global_timer_start);
        if (left >= 0) {
            message_printf("i still got %f seconds left!  HA!\n", left);
        } else {
            message_out("ooops! gotta go...");
            execute_line(std::string("echo -f"));
            execute_line(std::string("nap 2"));
            execute_line(std::string("exit f"));
        }
    } else {
        complainf("!unknown option `%s'", option);
    }
}

static void minterrupt_command(COMMAND_ARGS) {
    if (nargs == 0) {
        timers.interrupt_prefix = "yw-int.yws";
        timers.interrupt_number = 0;
    } else {
        timers.interrupt_prefix = std::string(words[1]).substr(0, 17);
        // Widening before llabs leaves room for the absolute value of INT_MIN. The remainder keeps
        // the number within 0 to 99: -1234 gives 34.
        timers.interrupt_number =
            nargs >= 2 ? static_cast<int>(std::llabs(static_cast<long long>(ivals[1])) % 100) : 0;
    }
    message_printf("File: `%s', number = %d.\n", timers.interrupt_prefix.c_str(),
                   timers.interrupt_number);
}

void register_timer_commands() {
    register_command("timer", timer_command);
    register_command("minterrupt", minterrupt_command, kEffectDefinesBindings);   // the interrupt script
}
