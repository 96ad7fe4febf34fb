#include "links/lua_engine.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/shutdown.h"
#include "core/util/strings.h"
#include "links/lua_bindings.h"
#include "model/reset_hooks.h"
#include "render/draw.h"
#include "dynamics/relax.h"
#include "ui/interaction.h"
#include "ui/windows.h"

// Never destroyed: the VMs live until the process ends, and the finalisers
// of scripts must not run while static objects are being torn down.
LuaEngine& lua_engine = *new LuaEngine;

namespace {

// The longest error text that still fits one message after its frame.
constexpr size_t kLongestReport = 380;

// Reports a Lua error text through complain, shortened to fit the message
// output (which refuses long texts whole).
void report_lua_text(const char* prefix, std::string text) {
    if (text.size() > kLongestReport) text = text.substr(0, kLongestReport) + "...";
    complain(std::string(prefix) + text);
}

constexpr char kInterruptedError[] = "interrupted";

// True when the error on top of the stack is the stop of interrupted work.
bool is_interrupt_error(lua_State* L) {
    return lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), kInterruptedError) == 0 &&
           work_interrupted();
}

// The error object on top of the stack as text; objects that are neither
// strings nor numbers are named by their type.
std::string error_text(lua_State* L) {
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        return std::string(s, n);
    }
    return std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
}

bool room(lua_State* L, int n) { return lua_room(L, n); }

// Globals are read and written through protected calls: a script may give
// its global table metamethods that raise, and an error outside a protected
// call would end the program.
int get_global_cf(lua_State* L) {
    lua_getglobal(L, lua_tostring(L, 1));
    return 1;
}

int set_global_cf(lua_State* L) {
    lua_settop(L, 2);
    lua_setglobal(L, lua_tostring(L, 1));
    return 0;
}

// Pushes the global NAME; false, with nothing pushed, after reporting an error.
bool push_global(lua_State* L, const char* name) {
    if (!room(L, 3)) return false;
    lua_pushcfunction(L, get_global_cf);
    lua_pushstring(L, name);
    return lua_report_error(L, lua_pcall(L, 1, 1, 0));
}

// Stores the value on top of the stack (and removes it) as the global NAME.
bool pop_to_global(lua_State* L, const char* name) {
    if (!room(L, 3)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushcfunction(L, set_global_cf);
    lua_insert(L, -2);
    lua_pushstring(L, name);
    lua_insert(L, -2);
    return lua_report_error(L, lua_pcall(L, 2, 0, 0));
}

void set_global_boolean(lua_State* L, const char* name, bool value) {
    if (!room(L, 1)) return;
    lua_pushboolean(L, value);
    pop_to_global(L, name);
}

void set_global_string(lua_State* L, const char* name, const std::string& value) {
    if (!room(L, 1)) return;
    lua_pushlstring(L, value.data(), value.size());
    pop_to_global(L, name);
}

struct VmSetup {
    bool secure = false;
    std::string module_path;
    std::string home;
};

// Without programs or native code: scripts of a secure run keep their
// files and modules written in Lua, but cannot start a program, load a
// library or switch off the hook that stops them.
void remove_program_access(lua_State* L) {
    lua_getglobal(L, "os");
    lua_pushnil(L);
    lua_setfield(L, -2, "execute");
    lua_pop(L, 1);
    lua_getglobal(L, "io");
    lua_pushnil(L);
    lua_setfield(L, -2, "popen");
    lua_pop(L, 1);
    lua_getglobal(L, "package");
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "cpath");
    // The searchers are the preload table, Lua files, C libraries and the
    // all-in-one C loader; only the first two stay.
    lua_getfield(L, -1, "searchers");
    if (lua_istable(L, -1)) {
        for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i >= 3; --i) {
            lua_pushnil(L);
            lua_rawseti(L, -2, i);
        }
    }
    lua_pop(L, 2);
    // The count hook is how Ctrl-C and a line's budget stop a script.
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, "sethook");
    }
    lua_pop(L, 1);
}

// ---- text chunks only
//
// Precompiled chunks are not checked by the Lua library: a mutated one can
// crash the program. A secure run's VMs take only source text; these stand
// in for `load`, `loadfile`, `dofile` and the Lua-file searcher of
// `require`. They are written out rather than wrapping the library's own
// functions, which the debug library could dig out of a wrapper's upvalues.

// MODE without 'b': a chunk that is not text is refused by lua_load, and a
// mode that allowed binary chunks only refuses every chunk.
std::string text_mode(const char* mode) {
    std::string text;
    for (const char* c = mode; *c; ++c)
        if (*c != 'b') text += *c;
    return text;
}

