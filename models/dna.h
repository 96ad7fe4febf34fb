// The DNA base-pair model: every bead carries a base-pair triad (an
// orthonormal frame) and a base (A, T, G or C), and every component a base
// sequence with one letter per bead. Triads are drawn at the beads, plainly
// (the frame's axes and a flat box) or fancy (a base molecule built from
// atom display lists); sequences are typed, drawn at random, shown as text
// overlays and spoken. Triads and sequences travel in the knot file as
// TRIA and ATGC sections, one of each per component after its coordinates.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/registry.h"

struct BasePairTriad {
    double u[3] = {0, 0, 0};
    double v[3] = {0, 0, 0};
    double w[3] = {0, 0, 0};   // u x v
    int32_t base = 0;           // index into "ATGC"; selects the base list in fancy drawing
};

constexpr const char kBaseLetters[] = "ATGC";
constexpr int kMaxDnaLists = 108;   // atom and base display lists in one block
constexpr int kVoiceCount = 5;
extern const char* const kDnaVoices[kVoiceCount];

// Services of the layers above, filled when they register; empty until then.
struct DnaHooks {
    // Speaks the letters of a sequence: the voice name, then one letter per
    // further word. The speech layer starts its program with them as
    // separate arguments; nothing happens while the slot is empty.
    void (*speak)(const std::vector<std::string>& voice_and_letters) = nullptr;
};
extern DnaHooks dna_hooks;

struct DnaState {
    // Bead i has triad i while i < triad_count. The table has a slot for
    // every bead of the arena's bead capacity and is made anew, its triads
    // lost, when that capacity changes.
    std::vector<BasePairTriad> triads;
    int32_t triad_count = 0;
    int32_t triad_capacity_seen = 0;
    // The base sequences are the components' texts of kind base_sequence
    // (model/component_texts.h): each goes wherever its component goes.

    double box[3] = {0.9, 0.4, 0.1};   // a, b, c of the plain box
    double scale = 5.0 / 17.0;          // of the box and the bases
    int32_t atom_shape = 0;  // 0 sphere, 1 tetrahedron, 2 wire cube, 3 octahedron, 4 dodecahedron, 5 icosahedron
    bool fancy = false;      // bases instead of axes and box
    int32_t voice = 0;       // index into kDnaVoices

    // Display lists, made only while an OpenGL context exists; the counts
    // are kept without one.
    unsigned atom_lists = 0;
    int32_t atom_count = 0;
    unsigned base_lists = 0;
    int32_t base_count = 0;
    unsigned box_list = 0;
    unsigned axes_list = 0;
};
extern DnaState dna;

// Checks the triad table against the arena's bead capacity; false after
// reporting when it cannot be had.
bool dna_check_tables();
// The load's reset of the triad count (the components a load brings have
// no sequences already).
void dna_reset_counts();
void dna_reset_defaults();

// One step of a base molecule: 'a' calls atom list `atom` at (x, y, z)
// between a matrix push and pop; 't' translates, 'r' rotates by an angle in
// degrees about an axis, 's' scales, 'P' pushes and 'p' pops the matrix.
struct MoleculeStep {
    char op = 0;
    int32_t atom = 0;
    double values[4] = {0, 0, 0, 0};
};
// Reads a molecule description: lines of at most 101 characters dispatched
// on their first character (a t r s P p; blank lines and '%' comments
// skipped). Unknown lines, atoms outside the ATOMS lists and pops without a
// push are reported and skipped; pushes left open are closed at the end.
std::vector<MoleculeStep> read_molecule_steps(FILE* stream, int32_t atoms);
// The base "-": an atom of type c at every bead of component c.
std::vector<MoleculeStep> knot_molecule_steps(int32_t atoms);

// The display pass's drawer of bit 22 (mode letter T).
void dna_triads_draw();
// Rebuilds the box and axes lists (only with an OpenGL context).
void dna_build_box_and_axes();
// Compiles atom list LABEL as a solid of the current shape, or base list
// LABEL from its steps (only with an OpenGL context).
void dna_compile_atom(int32_t label, double size, double r, double g, double b);
void dna_compile_base(int32_t label, const std::vector<MoleculeStep>& steps);
// Deletes the old block of atom (or base) lists and makes COUNT new ones.
void dna_make_atom_lists(int32_t count);
void dna_make_base_lists(int32_t count);
// Whether display lists can be made and drawn now.
bool dna_gl_ready();

void write_triad_section(FILE* stream, int component);
void write_atgc_sections(FILE* stream, int component);
int read_triad_section(FILE* stream);
int read_atgc_section(FILE* stream);

void dna_command(COMMAND_ARGS);
// `dna,bptriad` and `worm`; also fills the knot files', the loader's and
// the display passes' slots of both models.
void register_dna_worm_commands();
