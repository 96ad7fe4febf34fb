// Knot sequences: files that hold many knots one after another, read knot by
// knot into the arena (`sequence open`, `sequence next`), or two at a time as
// two-component links (`sequence 2SAP`); and the write sequence that the
// lattice engine appends its lattice knots to.
//
// The kind of a read sequence is recognised from its first bytes when it is
// opened: a binary cubic lattice walk ("CUBE" records), native knot records
// laid end to end (also the movies that `zoo movie` writes), free-format 3-D
// coordinates, Zelk lattice codes, short-path direction lines and lines of
// lattice coordinates.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/safe_file.h"

// Reads the next knot of the read stream into the arena, replacing what was
// there; true on success.
using SequenceReader = bool (*)();

struct SequenceState {
    FILE* read_stream = nullptr;
    std::string name;                  // as given to `sequence open`, for messages
    unsigned char end_flag = 1;        // end met or bad record seen; cleared by an open
    SequenceReader reader = nullptr;   // chosen by the kind recognised at open
    int32_t knot_counter = 1;          // number of the next per-knot report
    unsigned char pair_mode = 0;       // `next` reads two knots and joins them
    unsigned char pair_quiet = 0;      // silences the per-knot report of the lattice readers
    FILE* write_stream = nullptr;      // the write sequence: the stream of write_file
    // The write sequence takes the place of the file of its name when it is
    // closed, so a failed run leaves the old file.
    std::unique_ptr<SafeFile> write_file;
    // Numbers of one text-lattice line; taken at the first open after start
    // or after `sequence numv`.
    std::vector<int32_t> values;
    bool values_taken = false;
    int32_t value_limit = 60000;       // most numbers on one text-lattice line

    // Service of the lattice engine, set by it; empty until then. Reads one
    // "CUBE" walk record into points (at most maximum of them), its vertex
    // count into count; false at the end of the stream or on a bad record.
    bool (*read_cube_walk)(int32_t* count, FILE* stream, double (*points)[3], int32_t maximum) = nullptr;
};
extern SequenceState sequence_state;

// Opens the named file as the read sequence and reads its first knot; false
// when the file could not be opened or the first knot not read.
bool sequence_open(const char* name);
// Closes the write sequence when one is open, else the read sequence.
void sequence_close();
// Reads the next knot (or pair of knots in pair mode) unless no sequence is
// open or its end was reached.
void sequence_next();

void register_sequence_commands();   // `sequence,sequ,seq`
