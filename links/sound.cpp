/*
 * Plays looping WAV sounds through OpenAL, either at fixed places or riding on beads, under the
 * control of the `oal` command. The command parser keeps a selected slot and its pending flags in
 * the shared sound_layer, and `on` passes both to oal_source_switch, which reads the file, makes
 * the OpenAL names and starts playback. While the layer is active, the relaxation's frame hook
 * runs oal_update, which moves the attached sources and can turn the listener with the view. A
 * slot can be turned on only between oal_init and oal_close. A slot marked on holds a live source
 * and buffer, while turning it off gives both back and keeps its settings.
 */
#include "links/sound.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "model/reset_hooks.h"
#include "scene/extras_pass.h"

SoundLayer sound_layer;

namespace {

SoundLayer& S = sound_layer;

const char* const kNotInitialised = "!OpenAL not initialized, use the command `oal init'";

// All or nothing: the device and context are stored in the layer only once both work and the
// context is current. On failure whatever was opened is given back here, context before device,
// and the layer's two pointers stay as they were.
bool open_context() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    S.device = device;
    S.context = context;
    return true;
}

// The order matters: OpenAL does not allow a current context to be destroyed, and a device cannot
// be closed while it still has contexts. Sources and buffers must be gone by now, because deleting
// them needs the current context.
void close_context() {
    alcMakeContextCurrent(nullptr);
    if (S.context) alcDestroyContext(static_cast<ALCcontext*>(S.context));
    if (S.device) alcCloseDevice(static_cast<ALCdevice*>(S.device));
    S.context = S.device = nullptr;
}

void send_orientation() { alListenerfv(AL_ORIENTATION, S.orientation); }

// Stores the six floats and sends them only when one of them changed.
void set_orientation(const double* at, const double* up) {
    float next[6] = {float(at[0]), float(at[1]), float(at[2]),
                     float(up[0]), float(up[1]), float(up[2])};
    // The bytes are compared after narrowing to float, so a change too small for a float sends
    // nothing. 0 and -0 differ as bytes and count as a change, which costs just one extra send.
    if (memcmp(next, S.orientation, sizeof next) == 0) return;
    memcpy(S.orientation, next, sizeof next);
    send_orientation();
}

// Gives back the OpenAL names a slot holds.
void release_names(SoundSource& slot) {
    // The source goes first because OpenAL refuses to delete a buffer that is still attached to a
    // source. Zero stands for no name, so this also works on a half-built slot and does nothing
    // when called a second time.
    if (slot.source_name) {
        alSourceStop(slot.source_name);
        alDeleteSources(1, &slot.source_name);
    }
    if (slot.buffer_name) alDeleteBuffers(1, &slot.buffer_name);
    slot.source_name = slot.buffer_name = 0;
}

// The bead a slot rides on (kinds 1 to 3), as oal_update finds it.
int attached_bead(const SoundSource& slot) {
    // The lower bound of 1 keeps the remainders below from dividing by zero when the arena is
    // empty. Indexes wrap round: with 10 beads, index 23 rides on bead 3. Kinds 2 and 3 wrap over
    // components instead, and take that component's first or last bead.
    int nb = std::max(arena.bead_count, 1);
    int nc = std::max(arena.component_count, 1);
    int index = std::max(slot.attach_index, 0);
    if (slot.attach_kind == 2 && arena.components) return arena.components[index % nc].first;
    if (slot.attach_kind == 3 && arena.components) return arena.components[index % nc].last;
    return index % nb;
}

// File, position, attachment and flags stay in the slot, so it can be turned on again without
// being set up anew. The layer's turned_on count is left to the callers.
void turn_off(SoundSource& slot) {
    slot.on = false;
    release_names(slot);
}

// Lowest byte first, whatever the host's byte order: the bytes 68, 172, 0, 0 give 68 + 172 * 256 =
// 44100. The top byte is widened to unsigned before its shift, since a value of 128 or more
// shifted by 24 would not fit an int.
uint32_t read_u32(const unsigned char* b) {
    return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
}
uint16_t read_u16(const unsigned char* b) { return uint16_t(b[0] | (b[1] << 8)); }

