// The CELT section of the native knot file: a Celtic design beside the knot.
//
// After the tag and a 32-bit length come the grid kind and its body, all
// big-endian, reals as 32-bit floats. A regular grid ("grid", "Grid",
// "AGrd"; the number 1 is read as "grid") stores its size, for "AGrd" two
// vectors, for "Grid" and "AGrd" its layout and inner radius, then one break
// byte per cell; its geometry is rebuilt on reading. A "Mesh" stores its
// cell count and every cell in 69 bytes: four times a corner and the number
// of the neighbour across the edge that starts there (-1 for none), the
// four side bytes and the break byte. Break byte: bit i the secondary break
// at edge i, bit 4 + i the primary break on it; 255 an inactive cell.
//
// A section is read whole and checked against its length before anything
// changes: a damaged one is reported and skipped, and the grid stays.
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "construct/celtic.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/byte_io.h"
#include "core/view_hooks.h"
#include "model/native_file.h"

namespace {

constexpr size_t kMeshCellBytes = 69;

uint8_t break_byte(const CelticCell& c) {
    if (!c.active) return 255;
    uint8_t b = 0;
    for (int i = 0; i < 4; ++i) {
        if (c.sbreak[i]) b |= static_cast<uint8_t>(1 << i);
        if (c.pbreak[i]) b |= static_cast<uint8_t>(1 << (4 + i));
    }
    return b;
}

// Sets the breaks of one byte (never clears them); a primary break goes on
// the neighbour's side of the edge too.
void apply_break_byte(CelticCell& c, uint8_t b) {
    if (params.verbose >= 7) message_printf("breaklines %d\n", b);
    if (b == 255) {
        c.active = 0;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (b & (1 << i)) c.sbreak[i] = 1;
        if (b & (1 << (4 + i))) {
            c.pbreak[i] = 1;
            if (c.nb[i]) c.nb[i]->pbreak[c.side[i]] = 1;
        }
    }
}

struct Bytes {
    const std::vector<uint8_t>& data;
    size_t at;
    bool left(size_t n) const { return data.size() - at >= n; }
    uint32_t u32() {
        const uint32_t v = (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) |
                           uint32_t(data[at + 3]);
        at += 4;
        return v;
    }
    double f32() {
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
};

void refuse(const std::string& why) { complain("!damaged CELT section (" + why + "), skipped; the design stays"); }

// A regular grid's body after the kind; false after reporting.
bool read_grid_body(Bytes& in, uint32_t kind) {
    const size_t header = kind == kCelticAGrid ? 40 : kind == kCelticCircGrid ? 16 : 8;
    if (!in.left(header)) {
        refuse("too short for its kind");
        return false;
    }
    const uint32_t nrows = in.u32(), ncols = in.u32();
    double a[3] = {1, 0, 0}, b[3] = {0, 1, 0};
    if (kind == kCelticAGrid)
        for (double* v : {a, b})
            for (int k = 0; k < 3; ++k) v[k] = in.f32();
    uint32_t layout = kCelticRect;
    double inner = 0;
    if (kind != kCelticRectGrid) {
        layout = in.u32();
        inner = in.f32();
        if (layout != kCelticRect && layout != kCelticCirc) {
            refuse("layout neither RECT nor CIRC");
            return false;
        }
    }
    const uint64_t count = uint64_t{nrows} * uint64_t{ncols};
    if (nrows > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
        ncols > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) || in.data.size() - in.at != count) {
        refuse("grid size does not match the length");
        return false;
    }
    if (!celtic_make_grid(static_cast<int32_t>(ncols), static_cast<int32_t>(nrows), layout, 4, inner, -1))
        return false;
    std::memcpy(celtic.vector_a, a, sizeof a);
    std::memcpy(celtic.vector_b, b, sizeof b);
    for (CelticCell& c : celtic.cells) apply_break_byte(c, in.data[in.at++]);
    return true;
}

// A mesh body after the kind; false after reporting.
bool read_mesh_body(Bytes& in, bool from_stream) {
    if (!in.left(4)) {
        refuse("too short for its kind");
        return false;
    }
    const uint32_t raw = in.u32();
    const int32_t count = static_cast<int32_t>(raw);
    if (count < 1) {
        complain_printf("!bad value of %d for number of cells\n", count);
        return false;
    }
    if (in.data.size() - in.at != uint64_t{raw} * kMeshCellBytes) {
        refuse("cell count does not match the length");
        return false;
    }
    if (from_stream) message_out("using new method\n");
    // Every number is checked before the grid is touched.
    for (size_t i = 0, at = in.at; i < raw; ++i, at += kMeshCellBytes) {
        for (int e = 0; e < 4; ++e) {
            Bytes field{in.data, at + 16 * e + 12};
            const int32_t n = static_cast<int32_t>(field.u32());
            if (n < -1 || n >= count) {
                refuse("neighbour number out of range");
                return false;
            }
            if (in.data[at + 64 + e] > 3) {
                refuse("side value above 3");
                return false;
            }
        }
    }
    std::vector<CelticCell> cells;
    try {
        cells.resize(raw);
    } catch (const std::bad_alloc&) {
        complain("!Can't get memory!");
        return false;
    }
    const bool diagnostics = params.verbose >= 7;
    if (diagnostics) message_printf("Ncells = %d\n", count);
    std::vector<uint8_t> breaks(raw);
    for (uint32_t i = 0; i < raw; ++i) {
        CelticCell& c = cells[i];
        if (diagnostics) message_printf("cell %d: \n", static_cast<int>(i));
        for (int e = 0; e < 4; ++e) {
            for (int k = 0; k < 3; ++k) c.corner[e][k] = in.f32();
            const int32_t n = static_cast<int32_t>(in.u32());
            c.nb[e] = n >= 0 ? &cells[static_cast<size_t>(n)] : nullptr;
            if (params.verbose >= 10) message_printf("  %.2f,%.2f,%.2f ", c.corner[e][0], c.corner[e][1], c.corner[e][2]);
            if (diagnostics) message_printf("%d ", n);
        }
        if (diagnostics) message_out("\n");
        for (int e = 0; e < 4; ++e) {
            c.side[e] = static_cast<int8_t>(in.data[in.at++]);
            if (diagnostics) message_printf("%d ", c.side[e]);
        }
        breaks[i] = in.data[in.at++];
        celtic_cell_centre(c);
        c.active = 1;
        c.index = i;
        c.prev = i > 0 ? &cells[i - 1] : nullptr;
        c.next = i + 1 < raw ? &cells[i + 1] : nullptr;
    }
    // The primary breaks of a byte reach the neighbours, so every cell is
    // linked before any byte is applied.
    for (uint32_t i = 0; i < raw; ++i) apply_break_byte(cells[i], breaks[i]);
    celtic.kind = kCelticMesh;
    celtic_install_cells(std::move(cells));
    return true;
}

void after_reading() {
    if (graphics_enabled()) {
        make_view_current();
        post_view_redisplay();
    }
}

}  // namespace

