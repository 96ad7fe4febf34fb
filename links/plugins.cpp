/*
 * Opens shared libraries with dlopen, fetches their entry points with dlsym and keeps handles and
 * pointers in the one global `plugins`. A named plug-in takes a table slot, and its init receives
 * the lookup function, through which it reaches random numbers, vector helpers, knot building and
 * commands. The step library works on a view of the bead array that is refreshed before a call,
 * while the generator fills a private buffer that replaces the knot after it succeeds. Pointers
 * into a library die with its dlclose, so closing also clears them.
 */
#include "links/plugins.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "construct/components.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "model/arena_growth.h"

PluginState plugins;

namespace {

constexpr const char* kUpdateLibrary = "libupdate.so";
constexpr const char* kGeneratorLibrary = "libgenHH.so";
constexpr const char* kGreeting = "hello from Yarnwork";

bool loading_refused() {
    if (!shutdown_state.secure) return false;
    complain("!plug-ins are disabled in secure mode");
    return true;
}

// The full path of NAME on the execute search path; false after the
// search's own report. A path without a folder gets one, so that the
// loader does not take it for a name of its own library search.
bool find_library(const std::string& name, std::string* path) {
    // The flag is up just for this one search, whose path is then read from `reported_path`. The
    // file is opened merely to locate it, since dlopen opens it again by path.
    files.report_found_path = true;
    FILE* f = find_file_open(name.c_str(), "x");
    files.report_found_path = false;
    if (!f) return false;
    fclose(f);
    *path = files.reported_path;
    if (path->find('/') == std::string::npos) *path = "./" + *path;
    return true;
}

// The program's services, as plug-ins look them up.
void register_callback(const char* name) {
    // Runs inside a plug-in's init. Just the name is kept here; plugin_load turns it into a
    // function once init has returned. A null name counts as no registration.
    plugins.callback_name = name ? name : "";
    plugins.callback_registered = name != nullptr;
    message_printf("plugin callback is `%s'\n", plugins.callback_name.c_str());
}

int rand_integer(int lo, int hi) { return random_int(lo, hi); }
double rand_uniform() { return random_uniform(); }
void random_unit_vector(double out[3]) { random_unit_vec3(out); }
void zero_vector(double out[3]) { out[0] = out[1] = out[2] = 0; }
void mult_vector(double out[3], const double in[3], double s) {
    for (int k = 0; k < 3; k++) out[k] = s * in[k];
}
void add_vector(double out[3], const double a[3], const double b[3]) {
    for (int k = 0; k < 3; k++) out[k] = a[k] + b[k];
}

// First half of building a knot from a plug-in, which writes its n beads from the returned address
// and then calls "finish_component". Room is asked for before the old knot is deleted, so a
// refusal returns null with the knot still there.
double* start_component(int n) {
    plugins.started_beads = 0;
    if (n < 1 || !construct_reserve(n, 1, 1)) return nullptr;
    delete_components(0, "all", 1);
    plugins.started_beads = n;
    return new_bead(0);
}

int finish_started_component() {
    const int n = plugins.started_beads;
    // The count is cleared before finishing, so a second finish without a new start returns 0, as
    // does one after a failed start.
    plugins.started_beads = 0;
    return n > 0 && finish_component(n, 1) ? 1 : 0;
}

// A null line runs nothing and returns 1.
int send_command(const char* line) { return line ? execute_line(std::string(line)) : 1; }

// Brings functions of different signatures to the one type that lookup returns. The plug-in must
// cast the result back to the signature listed for that name before calling it.
template <class F>
YwFunction as_function(F f) {
    return reinterpret_cast<YwFunction>(f);
}

YwFunction lookup(const char* name) {
    const std::string n = name ? name : "";
    if (n == "rand_integer") return as_function(rand_integer);
    if (n == "rand_uniform") return as_function(rand_uniform);
    if (n == "random_unit_vector") return as_function(random_unit_vector);
    if (n == "zero_vector") return as_function(zero_vector);
    if (n == "mult_vector") return as_function(mult_vector);
    if (n == "add_vector") return as_function(add_vector);
    if (n == "start_component") return as_function(start_component);
    if (n == "finish_component") return as_function(finish_started_component);
    if (n == "send_command") return as_function(send_command);
    complainf("!can't find function `%s'", n.c_str());
    return nullptr;
}

// Gives null when the library does not export the name, so callers test the result before they
// store it as usable or call it.
template <class T>
T entry(void* handle, const char* name) {
    return reinterpret_cast<T>(dlsym(handle, name));
}

// Frees a slot at whatever stage its load reached. Resetting the whole slot after dlclose drops
// the init and callback pointers into the closed library and, by removing the name, marks the slot
// free. The closing message appears just for a slot whose init was found.
void empty_slot(PluginSlot& slot) {
    if (slot.init) message_printf("closing old `%s' plugin\n", slot.name ? slot.name->c_str() : "");
    if (slot.handle) dlclose(slot.handle);
    slot = PluginSlot{};
}

// The pointer leads into the table's own storage, so it must not be kept across an `alloc`, which
// reassigns the table.
PluginSlot* slot_named(const std::string& name) {
    for (PluginSlot& slot : plugins.table)
        if (slot.name && *slot.name == name) return &slot;
    return nullptr;
}

// Does its work once; a table enlarged later by `alloc` is therefore not cut back to the default
// size by the next `plugin` command.
void make_table() {
    if (plugins.table_made) return;
    plugins.table.assign(kPluginSlots, PluginSlot{});
    plugins.table_made = true;
    message_printf("space for %d plugins allocated\n", kPluginSlots);
}

// The view of the live knot handed to the step plug-in: always the arena's
// current array, which a growth may have moved since the last call.
void set_view_positions() { plugins.view.positions = &arena.bead_pos[0][0]; }

// Used for the relaxation step and `tpaste`. `tcopy` and `tupdate` refresh just the positions, so
// there the plug-in sees the bead count of the last call made here.
void set_view() {
    set_view_positions();
    plugins.view.bead_count = arena.bead_count;
}

// The step plug-in's entry points are there; reported when not.
bool step_entries_present() {
    if (plugins.update && plugins.copy && plugins.paste) return true;
    complain("!no plugin defined!");
    return false;
}

// Returns the step plug-in to its unopened state. It also serves a half-finished open, where the
// handle is set but an entry point is missing.
void close_update() {
    if (plugins.update_handle) dlclose(plugins.update_handle);
    plugins.update_handle = nullptr;
    plugins.update = plugins.copy = plugins.paste = nullptr;
    plugins.update_open = plugins.tick_open = false;
}

bool load_generator() {
    if (loading_refused()) return false;
    std::string path;
    // The search comes before the old generator is closed, so a missing file leaves the loaded one
    // in use. Once the file is found the old one goes, and a failure after that leaves no
    // generator.
    if (!find_library(kGeneratorLibrary, &path)) return false;
    if (plugins.generator_handle) {
        dlclose(plugins.generator_handle);
        plugins.generator_handle = nullptr;
        plugins.generator = nullptr;
        plugins.generator_loaded = false;
        message_out("closing old plugin\n");
    }
    void* handle = dlopen(path.c_str(), RTLD_LAZY);
    if (!handle) {
        complainf("!can't open plugin `%s'", path.c_str());
        return false;
    }
    // The new handle stays local until genHH is found; `plugins` therefore never holds a library
    // that lacks its entry point.
    auto generator = entry<YwGenerator>(handle, "genHH");
    if (!generator) {
        dlclose(handle);
        complain("!can't find genHH() function!");
        return false;
    }
    plugins.generator_handle = handle;
    plugins.generator = generator;
    plugins.generator_loaded = true;
    message_printf("loaded plugin from `%s'\n", path.c_str());
    return true;
}

}  // namespace

