// MIDI music on FluidSynth: single notes, the test tune, the knot's crossing
// code as a melody, its edge directions while walking along it, and the
// signals other modules play (music_note, music_tick). Instrument names come
// from the installation's "doc/midi.txt". With YARNWORK_MUSIC_WAV set the
// synthesizer renders into that WAV file instead of a sound device.
#pragma once

#include <map>
#include <string>
#include <vector>

struct MusicState {
    void* synth = nullptr;          // fluid_synth_t, while music is on
    void* settings = nullptr;       // fluid_settings_t
    void* driver = nullptr;         // fluid_audio_driver_t, or
    void* renderer = nullptr;       // fluid_file_renderer_t into the WAV file
    bool on = false;
    int instrument = 0;             // General MIDI number 1..128; 0 not set
    std::string instrument_name;
    int volume = 127;
    int success_note = 88;
    int code_method = 1;
    double note_duration = 0.15;
    double bead_step_duration = 0;
    int step_bead = 0, last_class = 0;
    bool instruments_loaded = false;
    std::map<int, std::string> instruments;   // 1..128 -> name
    // The address `play wiki` opens.
    std::string reference_page = "https://en.wikipedia.org/wiki/General_MIDI";
};
extern MusicState music_state;

// One MIDI channel message on channel 0.
struct MidiEvent {
    int status, data1, data2;
    bool operator==(const MidiEvent&) const = default;
};
// The events of one note: a note-off (note-on with velocity 0) first when
// VELOCITY is above 0, then the note-on with the velocity clamped to
// 0..127; notes clamped to 0..114.
std::vector<MidiEvent> note_events(int note, int velocity);
// The note number of a name such as "c4", "bb3" or "c#5" (octave 4 when the
// last character is no digit); -1 for an invalid name.
int note_from_name(const char* word);
// The class of the direction b - a: its largest dot product with +x, +y, +z,
// -x, -y, -z (0 .. 5), ties to the earlier.
int edge_direction_class(const double* a, const double* b);
// Fills the instrument table from the lines of "doc/midi.txt".
void parse_instrument_lines(const std::vector<std::string>& lines, std::map<int, std::string>* table);

void music_init();
void music_close();
void music_note(int note, int velocity);
void music_tick();

// Whether NAME ends in ".wav", in any case.
bool has_wav_suffix(const std::string& name);

void register_play_command();   // play (registered with `say`)