// The loaded function, its first upvalue set to the value at ENV_INDEX when
// that is not 0; or fail and the message.
int loaded_or_fail(lua_State* L, int status, int env_index) {
    if (status == LUA_OK) {
        if (env_index != 0) {
            lua_pushvalue(L, env_index);
            if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
        }
        return 1;
    }
    luaL_pushfail(L);
    lua_insert(L, -2);
    return 2;
}

constexpr int kReaderSlot = 5;   // where the reader's last piece is kept

const char* chunk_reader(lua_State* L, void*, size_t* size) {
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
    lua_replace(L, kReaderSlot);
    return lua_tolstring(L, kReaderSlot, size);
}

// load (CHUNK [, CHUNKNAME [, MODE [, ENV]]])
int load_text_only(lua_State* L) {
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    const std::string mode = text_mode(luaL_optstring(L, 3, "bt"));
    const int env = lua_isnone(L, 4) ? 0 : 4;
    int status;
    if (text) {
        const char* name = luaL_optstring(L, 2, text);
        status = luaL_loadbufferx(L, text, length, name, mode.c_str());
    } else {
        const char* name = luaL_optstring(L, 2, "=(load)");
        luaL_checktype(L, 1, LUA_TFUNCTION);
        lua_settop(L, kReaderSlot);
        status = lua_load(L, chunk_reader, nullptr, name, mode.c_str());
    }
    return loaded_or_fail(L, status, env);
}

// loadfile ([FILENAME [, MODE [, ENV]]])
int loadfile_text_only(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    const std::string mode = text_mode(luaL_optstring(L, 2, "bt"));
    const int env = lua_isnone(L, 3) ? 0 : 3;
    return loaded_or_fail(L, luaL_loadfilex(L, name, mode.c_str()), env);
}

int dofile_results(lua_State* L, int, lua_KContext) { return lua_gettop(L) - 1; }

// dofile ([FILENAME])
int dofile_text_only(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (luaL_loadfilex(L, name, "t") != LUA_OK) return lua_error(L);
    lua_callk(L, 0, LUA_MULTRET, 0, dofile_results);
    return dofile_results(L, 0, 0);
}

// The searcher of Lua files for `require`: finds NAME along package.path
// and loads it as text.
int search_lua_text(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchpath");
    lua_pushstring(L, name);
    lua_getfield(L, -3, "path");
    if (!lua_isstring(L, -1)) luaL_error(L, "'package.path' must be a string");
    lua_call(L, 2, 2);
    if (lua_isnil(L, -2)) return 1;   // the message of where it looked
    lua_pop(L, 1);
    const char* file = lua_tostring(L, -1);
    if (luaL_loadfilex(L, file, "t") != LUA_OK)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file,
                          lua_tostring(L, -1));
    lua_pushstring(L, file);
    return 2;
}

void load_text_chunks_only(lua_State* L) {
    lua_register(L, "load", load_text_only);
    lua_register(L, "loadfile", loadfile_text_only);
    lua_register(L, "dofile", dofile_text_only);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, search_lua_text);
        lua_rawseti(L, -2, 2);
    }
    lua_pop(L, 2);
}

// Lua code is long work like any other: every few thousand instructions it
// asks whether Ctrl-C (or a line's time budget) wants it stopped, and stops
// with this error. The error is not reported as one: the top level reports
// the interrupt (or the budget its end) once.
void stop_when_interrupted(lua_State* L, lua_Debug*) {
    if (!work_interrupted()) return;
    lua_pushstring(L, kInterruptedError);
    lua_error(L);
}

// Runs inside a protected call: a fresh state cannot yet have metamethods,
// but opening the libraries may still run out of memory.
int setup_vm_cf(lua_State* L) {
    const VmSetup* setup = static_cast<const VmSetup*>(lua_touserdata(L, 1));
    luaL_openlibs(L);
    lua_sethook(L, stop_when_interrupted, LUA_MASKCOUNT, 4096);
    if (setup->secure) {
        remove_program_access(L);
        load_text_chunks_only(L);
    }
    lua_register_globals(L);
    // Modules are found in the working folder first, then in the
    // installation's Lua folder. The paths go in as values, never as Lua
    // source, so a quote in a folder name changes nothing.
    lua_getglobal(L, "package");
    lua_pushlstring(L, setup->module_path.data(), setup->module_path.size());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);
    lua_pushlstring(L, setup->home.data(), setup->home.size());
    lua_setglobal(L, "ywhome_path");
    return 0;
}

