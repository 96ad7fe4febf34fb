/*
 * Tests a lattice knot's links and site bytes, and turns walks into CUBE records and back, or into
 * a CSV table. Both writers, one for arena beads and one for lattice edges, emit the header, pass
 * each step as a code to a BitStream and end with pad(). The readers check the counts before
 * storing anything, then rebuild each point from the one before it. Each record gets a BitStream
 * of its own, because bits left over in one must not run into the next.
 */
#include "dynamics/lattice_files.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/messages.h"
#include "core/safe_file.h"
#include "core/util/byte_io.h"
#include "core/util/numeric.h"
#include "dynamics/lattice_recombination.h"
#include "model/arena.h"
#include "model/native_file.h"

// ---- integrity

int lattice_integrity_code(const LatticeKnot& knot) {
    // This runs before the walks are followed, and it reads edge_count entries of the array, so
    // the array must be at least that long.
    for (int32_t i = 0; i < knot.edge_count; ++i)
        if (knot.edges[static_cast<size_t>(i)]->index != i) return 1;
    if (!knot.first) return knot.edge_count != 0 ? 6 : 0;
    int64_t total = 0;
    for (const LatticeComponent* c = knot.first; c; c = c->next) {
        if (c->edge_count < 4) return 7;
        const LatticeEdge* e = c->first;
        // The position is carried from the first edge by adding increments and is not reset at
        // each edge, so a wrong increment shows up at the next start.
        int32_t position[3] = {e->start[0], e->start[1], e->start[2]};
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next) {
            if (e->prev->next != e) return 2;
            if (e->next->prev != e) return 3;
            if (e->owner != c) return 5;
            if (knot.occupancy.at(e->start) != 1) return 8;
            for (int a = 0; a < 3; ++a) position[a] += e->increment[a];
            // The last edge of an open walk ends on the walk's end site, not
            // on the first edge's start, and is let through here.
            const bool open_end = c->open() && e == c->last;
            // For the last edge of a closed walk, next is the first edge, so this same comparison
            // also proves that the walk closes.
            if (!open_end && (position[0] != e->next->start[0] || position[1] != e->next->start[1] ||
                              position[2] != e->next->start[2]))
                return 9;
            if (e->direction != direction_of_increment(e->increment)) return 10;
        }
        // After edge_count steps round the ring the walk must be back where it began. A ring of 6
        // edges whose count says 4 stops at its fifth edge and gives 4.
        if (e != c->first) return 4;
        total += c->edge_count;
    }
    return total != knot.edge_count ? 6 : 0;
}

// Clears each knot site as it is counted, so that whatever is still nonzero afterwards belongs to
// an obstacle, and then takes the knot sites again. The occupancy is therefore incomplete while
// this runs.
bool lattice_check_occupancy(LatticeKnot* knot, OccupancyReport* report) {
    OccupancyReport r;
    if (!knot) {
        if (report) *report = r;
        return false;
    }
    LatticeOccupancy& occ = knot->occupancy;
    for (const LatticeComponent* c = knot->first; c; c = c->next) {
        fputs("checking lattice ... ", stdout);
        fflush(stdout);
        const LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next) {
            // Sites are cleared on the way, so when two edges share a start the second one finds 0
            // there and is counted as empty.
            if (occ.at(e->start) != 1) {
                printf("\n\nlattice location %d %d %d for edge with ID %d is not OCCUPIED!\n", e->start[0],
                       e->start[1], e->start[2], e->id);
                fflush(stdout);
                ++r.empty;
            } else {
                ++r.occupied;
            }
            occ.clear(e->start);
        }
        // No edge starts at the end site of an open walk. Unless it is cleared here, the sweep
        // below would count it as an obstacle.
        if (c->open() && c->last) {
            int32_t end[3];
            for (int a = 0; a < 3; ++a) end[a] = c->last->start[a] + c->last->increment[a];
            occ.clear(end);
        }
    }
    printf("\n\nfound %lld OCCUPIED, %lld EMPTY\n\n", static_cast<long long>(r.occupied),
           static_cast<long long>(r.empty));
    printf("\n\nchecking entire lattice to see if it's EMPTY\n");
    // What is left is obstacles: sites that belong to no edge. They are
    // counted, not treated as damage, and stay where they were.
    const unsigned char* bytes = occ.data();
    for (int64_t i = 0; i < occ.size(); ++i) r.obstacles += bytes[i] != 0;
    if (r.obstacles > 0)
        printf("%lld lattice sites are held by obstacles\n", static_cast<long long>(r.obstacles));
    // This must come before the return on r.empty, so that the knot's sites are restored after a
    // failed check too.
    for_each_knot_site(*knot, [&](const int32_t* s) { occ.set(s, 1); });
    if (report) *report = r;
    if (r.empty > 0) return false;
    printf("lattice checks out!\n");
    fflush(stdout);
    return true;
}

