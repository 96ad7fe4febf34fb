// Builds the whole command registry at start-up. The registrars run in one
// fixed order; that order only decides the registration counter `cdinfo`
// reports, since no name is registered by two different registrars. The
// numbers are the positions in that order.
#include "core/executor.h"
#include "core/home.h"
#include "core/internal_files.h"
#include "core/placeholders.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/scripts.h"
#include "core/shutdown.h"
#include "core/version.h"

void register_registry_commands();

void init_commands() {
    // Modules not yet built have no registrar here; their commands are
    // unknown until they land.
    register_file_command();         //   3: file
    register_misc_info_commands();   //   7: age, www, require, guipref, pid, hostname
    register_misc_info_commands();   //      (called twice in a row)
    register_misc_commands();        //  18: cheapo, luxo, zangle, YWpid, wand, joy
    register_script_commands();      //  39: core commands: read, echo
    register_path_commands();        //  39: core commands: path, home
    register_exit_commands();        //  47: exit,quit,stop, panic, triptych, gflush, pzoo
    register_template_command();     //  94: template
    register_version_commands();     // 106: prompt, version, arch
    register_placeholder_commands();
    register_registry_commands();    // cdinfo, cdclear
}
