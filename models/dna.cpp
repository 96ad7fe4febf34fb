/*
 * Gives each bead a base and a frame of vectors u, v, w, and runs the `dna` command that makes,
 * edits and shows them. dna_command first fits the triad table to the arena, then picks a form by
 * keyword. Forms that fill the whole table set triad_count to the bead count; a resized table sets
 * it back to 0, which marks the triads as not made. Base letters are kept beside the triads as
 * component texts, and knot files carry the two as TRIA and ATGC sections. The registration at the
 * end hooks the section code, the drawing and the worms into the rest of the program.
 */
#include "models/dna.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/shutdown.h"
#include "core/files.h"
#include "core/util/byte_io.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/component_texts.h"
#include "model/load.h"
#include "model/native_file.h"
#include "models/worm.h"
#include "render/draw.h"
#include "scene/extras_pass.h"

DnaState dna;
DnaHooks dna_hooks;

const char* const kDnaVoices[kVoiceCount] = {"Pipe Organ", "Good News", "Bad News", "Cellos", "Bells"};

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// Sequences of more beads are made without their line.
constexpr int kLongestPrintedSequence = 199;
// Only shorter sequences become text overlays.
constexpr size_t kLongestShownSequence = 155;
// `dna sing` speaks at most this many letters.
constexpr size_t kLongestSungSequence = 108;

// The code serves as an index into kBaseLetters, so a word must be checked for -1 before
// make_sequences sees it. Both cases of a letter give the same code.
int base_of_letter(char c) {
    switch (c) {
        case 'A': case 'a': return 0;
        case 'T': case 't': return 1;
        case 'G': case 'g': return 2;
        case 'C': case 'c': return 3;
        default: return -1;
    }
}

// Both ends belong to the component: first 10 and last 14 make 5 beads.
int bead_total(int c) { return arena.components[c].last - arena.components[c].first + 1; }

// The limit is the number of triads made, not of beads, so every index is refused until some form
// or a file has filled the table.
bool index_ok(int index) {
    if (index >= 0 && index < dna.triad_count) return true;
    complainf_int("!absurd value of %d for index", index);
    return false;
}

// Copies the three vectors only; the triad keeps its base.
void store_frame(BasePairTriad& t, const Frame& f) {
    vec3_copy(t.u, f.u);
    vec3_copy(t.v, f.v);
    vec3_copy(t.w, f.w);
}

// Bases from a word, continued across the components, or at random (with
// random triads too) when WORD is null.
void make_sequences(const std::string* word) {
    DnaState& d = dna;
    int64_t g = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        const int n = bead_total(c);
        std::string letters(static_cast<size_t>(n), 'A');
        for (int k = 0; k < n; ++k) {
            // Triads are indexed by bead number, so r.first + k finds the one that belongs to bead
            // k of this component.
            BasePairTriad& t = d.triads[r.first + k];
            if (word) {
                // g counts the beads of earlier components, which lets the word run on. With ATG
                // and components of 4 and 3 beads, the first gets ATGA, and the second starts at 4
                // % 3 = 1 and gets TGA. The word must not be empty. The frames keep their values
                // in this branch.
                t.base = base_of_letter((*word)[static_cast<size_t>((g + k) % static_cast<int64_t>(word->size()))]);
            } else {
                t.base = random_int(0, 4);
                random_frame(t.u, t.v, t.w);
            }
            letters[k] = kBaseLetters[t.base];
        }
        set_component_text(c, ComponentText::base_sequence, letters);
        g += n;
        if (n <= kLongestPrintedSequence) message_printf("#%d: %s\n", c, letters.c_str());
    }
    d.triad_count = arena.bead_count;
    params.dirty = 1;
}

// Unit direction from bead a to bead b; false when they coincide.
bool direction(Vec3 t, int a, int b) {
    Vec3 d;
    vec3_sub(d, arena.bead_pos[b], arena.bead_pos[a]);
    const double length = vec3_length(d);
    // Written as a negation so that a NaN length is refused as well. On failure t is left unset,
    // and the caller has to supply a direction.
    if (!(length > 0)) return false;
    vec3_scale(t, d, 1.0 / length);
    return true;
}

