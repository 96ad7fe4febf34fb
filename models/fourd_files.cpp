// Surface files of the 4-D model (binary ".4ds" and text) and the polytope
// files "%dcell.ascii".
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/messages.h"
#include "core/safe_file.h"
#include "core/parameters.h"
#include "core/util/byte_io.h"
#include "core/util/numeric.h"
#include "core/util/strings.h"
#include "models/fourd.h"
#include "render/draw.h"
#include "render/geometry_sink.h"

// Moves the spun surface and the polytopes between disk and memory. Both surface loaders turn each
// record into 16 doubles, get room in spin4d, fill the records, set the record count and only then
// finish the load, which reprojects the new corners. The binary form is an 8-byte header followed
// by fixed-size big-endian records, so a file's length can be checked against its count. Polytopes
// are kept in polytope_cache under their index and drawn edge by edge on every call.
PolytopeCache polytope_cache;

namespace {

constexpr uint32_t kMagic = 0x59573444;   // "YW4D"
constexpr uint32_t kLoadedColour = 0xFFAA8844;
// Four corners of four 32-bit floats: 4 * 4 * 4 = 64 bytes.
constexpr int64_t kRecordBytes = 64;

// Room for COUNT records; false (the array empty) when there is none.
bool make_room(int64_t count) {
    Spin4dState& s = spin4d;
    // The array is never shrunk to a smaller load: 10 records read into room for 500 leave its
    // size at 500 and s.records at 10. The size is therefore capacity, not the number of valid
    // records.
    if (count <= static_cast<int64_t>(s.spun.size())) return true;
    message_printf("getting memory for %d SpinSegment4ds\n", static_cast<int>(count));
    // The old storage is let go before the larger request, so the two need not exist together. The
    // old records are lost even if the request then fails.
    s.spun.clear();
    s.spun.shrink_to_fit();
    try {
        s.spun.assign(static_cast<size_t>(count), SpinSegment4d{});
    } catch (const std::bad_alloc&) {
        s.spun.clear();
        s.records = 0;
        complain("!can't get memory for spin segments");
        return false;
    }
    return true;
}

// Runs last in both loaders, once corners and s.records are set, because the files hold only 4-D
// corners and the projected ones must be made from them. Mode 2 makes draw_4d_scene choose the
// spun surface, and the cleared suspension_valid makes draw_suspension spin again before it draws.
void complete_load(const char* name) {
    Spin4dState& s = spin4d;
    message_printf("data loaded from file `%s'!!!!!!!!**!!\n", name);
    s.respin_needed = 0;
    s.mode = 2;
    s.suspension_valid = 0;
    draw_state.show_flags = kShowFourD;
    draw_state.fourd_knot = 1;
    s.spun_valid = 1;
    s.loaded_from_file = 1;
    params.dirty = 1;
    reproject_spun_segments();
}

void new_record(SpinSegment4d& r, const double* values) {
    // The array is reused between loads, so the whole record is reset first; otherwise fields not
    // set here would keep values from an earlier surface.
    r = SpinSegment4d{};
    for (int c = 0; c < 4; c++)
        for (int k = 0; k < 4; k++) r.corner[c][k] = values[4 * c + k];
    r.colour = kLoadedColour;
    r.visible = 1;
}

}  // namespace

void save_4ds(const char* file) {
    const Spin4dState& s = spin4d;
    char name[kWordSize + 8];
    snprintf(name, sizeof name, "%s", *file ? file : "surface");
    append_suffix(".4ds", name);
    SafeFile out;
    if (!out.open(name)) return;
    FILE* f = out.stream();
    const uint32_t magic = kMagic;
    // The count in the header must equal the records really written, as load_4ds rejects a file
    // whose length disagrees with it.
    const int n = std::min<int>(s.records, static_cast<int>(s.spun.size()));
    const uint32_t count = static_cast<uint32_t>(n);
    write_be_u32(&magic, f);
    write_be_u32(&count, f);
    // Each corner goes out as x, y, z, then w, the order load_4ds reads. Colour and visibility are
    // not written, and the doubles are narrowed to 32-bit floats.
    for (int i = 0; i < n; i++)
        for (int c = 0; c < 4; c++) {
            write_be_vec3d_as_f32(s.spun[i].corner[c], f);
            write_be_f32_from_double(&s.spun[i].corner[c][3], f);
        }
    if (out.finish(true)) message_printf("Data saved to file `%s'.\n", name);
}

static void load_4ds_text(const char* name) {
    FILE* f = find_file_open(name, "r");
    if (!f) return;
    // Rows are gathered here first, so a malformed line ends the load with the current surface
    // untouched.
    std::vector<std::array<double, 16>> rows;
    std::string line;
    char buffer[4096];
    bool bad = false;
    while (!bad && fgets(buffer, sizeof buffer, f)) {
        line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty()) continue;
        const StringList words = str_split(" ", line, true);
        const int count = static_cast<int>(words.size());
        if (count < 12) {
            complain_printf("!expecting at least 12 coordinates, found %d", count);
            bad = true;
        } else if (count != 16) {
            complain_printf("!inappropriate number of coordinates (%d)", count);
            bad = true;
        } else {
            std::array<double, 16> row{};
            for (int k = 0; k < 16; k++) row[k] = std::strtod(words[k].c_str(), nullptr);
            rows.push_back(row);
        }
    }
    fclose(f);
    if (bad) return;
    Spin4dState& s = spin4d;
    if (!make_room(static_cast<int64_t>(rows.size()))) {
        s.records = 0;
        return;
    }
    for (size_t i = 0; i < rows.size(); i++) new_record(s.spun[i], rows[i].data());
    s.records = static_cast<int>(rows.size());
    complete_load(name);
}

