#include "export/stl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/byte_io.h"
#include "core/util/fixed_text.h"
#include "core/util/numeric.h"
#include "core/util/row_pool.h"
#include "core/values.h"
#include "core/version.h"
#include "export/file_buffer.h"
#include "export/fix_twist.h"
#include "export/surface_export.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "render/draw.h"

StlOptions stl_options;

namespace {

StlOptions& o = stl_options;

constexpr const char* kFlavourNames[5] = {"", "ASCII", "Binary", "", "Colour"};

// The 80 bytes of a binary file's header: who wrote it and when on one
// line, then line feeds, and a form feed in the last byte. A reader that
// types the header out sees one line; no byte is a NUL or a carriage return.
void write_binary_header(FILE* f) {
    char stamp[kDateTextSize];
    utc_timestamp(stamp);
    char text[256];
    snprintf(text, sizeof text, "%s %s %s\n", kProgramName, kProgramWebAddress, stamp);
    char header[80];
    memset(header, '\n', sizeof header);
    memcpy(header, text, std::min(strlen(text) + 1, sizeof header - 1));
    for (char& c : header)
        if (c == '\r' || c == '\0') c = '\n';
    header[79] = '\f';
    fwrite(header, 1, 80, f);
}

// A float's four bytes, lowest first, by shifts (the same on every host).
void store_le_f32(unsigned char* at, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// The colour of the component being drawn in 5:5:5, bit 15 marking it.
uint16_t colour_attribute() {
    const int c = quad.component;
    const double* rgb = c >= 0 && c < arena.component_count ? arena.components[c].rgb : nullptr;
    auto channel = [&](int k) {
        return static_cast<uint16_t>(std::clamp(rgb ? nint(31 * rgb[k]) : 0, 0, 31));
    };
    return static_cast<uint16_t>(0x8000 | channel(0) << 10 | channel(1) << 5 | channel(2));
}

void report_ordering(const char* before, const char* after) {
    message_out(before);
    if (o.ordering == 2) message_out("C");
    message_out(after);
}

void set_ordering(const char* word) {
    if (abbrev_match_nocase(word, "cw"))
        o.ordering = 1;
    else if (abbrev_match_nocase(word, "ccw"))
        o.ordering = 2;
    else {
        complain("!Unknown option, choose from CW or CCW.");
        return;
    }
    report_ordering("Vertex ordering set to ", "CW as seen from outside.\n");
}

void set_flavour(const char* word) {
    static const struct {
        const char* word;
        uint32_t flavour;
        const char* report;
    } kFlavours[] = {{"ascii", 1, "ASCII.\n"},
                     {"binary", 2, "binary.\n"},
                     {"colour", 4, "colour.\n"},
                     {"color", 4, "colour.\n"}};
    for (const auto& f : kFlavours) {
        if (!abbrev_match_nocase(word, f.word)) continue;
        o.flavour = f.flavour;
        message_out("StL flavour set to ");
        message_out(f.report);
        return;
    }
    complain("!unknown option, choose from ascii, binary, or colour");
}

}  // namespace

void stl_options_reset() {
    o.flavour = 1;
    o.ordering = 2;
    o.scale = 1.0;
    o.margin = 0.5;
    o.show_bounds = 0;
    o.text_threads = 0;
}

void stl_set_origin(Vec3 maximum) {
    Vec3 minimum;
    knot_bounding_box(maximum, minimum);
    const double pad = params.cyl_rad + o.margin;
    for (int k = 0; k < 3; ++k) {
        o.origin[k] = minimum[k] - pad;
        maximum[k] += pad;
    }
}

namespace {

// A facet's unit normal, the zero vector for a facet of no area.
inline void facet_normal(const double* a, const double* b, const double* c, double* n) {
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = ab[1] * ac[2] - ab[2] * ac[1];
    n[1] = ab[2] * ac[0] - ab[0] * ac[2];
    n[2] = ab[0] * ac[1] - ab[1] * ac[0];
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length != 0) {
        const double inverse = 1 / length;
        for (int k = 0; k < 3; ++k) n[k] *= inverse;
    }
}

// A binary record: the normal and the three vertices as single floats,
// then the attribute word, 50 bytes at RECORD.
inline void put_record(unsigned char* record, const double* n, const double* a, const double* second,
                       const double* third, uint16_t attribute) {
    unsigned char* at = record;
    for (const double* p : {n, a, second, third})
        for (int k = 0; k < 3; ++k, at += 4) store_le_f32(at, static_cast<float>(p[k]));
    at[0] = static_cast<unsigned char>(attribute);
    at[1] = static_cast<unsigned char>(attribute >> 8);
}

// The binary records, and the ASCII text made on one thread, on their way
// to the file.
FileBuffer records;

// An ASCII facet's vertex line, "vertex %f %f %f\n", for the point whose
// bits are KEY. Every point of the tube is a corner of four quads and of
// six facets, so its line is made once and then copied while it stays in
// a table of lines.
struct VertexLine {
    uint64_t key[3];
    uint32_t length;   // 0: empty
    char text[68];     // kFixedLine bytes are always copied
};
constexpr size_t kFixedLine = 64;
// Lines of numbers below 2^31 fit in kFixedLine bytes (each at most 18
// characters); larger numbers are made afresh every time.
constexpr double kShort = 0x1p31;
constexpr int kTableBits = 9;
struct alignas(64) VertexLineTable {   // one a thread, on lines of its own
    VertexLine lines[1 << kTableBits];
};

char* put_vertex_text(char* at, const double* p) {
    memcpy(at, "vertex ", 7);
    at = put_fixed6_row(at + 7, p, 3);
    *at++ = '\n';
    return at;
}

// The place of P's line in a table.
size_t vertex_slot(const double* p) {
    uint64_t key[3];
    memcpy(key, p, sizeof key);
    const uint64_t mixed = (key[0] ^ (key[1] * 0x9E3779B97F4A7C15u) ^ (key[2] * 0xC2B2AE3D27D4EB4Fu)) * 0x9E3779B97F4A7C15u;
    return mixed >> (64 - kTableBits);
}

// The line of P from SLOT of TABLE, made there unless it is there; short
// lines only.
const VertexLine& vertex_line_at(VertexLineTable& table, size_t slot, const double* p) {
    VertexLine& line = table.lines[slot];
    if (line.length != 0 && memcmp(line.key, p, sizeof line.key) == 0) return line;
    memcpy(line.key, p, sizeof line.key);
    line.length = static_cast<uint32_t>(put_vertex_text(line.text, p) - line.text);
    return line;
}

// The most one facet's text takes: its fixed words and twelve numbers.
constexpr size_t kFacetTextMost = 128 + 12 * kFixedTextMost;

// A facet's first two lines, with the normal N, and its last two.
char* put_facet_head(char* at, const double* n) {
    memcpy(at, "facet normal ", 13);
    at = put_fixed6_row(at + 13, n, 3);
    memcpy(at, "\nouter loop\n", 12);
    return at + 12;
}
char* put_facet_tail(char* at) {
    memcpy(at, "endloop\nendfacet\n", 17);
    return at + 17;
}

// One facet's text as printf would write it, at AT; returns the end. N is
// the normal, POINTS the vertices in file order.
char* put_facet_text(char* at, const double* n, const double* const* points) {
    at = put_facet_head(at, n);
    for (int i = 0; i < 3; ++i) at = put_vertex_text(at, points[i]);
    return put_facet_tail(at);
}

// The same from the vertices' LINES, in file order.
char* put_facet_lines(char* at, const double* n, const VertexLine* const* lines) {
    at = put_facet_head(at, n);
    for (int i = 0; i < 3; ++i) {
        memcpy(at, lines[i]->text, kFixedLine);
        at += lines[i]->length;
    }
    return put_facet_tail(at);
}

// The box of a quad's corners P, from LOW to HIGH.
inline void quad_box(const double (*p)[3], double* low, double* high) {
    for (int k = 0; k < 3; ++k) {
        low[k] = std::min(std::min(p[0][k], p[1][k]), std::min(p[2][k], p[3][k]));
        high[k] = std::max(std::max(p[0][k], p[1][k]), std::max(p[2][k], p[3][k]));
    }
}

// Whether the box from LOW to HIGH lies where vertex lines are short.
bool short_lines(const double* low, const double* high) {
    bool inside = true;
    for (int k = 0; k < 3; ++k) inside = inside && low[k] > -kShort && high[k] < kShort;
    return inside;
}

// The text of the two facets of the quad of corners P (room for two
// facets at AT); returns the end. The four corners' lines come from TABLE
// unless one would take another's place there or is too long to be kept
// (SHORT false: some corner's line may be).
[[gnu::always_inline]] inline char* put_quad_text(char* at, const double (*p)[3], bool short_enough,
                                                 VertexLineTable& table, bool clockwise) {
    // Both normals first: their square roots and divisions overlap.
    double n1[3], n2[3];
    facet_normal(p[0], p[1], p[2], n1);
    facet_normal(p[2], p[3], p[0], n2);
    size_t slots[4];
    for (int i = 0; i < 4; ++i) slots[i] = vertex_slot(p[i]);
    bool apart = short_enough;
    for (int i = 0; i < 4 && apart; ++i)
        for (int k = i + 1; k < 4; ++k) apart = apart && slots[i] != slots[k];
    if (apart) {
        const VertexLine* l[4];
        for (int i = 0; i < 4; ++i) l[i] = &vertex_line_at(table, slots[i], p[i]);
        const VertexLine* first[3] = {l[0], clockwise ? l[2] : l[1], clockwise ? l[1] : l[2]};
        const VertexLine* second[3] = {l[2], clockwise ? l[0] : l[3], clockwise ? l[3] : l[0]};
        return put_facet_lines(put_facet_lines(at, n1, first), n2, second);
    }
    const double* first[3] = {p[0], clockwise ? p[2] : p[1], clockwise ? p[1] : p[2]};
    const double* second[3] = {p[2], clockwise ? p[0] : p[3], clockwise ? p[3] : p[0]};
    return put_facet_text(put_facet_text(at, n1, first), n2, second);
}

// An ASCII file's text is made on several threads. The display pass hands
// each quad's corners to a batch; a full batch is cut into runs of
// neighbouring quads, each thread makes the text of one run at a time,
// after the text of its runs before, in a buffer of its own, and the runs
// go out in order. The text is a function of the corners alone, so the
// file is the same on any number of threads.
//
// The corners go to the batch past the caches: the threads that read the
// last batch hold its lines, and taking each back for writing would cost
// the display pass more than making the text. A thread's buffer is its
// own, so that its text stays in its cache: on 8 threads a thread's part
// of a batch (about 250 kB) fits a core's level-2 cache.
struct alignas(64) ThreadText {   // cache lines of its own: one thread writes it
    std::vector<char> bytes;
    size_t used = 0;
    VertexLineTable lines;
    // Room for N more bytes after the first USED, which are kept.
    char* room(size_t n) {
        if (used + n > bytes.size()) bytes.resize(std::max(2 * bytes.size(), used + n));
        return bytes.data() + used;
    }
};
struct alignas(16) QuadCorners {
    double p[4][3];
};
struct TextSpan {
    int thread;
    size_t begin, end;
};
constexpr int kBatchQuads = 4096, kRunQuads = 256, kRuns = kBatchQuads / kRunQuads;
struct AsciiBatch {
    int thread_count = 1;              // of this export; with one, no batch
    VertexLineTable lines;             // the vertex lines made without a batch
    std::vector<QuadCorners> quads;    // kBatchQuads once the first comes
    int count = 0;
    std::vector<ThreadText> threads;   // one a thread
};
AsciiBatch ascii_batch;

// The threads the text is made on: those asked for, else as many as pay.
int text_threads() {
    if (o.text_threads > 0) return o.text_threads;
    return std::min(processor_count(), 8);
}

// QUAD's corners P to the batch, without bringing the batch's lines into
// this thread's cache.
void store_corners(QuadCorners& quad_corners, const double (*p)[3]) {
#if defined(__SSE2__)
    double* to = &quad_corners.p[0][0];
    for (int i = 0; i < 12; i += 2) _mm_stream_pd(to + i, _mm_loadu_pd(&p[0][0] + i));
#else
    memcpy(quad_corners.p, p, sizeof quad_corners.p);
#endif
}

// The batch's text to F, in order, and the batch emptied.
void write_ascii_batch(FILE* f) {
    AsciiBatch& b = ascii_batch;
    if (b.count == 0) return;
#if defined(__SSE2__)
    _mm_sfence();   // the streamed corners before the threads read them
#endif
    const int runs = (b.count + kRunQuads - 1) / kRunQuads;
    const int threads = std::min(b.thread_count, runs);
    if (static_cast<int>(b.threads.size()) < threads) b.threads.resize(static_cast<size_t>(threads));
    for (ThreadText& t : b.threads) t.used = 0;
    const bool clockwise = o.ordering == 1;
    const QuadCorners* quads = b.quads.data();
    const int count = b.count;
    TextSpan spans[kRuns];   // where each run's text lies
    run_rows_in_pool(runs, threads, 1, [&](int r, int worker) {
        ThreadText& text = b.threads[static_cast<size_t>(worker)];
        const size_t begin = text.used;
        const int end = std::min(count, (r + 1) * kRunQuads);
        for (int q = r * kRunQuads; q < end; ++q) {
            const double(*p)[3] = quads[q].p;
            double low[3], high[3];
            quad_box(p, low, high);
            char* at = text.room(2 * kFacetTextMost);
            at = put_quad_text(at, p, short_lines(low, high), text.lines, clockwise);
            text.used = static_cast<size_t>(at - text.bytes.data());
        }
        spans[r] = {worker, begin, text.used};
    });
    for (int r = 0; r < runs; ++r) {
        const TextSpan& span = spans[r];
        fwrite_unlocked(b.threads[static_cast<size_t>(span.thread)].bytes.data() + span.begin, 1,
                        span.end - span.begin, f);
    }
    b.count = 0;
}

// The batch's memory, given back after an export.
void release_ascii_batch() {
    ascii_batch.count = 0;
    std::vector<QuadCorners>().swap(ascii_batch.quads);
    std::vector<ThreadText>().swap(ascii_batch.threads);
}

// Two facets a quad of every tube the pass draws, each at its own
// subdivisions.
int32_t expected_facets() {
    int64_t quads = 0;
    for (int c = 0; c < arena.component_count; ++c)
        if (tube_drawn(c)) quads += closed_tube_quads(c);
    return static_cast<int32_t>(2 * quads);
}

void take_into_extent(const double* p) {
    for (int k = 0; k < 3; ++k) {
        o.extent_min[k] = std::min(o.extent_min[k], p[k]);
        o.extent_max[k] = std::max(o.extent_max[k], p[k]);
    }
}

}  // namespace

