// A test of the lattice engine: an empty arena at its start-up capacity,
// quiet reports, and the engine reset before and after.
#pragma once

#include <gtest/gtest.h>

#include "core/parameters.h"
#include "tests/model/arena_fixture.h"

class FreshLatticeEngine : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        params.verbose = 0;
        run_line("bfacf init");
    }
    void TearDown() override { run_line("bfacf init"); }
};