// Takes a slot through its stages: name, file, handle, init, callback. A failure from dlopen
// onwards empties the slot again. The table must have been made before, as the `plugin` command
// does; with an empty table no slot is found and the load is refused.
void plugin_load(const std::string& name) {
    if (loading_refused()) return;
    // The old library of this name is closed first, because dlopen on a file that is still loaded
    // hands back the copy already in memory.
    if (PluginSlot* old = slot_named(name)) empty_slot(*old);
    PluginSlot* slot = nullptr;
    for (PluginSlot& s : plugins.table)
        if (!s.name) {
            slot = &s;
            break;
        }
    if (!slot) {
        complain("!no available plugins");
        return;
    }
    slot->name = name;
    slot->library_name = "lib" + name + ".so";
    message_printf("looking for `%s'\n", slot->library_name->c_str());
    std::string path;
    if (!find_library(*slot->library_name, &path)) return;   // the slot keeps its texts
    slot->handle = dlopen(path.c_str(), RTLD_LAZY);
    if (!slot->handle) {
        complainf("!can't load library from `%s'", path.c_str());
        empty_slot(*slot);
        return;
    }
    slot->init = entry<YwInit>(slot->handle, "init");
    if (!slot->init) {
        complain("!can't find init() function!");
        empty_slot(*slot);
        return;
    }
    message_printf("loaded plugin from `%s'\n", path.c_str());
    // Cleared before init runs, so that a registration left from an earlier plug-in is not taken
    // for one by this library.
    plugins.callback_registered = false;
    slot->init(0, kGreeting, register_callback, lookup);
    if (plugins.callback_registered)
        slot->callback = entry<YwCallback>(slot->handle, plugins.callback_name.c_str());
    if (!slot->callback) {
        complain("!can't find plugin callback function!");
        empty_slot(*slot);
    }
}