// The two facets (p0, p1, p2) and (p2, p3, p0) hold every corner, so the
// extent takes in the four corners once: their own box first, in locals,
// then that box. The box is written out here rather than taken from
// quad_box: the compiler then keeps the corners in registers for the text,
// which is some 10 ns a facet quicker.
void stl_facet_sink() {
    double p[4][3], low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        const double origin = o.origin[k], scale = o.scale;
        for (int i = 0; i < 4; ++i) p[i][k] = scale * (quad.corner[i][k] - origin);
        low[k] = std::min(std::min(p[0][k], p[1][k]), std::min(p[2][k], p[3][k]));
        high[k] = std::max(std::max(p[0][k], p[1][k]), std::max(p[2][k], p[3][k]));
    }
    take_into_extent(low);
    take_into_extent(high);
    o.facets += 2;
    FILE* f = sink_state.export_file;
    if (!f) return;
    if (o.flavour == 1) {
        AsciiBatch& b = ascii_batch;
        if (b.thread_count == 1) {
            char* at = records.room(f, 2 * kFacetTextMost);
            records.kept(put_quad_text(at, p, short_lines(low, high), b.lines, o.ordering == 1));
            return;
        }
        if (b.quads.empty()) b.quads.resize(kBatchQuads);
        store_corners(b.quads[static_cast<size_t>(b.count)], p);
        if (++b.count == kBatchQuads) write_ascii_batch(f);
        return;
    }
    // Both normals first: their square roots and divisions overlap.
    double n1[3], n2[3];
    facet_normal(p[0], p[1], p[2], n1);
    facet_normal(p[2], p[3], p[0], n2);
    const bool clockwise = o.ordering == 1;
    const uint16_t attribute = o.flavour == 4 ? colour_attribute() : 0;
    unsigned char* at = records.take(f, 100);
    put_record(at, n1, p[0], clockwise ? p[2] : p[1], clockwise ? p[1] : p[2], attribute);
    put_record(at + 50, n2, p[2], clockwise ? p[0] : p[3], clockwise ? p[3] : p[0], attribute);
}

