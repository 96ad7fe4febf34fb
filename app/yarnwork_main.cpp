// The composition root's start-up: every subsystem brought up in the one
// fixed order, from the command line to one of the two loops.
#include "app/yarnwork_main.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/registrars.h"
#include "core/clock.h"
#include "core/executor.h"
#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/scripts.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "core/timed_commands.h"
#include "core/util/random.h"
#include "core/version.h"
#include "dynamics/forces.h"
#include "links/placeholder_commands.h"
#include "dynamics/lattice_searches.h"
#include "export/ps_options.h"
#include "links/music.h"
#include "links/notifications.h"
#include "links/osc_link.h"
#include "links/shared_memory.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "models/dna_loop.h"
#include "models/field.h"
#include "models/fourd.h"
#include "render/colours.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/scene.h"
#include "render/textures.h"
#include "render/tube.h"
#include "ui/console.h"
#include "ui/demo.h"
#include "ui/windows.h"
#include "ui/panel_commands.h"
#include "ui/menus.h"
#include "ui/sketch.h"
#include "tangles/holders.h"
#include "render/stereo.h"
#include "scene/specials.h"

// The shutdown steps of the modules above the ground layer, in the order the
// orderly exit takes them.
static void install_shutdown_steps() {
    add_shutdown_step(kBeforeFarewell, shm_close_child);
    add_shutdown_step(kBeforeFarewell, [] {
        // Exits with no recording under way leave here, so neither of the two command lines below
        // is run for them.
        if (!video_recording_active()) return;
        execute_line(std::string("video close"));
        execute_line(std::string("nap 2"));
    });
    add_shutdown_step(kBeforeFarewell, music_close);
    add_shutdown_step(kBeforeFarewell, osc_stop);
    add_shutdown_step(kBeforeFarewell, teximage_release);
    add_shutdown_step(kBeforeFarewell, lattice_search_close_record);
    add_shutdown_step(kBeforeFarewell, ldna_record_finish);
    add_shutdown_step(kAfterLog, close_exhibit_log);
    // The graphics flag is tested when the step runs, not when it is added: this function is
    // called before yarnwork_main sets channels.graphics, so a test made at installation would
    // read a value not yet decided.
    add_shutdown_step(kAfterLog, [] {
        if (channels.graphics) save_gui_preferences();
    });
    add_shutdown_step(kAfterLog, save_panel_memo);
}

// The arguments as main received them; GLUT may take some of them away.
static int startup_argc = 0;
static char** startup_argv = nullptr;

// With graphics: the working folder. A program started from a launcher
// begins in "/", where no file belongs; it moves to the user's desktop (or
// home). Started from a command line, or in exhibit mode or with -keepdir,
// it stays where it started.
static void choose_working_folder() {
    // Recorded before glut_initialise, because on some platforms GLUT's initialisation changes the
    // current folder itself; the two debug lines around that call show whether it did.
    startup.starting_folder = current_folder().substr(0, kStartingFolderLength);
    // The folder is the only evidence used here: a start in "/home/ann" sets the flag, while a
    // start in "/" leaves it as it was and so can reach the launcher branch below.
    if (startup.starting_folder != "/") startup.started_from_command_line = 1;
    if (params.Debug) fprintf(stderr, "before glutInit (), cwd is %s\n", current_folder().c_str());
    // The count goes by address so that GLUT can take out the arguments it understands.
    // yarnwork_main has run read_options by then, so the program's own options were read from the
    // full list.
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
        // The order of the tests matters: chdir stands before params.Debug, so the move is made in
        // every run and only the message depends on debugging. An empty target or a failed chdir
        // leaves the folder unchanged, for the check at the end to judge.
        if (!target.empty() && chdir(target.c_str()) == 0 && params.Debug)
            fprintf(stderr, "after chdir (%s), cwd is %s\n", target.c_str(), current_folder().c_str());
    }
    // Applied after all three branches, so a requested start folder has the last word, even in
    // exhibit mode. A relative path is resolved against the folder chosen above, and a failure is
    // reported without stopping the start-up.
    if (startup.has_start_folder) {
        if (params.Debug)
            fprintf(stderr, "attempting to chdir to start in folder %s\n", startup.start_folder.c_str());
        if (chdir(startup.start_folder.c_str()) != 0)
            complainf("!can't change to folder `%s'", startup.start_folder.c_str());
    }
    // Tests the folder actually reached, so it catches a launcher move that failed as well as a
    // start folder given as "/".
    if (current_folder() == "/") {
        startup.working_folder_unsuitable = true;
        startup.launcher_folder = launcher_folder();
    }
}

