// Graph files and the graph's coordinate listing.
//
// A graph file is little-endian and has no header: the vertex count n
// (signed 32 bits); then, in the matrix form, n^2 unsigned 16-bit entries of
// which the first n (n - 1) / 2 are the packed triangle (the rest are written
// as 0 and never read), or, in the list form, per vertex a signed 16-bit
// count c and c list entries; then n x 3 doubles. The file does not say
// which form it holds: it is read in the representation in force.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "model/arena.h"
#include "model/transform.h"
#include "models/graph.h"

namespace {

// Entries written or read per block.
constexpr size_t kBlockEntries = 1 << 15;

// Shifts fix the byte order whatever the machine uses: 0x1014 goes out as 14 10.
void put_u16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put_u32(std::vector<unsigned char>& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>((v >> (8 * k)) & 0xFF));
}

// The bits are copied as an integer, so the double comes back exactly.
void put_f64(std::vector<unsigned char>& out, double d) {
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<unsigned char>((v >> (8 * k)) & 0xFF));
}

uint16_t get_u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t get_u32(const unsigned char* p) {
    // Each byte is widened before the shift, since a top byte of 0x80 or more moved by 24 would
    // overflow an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

double get_f64(const unsigned char* p) {
    uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v |= static_cast<uint64_t>(p[k]) << (8 * k);
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// Writes the buffer when it is full enough, or always with FLUSH.
void drain(std::vector<unsigned char>& buffer, FILE* f, bool flush = false) {
    if (!flush && buffer.size() < 2 * kBlockEntries) return;
    if (!buffer.empty()) fwrite(buffer.data(), 1, buffer.size(), f);
    buffer.clear();
}

void write_graph_file(FILE* f) {
    const int n = arena.bead_count;
    const int stored = std::min(n, graph.vertices);
    std::vector<unsigned char> out;
    // Drained after each entry, list or position, the buffer passes 65536 bytes by at most 23, so
    // it does not grow beyond this reserve.
    out.reserve(2 * kBlockEntries + 64);
    put_u32(out, static_cast<uint32_t>(n));
    if (graph.representation == kAdjacencyMatrix) {
        // Walking i and then j > i gives the order of packed_index, so the entries can be read
        // straight back into the store. Beads beyond it are written as not adjacent.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                put_u16(out, graph_adjacent(i, j) ? 1 : 0);
                drain(out, f);
            }
        // The rest of the n^2 entries carry no meaning.
        const int64_t rest = static_cast<int64_t>(n) * n - static_cast<int64_t>(n) * (n - 1) / 2;
        // Five vertices write 10 packed entries and 25 - 10 = 15 zeros, which the reader skips.
        for (int64_t k = 0; k < rest; ++k) {
            put_u16(out, 0);
            drain(out, f);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            // A bead the store does not know gets a count of 0; graph_list_of may return null for
            // it, but then the loop reads no slot.
            const int c = i < stored ? graph_list_count(i) : 0;
            put_u16(out, static_cast<uint16_t>(c));
            const uint16_t* slots = graph_list_of(i);
            for (int s = 0; s < c; ++s) put_u16(out, slots[s]);
            drain(out, f);
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) put_f64(out, arena.bead_pos[i][k]);
        drain(out, f);
    }
    drain(out, f, true);
}

// Reads exactly COUNT bytes; false at a short read.
bool read_bytes(FILE* f, void* to, size_t count) { return fread(to, 1, count, f) == count; }

}  // namespace

void save_graph(SafeFile& file, const std::string& name) {
    FILE* f = file.stream();
    // Format 3 writes the positions as text, without the count or the edges, so it is not a form
    // that read_graph_file reads.
    if (params.sformat == 3) {
        for (int i = 0; i < arena.bead_count; ++i)
            fprintf(f, "%f %f %f\n", arena.bead_pos[i][0], arena.bead_pos[i][1], arena.bead_pos[i][2]);
        file.finish(true);
        return;
    }
    message_out(graph.representation == kAdjacencyMatrix ? "saving as adjacency maxtrix...\n"
                                                          : "saving as adjacency list...\n");
    write_graph_file(f);
    // The success message is printed only after finish succeeds.
    if (!file.finish(true)) return;
    message_printf("Graph saved to file `%s'.\n", name.c_str());
}

