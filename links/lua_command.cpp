// The `lua` command, the user's handle on the Lua engine, and Lua line mode,
// in which every input line is a chunk for the default VM.
#include "links/lua_command.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/capture.h"
#include "core/clock.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/strings.h"
#include "core/version.h"
#include "links/lua_engine.h"
#include "ui/mouse.h"

namespace {

constexpr int kEngineVersion = 17;

// The demonstration of `lua test`: the scale and rotation are read, the view
// is changed at once, and a timed command puts the values back after three
// seconds.
constexpr const char* kTestChunk = R"lua(--[[ Yarnwork Lua demonstration: executeYW with two values, the current
     scale and rotation, and a command text of four lines. ]]
executeYW (paramYW ("vscale"), captureYW ("rotate euler"), [[show ~grid
vscale = 0.45
untran
tfunction 3 "vscale = ARG1;rotate ARG2;show ~grid"]])
)lua";

std::string join_words(const std::vector<std::string>& words, size_t from) {
    std::string text;
    for (size_t k = from; k < words.size(); ++k) text += (k > from ? " " : "") + words[k];
    return text;
}

// `lua do FILE WORDS...`: the words reach the script as the table `arg`,
// each as a value, so quotes and backslashes in them stay what they are.
void do_file_with_arguments(const std::string& file, const std::vector<std::string>& extra) {
    LuaVM* vm = lua_default_vm();
    if (!vm) return;
    lua_set_arg(vm, extra);
    lua_do_file(vm, file);
}

// `lua run FILE WORDS...`: a program run, in a fresh VM unless the same file
// ran last. The file is run directly rather than through a composed
// "lua do ..." line, in which a word holding ';' would run as a command.
void run_file(const std::vector<std::string>& words, int nargs) {
    LuaEngine& e = lua_engine;
    e.source_flag = true;
    stopwatch_restart(e.stopwatch);
    if (nargs <= 1) {
        message_out("usage: lua run LUA_FILE [optional arguments]\n");
        return;
    }
    const std::string file = words[2];
    if (e.default_vm) lua_set_arg(e.default_vm, {});
    if (file != e.last_file) lua_close_vm();
    e.last_file = e.run_file = e.rerun_file = file;
    do_file_with_arguments(file, std::vector<std::string>(words.begin() + 3, words.end()));
    e.run_file.clear();
}

void push_word(LuaVM* vm, const std::string& word, unsigned char kind, int ival, double rval) {
    lua_State* L = vm->state;
    if (!lua_room(L, 1)) return;
    switch (kind & (kKindReal | kKindInteger | kKindText)) {
        case kKindReal: lua_pushnumber(L, rval); break;
        case kKindInteger: lua_pushinteger(L, ival); break;
        case kKindText: lua_pushlstring(L, word.data(), word.size()); break;
        default: break;
    }
}

// `lua p NAME`: the parameter's line as the quiet query formats it.
void print_parameter_line(const std::string& name) {
    CaptureBuffer buffer;
    capture_stack_push_pop(&buffer);
    double unused = 0.0;
    param_query(name.c_str(), "", 1, &unused);
    capture_stack_push_pop(nullptr);
    std::string line = buffer.lines.empty() ? buffer.pending : buffer.lines.back();
    message_out_string(">>" + line + "<<\n");
}

