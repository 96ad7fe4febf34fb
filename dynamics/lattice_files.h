// Consistency checks of a lattice knot, and the lattice walk files: the
// CUBE record and the CSV dump of the edges.
//
// A CUBE record is one closed walk, all integers big-endian: "CUBE", the
// length 16 + B of what follows, the edge count n, the first point (three
// int32, world coordinates), then B = (3n + 7) / 8 bytes of n direction
// codes of 3 bits each, least significant bit first, the last code being
// the closing step; the unused bits of the last byte are 1. It is a section
// of the native knot file, a record of knot sequences and the lattice
// engine's save format.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "dynamics/lattice_knot.h"

// 0 when the knot is consistent, else the number of the first failed test:
// 1 an edge's index differs from its position, 2 and 3 broken links, 4 a
// walk not back at its first edge, 5 a wrong owner, 6 edge counts that do
// not add up, 7 a component of fewer than 4 edges, 8 an edge start not
// taken, 9 a walk whose steps do not meet, 10 a direction not matching its
// increment.
int lattice_integrity_code(const LatticeKnot& knot);

// What the occupancy check found.
struct OccupancyReport {
    int64_t occupied = 0;    // knot sites that held 1
    int64_t empty = 0;       // knot sites that did not: an inconsistency
    int64_t obstacles = 0;   // other sites that held a value
};
// Checks every knot site and then the rest of the box, printing its lines
// on standard output; the occupancy is exactly as before afterwards, except
// that knot sites found free are taken again. False for a null knot or
// when a knot site was free.
bool lattice_check_occupancy(LatticeKnot* knot, OccupancyReport* report);

// Bit packing of the direction codes.
class BitStream {
public:
    explicit BitStream(FILE* stream) : stream_(stream) {}
    void write3(int code);
    // Fills the last byte with 1-bits and writes it.
    void pad();
    // -1 at the end of the stream.
    int read3();
    // Reads the padding of the last byte: false when a bit is not 1 or the
    // stream ends.
    bool padding_ok();

private:
    int read_bit();
    FILE* stream_;
    int pending_ = 0;
    int position_ = 0;
};

// False, after "bad increment" on standard error, for a step that is no
// unit step.
bool write_direction_code(const int32_t increment[3], BitStream& bits);
// False for the invalid codes 6 and 7 or the end of the stream.
bool read_direction_code(int32_t increment[3], BitStream& bits);
// The first letter of a unit step's direction name; false for other steps.
bool edge_direction_letter(char* letter, const double increment[3]);

// One arena component as a CUBE record; false at the first step that is no
// unit step (the record is then incomplete).
bool cube_write(FILE* stream, int component);
// Every component of a lattice knot as consecutive records.
bool lattice_cube_save(FILE* stream, const LatticeKnot& knot);
// The rest of a CUBE section of the native knot file (the tag read) into the
// arena's last component, which the file's "comp" started; 1 to go on, 0 to
// end the read.
int cube_read(FILE* stream);
// A whole record into points; at most maximum points.
bool cube_read_walk(int32_t* count, FILE* stream, double (*points)[3], int32_t maximum);

// The CSV dump of every edge with its t-clasp and parallel-site partners
// (their IDs, -1 for none); false when the file cannot be written.
bool lattice_csv_dump(LatticeKnot& knot, const std::string& path);