// One pitch or gain change of an on slot; NUMBER replaces the value, or
// multiplies it when RELATIVE.
void change_slot(char kind, int index, double number, bool relative) {
    SoundSource& slot = S.table[index];
    // An off slot has no source to send to, and turning it on resets pitch and gain to 1 anyway.
    if (!slot.on) return;
    if (kind == 'p') {
        slot.pitch = float(relative ? number * slot.pitch : number);
        alSourcef(slot.source_name, AL_PITCH, slot.pitch);
        if (params.verbose) message_printf("pitch source #%d set to %f\n", index, slot.pitch);
    } else {
        // The stored gain is the target level, held between 0 and 1: a gain of 0.5 multiplied by 3
        // becomes 1. It is sent through oal_apply_fade rather than directly, so a change during a
        // fade-in rescales the ramp instead of jumping to full level.
        double g = relative ? number * slot.gain : number;
        slot.gain = float(std::clamp(g, 0.0, 1.0));
        oal_apply_fade(index, elapsed_time());
        if (params.verbose) message_printf("gain source #%d set to %f\n", index, slot.gain);
    }
}

// WHICH is tried as `dup`, then `all`, then `random`, and otherwise its integer value is the slot
// number. VALUE_WORD is either the number itself or a word holding the letters r (relative) or c
// (cents), in which case the number is the third word, X. Both letters together multiply the
// present pitch by the cents ratio.
void set_pitch_gain(char kind, const char* which, int which_value, const char* value_word,
                    double value, double x) {
    if (abbrev_match(which, "dup")) {
        int n = int(lround(value));
        if (n < 1) {
            complainf_int("!ridiculous value of `%d' supplied", n);
            return;
        }
        // Repeats the pattern of the first n slots over the rest: with n = 3, slots 3, 4, 5 and 6
        // copy slots 0, 1, 2 and 0. The slots copied from lie below n and are not written here, so
        // the order of the loop does not matter.
        for (int s = n; s < S.maxsources; s++) {
            const SoundSource& from = S.table[s % n];
            change_slot(kind, s, kind == 'p' ? from.pitch : from.gain, false);
        }
        return;
    }
    bool relative = strchr(value_word, 'r') != nullptr;
    bool cents = strchr(value_word, 'c') != nullptr;
    double number = relative || cents ? x : value;
    if (cents) {
        if (kind == 'g') {
            complain("!cents option only makes sense for adjusting pitch");
            return;
        }
        // An octave is 1200 cents, so 1200 gives a multiplier of 2, -1200 gives 0.5 and 700 gives
        // about 1.498.
        double m = pow(2.0, number / 1200.0);
        if (params.verbose)
            message_printf("%f cents equivalent to pitch multiplier of %f\n", number, m);
        number = m;
    }
    if (abbrev_match(which, "all")) {
        for (int s = 0; s < S.maxsources; s++) change_slot(kind, s, number, relative);
        return;
    }
    int index = which_value;
    if (abbrev_match(which, "random")) {
        // Among the slots that are on: the count of sources turned on only
        // grows, so it cannot stand for an index.
        std::vector<int> on;
        for (int s = 0; s < S.maxsources; s++)
            if (S.table[s].on) on.push_back(s);
        if (on.empty()) return;
        index = on[random_int(0, int(on.size()))];
    }
    if (index < 0 || index >= S.maxsources) return;
    change_slot(kind, index, number, relative);
}

// The file is opened merely to check that it can be found; a name that fails leaves the slot's
// previous file in place. The samples are read when the slot is next turned on, so a sounding slot
// keeps its old sound until then. A negative index means the listener is selected, which has no
// file.
void set_wav(const char* name, int index) {
    if (index < 0) return;
    std::string file = name;
    if (!has_suffix_nocase(".wav", file.c_str())) file += ".wav";
    FILE* f = find_file_open(file.c_str(), "rb");
    if (!f) return;
    fclose(f);
    S.table[index].sound_file = file;
    message_printf("sound file for source %d set to `%s'\n", index, file.c_str());
}

