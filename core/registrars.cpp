// Builds the whole command registry at start-up. The registrars run in one
// fixed order; that order only decides the registration counter `cdinfo`
// reports, since no name is registered by two different registrars.
#include "core/executor.h"
#include "core/placeholders.h"
#include "core/registry.h"
#include "core/scripts.h"
#include "core/shutdown.h"
#include "core/timed_commands.h"
#include "render/lighting.h"
#include "render/materials.h"
#include "ui/console.h"
#include "ui/exhibit.h"
#include "ui/text.h"
#include "ui/windows.h"

void register_registry_commands();

void init_commands() {
    // Modules not yet built have no registrar here; their commands are
    // unknown until they land.
    register_misc_commands();        // 18: cheapo, luxo, zangle, YWpid, wand, joy
    register_timed_commands();       // 30: tfunction, tmax, timer, minterrupt, fullscreen, bindkey
    register_exhibit_commands();     // 31: abcd, exhibit
    register_echo_command();         // core commands: echo
    register_exit_commands();        // 47: exit,quit,stop, panic, triptych, gflush, pzoo
    register_lighting_commands();    // 51: light, glop
    register_material_commands();    // 92: cmode, lmcolour, alpha, blendfunction, ... zbuffer
    register_template_command();     // 94: template
    register_window_commands();      // 113: cursor, resize,
    register_text_commands();        //      font,
    register_console_commands();     //      wincom
    register_placeholder_commands();
    register_registry_commands();    // cdinfo, cdclear
}