// Triads along the chain, each carried over from the previous, already
// turned one, so that the twist adds up along the component.
void twist_triads(double degrees) {
    DnaState& d = dna;
    const double angle = degrees * kRadiansPerDegree;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        Frame f;
        // The first bead has no earlier frame to carry over, so w follows the first link, or the z
        // axis if that link has no length, and frame_complete supplies the rest.
        if (!direction(f.w, r.first, arena.bead_next[r.first])) vec3_copy(f.w, z_axis);
        frame_complete(f);
        store_frame(d.triads[r.first], f);
        for (int b = r.first + 1; b <= r.last; ++b) {
            Vec3 t;
            // The last bead looks back along the link that reached it; the others look ahead to
            // the next bead.
            const bool moved = b == r.last ? direction(t, arena.bead_prev[b], b) : direction(t, b, arena.bead_next[b]);
            // A repeated bead keeps the direction it arrived in.
            if (!moved) vec3_copy(t, f.w);
            Vec3 across;
            // These products make w equal to t and keep as much of the old v as is perpendicular
            // to it. For v = (0, 1, 0) and t = (0, 0.6, 0.8), u becomes (1, 0, 0) and v becomes
            // (0, 0.8, -0.6). The length of the first product drops to zero when v and t are
            // parallel, hence the test below.
            vec3_cross(across, f.v, t);
            const double length = vec3_length(across);
            if (length < 1e-12) {
                // The chain turned onto the previous v: start a frame afresh.
                vec3_copy(f.w, t);
                frame_complete(f);
            } else {
                vec3_scale(f.u, across, 1.0 / length);
                vec3_cross(f.v, t, f.u);
                vec3_cross(f.w, f.u, f.v);
            }
            // The turned frame is what the next bead starts from. The first bead was stored
            // unturned, so with 10 degrees the first three beads of a component have had 0, 10 and
            // 20 degrees added.
            if (angle != 0) frame_rotate(f, angle);
            store_frame(d.triads[b], f);
        }
    }
    d.triad_count = arena.bead_count;
    if (arena.component_count > 0) params.dirty = 1;
}

void world_triads(int nargs, const double* rvals) {
    Frame f;
    // nargs includes the keyword, so 4 means three numbers, at rvals[1] to rvals[3], which become
    // the w of every bead. Any other count uses the global frame.
    if (nargs == 4) {
        const Vec3 axis = {rvals[1], rvals[2], rvals[3]};
        if (vec3_length(axis) == 0) {
            complain("!the direction (0, 0, 0) has no length");
            return;
        }
        vec3_normalize(f.w, axis);
        vec3_perpendicular_frame(f.u, f.v, f.w);
    } else {
        f = global_frame;
    }
    for (int b = 0; b < arena.bead_count; ++b) store_frame(dna.triads[b], f);
    dna.triad_count = arena.bead_count;
    params.dirty = 1;
}

void set_triad(int nargs, const int* ivals, const double* rvals) {
    // With the keyword and index counted, 2 prints the triad and 8 sets it from two vectors.
    if (nargs != 2 && nargs != 8) {
        complain("!usage: bptriad set INDEX x1 y1 z1 x2 y2 z2");
        return;
    }
    const int index = ivals[1];
    if (!index_ok(index)) return;
    BasePairTriad& t = dna.triads[index];
    if (nargs == 2) {
        print_vec3_labelled("u = (", t.u);
        print_vec3_labelled("), v = (", t.v);
        print_vec3_labelled("), w = (", t.w);
        message_out(")\n");
        return;
    }
    const double* a = rvals + 2;
    const double* b = rvals + 5;
    // Parallel or null vectors span no plane, and the cross product below would then have no
    // direction to normalize.
    if (vec3_parallel6(a[0], a[1], a[2], b[0], b[1], b[2])) {
        complain("!vectors are either (anti-)parallel or one is null!");
        return;
    }
    Vec3 across;
    // The first vector fixes u; the second only picks the plane. From (2, 0, 0) and (1, 3, 0) come
    // u = (1, 0, 0), w = (0, 0, 1) and v = (0, 1, 0).
    vec3_normalize(t.u, a);
    vec3_cross(across, t.u, b);
    vec3_normalize(t.w, across);
    vec3_cross(t.v, t.w, t.u);
    params.dirty = 1;
}

void atom_command(int nargs, char (*words)[kWordSize], const int* ivals, const double* rvals) {
    DnaState& d = dna;
    // Tested before the plain count, which also has nargs 2; otherwise `atom shape` would be taken
    // as a number of atoms.
    if ((nargs == 2 || nargs == 3) && abbrev_match(words[2], "shape")) {
        if (nargs == 3) d.atom_shape = nint(rvals[2]);
        message_printf("using shape %d\n", d.atom_shape);
    } else if (nargs == 2) {
        if (ivals[1] < 1 || ivals[1] > kMaxDnaLists)
            complainf_int("!absurd number (%d) of atoms requested", ivals[1]);
        else
            dna_make_atom_lists(ivals[1]);
    } else if (nargs == 6) {
        if (ivals[1] < 0 || ivals[1] >= d.atom_count)
            complainf_int("!foolishly specified value (%d) for label", ivals[1]);
        else
            dna_compile_atom(ivals[1], rvals[2], rvals[3], rvals[4], rvals[5]);
    } else {
        complain("ridiculous usage of this command");
    }
}

