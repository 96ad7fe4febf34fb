/*
 * Gives the interpreter its small utility commands for dates, folders, pauses, the random seed,
 * temporary names and file lookup, along with a few helpers for optional text and sleeping.
 * register_util_commands ties command names to handlers, which take their arguments through
 * COMMAND_ARGS. There words[1] is the first argument, while kinds, ivals and rvals count from 0,
 * so argument k is words[k] but ivals[k - 1]. What must outlast one command, such as the pushed
 * seed state, is kept in util.
 */
#include "core/util_commands.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/strings.h"
#include "core/values.h"

UtilState util;

// A null text empties the slot, whereas an empty string is stored and still counts as set.
void set_string(OwnedText& slot, const char* text) {
    if (text) slot = std::string(text);
    else slot.reset();
}

// Null is tested first, so abbrev_match only sees real text; a match with "none" clears the slot
// just as null does.
void set_string_or_none(OwnedText& slot, const char* text) {
    set_string(slot, text && abbrev_match(text, "none") ? nullptr : text);
}

// Only an unset slot prints the placeholder; a slot holding an empty string prints a blank line.
void message_out_or_none(const OwnedText& slot) {
    message_out_string((slot ? *slot : std::string("<< none >>")) + "\n");
}

// Returns at once without graphics, and for zero or negative times.
void nap(double seconds) {
    if (!channels.graphics) return;
    double end = elapsed_time() + seconds;
    // Sleeping in slices of at most 0.01 s lets an interrupt end the nap early. The time left is
    // taken from the clock after each slice, so oversleeping doesn't add up: 0.025 s takes about
    // 0.01, 0.01 and then the remaining 0.005.
    for (double left = seconds; left > 0 && !work_interrupted(); left = end - elapsed_time())
        std::this_thread::sleep_for(std::chrono::duration<double>(left < 0.01 ? left : 0.01));
}

// util sbd DATE1 DATE2 [F] | UTC | ftime S | last. Options compared exactly.
static void util_command(COMMAND_ARGS) {
    const char* option = nargs >= 1 ? words[1] : "";
    if (strcmp(option, "sbd") == 0) {
        int32_t seconds = seconds_between_dates(nargs >= 2 ? words[2] : "", nargs >= 3 ? words[3] : "");
        // F is the fourth argument, hence ivals[3]; nonzero prints the difference through
        // format_duration instead of as plain seconds.
        if (nargs >= 4 && ivals[3] != 0) message_out(format_duration(seconds) + "\n");
        else message_printf("%d\n", seconds);
    } else if (strcmp(option, "UTC") == 0) {
        char text[kDateTextSize];
        utc_timestamp(text);
        message_printf("%s\n", text);
    } else if (strcmp(option, "ftime") == 0) {
        message_out(format_duration(nargs >= 2 ? rvals[1] : 0.0) + "\n");
    } else if (strcmp(option, "last") == 0) {
        // The hook, when set, is asked first; an empty answer falls through to the recorded file
        // name.
        std::string loaded = util.last_loaded_name ? util.last_loaded_name() : std::string();
        if (!loaded.empty())
            message_out_string(loaded + "\n");
        else if (util.last_loaded_file)
            message_out_string(*util.last_loaded_file + "\n");
        else
            message_out("no last file loaded\n");
    } else {
        message_printf("unknown option `%s'\nchoose from: UTC sbd ftime last\n", option);
    }
}

static void pwd_command(COMMAND_ARGS) {
    char folder[4096];
    // A path of up to 221 bytes is printed; a longer one, or a failed getcwd, prints an empty
    // line.
    if (!getcwd(folder, sizeof folder) || strlen(folder) > 221) folder[0] = 0;
    message_out_string(std::string(folder) + "\n");
}

// Failures to enter a folder are silent; only an unknown home is reported.
static void cd_command(COMMAND_ARGS) {
    std::string folder = nargs >= 1 ? words[1] : "";
    if (folder.empty()) return;
    // Only a leading "~/" is expanded; a bare "~" goes to chdir as it stands.
    if (folder.rfind("~/", 0) == 0) {
        if (startup.user_home.empty()) {
            complain("!user home directory not known");
            return;
        }
        // Home is entered first and the rest is taken relative to it: "~/a/b" changes to home,
        // then to "a/b", and "~/" alone stops at home.
        if (chdir(startup.user_home.c_str()) != 0) return;
        folder = folder.substr(2);
        if (folder.empty()) return;
    }
    if (chdir(folder.c_str()) != 0) return;
}

static void pushd_command(COMMAND_ARGS) { complain("command `pushd' not available"); }
static void popd_command(COMMAND_ARGS) { complain("command `popd' not available"); }
static void noop_command(COMMAND_ARGS) {}

void sleep_seconds(double seconds) { nap(seconds); }

// Does nothing unless there is exactly one argument and its kind lacks the text bit.
void nap_if_numeric(unsigned char kind, int count, double seconds) {
    if (count == 1 && !(kind & kKindText)) nap(seconds);
}

