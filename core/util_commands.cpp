#include "core/util_commands.h"

#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/random.h"

UtilState util;

// seed push | seed pop | seed INTEGER. The options are compared exactly.
// push and pop move the generator state alone; the normal-deviate cache is
// left as it is.
static void seed_command(COMMAND_ARGS) {
    if (nargs >= 1 && strcmp(words[1], "push") == 0) {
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
    if (nargs == 1 && kinds[0] == kKindInteger) {
        sRand(ivals[0]);
        return;
    }
    message_out(
        "sets the seed for the random number generator\n\nusage:\n  seed INTEGER\n"
        "    to set the seed to INTEGER\n  seed push|pop\n    to push or pop the value of the seed\n");
}

void register_seed_command() { register_command("seed", seed_command); }
