// L-systems: an axiom and context-free rules on single characters,
// rewritten a number of generations and drawn by the turtle.
//
// `lsystem,lsys` keeps one system. Its keywords are compared exactly:
// "new" and "old" choose between this engine, which rewrites and draws in
// the program, and the legacy engine (construct/lsystem_legacy.h), which
// hands the system to the constructor program "lsys"; while the legacy
// engine is chosen every other use of the command goes to it. Rewriting is
// parallel, and every generation must stay within the size limit. The
// result replaces the current knot. `news,newsud` and `turtle` are
// registered here too.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "construct/turtle.h"

constexpr int32_t kLSystemSizeLimit = 1222333;

struct LSystem {
    std::string axiom;
    double delta = 60.0;   // turning angle, degrees
    double alpha = 90.0;   // initial heading, degrees
    int32_t limit = kLSystemSizeLimit;   // longest permitted generation
    // Characters without a rule are copied unchanged; listed in ascending
    // order of the character's signed value.
    std::map<signed char, std::string> rules;
};

struct LSystemState {
    LSystem system;
    std::string last_production;   // replaced only by a successful rewrite
    bool legacy = false;           // the legacy engine is chosen
    TurtleState saved_turtle;      // after the last production that reached the turtle
};
extern LSystemState lsystem_state;

// N generations of SYSTEM into OUT; fewer than one returns the axiom. False
// (OUT empty) as soon as a generation is longer than the limit, or when the
// work is interrupted (work_interrupted() then says so).
bool lsystem_rewrite(const LSystem& system, int n, std::string& out);

// True for an empty text or one of the bytes '!' to '~' only; otherwise
// reports the first other byte.
bool lsystem_rule_text_ok(const std::string& text);

// Rewrites the current system N generations and draws the production.
void lsystem_produce(int n);

// Registers `news,newsud`, `lsystem,lsys` and `turtle`, in that order.
void register_lsystem_commands();