// ---- bits

void BitStream::write3(int code) {
    // The lowest bit goes first and a code may straddle two bytes. Codes 1, 4, 3 give the bits 100
    // 001 110: the first eight make the byte 1 + 32 + 64 + 128 = 225, and the ninth becomes bit 0
    // of the next byte.
    for (int b = 0; b < 3; ++b) {
        if ((code >> b) & 1) pending_ |= 1 << position_;
        if (++position_ == 8) {
            fputc(pending_, stream_);
            pending_ = 0;
            position_ = 0;
        }
    }
}

void BitStream::pad() {
    // With nothing pending no byte is written: 8 edges fill 24 bits, exactly the 3 bytes that
    // code_bytes counts.
    if (position_ == 0) return;
    for (; position_ < 8; ++position_) pending_ |= 1 << position_;
    fputc(pending_, stream_);
    pending_ = 0;
    position_ = 0;
}

int BitStream::read_bit() {
    // True at the start (0) and after a full byte (8). A byte is fetched only when a bit of it is
    // wanted, so reading a record does not consume the first byte of what follows it.
    if (position_ % 8 == 0) {
        const int c = fgetc(stream_);
        if (c == EOF) return -1;
        pending_ = c;
        position_ = 0;
    }
    return (pending_ >> position_++) & 1;
}

int BitStream::read3() {
    int code = 0;
    for (int b = 0; b < 3; ++b) {
        const int bit = read_bit();
        if (bit < 0) return -1;
        code |= bit << b;
    }
    return code;
}

bool BitStream::padding_ok() {
    // The loop ends at the byte boundary. After 4 codes, 12 bits, it checks the upper 4 bits of
    // the second byte; after 8 codes it reads nothing.
    while (position_ % 8 != 0)
        if (read_bit() != 1) return false;
    return true;
}

bool write_direction_code(const int32_t v[3], BitStream& bits) {
    const int d = direction_of_increment(v);
    if (d < 0) {
        // The mask serves the message alone. The & 31 keeps each shift count within 0 to 31
        // whatever the step is; (2, 0, 0) sets bits 3, 3 and 5, which prints 40.
        const unsigned mask = (1u << ((v[1] + 3) & 31)) | (1u << ((v[0] + 1) & 31)) | (1u << ((v[2] + 5) & 31));
        fprintf(stderr, "bad increment (%u) (%d %d %d)\n", mask, v[0], v[1], v[2]);
        return false;
    }
    bits.write3(d);
    return true;
}

bool read_direction_code(int32_t v[3], BitStream& bits) {
    const int code = bits.read3();
    // The test covers the -1 of a stream that ended as well as 6 and 7, which fit in 3 bits but
    // have no row in the increment table.
    if (code < 0 || code > 5) return false;
    for (int a = 0; a < 3; ++a) v[a] = kLatticeIncrements[code][a];
    return true;
}

