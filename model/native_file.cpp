/*
 * Saves the live knot as a stream of tagged sections and loads such a stream back into the arena.
 * Writing puts sections about the whole knot first, then a group for each component opened by
 * "comp", and closes with "endf". Reading finds the end of the header and hands one tag at a time
 * to dispatch_section, whose readers return 1 to go on or 0 to end the read. Sections owned by
 * other layers go through the hooks in native_file. A command line met in the file is stored, and
 * run_embedded_command runs it when called.
 */
#include "model/native_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/outside_lines.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/util/byte_io.h"
#include "core/util/numeric.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "model/view_rotation.h"
#include "model/transform.h"
#include "model/meta.h"

NativeFileState native_file;

// Sixteen characters and a terminator; the writer puts out the sixteen. The reader does not
// compare the text: it runs on to the form feed and passes over the one character after it, so
// both must stay at the end.
const char kNativeHeader[17] = "Yarnwork 1.0  \f\n";

namespace {

// No section of this format is legitimately longer; a longer length is
// taken for damage and ends the read before anything is read or sized by it.
constexpr int64_t kSectionLimit = 1000000;
constexpr int kEmbeddedCommandLimit = 180;

// ---- writing

void put_tag(FILE* stream, const char* tag) { fwrite(tag, 1, 4, stream); }
// Numbers are written with the high byte first, whatever the machine's own order. The signed and
// 16-bit forms below keep to the same rule.
void put_u32(FILE* stream, uint32_t value) { write_be_u32(&value, stream); }
void put_i32(FILE* stream, int32_t value) { put_u32(stream, static_cast<uint32_t>(value)); }
void put_u16(FILE* stream, uint16_t value) { write_be_u16(&value, stream); }
void put_f32(FILE* stream, double value) { write_be_f32_from_double(&value, stream); }

void put_text_section(FILE* stream, const char* tag, const std::string& text) {
    put_tag(stream, tag);
    put_u32(stream, static_cast<uint32_t>(text.size()));
    fwrite(text.data(), 1, text.size(), stream);
}

int bead_total(int c) { return arena.components[c].last - arena.components[c].first + 1; }

void write_iden_section(FILE* stream) {
    // The bead index is stored in 16 bits, so larger knots are refused. Returning before the tag
    // is written leaves a file that still reads well, just without marks.
    if (arena.bead_count >= 64001) {
        complainf_int("!too many beads (%d) to save clusters", arena.bead_count);
        return;
    }
    // The section length comes before the entries, so the marked beads have to be counted in a
    // pass of their own.
    uint32_t marked = 0;
    for (int i = 0; i < arena.bead_count; ++i)
        if (arena.cluster_of[i]) ++marked;
    put_tag(stream, "IDEN");
    // Four bytes for the cluster count, then three per marked bead: two of index, one of mark.
    // Five marked beads give 19, and the reader finds (19 - 4) / 3 = 5 entries.
    put_u32(stream, 4 + 3 * marked);
    put_u32(stream, static_cast<uint32_t>(arena.cluster_count));
    for (int i = 0; i < arena.bead_count; ++i) {
        if (!arena.cluster_of[i]) continue;
        put_u16(stream, static_cast<uint16_t>(i));
        fputc(static_cast<unsigned char>(arena.cluster_of[i]), stream);
    }
}

void write_frac_section(FILE* stream) {
    const int32_t p = arena.fraction_numerator, q = arena.fraction_denominator;
    put_tag(stream, "FRAC");
    // The short form is used when both numbers fit signed 16 bits, the long one otherwise. The
    // length, 4 or 8, tells the reader which it has. A numerator of -3 goes out as 65533 and is
    // turned back by the reader's cast to int16_t.
    if (p >= -32000 && p <= 32000 && q >= -32000 && q <= 32000) {
        put_u32(stream, 4);
        put_u16(stream, static_cast<uint16_t>(static_cast<int16_t>(p)));
        put_u16(stream, static_cast<uint16_t>(static_cast<int16_t>(q)));
    } else {
        put_u32(stream, 8);
        put_i32(stream, p);
        put_i32(stream, q);
    }
}

void write_locf_section(FILE* stream, int c) {
    const ComponentRecord& r = arena.components[c];
    put_tag(stream, "LOCF");
    put_u32(stream, 12u * static_cast<uint32_t>(bead_total(c)));
    for (int i = r.first; i <= r.last; ++i) write_be_vec3d_as_f32(arena.bead_pos[i], stream);
}

void write_locd_section(FILE* stream, int c) {
    const ComponentRecord& r = arena.components[c];
    put_tag(stream, "LOCD");
    put_u32(stream, 24u * static_cast<uint32_t>(bead_total(c)));
    // Full doubles, 24 bytes a bead, so the coordinates come back unrounded. LOCF halves the size
    // by rounding them to 32-bit floats.
    for (int i = r.first; i <= r.last; ++i) write_be_vec3d(arena.bead_pos[i], stream);
}

// Beads as 16-bit fractions of the component's largest extent.
void write_locs_section(FILE* stream, int c) {
    const ComponentRecord& r = arena.components[c];
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) lo[k] = hi[k] = arena.bead_pos[r.first][k];
    for (int i = r.first; i <= r.last; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], arena.bead_pos[i][k]);
            hi[k] = std::max(hi[k], arena.bead_pos[i][k]);
        }
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    // One scale serves all three axes. With an extent of 64 the unit is 0.001, so a bead 1.5 above
    // the lowest corner is stored as 1500 and read back as 1500 * 0.001 plus the corner.
    const double s = extent / 64000.0;
    // A component whose beads coincide has no extent. The inverse is then 0, the stored fractions
    // are 0, and the reader puts the beads back at the corner.
    const double inverse = s > 0 && std::isfinite(s) ? 1.0 / s : 0.0;
    put_tag(stream, "LOCS");
    put_u32(stream, 16u + 6u * static_cast<uint32_t>(bead_total(c)));
    put_f32(stream, std::isfinite(s) ? s : 0.0);
    for (int k = 0; k < 3; ++k) put_f32(stream, lo[k]);
    for (int i = r.first; i <= r.last; ++i)
        for (int k = 0; k < 3; ++k) {
            // Adding 0.5 makes the cast to an integer below round to nearest instead of down.
            const double q = (arena.bead_pos[i][k] - lo[k]) * inverse + 0.5;
            // A coordinate that is not finite has no place in the scale.
            const double clamped = std::isfinite(q) ? std::clamp(q, 0.0, 64000.0) : 0.0;
            put_u16(stream, static_cast<uint16_t>(clamped));
        }
}

