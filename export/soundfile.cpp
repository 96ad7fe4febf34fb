/*
 * Turns a one-component knot into an audio waveform by walking its beads once per period and
 * writing the interpolated positions as samples. The command handler either changes a field of the
 * shared settings or, for an option it does not recognise, hands the word to the writer as a file
 * name. The writer fits the period to whole samples, checks the size, opens the file, writes the
 * header and then runs the sampling loop. Because the header states the data size before any
 * sample exists, the loop must produce exactly the number of samples computed beforehand.
 */
#include "export/soundfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/byte_io.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/display_link.h"

SoundFileSettings sound_settings;

namespace {

SoundFileSettings& s = sound_settings;

constexpr double kLowestBase = 20, kHighestBase = 8000;
// Below 2^31, so an accepted size fits the headers' 32-bit fields.
constexpr double kLargestFile = 2000000000.0;

// Where the point at bead position T (beads and the fraction between them)
// is heard: the knot's own x and y scaled by 0.1, or its place in the view
// window relative to the window's centre.
struct Sampler {
    bool screen = false;
    double half_width = 1, half_height = 1;

    void sample(double t, float* x, float* y) const {
        const int beads = arena.bead_count;
        // A command run between periods may leave no beads; silence is then returned, so the
        // sample count still matches the header.
        if (beads < 1) {
            *x = *y = 0;
            return;
        }
        // The caller builds t by repeated addition, and rounding could carry it up to the bead
        // count; the clamp keeps the index on the last bead.
        const int i = std::min(static_cast<int>(t), beads - 1);
        // With 100 beads, t = 99.25 gives i = 99 and u = 0.25: three quarters of bead 99 and one
        // quarter of the bead linked after it, which need not be number 100.
        const int j = arena.bead_next[i];
        const double u = t - i;
        double p[3];
        for (int e = 0; e < 3; ++e)
            p[e] = (1 - u) * arena.bead_pos[i][e] + u * arena.bead_pos[j][e];
        if (!screen) {
            *x = static_cast<float>(0.1 * p[0]);
            *y = static_cast<float>(0.1 * p[1]);
            return;
        }
        double w[3] = {0, 0, 0};
        // Window positions are then centred and scaled: with a half-width of 400, w[0] = 600 gives
        // 0.5.
        if (display_link.project_to_window) display_link.project_to_window(p, w);
        *x = static_cast<float>((w[0] - half_width) / half_width);
        *y = static_cast<float>((w[1] - half_height) / half_height);
    }
};

// A channel value in -1 ... 1 as a 16-bit sample; beyond that range it
// stays at the loudest sample instead of wrapping round.
uint16_t short_sample(float v) {
    // 0.5 becomes 16383, and 2.0 is held at 32767. The cast keeps the two's complement bits of
    // negative values, so -1 is stored as 0x8002.
    return static_cast<uint16_t>(std::clamp(nint(32766.0 * v), -32768, 32767));
}

// The tag must have at least four characters; its terminating NUL is not written.
void write_tag(const char* tag, FILE* out) { fwrite(tag, 1, 4, out); }

void write_au_header(FILE* out, uint32_t data_bytes) {
    write_tag(".snd", out);
    // 24 is the header's own length, the tag plus five 4-byte fields, and so the offset of the
    // data. The format's enum value is written directly as the encoding code, so those values
    // cannot be renumbered.
    const uint32_t fields[5] = {24, data_bytes, static_cast<uint32_t>(s.format),
                                static_cast<uint32_t>(kSoundRate), 2};
    for (uint32_t v : fields) write_be_u32(&v, out);
}

void write_wav_header(FILE* out, uint32_t samples) {
    // The RIFF size leaves out the file's first 8 bytes: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data chunk's head make 36. For 1000 samples it is 2036, and the data size is 2000.
    const uint32_t riff = 36 + 2 * samples, chunk = 16, rate = kSoundRate, byte_rate = 2 * kSoundRate,
                   data = 2 * samples;
    const uint16_t pcm = 1, channels = 1, align = 2, bits = 16;
    write_tag("RIFF", out);
    write_le_u32(&riff, out);
    write_tag("WAVE", out);
    write_tag("fmt ", out);
    write_le_u32(&chunk, out);
    write_le_u16(&pcm, out);
    write_le_u16(&channels, out);
    write_le_u32(&rate, out);
    write_le_u32(&byte_rate, out);
    write_le_u16(&align, out);
    write_le_u16(&bits, out);
    write_tag("data", out);
    write_le_u32(&data, out);
}

// A channel value as a float sample: beyond -1 ... 1 it stays at the
// loudest sample, as a 16-bit one does.
float float_sample(float v) { return std::clamp(v, -1.0f, 1.0f); }

void write_sample(float x, float y, FILE* out) {
    if (s.format == kSoundFloatAu) {
        const float left = float_sample(x), right = float_sample(y);
        write_be_f32(&left, out);
        write_be_f32(&right, out);
    } else if (s.format == kSoundShortWav) {
        // The mono file carries y alone; x is dropped.
        const uint16_t v = short_sample(y);
        write_le_u16(&v, out);
    } else {
        const uint16_t left = short_sample(x), right = short_sample(y);
        write_be_u16(&left, out);
        write_be_u16(&right, out);
    }
}

// The numbers are indexed one behind the words: in `sound base 220` the option is words[1] and its
// value is rvals[1].
void soundfile_options(char (*words)[kWordSize], const double* rvals, const int* ivals, int nargs) {
    if (nargs == 0) {
        if (s.has_command)
            message_printf("sound command \"%s\" %d\n", s.command.c_str(), s.interval);
        else
            message_out("sound command none\n");
        return;
    }
    if (nargs != 2 && nargs != 3) return;
    const char* option = words[1];
    if (strcmp(option, "base") == 0) {
        const double f = rvals[1];
        if (f >= kLowestBase && f <= kHighestBase) {
            s.base = f;
            message_printf("Base frequency set to %.2fHz.\n", f);
        } else {
            complain_printf("!Frequency of %.2fHz is outside of acceptable range (from %.0f to %.0f Hz).",
                            f, kLowestBase, kHighestBase);
        }
    } else if (strncmp(option, "comm", 4) == 0) {
        // Checked before anything is stored, so a refusal leaves the old command in place. An
        // interval of at least 1 also keeps the remainder in the writing loop from dividing by
        // zero.
        if (nargs == 3 && ivals[2] < 1) {
            complainf_int("!the command interval must be at least 1, not %d", ivals[2]);
            return;
        }
        s.has_command = !abbrev_match(words[2], "none");
        s.command = s.has_command ? words[2] : "";
        // Without a third argument the earlier interval stays in force.
        if (nargs == 3) s.interval = ivals[2];
    } else if (strncmp(option, "form", 4) == 0) {
        const char* f = words[2];
        if (abbrev_match(f, "float")) {
            s.format = kSoundFloatAu;
            // Set together with the format, because the size estimate reads this flag and not the
            // format.
            s.floats = true;
        } else if (abbrev_match(f, "short")) {
            s.format = kSoundShortAu;
            s.floats = false;
        } else if (abbrev_match(f, "wav1")) {
            s.format = kSoundShortWav;
            s.floats = false;
        } else {
            complainf("!Unknown format `%s', choose from (float | short | wav).\n", f);
        }
    } else if (strncmp(option, "maxm", 4) == 0) {
        s.max_megabytes = rvals[1];
    } else {
        soundfile_write(option, rvals[1]);
    }
}

void soundfile_command(COMMAND_ARGS) { soundfile_options(words, rvals, ivals, nargs); }

}  // namespace