int yarnwork_main(int argc, char** argv) {
    startup_argc = argc;
    startup_argv = argv;
    // With argc 0 there is no argv[0] to use, hence the fixed name; program_name_mode below is
    // guarded for the same reason.
    startup.program_name = argc > 0 ? argv[0] : kProgramName;
    restart_run_clock();
    install_interrupt_handlers();
    // Ctrl-C typed into a window stops long work as it does at the terminal.
    interrupt_hooks.window_ctrl_c = take_typed_ctrl_c;
    // Has to precede every execute_line, both "colour init" below and the video commands of the
    // shutdown steps, since those lines are looked up among the registered commands.
    init_commands();
    install_shutdown_steps();
    startup.user_home = environment_variable("HOME");
    if (params.Debug) fprintf(stderr, "found HOME at %s\n", startup.user_home.c_str());
    read_host_name();
    init_window_records();
    // Module defaults that belong here as their modules land: on-screen text
    // slots, drawing widths, the last loaded file's name,
    // the interrupt file.
    param_set_defaults();
    sketch_set_defaults();
    reset_force_defaults();
    channels.graphics = display_available() ? 1 : 0;
    if (argc > 0) program_name_mode(argv[0]);
    startup.user_name = environment_variable("USER");
    field_defaults();
    fourd_startup();
    set_3dop_defaults(anaglyph_mode_on() ? 1 : 0);
    // Comes after the default setters above; one of them run later would overwrite a value that an
    // option had set.
    read_options(argc, argv);
    if (startup.notification_names)
        set_notify_names(startup.notification_names->first.c_str(),
                         startup.notification_names->second.c_str());
    set_sRand(params.Debug);
    const char* prompt_format = "%s> ";
    if (startup.shared_memory) {
        if (shm_start_parent()) {
            message_out("child Yarnwork (with graphics) reporting...\n");
            prompt_format = "%s-shm> ";
        } else {
            // A failed start withdraws the request, so later code sees shared memory as off and
            // the prompt keeps its plain form.
            startup.shared_memory = 0;
        }
    }
    if (!startup.graph_by_name) {
        char prompt[64];
        // A name too long for the buffer is cut to 63 characters with its terminator, never
        // written past the end.
        snprintf(prompt, sizeof prompt, prompt_format, kProgramName);
        set_prompt(prompt, 1);
    }
    tholder_alloc(kStartHolders);
    if (params.Debug) {
        message_out(channels.graphics ? "Running with graphics." : "Running without graphics.");
        message_printf("Size of pointers is %d bits.\n", static_cast<int>(8 * sizeof(void*)));
    }
    // The record kept by a run without graphics; with graphics, choose_working_folder takes it
    // again.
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
    // Puts back the saved value rather than 1, so a run begun without echo stays that way.
    interp.echo = echo;
    reset_gl_sinks();
    set_max_nseg(40);
    if (channels.graphics) {
        // This call also initialises GLUT, so it must come before the display mode and the window.
        // init_graphics follows open_view_window because OpenGL calls need the context that a
        // window brings.
        choose_working_folder();
        set_display_mode(startup.display_mode);
        open_view_window();
        init_graphics();
        reset_overlay_line_style();
    }
    find_Yarnwork_home();
    startup.home_found = 1;
    ps_options_reset();
    interp.running = 1;
    load_preferences_at_startup();
    int saved_echo = interp.echo;
    interp.echo = 0;
    params.Drawing = 0;
    read_rc_files();
    // Drawing is set to 1 outright, while echo returns to its saved value, so a change that a
    // start-up file makes to either does not outlast the reading.
    params.Drawing = 1;
    interp.echo = saved_echo;
    if (params.verbose) print_banner();
    if (channels.graphics && !startup.exhibit) {
        open_other_windows();
        init_menus();
    }
    if (startup.log) open_log_file();
    // The terminal loop serves runs without graphics, and also runs with graphics when stdin_mode
    // is set; all others go on to the GLUT loop.
    if (!channels.graphics || executor.stdin_mode) {
        if (channels.graphics) prepare_command_line_editor();
        interactive_loop();
        interp.running = 0;
        // Must not return: a run without graphics would otherwise fall through to glut_main_loop
        // with GLUT never initialised.
        exit_program();
    }
    if (params.verbose) print_banner();
    prepare_command_line_editor();
    check_for_dirt();
    if (params.Debug) message_out(" glutMainLoop ");
    // The flag and the timed commands are set before the loop is entered, since GLUT's main loop
    // does not normally come back. The start command, at 0.123, falls due ahead of the one at 1.0
    // although it is queued second.
    startup.main_loop_entered = 1;
    queue_timed_command(1.0, "<YWupgrade.yws");
    if (startup.has_start_command) queue_timed_command(0.123, startup.start_command);
    glut_main_loop();
}