void load_4ds(const char* name) {
    if (!*name) {
        complain("!needs a file name");
        return;
    }
    if (has_suffix_nocase(".txt", name)) {
        load_4ds_text(name);
        return;
    }
    FILE* f = find_file_open(name, "rb");
    if (!f) return;
    uint32_t magic = 0, count = 0;
    if (!read_be_u32(&magic, f) || magic != kMagic) {
        complain("!bad magic number");
        fclose(f);
        return;
    }
    // The result needs no test of its own: a file cut off inside the header is 4 to 7 bytes long,
    // which can't equal 8 plus a multiple of 64.
    read_be_u32(&count, f);
    // The count must fit the signed record count and the file itself.
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    // Three records need 8 + 3 * 64 = 200 bytes. Testing this before make_room keeps a false count
    // from asking for memory or discarding the present surface. The last seek returns to the first
    // record, just past the header.
    if (count > static_cast<uint32_t>(INT32_MAX) ||
        size != 8 + kRecordBytes * static_cast<int64_t>(count) || fseek(f, 8, SEEK_SET) != 0) {
        complain_printf("!the record count %u does not match the size of `%s'", count, name);
        fclose(f);
        return;
    }
    Spin4dState& s = spin4d;
    if (!make_room(count)) {
        s.records = 0;
        fclose(f);
        return;
    }
    const int n = static_cast<int>(count);
    const bool report = params.verbose >= 3;
    for (int i = 0; i < n; i++) {
        double values[16];
        for (int c = 0; c < 4; c++) {
            read_be_vec3f_as_double(&values[4 * c], f);
            read_be_f32_to_double(&values[4 * c + 3], f);
        }
        SpinSegment4d& r = s.spun[i];
        new_record(r, values);
        // A record whose first two values both round to 12345 is a marker, and its third value
        // becomes the visible byte. A third value of 4 gives code 4, which draw_path_style reads
        // as a bead at the next record.
        if (nint(values[0]) == 12345 && nint(values[1]) == 12345) {
            r.visible = static_cast<unsigned char>(nint(values[2]));
            if (report) message_printf("%d:%d  ", i, r.visible);
        }
    }
    fclose(f);
    s.records = n;
    complete_load(name);
}

// Polytope files: the five regular polytopes of index 0 to 5 by the number
// of their cells.
static const int kCells[] = {5, 8, 16, 24, 120, 600, 108, 109};

static void empty_polytope() {
    PolytopeCache& p = polytope_cache;
    p.loaded = false;
    p.vertices.clear();
    p.edges.clear();
}

// Takes one whole line, ignoring whatever follows the number. End of file, a line without a
// number, zero, a negative count and one above LIMIT all give false.
static bool read_count(FILE* f, int* value, int limit) {
    char line[102];
    return fgets(line, sizeof line, f) && sscanf(line, "%d", value) == 1 && *value > 0 && *value <= limit;
}

void load_cell_file(int index) {
    PolytopeCache& p = polytope_cache;
    if (index < 0 || index > 7) return;
    if (index != p.index) {
        // The index is stored before the file is opened, so a missing or incomplete file is not
        // tried again at every redraw. Asking for another index and then coming back does retry
        // it.
        p.index = index;
        empty_polytope();
        char name[32];
        snprintf(name, sizeof name, "%dcell.ascii", kCells[index]);
        FILE* f = find_file_open(name, "r");
        if (!f) return;
        char line[102];
        int v = 0, e = 0;
        bool ok = read_count(f, &v, 10000);
        for (int i = 0; ok && i < v; i++) {
            // A line "1 0 0 0" is stored as {0, 0, 0, 1}, with w last as in the surface corners.
            std::array<double, 4> q{};   // the file gives w first
            ok = fgets(line, sizeof line, f) && sscanf(line, "%lf%lf%lf%lf", &q[3], &q[0], &q[1], &q[2]) == 4;
            if (ok) p.vertices.push_back(q);
        }
        ok = ok && read_count(f, &e, 100000);
        for (int i = 0; ok && i < e; i++) {
            int a = 0, b = 0;
            ok = fgets(line, sizeof line, f) && sscanf(line, "%d%d", &a, &b) == 2;
            if (!ok) break;
            // A bad end is replaced by vertex 0, which exists because read_count accepts only
            // counts above 0. This keeps the lookups in the drawing loop within the array.
            if (a < 0 || a >= v) {
                complain_printf("!bad value of %d found for a!", a);
                a = 0;
            }
            if (b < 0 || b >= v) {
                complain_printf("!bad value of %d found for b!", b);
                b = 0;
            }
            p.edges.push_back({a, b});
        }
        fclose(f);
        if (!ok) {
            complain_printf("!the polytope file `%s' is incomplete", name);
            empty_polytope();
            return;
        }
        if (params.Debug) {
            double m[4] = {0, 0, 0, 0};
            for (const auto& q : p.vertices)
                for (int k = 0; k < 4; k++) m[k] += q[k] / v;
            printf("loaded %d-cell, centre of mass is (%f, %f, %f, %f)\n", kCells[index], m[0], m[1], m[2], m[3]);
        }
        p.loaded = true;
    }
    if (!p.loaded) return;
    for (const auto& edge : p.edges) draw_4d_edge(p.vertices[edge[0]].data(), p.vertices[edge[1]].data());
}

// Only the two ends are projected and the cylinder between them is straight, even under a
// projection such as the Hopf mapping that would bend the edge.
void draw_4d_edge(const double* a, const double* b) {
    double pa[3], pb[3];
    project_4d_to_3d(pa, a);
    project_4d_to_3d(pb, b);
    draw_straight_cylinder(pa, pb, params.cradius);
}
