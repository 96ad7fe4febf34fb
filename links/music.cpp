/*
 * Plays notes through FluidSynth, either on an audio device or into a WAV file, and derives
 * melodies from the knot: its edge directions, its code and its crossing count. The play command
 * picks an action by its first word. Apart from the orb demonstration, which has its own
 * synthesizers, notes end up in send, which does nothing while there is no synthesizer. The shared
 * music state holds the engine handles, the chosen instrument and the position of the bead walk,
 * so music_init has to run before anything sounds. music_close releases the handles but keeps the
 * other settings for the next music_init.
 */
#include "links/music.h"

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/clock.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util_commands.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "invariants/dt_code.h"
#include "links/wav_file.h"
#include "model/arena.h"
#include "model/measure_crossings.h"
#include "model/reset_hooks.h"
#include "scene/scenery.h"

// The engine handles in here are untyped pointers, cast back to FluidSynth types where they are
// used. A null synth means that no sound can be made; at most one of renderer and driver is set,
// depending on where the sound goes.
MusicState music_state;

namespace {

MusicState& M = music_state;

constexpr int kRate = 44100;
constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// An unset variable and an empty one both give the default path.
std::string sound_font_path() {
    const char* env = getenv("YARNWORK_SOUNDFONT");
    return env && *env ? env : kDefaultSoundFont;
}

// The WAV file the synthesizer renders into instead of a device, or "".
std::string music_wav_path() {
    const char* env = getenv("YARNWORK_MUSIC_WAV");
    return env && *env ? env : "";
}

// FluidSynth's errors go to standard error; its chatter is dropped.
void fluid_log(int level, const char* message, void*) {
    if (level <= FLUID_ERR) fprintf(stderr, "fluidsynth: %s\n", message);
}
// The handlers are global to the library, so they are installed once, before the first settings
// object is made.
void quiet_fluid_logs() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, fluid_log, nullptr);
}

// A synthesizer with the SoundFont loaded, on SETTINGS.
fluid_synth_t* new_synth(fluid_settings_t* settings) {
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (synth) fluid_synth_sfload(synth, sound_font_path().c_str(), 1);
    return synth;
}

fluid_settings_t* new_settings() {
    quiet_fluid_logs();
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    // One audio channel here means one stereo pair.
    fluid_settings_setint(settings, "synth.audio-channels", 1);
    return settings;
}

// The high four bits of the status select the message and the low four the channel. A note-on with
// velocity 0 acts as a note-off, so releases need no case of their own; other statuses are
// dropped.
void send(fluid_synth_t* synth, const MidiEvent& e) {
    if (!synth) return;
    switch (e.status & 0xF0) {
    case 0x90: fluid_synth_noteon(synth, e.status & 0x0F, e.data1, e.data2); break;
    case 0xC0: fluid_synth_program_change(synth, e.status & 0x0F, e.data1); break;
    case 0xB0: fluid_synth_cc(synth, e.status & 0x0F, e.data1, e.data2); break;
    }
}

void send(const MidiEvent& e) { send(static_cast<fluid_synth_t*>(M.synth), e); }

// Advances the file renderer by SECONDS of sound.
void render(double seconds) {
    auto* r = static_cast<fluid_file_renderer_t*>(M.renderer);
    if (!r) return;
    int period = 64;
    fluid_settings_getint(static_cast<fluid_settings_t*>(M.settings), "audio.period-size", &period);
    // The renderer works in whole blocks, so the length is rounded up to a multiple of the period.
    // With a period of 64, 0.108 seconds is 4763 frames and takes 75 blocks, or 4800 frames.
    for (long frames = lround(seconds * kRate); frames > 0; frames -= period)
        if (fluid_file_renderer_process_block(r) != FLUID_OK) break;
}

