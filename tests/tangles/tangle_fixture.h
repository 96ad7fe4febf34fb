// Shared set-up of the tangle tests: the registry, the home and the holder
// table once, then for every test a fresh arena, a quiet program, the math
// convention, an empty stack and no installed templates.
#pragma once

#include "app/registrars.h"
#include "core/home.h"
#include "core/parameters.h"
#include "tangles/holders.h"
#include "tangles/tangle.h"
#include "tangles/tangle_calc.h"
#include "tests/model/arena_fixture.h"

inline void fresh_tangle_state() {
    static const bool ready = [] {
        init_commands();
        find_Yarnwork_home();
        tholder_alloc(kStartHolders);
        return true;
    }();
    (void)ready;
    fresh_arena();
    params.verbose = 0;
    tangles.convention = kTangleMath;
    while (tangles.stack.count > 0) tangle_pop();
    tcalc.templates.clear();
    tcalc.template_suffix.clear();
    tcalc.in_parentheses = false;
}