// The first bead, then each step to the next bead in units of 1/125 of the
// largest step along that axis, one signed byte per axis.
void write_locc_section(FILE* stream, int c) {
    const ComponentRecord& r = arena.components[c];
    const int end = last_cylinder_bead(c);
    double largest[3] = {0, 0, 0};
    for (int i = r.first; i <= end; ++i) {
        const int j = arena.bead_next[i];
        for (int k = 0; k < 3; ++k) {
            const double d = std::fabs(arena.bead_pos[j][k] - arena.bead_pos[i][k]);
            if (std::isfinite(d)) largest[k] = std::max(largest[k], d);
        }
    }
    double step[3];
    // 0.008 is 1/125, so the largest step becomes 125 units and fits a signed byte. If the largest
    // step along x is 2, the unit is 0.016 and a step of 0.8 is stored as 50.
    for (int k = 0; k < 3; ++k) step[k] = 0.008 * largest[k];
    const int n = bead_total(c);
    put_tag(stream, "LOCC");
    // Three floats of step size and three of the first bead make 24 bytes; each later bead adds 3.
    // Ten beads give 24 + 27 = 51.
    put_u32(stream, 24u + 3u * static_cast<uint32_t>(n - 1));
    for (int k = 0; k < 3; ++k) put_f32(stream, step[k]);
    write_be_vec3d_as_f32(arena.bead_pos[r.first], stream);
    for (int i = r.first; i < r.last; ++i)
        for (int k = 0; k < 3; ++k) {
            // An axis along which nothing moves has a unit of 0. Dividing by 1 instead gives a
            // plain 0 and avoids 0 / 0.
            const double d = (arena.bead_pos[i + 1][k] - arena.bead_pos[i][k]) /
                             (step[k] == 0 ? 1.0 : step[k]);
            const int32_t q = std::isfinite(d) ? std::clamp(nint(d), -125, 125) : 0;
            fputc(static_cast<unsigned char>(static_cast<signed char>(q)), stream);
        }
}