void base_command(int nargs, char (*words)[kWordSize], const int* ivals) {
    DnaState& d = dna;
    if (nargs == 2) {
        if (ivals[1] < 1 || ivals[1] > kMaxDnaLists)
            complainf_int("!detestable number (%d) of bases requested", ivals[1]);
        else
            dna_make_base_lists(ivals[1]);
        return;
    }
    if (nargs != 3) {
        complain("!odius usage");
        return;
    }
    const int label = ivals[1];
    if (label < 0 || label >= d.base_count) {
        complainf_int("!foolishly specified value (%d) for label", label);
        return;
    }
    // Both sources of steps below are given the atom count, so the atoms have to be made before a
    // base can be compiled.
    if (d.atom_count < 1) {
        complain("!must have some atoms first!");
        return;
    }
    std::vector<MoleculeStep> steps;
    // A "-" in place of a file name takes the steps from the knot.
    if (std::strcmp(words[3], "-") == 0) {
        steps = knot_molecule_steps(d.atom_count);
    } else {
        FILE* f = find_file_open(words[3], "r");
        if (!f) return;
        steps = read_molecule_steps(f, d.atom_count);
        fclose(f);
    }
    dna_compile_base(label, steps);
}

// A sequence from a file may hold anything; only letters go into the
// composed `txt` line, where a quote or a ';' would end the text.
bool letters_only(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

void txt_command_lines() {
    // The lines below run commands that reuse the shared argument slots and
    // may change the knot: the sequences are taken first.
    std::vector<std::pair<int, std::string>> sequences;
    for (int c = 0; c < arena.component_count; ++c)
        if (const std::string* s = component_text(c, ComponentText::base_sequence)) sequences.emplace_back(c, *s);
    // Without any sequence nothing runs, not even the script that comes before the texts.
    if (sequences.empty()) return;
    execute_line(std::string("<bp-txt.yws"));
    for (const auto& [c, s] : sequences) {
        if (s.size() > kLongestShownSequence) continue;
        if (!letters_only(s)) {
            complainf_int("!the sequence of component #%d holds more than letters, not shown", c);
            continue;
        }
        // Component 0 with the sequence ACGT gives the line: txt 10 a "0: ACGT".
        execute_line(format_text("txt 10 a \"%d: %s\"", c, s.c_str()));
    }
    execute_line(std::string("txt pop"));
}

void sing(int nargs, char (*words)[kWordSize], const int* ivals) {
    // `dna` is registered without naming an effect, so this form asks about running programs
    // itself, before it looks at its arguments.
    if (form_refused("dna sing", kEffectRunsPrograms)) return;
    if (shutdown_state.secure) {
        complain("!`dna sing' starts the speech program, which is disabled in secure mode");
        return;
    }
    const DnaState& d = dna;
    const int c = nargs < 2 ? 0 : ivals[1];
    const std::string voice = nargs >= 3 ? words[3] : kDnaVoices[d.voice];
    if (c < 0 || c >= arena.component_count) {
        complainf_int("!no component with index %d", c);
        return;
    }
    const std::string* sequence = component_text(c, ComponentText::base_sequence);
    if (!sequence) {
        complainf_int("!component #%d has no base sequence", c);
        return;
    }
    std::vector<std::string> voice_and_letters{voice};
    const std::string& s = *sequence;
    // The voice comes first, then each capital as a string of its own. Other characters are
    // dropped but still use up the limit, because k walks the text and not the letters kept.
    for (size_t k = 0; k < std::min(s.size(), kLongestSungSequence); ++k)
        if (s[k] >= 'A' && s[k] <= 'Z') voice_and_letters.emplace_back(1, s[k]);
    if (dna_hooks.speak) dna_hooks.speak(voice_and_letters);
}

// Reports the early end itself, so the section reader only has to return 0.
bool read_f32(double* value, FILE* stream) {
    if (read_be_f32_to_double(value, stream)) return true;
    complain("!end of data before end of file");
    return false;
}

}  // namespace

