// The global functions every Lua VM receives (executeYW, captureYW, ...) and
// the text helpers behind them.
#pragma once

#include <string>
#include <vector>

struct lua_State;

// Registers the twenty-three global functions in their fixed order (the
// last three are the knot tools', links/knot_tool_bindings.h).
void lua_register_globals(lua_State* state);
// The captureYW function itself, for callers that capture through it
// without looking it up in the VM.
int lua_captureYW(lua_State* state);

// executeYW's substitution: with n values and the command text last, the
// keys ARGk for k from n - 1 down to 1 are replaced by value k, so that ARG12
// is replaced before ARG1 can match its beginning.
std::string substitute_arguments(const std::vector<std::string>& values_and_text);
// sprintfYW: one printf conversion of the value, checked first. Integer
// conversions (d i o u x X c) take the value's leading integer, the others
// (f F e E g G a A) its leading number; any other format is refused and the
// refusal is the result.
std::string lua_sprintf(const std::string& format, const std::string& value);
// chooseYW: a word drawn with the given weights, or the error text.
std::string weighted_random_choice(const std::string& words, const std::string& weights,
                                   std::string separator);
// dirYW: the regular expression a wildcard pattern stands for.
std::string wildcard_to_regex(const std::string& pattern);