// Swaps pitches among the first ten slots, and just between two that are both on, so the set of
// sounding pitches is kept: 1, 1.5, 2 may become 2, 1, 1.5. The swaps change stored values alone;
// the closing loop is what makes them heard.
void shuffle_pitches() {
    int n = std::min(10, S.maxsources);
    for (int k = 0; k < 108; k++) {
        int a = random_int(0, 10), b = random_int(0, 10);
        if (a != b && a < n && b < n && S.table[a].on && S.table[b].on)
            std::swap(S.table[a].pitch, S.table[b].pitch);
    }
    for (SoundSource& slot : S.table)
        if (slot.on) alSourcef(slot.source_name, AL_PITCH, slot.pitch);
}

// Reports the velocity stored in the slot, which for an attached source is the one oal_update left
// after applying the multiplier and the limit, not the bead's own.
void velocity_info() {
    if (!S.initialised) return;
    for (int s = 0; s < S.maxsources; s++) {
        const SoundSource& slot = S.table[s];
        if (!slot.on) continue;
        double v = sqrt(double(slot.velocity[0]) * slot.velocity[0] +
                        double(slot.velocity[1]) * slot.velocity[1] +
                        double(slot.velocity[2]) * slot.velocity[2]);
        message_printf("source #%d: velocity magnitude = %f\n", s, v);
    }
}

// The flags looked at are those from the slot's last successful turning on, so an attachment that
// is still pending is passed over. Sounding sources move to their new beads at the next
// oal_update.
void random_beads() {
    if (!S.initialised) return;
    for (SoundSource& slot : S.table)
        if ((slot.flags & kSourceAttached) && slot.attach_kind == 1)
            slot.attach_index = random_int(0, arena.bead_count);
}

void print_listener() {
    float p[3] = {0, 0, 0};
    // The position is asked of OpenAL because the layer keeps no copy of it, while the orientation
    // comes from the layer's copy. The caller checks that the layer is initialised first.
    alGetListener3f(AL_POSITION, &p[0], &p[1], &p[2]);
    message_printf("location = (%.2f, %.2f, %.2f), ", p[0], p[1], p[2]);
    const float* o = S.orientation;
    message_printf("at = (%.2f, %.2f, %.2f), up = (%.2f, %.2f, %.2f), fixed to %s\n", o[0], o[1],
                   o[2], o[3], o[4], o[5], S.follow_view ? "screen" : "space");
}

// The parser takes the first entry that matches, so the order decides what an abbreviation fitting
// several keywords means. Each entry needs a branch in oal_command, and one in words_needed if
// words must follow it.
const char* const kKeywords[] = {
    "init",     "close",  "persistent", "listener", "fadein",  "start",      "pitch",
    "gain",     "orientation", "position", "location", "attach", "demo",     "shuffle",
    "alloff",   "vinfo",  "maxsources", "doppler",  "reverse", "screen",     "space",
    "vmlimit",  "source", "velmul",     "veldiv",   "on",      "off",        "wav",
    "random",   "error",
};

// The words a keyword needs after it; those with optional words take 0.
int words_needed(const std::string& k) {
    if (k == "fadein" || k == "start" || k == "source" || k == "wav") return 1;
    if (k == "pitch" || k == "gain" || k == "attach" || k == "doppler") return 2;
    if (k == "position" || k == "location") return 3;
    if (k == "orientation") return 6;
    return 0;
}