bool edge_direction_letter(char* letter, const double increment[3]) {
    int32_t v[3];
    // Rounding lets a bead step such as 0.9999 count as 1. On failure the letter is left as it
    // was.
    for (int a = 0; a < 3; ++a) v[a] = nint(increment[a]);
    const int d = direction_of_increment(v);
    if (d < 0) return false;
    *letter = kLatticeDirectionNames[d][0];
    return true;
}

// ---- CUBE records

namespace {

void put_i32(FILE* stream, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    write_be_u32(&v, stream);
}

// The product is formed in 64 bits, so a large n cannot overflow it. Five edges need 15 bits, and
// (15 + 7) / 8 gives 2 bytes.
uint32_t code_bytes(int64_t n) { return static_cast<uint32_t>((3 * n + 7) / 8); }

void put_header(FILE* stream, int32_t n, const int32_t start[3]) {
    fwrite("CUBE", 1, 4, stream);
    // The 16 stands for the count and three coordinates of 4 bytes each; the tag and the length
    // itself are not included. Four edges give 16 + 2 = 18.
    put_i32(stream, static_cast<int32_t>(16 + code_bytes(n)));
    put_i32(stream, n);
    for (int a = 0; a < 3; ++a) put_i32(stream, start[a]);
}

// The length and count of a record, checked against each other and the
// room there is: a count below 1 or above the room, or a length that does
// not belong to the count, is refused before anything is read into place.
bool read_counts(FILE* stream, int64_t room, int32_t* count) {
    uint32_t length, raw;
    if (!read_be_u32(&length, stream) || !read_be_u32(&raw, stream)) {
        complain("!end of data in CUBE record");
        return false;
    }
    // A raw count of 2^31 or more turns negative here and is refused by the next test.
    const int32_t n = static_cast<int32_t>(raw);
    if (n < 1) {
        complainf_int("!bad edge count (%d) in CUBE record", n);
        return false;
    }
    if (n > room) {
        complainf_int("!too many edges (%d) in CUBE record", n);
        return false;
    }
    if (length != 16 + code_bytes(n)) {
        complainf_int2("!bad length (%d) in CUBE record of %d edges", static_cast<int>(length), n);
        return false;
    }
    *count = n;
    return true;
}

bool read_start(FILE* stream, double p[3]) {
    for (int a = 0; a < 3; ++a) {
        uint32_t raw;
        if (!read_be_u32(&raw, stream)) return false;
        // The cast to int32_t must come before the conversion to double, or a coordinate of -1
        // would be read as 4294967295.
        p[a] = static_cast<int32_t>(raw);
    }
    return true;
}

// Points 1 ... n - 1 from the codes, then the closing code and the padding.
bool read_walk(FILE* stream, double (*points)[3], int32_t n) {
    // The caller must have filled points[0], since each later point is the previous one plus a
    // step.
    BitStream bits(stream);
    int32_t step[3];
    for (int32_t i = 1; i < n; ++i) {
        if (!read_direction_code(step, bits)) return false;
        for (int a = 0; a < 3; ++a) points[i][a] = points[i - 1][a] + step[a];
    }
    // The closing step yields no new point; it is read so that the padding check starts at the
    // right bit.
    if (!read_direction_code(step, bits)) return false;
    if (!bits.padding_ok()) {
        fputs("bad bit seen!\n", stderr);
        return false;
    }
    return true;
}

}  // namespace

bool cube_write(FILE* stream, int component) {
    const ComponentRecord& r = arena.components[component];
    const int32_t n = r.last - r.first + 1;
    int32_t start[3];
    for (int a = 0; a < 3; ++a) start[a] = nint(arena.bead_pos[r.first][a]);
    put_header(stream, n, start);
    BitStream bits(stream);
    for (int32_t i = 0; i < n; ++i) {
        const double* p = arena.bead_pos[r.first + i];
        // The modulus pairs the last bead with the first, which gives the closing step.
        const double* q = arena.bead_pos[r.first + (i + 1) % n];
        int32_t step[3];
        for (int a = 0; a < 3; ++a) step[a] = nint(q[a] - p[a]);
        if (!write_direction_code(step, bits)) return false;
    }
    bits.pad();
    return true;
}