void soundfile_write(const char* name, double seconds) {
    if (arena.component_count != 1) {
        complain("!can only sound proper knots");
        return;
    }
    // Written as a negation so that a NaN is refused too.
    if (!(seconds >= 0)) {
        complainf_double("!a duration must not be negative, not %g seconds", seconds);
        return;
    }
    // A period must be a whole number of samples, which shifts the pitch slightly: 44100 / 261.63
    // = 168.56 becomes 169, giving 260.95 Hz, about 4.5 cents flat.
    const int32_t per_cycle = nint(kSoundRate / s.base);
    s.samples_per_cycle = per_cycle;
    const double effective = static_cast<double>(kSoundRate) / per_cycle;
    const double cents = 1200 * std::log(effective / s.base) / std::log(2.0);
    message_printf("%.2fHz base, %d samples per cycle, %.2fHz effective freq (%.1f cents error)\n",
                   s.base, per_cycle, effective, cents);
    const double requested = kSoundRate * seconds;
    const double bytes_per_sample = s.floats ? 8 : 4;
    // Compared as doubles before anything is narrowed to an integer, so a huge duration cannot
    // overflow the cycle count below.
    if (requested * bytes_per_sample > kLargestFile) {
        complain("!File size would exceed 2 Gbyte, aborting...");
        return;
    }
    // Only whole periods are written: one second at 169 samples per cycle becomes 261 cycles, or
    // 44109 samples. A duration of zero leaves just the header.
    const int32_t cycles = nint(requested / per_cycle);
    const double data_bytes = static_cast<double>(cycles) * per_cycle * bytes_per_sample;
    message_printf("%d cycles, %.3f seconds, %.2f megabytes (%.2f).\n", cycles,
                   static_cast<double>(cycles) * per_cycle / kSoundRate, (24 + data_bytes) / 1e6,
                   requested * bytes_per_sample / 1e6);
    if (data_bytes > s.max_megabytes * 1e6) {
        complainf_double("!File size would exceed %.1f megabytes, aborting...", s.max_megabytes);
        message_out("You can increase maximum file size with command `sound maxmegs <N>' where <N> "
                    "is the maximum file size in megabytes.\n");
        return;
    }
    char file_name[kWordSize + 8];
    snprintf(file_name, sizeof file_name, "%s", name);
    append_suffix(s.format == kSoundShortWav ? ".wav" : ".au", file_name);
    SafeFile file;
    // Opened only after every check has passed, so a refused request does not reach the file.
    if (!file.open(file_name)) return;
    FILE* out = file.stream();
    const uint32_t samples = static_cast<uint32_t>(cycles) * static_cast<uint32_t>(per_cycle);
    if (s.format == kSoundShortWav)
        write_wav_header(out, samples);
    else
        write_au_header(out, static_cast<uint32_t>(data_bytes));
    Sampler sampler;
    if (graphics_enabled()) {
        int width = 0, height = 0;
        view_window_size(&width, &height);
        // A window under two pixels either way falls back to the knot's own coordinates, which
        // also keeps the half sizes at 1 or more as divisors.
        sampler.screen = width >= 2 && height >= 2;
        sampler.half_width = width / 2.0;
        sampler.half_height = height / 2.0;
    }
    for (int32_t k = 0; k < cycles; ++k) {
        // Recomputed for each period because the command may change the bead count, while the
        // samples per cycle stay fixed to match the header. Restarting t at zero keeps rounding
        // errors from building up across periods.
        const double step = static_cast<double>(arena.bead_count) / per_cycle;
        double t = 0;
        for (int32_t n = 0; n < per_cycle; ++n, t += step) {
            float x, y;
            sampler.sample(t, &x, &y);
            write_sample(x, y, out);
        }
        // With an interval of 3 the command runs after periods 2, 5 and 8, counted from zero.
        if (s.has_command && k % s.interval == s.interval - 1) {
            const std::string working = s.command;   // running a line may change the stored one
            execute_line(working);
            if (work_interrupted()) return;          // nothing is saved
        }
    }
    if (!file.finish(true)) return;
    message_printf("Sound data written to file `%s' as ", file_name);
    message_out(s.format == kSoundFloatAu    ? "32-bit floats.\n"
                : s.format == kSoundShortWav ? "16-bit shorts (mono).\n"
                                             : "16-bit shorts.\n");
}

void register_soundfile_commands() { register_command("sound", soundfile_command, kEffectWritesFiles); }