// Reads the words from left to right, and each branch moves i past the words it used. With `source
// 2 attach bead 5 on`, i stands at 1 for `source`, 3 for `attach` and 6 for `on`, which starts
// slot 2 attached to bead 5. Branches that return end the line, so their keywords must come last.
// The selection and pending flags live in the layer and carry over to the next command.
void oal_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    add_reset_hook(oal_reset_hook, "oal");
    // The branches below index the table up to maxsources, so it must have its full size before
    // any of them runs. It is empty at first use and after `maxsources` has changed the limit.
    if (S.table.empty()) S.table.assign(S.maxsources, SoundSource());
    for (int i = 1; i <= nargs; i++) {
        const char* word = words[i];
        const char* keyword = nullptr;
        for (const char* k : kKeywords)
            if (abbrev_match(word, k)) {
                keyword = k;
                break;
            }
        if (!keyword) {
            complainf("!unknown option `%s'", word);
            continue;
        }
        const std::string k = keyword;
        const int left = nargs - i;   // words after this one
        const int need = words_needed(k);
        if (left < need) {
            complainf_int("!too few arguments, %d more required", need);
            return;
        }
        // Word j after the keyword: its text, integer and real values.
        auto w = [&](int j) { return words[i + j]; };
        // The number arrays start one place before the words: words[1] goes with ivals[0] and
        // rvals[0]. These helpers see the live value of i, so a branch must read its values before
        // it advances i.
        auto iv = [&](int j) { return ivals[i + j - 1]; };
        auto rv = [&](int j) { return rvals[i + j - 1]; };
        if (k == "init") {
            oal_init();
        } else if (k == "close") {
            oal_close();
        } else if (k == "persistent") {
            parse_on_off(&S.persistent, left ? w(1) : "", left ? iv(1) : 0, left ? 2 : 1,
                         "persistent");
            if (S.persistent) complain("!warning: OpenAL will remain on!");
            return;
        } else if (k == "listener") {
            // A selection of -1 stands for the listener. Dropping the pending flags keeps an
            // earlier `attach` from reaching a source selected later.
            S.selected = -1;
            S.pending_flags = 0;
            if (left == 0 && S.initialised) print_listener();
        } else if (k == "fadein") {
            S.fade_in = rv(1);
            i += 1;
        } else if (k == "start") {
            S.start_delay = rv(1);
            i += 1;
        } else if (k == "pitch" || k == "gain") {
            set_pitch_gain(k[0], w(1), iv(1), w(2), rv(2), left >= 3 ? rv(3) : 0.0);
            return;
        } else if (k == "orientation") {
            double at[3] = {rv(1), rv(2), rv(3)}, up[3] = {rv(4), rv(5), rv(6)};
            set_orientation(at, up);
            i += 6;
        } else if (k == "position" || k == "location") {
            // With the listener selected the position goes straight to OpenAL. For a source it is
            // stored in the slot and sent when the slot is turned on; on an attached source that
            // is playing, oal_update replaces it with the bead's place.
            if (S.selected < 0) {
                if (S.initialised) alListener3f(AL_POSITION, float(rv(1)), float(rv(2)), float(rv(3)));
            } else {
                float* p = S.table[S.selected].position;
                p[0] = float(rv(1)), p[1] = float(rv(2)), p[2] = float(rv(3));
            }
            i += 3;
        } else if (k == "attach") {
            if (S.selected >= 0) {
                SoundSource& slot = S.table[S.selected];
                // Any word other than `bcomp` or `ecomp` means a plain bead. The kind and index go
                // into the slot at once, but the attached flag waits in pending_flags until `on`,
                // so no `source` or `listener` may come between the two.
                slot.attach_kind = abbrev_match(w(1), "bcomp") ? 2 : abbrev_match(w(1), "ecomp") ? 3 : 1;
                // Beads and components are counted from 0.
                slot.attach_index = std::max(iv(2), 0);
                S.pending_flags |= kSourceAttached;
            }
            i += 2;
        } else if (k == "demo") {
            execute_line(std::string("tfunc .1 <sound/oal4.yws"));
            return;
        } else if (k == "shuffle") {
            shuffle_pitches();
            return;
        } else if (k == "alloff") {
            oal_all_off();
            return;
        } else if (k == "vinfo") {
            velocity_info();
            return;
        } else if (k == "maxsources") {
            if (left >= 1) {
                int n = iv(1);
                if (n < 10 || n > 256) {
                    complainf_int("!absurd value of `%d' ignored", n);
                    return;
                }
                if (n != S.maxsources) {
                    // Clearing persistent first keeps oal_close from refusing. The close must come
                    // before the table is cleared, because the slots hold the OpenAL names and
                    // dropping them first would leave sources that nothing can stop. Returning
                    // afterwards lets the next command build the new table, and sound needs `init`
                    // again.
                    S.persistent = 0;
                    oal_close();
                    S.maxsources = n;
                    S.table.clear();
                    // A selected slot past the new end falls back to the first.
                    if (S.selected >= n) {
                        S.selected = 0;
                        S.pending_flags = 0;
                    }
                }
            }
            message_printf("maximum number of sources is %d\n", S.maxsources);
            return;
        } else if (k == "doppler") {
            double f = rv(1), v = rv(2);
            if (f < 0 || v <= 0) {
                complain("!absurd values for doppler effect");
                return;
            }
            alDopplerFactor(float(f));
            alDopplerVelocity(float(v));
            i += 2;
        } else if (k == "reverse") {
            if (left >= 1) S.reverse = iv(1) != 0;
            message_printf("reverse is o%s", S.reverse ? "n\n" : "ff\n");
            return;
        } else if (k == "screen" || k == "space") {
            S.follow_view = word[1] == 'c';
        } else if (k == "vmlimit") {
            // A limit of zero or less means no limit, as oal_update tests for a positive one. The
            // value is printed when it was just asked for or was the last word; with more words
            // after it, only in verbose mode.
            if (left >= 1) S.velocity_limit = rv(1);
            if (left <= 1 || params.verbose)
                message_printf("limiting magnitudes of velocities to %f\n", S.velocity_limit);
            return;
        } else if (k == "source") {
            int n = iv(1);
            if (n < 0 || n >= S.maxsources) {
                complainf_int("!parameter %d is invalid", n);
                return;
            }
            S.selected = n;
            S.pending_flags = 0;
            i += 1;
        } else if (k == "velmul" || k == "veldiv") {
            if (left < 1) {
                complainf_int("!too few arguments, %d more required", 1);
            } else {
                double v = rv(1);
                // Judged by the fourth letter typed, so anything shorter than `veld` counts as the
                // multiplier. `veldiv 4` stores 0.25, since the layer keeps a single factor.
                bool divider = strlen(word) >= 4 && word[3] == 'd';
                S.velocity_multiplier = v;
                if (divider && v == 0) {
                    complainf_double("!hideous value of %f for velocity divider!", v);
                    return;
                }
                if (divider) S.velocity_multiplier = 1.0 / v;
            }
            message_printf("velocity multiplier set to %f\n", S.velocity_multiplier);
            if (left < 1) return;
            i += 1;
        } else if (k == "on") {
            if (!oal_source_switch(true, S.pending_flags, S.selected)) {
                complain("!operation `on' failed for some reason");
                return;
            }
        } else if (k == "off") {
            oal_source_switch(false, 0, S.selected);
        } else if (k == "wav") {
            set_wav(w(1), S.selected);
            i += 1;
        } else if (k == "random") {
            random_beads();
        } else if (k == "error") {
            message_out("checkin' fer errors....\n");
            if (alGetError() != AL_NO_ERROR)
                complain("!yep, sumthin' happened!");
            else
                message_out("seems ok\n");
        }
    }
}

}  // namespace

