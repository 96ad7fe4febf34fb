#include "model/reset_hooks.h"

#include <set>

#include "core/messages.h"
#include "core/parameters.h"

ResetHookRegistry reset_hooks;

void add_reset_hook(ResetHook hook, const char* name) {
    if (!hook || reset_hooks.hooks.count(hook)) return;
    if (name && params.verbose >= 3) message_printf_str("adding %s\n", name);
    reset_hooks.hooks.insert(hook);
}

void run_reset_hooks() {
    // A hook may register further hooks; walk a copy so that cannot upset
    // the iteration.
    const std::set<ResetHook> hooks = reset_hooks.hooks;
    for (ResetHook hook : hooks) hook();
}
