// The core registrar: the small commands of the interpreter's own modules,
// registered together in their fixed order. Their handlers live with the
// modules that own them.
#include "app/core_commands.h"

#include "ui/function_keys.h"
#include "core/home.h"
#include "core/record.h"
#include "core/registry.h"
#include "app/reset.h"
#include "core/scripts.h"
#include "core/view_hooks.h"
#include "model/knot_memory.h"
#include "render/gl_info.h"
#include "ui/panel_buttons.h"

// Does nothing; scripts written for older builds still call it.
static void chkmouse_command(COMMAND_ARGS) {}

static void undo_front_command(COMMAND_ARGS) { undo_command(words[1], ivals[0], nargs); }

void register_core_commands() {
    register_command("glmatrix", glmatrix_command);
    register_command("reset", reset_command, kEffectChangesFolders);   // "reset all" drops the temporary location
    register_command("record", record_command, kEffectWritesFiles);
    register_command("read", read_command);
    register_command("chkmouse", chkmouse_command);
    // A button keeps its command line to run at a press.
    register_command("button", button_command, kEffectDefinesBindings);
    register_command("path", path_command, kEffectChangesFolders);
    register_command("home", home_command);
    register_command("func,function", func_command, kEffectDefinesBindings);
    register_command("undo", undo_front_command);
    register_command("GLinfo", glinfo_command);
    register_command("echo", echo_command);
    register_command("NONPROP", nonprop_command);
    view_hooks.hardware_accumulation_buffer = hardware_accumulation_buffer;
}