static void nap_command(COMMAND_ARGS) { nap_if_numeric(kinds[0], nargs, rvals[0]); }

// seed push | seed pop | seed INTEGER. The options are compared exactly.
// push and pop move the generator state alone; the normal-deviate cache is
// left as it is.
static void seed_command(COMMAND_ARGS) {
    if (nargs >= 1 && strcmp(words[1], "push") == 0) {
        // There is one slot, not a stack: a second push overwrites the first, and a pop leaves the
        // state saved, so it can be popped again.
        util.saved_random_state = random_stream.random_state;
        util.random_state_saved = true;
        if (params.verbose >= 2) message_out("random number seed pushed\n");
        return;
    }
    if (nargs >= 1 && strcmp(words[1], "pop") == 0) {
        // Without a push there is no saved state; an empty slot (0) would
        // leave the generator stuck at 2^31 - 1.
        if (util.random_state_saved) random_stream.random_state = util.saved_random_state;
        if (params.verbose >= 2) message_out("random number seed popped\n");
        return;
    }
    // The kind must be exactly integer; any other argument gets the usage text.
    if (nargs == 1 && kinds[0] == kKindInteger) {
        sRand(ivals[0]);
        return;
    }
    message_out(
        "sets the seed for the random number generator\n\nusage:\n  seed INTEGER\n"
        "    to set the seed to INTEGER\n  seed push|pop\n    to push or pop the value of the seed\n");
}

// date [-u] [FORMAT]: "-u" must come first; "iso" stands for "%F %T %Z".
static void date_command(COMMAND_ARGS) {
    if (nargs == 1 && strcmp(words[1], "-info") == 0) {
        execute_line(std::string("www https://pubs.opengroup.org/onlinepubs/9699919799/functions/strftime.html"));
        return;
    }
    std::string format = "%a %e %b %Y %T %Z";
    // The format is the last word and "-u" the first, so "date -u iso" gives "%F %T %Z" in UTC,
    // while "date -u" alone keeps the default format.
    if (nargs >= 1 && strcmp(words[nargs], "-u") != 0)
        format = strcmp(words[nargs], "iso") == 0 ? "%F %T %Z" : words[nargs];
    bool utc = nargs >= 1 && strcmp(words[1], "-u") == 0;
    time_t now = time(nullptr);
    struct tm t;
    if (utc) gmtime_r(&now, &t);
    else localtime_r(&now, &t);
    char text[102];
    // strftime returns 0 when the result doesn't fit, and the buffer's contents are then
    // unspecified, so it is made empty.
    if (strftime(text, sizeof text, format.c_str(), &t) == 0) text[0] = 0;
    std::string result = text;
    // Works on the finished text, so a literal GMT in FORMAT is changed as well.
    str_replace_all(result, "GMT", "UTC");
    message_out(result + "\n");
}

static void explode_command(COMMAND_ARGS) {
    if (nargs < 2) {
        message_out("Usage: explode DELIMITER STRING [MAXLENGTH]\n");
        return;
    }
    // MAXLENGTH counts only when there are exactly three arguments; otherwise the width passed is
    // 0.
    int width = nargs == 3 ? ivals[2] : 0;
    for (const std::string& line : str_wrap(words[1], words[2], width)) message_out_string(line + "\n");
}

// tempfile: a fresh temporary name; tempfile NAME: remove the temporary
// files beginning with NAME. Only generated files in the scratch folder are
// ever removed, whatever NAME holds.
static void tempfile_command(COMMAND_ARGS) {
    if (nargs == 1) {
        remove_temporary_files(words[1]);
        return;
    }
    message_out_string(temp_file_name() + "\n");
}

static void which_command(COMMAND_ARGS) {
    if (nargs == 0) {
        message_out("Usage:\n  which FILENAME\n  finds where FILENAME is located\n");
        return;
    }
    bool found = false;
    files.complain_when_not_found = false;
    // The outcome is read from found, which starts false, and not from the returned path.
    std::string path = find_file_path(words[1], &found);
    if (found) message_out_string(path + "\n");
    else message_printf("file `%s' not found\n", words[1]);
}

// The handlers defined here are static, so the interpreter reaches them only through these
// entries. A handler that starts changing folders or files needs the matching effect flag here
// too; cd has one because chdir moves the whole process and so shifts every relative path.
void register_util_commands() {
    register_command("until", until_command);
    register_command("util", util_command);
    register_command("pwd,cwd", pwd_command);
    register_command("cd", cd_command, kEffectChangesFolders);
    register_command("pushd", pushd_command, kEffectChangesFolders);
    register_command("popd", popd_command, kEffectChangesFolders);
    register_command("noop,nop", noop_command);
    register_command("nap,pause", nap_command);
    register_command("if", if_command);
    register_command("seed", seed_command);
    register_command("date", date_command);
    register_command("explode", explode_command);
    register_command("tempfile", tempfile_command, kEffectWritesFiles);   // removes temporary files
    register_command("which", which_command);
}
