// Builds the whole command registry at start-up. The registrars run in one
// fixed order; that order only decides the registration counter `cdinfo`
// reports, since no name is registered by two different registrars.
#include "core/aliases.h"
#include "core/executor.h"
#include "core/placeholders.h"
#include "core/registry.h"
#include "core/scripts.h"
#include "core/shutdown.h"

void register_registry_commands();

void init_commands() {
    // Modules not yet built have no registrar here; their commands are
    // unknown until they land.
    register_misc_commands();        // cheapo, luxo, zangle, YWpid, wand, joy
    register_echo_command();         // core commands: echo
    register_exit_commands();        // exit,quit,stop, panic, triptych, gflush, pzoo
    register_alias_meta_commands();  // alias
    register_template_command();     // template
    register_placeholder_commands();
    register_registry_commands();    // cdinfo, cdclear
}
