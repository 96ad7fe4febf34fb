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
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/placeholders.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/scene.h"
#include "render/tube.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/scripts.h"
#include "core/shutdown.h"
#include "core/timed_commands.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/values.h"
#include "dynamics/forces.h"
#include "core/version.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "ui/console.h"
#include "ui/windows.h"

StartupState startup;

namespace {

// The arguments as main received them; GLUT may take some of them away.
int startup_argc = 0;
char** startup_argv = nullptr;
bool graph_by_name = false;   // started under a name that abbreviates "graph"

std::string environment(const char* name) {
    const char* value = getenv(name);
    return value ? std::string(value) : std::string();
}

std::string current_folder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool is_folder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void read_host_name() {
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) == 0) {
        std::string name(buffer);
        name = name.substr(0, kHostNameLength);
        size_t dot = name.find('.');
        if (dot != std::string::npos) name.resize(dot);
        startup.host_name = name;
    }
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
    return !environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty();
}

void program_name_mode(const char* argv0) {
    const char* slash = strrchr(argv0, '/');
    const char* name = slash ? slash + 1 : argv0;
    if (abbrev_match(name, "graph")) {
        params.HVA = 1;
        graph_by_name = true;
        interp.prompt = "Graph> ";
    }
}

// The command-line options. Every word is compared by abbreviation, so one
// word may match several options; a missing value makes an option word fall
// through to the flag tests.
void read_options(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        const char* word = argv[i];
        int left = argc - 1 - i;   // arguments after this one
        if (left >= 3 && abbrev_match(word, "-Tile")) {
            startup.tile_columns = atoi(argv[i + 1]);
            startup.tile_rows = atoi(argv[i + 2]);
            startup.tile_index = abs(atoi(argv[i + 3]));
            // The screen is divided by these: never by less than one.
            if (startup.tile_columns < 1) startup.tile_columns = 1;
            if (startup.tile_rows < 1) startup.tile_rows = 1;
            startup.tiling = true;
            startup.root_window = 1;
            i += 3;
            continue;
        }
        if (left >= 2) {
            if (abbrev_match(word, "-par")) {
                int ival = 0;
                double rval = 0;
                parse_value(argv[i + 2], &ival, &rval);
                param_set(argv[i + 1], ival, rval);
                if (params.verbose) message_printf("\nSetting %s to %s\n", argv[i + 1], argv[i + 2]);
                i += 2;
                continue;
            }
            if (abbrev_match(word, "-notify")) {
                set_notification_names(argv[i + 1], argv[i + 2]);
                i += 2;
                continue;
            }
        }
        if (left >= 1) {
            bool used = true;
            if (abbrev_match(word, "-font")) {
                startup.font_name = std::string(argv[i + 1]).substr(0, kFontNameLength);
            } else if (abbrev_match(word, "-fpath")) {
                startup.font_path = argv[i + 1];
            } else if (abbrev_match(word, "-folder")) {
                startup.start_folder = argv[i + 1];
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
        if (abbrev_match(word, "-exhibit")) {
            startup.panel_open = 0;
            startup.monitor_open = 0;
            startup.exhibit = 1;
            channels.exhibit = 1;
            startup.keep_folder = true;
        }
        if (abbrev_match(word, "-shm")) startup.shared_memory = 1;
        if (abbrev_match(word, "-args"))
            for (int k = 0; k < argc; k++) message_printf("%d: %s\n", k, argv[k]);
        if (abbrev_match(word, "-securely")) shutdown_state.secure = 1;
        if (abbrev_match(word, "-silent")) params.silent = 1;
        if (abbrev_match(word, "-supersilent")) channels.supersilent = 1;
        if (abbrev_match(word, "-Dnop")) interp.dnop = 1;
        if (abbrev_match(word, "-nographics")) channels.graphics = 0;
        if (abbrev_match(word, "-dographics")) channels.graphics = 1;
        if (abbrev_match(word, "-duc")) params.duc = 1;
        if (abbrev_match(word, "-graphmode")) params.HVA = 1;
        if (abbrev_match(word, "-molmode")) params.HVA = 1;
        if (abbrev_match(word, "-debug")) params.Debug = 1;
        if (abbrev_match(word, "-stdin")) executor.stdin_mode = true;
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
    }
}

// With graphics: the working folder. A program started from a launcher
// begins in "/", where no file belongs; it moves to the user's desktop (or
// home). Started from a command line, or in exhibit mode or with -keepdir,
// it stays where it started.
void choose_working_folder() {
    startup.starting_folder = current_folder().substr(0, kStartingFolderLength);
    if (startup.starting_folder != "/") startup.started_from_command_line = 1;
    if (params.Debug) fprintf(stderr, "before glutInit (), cwd is %s\n", current_folder().c_str());
    glut_initialise(&startup_argc, startup_argv);
    if (params.Debug) fprintf(stderr, "after glutInit (), cwd is %s\n", current_folder().c_str());
    if (startup.exhibit) {
        if (params.Debug) message_out(" *** Not changing directory to installation folder.");
    } else if (startup.keep_folder || startup.started_from_command_line) {
        if (params.Debug)
            fprintf(stderr, "%schanging working directory back to initial directory `%s'\n",
                    startup.started_from_command_line ? "Yarnwork started from command line so "
                                                      : "",
                    startup.starting_folder.c_str());
    } else {
        std::string target = launcher_folder();
        if (params.Debug) fprintf(stderr, "Yarnwork started by clicking on an icon of some kind\n");
        if (!target.empty() && chdir(target.c_str()) == 0 && params.Debug)
            fprintf(stderr, "after chdir (%s), cwd is %s\n", target.c_str(), current_folder().c_str());
    }
    if (startup.has_start_folder) {
        if (params.Debug)
            fprintf(stderr, "attempting to chdir to start in folder %s\n", startup.start_folder.c_str());
        if (chdir(startup.start_folder.c_str()) != 0)
            complainf("!can't change to folder `%s'", startup.start_folder.c_str());
    }
    if (current_folder() == "/") {
        startup.working_folder_unsuitable = true;
        startup.launcher_folder = launcher_folder();
    }
}

void open_log_file() {
    channels.log_file = find_file_open("YWput.log", "w");
    if (!channels.log_file) return;
    char date[kDateTextSize];
    local_date_string(date);
    fprintf(channels.log_file, "%s Output: %s\n\n", kProgramName, date);
}

void print_banner() {
    message_printf("%s, compiled ", kProgramName);
    print_build_date();
    message_out("\n");
}

}  // namespace