// Reads the header fields in one fixed order and checks each stage before going on. Format and
// rate are filled in on success alone, and on failure the data is left empty. A data chunk of size
// 0 is accepted and gives an empty sound.
bool wav_read(const char* name, WavData* out) {
    out->data.clear();
    FILE* f = find_file_open(name, "rb");
    if (!f) {
        complain("!impossible situation #7237645");
        return false;
    }
    // The file's length bounds every size the header states.
    fseek(f, 0, SEEK_END);
    long file_size = ftell(f);
    fseek(f, 0, SEEK_SET);
    // Every error after the file is open leaves through this helper, which reports, closes the
    // file and returns false, so no path keeps the file open.
    auto fail = [&](const char* format, auto... args) {
        complain_printf(format, args...);
        fclose(f);
        return false;
    };
    unsigned char b[4];
    auto tag = [&](const char* expected) {
        return fread(b, 1, 4, f) == 4 && memcmp(b, expected, 4) == 0;
    };
    auto u32 = [&](uint32_t* v) {
        if (fread(b, 1, 4, f) != 4) return false;
        *v = read_u32(b);
        return true;
    };
    auto u16 = [&](uint16_t* v) {
        if (fread(b, 1, 2, f) != 2) return false;
        *v = read_u16(b);
        return true;
    };
    uint32_t riff_size = 0, chunk = 0, rate = 0, byte_rate = 0, size = 0;
    uint16_t form = 0, channels = 0, align = 0, bits = 0;
    if (!tag("RIFF")) return fail("!`%s' is not a RIFF file", name);
    u32(&riff_size);
    if (params.Debug) printf("%s, fsize is %d\n", name, int(riff_size));
    if (!tag("WAVE")) return fail("!`%s' is not a WAVE file", name);
    if (!tag("fmt ")) return fail("!`%s' is missing fmt tag", name);
    if (!u32(&chunk) || chunk < 16 || chunk > 100000000)
        return fail("!absurd value of `%d' for chunk length", int(chunk));
    if (!u16(&form) || !u16(&channels) || !u32(&rate) || !u32(&byte_rate) || !u16(&align) ||
        !u16(&bits))
        return fail("!`%s' is missing data tag", name);
    if (params.Debug) {
        printf("freak = %d, rate = %d, align = %d\n", int(rate), int(byte_rate), int(align));
        printf("chunk %d, form %d, chann %d, freq %d, rate %d, align %d, nbits %d\n", int(chunk),
               form, channels, int(rate), int(byte_rate), align, bits);
    }
    // Besides matching the AL_FORMAT_MONO16 set below, one channel matters for placing the sound:
    // OpenAL positions mono buffers in space and plays multi-channel ones without it.
    if (form != 1 || channels != 1 || bits != 16)
        return fail(
            "!can only read format 1, 1-channel, 16-bit PCM, `%s' is format %d, %d-channel "
            "%d-bit\n",
            name, int(form), int(channels), int(bits));
    if (!tag("data")) return fail("!`%s' is missing data tag", name);
    if (!u32(&size)) return fail("!`%s' is missing data tag", name);
    if (params.Debug) {
        // Two bytes make one sample, hence the 0.5: 88200 bytes at a rate of 44100 last 1 second.
        printf("%d size, fsize - size %d, %f seconds\n\n", int(size), int(riff_size - size),
               rate ? size * 0.5 / rate : 0.0);
        fflush(stdout);
    }
    // Checked before anything is allocated: a stated size past the end of
    // the file is a damaged or truncated file.
    long left = file_size - ftell(f);
    // A file length that ftell could not give is -1, which makes the remainder negative, so that
    // case is refused here too. The comparison is done in 64 bits so that a size above the range
    // of int is not taken for a negative one.
    if (left < 0 || uint64_t(size) > uint64_t(left))
        return fail("!`%s' has a data chunk shorter than its stated size", name);
    out->data.resize(size);
    if (size && fread(out->data.data(), 1, size, f) != size) {
        out->data.clear();
        return fail("!`%s' has a data chunk shorter than its stated size", name);
    }
    fclose(f);
    out->format = AL_FORMAT_MONO16;
    out->sample_rate = int(rate);
    return true;
}

