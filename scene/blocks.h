// Blocks: named, coloured, axis-aligned boxes placed in the scene, drawn lit
// by the extras pass, labelled by its labels pass, and saved in the knot
// file as one BLOK section each.
#pragma once

#include <cstdio>
#include <list>
#include <string>

struct BlockRecord {
    std::string name;
    double position[3] = {0, 0, 0};   // the box centre
    double colour[3] = {0, 1, 0};
    double size[3] = {1, 1, 1};        // edge lengths along x, y, z
};

struct BlockState {
    std::list<BlockRecord> blocks;   // creation order
    bool visible = false;
    double colour[3] = {0, 1, 0};     // for new blocks
    bool reset_hook_added = false;
};
extern BlockState block_state;

// The bytes of a BLOK payload beyond the name: nine floats.
constexpr uint32_t kBlockFloatBytes = 36;

void block_add(const char* name, const double position[3], const double size[3], const double colour[3]);
// The first block of that name, or null after "!can't find block with name `%s'".
BlockRecord* block_find(const char* name);
void free_blocks();
// One BLOK section per block; 1 when there was a block, 0 when none.
int write_blocks(FILE* stream);
// Reads a BLOK section after its tag; 1, or 0 after reporting a damaged one.
int read_blok_section(FILE* stream);
void draw_blocks();
void draw_block_labels(const double offset[3]);
void register_block_command();
