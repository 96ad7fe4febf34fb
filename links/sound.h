// The OpenAL sound layer: looping mono samples placed as point sources,
// fixed in space or riding on beads, and one listener that may turn with the
// view. The `oal` command drives it; the relaxation step moves the sources
// after each view refresh (oal_update). Main thread only: OpenAL mixes on
// its own threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundSource {
    bool on = false;            // playing: owns an OpenAL source and buffer
    int32_t flags = 0;          // the pending flags at turning on; 8 = attached
    int32_t attach_index = 0;   // bead (kind 1) or component (kinds 2, 3)
    int32_t attach_kind = 0;    // 1 bead, 2 first bead of a component, 3 last bead
    double fade_start = 0;      // run-clock time the gain starts to ramp up
    double fade_end = 0;
    std::string sound_file;     // empty: none set
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float pitch = 1;
    float gain = 1;             // target gain in [0, 1]
    float applied_gain = -1;    // last gain sent to OpenAL
    uint32_t source_name = 0;
    uint32_t buffer_name = 0;
};

constexpr int32_t kSourceAttached = 8;

struct SoundLayer {
    bool initialised = false;
    bool active = false;
    unsigned char persistent = 0;
    bool follow_view = false;        // listener turns with the view ("screen")
    bool reverse = false;            // source positions mirrored through the origin
    int selected = 0;                // -1: the listener
    int32_t pending_flags = 0;
    int maxsources = 64;
    int turned_on = 0;               // sources turned on since alloff/close
    double start_delay = 0;
    double fade_in = -108.0;
    double velocity_multiplier = 1.0;
    double velocity_limit = -1.08;
    float orientation[6] = {0, 0, -1, 0, 1, 0};
    void* device = nullptr;          // ALCdevice
    void* context = nullptr;         // ALCcontext
    std::vector<SoundSource> table;  // empty: allocated by the next `oal`
};
extern SoundLayer sound_layer;

// A 16-bit mono PCM WAV file read whole: its samples and rate.
struct WavData {
    int format = 0;                  // OpenAL's mono 16-bit format
    std::vector<unsigned char> data;
    int sample_rate = 0;
};
// Reads NAME through the search paths; false after reporting.
bool wav_read(const char* name, WavData* out);

void oal_init();
void oal_close();
void oal_all_off();
bool oal_source_switch(bool on, int32_t flags, int index);
void oal_apply_fade(int index, double now);
// The per-frame update: sources follow their beads, the listener the view.
void oal_update();
void oal_reset_hook();

void register_oal_commands();   // oal