// A real pause of SECONDS: on a device the synthesizer plays meanwhile; into
// a file the same stretch of sound is rendered at once.
void music_sleep(double seconds) {
    if (M.renderer)
        render(seconds);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The pause after a note of the walks and the code: only with graphics.
void music_nap(double seconds) {
    if (!graphics_enabled()) return;
    nap(seconds);
    if (M.renderer) render(seconds);
}

// Strikes a note as the event list of note_events, which clamps note and velocity and puts a
// release in front of a strike.
void play(int note, int velocity) {
    for (const MidiEvent& e : note_events(note, velocity)) send(e);
}

void load_instruments() {
    if (M.instruments_loaded) return;
    // Set before the file is opened, so a missing file is looked for only once.
    M.instruments_loaded = true;
    FILE* f = find_file_open("doc/midi.txt", "r");
    if (!f) return;
    std::vector<std::string> lines;
    std::string line;
    char piece[102];
    while (fgets(piece, sizeof piece, f)) {
        // A line longer than the buffer arrives in several pieces; it is complete only when a
        // piece ends in a newline. A last line without one is added after the loop.
        line += piece;
        if (line.back() == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(line);
    fclose(f);
    parse_instrument_lines(lines, &M.instruments);
}

void test_tune() {
    if (!M.synth) return;
    for (int i = 0; i < 108; i++) {
        // The modulus runs from 13 to 17, so r is at most 16 and the notes stay between 44 and 96.
        // For i = 14 the modulus is 17, r is 14 and the third formula gives note 46.
        int r = i % (i % 5 + 13);
        const int notes[4] = {60 + r, 80 - r, 60 - r, 80 + r};
        int note = std::clamp(notes[i % 4], 0, 114);
        send({0x90, note, std::clamp(M.volume, 0, 127)});
        music_sleep(0.108);
        send({0x90, note, 0});
    }
}

// Classes 0 to 5 become the names A4 to F4, so class 4 is E4, note 64. The class must come from
// edge_direction_class, which keeps the letter in the range note_from_name accepts.
void play_class(int c) {
    char name[4] = {char('A' + c), '4', 0};
    play(note_from_name(name), 127);
}

void play_along(int nargs, double duration) {
    if (arena.bead_count < 3) return;
    M.note_duration = nargs >= 2 ? duration : 0.05;
    // Starts from the edge that leads into bead 0, so the first bead sounds only if the knot turns
    // there.
    M.last_class = edge_direction_class(arena.bead_pos[arena.bead_prev[0]], arena.bead_pos[0]);
    // The callback captures nothing; the pace and the previous class reach it through the music
    // state.
    for_each_cylinder_ex([](int b, int, int next, int) {
        int c = edge_direction_class(arena.bead_pos[b], arena.bead_pos[next]);
        if (c != M.last_class) play_class(c);
        M.last_class = c;
        music_nap(M.note_duration);
    });
}

// The mode is the number of words after "bead": with none the walk advances one edge, with one the
// starting bead is set, with two the pause per step is set as well. Setting plays nothing.
void step_bead(int bead, int mode, double duration) {
    if (mode >= 1) {
        M.step_bead = bead;
        M.last_class = 0;
        if (mode >= 2) M.bead_step_duration = duration;
        return;
    }
    if (arena.bead_count < 1) return;
    // The stored bead was taken unchecked from the command, and the knot may have changed since,
    // so it is brought into range before it is used as an index.
    int b = std::clamp(M.step_bead, 0, arena.bead_count - 1);
    int next = arena.bead_next[b];
    int c = edge_direction_class(arena.bead_pos[b], arena.bead_pos[next]);
    if (c != M.last_class) play_class(c);
    M.last_class = c;
    M.step_bead = next;
    music_nap(M.bead_step_duration);
    scenery_set_time(next);   // a marker attached to a bead follows the walk
}

// Reads the code from left to right. Digits build up a number, and the sign after them plays it; a
// bar plays a low note that rises by 2 with each bar; the letters b and a lengthen and shorten the
// following pauses by a factor of 1.5. While the music is off the pauses still run, but no note is
// struck.
void play_code(int nargs, double max_time) {
    if (nargs < 2) max_time = 10.8;
    std::string code;
    dt_code_string(&code, nullptr);
    M.note_duration = 0.15;
    const double start = elapsed_time();
    int v = M.volume, k = 0, n = 0;
    bool over = false;
    for (char ch : code) {
        if (ch >= '0' && ch <= '9') {
            n = 10 * n + (ch - '0');
        } else if (ch == '+' || ch == '-') {
            // With method 2 the loudness drifts by 5 per sign, held between 60 and 127; otherwise
            // it stays at the set volume.
            if (M.code_method == 2) v = std::clamp(v + (ch == '+' ? 5 : -5), 60, 127);
            // The number 12 gives note 72; numbers from 54 up all give 114, the highest note that
            // note_events lets through.
            if (M.on) play(60 + std::min(n, 54), v);
            music_nap(std::min(M.note_duration, 5.0));
            n = 0;
            // The time is checked only after a signed number, so the last note and its pause may
            // run past the limit.
            if (elapsed_time() - start > max_time) {
                over = true;
                break;
            }
        } else if (ch == '|') {
            if (M.on) play(40 + std::min(k, 74), v);
            music_nap(std::min(M.note_duration, 5.0));
            k += 2;
        } else if (ch == 'b') {
            M.note_duration *= 1.5;
        } else if (ch == 'a') {
            M.note_duration /= 1.5;
        } else {
            return;   // any other character ends playing without the report
        }
    }
    if (over) {
        complain_printf("!code playing went over maximum time of %.1f seconds", max_time);
        message_out(
            "     enter `play code MAXTIME' where MAXTIME is the maximum number of seconds a knot "
            "is allowed to play\n");
    }
    if (params.verbose) message_printf("knot took %.1f seconds to play\n", elapsed_time() - start);
}

// Fewer crossings give a higher note: 0 crossings give 102, 10 give 91, and 71 or more give 20.
// The note goes back through the play command as a plain number, so it uses the set volume and is
// silent without a synthesizer.
void crossing_count_note() {
    const Vec3 z = {0, 0, 1};
    int n = projection_crossings(z);
    double f = n / 71.0 > 1 ? 0 : 1 - n / 71.0;
    int p = int(lround(f * 82.2 + 20.0));
    message_printf("%d %d\n", n, p);
    execute_line("play " + std::to_string(p));
}

// Three synthesizers mixed into one output: the orb demonstration.
struct OrbMix {
    fluid_synth_t* synths[3] = {};
};
// Called by the audio driver whenever it needs LEN more frames. fluid_synth_process adds to what
// the buffers hold, so they are cleared first and the three synthesizers sum up.
int orb_mix(void* data, int len, int, float**, int nout, float** out) {
    auto* mix = static_cast<OrbMix*>(data);
    for (int c = 0; c < nout; c++) std::fill(out[c], out[c] + len, 0.0f);
    for (fluid_synth_t* s : mix->synths)
        if (s) fluid_synth_process(s, len, 0, nullptr, nout, out);
    return FLUID_OK;
}

void orb_demo() {
    // Left running, as the demonstration leaves its graph.
    static fluid_settings_t* settings = nullptr;
    static OrbMix* mix = nullptr;
    // The settings and synthesizers are made on the first run and used again by later ones.
    if (!mix) {
        settings = new_settings();
        mix = new OrbMix;
        for (fluid_synth_t*& s : mix->synths) s = new_synth(settings);
    }
    const std::string wav = music_wav_path();
    std::vector<int16_t> rendered;
    fluid_audio_driver_t* driver = nullptr;
    if (wav.empty()) driver = new_fluid_audio_driver2(settings, orb_mix, mix);
    // Waits SECONDS: the device plays meanwhile, or the mix is rendered.
    auto wait = [&](double seconds) {
        if (!wav.empty()) {
            // The synthesizers add into one stereo pair, which goes to mono.
            const size_t n = size_t(lround(seconds * kRate));
            std::vector<float> left(n, 0.0f), right(n, 0.0f);
            float* out[2] = {left.data(), right.data()};
            for (fluid_synth_t* s : mix->synths) fluid_synth_process(s, int(n), 0, nullptr, 2, out);
            // The two sides are averaged, limited to the range -1 to 1 and scaled to 16 bits: 0.5
            // and 0.3 give 0.4, stored as 13106.
            for (size_t i = 0; i < n; i++)
                rendered.push_back(int16_t(std::clamp(0.5f * (left[i] + right[i]), -1.0f, 1.0f) * 32767));
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }
    };
    const int programs[3] = {40, 9, 104};
    // The first round plays three programs on three channels of one synthesizer; the second plays
    // them on channel 0 of three synthesizers, which needs the mixing.
    for (int ch = 0; ch < 3; ch++) fluid_synth_program_change(mix->synths[0], ch, programs[ch]);
    wait(1);
    for (int ch = 0; ch < 3; ch++) {
        fluid_synth_noteon(mix->synths[0], ch, 60, 80);
        wait(1);
        fluid_synth_noteoff(mix->synths[0], ch, 60);
    }
    for (int s = 0; s < 3; s++) fluid_synth_program_change(mix->synths[s], 0, programs[s]);
    wait(1);
    for (int s = 0; s < 3; s++) {
        fluid_synth_noteon(mix->synths[s], 0, 60, 80);
        wait(1);
        fluid_synth_noteoff(mix->synths[s], 0, 60);
    }
    if (!wav.empty()) {
        // A suffix is cut off before the new ending is added, so "a.wav" becomes "a-orb.wav" and
        // the file music_init renders into keeps its own name.
        const std::string path = wav.substr(0, wav.size() - (has_wav_suffix(wav) ? 4 : 0)) + "-orb.wav";
        write_wav_file(path, rendered, kRate);
    }
    (void)driver;   // the demonstration's output stays open
}

// Instruments are numbered from 1 and MIDI programs from 0, so instrument 41 is sent as program
// 40. While the music is off the choice is only stored, and music_init sends it later. An unknown
// number resets the choice to 0, which is reported as not set.
void set_instrument(int nargs, int n) {
    if (nargs < 2) {
        if (M.instrument > 0)
            message_printf("%d %s\n", M.instrument, M.instrument_name.c_str());
        else
            message_out("not set\n");
        return;
    }
    if (n < 1) {
        music_close();
        M.instrument = n;
        message_out("MIDI closed\n");
        return;
    }
    auto it = M.instruments.find(n);
    if (it == M.instruments.end()) {
        complainf_int("!can't find instrument %d", n);
        M.instrument = 0;
        return;
    }
    M.instrument = n;
    M.instrument_name = it->second;
    if (M.on) {
        message_printf("instrument set to %d (%s)\n", n, it->second.c_str());
        send({0xC0, n - 1, 0});
    }
}

// Without a synthesizer it returns before looking at the word, so a bad note name is reported only
// while one exists.
void play_note_word(const char* word, int value, int nargs, int velocity) {
    if (!M.synth) return;
    int note;
    if (word[0] >= '0' && word[0] <= '9') {
        note = value;
    } else {
        note = note_from_name(word);
        if (note < 0) {
            complainf("!invalid note `%s'", word);
            return;
        }
    }
    play(note, nargs >= 2 ? velocity : M.volume);
}

void music_reset_hook() { music_close(); }

// The numeric arrays lag the words by one: the value of words[1] is ivals[0]. Fixed words are
// compared first, and whatever matches none of them is taken as a note name or number.
void play_command(COMMAND_ARGS) {
    add_reset_hook(music_reset_hook, "music");
    if (nargs < 1) return;
    const std::string w = words[1];
    if (w == "init") {
        music_init();
        load_instruments();
    } else if (w == "test") {
        test_tune();
    } else if (w == "close" || w == "off" || w == "-off") {
        music_close();
    } else if (w == "toggle") {
        if (M.on)
            music_close();
        else
            music_init();
    } else if (w == "orb") {
        orb_demo();
    } else if (w == "xing") {
        crossing_count_note();
    } else if (w == "success") {
        if (nargs >= 2) M.success_note = ivals[1];
    } else if (w == "wiki") {
        execute_line("www " + M.reference_page);
    } else if (w == "p") {
        set_instrument(nargs, nargs >= 2 ? ivals[1] : 0);
    } else if (w == "code") {
        if (nargs >= 2 && abbrev_match(words[2], "method")) {
            if (nargs >= 3) M.code_method = ivals[2];
            message_printf("play code method set to %d\n", M.code_method);
        } else {
            play_code(nargs, nargs >= 2 ? rvals[1] : 10.8);
        }
    } else if (w == "volume") {
        if (nargs >= 2) M.volume = ivals[1];
        message_printf("play volume is %d\n", M.volume);
    } else if (w == "along") {
        play_along(nargs, nargs >= 2 ? rvals[1] : 0.05);
    } else if (w == "load") {
        load_instruments();
    } else if (w == "bead") {
        step_bead(nargs >= 2 ? ivals[1] : 0, nargs - 1, nargs >= 3 ? rvals[2] : 0);
    } else {
        play_note_word(words[1], ivals[0], nargs, nargs >= 2 ? ivals[1] : 0);
    }
}

}  // namespace

bool has_wav_suffix(const std::string& name) {
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".wav") == 0;
}

std::vector<MidiEvent> note_events(int note, int velocity) {
    note = std::clamp(note, 0, 114);
    std::vector<MidiEvent> events;
    // A key that is still sounding is released before it is struck again. With velocity 0 or less
    // the list holds just the release.
    if (velocity > 0) events.push_back({0x90, note, 0});
    events.push_back({0x90, note, std::clamp(velocity, 0, 127)});
    return events;
}

// Takes a letter in either case, an optional # or b, and an octave digit as the last character, 4
// if there is none; returns -1 for anything it rejects. The octave changes at c, so c4 is 60, a4
// is 69 and c#5 is 60 + 12 + 1 = 73. Results can go up to 131 for b9; note_events lowers them to
// 114.
int note_from_name(const char* word) {
    if (!word || !*word) return -1;
    const char letter = char(tolower(static_cast<unsigned char>(word[0])));
    static const int offsets[7] = {21, 23, 12, 14, 16, 17, 19};   // a .. g
    if (letter < 'a' || letter > 'g') return -1;
    const size_t n = strlen(word);
    int accidental = 0;
    if (n >= 2 && word[1] == '#') accidental = 1;
    if (n >= 2 && word[1] == 'b') accidental = -1;
    // There is no black key above b and e or below c and f, so these spellings are refused.
    if ((accidental == 1 && (letter == 'b' || letter == 'e')) ||
        (accidental == -1 && (letter == 'c' || letter == 'f')))
        return -1;
    const char last = word[n - 1];
    const int octave = n >= 2 && last >= '0' && last <= '9' ? last - '0' : 4;
    return 12 * octave + offsets[letter - 'a'] + accidental;
}

// Gives the axis direction closest to the edge from a to b: 0 to 2 for +x, +y, +z and 3 to 5 for
// -x, -y, -z. The difference (1, -3, 2) has its largest product, 3, at -y and gives 4. The
// comparison is strict, so ties go to the lower class and a zero edge gives 0.
int edge_direction_class(const double* a, const double* b) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double dots[6] = {d[0], d[1], d[2], -d[0], -d[1], -d[2]};
    int best = 0;
    for (int k = 1; k < 6; k++)
        if (dots[k] > dots[best]) best = k;
    return best;
}