// One Lua function called through a hook, with the stack restored afterwards.
struct HookCall {
    LuaVM* vm;
    lua_State* L;
    int top;
    explicit HookCall(LuaVM* v) : vm(v), L(v->state), top(lua_gettop(v->state)) {}
    ~HookCall() { lua_settop(L, top); }
};

// Calls the input hook NAME with the pushed arguments; its one result, read
// as a boolean, is the answer.
template <class Push>
bool call_input_hook(const char* name, bool report_missing, int nargs, Push push) {
    LuaVM* vm = lua_engine.default_vm;
    if (!vm) return false;
    LuaEntry entry(vm);
    HookCall call(vm);
    if (!room(call.L, nargs + 4) || !push_global(call.L, name)) return false;
    if (!lua_isfunction(call.L, -1)) {
        if (report_missing) message_out_string("not found\n");
        return false;
    }
    push(call.L);
    if (!lua_report_error(call.L, lua_pcall(call.L, nargs, 1, 0))) return false;
    return lua_toboolean(call.L, -1);
}

// The relax, draw and resize callers: the function is looked up by name at
// every call; one that fails is reported and its hook removed.
void call_named_hook(std::string& function, void (*remove)(), int a, int b, int nargs) {
    LuaVM* vm = lua_engine.default_vm;
    if (!vm) return;
    LuaEntry entry(vm);
    HookCall call(vm);
    bool ok = room(call.L, 4) && push_global(call.L, function.c_str());
    if (ok) {
        lua_pushinteger(call.L, a);
        if (nargs == 2) lua_pushinteger(call.L, b);
        ok = lua_report_error(call.L, lua_pcall(call.L, nargs, 0, 0));
    }
    if (ok) return;
    complain("something went wrong!");
    remove();
    function.clear();
}

void install_relax(bool on) { relax_hooks.lua_relax = on ? lua_relax_hook_call : nullptr; }
void install_draw(bool on) { draw_state.component_draw_hook = on ? lua_draw_hook_call : nullptr; }
void install_resize(bool on) { windows.resize_hook = on ? lua_resize_hook_call : nullptr; }
void remove_relax() { install_relax(false); }
void remove_draw() { install_draw(false); }
void remove_resize() { install_resize(false); }

void set_named_hook(std::string& slot_name, const std::string& function, const char* verbose_text,
                    void (*install)(bool)) {
    LuaVM* vm = lua_engine.default_vm;
    if (!vm) return;
    bool is_function = false;
    {
        LuaEntry entry(vm);
        HookCall call(vm);
        is_function = push_global(call.L, function.c_str()) && lua_isfunction(call.L, -1);
    }
    if (is_function) {
        if (params.verbose >= 2) message_printf_str(verbose_text, function.c_str());
        install(true);
        slot_name = function;
    } else {
        complainf("!function `%s' does not exist", function.c_str());
        install(false);
        slot_name.clear();
    }
}

void destroy_vm(LuaVM* vm) {
    lua_close(vm->state);
    delete vm;
}

}  // namespace

LuaEntry::LuaEntry(LuaVM* vm) : vm_(vm) {
    if (vm_) vm_->busy++;
}

LuaEntry::~LuaEntry() {
    if (!vm_) return;
    if (--vm_->busy == 0 && vm_->retired) destroy_vm(vm_);
}

bool lua_room(lua_State* L, int n) {
    if (lua_checkstack(L, n)) return true;
    complain("!the Lua stack is full");
    return false;
}

bool lua_report_error(lua_State* L, int status) {
    if (!L) return false;
    if (status == LUA_OK) return true;
    if (!is_interrupt_error(L)) report_lua_text("!", error_text(L));
    lua_pop(L, 1);
    return false;
}

LuaVM* lua_vm_create(const std::string& name) {
    lua_register_reset_hook();
    lua_State* L = luaL_newstate();
    if (!L) {
        complain("!not enough memory for a Lua VM");
        return nullptr;
    }
    LuaVM* vm = new LuaVM;
    vm->state = L;
    vm->name = name;
    VmSetup setup;
    setup.secure = shutdown_state.secure != 0;
    setup.module_path = "./?.lua;" + resource_folder() + "/Lua/?.lua";
    setup.home = installation_home();
    lua_pushcfunction(L, setup_vm_cf);
    lua_pushlightuserdata(L, &setup);
    lua_report_error(L, lua_pcall(L, 1, 0, 0));
    lua_do_file(vm, "Yarnwork-init.lua");
    if (params.verbose >= 2) message_printf_str("created Lua VM `%s'\n", name.c_str());
    return vm;
}

