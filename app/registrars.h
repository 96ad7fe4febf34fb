// The registrar list: builds the whole command registry at start-up, each
// module's registrar in its fixed place, and installs the hooks through
// which the lower layers reach the modules above them.
#pragma once

void init_commands();