void write_loci_section(FILE* stream, int c) {
    // Done once per save, with the first component, so that the components are not shifted against
    // each other. It acts on the live knot, not on a copy.
    if (c == 0) translate_to_lattice();
    const ComponentRecord& r = arena.components[c];
    put_tag(stream, "LOCI");
    put_u32(stream, 12u * static_cast<uint32_t>(bead_total(c)));
    int moved = 0;
    for (int i = r.first; i <= r.last; ++i) {
        double d2 = 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t q = nint(arena.bead_pos[i][k]);
            put_i32(stream, q);
            const double d = arena.bead_pos[i][k] - q;
            d2 += d * d;
        }
        // Compares squares: a bead is counted when rounding moves it by more than 0.01. An offset
        // of 0.02 along one axis gives 0.0004 against 0.0001 and counts; an offset of 0.005 does
        // not.
        if (d2 > 0.01 * 0.01) ++moved;
    }
    if (moved > 0) complainf_int("!some vertices (%d) had locations moved significantly", moved);
}

// 1: go on; 0: the CUBE writer refused and the file ends here.
int write_component(FILE* stream, int c) {
    const ComponentRecord& r = arena.components[c];
    NativeSectionHooks& hooks = native_file.hooks;
    // Must come first: the readers of the sections below attach what they read to the component
    // most recently started.
    put_tag(stream, "comp");
    put_tag(stream, "Attr");
    put_u32(stream, r.closed ? 1 : 0);
    if (arena.per_component_radius) {
        put_tag(stream, "Mcyl");
        put_f32(stream, r.cyl_radius);
    }
    // Mode 4 is also what read_colr_section sets after loading colours, so colours that came from
    // a file are written again on the next save.
    if (params.scmode == 4 || params.ccmode == 4) {
        put_tag(stream, "COLR");
        put_u32(stream, 12);
        for (int k = 0; k < 3; ++k) put_f32(stream, r.rgb[k]);
    }
    if (params.itw && native_file.twist_saving) {
        put_tag(stream, "Twst");
        put_f32(stream, r.twist);
    }
    if (r.name[0]) put_text_section(stream, "NAMC", r.name);
    // The format chooses the one coordinate section of the component. Tubes, colour and name are
    // written before it in every format, and the hooks for triads and bases follow it.
    switch (params.sformat) {
        case 0: write_locf_section(stream, c); break;
        case 1: write_locs_section(stream, c); break;
        case 2: write_locc_section(stream, c); break;
        case 4: write_loci_section(stream, c); break;
        case 14: write_locd_section(stream, c); break;
        case 21:
            // A missing hook counts as a refusal. The 0 returned here makes write_native_knot stop
            // before the closing "endf".
            if (!hooks.write_cube || !hooks.write_cube(stream, c)) {
                complain("!bad increment seen!  this file format is for cubic lattice knots only");
                return 0;
            }
            break;
        default:
            complainf_int("!bad value (%d) for save format", params.sformat);
            break;
    }
    if (hooks.write_triads) hooks.write_triads(stream, c);
    if (hooks.write_bases) hooks.write_bases(stream, c);
    return 1;
}

// ---- reading

struct ReadState {
    FILE* stream = nullptr;
    int64_t end = -1;   // the file's size; -1 when the stream cannot tell
};
// Filled by read_native_knot before the first section; the readers take the stream and its size
// from here and not as arguments. It describes one read at a time.
ReadState reading;