void parse_instrument_lines(const std::vector<std::string>& lines,
                            std::map<int, std::string>* table) {
    int current = -1;
    for (size_t i = 0; i < lines.size(); i++) {
        std::string line = lines[i];
        while (!line.empty() && strchr(" \n\r\t", line.back())) line.pop_back();
        std::replace(line.begin(), line.end(), '\t', ' ');
        const std::string low = std::to_string(i), high = std::to_string(64 + i);
        size_t pos = 0;
        while (pos < line.size()) {
            size_t end = line.find(' ', pos);
            if (end == std::string::npos) end = line.size();
            const std::string word = line.substr(pos, end - pos);
            pos = end + 1;
            if (word.empty()) continue;
            if (word == low || word == high) {
                // Words before the first number are dropped, while a line without its numbers
                // continues the entry before it.
                current = std::stoi(word) + 1;
                (*table)[current];
            } else if (current > 0) {
                (*table)[current] += word + " ";
            }
        }
    }
    for (auto& [number, name] : *table)
        while (!name.empty() && name.back() == ' ') name.pop_back();
}

void music_init() {
    if (M.synth) music_close();
    auto* settings = new_settings();
    const std::string wav = music_wav_path();
    // The renderer reads these settings when it is created, so they have to be in place before
    // that.
    if (!wav.empty()) {
        fluid_settings_setstr(settings, "audio.file.name", wav.c_str());
        fluid_settings_setstr(settings, "audio.file.type", "wav");
        fluid_settings_setstr(settings, "audio.file.format", "s16");
    }
    fluid_synth_t* synth = new_synth(settings);
    M.settings = settings;
    M.synth = synth;
    if (synth) {
        // Controller 0 selects the bank, which takes effect with the program change that follows.
        // With no instrument chosen, program 0 is used.
        send({0xB0, 0, 0});
        send({0xC0, std::max(M.instrument - 1, 0), 0});
        if (!wav.empty())
            M.renderer = new_fluid_file_renderer(synth);
        else
            M.driver = new_fluid_audio_driver(settings, synth);
    }
    M.on = true;
}

void music_close() {
    // A rendered file gets the sound of its last notes before it is closed.
    if (M.renderer) {
        render(1.0);
        delete_fluid_file_renderer(static_cast<fluid_file_renderer_t*>(M.renderer));
    }
    // The renderer and the driver draw sound from the synthesizer, and the synthesizer uses the
    // settings, so they are deleted in that order. Clearing the pointers afterwards makes a second
    // close do nothing.
    if (M.driver) delete_fluid_audio_driver(static_cast<fluid_audio_driver_t*>(M.driver));
    if (M.synth) delete_fluid_synth(static_cast<fluid_synth_t*>(M.synth));
    if (M.settings) delete_fluid_settings(static_cast<fluid_settings_t*>(M.settings));
    M.renderer = M.driver = M.synth = M.settings = nullptr;
    M.on = false;
}

void music_note(int note, int velocity) {
    if (M.synth) play(note, velocity);
}

// Plays the note chosen with "play success", at a fixed velocity that ignores the set volume.
void music_tick() {
    if (M.synth) play(M.success_note, 122);
}

void register_play_command() { register_command("play", play_command, kEffectRunsPrograms); }
