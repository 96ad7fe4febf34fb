/*
 * Finds or creates the per-user preferences folder at start-up, runs the scripts stored in it, and
 * writes the interface preferences back as lines of commands. Loading and saving meet in the
 * command interpreter: what `save_gui_preferences` prints as `guipref` lines is read back by
 * `guipref_command` when the script runs. The global `prefs` carries the folder path, the flags
 * and the hooks between them, so the folder must be opened before anything can be saved. Small
 * commands for web pages, requirement checks and process information are registered at the end.
 */
#include "core/preferences.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/conditions.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/scripts.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "core/timed_commands.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "core/version.h"

// The function pointers in it start null, so code here tests each one before calling it and
// otherwise falls back to a default or does nothing.
PreferencesState prefs;

namespace {

constexpr const char* kPreferenceScript = "pref.yws";
constexpr const char* kPanelMemo = "cpanelMemo.yws";
constexpr const char* kGuiPreferences = "guipref.yws";
constexpr double kBirthSeconds = 707171111.0;   // 1992-05-29 20:25:11 UTC
// `require cPanelTabLayout` compares this for equality, so a script made for a lower or a higher
// number is refused alike.
constexpr int kPanelTabLayout = 7;               // the control panel's tab layout

void trace_line(const char* text) {
    if (prefs.trace) printf("%s\n", text);
}

// True for anything `stat` can reach, directories included; a dangling link or a path without
// search permission counts as absent.
bool file_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

// Returns true with `prefs.folder` set only when the folder is there; each failure returns before
// that assignment, leaving the old value.
bool open_preferences_folder() {
    // Tracing is only ever switched on here: once set it survives a later call with `Debug` off.
    prefs.trace = prefs.trace || params.Debug;
    trace_line("open_preferences_folder ():");
    if (startup.user_home.empty()) {
        if (prefs.trace) printf("environment variable `%s' not set\n", "HOME");
        return false;
    }
    std::string path = startup.user_home + "/" + kPreferencesFolderName;
    if (prefs.trace) printf("Looking for application folder `%s'.\n", path.c_str());
    // Creating first and sorting out the error afterwards avoids a gap between a check and the
    // creation. `errno` is read below before any other call can overwrite it.
    int result = mkdir(path.c_str(), 0700);
    if (result == 0) {
        chmod(path.c_str(), 0700);   // whatever the umask: owner only
        trace_line("Folder created successfully");
    } else if (result == -1 && errno == EEXIST) {
        // EEXIST is also reported when a plain file has this name, so the type is checked. `stat`
        // follows links, so a link to a directory is accepted.
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            trace_line("errno not expected value");
            return false;
        }
        trace_line("Folder exists");
    } else if (result == -1 && errno == ENOENT) {
        trace_line("Path not found");
        return false;
    } else if (result == -1) {
        trace_line("errno not expected value");
        return false;
    } else {
        if (prefs.trace) printf("mkdir() return unexpected value of %d\n", result);
        return false;
    }
    prefs.folder = path;
    return true;
}

// Replaces blank, '#' and '%' by '#' and two hex digits: "a b#c" becomes "a#20b#23c". Escaping '#'
// itself keeps a literal one distinct from the start of a code. A null path ends the program.
std::string escape_path_for_command(const char* path) {
    if (!path) {
        complain("!impossible situation");
        exit_program();
    }
    std::string out;
    for (const char* p = path; *p; p++) {
        if (*p == ' ' || *p == '#' || *p == '%') {
            // Exactly '#', two hex digits and the closing null.
            char code[4];
            snprintf(code, sizeof code, "#%02x", static_cast<unsigned char>(*p));
            out += code;
        } else {
            out += *p;
        }
    }
    return out;
}

void load_preferences_at_startup() {
    if (!open_preferences_folder()) {
        trace_line("Can't open preferences folder");
        // An empty folder name is what makes `save_gui_preferences` do nothing later.
        prefs.folder.clear();
        return;
    }
    prefs.escaped_folder = escape_path_for_command(prefs.folder.c_str());
    std::string script = prefs.folder + "/" + kPreferenceScript;
    if (file_exists(script)) {
        // With graphics the script is queued by its bare name to run a little later; without, it
        // is read at once by its full path.
        if (channels.graphics)
            queue_timed_command(0.02, std::string("<&") + kPreferenceScript);
        else
            read_command_file(script);
    } else if (prefs.trace) {
        printf("Preferences file `%s' not found.\n", kPreferenceScript);
    }
    // The remaining scripts concern windows and panels, so a text-only run skips them.
    if (!channels.graphics) return;
    int width = 0, height = 0;
    screen_size(&width, &height);
    char layout[128];
    // The screen size is part of the name, so each size has its own window layout: 1920 by 1080
    // gives a name ending in "_1920x1080.yws".
    snprintf(layout, sizeof layout, "%s_%s_%dx%d.yws", "winlayout",
             version_info.build_suffix.c_str(), width, height);
    for (const char* name : {static_cast<const char*>(layout), kPanelMemo, kGuiPreferences}) {
        if (prefs.trace) printf("%s\n", name);
        if (file_exists(prefs.folder + "/" + name)) {
            if (strcmp(name, kPanelMemo) == 0) prefs.panel_memo = 1;
            queue_timed_command(0.02, std::string("<&") + name);
        } else if (prefs.trace) {
            printf("Memo file `%s' not found.\n", name);
        }
    }
}