void plugin_call(const std::string& name, const char* text) {
    PluginSlot* slot = slot_named(name);
    // A slot whose library file was not found has a name but no handle, so finding the name is not
    // enough.
    if (!slot || !slot->library_name || !slot->handle || !slot->callback) {
        complainf("!no plugin with name `%s'", name.c_str());
        return;
    }
    slot->callback(text);
}

bool plugin_open_update(const char* file_name) {
    // An open library counts as success and is tested before the secure mode check, since nothing
    // would be loaded.
    if (plugins.update_open) {
        complain("!plugin already opened");
        return true;
    }
    if (loading_refused()) return false;
    // The system's library search, as for any library the program uses.
    void* handle = dlopen(file_name, RTLD_LAZY);
    if (!handle) {
        complainf("!can't open plugin `%s'", file_name);
        return false;
    }
    message_printf("Opened library `%s'\n", file_name);
    plugins.update_handle = handle;
    plugins.update = entry<YwArenaEntry>(handle, "update");
    // Each lookup depends on the one before, so the message names the first missing function in
    // the order update, copy, paste.
    plugins.copy = plugins.update ? entry<YwArenaEntry>(handle, "copy") : nullptr;
    plugins.paste = plugins.copy ? entry<YwArenaEntry>(handle, "paste") : nullptr;
    const char* missing = !plugins.update ? "!can't find update() function"
                          : !plugins.copy ? "!can't find copy() function"
                          : !plugins.paste ? "!can't find paste() function"
                                           : nullptr;
    if (missing) {
        complain(missing);
        close_update();
        return false;
    }
    message_out("Found update(), copy(), and paste() functions!\n");
    plugins.update_open = true;
    return true;
}

void plugin_update_tick() {
    // The first step opens the library and sets `tick_open`; later steps go straight to the call.
    // close_update clears the flag, so the step after a `tclose` opens the library anew.
    if (!plugins.tick_open) {
        if (!plugin_open_update(kUpdateLibrary)) return;   // the next step tries again
        plugins.tick_open = true;
    }
    if (!plugins.update) return;
    set_view();
    plugins.update(&plugins.view);
}