bool dna_check_tables() {
    DnaState& d = dna;
    // A changed bead capacity means a new table. The old triads are not carried over, so the count
    // falls to 0 before the allocation is tried, and a failure cannot leave it pointing past the
    // table.
    if (arena.bead_capacity != d.triad_capacity_seen) {
        d.triad_count = 0;
        d.triad_capacity_seen = 0;
        try {
            std::vector<BasePairTriad>(static_cast<size_t>(arena.bead_capacity) + 5).swap(d.triads);
        } catch (const std::bad_alloc&) {
            // With the table empty and the seen capacity still 0, a later call tries the
            // allocation again.
            std::vector<BasePairTriad>().swap(d.triads);
            complain("!can't get memory for base-pair triads");
            return false;
        }
        d.triad_capacity_seen = arena.bead_capacity;
    }
    return true;
}

// The table keeps its memory and old values; the count alone decides which triads are valid, and
// the next TRIA section read is stored from index 0.
void dna_reset_counts() { dna.triad_count = 0; }

void dna_reset_defaults() {
    dna.atom_shape = 0;
    dna.scale = 5.0 / 17.0;
}

void dna_command(COMMAND_ARGS) {
    DnaState& d = dna;
    // The arena may have grown since the last command, and the forms below index the table by bead
    // without checking its size.
    if (!dna_check_tables()) return;
    static const char* const kKeywords[] = {"dimensions", "atom", "base",  "randomize", "world",
                                            "set",        "scale", "standard", "twist", "txt",
                                            "sing",       "voice", "draw",  "sequence"};
    int keyword = -1;
    // The position in the list is the case number below, so the list, the cases and the 14 must
    // change together. The first match wins: an abbreviation that fits several keywords goes to
    // the earliest.
    for (int k = 0; k < 14 && keyword < 0; ++k)
        if (abbrev_match(words[1], kKeywords[k])) keyword = k;
    switch (keyword) {
        case 0:
            if (nargs == 4) {
                for (int k = 0; k < 3; ++k) d.box[k] = rvals[k + 1];
                dna_build_box_and_axes();
            }
            message_printf("dimensions are (%f, %f, %f)\n", d.box[0], d.box[1], d.box[2]);
            break;
        case 1: atom_command(nargs, words, ivals, rvals); break;
        case 2: base_command(nargs, words, ivals); break;
        case 3: make_sequences(nullptr); break;
        case 4: world_triads(nargs, rvals); break;
        case 5: set_triad(nargs, ivals, rvals); break;
        case 6:
            if (nargs >= 2) {
                d.scale = rvals[1];
                params.dirty = 1;
            }
            message_printf("scale is %f\n", d.scale);
            break;
        // `standard` and `twist` share one body. Without a number the angle is 0, and the frames
        // are just carried along the chain.
        case 7:
        case 8: twist_triads(nargs >= 2 ? rvals[1] : 0); break;
        case 9: txt_command_lines(); break;
        case 10: sing(nargs, words, ivals); break;
        case 11:
            // An index out of range is moved to the nearest end and not refused; -3 selects voice
            // 0.
            d.voice = std::clamp(ivals[1], 0, kVoiceCount - 1);
            message_printf("voice set to %s\n", kDnaVoices[d.voice]);
            break;
        case 12:
            if (nargs >= 2 && abbrev_match(words[2], "fancy"))
                d.fancy = true;
            else if (nargs >= 2 && abbrev_match(words[2], "toggle"))
                d.fancy = !d.fancy;
            else
                d.fancy = false;
            post_view_redisplay();
            break;
        case 13: {
            const std::string word = nargs >= 2 ? words[2] : "";
            // make_sequences takes positions modulo the word's length, so an empty word must stop
            // here.
            if (word.empty()) {
                complain("!specify a word");
            } else if (!std::all_of(word.begin(), word.end(), [](char c) { return base_of_letter(c) >= 0; })) {
                // Any other letter would have no base to stand for.
                complainf("!`%s' holds a letter other than A, C, G or T", word.c_str());
            } else {
                make_sequences(&word);
            }
            break;
        }
        default: complainf("!unknown option `%s'", words[1]); break;
    }
}

void write_triad_section(FILE* stream, int c) {
    if (!dna_check_tables() || dna.triad_count <= 0) return;
    const ComponentRecord& r = arena.components[c];
    // Each bead takes 24 bytes: u and v, three 4-byte floats each, so 10 beads give 240. w is left
    // out because the reader can rebuild it from the other two.
    const uint32_t length = 24u * static_cast<uint32_t>(bead_total(c));
    fwrite("TRIA", 1, 4, stream);
    write_be_u32(&length, stream);
    for (int b = r.first; b <= r.last; ++b) {
        write_be_vec3d_as_f32(dna.triads[b].u, stream);
        write_be_vec3d_as_f32(dna.triads[b].v, stream);
    }
}