void put_be_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void put_be_f32(std::vector<uint8_t>& out, double v) {
    const float f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put_be_u32(out, bits);
}

std::vector<uint8_t> celt_payload() {
    std::vector<uint8_t> out;
    CelticDesigner& d = celtic;
    if (d.cells.empty()) return out;
    if (d.kind == kCelticMesh) {
        // Neighbours are written by their place in the list.
        for (size_t i = 0; i < d.cells.size(); ++i) d.cells[i].index = static_cast<uint32_t>(i);
        put_be_u32(out, kCelticMesh);
        put_be_u32(out, static_cast<uint32_t>(d.cells.size()));
        for (const CelticCell& c : d.cells) {
            for (int e = 0; e < 4; ++e) {
                for (int k = 0; k < 3; ++k) put_be_f32(out, c.corner[e][k]);
                put_be_u32(out, c.nb[e] ? c.nb[e]->index : 0xffffffffu);
            }
            for (int e = 0; e < 4; ++e) out.push_back(static_cast<uint8_t>(c.side[e]));
            out.push_back(break_byte(c));
        }
        return out;
    }
    put_be_u32(out, d.kind);
    put_be_u32(out, static_cast<uint32_t>(d.nrows));
    put_be_u32(out, static_cast<uint32_t>(d.ncols));
    if (d.kind == kCelticAGrid)
        for (const double* v : {d.vector_a, d.vector_b})
            for (int k = 0; k < 3; ++k) put_be_f32(out, v[k]);
    if (d.kind != kCelticRectGrid) {
        put_be_u32(out, d.layout);
        put_be_f32(out, d.inner_radius);
    }
    for (const CelticCell& c : d.cells) out.push_back(break_byte(c));
    return out;
}

void write_celt_section(FILE* stream) {
    const std::vector<uint8_t> payload = celt_payload();
    if (payload.empty()) return;
    fwrite("CELT", 1, 4, stream);
    const uint32_t length = static_cast<uint32_t>(payload.size());
    write_be_u32(&length, stream);
    fwrite(payload.data(), 1, payload.size(), stream);
}

int read_celt_section(FILE* stream) {
    celtic_clear_strands();
    celtic.current_cell = celtic.previous_cell = nullptr;
    uint32_t length = 0;
    if (!read_be_u32(&length, stream)) {
        complain("!end of data before end of file");
        return 0;
    }
    if (!section_length_fits(stream, "CELT", length, std::numeric_limits<int32_t>::max())) return 0;
    std::vector<uint8_t> payload(length);
    if (length > 0 && fread(payload.data(), 1, length, stream) != length) {
        complain("!end of data before end of file");
        return 0;
    }
    if (length < 4) {
        refuse("no room for its kind");
        return 1;
    }
    Bytes in{payload, 0};
    const uint32_t kind = in.u32();
    bool ok;
    if (kind == 1 || kind == kCelticRectGrid || kind == kCelticCircGrid || kind == kCelticAGrid) {
        ok = read_grid_body(in, kind == 1 ? kCelticRectGrid : kind);
    } else if (kind == kCelticMesh) {
        ok = read_mesh_body(in, false);
    } else {
        complain_printf("!Unknown file format in CELT section, skipping %d bytes.\n", static_cast<int>(length - 4));
        return 1;
    }
    if (!ok) return 1;
    celtic.kind = kind == 1 ? kCelticRectGrid : kind;
    after_reading();
    return 1;
}

int read_celt_mesh(const std::vector<uint8_t>& chunk) {
    celtic_clear_strands();
    celtic.current_cell = celtic.previous_cell = nullptr;
    if (chunk.size() < 8) {
        complain("!unknown mesh type");
        return 0;
    }
    Bytes in{chunk, 4};
    if (in.u32() != kCelticMesh) {
        complain("!unknown mesh type");
        return 0;
    }
    if (!read_mesh_body(in, true)) return 0;
    celtic.kind = kCelticMesh;
    after_reading();
    return 1;
}