// Works in three stages: it checks the file's claims against its length, reads into local vectors,
// then exchanges them with the store and fills the arena. A file refused on the way leaves the
// present graph in place.
int read_graph_file(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) {
        complainf("can't open file `%s'", path);
        return 0;
    }
    // The closer runs on each return below, refusals included.
    struct Closer {
        FILE* f;
        ~Closer() { fclose(f); }
    } closer{f};
    auto refuse = [&](const std::string& why) {
        complain(format_text("!graph file `%s' %s, nothing loaded", path, why.c_str()));
        return 0;
    };
    struct stat info;
    // The checks below need a length known beforehand, which a pipe or device cannot give; fstat
    // asks about the file already open rather than the name.
    if (fstat(fileno(f), &info) != 0 || !S_ISREG(info.st_mode)) return refuse("is not a plain file");
    const int64_t size = info.st_size;
    unsigned char word[8];
    if (!read_bytes(f, word, 4)) return refuse("is too short for its vertex count");
    const int32_t n = static_cast<int32_t>(get_u32(word));
    if (n < 0) return refuse(format_text("gives a negative vertex count (%d)", n));
    // The arena keeps five beads beyond its capacity.
    if (n > INT32_MAX - 5) return refuse(format_text("gives too many vertices (%d)", n));
    const bool matrix = graph.representation == kAdjacencyMatrix;
    if (!matrix && n > kMaxListVertices)
        return refuse(format_text("has %d vertices; the adjacency list holds at most 4096", n));

    // Everything the file claims is checked against its length before the
    // store is made, and the store is made before anything changes.
    const int64_t positions_bytes = 24 * static_cast<int64_t>(n);
    const int64_t packed = static_cast<int64_t>(n) * (n - 1) / 2;
    std::vector<uint16_t> store;
    try {
        if (matrix) {
            // n^2 entries: n up to 2^31 keeps 2 n^2 within 64 bits.
            const unsigned __int128 wanted =
                4 + 2 * static_cast<unsigned __int128>(n) * static_cast<unsigned __int128>(n) + positions_bytes;
            // For n = 5 the file needs 4 + 50 + 120 = 174 bytes. Testing this before the resize
            // keeps a false count from asking for more memory than the file's length bears out;
            // extra bytes at the end are ignored.
            if (wanted > static_cast<unsigned __int128>(size))
                return refuse(format_text("is too short for %d vertices", n));
            store.resize(static_cast<size_t>(packed));
            std::vector<unsigned char> block(2 * kBlockEntries);
            for (int64_t k = 0; k < packed;) {
                const size_t count = static_cast<size_t>(std::min<int64_t>(kBlockEntries, packed - k));
                if (!read_bytes(f, block.data(), 2 * count)) return refuse("could not be read");
                for (size_t e = 0; e < count; ++e) store[static_cast<size_t>(k) + e] = get_u16(&block[2 * e]);
                k += static_cast<int64_t>(count);
            }
            // Skips the entries without meaning to reach the positions: 15 entries, 30 bytes, for
            // n = 5.
            const int64_t rest = static_cast<int64_t>(n) * n - packed;
            if (fseeko(f, static_cast<off_t>(2 * rest), SEEK_CUR) != 0) return refuse("could not be read");
        } else {
            // Filling with end marks closes lists of any length, since at most nine of the ten
            // slots are overwritten.
            store.assign(static_cast<size_t>(n) * kListSlots, kListEnd);
            int64_t used = 4;
            for (int i = 0; i < n; ++i) {
                if (used + 2 > size || !read_bytes(f, word, 2)) return refuse("is too short for its lists");
                // Read as signed, a stored 0xFFFF becomes -1 and is refused by the range test.
                const int c = static_cast<int16_t>(get_u16(word));
                used += 2;
                if (c < 0 || c > kMaxNeighbours)
                    return refuse(format_text("gives vertex %d a list of %d; at most 9 neighbours", i, c));
                unsigned char entries[2 * kMaxNeighbours];
                if (used + 2 * c > size || !read_bytes(f, entries, 2 * static_cast<size_t>(c)))
                    return refuse("is too short for its lists");
                used += 2 * c;
                for (int s = 0; s < c; ++s) {
                    const uint16_t e = get_u16(&entries[2 * s]);
                    // The end mark is refused on its own because with 4096 vertices its index
                    // part, 4095, would pass the range test and cut the list short. With five
                    // vertices 0x1004 passes as kind 1, neighbour 4, while 0x1005 is refused.
                    if (e == kListEnd || (e & kListIndexMask) >= n)
                        return refuse(format_text("gives vertex %d a neighbour outside the graph", i));
                    store[static_cast<size_t>(i) * kListSlots + s] = e;
                }
            }
            // List records vary in length, so the space for the positions can be tested only after
            // the last list.
            if (used + positions_bytes > size) return refuse(format_text("is too short for %d vertices", n));
        }
    } catch (const std::bad_alloc&) {
        complainf_int("!can't get memory for a graph of %d vertices", n);
        return 0;
    }
    std::vector<double> positions;
    try {
        positions.resize(3 * static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        complainf_int("!can't get memory for a graph of %d vertices", n);
        return 0;
    }
    std::vector<unsigned char> block(24 * 1024);
    for (int i = 0; i < n;) {
        const int count = std::min(n - i, 1024);
        if (!read_bytes(f, block.data(), 24 * static_cast<size_t>(count))) return refuse("could not be read");
        for (int v = 0; v < count; ++v)
            for (int k = 0; k < 3; ++k) positions[3 * static_cast<size_t>(i + v) + k] = get_f64(&block[24 * v + 8 * k]);
        i += count;
    }
    // This is the last step that can refuse; the store is exchanged after it, so a failure here
    // still keeps the old graph.
    if (!arena_reserve(n, 0)) return 0;

    if (matrix) {
        graph.matrix.swap(store);
        graph.list = std::vector<uint16_t>();
    } else {
        graph.list.swap(store);
        graph.matrix = std::vector<uint16_t>();
    }
    // packed_index depends on this count, so it has to change together with the vectors.
    graph.vertices = n;
    clear_arena_for_new_knot();
    arena.bead_count = n;
    for (int b = 0; b < n; ++b) {
        arena.bead_prev[b] = arena.bead_next[b] = b;
        for (int k = 0; k < 3; ++k) arena.bead_pos[b][k] = positions[3 * static_cast<size_t>(b) + k];
    }
    message_printf("Graph loaded from `%s'.\n", path);
    // Called once the positions are in place; the optional fit and centring then work on the
    // loaded beads.
    knot_changed();
    if (params.afflag) fit_to_default(true, params.afsize);
    if (params.afcentre) centre_knot_default();
    return 1;
}

int print_graph_coords(const char* name, int to_file) {
    SafeFile file;
    // A file that cannot be opened ends the call before any vertex is printed.
    if (to_file && !file.open(name)) return 0;
    const bool list = graph.representation == kAdjacencyList;
    for (int i = 0; i < arena.bead_count; ++i) {
        const double* p = arena.bead_pos[i];
        std::string line = format_text("%4d: %4g %4g %4g : ", i, p[0], p[1], p[2]);
        if (list) {
            // Without a list the pointer is null and the count 0, so the loop leaves it alone.
            const uint16_t* slots = graph_list_of(i);
            const int c = graph_list_count(i);
            for (int s = 0; s < c; ++s) line += format_text("%d ", slots[s] & kListIndexMask);
        }
        line += "\n";
        message_out(line);
        // The file gets the bare coordinates, without the vertex number or the neighbours shown in
        // the message output.
        if (to_file) fprintf(file.stream(), "%4g %4g %4g\n", p[0], p[1], p[2]);
    }
    if (!to_file) return 1;
    if (!file.finish(true)) return 0;
    message_printf("Data written to file `%s'.\n", name);
    return 1;
}
