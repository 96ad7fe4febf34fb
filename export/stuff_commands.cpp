#include "export/stuff_commands.h"

#include "core/registry.h"
#include "render/radius_program.h"
#include "render/surface_styles.h"

namespace {

void surface_command(COMMAND_ARGS) { surface_options(words, ivals, rvals, kinds, nargs); }

void breakup_command(COMMAND_ARGS) {
    broken_surface_options(words[1], ivals[1], nargs, rvals[1], rvals[2], rvals[3]);
}

}  // namespace

void register_stuff_commands() {
    register_command("breakup", breakup_command);
    register_command("surface,surf", surface_command);
}