void write_atgc_sections(FILE* stream, int c) {
    if (!dna_check_tables()) return;
    // A component added after the sequences were made has none to write.
    const std::string* sequence = component_text(c, ComponentText::base_sequence);
    if (!sequence) return;
    const std::string& s = *sequence;
    const int n = bead_total(c);
    // A text that no longer has one letter per bead is reported and its section left out. The test
    // comes before the tag is written, so the file gets no half section.
    if (s.size() != static_cast<size_t>(n)) {
        complain_printf("!length mismatch (%d != %d) for component #%d", static_cast<int>(s.size()), n, c);
        return;
    }
    const uint32_t length = static_cast<uint32_t>(n);
    fwrite("ATGC", 1, 4, stream);
    write_be_u32(&length, stream);
    fwrite(s.data(), 1, s.size(), stream);
}

int read_triad_section(FILE* stream) {
    DnaState& d = dna;
    if (!dna_check_tables()) return 0;
    uint32_t length;
    if (!read_be_u32(&length, stream)) {
        complain("!end of data before end of file");
        return 0;
    }
    // Whole triads only: a length of 50 gives 2, and the 2 bytes left over are skipped at the end
    // so that the stream stands at the next section.
    const int64_t n = length / 24;
    // Sections add up: each one is stored after the triads already read, so the limit applies to
    // the sum.
    const int64_t total = d.triad_count + n;
    if (total >= arena.bead_capacity) {
        complainf_int("!too many triads (%d)", static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
        return 0;
    }
    if (!section_length_fits(stream, "TRIA", length, 24 * (static_cast<int64_t>(arena.bead_capacity) + 1)))
        return 0;
    for (int64_t k = 0; k < n; ++k) {
        Vec3 u, v;
        for (int i = 0; i < 3; ++i)
            if (!read_f32(&u[i], stream)) return 0;
        for (int i = 0; i < 3; ++i)
            if (!read_f32(&v[i], stream)) return 0;
        BasePairTriad& t = d.triads[d.triad_count];
        Vec3 across;
        vec3_zero(t.u);
        vec3_zero(t.w);
        vec3_normalize(t.u, u);
        // The file holds 32-bit floats, so the frame is squared up again: u keeps its direction, w
        // comes from the cross product, and v is recomputed perpendicular to both.
        vec3_cross(across, t.u, v);
        vec3_normalize(t.w, across);
        vec3_cross(t.v, t.w, t.u);
        d.triad_count++;
    }
    // Bytes beyond whole triads belong to the section too.
    skip_bytes(stream, static_cast<long>(length % 24));
    return 1;
}

// The letters of the component this read started last: the writer puts
// them after its coordinates, and skips a component without a sequence.
int read_atgc_section(FILE* stream) {
    if (!dna_check_tables()) return 0;
    uint32_t length;
    if (!read_be_u32(&length, stream)) {
        complain("!end of data before end of file");
        return 0;
    }
    // One letter per bead: no sequence is longer than the arena.
    if (!section_length_fits(stream, "ATGC", length, static_cast<int64_t>(arena.bead_capacity) + 5)) return 0;
    // The length comes from the file and sizes this buffer, so it has to pass the limit above
    // first.
    std::string letters(length, '\0');
    if (fread(letters.data(), 1, letters.size(), stream) != letters.size()) {
        complain("!read failed");
        return 0;
    }
    // component_offset separates the components that were there before this read from its own.
    // Without the test, letters that come too early would land on a component of an earlier knot.
    if (arena.component_count <= native_file.component_offset) {
        complain("!ATGC section before any component");
        return 0;
    }
    set_component_text(arena.component_count - 1, ComponentText::base_sequence, letters);
    return 1;
}

void register_dna_worm_commands() {
    register_command("dna,bptriad", dna_command);
    register_command("worm", worm_command);
    // These sections, the drawing and the resets are reached through function pointers, so
    // registration has to come before the first knot file is read or written.
    NativeSectionHooks& h = native_file.hooks;
    h.write_worms = write_worm_sections;
    h.read_worm = read_worm_section;
    h.write_triads = write_triad_section;
    h.read_triads = read_triad_section;
    h.write_bases = write_atgc_sections;
    h.read_bases = read_atgc_section;
    load_state.free_worms = worms_free;
    load_state.reset_dna_counts = dna_reset_counts;
    draw_state.slots.dna_triads = dna_triads_draw;
    extras_hooks.worms = worms_draw;
}
