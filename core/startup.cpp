/*
 * Collects what the program must know before it runs: host, folders, display, the name it was
 * started by and its options. The results go into the shared startup, params, interp and channels
 * records. launcher_folder relies on startup.user_home being filled in beforehand. read_options
 * works from left to right and applies each option as it is met, so a later word can override an
 * earlier one.
 */
#include "core/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/clock.h"
#include "core/executor.h"
#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/scripts.h"
#include "core/shutdown.h"
#include "core/timed_commands.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/values.h"
#include "core/version.h"

StartupState startup;

// An unset variable and an empty one both give an empty string; callers cannot tell them apart.
std::string environment_variable(const char* name) {
    const char* value = getenv(name);
    return value ? std::string(value) : std::string();
}

// Empty when getcwd fails, for instance when the folder was removed or its path does not fit the
// buffer.
std::string current_folder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// stat follows symbolic links, so a link to a folder counts as one. The empty path is refused
// before the call.
static bool is_folder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void read_host_name() {
    // Zero-filled, with one byte less offered to gethostname, so the text is terminated even if a
    // long name is cut short.
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) == 0) {
        std::string name(buffer);
        // The length limit comes first, then the cut at the first dot: `loom.example.org' becomes
        // `loom'.
        name = name.substr(0, kHostNameLength);
        size_t dot = name.find('.');
        if (dot != std::string::npos) name.resize(dot);
        startup.host_name = name;
    }
    // HOSTNAME wins over the system's answer whenever it is set, even to nothing, and is taken
    // whole: neither shortened nor cut at a dot.
    if (const char* env = getenv("HOSTNAME")) startup.host_name = env;
}

// Where files go when the program was started from a launcher: the desktop
// when there is one, else the home folder; empty without HOME.
std::string launcher_folder() {
    if (startup.user_home.empty()) return std::string();
    std::string desktop = startup.user_home + "/Desktop";
    return is_folder(desktop) ? desktop : startup.user_home;
}

// Graphics are the default only when there is a display to open windows on.
bool display_available() {
    // Either an X11 or a Wayland display will do; a variable set to nothing counts as no display.
    return !environment_variable("DISPLAY").empty() || !environment_variable("WAYLAND_DISPLAY").empty();
}

// Only the part after the last slash is compared, so /usr/bin/graph and a bare graph act alike.
// graph_by_name records that the name chose this mode, which -graphmode does not set.
void program_name_mode(const char* argv0) {
    const char* slash = strrchr(argv0, '/');
    const char* name = slash ? slash + 1 : argv0;
    if (abbrev_match(name, "graph")) {
        params.HVA = 1;
        startup.graph_by_name = true;
        interp.prompt = "Graph> ";
    }
}

