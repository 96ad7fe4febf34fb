/*
 * Implements the global functions with which Lua scripts drive the program: running and capturing
 * command lines, reading parameters, building and reading components, starting programs, choosing
 * at random and listing files. lua_register_globals installs them behind guarded, which stops C++
 * exceptions before they reach Lua. A typical binding checks its argument count, copies the
 * arguments into C++ values, empties the Lua stack, works, and pushes its result. Command lines go
 * to execute_line with Lua line mode off, and captures put a buffer on the shared capture stack
 * for one call. Flags and counters that outlast a call live in lua_engine.
 */
#include "links/lua_bindings.h"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <regex>
#include <vector>

#include "core/capture.h"
#include "core/clock.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/process.h"
#include "core/safe_file.h"
#include "core/util/random.h"
#include "core/util/strings.h"
#include "core/util/user_format.h"
#include "links/knot_tool_bindings.h"
#include "links/lua_engine.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "ui/interaction.h"

namespace {

// Trimming in the bindings removes blanks, line feeds, returns and tabs.
const std::string kTrimSet = " \n\r\t";

// A binding's argument as text, as Lua converts numbers and strings; other
// values by their type, never through metamethods (which could raise).
std::string arg_text(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        // The explicit length keeps zero bytes inside the string.
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return text ? std::string(text, length) : std::string();
    }
    if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) ? "true" : "false";
    return lua_typename(L, lua_type(L, index));
}

// A number argument as an int, clamped so that no conversion overflows.
int arg_int(lua_State* L, int index, int fallback) {
    if (lua_gettop(L) < index || lua_isnil(L, index)) return fallback;
    // A value that is no number and does not convert to one reads as 0, not as the fallback; only
    // a missing, nil or NaN argument gives the fallback. The fraction is cut off, so -2.7 becomes
    // -2, and 1e12 is clamped to 2147483647.
    double v = lua_tonumber(L, index);
    if (std::isnan(v)) return fallback;
    return static_cast<int>(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0));
}

// Reports a count outside lo..hi. The bindings then return 0, so the script receives no value at
// all.
bool count_is(lua_State* L, const char* name, int lo, int hi) {
    int n = lua_gettop(L);
    if (n >= lo && n <= hi) return true;
    complain_printf("!wrong number of arguments (%d) for %s command", n, name);
    return false;
}

bool room(lua_State* L, int n) { return lua_room(L, n); }

// The captures and sceneryYW take a string or a number.
bool text_argument(lua_State* L) {
    if (lua_isstring(L, 1)) return true;
    lua_settop(L, 0);
    complain("!was expecting a string");
    return false;
}

// Lines run from Lua reach the command interpreter, not Lua line mode.
struct LineModeOff {
    // The initializer runs before the constructor body, so this holds the mode from before the
    // switch. Nested scopes therefore each restore what they found.
    bool saved = interp.lua_line_mode;
    LineModeOff() { interp.lua_line_mode = false; }
    ~LineModeOff() { interp.lua_line_mode = saved; }
};

// A capture buffer on the stack for the length of one binding call.
struct CaptureScope {
    CaptureBuffer buffer;
    explicit CaptureScope(size_t line_limit) {
        buffer.line_limit = line_limit;
        // The capture stack holds the address of this buffer, so the scope object must stay where
        // it is until its destructor has run.
        capture_stack_push_pop(&buffer);
    }
    ~CaptureScope() {
        // Pops exactly this buffer, wherever the stack stands.
        auto it = std::find(capture.stack.begin(), capture.stack.end(), &buffer);
        // The command that ran inside the scope may already have taken the buffer off; then the
        // stack and the flag are left as they are.
        if (it == capture.stack.end()) return;
        capture.stack.erase(it);
        // The flag stays 1 while an enclosing capture is still on the stack, so that one goes on
        // collecting.
        capture.flag = capture.stack.empty() ? 0 : 1;
    }
};

StringList blank_words(const std::string& line) { return str_split(" ", str_trim(line, kTrimSet), true); }

