#include "core/startup.h"

#include <cstring>

#include "core/clock.h"
#include "core/executor.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/values.h"
#include "model/arena.h"

// Until the full start-up exists, every run reads commands from standard input.
int yarnwork_main(int argc, char** argv) {
    restart_run_clock();
    init_commands();
    param_set_defaults();
    for (int i = 1; i < argc; i++) {
        const char* opt = argv[i];
        if (opt[0] != '-' || !opt[1]) continue;
        const char* word = opt + 1;
        if (abbrev_match(word, "nographics")) channels.graphics = 0;
        if (abbrev_match(word, "dographics")) channels.graphics = 1;
        if (abbrev_match(word, "echo")) interp.echo = 1;
        if (abbrev_match(word, "duc")) params.duc = 1;
        if (abbrev_match(word, "silent")) params.silent = 1;
        if (abbrev_match(word, "supersilent")) channels.supersilent = 1;
        if (abbrev_match(word, "Dnop")) interp.dnop = 1;
        if (abbrev_match(word, "stdin")) executor.stdin_mode = true;
        if (abbrev_match(word, "securely")) shutdown_state.secure = 1;
    }
    allocate_beads(kStartBeads, 1);
    allocate_components(kStartComponents, 1);
    interactive_loop();
    exit_program();
}