// A second call while initialised changes nothing. Otherwise the listener and the fade, delay,
// doppler and velocity settings go back to their starting values, so settings given before `init`
// are lost. The context is opened first because the listener calls act on the current context.
void oal_init() {
    if (S.initialised) return;
    open_context();
    alListener3f(AL_POSITION, 0, 0, 0);
    alListener3f(AL_VELOCITY, 0, 0, 0);
    const float o[6] = {0, 0, -1, 0, 1, 0};
    memcpy(S.orientation, o, sizeof o);
    send_orientation();
    S.follow_view = false;
    // A factor of 0 switches the doppler effect off until the `doppler` keyword sets another.
    alDopplerFactor(0);
    alDopplerVelocity(1.0f);
    S.velocity_multiplier = 1.0;
    S.start_delay = 0;
    // A negative fade puts fade_end before fade_start: with no delay, a source started at time 50
    // gets a fade_end of -58, already past, and so plays at full gain at once. The negative
    // velocity limit below likewise means none.
    S.fade_in = -108.0;
    S.velocity_limit = -1.08;
    S.active = S.initialised = true;
}

// While persistent is on this refuses, also when it is called by the reset hook, so the sound
// outlives a reset. The slots are turned off before the context closes, since releasing their
// names needs it.
void oal_close() {
    if (!S.initialised) return;
    if (S.persistent) {
        complain("!persistent is on, use `oal persistent off' to turn off");
        return;
    }
    for (SoundSource& slot : S.table)
        if (slot.on) turn_off(slot);
    S.turned_on = 0;
    close_context();
    S.active = S.initialised = false;
}