void plugin_genhh(const char* word, int n) {
    const bool load = abbrev_match(word, "load");
    // The first use loads the generator unasked, unless the word is `load`, which loads it below
    // and would otherwise do so twice. The automatic load is tried once: after it fails, further
    // calls complain until `plugin genHH load` succeeds.
    if (!plugins.generator_used && !load) {
        plugins.generator_used = true;
        load_generator();
    }
    plugins.generator_used = true;
    if (load) {
        load_generator();
        return;
    }
    if (!plugins.generator_loaded) {
        complain("!plugin not loaded");
        return;
    }
    if (n < 3) {
        complainf_int("!a generalized hedgehog knot needs at least 3 edges, not %d", n);
        return;
    }
    // Room is secured before the generator runs, so a refusal costs neither a run nor the present
    // knot.
    if (!construct_reserve(n, 1, 1)) return;
    // The generator writes into a copy, so that a failed run leaves the
    // knot as it was; an array it puts in place of the copy is not taken,
    // since nothing tells how large it is.
    std::vector<double> points(3 * static_cast<size_t>(n), 0.0);
    double* given = points.data();
    double* address = given;
    // The generator gets the address of our pointer and may change it. `given` keeps the original,
    // so the comparison below shows whether it did.
    if (!plugins.generator(n, given, random_uniform, &address)) return;
    if (address != given) {
        complain("!the generator replaced its bead array; its knot is not used");
        return;
    }
    delete_components(0, "all", 1);
    // Coordinates lie bead after bead: the y of bead 2 is points[3 * 2 + 1], which is points[7].
    for (int k = 0; k < n; k++)
        for (int j = 0; j < 3; j++) new_bead(k)[j] = points[3 * static_cast<size_t>(k) + j];
    finish_component(n, 1);
    post_view_redisplay();
    message_printf("generalized hedgehog knot created with %d edges\n", n);
}

// Options are tested from top to bottom, so a word that fits several takes the first. `words`
// counts arguments from 1 but `ivals` from 0: in `plugin alloc 20` the number is words[2] and
// ivals[1].
static void plugin_command(COMMAND_ARGS) {
    PluginState& p = plugins;
    make_table();
    const char* word = nargs >= 1 ? words[1] : "";
    const std::string name = nargs >= 2 ? words[2] : "";
    if (abbrev_match(word, "load")) {
        plugin_load(name);
    } else if (abbrev_match(word, "alloc")) {
        const int n = ivals[1];
        // The table is never made smaller. With 10 slots, `alloc 10` does nothing, `alloc 20`
        // gives twenty empty slots, and `alloc 109` is refused.
        if (n <= static_cast<int>(p.table.size())) return;
        if (n > kPluginSlotLimit) {
            complainf_int("!absurd value of `%d' plugins requested (maximum is 108), ignoring you...", n);
            return;
        }
        // The libraries of the discarded entries stay loaded.
        p.table.assign(n, PluginSlot{});
        message_printf("space for %d plugins allocated\n", n);
    } else if (abbrev_match(word, "unload") || abbrev_match(word, "close")) {
        if (PluginSlot* slot = slot_named(name)) empty_slot(*slot);
        else complainf("!no `%s' plugin opened", name.c_str());
    } else if (abbrev_match(word, "call")) {
        plugin_call(name, nargs >= 3 ? words[3] : "");
    } else if (abbrev_match(word, "tinit")) {
        plugin_open_update(kUpdateLibrary);
    } else if (abbrev_match(word, "tcopy")) {
        if (!step_entries_present()) return;
        set_view_positions();
        p.copy(&p.view);
        // After a copy the beads count as one component from bead 0 to the last, whatever the
        // division was before. Its links are rebuilt before the change is announced and the view
        // redrawn.
        arena.component_count = arena.bead_count > 0 ? 1 : 0;
        if (arena.bead_count > 0) {
            arena.components[0].first = 0;
            arena.components[0].last = arena.bead_count - 1;
            relink_component(0);
        }
        knot_changed();
        post_view_redisplay();
    } else if (abbrev_match(word, "tpaste")) {
        if (!step_entries_present()) return;
        set_view();
        p.paste(&p.view);
    } else if (abbrev_match(word, "tupdate")) {
        if (!step_entries_present()) return;
        set_view_positions();
        p.update(&p.view);
    } else if (abbrev_match(word, "tclose")) {
        if (p.update_open) close_update();
        else complain("!not loaded");
    } else if (abbrev_match_nocase(word, "genHH")) {
        plugin_genhh(nargs >= 2 ? words[2] : "", ivals[1]);
    } else {
        complainf("!unknown option `%s'", word);
    }
}

void register_plugin_command() {
    register_command("plugin", plugin_command, kEffectRunsPrograms);
    // From here on the relaxation code reaches the step plug-in through this hook. No library is
    // opened until the first tick or a command asks for one.
    relax_hooks.plugin_forces = plugin_update_tick;
}