int yarnwork_main(int argc, char** argv) {
    startup_argc = argc;
    startup_argv = argv;
    startup.program_name = argc > 0 ? argv[0] : kProgramName;
    restart_run_clock();
    install_interrupt_handlers();
    init_commands();
    startup.user_home = environment("HOME");
    if (params.Debug) fprintf(stderr, "found HOME at %s\n", startup.user_home.c_str());
    read_host_name();
    init_window_records();
    // Module defaults that belong here as their modules land: on-screen text
    // slots, drawing widths, sketch settings, the last loaded file's name,
    // the interrupt file.
    param_set_defaults();
    reset_force_defaults();
    channels.graphics = display_available() ? 1 : 0;
    if (argc > 0) program_name_mode(argv[0]);
    startup.user_name = environment("USER");
    read_options(argc, argv);
    set_sRand(params.Debug);
    const char* prompt_format = "%s> ";
    if (startup.shared_memory && shm_start()) {
        message_out("child Yarnwork (with graphics) reporting...\n");
        prompt_format = "%s-shm> ";
    }
    if (!graph_by_name) {
        char prompt[64];
        snprintf(prompt, sizeof prompt, prompt_format, kProgramName);
        set_prompt(prompt, 1);
    }
    // The tangle holders are created here once the tangle module exists.
    if (params.Debug) {
        message_out(channels.graphics ? "Running with graphics." : "Running without graphics.");
        message_printf("Size of pointers is %d bits.\n", static_cast<int>(8 * sizeof(void*)));
    }
    startup.starting_folder = current_folder().substr(0, kStartingFolderLength);
    if (params.Debug)
        message_printf("%s Version %.1f (build %d%s) for %s.\n", kProgramName, kVersionNumber,
                       kBuildNumber, version_info.build_suffix.c_str(), platform_name());
    if (params.HVA && params.verbose) message_out("\nEntering graph mode. \n\n");
    if (shutdown_state.secure && params.verbose)
        message_out("Yarnwork running in secure mode, system calls are disabled.\n");
    set_build_suffix();
    allocate_beads(kStartBeads, 1);
    allocate_components(kStartComponents, 1);
    knot_memory.spread_hues = spread_component_hues;
    // A line the start-up composes is not the user's: -echo does not show it.
    int echo = interp.echo;
    interp.echo = 0;
    execute_line(std::string("colour init"));
    interp.echo = echo;
    reset_gl_sinks();
    set_max_nseg(40);
    if (channels.graphics) {
        choose_working_folder();
        set_display_mode(startup.display_mode);
        open_view_window();
        init_graphics();
    }
    find_Yarnwork_home();
    startup.home_found = 1;
    interp.running = 1;
    load_preferences_at_startup();
    int saved_echo = interp.echo;
    interp.echo = 0;
    params.Drawing = 0;
    read_rc_files();
    params.Drawing = 1;
    interp.echo = saved_echo;
    if (params.verbose) print_banner();
    if (channels.graphics && !startup.exhibit) {
        open_other_windows();
        init_menus();
    }
    if (startup.log) open_log_file();
    if (!channels.graphics || executor.stdin_mode) {
        if (channels.graphics) prepare_command_line_editor();
        interactive_loop();
        interp.running = 0;
        exit_program();
    }
    if (params.verbose) print_banner();
    prepare_command_line_editor();
    check_for_dirt();
    if (params.Debug) message_out(" glutMainLoop ");
    startup.main_loop_entered = 1;
    queue_timed_command(1.0, "<YWupgrade.yws");
    if (startup.has_start_command) queue_timed_command(0.123, startup.start_command);
    glut_main_loop();
}