// The context stays open and the persistent setting is not consulted, so sources can be turned on
// again without `init`.
void oal_all_off() {
    for (int s = 0; s < int(S.table.size()); s++) {
        if (!S.initialised) {
            complain(kNotInitialised);
            continue;
        }
        if (S.table[s].on) turn_off(S.table[s]);
    }
    S.turned_on = 0;
}

// Turning on a slot that is already on starts it afresh. The slot is marked on after the last step
// that can fail, so each failure leaves it off. Turning off a slot that is not on returns false.
bool oal_source_switch(bool on, int32_t flags, int index) {
    if (!S.initialised) {
        complain(kNotInitialised);
        return false;
    }
    if (index == -1) {
        complain("!listener is always on!");
        return false;
    }
    if (index < 0 || index >= int(S.table.size())) return false;
    SoundSource& slot = S.table[index];
    if (!on) {
        if (!slot.on) return false;
        turn_off(slot);
        return true;
    }
    if (slot.on) turn_off(slot);
    if (slot.sound_file.empty()) {
        complainf_int("!no sound file set for source %d", index);
        return false;
    }
    // OpenAL keeps an error until it is read, so an old one is cleared here; otherwise the check
    // below would blame it on alGenBuffers.
    alGetError();
    alGenBuffers(1, &slot.buffer_name);
    if (alGetError() != AL_NO_ERROR) {
        slot.buffer_name = 0;
        return false;
    }
    WavData wav;
    bool read = wav_read(slot.sound_file.c_str(), &wav);
    if (read)
        alBufferData(slot.buffer_name, wav.format, wav.data.data(), ALsizei(wav.data.size()),
                     wav.sample_rate);
    // A failed turning on gives back every name it made.
    if (!read) {
        release_names(slot);
        complain("!alGenSources() failed");
        return false;
    }
    alGenSources(1, &slot.source_name);
    if (alGetError() != AL_NO_ERROR) {
        slot.source_name = 0;
        release_names(slot);
        complain("!alGenSources() failed");
        return false;
    }
    double now = elapsed_time();
    alSourcei(slot.source_name, AL_BUFFER, ALint(slot.buffer_name));
    slot.pitch = 1.0f;
    alSourcef(slot.source_name, AL_PITCH, 1.0f);
    slot.gain = 1.0f;
    // The gain worked out for a fade lies between 0 and 1, so -1 matches none of them and the call
    // to oal_apply_fade below is sure to send the first value.
    slot.applied_gain = -1.0f;
    slot.fade_start = now + S.start_delay;
    slot.fade_end = slot.fade_start + S.fade_in;
    // Gain, place and looping are set before alSourcePlay, so that a fade-in or delayed start does
    // not begin with a moment at full level.
    oal_apply_fade(index, now);
    alSourcefv(slot.source_name, AL_POSITION, slot.position);
    alSourcefv(slot.source_name, AL_VELOCITY, slot.velocity);
    alSourcei(slot.source_name, AL_LOOPING, 1);
    if (alGetError() != AL_NO_ERROR) {
        release_names(slot);
        complain("!failed to set source properties");
        return false;
    }
    alSourcePlay(slot.source_name);
    if (alGetError() != AL_NO_ERROR) {
        release_names(slot);
        complain("!sumthin' bad happned!");
        return false;
    }
    slot.flags = flags;
    slot.on = true;
    if (flags & kSourceAttached)
        message_printf("source %d attached to bead %d turned on\n", index, attached_bead(slot));
    else
        message_printf("source %d at position (%.3f, %.3f, %.3f) turned on\n", index,
                       slot.position[0], slot.position[1], slot.position[2]);
    S.turned_on++;
    return true;
}