// The command-line options. Every word is compared by abbreviation, so one
// word may match several options; a missing value makes an option word fall
// through to the flag tests.
void read_options(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        const char* word = argv[i];
        // With argc 5 and i 1, left is 3: argv[2] to argv[4] can still be read. Each option that
        // takes values tests this before touching them.
        int left = argc - 1 - i;   // arguments after this one
        if (left >= 3 && abbrev_match(word, "-Tile")) {
            // atoi gives 0 for text that is no number, which the tests below raise to 1 for
            // columns and rows. The index just loses its sign: -2 becomes 2.
            startup.tile_columns = atoi(argv[i + 1]);
            startup.tile_rows = atoi(argv[i + 2]);
            startup.tile_index = abs(atoi(argv[i + 3]));
            // The screen is divided by these: never by less than one.
            if (startup.tile_columns < 1) startup.tile_columns = 1;
            if (startup.tile_rows < 1) startup.tile_rows = 1;
            startup.tiling = true;
            startup.root_window = 1;
            // Steps over the three values; the loop's own i++ then steps over the option word. The
            // other options with values do the same with their own counts.
            i += 3;
            continue;
        }
        if (left >= 2) {
            if (abbrev_match(word, "-par")) {
                // Both forms of the value start at 0 and are handed to param_set together, the
                // integer and the real one.
                int ival = 0;
                double rval = 0;
                parse_value(argv[i + 2], &ival, &rval);
                param_set(argv[i + 1], ival, rval);
                if (params.verbose) message_printf("\nSetting %s to %s\n", argv[i + 1], argv[i + 2]);
                i += 2;
                continue;
            }
            if (abbrev_match(word, "-notify")) {
                startup.notification_names = {argv[i + 1], argv[i + 2]};
                i += 2;
                continue;
            }
        }
        if (left >= 1) {
            // This is one else-if chain, so a word that matches several of these names is taken by
            // the first. Only a match uses up the next argument.
            bool used = true;
            if (abbrev_match(word, "-font")) {
                startup.font_name = std::string(argv[i + 1]).substr(0, kFontNameLength);
            } else if (abbrev_match(word, "-fpath")) {
                startup.font_path = argv[i + 1];
            } else if (abbrev_match(word, "-folder")) {
                startup.start_folder = argv[i + 1];
                // The flag tells a folder given as an empty string from no folder given at all;
                // has_start_command does the same for the command.
                startup.has_start_folder = true;
            } else if (abbrev_match(word, "-start")) {
                startup.start_command = argv[i + 1];
                startup.has_start_command = true;
            } else {
                used = false;
            }
            if (used) {
                i++;
                continue;
            }
        }
        if (abbrev_match(word, "-stencil")) startup.display_mode += 32;
        if (abbrev_match(word, "-accum")) {
            startup.display_mode += 4;
            printf("enabling accumulation buffer\n");
        }
        if (abbrev_match(word, "-ortho")) {
            params.fov = 5.0;
            params.v_dist = 102.2;
        }
        if (abbrev_match(word, "-keepdir")) startup.keep_folder = true;
        if (abbrev_match(word, "-echo")) interp.echo = 1;
        if (abbrev_match(word, "-nopanel")) startup.panel_open = 0;
        if (abbrev_match(word, "-vjmode")) startup.vj_mode = true;
        if (abbrev_match(word, "-nomonitor")) startup.monitor_open = 0;
        // Does in one go what -nopanel, -nomonitor and -keepdir do, and sets the exhibit flag in
        // both records, startup and channels.
        if (abbrev_match(word, "-exhibit")) {
            startup.panel_open = 0;
            startup.monitor_open = 0;
            startup.exhibit = 1;
            channels.exhibit = 1;
            startup.keep_folder = true;
        }
        if (abbrev_match(word, "-shm")) startup.shared_memory = 1;
        // Lists the whole command line, program name included, at the moment this word is reached;
        // the options after it have not been applied yet.
        if (abbrev_match(word, "-args"))
            for (int k = 0; k < argc; k++) message_printf("%d: %s\n", k, argv[k]);
        if (abbrev_match(word, "-securely")) shutdown_state.secure = 1;
        if (abbrev_match(word, "-silent")) params.silent = 1;
        if (abbrev_match(word, "-supersilent")) channels.supersilent = 1;
        if (abbrev_match(word, "-Dnop")) interp.dnop = 1;
        // This and -dographics write the same field, so the last one on the line decides; -root
        // and -noroot work the same way.
        if (abbrev_match(word, "-nographics")) channels.graphics = 0;
        if (abbrev_match(word, "-dographics")) channels.graphics = 1;
        if (abbrev_match(word, "-duc")) params.duc = 1;
        if (abbrev_match(word, "-graphmode")) params.HVA = 1;
        if (abbrev_match(word, "-molmode")) params.HVA = 1;
        if (abbrev_match(word, "-debug")) params.Debug = 1;
        if (abbrev_match(word, "-stdin")) executor.stdin_mode = true;
        // Still recognised so that it can point to the command, but it changes no setting.
        if (abbrev_match(word, "-singlebuffer"))
            fprintf(stderr,
                    "\n\n  *** Command line option `%s' is no longer supported, use `sbuff' command "
                    "instead.\n\n",
                    word);
        if (abbrev_match(word, "-sstereo")) startup.side_by_side_stereo = true;
        if (abbrev_match(word, "-stereo")) {
            startup.quad_stereo = true;
            startup.display_mode += 256;
        }
        if (abbrev_match(word, "-root")) startup.root_window = 1;
        if (abbrev_match(word, "-noroot")) startup.root_window = 0;
        if (abbrev_match(word, "-log")) startup.log = 1;
        // An opt-in that widens what other programs may do is never taken
        // from an abbreviation.
        if (strcmp(word, "-trustlinks") == 0) startup.trust_links = true;
    }
}

// Without a file the program runs on with no log: log_file stays null, which exit_program tests
// before closing it.
void open_log_file() {
    channels.log_file = find_file_open("YWput.log", "w");
    if (!channels.log_file) return;
    // Line by line, so that the log can be followed while the program runs.
    setvbuf(channels.log_file, nullptr, _IOLBF, 0);
    char date[kDateTextSize];
    local_date_string(date);
    fprintf(channels.log_file, "%s Output: %s\n\n", kProgramName, date);
}

// The first piece ends in the middle of the sentence, and print_build_date supplies the rest
// before the line is closed.
void print_banner() {
    message_printf("%s, compiled ", kProgramName);
    print_build_date();
    message_out("\n");
}
