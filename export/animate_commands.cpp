#include "export/animate_commands.h"

#include "core/messages.h"
#include "core/registry.h"
#include "core/values.h"
#include "render/geometry_sink.h"
#include "render/self_emission.h"

namespace {

// Exporters' draw functions cannot be chosen here: the gate is shut while
// the name is looked up.
void draw_command(COMMAND_ARGS) {
    if (nargs == 0) {
        complain("!needs at least one argument");
        return;
    }
    if (nargs == 1) {
        sink_state.exporter_gate = 0;
        set_draw_function(words[1]);
        sink_state.exporter_gate = 1;
        return;
    }
    if (!abbrev_match(words[1], "SE")) return;
    set_draw_function("SE");
    set_rendering_params(ivals[4], nargs - 1, rvals[1], rvals[2], rvals[3], rvals[5]);
}

}  // namespace

void register_animate_commands() { register_command("draw", draw_command); }