LuaVM* lua_default_vm() {
    if (!lua_engine.default_vm) lua_engine.default_vm = lua_vm_create("VM");
    if (lua_engine.default_vm) lua_set_arg(lua_engine.default_vm, {});
    return lua_engine.default_vm;
}

void lua_close_vm() {
    LuaVM* vm = lua_engine.default_vm;
    if (!vm) return;
    lua_engine.default_vm = nullptr;
    if (params.verbose >= 2) {
        printf("closing %s\n", vm->name.c_str());
        fflush(stdout);
    }
    // A chunk of this VM may be what closes it (`lua close` through
    // executeYW): then the state is freed when that call returns.
    if (vm->busy > 0)
        vm->retired = true;
    else
        destroy_vm(vm);
}

void lua_set_arg(LuaVM* vm, const std::vector<std::string>& words) {
    if (!vm) return;
    lua_State* L = vm->state;
    LuaEntry entry(vm);
    if (!room(L, 3)) return;
    lua_createtable(L, static_cast<int>(words.size()), 0);
    for (size_t k = 0; k < words.size(); ++k) {
        lua_pushlstring(L, words[k].data(), words[k].size());
        lua_rawseti(L, -2, static_cast<lua_Integer>(k + 1));
    }
    pop_to_global(L, "arg");
}

bool lua_set_global_text(LuaVM* vm, const std::string& name, const std::string& value) {
    if (!vm) return false;
    lua_State* L = vm->state;
    LuaEntry entry(vm);
    if (!room(L, 1)) return false;
    lua_pushlstring(L, value.data(), value.size());
    return pop_to_global(L, name.c_str());
}

void lua_do_file(LuaVM* vm, std::string name) {
    if (!vm) {
        complain("!no Lua VM");
        return;
    }
    str_ensure_suffix(".lua", name);
    bool found = false;
    const std::string path = find_file_path(name.c_str(), &found);
    if (!found) return;
    lua_State* L = vm->state;
    LuaEntry entry(vm);
    if (path.find(lua_engine.run_file) != std::string::npos) {
        set_global_boolean(L, "luaDebug", lua_engine.debug);
        if (lua_engine.source_flag) {
            set_global_string(L, "luaSource", path);
            lua_engine.source_flag = false;
        }
    }
    if (!room(L, 2)) return;
    // Text only: precompiled chunks are not checked by Lua and can crash it.
    int status = luaL_loadfilex(L, path.c_str(), "t");
    if (status == LUA_OK) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    lua_report_error(L, status);
}

void lua_do_string(LuaVM* vm, const std::string& chunk) {
    if (!vm) {
        complain("!no Lua VM");
        return;
    }
    lua_State* L = vm->state;
    LuaEntry entry(vm);
    if (!room(L, 2)) return;
    int status = luaL_loadbufferx(L, chunk.data(), chunk.size(), chunk.c_str(), "t");
    if (status == LUA_OK) status = lua_pcall(L, 0, 0, 0);
    if (status == LUA_OK) return;
    if (is_interrupt_error(L)) {
        lua_pop(L, 1);
        return;
    }
    std::string text = error_text(L);
    lua_pop(L, 1);
    report_lua_text("!an error: ", text + "\n");
    // The console shows the report in the command window; the terminal gets
    // a copy. Without a console both would be the same standard output.
    if (channels.graphics && channels.screen_writer) {
        printf("!an error: %s\n", text.c_str());
        fflush(stdout);
    }
}

void lua_do_file_in_vm(const std::string& file, const std::string& vm_name) {
    auto it = lua_engine.named_vms.find(vm_name);
    LuaVM* vm = nullptr;
    if (it != lua_engine.named_vms.end()) {
        vm = it->second;
    } else {
        vm = lua_vm_create(vm_name);
        if (!vm) return;
        lua_engine.named_vms[vm_name] = vm;
    }
    lua_do_file(vm, file);
}

void lua_command_in_vm(const std::string& vm_name, const std::vector<std::string>& words) {
    auto it = lua_engine.named_vms.find(vm_name);
    if (it == lua_engine.named_vms.end()) {
        complainf("!no VM with name `%s'", vm_name.c_str());
        return;
    }
    std::string chunk;
    for (size_t k = 0; k < words.size(); ++k) chunk += (k ? " " : "") + words[k];
    lua_do_string(it->second, chunk);
}

