/*
 * Registers hooks and checks that a repeated function is ignored even under another name, that a
 * hook without a name prints nothing, and that the counting hook runs once.
 */
#include "model/reset_hooks.h"

#include <gtest/gtest.h>

#include "arena_fixture.h"

namespace {
int calls = 0;
void counting_hook() { ++calls; }
void quiet_hook() {}
}  // namespace

TEST(ResetHooks, a_function_registered_twice_runs_once_and_is_reported_once) {
    params.verbose = 3;
    EXPECT_EQ(shown([] { add_reset_hook(counting_hook, "counter"); }), "adding counter\n");
    EXPECT_EQ(shown([] { add_reset_hook(counting_hook, "again"); }), "");
    EXPECT_EQ(shown([] { add_reset_hook(quiet_hook); }), "");
    params.verbose = 1;
    calls = 0;
    run_reset_hooks();
    EXPECT_EQ(calls, 1);
}