void lua_command(COMMAND_ARGS) {
    // The words are copied first: chunks run below share the token arrays.
    std::vector<std::string> w(words, words + nargs + 1);
    std::vector<int> iv(ivals, ivals + std::max(nargs, 5));
    std::vector<double> rv(rvals, rvals + std::max(nargs, 1));
    std::vector<unsigned char> kv(kinds, kinds + std::max(nargs, 1));
    lua_register_reset_hook();
    LuaEngine& e = lua_engine;
    const std::string sub = nargs >= 1 ? w[1] : "";
    if (sub == "close") {
        lua_close_vm();
        e.last_file = "not set";
        return;
    }
    if (sub == "run") {
        run_file(w, nargs);
        return;
    }
    LuaVM* vm = lua_default_vm();
    if (!vm) return;
    if (sub == "test") {
        message_out_string("\nYW: lua test\n");
        printf("the code is:\n%s\n", kTestChunk);
        fflush(stdout);
        lua_do_string(vm, kTestChunk);
    } else if (sub == "do") {
        if (nargs <= 1) {
            message_out("usage: lua do LUA_FILE [optional arguments]\n");
            return;
        }
        do_file_with_arguments(w[2], std::vector<std::string>(w.begin() + 3, w.end()));
    } else if (sub == ".") {
        lua_do_string(vm, join_words(w, 2));
    } else if (sub == "rerun") {
        if (e.rerun_file.empty()) {
            message_out("nothing to rerun\n");
            return;
        }
        lua_do_string(vm, "demo = nil");
        run_file({w[0], "run", e.rerun_file}, 2);
    } else if (sub == "dovm") {
        if (nargs != 3) {
            complain("!usage: lua dovm VMname LUA_FILE");
            return;
        }
        lua_do_file_in_vm(w[3], w[2]);
    } else if (sub == ".vm") {
        if (nargs <= 2) {
            complain("!usage: lua .vm VMname COMMAND");
            return;
        }
        lua_command_in_vm(w[2], std::vector<std::string>(w.begin() + 3, w.end()));
    } else if (sub == "begin") {
        if (!interp.lua_line_mode) e.saved_prompt = interp.prompt;
        interp.lua_line_mode = true;
        set_prompt("Lua> ", 1);
    } else if (sub == "end") {
        // Line mode ends with its own line ("lua end" typed in it).
    } else if (sub == "debug") {
        if (nargs == 2)
            e.debug = iv[1] != 0;
        else
            message_out(e.debug ? "lua debug is on\n" : "lua debug is off\n");
    } else if (sub == "tm") {
        lua_mouse_func(iv[1], iv[2], iv[3], iv[4]);
    } else if (sub == "exec") {
        if (nargs <= 1) {
            message_out("usage: lua exec YARNWORK_COMMAND\n");
            return;
        }
        lua_State* L = vm->state;
        LuaEntry entry(vm);
        const int top = lua_gettop(L);
        bool found = false;
        if (lua_room(L, 4)) {
            lua_pushcfunction(L, [](lua_State* S) {
                lua_getglobal(S, "executeYW");
                return 1;
            });
            found = lua_pcall(L, 0, 1, 0) == LUA_OK && lua_isfunction(L, -1);
        }
        if (!found) {
            complain("!something went wrong");
        } else {
            lua_pushlstring(L, w[2].data(), w[2].size());
            if (lua_pcall(L, 1, 0, 0) != LUA_OK) complain("!on no!");
        }
        lua_settop(L, top);
    } else if (sub == "stack") {
        if (nargs >= 2 && w[2] == "-n") {
            message_printf("%d\n", lua_gettop(vm->state));
        } else {
            message_printf_str("%s ", vm->name.c_str());
            lua_dump_stack(vm->state);
        }
    } else if (sub == "check") {
        e.stack_check = !e.stack_check;
        message_out(e.stack_check ? "luaStackCheck is on\n" : "luaStackCheck is off\n");
    } else if (sub == "version") {
        message_printf("Yarnwork Lua Engine (YLE) Version %d ", kEngineVersion);
        message_printf("using Lua %s\n", LUA_VERSION_MAJOR "." LUA_VERSION_MINOR "." LUA_VERSION_RELEASE);
    } else if (sub == "push") {
        if (nargs >= 2) push_word(vm, w[2], kv[1], iv[1], rv[1]);
    } else if (sub == "p") {
        print_parameter_line(nargs >= 2 ? w[2] : "");
    } else if (sub == "list") {
        for (const auto& [name, named] : e.named_vms) message_printf_str("%s\n", name.c_str());
    } else if (sub == "relax") {
        lua_set_relax_hook(nargs >= 2 ? w[2] : "");
    } else if (sub == "draw") {
        lua_set_draw_hook(nargs >= 2 ? w[2] : "");
    } else if (sub == "resize") {
        lua_set_resize_hook(nargs >= 2 ? w[2] : "");
    } else {
        complainf("!unknown option `%s'", sub.c_str());
    }
}

// Lua line mode: "lua ... end" (at least two blank-separated pieces, the
// first "lua", the last "end") leaves it; every other line is a chunk. The
// ending line is recognised even when the VM has gone, so the mode can
// always be left.
void lua_line(const std::string& line) {
    StringList pieces = str_split(" ", str_trim(line, " \n\r\t"), false);
    if (pieces.size() >= 2 && pieces.front() == "lua" && pieces.back() == "end") {
        interp.lua_line_mode = false;
        const std::string prompt = lua_engine.saved_prompt.empty() ? "Yarnwork> " : lua_engine.saved_prompt;
        set_prompt(prompt.c_str(), 1);
        return;
    }
    lua_do_string(lua_engine.default_vm, line);
}

}  // namespace

void register_lua_command() {
    // Scripts run programs through the Lua libraries and can do whatever a
    // command line can: a knot file's command line may not reach them.
    register_command("lua", lua_command, kEffectsUntrusted);
    lua_line_handler = lua_line;
    lua_string_global_setter = [](const std::string& name, const std::string& value) {
        return lua_set_global_text(lua_default_vm(), name, value);
    };
    mouse_track.lua_mouse = lua_mouse_func;
    mouse_track.lua_motion = [](int x, int y) { lua_mouse_motion_func(x, y); };
    mouse_track.lua_keyboard = lua_keyboard_func;
}
