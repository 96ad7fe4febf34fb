// Plug-in libraries loaded at run time (links/plugin_api.h says what they
// export): named plug-ins with one callback, the step plug-in that acts on
// the bead positions once per relaxation step while `extforce` is on, and
// the generator that writes a new knot. Secure mode refuses every load.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "links/plugin_api.h"

struct PluginSlot {
    std::optional<std::string> name;           // none: a free slot
    std::optional<std::string> library_name;   // "lib%s.so"
    void* handle = nullptr;
    YwInit init = nullptr;
    YwCallback callback = nullptr;
};

struct PluginState {
    std::vector<PluginSlot> table;   // 10 slots from the first `plugin`, at most 108
    bool table_made = false;
    std::string callback_name;       // the last registered callback's name
    bool callback_registered = false;
    // The step plug-in.
    void* update_handle = nullptr;
    YwArenaEntry update = nullptr, copy = nullptr, paste = nullptr;
    bool update_open = false;
    bool tick_open = false;
    YwPluginArena view{};
    // The generator.
    void* generator_handle = nullptr;
    YwGenerator generator = nullptr;
    bool generator_loaded = false;
    bool generator_used = false;     // its first use loads it
    int started_beads = 0;           // what "start_component" made room for
};
extern PluginState plugins;

constexpr int kPluginSlots = 10;
constexpr int kPluginSlotLimit = 108;

// The step tick of the relaxation step while `extforce` is on.
void plugin_update_tick();
void plugin_load(const std::string& name);
void plugin_call(const std::string& name, const char* text);
bool plugin_open_update(const char* file_name);
void plugin_genhh(const char* word, int n);

void register_plugin_command();
