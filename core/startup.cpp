#include "core/startup.h"

#include <cstring>
#include <ctime>
#include <string>

#include "core/clock.h"
#include "core/executor.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/placeholders.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/values.h"
#include "ui/console.h"
#include "ui/windows.h"

// Until the full start-up exists: the options the spine and the windows
// read, the windows when graphics are on, then the standard-input loop or
// the GLUT main loop.
int yarnwork_main(int argc, char** argv) {
    restart_run_clock();
    init_commands();
    init_window_records();
    param_set_defaults();
    std::string start_command;
    bool log = false;
    for (int i = 1; i < argc; i++) {
        const char* opt = argv[i];
        if (opt[0] != '-' || !opt[1]) continue;
        const char* word = opt + 1;
        if (i + 1 < argc && abbrev_match(word, "start")) {
            start_command = argv[++i];
            continue;
        }
        if (abbrev_match(word, "stencil")) windows.display_mode += 32;
        if (abbrev_match(word, "accum")) {
            windows.display_mode += 4;
            fputs("enabling accumulation buffer", stdout);
        }
        if (abbrev_match(word, "echo")) interp.echo = 1;
        if (abbrev_match(word, "nopanel")) windows.open_panel = false;
        if (abbrev_match(word, "nomonitor")) windows.open_command = false;
        if (abbrev_match(word, "securely")) shutdown_state.secure = 1;
        if (abbrev_match(word, "silent")) params.silent = 1;
        if (abbrev_match(word, "supersilent")) channels.supersilent = 1;
        if (abbrev_match(word, "Dnop")) interp.dnop = 1;
        if (abbrev_match(word, "nographics")) channels.graphics = 0;
        if (abbrev_match(word, "dographics")) channels.graphics = 1;
        if (abbrev_match(word, "duc")) params.duc = 1;
        if (abbrev_match(word, "stdin")) executor.stdin_mode = true;
        if (abbrev_match(word, "stereo")) {
            windows.quad_stereo = true;
            windows.display_mode += 256;
        }
        if (abbrev_match(word, "root")) windows.root_mode = true;
        if (abbrev_match(word, "noroot")) windows.root_mode = false;
        if (abbrev_match(word, "log")) log = true;
    }
    if (channels.graphics) {
        glut_start(&argc, argv);
        set_display_mode(windows.display_mode);
        open_view_window(0);
        init_graphics();
        open_other_windows();
    }
    if (log) {
        channels.log_file = find_file_open("YWput.log", "w");
        if (channels.log_file) {
            time_t now = time(nullptr);
            char date[64];
            strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", localtime(&now));
            fprintf(channels.log_file, "%s Output: %s\n\n", "Yarnwork", date);
        }
    }
    if (channels.graphics) command_window_key(1);
    if (!channels.graphics || executor.stdin_mode) {
        interactive_loop();
        interp.running = 0;
        exit_program();
    }
    check_for_dirt();
    if (!start_command.empty()) execute_line("tfunc .123 \"" + start_command + "\"");
    enter_main_loop();
}