int64_t stream_size(FILE* stream) {
    // Only a regular file has a size that bounds the read. For a pipe the answer is -1, and
    // length_ok then checks the fixed limit alone.
    struct stat st;
    if (fstat(fileno(stream), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

// Returns false so that a reader can report and give up in one statement. In the readers that
// return int it becomes 0, which ends the read.
bool early_end() {
    complain("!end of data before end of file");
    return false;
}

// A length from the file must fit the fixed bound and the bytes that
// remain; nothing is read or sized by it before this check.
bool bad_length(const char* tag, int64_t length) {
    char text[120];
    snprintf(text, sizeof text, "!bad length (%lld) in %.4s section", static_cast<long long>(length), tag);
    complain(text);
    return false;
}

bool length_ok(const char* tag, int64_t length, int64_t limit) {
    if (length < 0 || length > limit) return bad_length(tag, length);
    // The fixed limit comes first, then the bytes left. In a file of 1000 bytes with the stream at
    // 900, a length of 100 passes and 101 is reported as an early end. A failing ftell ends the
    // read too.
    if (reading.end >= 0) {
        const long here = ftell(reading.stream);
        if (here < 0 || here + length > reading.end) return early_end();
    }
    return true;
}

bool read_length(const char* tag, int64_t limit, int64_t& length) {
    uint32_t raw;
    if (!read_be_u32(&raw, reading.stream)) return early_end();
    length = raw;
    return length_ok(tag, length, limit);
}

bool skip_exactly(int64_t n) {
    for (; n > 0; --n)
        if (fgetc(reading.stream) == EOF) return early_end();
    return true;
}

// The component most recently started by this read's "comp"; a component
// section before any ends the read and touches no record.
ComponentRecord* current_component(const char* tag) {
    // component_offset counts the components that were there before this read. With an offset of 2
    // and still 2 components, the file has started none of its own, and the last record belongs to
    // the earlier knot.
    if (arena.component_count <= native_file.component_offset) {
        char text[100];
        snprintf(text, sizeof text, "!%.4s section before any component", tag);
        complain(text);
        return nullptr;
    }
    return &arena.components[arena.component_count - 1];
}

int read_name_section() {
    int64_t length;
    if (!read_length("NAME", kSectionLimit, length)) return 0;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (fread(bytes.data(), 1, bytes.size(), reading.stream) != bytes.size()) return early_end();
    // The name ends at the first zero byte. If there is none, find returns npos and the whole text
    // is kept.
    arena.knot_name = bytes.substr(0, bytes.find('\0'));
    return 1;
}

int read_namc_section() {
    int64_t length;
    if (!read_length("NAMC", kSectionLimit, length)) return 0;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (fread(bytes.data(), 1, bytes.size(), reading.stream) != bytes.size()) return early_end();
    ComponentRecord* r = current_component("NAMC");
    if (!r) return 0;
    const std::string text = bytes.substr(0, bytes.find('\0'));
    // A name of 21 characters or more is not cut but ignored, and the component keeps the empty
    // name given by start_component.
    if (text.size() < 21) snprintf(r->name, sizeof r->name, "%s", text.c_str());
    return 1;
}

// Cluster marks: (bead index, mark) pairs, indices counted in this file's
// own beads, so a combining load shifts them past the beads already there.
int read_iden_section() {
    int64_t length;
    if (!read_length("IDEN", 4 + 3 * 65536, length)) return 0;
    if (length < 4) return bad_length("IDEN", length);
    uint32_t clusters;
    if (!read_be_u32(&clusters, reading.stream)) return early_end();
    if (clusters > 1000000) {
        complainf_int("!absurd value of %d found for number of clusters", static_cast<int>(clusters));
        return 0;
    }
    arena.cluster_count = static_cast<int32_t>(clusters);
    std::free(arena.cluster_of);
    // Sized by the capacity and not by bead_count, because the writer puts IDEN before the
    // components and this file's beads are not in the arena yet. Beads that are not listed stay at
    // mark 0.
    arena.cluster_of = static_cast<signed char*>(
        std::calloc(static_cast<size_t>(std::max(arena.bead_capacity, 1)), 1));
    if (!arena.cluster_of) {
        complain("!Can't get memory for cluster array.");
        complain("!skipping IDEN section");
        // Marks are not essential, so the read goes on without them. The cluster count is already
        // consumed, hence the 4 bytes less to pass over.
        return skip_exactly(length - 4) ? 1 : 0;
    }
    // Whole entries only; one or two bytes left at the end are passed over by the return below, so
    // the next tag is read where it starts.
    const int64_t entries = length >= 7 ? (length - 4) / 3 : 0;
    for (int64_t e = 0; e < entries; ++e) {
        uint16_t index;
        int mark;
        if (!read_be_u16(&index, reading.stream) || (mark = fgetc(reading.stream)) == EOF)
            return early_end();
        // With 100 beads already loaded, index 5 in the file means bead 105. The sum is formed in
        // 64 bits and checked against the array size before it is used.
        const int64_t bead = static_cast<int64_t>(index) + native_file.bead_offset;
        if (bead >= arena.bead_capacity) {
            char text[120];
            snprintf(text, sizeof text, "offset (%lld) greater than maximum allowed (%d)\n",
                     static_cast<long long>(bead), arena.bead_capacity - 1);
            message_out(text);
            return 0;
        }
        arena.cluster_of[bead] = static_cast<signed char>(mark);
    }
    return skip_exactly(length - 4 - 3 * entries) ? 1 : 0;
}

int read_view_section() {
    uint32_t length;
    // Read into a buffer first, so that a short read leaves the current rotation untouched.
    unsigned char bytes[128];
    if (!read_be_u32(&length, reading.stream) || fread(bytes, 1, 128, reading.stream) != 128) {
        complain("!Read error.");
        return 0;
    }
    std::memcpy(knot_rotation_matrix(), bytes, sizeof bytes);
    mark_view_changed();
    return 1;
}

int read_value(uint32_t& value) { return read_be_u32(&value, reading.stream) ? 1 : early_end(); }

int read_frac_section() {
    uint32_t length;
    if (!read_be_u32(&length, reading.stream)) return early_end();
    if (length == 4) {
        uint16_t p, q;
        if (!read_be_u16(&p, reading.stream) || !read_be_u16(&q, reading.stream)) return early_end();
        // Kept as pending and not written to the arena here. The inner cast restores the sign
        // before the value widens: 65533 becomes -3.
        native_file.pending_numerator = static_cast<int16_t>(p);
        native_file.pending_denominator = static_cast<int16_t>(q);
    } else if (length == 8) {
        uint32_t p, q;
        if (!read_be_u32(&p, reading.stream) || !read_be_u32(&q, reading.stream)) return early_end();
        native_file.pending_numerator = static_cast<int32_t>(p);
        native_file.pending_denominator = static_cast<int32_t>(q);
    } else {
        complainf_int("!unknown size of %d for FRAC chunk", static_cast<int>(length));
        return 0;
    }
    return 1;
}

int read_attr_section() {
    uint32_t value;
    if (!read_value(value)) return 0;
    ComponentRecord* r = current_component("Attr");
    if (!r) return 0;
    // Only the lowest bit says whether the component is closed, matching the 1 or 0 that
    // write_component puts out.
    r->closed = value & 1;
    return 1;
}

int read_mcyl_section() {
    float radius;
    if (!read_be_f32(&radius, reading.stream)) return early_end();
    ComponentRecord* r = current_component("Mcyl");
    if (!r) return 0;
    r->cyl_radius = radius;
    return 1;
}

int read_colr_section() {
    uint32_t length;
    if (!read_be_u32(&length, reading.stream)) return early_end();
    if (length != 12) {
        complain("!COLR section wrong size");
        return 0;
    }
    ComponentRecord* r = current_component("COLR");
    if (!r) return 0;
    float rgb[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        if (k > 0) rgb[k] = rgb[k - 1];
        read_be_f32(&rgb[k], reading.stream);
    }
    for (int k = 0; k < 3; ++k) r->rgb[k] = rgb[k];
    // Each colour mode is switched to 4 only if the current drawing mode shows that kind of
    // surface.
    native_file.colours_seen = true;
    if (drawing_mode() & kShowSmoothTubes) params.scmode = 4;
    if (drawing_mode() & kShowCylinders) params.ccmode = 4;
    return 1;
}

int handle_Twst_section() {
    float twist;
    if (!read_be_f32(&twist, reading.stream)) return early_end();
    if (arena.component_count <= native_file.component_offset) {
        complain("!bad value for number of components in  handle_Twst_section ()");
        return 0;
    }
    arena.components[arena.component_count - 1].twist = twist;
    return 1;
}

// The coordinate sections: n beads appended to the current component.
int read_coordinates(const char* tag) {
    const char form = tag[3];
    uint32_t raw_length;
    if (!read_be_u32(&raw_length, reading.stream)) return early_end();
    const int64_t length = raw_length;
    // Bytes of the fixed part, of one bead, and of the least whole payload.
    int64_t fixed = 0, per_bead = 12, least = 0;
    if (form == 'D') per_bead = 24;
    if (form == 'S') fixed = 16, per_bead = 6, least = 16;
    // The fixed part is 24 bytes, but the first bead has no step bytes of its own. Counting 21 as
    // fixed corrects for that: a length of 51 gives (51 - 21) / 3 = 10 beads. The least length of
    // 24 gives exactly one.
    if (form == 'C') fixed = 21, per_bead = 3, least = 24;
    if (length < least) return bad_length(tag, length);
    ComponentRecord* r = current_component(tag);
    if (!r) return 0;
    const int64_t n = (length - fixed) / per_bead;
    const int64_t total = arena.bead_count + n;
    // Checked before anything is stored. With `>=`, a load that is accepted leaves at least one
    // bead slot unused.
    if (total >= arena.bead_capacity) {
        complainf_int("!too many beads (%d)", static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
        return 0;
    }
    // The bead capacity has already bounded the length, so only the bytes left in the file remain
    // to be tested.
    if (!length_ok(tag, length, INT32_MAX)) return 0;
    const int first = arena.bead_count;
    FILE* s = reading.stream;
    int64_t used = 0;
    if (form == 'F' || form == 'I' || form == 'D') {
        for (int64_t b = 0; b < n; ++b) {
            double* p = arena.bead_pos[first + b];
            for (int k = 0; k < 3; ++k) {
                uint32_t raw;
                if (form == 'D') {
                    if (!read_be_f64(&p[k], s)) return early_end();
                    continue;
                }
                if (!read_be_u32(&raw, s)) return early_end();
                if (form == 'I') {
                    // The cast to signed comes before the change to double; without it a
                    // coordinate of -1 would be read as 4294967295.
                    p[k] = static_cast<int32_t>(raw);
                } else {
                    float f;
                    // Copies the bits unchanged, where a cast would convert the integer's value.
                    std::memcpy(&f, &raw, sizeof f);
                    p[k] = f;
                }
            }
        }
        used = n * per_bead;
    } else if (form == 'S') {
        double scale, offset[3];
        if (!read_be_f32_to_double(&scale, s)) return early_end();
        for (int k = 0; k < 3; ++k)
            if (!read_be_f32_to_double(&offset[k], s)) return early_end();
        for (int64_t b = 0; b < n; ++b)
            for (int k = 0; k < 3; ++k) {
                uint16_t q;
                if (!read_be_u16(&q, s)) return early_end();
                arena.bead_pos[first + b][k] = q * scale + offset[k];
            }
        used = 16 + 6 * n;
    } else {
        double step[3], p[3];
        for (int k = 0; k < 3; ++k)
            if (!read_be_f32_to_double(&step[k], s)) return early_end();
        for (int k = 0; k < 3; ++k)
            if (!read_be_f32_to_double(&p[k], s)) return early_end();
        // The first bead is stored as it stands, so the loop below starts with the second.
        for (int k = 0; k < 3; ++k) arena.bead_pos[first][k] = p[k];
        for (int64_t b = 1; b < n; ++b)
            for (int k = 0; k < 3; ++k) {
                const int d = fgetc(s);
                if (d == EOF) return early_end();
                // p is a running sum, so each bead depends on those before it. The byte must be
                // taken as signed: 206 stands for a step of -50.
                p[k] += static_cast<signed char>(d) * step[k];
                arena.bead_pos[first + b][k] = p[k];
            }
        used = 24 + 3 * (n - 1);
    }
    // Bytes short of a whole bead are passed over, so the next tag is read
    // where it starts.
    if (!skip_exactly(length - used)) return 0;
    // The count is raised only once the whole section has been read. A read that fails earlier may
    // have written positions past the old count, but they are not part of the knot.
    arena.bead_count = static_cast<int32_t>(total);
    r->last = arena.bead_count - 1;
    // A section without beads leaves last below first, and there is nothing to link.
    if (r->last >= r->first) relink_component(arena.component_count - 1);
    return 1;
}

int read_comm_section() {
    uint32_t length;
    if (!read_be_u32(&length, reading.stream)) return 0;
    // Tested before the line is read into the fixed buffer. The buffer starts as zeros, which end
    // the text.
    if (length > kEmbeddedCommandLimit) {
        complain("!Command line too long in COMM section.");
        return 0;
    }
    char line[kLineBuffer] = {};
    if (fread(line, 1, length, reading.stream) != length) {
        complain("!Read error.");
        return 0;
    }
    // Stored and not run here, because the rest of the file has still to be read. A later COMM
    // section replaces an earlier one.
    native_file.embedded_command = line;
    native_file.has_embedded_command = true;
    return 1;
}

int start_component() {
    // Refuses the last slot of the array, so at least one record stays unused.
    if (arena.component_count >= arena.component_capacity - 1) {
        complain("!too many components");
        return 0;
    }
    ComponentRecord& r = arena.components[arena.component_count];
    // The component begins where the beads now end. Its last bead is unknown until a coordinate
    // section arrives, so -1 marks it as empty, and it counts as closed unless Attr says
    // otherwise.
    r.first = arena.bead_count;
    r.last = -1;
    r.closed = 1;
    r.flags = 0;
    r.name[0] = '\0';
    ++arena.component_count;
    params.locdirty = 1;
    return 1;
}

// The payload of a section whose owner has no reader yet.
int pass_over(FILE* stream, const char* tag) { return skip_unknown_section(stream, tag); }

// Tags are compared as four bytes with their case, so "comp" and "COMP" are different sections.
// The result is that of the reader: 1 to go on, 0 to end the read.
int dispatch_section(const char* tag) {
    FILE* s = reading.stream;
    const NativeSectionHooks& h = native_file.hooks;
    auto is = [tag](const char* t) { return std::memcmp(tag, t, 4) == 0; };
    // A section whose owner has set no reader is stepped over by its tag and length, so a file
    // with such data still loads.
    auto hook = [&](SectionReader reader) { return reader ? reader(s) : pass_over(s, tag); };
    if (is("comp")) return start_component();
    if (is("COMM")) return read_comm_section();
    if (is("NAME")) return read_name_section();
    if (is("NAMC")) return read_namc_section();
    if (is("IDEN")) return read_iden_section();
    if (is("VIEW")) return read_view_section();
    if (is("Iter")) {
        uint32_t v;
        if (!read_value(v)) return 0;
        arena.pending_iteration = static_cast<int32_t>(v);
        return 1;
    }
    if (is("Date")) {
        uint32_t v;
        // The date is read to get past its four bytes and then dropped.
        return read_value(v);
    }
    if (is("FRAC")) return read_frac_section();
    if (is("Attr")) return read_attr_section();
    if (is("Mcyl")) return read_mcyl_section();
    if (is("COLR")) return read_colr_section();
    if (is("Twst")) {
        native_file.twist_seen = true;
        return handle_Twst_section();
    }
    if (is("LOCF") || is("LOCS") || is("LOCC") || is("LOCI") || is("LOCD"))
        return read_coordinates(tag);
    if (is("META")) return read_meta_section(s);
    if (is("THOL")) return hook(h.read_holders);
    if (is("DNAL")) return hook(h.read_dna_loop);
    if (is("WORM")) return hook(h.read_worm);
    if (is("TRIA")) return hook(h.read_triads);
    if (is("ATGC")) return hook(h.read_bases);
    if (is("BLOK")) return hook(h.read_block);
    if (is("CELT")) return hook(h.read_celtic);
    if (is("CUBE")) return hook(h.read_cube);
    // Tags that match nothing here are not an error as long as skip_unknown_section can work out
    // their size from the spelling.
    if (params.Debug) fprintf(stderr, "\nunknown Section -->%.4s<--\n", tag);
    return skip_unknown_section(s, tag);
}

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

// Returns 0 when a component refuses to be written, and the stream then ends without "endf".
// Sections about the whole knot come first and the optional ones appear only when there is
// something to store; IDEN precedes the components, which read_iden_section allows for.
int write_native_knot(FILE* stream) {
    NativeSectionHooks& hooks = native_file.hooks;
    fwrite(kNativeHeader, 1, 16, stream);
    if (arena.knot_name && !arena.knot_name->empty()) put_text_section(stream, "NAME", *arena.knot_name);
    if (!meta_is_empty()) write_meta_sections(stream);
    if (hooks.write_dna_loop) hooks.write_dna_loop(stream);
    if (arena.cluster_count > 0 && arena.cluster_of) write_iden_section(stream);
    if (params.str_vm) {
        put_tag(stream, "VIEW");
        put_u32(stream, 128);
        fwrite(knot_rotation_matrix(), 1, 128, stream);
    }
    if (params.itsave) {
        put_tag(stream, "Iter");
        put_i32(stream, params.iteration);
    }
    if (params.svdate) {
        put_tag(stream, "Date");
        put_u32(stream, static_cast<uint32_t>(time(nullptr)));
    }
    if (arena.fraction_denominator != 0) write_frac_section(stream);
    if (hooks.write_worms) hooks.write_worms(stream);
    if (hooks.write_blocks) hooks.write_blocks(stream);
    for (int c = 0; c < arena.component_count; ++c)
        if (!write_component(stream, c)) return 0;
    if (hooks.write_celtic) hooks.write_celtic(stream);
    if (hooks.write_holders) hooks.write_holders(stream);
    fwrite("endf\n\n\n\n", 1, 8, stream);
    return 1;
}

// Adds the file's components to whatever the arena holds; it does not empty the arena first. A
// stream without a form feed gives 0 with no message, while the section readers report their own
// errors before returning 0.
int read_native_knot(FILE* stream) {
    reading.stream = stream;
    reading.end = stream_size(stream);
    int c;
    while ((c = fgetc(stream)) != EOF && c != '\f') {
    }
    if (c == EOF) return 0;
    fgetc(stream);
    native_file.twist_seen = false;
    native_file.colours_seen = false;
    // The META records come from this file alone; without the reset, records of the knot loaded
    // before would stay among them.
    meta_reset();
    int result = 1;
    for (;;) {
        char tag[5] = {};
        if (fread(tag, 1, 4, stream) != 4) {
            complain("!end of data before end of file");
            // A file that ends between sections without "endf" leaves the arena empty. A section
            // that fails in its reader returns below instead, and the counts then stay as they
            // are.
            arena.bead_count = 0;
            arena.component_count = 0;
            return 0;
        }
        if (std::memcmp(tag, "endf", 4) == 0) return result;
        if (!dispatch_section(tag)) return 0;
    }
}

// Works out the payload from the case of the tag's first two letters. A small first letter means
// no payload, as in "comp". A capital followed by anything else means one 32-bit value, as in
// "Attr". Two capitals mean a length and that many bytes, as in "LOCF". New tags must follow this
// spelling if other readers are to step over them.
int skip_unknown_section(FILE* stream, const char* tag) {
    for (int k = 0; k < 4; ++k) {
        const char ch = tag[k];
        const bool alnum = is_upper(ch) || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
        if (!alnum) {
            // Such a byte suggests that the read has lost its place, so no length is taken from
            // what follows.
            complain("!found non-alphanumeric character in section name!");
            return 0;
        }
    }
    if (params.Debug) message_printf("found `%.4s' section, skipping\n", tag);
    if (!is_upper(tag[0])) return 1;
    uint32_t value;
    if (!read_be_u32(&value, stream)) return early_end();
    if (!is_upper(tag[1])) {
        if (params.Debug) message_printf("Reading data (int) %d\n", static_cast<int>(value));
        return 1;
    }
    if (params.Debug) message_printf("Skipping %d bytes.\n", static_cast<int>(value));
    if (value > kSectionLimit) {
        complain_printf("Unknown section has anomolous length of %d bytes.", static_cast<int>(value));
        return 0;
    }
    // reading.end holds the size of one particular stream, so the bytes left can be tested only
    // when this call is about that stream.
    if (stream == reading.stream && !length_ok(tag, value, kSectionLimit)) return 0;
    skip_bytes(stream, static_cast<long>(value));
    return 1;
}

// The same test as length_ok for a caller that has only a stream: it asks for the size afresh and
// does not depend on `reading`.
bool section_length_fits(FILE* stream, const char* tag, int64_t length, int64_t limit) {
    if (length < 0 || length > limit) return bad_length(tag, length);
    const int64_t end = stream_size(stream);
    if (end >= 0) {
        const long here = ftell(stream);
        if (here < 0 || here + length > end) return early_end();
    }
    return true;
}

void run_embedded_command() {
    if (!native_file.has_embedded_command) return;
    std::string line = native_file.embedded_command;
    // The stored line is taken out before it runs. If the line loads another file, this function
    // can be entered again and must not find the same line waiting.
    native_file.has_embedded_command = false;
    native_file.embedded_command.clear();
    // A command line that loads a file with a command line of its own would
    // otherwise nest without end.
    if (native_file.running_embedded_command) {
        complain("!command line of a file loaded by a file's command line not run");
        return;
    }
    char buffer[kLineBuffer] = {};
    snprintf(buffer, sizeof buffer, "%s", line.c_str());
    OutsideLineScope outside("a knot file's command line");
    // Set for as long as the line runs, so that a call from within it stops at the test above. It
    // is cleared before the message, and the next file loaded can run its own line.
    native_file.running_embedded_command = true;
    // A line such as "go Infinity" would keep the load from ever returning:
    // the line's work stops once its budget is used up. The budget is read
    // before the line runs and restored after it, so that a file cannot
    // widen the budget of the files loaded after it.
    const double budget = params.comm_budget;
    begin_work_budget(budget);
    execute_command(buffer);
    const bool stopped = end_work_budget();
    params.comm_budget = budget;
    native_file.running_embedded_command = false;
    if (stopped) complain_printf("the knot file's command line was stopped after %g seconds", budget);
}
