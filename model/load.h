// Loading knots: the `load` command, its name forms, the load core that
// recognises a file's format and finishes every load in one fixed order,
// direct sums of two knots, and FASTA files read as walks.
#pragma once

#include <cstdio>
#include <string>

struct LoadState {
    std::string last_loaded_name;   // kept while `memolast` is on
    // Letter weights of the FASTA walk for A, C, G, T, kept between loads.
    double letter_weights[4] = {1.0, 1.0, 1.0, 1.0};
    bool fasta_directions_shown = false;

    // Services of other modules, set by their owners; empty until then.
    void (*free_worms)() = nullptr;
    void (*free_blocks)() = nullptr;
    void (*reset_dna_counts)() = nullptr;       // triads and base sequences
    void (*clear_tangle_holders)() = nullptr;   // a replacing load drops them
    bool (*tangle_holders_in_use)() = nullptr;
    void (*validate_tangle_holders)() = nullptr;
    // Reads an AFM height map from the open stream of the named file; 1 on
    // success.
    int (*read_afm)(FILE* stream, const char* name) = nullptr;
};
extern LoadState load_state;

// The load core: the first and second argument words and their count, as
// the `load` command passes them. 1 on success, 0 on failure.
int load_knot_file(const char* first, const char* second, int count);
void reset_load_state();
void colour_after_load();
// Respaces the hues over the components and recolours them.
void spread_component_hues();

// A name quoted for a composed command line, or nothing (after reporting)
// when the name holds a double quote and cannot be quoted.
bool quote_for_command(const std::string& name, std::string& quoted);

void register_load_command();   // `load,laod`
