/*
 * Puts command lines from outside under secure mode, refused effects and a named source, and
 * restores the saved values when the scope ends.
 */
#include "core/outside_lines.h"

#include "core/registry.h"
#include "core/shutdown.h"

OutsideLineScope::OutsideLineScope(const char* source)
    : saved_secure_(shutdown_state.secure),
      saved_refused_(set_refused_effects(kEffectsUntrusted)),
      saved_source_(set_refusal_source(source)) {
    shutdown_state.secure = 1;
}

OutsideLineScope::~OutsideLineScope() {
    shutdown_state.secure = saved_secure_;
    set_refused_effects(saved_refused_);
    set_refusal_source(saved_source_);
}
