// The native knot file (".k"): the whole live knot and the state that
// travels with it.
//
// Layout: the 16-byte header "Yarnwork 1.0  \f\n", then sections, each a
// 4-character tag and its payload, ending with "endf" and four newlines.
// The case of a tag's first two characters frames its payload: a first
// character that is not an upper-case letter, no payload; upper then not
// upper, one 4-byte value; two upper-case letters, a 32-bit length and that
// many bytes. Every value is big-endian except the VIEW matrix, which lies
// in the host's byte order. A reader that does not know a tag skips it by
// that rule, so every new tag must follow it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Section writers and readers of other modules. A writer writes its tag,
// length and payload; a reader gets the stream just after the tag, consumes
// exactly its payload and returns non-zero to go on, 0 to end the read.
using SectionWriter = void (*)(FILE* stream);
using ComponentSectionWriter = void (*)(FILE* stream, int component);
using SectionReader = int (*)(FILE* stream);

// Slots for the sections that other modules own, set by those modules and
// empty until then. An empty writer writes nothing; an empty reader skips
// the section's payload by the framing rule.
struct NativeSectionHooks {
    SectionWriter write_dna_loop = nullptr;            // DNAL, while the DNA loop model is active
    SectionWriter write_worms = nullptr;               // WORM, one per worm
    SectionWriter write_blocks = nullptr;              // BLOK, one per block
    ComponentSectionWriter write_triads = nullptr;     // TRIA, base-pair triads
    ComponentSectionWriter write_bases = nullptr;      // ATGC, base sequences
    SectionWriter write_celtic = nullptr;              // CELT, a Celtic design
    SectionWriter write_holders = nullptr;             // THOL, tangle holders in use
    // CUBE coordinates of a cubic-lattice walk; false when the component is
    // not one (the file then ends without "endf").
    bool (*write_cube)(FILE* stream, int component) = nullptr;

    SectionReader read_dna_loop = nullptr;
    SectionReader read_worm = nullptr;
    SectionReader read_block = nullptr;
    SectionReader read_cube = nullptr;
    SectionReader read_triads = nullptr;
    SectionReader read_bases = nullptr;
    SectionReader read_celtic = nullptr;
    // Appends tangle holders; their end beads are shifted by the bead offset.
    SectionReader read_holders = nullptr;
};

struct NativeFileState {
    NativeSectionHooks hooks;

    // The per-load state, reset before every load.
    int32_t bead_offset = 0;           // beads in the arena before the read
    int32_t component_offset = 0;      // components in the arena before the read
    bool twist_seen = false;           // the file had a Twst section
    bool colours_seen = false;         // the file had a COLR section
    int32_t pending_numerator = 0;     // the file's tangle fraction; 0/0: none
    int32_t pending_denominator = 0;
    // The file's embedded command line; run once the load has finished.
    std::string embedded_command;
    bool has_embedded_command = false;

    // Set by the surface exporters around their own knot-memory step; a
    // save writes Twst sections only while it is set.
    bool twist_saving = false;
    bool running_embedded_command = false;
};
extern NativeFileState native_file;

extern const char kNativeHeader[17];   // "Yarnwork 1.0  \f\n"

// Writes the header, the sections and "endf" to an open binary stream. The
// coordinate section of each component follows `sformat` (0 LOCF, 1 LOCS,
// 2 LOCC, 4 LOCI, 14 LOCD, 21 CUBE). Returns 1, or 0 when the CUBE writer
// refused a component and the file was left without its end.
int write_native_knot(FILE* stream);
// Reads a native file from its start into the arena, after the beads and
// components it holds. 1 when "endf" was reached and every section was
// accepted; 0 otherwise, after reporting.
int read_native_knot(FILE* stream);
// Skips a section that has no reader; 1, or 0 to end the read.
int skip_unknown_section(FILE* stream, const char* tag);
// For section readers of other modules, before they size or read anything by
// a length from the file: true when LENGTH bytes lie within LIMIT and within
// what is left of the stream (when it can tell); false after reporting, as
// the container's own readers report a damaged section.
bool section_length_fits(FILE* stream, const char* tag, int64_t length, int64_t limit);

// Runs the embedded command line of the file just loaded, if it had one,
// holding it to commands that change only the knot and the view.
void run_embedded_command();