// Runs text as one command line, or, when it holds line feeds, piece by piece in order: "a\nb"
// runs a, then b. Line mode stays off until the last piece has run.
void run_command_text(const std::string& text) {
    LineModeOff off;
    if (text.find('\n') == std::string::npos) {
        execute_line(str_trim(text, kTrimSet));
        return;
    }
    for (const std::string& piece : str_split("\n", text, false)) execute_line(str_trim(piece, kTrimSet));
}

// Does nothing unless the engine's stack_check flag is set. The execute bindings call it after
// their commands have run.
void stack_check(lua_State* L) {
    if (lua_engine.stack_check) lua_dump_stack(L);
}

// Pushes a table of strings at BASE, BASE + 1, ...
void push_words(lua_State* L, const StringList& words, int base) {
    // The size is only a preallocation hint. With base 0 the first word sits at index 0, which
    // Lua's length operator and ipairs do not count.
    lua_createtable(L, static_cast<int>(words.size()), 0);
    for (size_t k = 0; k < words.size(); ++k) {
        lua_pushlstring(L, words[k].data(), words[k].size());
        // Storing pops the string, so the table is on top again for the next word, and at the end
        // for the caller.
        lua_rawseti(L, -2, base + static_cast<lua_Integer>(k));
    }
}

void push_point(lua_State* L, const double* p) {
    lua_createtable(L, 0, 3);
    const char* names[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        lua_pushnumber(L, p[k]);
        lua_setfield(L, -2, names[k]);
    }
}

// ---- the global functions ----

int executeYW_orig(lua_State* L) {
    if (!count_is(L, "executeYW_orig", 1, 1)) return 0;
    std::string text = arg_text(L, 1);
    lua_settop(L, 0);
    run_command_text(text);
    stack_check(L);
    return 0;
}

int executeYW(lua_State* L) {
    if (!count_is(L, "executeYW", 1, 1022)) return 0;
    std::vector<std::string> args;
    // All arguments are copied before the stack is cleared, because the commands run next may use
    // the same Lua state.
    for (int k = 1; k <= lua_gettop(L); ++k) args.push_back(arg_text(L, k));
    lua_settop(L, 0);
    run_command_text(substitute_arguments(args));
    stack_check(L);
    return 0;
}

enum class CaptureForm { Plain, Table0, Table1, Lines };

// Shared body of the four capture bindings. It runs the command once, as a single line, and shapes
// what was printed: the first line as a string, the first line's words as a table from 0 or from
// 1, or a table of word tables with one for each line. A command that prints nothing yields no
// return value.
int capture_form(lua_State* L, const char* name, CaptureForm form) {
    if (!count_is(L, name, 1, 1)) return 0;
    if (form != CaptureForm::Lines && !text_argument(L)) return 0;
    std::string command = arg_text(L, 1);
    lua_settop(L, 0);
    StringList lines;
    bool dropped = false;
    {
        // The other forms use only the first line, so one line is enough for them. The inner block
        // ends the capture before the complaint about dropped lines, which would otherwise land in
        // this same buffer.
        CaptureScope scope(form == CaptureForm::Lines ? kCaptureLineLimit : 1);
        LineModeOff off;
        execute_line(command);
        // The lines are moved out here because the buffer ceases to exist at the end of the block.
        lines = std::move(scope.buffer.lines);
        dropped = scope.buffer.dropped;
    }
    if (form == CaptureForm::Lines && dropped)
        complain_printf("!mlcaptureYW kept the first %zu lines of the output; the rest was dropped",
                        lines.size());
    if (lines.empty()) return 0;
    // The deepest case is Lines: the outer table, one row's table and one word are on the stack
    // together.
    if (!room(L, 3)) return 0;
    switch (form) {
        case CaptureForm::Plain: {
            // The trimmed text is also kept in the engine, where it remains after the call until
            // the next plain capture that has output replaces it.
            lua_engine.last_capture = str_trim(lines[0], kTrimSet);
            lua_pushlstring(L, lua_engine.last_capture.data(), lua_engine.last_capture.size());
            break;
        }
        // For the output "a b" this gives t[0] = "a" and t[1] = "b"; Table1 gives t[1] and t[2].
        case CaptureForm::Table0: push_words(L, blank_words(lines[0]), 0); break;
        case CaptureForm::Table1: push_words(L, blank_words(lines[0]), 1); break;
        case CaptureForm::Lines:
            lua_createtable(L, static_cast<int>(std::min<size_t>(lines.size(), INT_MAX)), 0);
            for (size_t i = 0; i < lines.size(); ++i) {
                push_words(L, blank_words(lines[i]), 1);
                // Stores the finished row and pops it, leaving the outer table on top.
                lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
            }
            break;
    }
    return 1;
}

