// Sound files of the knot: one period of a waveform traces a one-component
// knot once, the left and right channels following the x and y coordinates
// of a point running along it (in the knot's own coordinates without
// graphics, as seen in the view window with them). Written as a stereo
// Sun/NeXT ".au" file (16-bit or float) or a mono 16-bit RIFF ".wav" file;
// a command line can run every few periods, so that a knot that changes
// between periods gives an evolving sound.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kSoundRate = 44100;

enum SoundFormat : int32_t {
    kSoundShortAu = 3,   // 16-bit big-endian stereo ".au"
    kSoundFloatAu = 6,   // 32-bit big-endian float stereo ".au"
    kSoundShortWav = 8,  // 16-bit little-endian mono ".wav"
};

struct SoundFileSettings {
    double base = 261.63;            // Hz, from 20 to 8000
    double max_megabytes = 30.0;     // the data's size limit, in units of 10^6 bytes
    int32_t format = kSoundShortAu;
    bool floats = false;             // 8 bytes per stereo sample instead of 4
    bool has_command = false;        // the command runs between periods
    std::string command;
    int32_t interval = 1;            // the command runs after every interval-th period
    int32_t samples_per_cycle = 0;   // computed by each write
};
extern SoundFileSettings sound_settings;

// Writes NAME (".au" or ".wav" appended as the format asks) with SECONDS of
// sound; reports and writes nothing when the knot or the size is refused.
void soundfile_write(const char* name, double seconds);

void register_soundfile_commands();   // sound