// Writes the preferences as commands that the start-up loader will run. Values from hooks that are
// not filled in get their defaults: drawing mode 1, no Sorvane lines, and 15 and 1 for `edit`.
void save_gui_preferences() {
    if (prefs.folder.empty()) return;
    SafeFile file;
    if (!file.open_path(prefs.folder + "/" + kGuiPreferences)) return;
    FILE* f = file.stream();
    int dna = prefs.dna_draw_mode ? prefs.dna_draw_mode() : 1;
    // Mode 1 is the default, so it needs no line.
    if (dna != 1) fprintf(f, "ldna draw %d\n", dna);
    if (prefs.sorvane_lines) fputs(prefs.sorvane_lines().c_str(), f);
    // Packs the two flags into one number, the first as bit 0 and the second as bit 1: off and on
    // gives 2, which `guipref_command` unpacks the same way.
    fprintf(f, "guipref %s %d\n", "zoo", (prefs.zoo_flags[0] ? 1 : 0) + (prefs.zoo_flags[1] ? 2 : 0));
    int edit[2] = {15, 1};
    if (prefs.edit_preferences) prefs.edit_preferences(edit);
    fprintf(f, "guipref %s %d %d\n", "edit", edit[0], edit[1]);
    if (prefs.web_warning == 1) fprintf(f, "guipref %s\n", "WWW");
    file.finish(true);
}

void www_tutorial(const std::string& name) {
    execute_line("www \"" + prefs.tutorial_site + "/tut/" + name + "\"");
}

void open_sketching_tutorial(int code) {
    if (code == 0) www_tutorial("basic-sketching");
}

static void age_command(COMMAND_ARGS) {
    double seconds = static_cast<double>(time(nullptr)) - kBirthSeconds;
    message_printf("I am %s old!\n", format_duration(seconds).c_str());
}

// One word is an address or `nowarn`; with two words the second is a file, and the first matters
// only when it is "demos:". Other word counts do nothing.
static void www_command(COMMAND_ARGS) {
    if (nargs == 1 && strcmp(words[1], "nowarn") == 0) {
        prefs.web_warning = 1;
        message_out("\n\n*** Not showing this warning ever again!\n\n");
        return;
    }
    if (nargs == 1) {
        std::string address = words[1];
        message_printf("\n\nStarting your default web browser and going to `%s'  ...\n"
                       "This might take a few moments ...\n\t",
                       words[1]);
        // `rfind` with position 0 is a prefix test: "file:" addresses pass unchanged.
        run_system_opener(address.rfind("file:", 0) == 0 ? address : "http://" + address);
        return;
    }
    if (nargs == 2) {
        std::string file = words[2];
        message_printf("\n\nOpening the local file `%s' with default application ...\n\t", words[2]);
        if (strcmp(words[1], "demos:") == 0) file = installation_home() + "/demos/" + file;
        run_system_opener(file);
    }
}