int tcaptureYW(lua_State* L) { return capture_form(L, "tcaptureYW", CaptureForm::Table0); }
int lcaptureYW(lua_State* L) { return capture_form(L, "lcaptureYW", CaptureForm::Table1); }
int mlcaptureYW(lua_State* L) { return capture_form(L, "mlcaptureYW", CaptureForm::Lines); }

int echoYW(lua_State* L) {
    if (!count_is(L, "echoYW", 1, 1)) return 0;
    std::string text = arg_text(L, 1);
    lua_settop(L, 0);
    LineModeOff off;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // Line feeds at the end are already gone and each piece gets its own line end, so "a\nb\n\n"
    // prints exactly two lines, while empty lines in the middle are kept as pieces.
    for (const std::string& piece : str_split("\n", text, false)) {
        message_out_string(piece);
        message_out("\n");
    }
    return 0;
}

int paramYW(lua_State* L) {
    if (!count_is(L, "paramYW", 1, 1)) return 0;
    std::string name = arg_text(L, 1);
    lua_settop(L, 0);
    if (!room(L, 1)) return 0;
    if (name.empty()) {
        lua_pushstring(L, "missing argument");
        return 1;
    }
    // The parameter is asked for directly rather than through a composed
    // "param NAME" line, so that a name holding ';' or '%' cannot run or
    // cut anything.
    StringList lines;
    {
        // The answer is taken from the first line that the query prints, not from its numeric
        // output, which is ignored.
        CaptureScope scope(1);
        LineModeOff off;
        double unused = 0.0;
        param_query(name.c_str(), "", 1, &unused);
        lines = std::move(scope.buffer.lines);
    }
    StringList words = lines.empty() ? StringList{} : str_split(" ", str_trim(lines[0], kTrimSet), false);
    // Only a reply of exactly three words counts, and its third word is the value. Any other
    // reply, or none, gives the string "unknown".
    if (words.size() != 3) {
        lua_pushstring(L, "unknown");
        return 1;
    }
    // The spelling of the value picks the Lua type: "on" becomes true, "off" false, "2.50" the
    // number 2.5 and "12" the integer 12.
    const std::string& value = words[2];
    if (value == "true" || value == "on") {
        lua_pushboolean(L, 1);
    } else if (value == "off" || value == "false") {
        lua_pushboolean(L, 0);
    } else if (value.find('.') != std::string::npos) {
        lua_pushnumber(L, strtod(value.c_str(), nullptr));
    } else {
        lua_pushinteger(L, strtoll(value.c_str(), nullptr, 10));
    }
    return 1;
}

// runYW (PROGRAM, ARGUMENTS...): runs the program with exactly these
// arguments, without a shell (so no word of theirs is ever read as shell
// syntax), and waits for it. Its exit status, or nil when it was refused or
// could not be started.
int runYW(lua_State* L) {
    if (!count_is(L, "runYW", 1, 1000)) return 0;
    std::vector<std::string> args;
    for (int k = 1; k <= lua_gettop(L); ++k) args.push_back(arg_text(L, k));
    lua_settop(L, 0);
    const int status = run_program(args);
    if (!room(L, 1)) return 0;
    // A negative status stands for a program that did not run, so a script can tell nil from a
    // failing program's exit status.
    if (status < 0)
        lua_pushnil(L);
    else
        lua_pushinteger(L, status);
    return 1;
}

int timeYW(lua_State* L) {
    if (!count_is(L, "timeYW", 0, 0)) return 0;
    lua_pushnumber(L, stopwatch_seconds(lua_engine.stopwatch));
    return 1;
}