bool lattice_cube_save(FILE* stream, const LatticeKnot& knot) {
    for (const LatticeComponent* c = knot.first; c; c = c->next) {
        int32_t start[3];
        // Edge starts are box coordinates; taking off the origin gives world coordinates, which
        // stay the same when the knot is recentred.
        for (int a = 0; a < 3; ++a) start[a] = c->first->start[a] - knot.origin[a];
        put_header(stream, c->edge_count, start);
        BitStream bits(stream);
        const LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next)
            if (!write_direction_code(e->increment, bits)) return false;
        bits.pad();
    }
    return true;
}

int cube_read(FILE* stream) {
    if (arena.component_count <= native_file.component_offset) {
        complain("!CUBE section before any component");
        return 0;
    }
    int32_t n;
    // The room is worked out in 64 bits and leaves one bead slot free behind the record.
    if (!read_counts(stream, static_cast<int64_t>(arena.bead_capacity) - arena.bead_count - 1, &n)) return 0;
    double (*points)[3] = arena.bead_pos + arena.bead_count;
    if (!read_start(stream, points[0]) || !read_walk(stream, points, n)) {
        complain("!bad CUBE record");
        return 0;
    }
    // The points were read straight into the slots behind the last bead in use. The count moves
    // only now, so a record that fails leaves bead_count and the component as they were.
    arena.bead_count += n;
    const int c = arena.component_count - 1;
    arena.components[c].last = arena.bead_count - 1;
    relink_component(c);
    return 1;
}

// The count is stored once the header has passed and before the points are read, so it may already
// be set when the result is false.
bool cube_read_walk(int32_t* count, FILE* stream, double (*points)[3], int32_t maximum) {
    // The fifth byte stays zero and ends the string for the "bad tag" message.
    char tag[5] = {};
    if (fread(tag, 1, 4, stream) != 4) return false;
    if (std::memcmp(tag, "CUBE", 4) != 0) {
        fprintf(stderr, "bad tag >%s<\n", tag);
        return false;
    }
    int32_t n;
    if (!read_counts(stream, maximum, &n)) return false;
    *count = n;
    return read_start(stream, points[0]) && read_walk(stream, points, n);
}

// ---- the CSV dump

bool lattice_csv_dump(LatticeKnot& knot, const std::string& path) {
    SafeFile file;
    if (!file.open(path)) return false;
    FILE* f = file.stream();
    const LatticePartners partners = lattice_partners(knot);
    // The partner lists are indexed by an edge's current position. A position past the end of the
    // list and a null entry both give -1.
    auto partner_id = [](const std::vector<LatticeEdge*>& list, const LatticeEdge* e) {
        const size_t k = static_cast<size_t>(e->index);
        return k < list.size() && list[k] ? list[k]->id : -1;
    };
    fputs("ID, component, xstart, ystart, zstart, direction, locpool, prev, next, tclasp, parsite\n", f);
    for (const LatticeComponent* c = knot.first; c; c = c->next) {
        const LatticeEdge* e = c->first;
        // IDs stay fixed while edges change places in the array, so prev, next and the partners
        // are given as IDs; locpool is the current position.
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next)
            fprintf(f, "%d, %d, %d, %d, %d, %s, %d, %d, %d, %d, %d\n", e->id, c->index,
                    e->start[0] - knot.origin[0], e->start[1] - knot.origin[1], e->start[2] - knot.origin[2],
                    kLatticeDirectionNames[e->direction], e->index, e->prev->id, e->next->id,
                    partner_id(partners.tclasp, e), partner_id(partners.parsite, e));
    }
    return file.finish(true);
}