void lua_dump_stack(lua_State* L) {
    const int n = lua_gettop(L);
    message_printf("stack (%d entr%s):\n", n, n == 1 ? "y" : "ies");
    if (n < 1) {
        execute_line(std::string("echo -f"));
        return;
    }
    for (int i = 1; i <= n; ++i) {
        message_printf("%d: ", i);
        switch (lua_type(L, i)) {
            case LUA_TBOOLEAN: message_out(lua_toboolean(L, i) ? "true\n" : "false\n"); break;
            case LUA_TSTRING: {
                size_t length = 0;
                const char* s = lua_tolstring(L, i, &length);
                message_out_string("`" + std::string(s, length) + "'\n");
                break;
            }
            case LUA_TNUMBER: message_printf("%g\n", lua_tonumber(L, i)); break;
            default: message_printf("%s\n", luaL_typename(L, i)); break;
        }
    }
    execute_line(std::string("echo -f"));
}

std::string lua_capture_command(const std::string& command) {
    LuaVM* vm = lua_default_vm();
    if (!vm) return lua_engine.last_capture;
    lua_State* L = vm->state;
    LuaEntry entry(vm);
    HookCall call(vm);
    // The command goes in as a value: no quote in it can end a string of
    // Lua source early.
    if (room(L, 2)) {
        lua_pushcfunction(L, lua_captureYW);
        lua_pushlstring(L, command.data(), command.size());
        lua_report_error(L, lua_pcall(L, 1, 0, 0));
    }
    return lua_engine.last_capture;
}

bool lua_mouse_func(int x, int y, int button, int state) {
    if (!lua_engine.mouse_flag) return false;
    return call_input_hook("__mouseFunc", true, 4, [&](lua_State* L) {
        lua_pushinteger(L, x);
        lua_pushinteger(L, y);
        lua_pushinteger(L, button);
        lua_pushboolean(L, state != 0);
    });
}

bool lua_mouse_motion_func(int x, int y) {
    if (!lua_engine.motion_flag || !lua_engine.mouse_flag) return false;
    return call_input_hook("__mouseMotionFunc", false, 2, [&](lua_State* L) {
        lua_pushinteger(L, x);
        lua_pushinteger(L, y);
    });
}

void lua_mouse_passive_motion_func(int x, int y) {
    if (!lua_engine.passive_flag) return;
    call_input_hook("__mousePassiveMotionFunc", false, 2, [&](lua_State* L) {
        lua_pushinteger(L, x);
        lua_pushinteger(L, y);
    });
}

bool lua_keyboard_func(unsigned char key, int down, int x, int y) {
    if (!lua_engine.keyboard_flag) return false;
    return call_input_hook("__keyboardFunc", true, 4, [&](lua_State* L) {
        const char text[1] = {static_cast<char>(key)};
        lua_pushinteger(L, x);
        lua_pushinteger(L, y);
        lua_pushlstring(L, text, 1);
        lua_pushboolean(L, down != 0);
    });
}

void lua_relax_hook_call(int phase) { call_named_hook(lua_engine.relax_function, remove_relax, phase, 0, 1); }

void lua_draw_hook_call(int pass, int component) {
    call_named_hook(lua_engine.draw_function, remove_draw, pass, component, 2);
}

void lua_resize_hook_call(int width, int height) {
    call_named_hook(lua_engine.resize_function, remove_resize, width, height, 2);
}

void lua_set_relax_hook(const std::string& function) {
    set_named_hook(lua_engine.relax_function, function, "relax callback set to `%s'\n", install_relax);
}

void lua_set_draw_hook(const std::string& function) {
    set_named_hook(lua_engine.draw_function, function, "draw callback set to `%s'\n", install_draw);
}

void lua_set_resize_hook(const std::string& function) {
    set_named_hook(lua_engine.resize_function, function, "resize callback set to `%s'\n", install_resize);
}

void lua_reset() {
    LuaEngine& e = lua_engine;
    e.passive_flag = e.motion_flag = e.mouse_flag = e.keyboard_flag = false;
    if (interaction.passive_hook == lua_mouse_passive_motion_func) set_passive_motion_hook(nullptr);
    if (relax_hooks.lua_relax == lua_relax_hook_call) remove_relax();
    if (draw_state.component_draw_hook == lua_draw_hook_call) remove_draw();
    if (windows.resize_hook == lua_resize_hook_call) remove_resize();
    e.relax_function.clear();
    e.draw_function.clear();
    e.resize_function.clear();
}

void lua_register_reset_hook() {
    if (lua_engine.reset_hook_registered) return;
    lua_engine.reset_hook_registered = true;
    add_reset_hook(lua_reset);
}