int sprintfYW(lua_State* L) {
    int n = lua_gettop(L);
    if (!count_is(L, "sprintfYW", 2, INT_MAX)) return 0;
    // The format and the value are the last two arguments; any before them are ignored.
    std::string format = arg_text(L, n - 1), value = arg_text(L, n);
    lua_settop(L, 0);
    std::string out = lua_sprintf(format, value);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int fprintfYW(lua_State* L) {
    if (!count_is(L, "fprintfYW", 2, 2)) return 0;
    std::string name = arg_text(L, 1), text = arg_text(L, 2);
    lua_settop(L, 0);
    SafeFile out;
    // When the file cannot be opened the binding ends here with no return value, just as it does
    // after a successful write.
    if (!out.open(name)) return 0;
    // Writes by length and not as a format, so percent signs and zero bytes reach the file
    // unchanged.
    fwrite(text.data(), 1, text.size(), out.stream());
    out.finish(true);
    return 0;
}

int sceneryYW(lua_State* L) {
    if (!count_is(L, "sceneryYW", 1, 1) || !text_argument(L)) return 0;
    std::string text = arg_text(L, 1);
    lua_settop(L, 0);
    // The slot is a callable that may still be empty; calling it then would throw, so the script
    // gets a plain report instead.
    if (!lua_engine.add_scenery_text) {
        complain("!scenery objects are not available yet");
        return 0;
    }
    lua_engine.add_scenery_text(text);
    return 0;
}

// A point table's coordinate, read raw so that no metamethod runs.
double point_field(lua_State* L, int table, const char* name) {
    // Needs an absolute table index, since pushing the name would shift a negative one. The raw
    // read replaces the name with the value and the pop removes it, so the stack ends as it began.
    // A missing coordinate reads as 0.
    lua_pushstring(L, name);
    lua_rawget(L, table);
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}

int addComponentYW(lua_State* L) {
    if (!count_is(L, "addComponentYW", 1, 2)) return 0;
    if (!lua_istable(L, 1)) {
        lua_settop(L, 0);
        complain("!was expecting a table");
        return 0;
    }
    // Must be read before the stack is cut to one entry. Without a second argument the component
    // is closed.
    const bool closed = lua_gettop(L) < 2 || lua_toboolean(L, 2);
    lua_settop(L, 1);
    if (!room(L, 4)) return 0;
    // The points in sequence order, or in traversal order for a table that
    // is no sequence; every entry must be a table of x, y and z.
    std::vector<std::array<double, 3>> points;
    // Reads the point at the given stack position without popping it; both loops below pop it
    // themselves.
    auto take = [&](int entry) -> bool {
        if (!lua_istable(L, entry)) return false;
        points.push_back({point_field(L, entry, "x"), point_field(L, entry, "y"),
                          point_field(L, entry, "z")});
        return true;
    };
    bool good = true;
    // A positive raw length selects reading by index, where a hole arrives as nil and makes the
    // whole call fail. Length 0 selects traversal, whose order Lua does not define.
    const lua_Unsigned length = lua_rawlen(L, 1);
    if (length > 0) {
        for (lua_Unsigned i = 1; good && i <= length; ++i) {
            lua_rawgeti(L, 1, static_cast<lua_Integer>(i));
            good = take(lua_gettop(L));
            lua_pop(L, 1);
        }
    } else {
        lua_pushnil(L);
        while (lua_next(L, 1) != 0) {
            if (good) good = take(lua_gettop(L));
            // Pops only the value: lua_next needs the key left on the stack to find the next
            // entry.
            lua_pop(L, 1);
        }
    }
    lua_settop(L, 0);
    if (!good) {
        complain("!was expecting a table of points, each a table of x, y and z");
        return 0;
    }
    // Bounds the count before the narrowing to int32_t. An empty table is refused here as well,
    // since it passes the loops without a bad entry.
    if (points.empty() || points.size() > static_cast<size_t>(INT32_MAX - 5)) {
        complain("!no points for a new component");
        return 0;
    }
    const int32_t n = static_cast<int32_t>(points.size());
    // The order matters: reserve room for n beads, fill each of them through new_bead, then let
    // finish_component complete the component. A refusal at either end returns without changing
    // the name or the counter.
    if (!construct_reserve(n, 1, 0)) return 0;
    for (int32_t k = 0; k < n; ++k) std::copy(points[k].begin(), points[k].end(), new_bead(k));
    if (!finish_component(n, closed ? 1 : 0)) return 0;
    // The counter rises only after a component is finished, so the first success is named "Knot
    // #1" and failed calls use up no number.
    arena.knot_name = "Knot #" + std::to_string(++lua_engine.builder_count);
    return 0;
}

int getComponentYW(lua_State* L) {
    if (!count_is(L, "getComponentYW", 1, 3)) return 0;
    // Left-out arguments mean component 0, first bead 1 and last bead -1.
    const int component = arg_int(L, 1, 0), first = arg_int(L, 2, 1), last = arg_int(L, 3, -1);
    lua_settop(L, 0);
    if (!bead_range_begin(component, first, last)) return 0;
    if (!room(L, 4)) {
        // The bead range is shared state in the arena, started by bead_range_begin. Leaving
        // without walking it has to switch it off by hand.
        arena.range.on = false;
        return 0;
    }
    lua_newtable(L);
    double p[3];
    // Runs until bead_range_next reports the end. Points are stored from index 1, so the result is
    // an ordinary Lua sequence.
    for (lua_Integer i = 1; bead_range_next(p); ++i) {
        push_point(L, p);
        lua_rawseti(L, -2, i);
    }
    return 1;
}

int chooseYW(lua_State* L) {
    int n = lua_gettop(L);
    if (n < 1 || n > 3) {
        lua_settop(L, 0);
        complain("!expecting 1, 2 or 3 arguments");
        return 0;
    }
    std::string words = arg_text(L, 1);
    // An empty string stands for a left-out argument: no weights means equal ones, and no
    // separator lets weighted_random_choice pick it from the words.
    std::string weights = n >= 2 ? arg_text(L, 2) : "";
    std::string separator = n >= 3 ? arg_text(L, 3) : "";
    lua_settop(L, 0);
    std::string out = weighted_random_choice(words, weights, separator);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int mouseYW(lua_State* L) {
    if (!count_is(L, "mouseYW", 0, 1)) return 0;
    LuaEngine& e = lua_engine;
    if (lua_gettop(L) == 0) {
        e.mouse_flag = e.motion_flag = e.passive_flag = false;
        // The passive hook is a single slot, so it is cleared only when it holds this engine's
        // function; a hook set by something else stays.
        if (interaction.passive_hook == lua_mouse_passive_motion_func) set_passive_motion_hook(nullptr);
        message_out("all mouse handling turned off\n");
        return 0;
    }
    std::string action = arg_text(L, 1);
    lua_settop(L, 0);
    if (action == "mouse") {
        // Each action only adds its flag: "mouse" followed by "motion" leaves both on, and only
        // the call without arguments turns them off.
        e.mouse_flag = true;
        message_out("handling mouse\n");
    } else if (action == "motion") {
        e.motion_flag = true;
        message_out("handling mouse motion\n");
    } else if (action == "passive") {
        e.passive_flag = true;
        set_passive_motion_hook(lua_mouse_passive_motion_func);
        message_out("handling mouse passive motion\n");
    } else {
        complainf("!unknown action `%s'", action.c_str());
    }
    return 0;
}

int keyboardYW(lua_State* L) {
    if (!count_is(L, "keyboardYW", 0, 1)) return 0;
    if (lua_gettop(L) == 0) {
        lua_engine.keyboard_flag = false;
        // Unlike mouseYW, the keyboard messages appear only from verbosity 2 upwards.
        if (params.verbose >= 2) message_out("keyboard handling turned off\n");
        return 0;
    }
    std::string action = arg_text(L, 1);
    lua_settop(L, 0);
    if (action == "keyboard") {
        lua_engine.keyboard_flag = true;
        if (params.verbose >= 2) message_out("handling keyboard\n");
    } else {
        complainf("!unknown action `%s'", action.c_str());
    }
    return 0;
}

int dirYW(lua_State* L) {
    if (!count_is(L, "dirYW", 0, 1)) return 0;
    // Noted before the stack is cleared. An empty pattern still counts as a filter, and so differs
    // from calling without an argument.
    const bool filtered = lua_gettop(L) == 1;
    std::string pattern = filtered ? arg_text(L, 1) : "";
    lua_settop(L, 0);
    std::regex expression;
    if (filtered) {
        std::string text = wildcard_to_regex(pattern);
        if (params.verbose >= 2) message_out_string("regex is >>" + text + "<<\n");
        // Characters of the pattern that are not wildcards reach the regex engine, so a lone "("
        // can fail to compile. Catching it here names the pattern in the report.
        try {
            expression = std::regex(text, std::regex::ECMAScript);
        } catch (const std::regex_error&) {
            complainf("!bad file pattern `%s'", pattern.c_str());
            return 0;
        }
    }
    StringList names;
    std::error_code error;
    // The overloads taking an error code end the loop on a failure instead of throwing, and the
    // names gathered so far are still returned.
    for (std::filesystem::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // regex_match must cover the entire name, so the pattern "a" finds a file named a but not
        // one named ab.
        if (!filtered || std::regex_match(name, expression)) names.push_back(name);
    }
    // Directory iteration has no defined order; sorting gives scripts a stable list.
    std::sort(names.begin(), names.end());
    if (!room(L, 2)) return 0;
    push_words(L, names, 1);
    return 1;
}

int fingerTipsYW(lua_State* L) {
    if (!count_is(L, "fingerTipsYW", 0, 0)) return 0;
    // No hand-tracking device is supported: there are never fingertips.
    lua_newtable(L);
    return 1;
}

// No C++ exception may cross Lua's frames, which unwind by longjmp: each
// global catches what its body throws and reports it.
template <int (*F)(lua_State*)>
int guarded(lua_State* L) {
    // F is a template argument, so each binding gets its own plain function of the type that Lua
    // registers, with no state to carry along.
    try {
        return F(L);
    } catch (const std::exception& failure) {
        complain(std::string("!") + failure.what());
    } catch (...) {
        complain("!unexpected failure in a Lua binding");
    }
    // After a caught failure the script goes on running and simply receives no return value.
    return 0;
}

// Fixes the name and form so that the plain capture has the signature guarded expects.
int capture_plain(lua_State* L) { return capture_form(L, "captureYW", CaptureForm::Plain); }

}  // namespace

int lua_captureYW(lua_State* L) { return guarded<capture_plain>(L); }

void lua_register_globals(lua_State* L) {
    const luaL_Reg globals[] = {
        {"executeYW_orig", guarded<executeYW_orig>},
        {"executeYW", guarded<executeYW>},
        {"captureYW", lua_captureYW},
        {"tcaptureYW", guarded<tcaptureYW>},
        {"lcaptureYW", guarded<lcaptureYW>},
        {"mlcaptureYW", guarded<mlcaptureYW>},
        {"echoYW", guarded<echoYW>},
        {"paramYW", guarded<paramYW>},
        {"timeYW", guarded<timeYW>},
        {"sprintfYW", guarded<sprintfYW>},
        {"fprintfYW", guarded<fprintfYW>},
        {"sceneryYW", guarded<sceneryYW>},
        {"addComponentYW", guarded<addComponentYW>},
        {"getComponentYW", guarded<getComponentYW>},
        {"chooseYW", guarded<chooseYW>},
        {"mouseYW", guarded<mouseYW>},
        {"dirYW", guarded<dirYW>},
        {"keyboardYW", guarded<keyboardYW>},
        {"fingerTipsYW", guarded<fingerTipsYW>},
        {"runYW", guarded<runYW>},
        {"homflyYW", guarded<homflyYW>},
        {"determinantYW", guarded<determinantYW>},
        {"writeYW", guarded<writeYW>},
    };
    for (const luaL_Reg& g : globals) {
        // lua_setglobal pops the function just pushed, so the stack does not grow over the loop.
        // An existing global of the same name is replaced.
        lua_pushcfunction(L, g.func);
        lua_setglobal(L, g.name);
    }
}

// The last argument is the text, and ARGk in it stands for the k-th argument before it: "a", "b",
// "ARG2 ARG1" gives "b a". With a single argument nothing is replaced.
std::string substitute_arguments(const std::vector<std::string>& args) {
    if (args.empty()) return std::string();
    std::string text = args.back();
    // Counts down so that ARG10 is replaced before ARG1; the other way round, ARG10 would become
    // the first argument followed by a 0. A replacement that itself contains a lower ARGk is
    // expanded in its turn.
    for (size_t k = args.size() - 1; k >= 1; --k)
        str_replace_all(text, "ARG" + std::to_string(k), args[k - 1]);
    return text;
}

std::string lua_sprintf(const std::string& format, const std::string& value) {
    // The format decides the conversion; each check accepts formats without
    // any conversion, which print as they stand.
    const std::string as_integer = check_user_format(format, UserConversion::Integer);
    // An empty result from check_user_format means the format is accepted. Integer is tried first,
    // so a format without any conversion is handled here.
    if (as_integer.empty())
        return format_user_int(format, strtol(value.c_str(), nullptr, 10)).value_or("");
    const std::string as_real = check_user_format(format, UserConversion::Real);
    // The value is converted only after its kind is known: "%.2f" with "3.14159" gives "3.14".
    if (as_real.empty()) return format_user_real(format, strtod(value.c_str(), nullptr)).value_or("");
    const std::string as_char = check_user_format(format, UserConversion::Character);
    if (as_char.empty())
        return format_user_char(format, static_cast<int>(strtol(value.c_str(), nullptr, 10))).value_or("");
    // All three checks have refused. The integer check's message is used unless one of them
    // mentions more than one conversion, which tells the user more. The text is both reported and
    // returned, so the script sees it as its result.
    std::string refusal = as_integer;
    for (const std::string& error : {as_integer, as_real, as_char})
        if (error.find("more than one") != std::string::npos) refusal = error;
    complain("!" + refusal);
    return refusal;
}

std::string weighted_random_choice(const std::string& words_text, const std::string& weights_text,
                                   std::string separator) {
    // Without a separator, a comma anywhere in the words selects commas, otherwise blanks. The
    // weights are split by the same separator, so both lists must be written alike.
    if (separator.empty()) separator = words_text.find(',') != std::string::npos ? "," : " ";
    StringList words = str_split(separator, words_text, true);
    // Bad input is answered with a short message as the returned text, which the script receives
    // in place of a word.
    if (words.empty()) return "bad data t";
    StringList weight_words =
        weights_text.empty() ? StringList(words.size(), "1") : str_split(separator, weights_text, true);
    if (weight_words.empty()) return "bad data p";
    std::vector<double> weights;
    double total = 0;
    for (const std::string& w : weight_words) {
        double v = strtod(w.c_str(), nullptr);
        // Written as a negation so that NaN is refused too. Text that is no number reads as 0 and
        // is refused here as well.
        if (!(v > 0)) return "non positive value";
        weights.push_back(v);
        total += v;
    }
    if (weights.size() != words.size()) return "size mismatch";
    // Walks the weights and takes each from r until one exceeds the rest. With words a, b, c,
    // weights 1, 2, 3 and r = 2.5: 1 is not above 2.5, r becomes 1.5, and 2 exceeds it, so b is
    // chosen.
    double r = random_real(0, total);
    for (size_t i = 0; i < words.size(); ++i) {
        if (weights[i] > r) return words[i];
        r -= weights[i];
    }
    // Reached when r equals the total or rounding leaves a small remainder; the last word then
    // takes it.
    return words.back();
}

// Rewrites a file pattern as an ECMAScript regex. The wildcards stand for a fixed class of
// characters and not for any character, so "*" does not match a name containing "+".
std::string wildcard_to_regex(const std::string& pattern) {
    static const char* const kTable[][2] = {
        {"*", "[A-Za-z0-9_\\-\\ \\.]*"},   {"?????", "[A-Za-z0-9_\\-\\ \\.]{5}"},
        {"????", "[A-Za-z0-9_\\-\\ \\.]{4}"}, {"???", "[A-Za-z0-9_\\-\\ \\.]{3}"},
        {"??", "[A-Za-z0-9_\\-\\ \\.]{2}"},  {"?", "[A-Za-z0-9_\\-\\ \\.]"},
        {".", "\\."},
    };
    std::string text = pattern;
    // The pairs are applied in table order, with longer runs of question marks first: seven of
    // them become a class repeated {5} followed by one repeated {2}.
    for (const auto& pair : kTable) str_replace_all(text, pair[0], pair[1]);
    return text;
}