// Rises in a straight line from 0 at fade_start to the slot's gain at fade_end. With a start of
// 10, an end of 14 and a gain of 0.8, time 11 gives 0.2, time 9 gives a negative value raised to
// 0, and from 14 on it is 0.8. A start delay is thus silence while the source is already playing.
// OpenAL is called only when the result changes.
void oal_apply_fade(int index, double now) {
    SoundSource& slot = S.table[index];
    float g = slot.gain;
    if (slot.fade_end > now)
        g = std::max(0.0f, float((now - slot.fade_start) * slot.gain / (slot.fade_end - slot.fade_start)));
    if (g != slot.applied_gain || std::isnan(g) || std::isnan(slot.applied_gain)) {
        slot.applied_gain = g;
        alSourcef(slot.source_name, AL_GAIN, g);
    }
}

// Runs once per frame while the layer is active. The listener is turned before the bead test, so
// it follows the view even when there are no beads.
void oal_update() {
    if (!S.initialised) {
        complain(kNotInitialised);
        return;
    }
    if (S.follow_view) {
        double y[3], z[3];
        get_view_axes(nullptr, y, z);
        // The listener faces along the negative z axis of the view with y as up. Unrotated axes
        // give (0, 0, -1) and (0, 1, 0), the same orientation that oal_init sets.
        const double at[3] = {-z[0], -z[1], -z[2]};
        set_orientation(at, y);
    }
    if (!arena.bead_pos || arena.bead_count < 1) return;
    double now = elapsed_time();
    for (int s = 0; s < int(S.table.size()); s++) {
        SoundSource& slot = S.table[s];
        if (!slot.on || !(slot.flags & kSourceAttached)) continue;
        oal_apply_fade(s, now);
        int b = attached_bead(slot);
        // Reversing mirrors the place through the origin: a bead at (1, 2, 3) is heard at (-1, -2,
        // -3).
        double sign = S.reverse ? -1.0 : 1.0;
        double v[3];
        for (int k = 0; k < 3; k++) {
            slot.position[k] = float(sign * arena.bead_pos[b][k]);
            v[k] = S.velocity_multiplier * (arena.bead_vel ? arena.bead_vel[b][k] : 0.0);
        }
        double m = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // The limit applies after the multiplier and shortens the vector without turning it: (3,
        // 0, 4) has magnitude 5, so a limit of 2.5 halves it to (1.5, 0, 2). A magnitude of zero
        // cannot exceed a positive limit, so the division is never by zero.
        if (S.velocity_limit > 0 && m > S.velocity_limit)
            for (double& c : v) c *= S.velocity_limit / m;
        for (int k = 0; k < 3; k++) slot.velocity[k] = float(v[k]);
        alSourcefv(slot.source_name, AL_POSITION, slot.position);
        alSourcefv(slot.source_name, AL_VELOCITY, slot.velocity);
    }
}

void oal_reset_hook() {
    if (S.active) oal_close();
}

// The relaxation's view refresh: while the layer is active.
static void oal_frame() {
    // The test comes first because oal_update complains when the layer is not initialised, which
    // would otherwise happen on every frame without sound.
    if (sound_layer.active) oal_update();
}

// Must run once at start-up: it makes the `oal` command known and hangs oal_frame on the
// relaxation, without which attached sources would not follow their beads.
void register_oal_commands() {
    register_command("oal", oal_command, kEffectDefinesBindings);
    relax_hooks.sound_frame = oal_frame;
}