void stl_export(const char* word1, const char* word2, int count, double scale, double margin) {
    if (count == 2 && abbrev_match(word1, "ordering")) {
        set_ordering(word2);
        return;
    }
    if (count == 2 && (abbrev_match(word1, "flavour") || abbrev_match(word1, "flavor"))) {
        set_flavour(word2);
        return;
    }
    if (arena.component_count == 0) {
        complain("!nothing to output");
        return;
    }
    if (draw_state.show_flags != kShowSmoothTubes) {
        complain("!only works for smooth tubes drawing mode");
        return;
    }
    if (!all_components_closed()) {
        complain("!open ended components not supported yet");
        return;
    }
    // A refused scale must not leave an empty file behind: it is checked
    // before anything is opened.
    if (count >= 2 && scale <= 0) {
        complain("!Scale must be positive.");
        return;
    }
    const std::string name = with_suffix(count >= 1 ? word1 : "knot", ".stl");
    SafeFile file;
    if (!file.open(name)) return;
    if (count >= 2) o.scale = scale;
    if (count >= 3) o.margin = margin;
    Vec3 maximum;
    stl_set_origin(maximum);
    for (int k = 0; k < 3; ++k) {
        o.extent_min[k] = 1e8;
        o.extent_max[k] = -1e8;
    }
    message_printf("Vertex_StL = %f * [Vertex_YW - (%f, %f, %f)], using margin of %f YW units.\n",
                   o.scale, o.origin[0], o.origin[1], o.origin[2], o.margin);

    SurfaceExportFrame frame;
    StoppableDrawPass stoppable;
    const ExportTwistFix twist_fix(1);
    const int32_t expected = expected_facets();
    o.facets = 0;
    ascii_batch.count = 0;
    ascii_batch.thread_count = text_threads();
    FILE* f = file.stream();
    // Facets go out 50 bytes at a time: a large buffer keeps the system
    // calls few.
    setvbuf(f, nullptr, _IOFBF, 1 << 20);
    sink_state.export_file = f;
    if (o.flavour == 1) {
        fprintf(f, "solid %s\n", name.c_str());
    } else {
        write_binary_header(f);
        const uint32_t declared = static_cast<uint32_t>(expected);
        write_le_u32(&declared, f);
    }
    frame.tube_pass("StL");
    records.flush();
    write_ascii_batch(f);
    release_ascii_batch();
    // Stopped part way, the file is dropped: it is not finished as a whole one.
    if (work_stop_requested()) return;
    if (o.flavour == 1) fputs("endsolid\n", f);
    if (o.facets != expected) {
        char text[200];
        snprintf(text, sizeof text, "!Warning: error in number of facets (expected %d, output %d).",
                 expected, o.facets);
        complain(text);
        // Readers trust the header's count: it says what the file holds.
        if (o.flavour != 1 && fseek(f, 80, SEEK_SET) == 0) {
            const uint32_t written = static_cast<uint32_t>(o.facets);
            write_le_u32(&written, f);
            fseek(f, 0, SEEK_END);
        }
    }
    sink_state.export_file = nullptr;
    if (!file.finish(true)) return;

    message_printf("Model extent: %f < x < %f, %f < y < %f, %f < z < %f.\nVertices ordered ",
                   o.extent_min[0], o.extent_max[0], o.extent_min[1], o.extent_max[1],
                   o.extent_min[2], o.extent_max[2]);
    report_ordering("", "CW as seen from outside. ");
    message_out(kFlavourNames[o.flavour == 2 ? 2 : o.flavour == 4 ? 4 : 1]);
    message_printf(" StL data (%d facets) written to file `%s'.\n", o.facets, name.c_str());
    if (o.extent_min[0] <= 0 || o.extent_min[1] <= 0 || o.extent_min[2] <= 0)
        message_out("Non-positive vertex coordinates, you should increase the value of the margin.\n");
}