// Checks every option in turn instead of stopping at the first failure, so one call can report
// several unmet requirements. The outcome goes to `command_status`, 1 when all held.
static void require_command(COMMAND_ARGS) {
    int result = 1;
    std::string fallback;   // the ifnot command line
    for (int k = 1; k <= nargs; k++) {
        const char* option = words[k];
        // `ivals` is numbered one behind `words`, so `ivals[k]` is the number in the word after
        // the option; a missing one reads as 0.
        int next = k < nargs ? ivals[k] : 0;
        if (abbrev_match_nocase(option, "YWbuild")) {
            k++;
            if (kBuildNumber < next) {
                complainf_int2("!requires Yarnwork build number of at least %d,\n     you are running %d",
                               next, kBuildNumber);
                result = 0;
            }
        } else if (abbrev_match_nocase(option, "cPanelTabLayout")) {
            k++;
            if (next != kPanelTabLayout) {
                if (params.Debug)
                    complainf_int2("!requires Control Panel tab layout %d, you have %d", next,
                                   kPanelTabLayout);
                result = 0;
            }
        } else if (abbrev_match(option, "winsize")) {
            int want_w = next, want_h = k + 1 < nargs ? ivals[k + 1] : 0;
            // Both numbers are consumed before the graphics test, so its `continue` does not take
            // them for options. For `winsize 800 600` k goes from 1 to 3, and the loop then moves
            // to 4.
            k += 2;
            if (!channels.graphics) {
                complain("must be in graphics mode");
                result = 0;
                continue;
            }
            int w = 0, h = 0;
            view_window_size(&w, &h);
            if (w != want_w || h != want_h) {
                complain_printf("!requires view window dimensions of %dx%d, you have %dx%d", want_w,
                                want_h, w, h);
                result = 0;
            }
        } else if (abbrev_match(option, "nonanaglyph")) {
            if (if_condition_holds("anaglyph")) result = 0;
        } else if (abbrev_match(option, "safe")) {
            if (!if_condition_holds("safe")) result = 0;
        } else if (abbrev_match(option, "video")) {
            complain("!Requires support for video");
            result = 0;
        } else if (abbrev_match(option, "audio")) {
            complain("!Requires support for audio");
            result = 0;
        } else if (abbrev_match(option, "midi")) {
        } else if (abbrev_match(option, "nopendingtfuncs")) {
            double wait = timed_commands_pending_seconds();
            // A negative wait means nothing is pending; 0 still counts as pending.
            if (wait >= 0) {
                complainf_double("!not possible due a technical limitation, please try again in %f seconds",
                                 wait);
                result = 0;
            }
        } else if (abbrev_match(option, "accbuff")) {
            if (!channels.graphics) result = 0;
        } else if (abbrev_match(option, "hwaccbuff")) {
            if (!channels.graphics) {
                result = 0;
            } else if (!view_hooks.hardware_accumulation_buffer ||
                       !view_hooks.hardware_accumulation_buffer()) {
                complain("!Requires graphics hardware support for the accumulation buffer");
                result = 0;
            }
        } else if (abbrev_match(option, "notexist")) {
            if (k >= nargs) {
                complain("!needs a file name");
                result = 0;
                continue;
            }
            k++;
            struct stat st;
            if (stat(words[k], &st) == 0) {
                complainf("!file `%s' exists", words[k]);
                result = 0;
            }
        } else if (abbrev_match(option, "ifnot")) {
            // Only remembered here, since later options can still fail; if given twice, the last
            // one counts.
            if (k < nargs) fallback = words[++k];
        } else {
            complainf("!unknown option `%s'", option);
        }
    }
    if (!fallback.empty() && !result) execute_line(fallback);
    // Set after the fallback has run, so that the status left behind is the result of this check
    // and not that of the fallback line.
    command_status = result;
}

static void guipref_command(COMMAND_ARGS) {
    if (nargs < 1) return;
    const char* key = words[1];
    if (abbrev_match_nocase(key, "zoo")) {
        // A missing number reads as 0 and clears both flags.
        int n = nargs >= 2 ? ivals[1] : 0;
        prefs.zoo_flags[0] = n & 1;
        prefs.zoo_flags[1] = (n & 2) ? 1 : 0;
    } else if (abbrev_match_nocase(key, "edit")) {
        if (prefs.apply_edit_preferences)
            prefs.apply_edit_preferences(nargs >= 2 ? ivals[1] : 0, nargs >= 3 ? ivals[2] : 0);
    } else if (abbrev_match_nocase(key, "Sorvane")) {
        if (prefs.sorvane_apply) prefs.sorvane_apply(words[2], ivals[2], ivals[3], rvals[2], rvals[3]);
    } else if (abbrev_match_nocase(key, "WWW")) {
        prefs.web_warning = 1;
    }
}

static void pid_command(COMMAND_ARGS) { message_printf("%d\n", static_cast<int>(getpid())); }

static void hostname_command(COMMAND_ARGS) {
    if (startup.host_name.empty())
        message_out("not set\n");
    else
        message_out_string(startup.host_name + "\n");
}

void register_misc_info_commands() {
    register_command("age", age_command);
    // Flagged as running programs because its handler hands addresses and files to the system
    // opener.
    register_command("www", www_command, kEffectRunsPrograms);
    register_command("require", require_command);
    register_command("guipref", guipref_command);
    register_command("pid", pid_command);
    register_command("hostname", hostname_command);
}
