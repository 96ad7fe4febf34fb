// The embedded Lua engine: the default VM and the named VMs, running files
// and chunks, the hooks through which the view, the drawing and the
// relaxation call into scripts, and the capture service other modules use.
//
// Services for other modules:
//   lua_capture_command (command)   the first line a command prints, run
//                                   through the default VM's captureYW
//   lua_do_file_in_vm (file, name)  runs a file in a named VM (the knot
//                                   tools use the VM "ktools")
//   lua_engine.add_scenery_text     the slot behind the script function
//                                   sceneryYW; empty until scenery exists
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/clock.h"

struct lua_State;

// One interpreter state with a name.
struct LuaVM {
    lua_State* state = nullptr;
    std::string name;      // "VM" for the default VM, else the lookup name
    int busy = 0;          // calls into this state that have not returned yet
    bool retired = false;  // closed while busy: freed when the last call returns
};

struct LuaEngine {
    LuaVM* default_vm = nullptr;
    std::map<std::string, LuaVM*> named_vms;   // never closed
    std::vector<LuaVM*> retired;               // closed VMs still running a call
    bool stack_check = false;        // `lua check`: executeYW dumps the stack after running
    bool debug = false;              // `lua debug N`: copied into scripts as luaDebug
    bool source_flag = false;        // set by `lua run` until a file receives luaSource
    std::string run_file;            // the file of the `lua run` in progress
    std::string last_file = "not set";
    std::string rerun_file;
    Stopwatch stopwatch;             // restarted by `lua run`, read by timeYW
    std::string last_capture;        // the last plain captureYW result
    bool mouse_flag = false, motion_flag = false, passive_flag = false, keyboard_flag = false;
    // The Lua functions of the relax, draw and resize hooks; a name is set
    // exactly while its slot holds the engine's caller.
    std::string relax_function, draw_function, resize_function;
    std::string saved_prompt;        // the prompt `lua begin` replaced
    bool reset_hook_registered = false;
    int builder_count = 0;           // components addComponentYW made; names "Knot #N"
    // Adds an eobj object description as a scenery object; filled by the
    // scenery module. While empty, sceneryYW reports that scenery is not
    // available.
    void (*add_scenery_text)(const std::string& text) = nullptr;
};
extern LuaEngine& lua_engine;

LuaVM* lua_vm_create(const std::string& name);
// The default VM, created (under the name "VM") when missing, with an empty
// `arg` table.
LuaVM* lua_default_vm();
void lua_close_vm();
void lua_do_file(LuaVM* vm, std::string name);
void lua_do_string(LuaVM* vm, const std::string& chunk);
void lua_do_file_in_vm(const std::string& file, const std::string& vm_name);
// Joins the words with single blanks and runs them as a chunk in the named VM.
void lua_command_in_vm(const std::string& vm_name, const std::vector<std::string>& words);
// Sets the global NAME of the VM to the string VALUE, as a value (never
// pasted into Lua source); false after reporting when it cannot.
bool lua_set_global_text(LuaVM* vm, const std::string& name, const std::string& value);
// Sets the global `arg` of the VM to a table of the words from index 1.
void lua_set_arg(LuaVM* vm, const std::vector<std::string>& words);
// Room for N more values on the stack; false after reporting when there is
// none (the stack holds at most about a million values).
bool lua_room(lua_State* state, int n);
// True when status is 0; else reports the error object on top of the
// stack, removes it and returns false.
bool lua_report_error(lua_State* state, int status);
void lua_dump_stack(lua_State* state);
std::string lua_capture_command(const std::string& command);

// Input hooks of the view window; each does nothing and returns false while
// its flag is off or no default VM exists.
bool lua_mouse_func(int x, int y, int button, int state);
bool lua_mouse_motion_func(int x, int y);
void lua_mouse_passive_motion_func(int x, int y);
bool lua_keyboard_func(unsigned char key, int down, int x, int y);

// Callers of the relax, draw and resize hooks, installed in the slots of the
// relaxation, the drawing and the windows by the setters.
void lua_relax_hook_call(int phase);
void lua_draw_hook_call(int pass, int component);
void lua_resize_hook_call(int width, int height);
void lua_set_relax_hook(const std::string& function);
void lua_set_draw_hook(const std::string& function);
void lua_set_resize_hook(const std::string& function);

// The engine's reset hook: input flags off, relax, draw and resize hooks
// removed.
void lua_reset();
void lua_register_reset_hook();

// Marks a VM busy for the length of one call into it, so that closing the
// VM from inside one of its own calls (`lua close` through executeYW) frees
// it only when the outermost call has returned.
class LuaEntry {
public:
    explicit LuaEntry(LuaVM* vm);
    ~LuaEntry();
    LuaEntry(const LuaEntry&) = delete;
    LuaEntry& operator=(const LuaEntry&) = delete;

private:
    LuaVM* vm_;
};
