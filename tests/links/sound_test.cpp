// The sound layer's pieces that need no window: the MIDI note rule and note
// names, edge classes and the instrument table; the WAV reader on files the
// test writes; the speech voices; and two real renderings measured by sox:
// `play a4` through FluidSynth into a WAV file, and the project's `say`
// speaking "hello world" into one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/capture.h"
#include "links/music.h"
#include "links/sound.h"
#include "links/sound_samples.h"
#include "links/speech.h"
#include "links/wav_file.h"
#include "tests/ui/x_session.h"

namespace {

namespace fs = std::filesystem;

// The value after LABEL in sox's report, or -1.
double sox_value(const std::string& report, const std::string& label) {
    const size_t at = report.find(label);
    if (at == std::string::npos) return -1;
    // atof skips the padding that sox puts after the colon and stops at the end of the number, so
    // LABEL must include the colon.
    return std::atof(report.c_str() + at + label.size());
}

// sox's statistics of the first channel of FILE between 0.05 and 0.85 s,
// under a low-pass filter so that a tone's harmonics do not count.
std::string sox_stat(const std::string& file, bool filtered) {
    // The second harmonic of a 440 Hz tone lies at 880 Hz, above the 700 Hz corner, so it is
    // weakened while the fundamental passes. The -n discards the audio, and the statistics come on
    // standard error.
    return xtest::shell("sox '" + file + "' -n remix 1 trim 0.05 0.8 " +
                        (filtered ? "lowpass 700 " : "") + "stat 2>&1");
}

// Gives each test a folder of its own under /tmp. WavRead and Rendering are aliases of it, so that
// their tests are grouped under telling names.
class TempFolder : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/yw-sound-XXXXXX";
        // A fatal failure here keeps the test body from running, so no test works with an empty
        // dir_.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

// In MIDI, 0x90 with velocity 0 acts as a note off, so each note first silences the same key.
// Notes are held to 0..114 and velocities to at most 127: 200 at 500 becomes 114 at 127. A
// velocity of 0 or less leaves only the note off.
TEST(MusicRules, notes_are_clamped_and_a_note_off_comes_first) {
    struct Case {
        int note, velocity;
        std::vector<MidiEvent> events;
    } cases[] = {
        {60, 90, {{0x90, 60, 0}, {0x90, 60, 90}}},
        {200, 500, {{0x90, 114, 0}, {0x90, 114, 127}}},
        {-5, 1, {{0x90, 0, 0}, {0x90, 0, 1}}},
        {60, 0, {{0x90, 60, 0}}},
        {61, -3, {{0x90, 61, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(note_events(c.note, c.velocity), c.events) << c.note << " " << c.velocity;
}

// Middle C is c4 = 60, and a name without an octave means octave 4, so g# is 68. A flat takes one
// off: b3 is 59 and bb3 is 58. Letters count in either case. Accidentals that would land on a
// white key (e#, b#, cb, fb) give -1, as do letters that name no note.
TEST(MusicRules, note_names_give_their_numbers_and_impossible_accidentals_are_refused) {
    struct Case {
        const char* name;
        int note;
    } cases[] = {
        {"c4", 60}, {"a4", 69}, {"bb3", 58}, {"c#5", 73}, {"c", 60}, {"A4", 69},
        {"g#", 68}, {"e#4", -1}, {"b#", -1}, {"cb3", -1}, {"fb", -1}, {"x", -1}, {"h4", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(note_from_name(c.name), c.note) << c.name;
}

// Classes 0 to 2 are +x, +y and +z; 3 to 5 are the same axes pointing the other way. The edge (1,
// 1, 0) ties x with y and gets 0; (0, -1, -1) ties y with z and gets 4.
TEST(MusicRules, edge_classes_take_the_largest_axis_and_ties_go_to_the_earlier) {
    const double o[3] = {0, 0, 0};
    struct Case {
        double b[3];
        int c;
    } cases[] = {
        {{1, 0, 0}, 0}, {{0, 2, 0}, 1}, {{0, 0, 3}, 2}, {{-1, 0, 0}, 3},
        {{0, -1, 0}, 4}, {{0, 0, -1}, 5}, {{1, 1, 0}, 0}, {{0, -1, -1}, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(edge_direction_class(o, c.b), c.c);
}

TEST(MusicRules, the_installed_table_names_all_128_programs_from_1) {
    std::ifstream in(std::string(YW_TESTS_DIR) + "/../home/basic/doc/midi.txt");
    std::vector<std::string> lines;
    // getline drops the line end, so it is put back to hand the parser complete lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    // Also stops the test when the table cannot be opened, which would give no lines at all. 64
    // lines for 128 programs means two to a line on average.
    ASSERT_EQ(lines.size(), 64u);
    std::map<int, std::string> table;
    parse_instrument_lines(lines, &table);
    // Comes before the lookups because operator[] would add an empty entry for a missing program.
    ASSERT_EQ(table.size(), 128u);
    EXPECT_EQ(table[1], "Acoustic Grand Piano");
    EXPECT_EQ(table[41], "Violin");
    EXPECT_EQ(table[5], "Electric Piano 1");
    EXPECT_EQ(table[65], "Soprano Sax");
    EXPECT_EQ(table[128], "Gunshot");
}

// A name that is not in the table falls back to plain `en` instead of failing, which the speech
// rendering below uses with `Nobody`.
TEST(SpeechVoices, own_names_map_to_espeak_variants_and_others_to_the_default) {
    EXPECT_EQ(espeak_voice_for("Pipe Organ"), "en+m7");
    EXPECT_EQ(espeak_voice_for("Bells"), "en+f4");
    EXPECT_EQ(espeak_voice_for("Trinoids"), "en+klatt2");
    EXPECT_EQ(espeak_voice_for("Nobody"), "en");
    EXPECT_EQ(espeak_voice_for(""), "en");
}

// Little-endian header fields of a WAV file, written piece by piece.
std::string le(uint32_t v, int bytes) {
    // Byte k holds bits 8k to 8k+7, lowest first: le(12, 4) gives 0C 00 00 00.
    std::string s;
    for (int k = 0; k < bytes; k++) s += char((v >> (8 * k)) & 0xFF);
    return s;
}
// STATED is the length written in the data chunk and PRESENT the number of bytes that really
// follow, so unequal values make a truncated file. BETWEEN goes in just before the data tag. The
// fixed offsets 8 (WAVE), 12 (fmt tag) and 16 (fmt length) are what the cases below patch.
std::string wav_bytes(int fmt_length, int format, int channels, int bits, uint32_t stated,
                      uint32_t present, const std::string& between = "") {
    // 36 counts what follows the RIFF size in a plain file besides the samples: 4 for WAVE, 24 for
    // the fmt chunk and 8 for the data header.
    std::string s = "RIFF" + le(36 + present, 4) + "WAVEfmt " + le(fmt_length, 4) + le(format, 2) +
                    le(channels, 2) + le(22050, 4) + le(44100, 4) + le(2, 2) + le(bits, 2);
    // FMT_LENGTH must be at least 16, or the subtraction goes negative and the cast makes it huge.
    // That is why the tiny.wav case patches a length of 12 into a finished file.
    s += std::string(size_t(fmt_length - 16), '\0');
    s += between + "data" + le(stated, 4) + std::string(present, '\x11');
    return s;
}

using WavRead = TempFolder;

// Each bad file differs from the good one in a single respect, so its message can be tied to that
// one check in the reader.
TEST_F(WavRead, reads_mono_16_bit_pcm_and_refuses_everything_else_with_its_message) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;   // null: read
    } cases[] = {
        {"good.wav", wav_bytes(16, 1, 1, 16, 8, 8), nullptr},
        {"riff.wav", "RIFX" + wav_bytes(16, 1, 1, 16, 8, 8).substr(4), "is not a RIFF file"},
        {"wave.wav", wav_bytes(16, 1, 1, 16, 8, 8).replace(8, 4, "AVI "), "is not a WAVE file"},
        {"list.wav", wav_bytes(16, 1, 1, 16, 8, 8).replace(12, 4, "LIST"), "is missing fmt tag"},
        {"tiny.wav", wav_bytes(16, 1, 1, 16, 8, 8).replace(16, 4, le(12, 4)),
         "absurd value of `12' for chunk length"},
        {"fmt18.wav", wav_bytes(18, 1, 1, 16, 8, 8), "is missing data tag"},
        {"fact.wav", wav_bytes(16, 1, 1, 16, 8, 8, "fact" + le(4, 4) + le(0, 4)), "is missing data tag"},
        {"stereo.wav", wav_bytes(16, 1, 2, 16, 8, 8), "is format 1, 2-channel 16-bit"},
        {"eight.wav", wav_bytes(16, 1, 1, 8, 8, 8), "is format 1, 1-channel 8-bit"},
        {"float.wav", wav_bytes(16, 3, 1, 16, 8, 8), "is format 3, 1-channel 16-bit"},
        // A stated size past the end of the file is refused before anything
        // is allocated for it.
        {"short.wav", wav_bytes(16, 1, 1, 16, 4000000000u, 8), "data chunk shorter than its stated size"},
        {"cut.wav", wav_bytes(16, 1, 1, 16, 10, 8), "data chunk shorter than its stated size"},
    };
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before wav_read opens the file.
        std::ofstream(path(c.name), std::ios::binary) << c.bytes;
        CaptureBuffer out;
        // Collects what wav_read prints. The call with nullptr below ends the capture, so nothing
        // between the two may leave the loop early.
        capture_stack_push_pop(&out);
        WavData wav;
        const bool read = wav_read(path(c.name).c_str(), &wav);
        capture_stack_push_pop(nullptr);
        std::string text;
        for (const std::string& line : out.lines) text += line;
        // Text not yet ended by a newline is kept apart from the finished lines, so both are
        // joined before searching.
        text += out.pending;
        if (!c.message) {
            EXPECT_TRUE(read) << c.name << ": " << text;
            EXPECT_EQ(wav.data.size(), 8u);
            EXPECT_EQ(wav.sample_rate, 22050);
            EXPECT_EQ(wav.format, 0x1101);
        } else {
            EXPECT_FALSE(read) << c.name;
            // A refused file must leave no samples behind, even when the fault is found only at
            // the data chunk, as in cut.wav with 10 bytes stated and 8 present.
            EXPECT_TRUE(wav.data.empty()) << c.name;
            EXPECT_NE(text.find(c.message), std::string::npos) << c.name << ": " << text;
        }
    }
}

TEST_F(WavRead, the_own_sine_writer_makes_a_file_sox_hears_at_its_frequency) {
    ASSERT_TRUE(write_wav_file(path("a.wav"), sine_samples(440, 1.0, 44100, 0.5), 44100));
    WavData wav;
    ASSERT_TRUE(wav_read(path("a.wav").c_str(), &wav));
    // One second at 44100 samples of 2 bytes each. This is checked before the skip, so it also
    // runs where sox is not installed.
    EXPECT_EQ(wav.data.size(), 88200u);
    if (!xtest::tool_exists("sox")) GTEST_SKIP() << "sox is not installed";
    const std::string stat = sox_stat(path("a.wav"), false);
    EXPECT_NEAR(sox_value(stat, "Rough   frequency:"), 440, 5) << stat;
    EXPECT_NEAR(sox_value(stat, "Maximum amplitude:"), 0.5, 0.01) << stat;
}

using Rendering = TempFolder;

TEST_F(Rendering, play_a4_renders_a_tone_near_440_hz) {
    if (!xtest::tool_exists("sox")) GTEST_SKIP() << "sox is not installed";
    const std::string wav = path("music.wav");
    // The doubled backslashes leave \n for the shell's printf to expand, which puts each command
    // on its own line of the program's standard input. YW_BINARY is a string literal that joins
    // its neighbours.
    const std::string run = "cd '" + dir_ + "' && printf 'play init\\nplay a4\\nplay close\\n' | "
                            "YARNWORK_MUSIC_WAV='" + wav + "' '" YW_BINARY "' -nographics 2>&1";
    const std::string out = xtest::shell(run);
    // Shows the program's own output when nothing was rendered, rather than a puzzling sox error.
    ASSERT_TRUE(fs::exists(wav)) << out;
    const std::string stat = sox_stat(wav, true);
    // sox_stat cuts out 0.8 s starting at 0.05 s, so the full length is reached only if the file
    // lasts at least 0.85 s.
    EXPECT_NEAR(sox_value(stat, "Length (seconds):"), 0.8, 0.01) << stat;
    EXPECT_GT(sox_value(stat, "Maximum amplitude:"), 0.005) << stat;
    // The margin is wider than for the plain sine, since an instrument's tone keeps some harmonics
    // even after the filter.
    EXPECT_NEAR(sox_value(stat, "Rough   frequency:"), 440, 30) << stat;
}

TEST_F(Rendering, the_orb_demo_mixes_three_synthesizers_into_one_output) {
    if (!xtest::tool_exists("sox")) GTEST_SKIP() << "sox is not installed";
    // The variable names music.wav, but the demo's mix is read from music-orb.wav: `-orb` goes in
    // before the extension.
    const std::string run = "cd '" + dir_ + "' && printf 'play orb\\n' | YARNWORK_MUSIC_WAV='" +
                            path("music.wav") + "' '" YW_BINARY "' -nographics 2>&1";
    const std::string out = xtest::shell(run);
    // One second of silence, three notes on the channels of the first
    // synthesizer, a second of silence, one note on each synthesizer.
    const std::string whole = xtest::shell("sox '" + path("music-orb.wav") + "' -n stat 2>&1");
    // 1 s of silence, 3 s of notes, 1 s of silence and 3 s of notes add up to 8.
    EXPECT_NEAR(sox_value(whole, "Length (seconds):"), 8.0, 0.01) << whole << out;
    // Stops at 0.9 s, short of the first note at 1 s.
    const std::string first = xtest::shell("sox '" + path("music-orb.wav") + "' -n trim 0 0.9 stat 2>&1");
    EXPECT_LT(sox_value(first, "Maximum amplitude:"), 0.001) << first;
    // Each window starts 0.2 s into one of the six one-second notes; the gap from 4 to 5 s is left
    // out.
    for (double at : {1.2, 2.2, 3.2, 5.2, 6.2, 7.2}) {
        const std::string note = xtest::shell("sox '" + path("music-orb.wav") + "' -n trim " +
                                              std::to_string(at) + " 0.5 stat 2>&1");
        EXPECT_GT(sox_value(note, "Maximum amplitude:"), 0.005) << at << note;
    }
}

TEST_F(Rendering, the_own_say_speaks_hello_world_into_a_wav_file) {
    if (!xtest::tool_exists("sox")) GTEST_SKIP() << "sox is not installed";
    const std::string wav = path("speech.wav");
    const std::string say = std::string(YW_HELPER_DIR) + "/say";
    ASSERT_EQ(access(say.c_str(), X_OK), 0) << say;
    // No voice, one whose name has a space and needs quotes, and one that is unknown. Each option
    // ends in a blank because the text to speak follows directly.
    for (const char* voice : {"", "-v 'Pipe Organ' ", "-v Nobody "}) {
        // Without this, a run that writes nothing would be judged by the file of the voice before
        // it.
        fs::remove(wav);
        xtest::shell("YARNWORK_SPEECH_WAV='" + wav + "' '" + say + "' " + voice + "hello world");
        const std::string stat = xtest::shell("sox '" + wav + "' -n stat 2>&1");
        const double seconds = sox_value(stat, "Length (seconds):");
        // The bounds are loose because the voices differ in pace; they only rule out an empty or
        // runaway file.
        EXPECT_GT(seconds, 0.3) << voice << stat;
        EXPECT_LT(seconds, 3.0) << voice << stat;
        EXPECT_GT(sox_value(stat, "Maximum amplitude:"), 0.1) << voice << stat;
    }
}

}  // namespace

namespace {

// Writes every sample anew and compares it byte for byte with the installed file, so a change to
// the sample list or to the WAV writer also needs the installed files made again.
TEST(DemoSamples, the_installed_samples_are_the_own_writers_and_read_back) {
    const std::string folder = std::string(YW_TESTS_DIR) + "/../home/basic/sound/";
    char pattern[] = "/tmp/yw-samples-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    for (const SoundSample& s : demo_sound_samples()) {
        const std::string fresh = std::string(pattern) + "/" + s.name;
        ASSERT_TRUE(write_wav_file(fresh, s.samples, kSampleRate));
        EXPECT_EQ(xtest::read_file(folder + s.name), xtest::read_file(fresh)) << s.name;
        WavData wav;
        EXPECT_TRUE(wav_read((folder + s.name).c_str(), &wav)) << s.name;
        EXPECT_EQ(wav.sample_rate, kSampleRate);
    }
    std::filesystem::remove_all(pattern);
    // The demonstration names only samples that are there.
    const std::string script = xtest::read_file(folder + "oal4.yws");
    // The script names samples without their extension, so four characters are cut off. The blank
    // after the name keeps it from matching the start of a longer one.
    for (const SoundSample& s : demo_sound_samples())
        EXPECT_NE(script.find("sound/" + s.name.substr(0, s.name.size() - 4) + " "), std::string::npos) << s.name;
}

}  // namespace
