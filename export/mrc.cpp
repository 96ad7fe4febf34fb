/*
 * Stamps the knot's tube into a byte grid and writes it out, and reads a map back section by
 * section while reporting what it holds. The command either changes a setting or hands its first
 * word to the writer, which picks the scale, fills the grid and then emits either the projected
 * image or a header followed by the cells. Both directions go through one byte cursor over the
 * header, so the encoder and the decoder must visit the fields in the same order and widths. The
 * global record carries settings and header fields from one command to the next. Output goes
 * through a file object whose result is kept only once it is finished, so an early return leaves
 * no partial map behind.
 */
#include "export/mrc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/version.h"
#include "export/voxels.h"
#include "model/arena.h"

// Shared by the command, the writer and the reader: the grid size, stamp value and multiplier last
// until changed, and the header is overwritten by a read and partly by a write.
MrcSettings mrc;

namespace {

// Little-endian fields of the 1024-byte header, written and read at their
// offsets in file order.
class HeaderBytes {
public:
    // Starts zeroed with the cursor at 0. The methods do not check the cursor against the end, so
    // the fields put or got must add up to no more than 1024 bytes; those of encode_header and
    // decode_header add up to exactly that.
    unsigned char bytes[kMrcHeaderBytes] = {};
    int at = 0;

    // Shifting the value instead of copying its memory gives the same file on a host of either
    // byte order: 200 becomes C8 00 00 00.
    void put_u32(uint32_t v) {
        for (int k = 0; k < 4; ++k) bytes[at++] = static_cast<unsigned char>(v >> (8 * k));
    }
    void put_i32(int32_t v) { put_u32(static_cast<uint32_t>(v)); }
    // Goes through the unsigned type so that the shift works on the plain bit pattern: -2 is
    // stored as FE FF.
    void put_i16(int16_t v) {
        const auto u = static_cast<uint16_t>(v);
        bytes[at++] = static_cast<unsigned char>(u);
        bytes[at++] = static_cast<unsigned char>(u >> 8);
    }
    // Copies the float's bits into an integer, so that they take the same byte order as the
    // integers without any numeric conversion.
    void put_f32(float v) {
        uint32_t u;
        memcpy(&u, &v, 4);
        put_u32(u);
    }
    void put_bytes(const void* p, int n) {
        memcpy(bytes + at, p, static_cast<size_t>(n));
        at += n;
    }

    uint32_t get_u32() {
        uint32_t v = 0;
        // Each byte is widened to unsigned before the shift; as a plain int, a byte of 128 or more
        // moved up by 24 would not fit.
        for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(bytes[at++]) << (8 * k);
        return v;
    }
    int32_t get_i32() { return static_cast<int32_t>(get_u32()); }
    int16_t get_i16() {
        const uint16_t u = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return static_cast<int16_t>(u);
    }
    float get_f32() {
        const uint32_t u = get_u32();
        float v;
        memcpy(&v, &u, 4);
        return v;
    }
    void get_bytes(void* p, int n) {
        memcpy(p, bytes + at, static_cast<size_t>(n));
        at += n;
    }
};

// A label as the format keeps it: the text, a zero byte when there is room,
// and blanks to the end.
void set_label(char* label, const std::string& text) {
    memset(label, ' ', kMrcLabelBytes);
    const size_t n = std::min(text.size(), static_cast<size_t>(kMrcLabelBytes));
    memcpy(label, text.data(), n);
    // A text of 80 bytes or more fills the label with no zero byte, so whoever reads a label must
    // bound its length. "Filename: knot.mrc" has 18 characters: the zero byte goes to index 18 and
    // blanks fill 19 to 79.
    if (n < static_cast<size_t>(kMrcLabelBytes)) label[n] = '\0';
}

// The order and width of these calls are the file layout: adding, dropping or resizing one shifts
// every later field and must be matched in decode_header.
void encode_header(HeaderBytes& b, const MrcHeader& h) {
    b.put_i32(h.nx);
    b.put_i32(h.ny);
    b.put_i32(h.nz);
    b.put_i32(h.mode);
    b.put_i32(h.nxstart);
    b.put_i32(h.nystart);
    b.put_i32(h.nzstart);
    b.put_i32(h.mx);
    b.put_i32(h.my);
    b.put_i32(h.mz);
    for (float v : {h.xlen, h.ylen, h.zlen, h.alpha, h.beta, h.gamma}) b.put_f32(v);
    for (int32_t v : {h.mapc, h.mapr, h.maps}) b.put_i32(v);
    for (float v : {h.amin, h.amax, h.amean}) b.put_f32(v);
    b.put_i16(h.ispg);
    b.put_i16(h.nsymbt);
    // No extended header is ever written, whatever a file read before said.
    b.put_i32(0);
    b.put_i16(h.creatid);
    b.put_bytes(h.extra1, 30);
    b.put_i16(h.int_count);
    b.put_i16(h.real_count);
    b.put_bytes(h.extra2, 28);
    for (int16_t v : {h.idtype, h.lens, h.nd1, h.nd2, h.vd1, h.vd2}) b.put_i16(v);
    for (float v : h.tilt) b.put_f32(v);
    for (float v : {h.xorg, h.yorg, h.zorg}) b.put_f32(v);
    b.put_bytes(h.cmap, 4);
    // The data are written little-endian: the stamp says so in both of its
    // first bytes, keeping the second form (44 41) of a file read before.
    unsigned char stamp[4] = {0x44, h.stamp[1], h.stamp[2], h.stamp[3]};
    // Whatever byte order a file read earlier claimed, the first byte is forced to 44 and an
    // unknown second byte replaced, so 11 11 goes out as 44 44. The last two bytes are carried
    // over.
    if (stamp[1] != 0x44 && stamp[1] != 0x41) stamp[1] = 0x44;
    b.put_bytes(stamp, 4);
    b.put_f32(h.rms);
    b.put_i32(h.nlabl);
    b.put_bytes(h.labels, kMrcLabels * kMrcLabelBytes);
}

// Decodes the header into the record in file order, reporting each field
// as it comes.
void decode_header(HeaderBytes& b, MrcHeader& h) {
    h.nx = b.get_i32();
    h.ny = b.get_i32();
    h.nz = b.get_i32();
    message_printf("nx = %d, ny = %d, nz = %d\n", h.nx, h.ny, h.nz);
    h.mode = b.get_i32();
    message_printf("mode = %d\n", h.mode);
    h.nxstart = b.get_i32();
    h.nystart = b.get_i32();
    h.nzstart = b.get_i32();
    message_printf("nxstart = %d, nystart = %d, nzstart = %d\n", h.nxstart, h.nystart, h.nzstart);
    h.mx = b.get_i32();
    h.my = b.get_i32();
    h.mz = b.get_i32();
    message_printf("mx = %d, my = %d, mz = %d\n", h.mx, h.my, h.mz);
    h.xlen = b.get_f32();
    h.ylen = b.get_f32();
    h.zlen = b.get_f32();
    message_printf("xlen = %f, ylen = %f, zlen = %f\n", h.xlen, h.ylen, h.zlen);
    h.alpha = b.get_f32();
    h.beta = b.get_f32();
    h.gamma = b.get_f32();
    message_printf("alpha = %f, beta = %f, gamma = %f\n", h.alpha, h.beta, h.gamma);
    h.mapc = b.get_i32();
    h.mapr = b.get_i32();
    h.maps = b.get_i32();
    message_printf("mapc = %d, mapr = %d, maps = %d\n", h.mapc, h.mapr, h.maps);
    h.amin = b.get_f32();
    h.amax = b.get_f32();
    h.amean = b.get_f32();
    message_printf("amin = %f, amax = %f, amean = %f\n", h.amin, h.amax, h.amean);
    h.ispg = b.get_i16();
    h.nsymbt = b.get_i16();
    message_printf("ispg = %d, nsymbt = %d\n", h.ispg, h.nsymbt);
    h.next = b.get_i32();
    message_printf("next = %d\n", h.next);
    h.creatid = b.get_i16();
    message_printf("creatid = %d\n", h.creatid);
    b.get_bytes(h.extra1, 30);
    message_out("30 bytes of extra data ignored\n");
    h.int_count = b.get_i16();
    h.real_count = b.get_i16();
    message_printf("nint = %d, nreal = %d\n", h.int_count, h.real_count);
    b.get_bytes(h.extra2, 28);
    message_out("28 bytes of extra data ignored\n");
    h.idtype = b.get_i16();
    h.lens = b.get_i16();
    h.nd1 = b.get_i16();
    h.nd2 = b.get_i16();
    h.vd1 = b.get_i16();
    h.vd2 = b.get_i16();
    message_printf("idtype = %d, lens = %d\nnd1 = %d, nd2 = %d, vd1 = %d, vd2 = %d\n", h.idtype,
                   h.lens, h.nd1, h.nd2, h.vd1, h.vd2);
    message_out("tiltangles:");
    for (float& v : h.tilt) {
        v = b.get_f32();
        message_printf(" %f", v);
    }
    message_out("\n");
    h.xorg = b.get_f32();
    h.yorg = b.get_f32();
    h.zorg = b.get_f32();
    message_printf("xorg = %f, yorg = %f, zorg = %f\n", h.xorg, h.yorg, h.zorg);
    b.get_bytes(h.cmap, 4);
    // The four characters have no terminating zero, hence the precision in the format.
    message_printf("cmap = `%.4s'\n", h.cmap);
    b.get_bytes(h.stamp, 4);
    message_printf("stamp, first byte = %d\n", static_cast<signed char>(h.stamp[0]));
    h.rms = b.get_f32();
    message_printf("rms = %f\n", h.rms);
    h.nlabl = b.get_i32();
    message_printf("nlabl = %d\n", h.nlabl);
    b.get_bytes(h.labels, kMrcLabels * kMrcLabelBytes);
    // The length is bounded because a full label has no zero byte; a shorter one is printed up to
    // its zero, without the padding blanks.
    for (int k = 0; k < kMrcLabels; ++k)
        message_printf("label [%d] = `%.*s'\n", k,
                       static_cast<int>(strnlen(h.labels[k], kMrcLabelBytes)), h.labels[k]);
}

// Whether the sizes can be read from the file: all positive, and their data
// within what the file holds after the header.
bool sizes_fit(const MrcHeader& h, FILE* in, const char* name) {
    // Later steps rely on this: the sizes are converted to unsigned buffer lengths, and their
    // product divides the sum for the mean.
    if (h.nx < 1 || h.ny < 1 || h.nz < 1) {
        complain_printf("!MRC sizes must be positive, not %d x %d x %d", h.nx, h.ny, h.nz);
        return false;
    }
    if (h.mode != 0 && h.mode != 2) return true;   // nothing of it is read
    // The position just after the header is remembered and restored, since the caller goes on to
    // read the data from there.
    const long here = ftell(in);
    const long end = fseek(in, 0, SEEK_END) == 0 ? ftell(in) : -1;
    if (here < 0 || end < 0 || fseek(in, here, SEEK_SET) != 0) {
        complainf("!can't tell the size of `%s'", name);
        return false;
    }
    // Worked out in floating point because the product of three 32-bit sizes can exceed a 64-bit
    // integer. A 200 x 200 x 200 map needs 8,000,000 bytes in mode 0 and 32,000,000 in mode 2.
    const long double needed = static_cast<long double>(h.nx) * h.ny * h.nz * (h.mode == 0 ? 1 : 4);
    if (needed > static_cast<long double>(end - kMrcHeaderBytes)) {
        complain_printf("!MRC data of %d x %d x %d values would exceed the file `%s'", h.nx, h.ny,
                        h.nz, name);
        return false;
    }
    return true;
}

// The header's minimum, maximum, mean and RMS deviation from the mean of
// the grid, whose bytes are the signed values of mode 0.
void set_statistics(MrcHeader& h, const std::vector<unsigned char>& grid) {
    // Counting how often each byte value occurs lets both the mean and the deviation come from 256
    // steps, with one pass over the grid. For six cells of -128 and two of 126 the mean is -516 /
    // 8 = -64.5 and the RMS deviation about 110.
    int count[256] = {};
    for (unsigned char c : grid) ++count[c];
    // The limits start at opposite ends of the signed range, so the first value that occurs
    // replaces both. Values that do not occur must be skipped, or they would widen the range.
    int low = 127, high = -128;
    double sum = 0;
    for (int b = 0; b < 256; ++b) {
        if (count[b] == 0) continue;
        const int v = static_cast<signed char>(b);
        low = std::min(low, v);
        high = std::max(high, v);
        sum += static_cast<double>(v) * count[b];
    }
    const double mean = sum / static_cast<double>(grid.size());
    double squares = 0;
    for (int b = 0; b < 256; ++b) {
        const double d = static_cast<signed char>(b) - mean;
        squares += d * d * count[b];
    }
    h.amin = static_cast<float>(low);
    h.amax = static_cast<float>(high);
    h.amean = static_cast<float>(mean);
    h.rms = static_cast<float>(std::sqrt(squares / static_cast<double>(grid.size())));
}

// Cells a unit the knot is stamped at. Ten, unless a cube of radius R round
// some sample would then reach the three outer layers of a side of the
// grid of side N, the layers into which samples beyond the grid are
// clamped: then as many as keep the whole knot clear of them, the knot
// scaled about the origin.
double fitting_scale(int n, int r) {
    constexpr double kCellsAUnit = 10.0;
    r = std::max(r, 0);
    // For a grid of side 200 and radius 5, a sample may take cells 8 to 191. Around the centre
    // cell 100 that leaves 92 cells below and 91 above, so room is 91.
    const int low = 3 + r, high = n - 4 - r;   // the cells a sample may take
    const int room = std::min(high - n / 2, n / 2 - low);
    // The tube is too thick for a grid this small at any scale, so the usual scale is kept.
    if (room < 1) return kCellsAUnit;
    bool fits = true;
    double widest = 0;
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) {
            const double x = arena.bead_pos[b][k];
            // The same rounding and centring decides the fit for each coordinate: with the limits
            // above, 9.1 lands on cell 191 and fits, while 9.2 lands on 192 and does not.
            const int64_t cell = static_cast<int64_t>(nint(kCellsAUnit * x)) + n / 2;
            fits = fits && cell >= low && cell <= high;
            widest = std::max(widest, std::fabs(x));
        }
    // The farthest coordinate is put exactly room cells from the centre: 91 cells for a widest
    // coordinate of 12 gives about 7.58 cells a unit. The divisor cannot be zero here, because a
    // knot lying wholly at the origin falls on the centre cell and fits.
    return fits ? kCellsAUnit : room / widest;
}

void mrcout_write(const char* word, int nargs) {
    MrcHeader& h = mrc.header;
    const int n = mrc.size;
    h.nx = h.ny = h.nz = n;
    h.mx = h.my = h.mz = n;
    // The extra eight bytes leave room for the suffix after a word of full length.
    char name[kWordSize + 8];
    snprintf(name, sizeof name, "%s", nargs >= 1 ? word : "knot");
    const bool image = has_suffix_nocase(".pgm", name);
    if (!image) append_suffix(".mrc", name);
    SafeFile file;
    if (!file.open(name)) return;
    const int64_t cells = static_cast<int64_t>(n) * n * n;
    std::vector<unsigned char> grid;
    try {
        // The background byte 128 reads as -128 in the signed bytes of mode 0, the lowest value
        // there is, so the tube's default stamp of 126 stands out from it.
        grid.assign(static_cast<size_t>(cells), 128);
    } catch (const std::bad_alloc&) {
        complain("Can't get memory!");
        return;
    }
    const int radius = nint(params.cyl_rad);
    const double scale = fitting_scale(n, radius);
    // An exact comparison works because fitting_scale returns the constant 10 itself when nothing
    // has to shrink.
    if (scale != 10.0)
        message_printf("The knot does not fit the grid at 10 cells a unit: it is written at %g cells a unit.\n",
                       scale);
    voxelize_knot(grid.data(), n, 33, radius, static_cast<unsigned char>(mrc.max_value), scale);
    if (work_stop_requested()) return;   // stopped part way: the file is dropped
    FILE* out = file.stream();
    if (image) {
        // The projection is made in place: afterwards the image is the first n x n bytes of the
        // grid, and the volume is no longer intact. This branch therefore returns before the
        // statistics and the map fields are set.
        voxel_downsample(grid.data(), n, mrc.squish);
        fprintf(out, "P5\n%d %d\n255\n", h.nx, h.ny);
        fwrite(grid.data(), 1, static_cast<size_t>(n) * n, out);
        if (!file.finish(true)) return;
        message_printf("PGM image written to file `%s'\n", name);
        return;
    }
    // A cell is 23 units of the map long at 10 cells a knot unit, and
    // longer as the knot was scaled down to fit.
    h.mode = 0;
    // At 10 cells a unit a grid of side 200 is 4600 long; at the 7.58 of a knot scaled down to
    // fit, a cell is about 30.33 and the side about 6066.
    const float cell = static_cast<float>(23.0 * 10.0 / scale);
    h.xlen = cell * h.nx;
    h.ylen = cell * h.ny;
    h.zlen = cell * h.nz;
    // Needs the finished grid, and must come before the header is encoded, since it fills in the
    // range, mean and deviation.
    set_statistics(h, grid);
    char stamp[kDateTextSize];
    utc_timestamp(stamp);
    // One byte more than a label, so that a text of the full 80 characters survives the terminator
    // that snprintf adds; anything longer is cut.
    char creator[kMrcLabelBytes + 1];
    snprintf(creator, sizeof creator, "Creator: %s %.4f (build %d%s)", kProgramName,
             static_cast<double>(kVersionNumber), kBuildNumber, version_info.build_suffix.c_str());
    set_label(h.labels[0], std::string("Filename: ") + name);
    set_label(h.labels[1], creator);
    set_label(h.labels[2], std::string("Creation Date: ") + stamp);
    // The remaining labels are overwritten too, so that those of a map read earlier do not go out
    // with this one.
    for (int k = 3; k < kMrcLabels; ++k) set_label(h.labels[k], "");
    HeaderBytes bytes;
    encode_header(bytes, h);
    // Readers of the 2014 format find its version number in the reserved
    // bytes at offset 108, which the older layout above leaves to us.
    bytes.at = kMrcVersionOffset;
    // Has to follow encode_header, which lays the 30 bytes of extra1 over offsets 98 to 127 and
    // would wipe the version out. Only the encoded copy changes, not the shared record.
    bytes.put_i32(kMrcVersion);
    fwrite(bytes.bytes, 1, sizeof bytes.bytes, out);
    fwrite(grid.data(), 1, grid.size(), out);
    if (!file.finish(true)) return;
    message_printf("MRC data of size %dx%dx%d written to file `%s'\n", h.nx, h.ny, h.nz, name);
}

// An option given without a value just reports the current setting. Any first word that is not one
// of the options is taken as the output name, and no word at all writes under the default name.
void mrcout_command(COMMAND_ARGS) {
    const char* first = nargs >= 1 ? words[1] : "";
    if (nargs >= 1 && abbrev_match(first, "-size")) {
        if (nargs >= 2) {
            // A refused size leaves the previous one in force.
            if (!voxel_size_accepted(ivals[1])) return;
            mrc.size = ivals[1];
        }
        message_printf("current size set to %dx%dx%d voxels\n", mrc.size, mrc.size, mrc.size);
    } else if (nargs >= 1 && abbrev_match(first, "-max")) {
        // Keeps the low eight bits and reads them as signed, as the map's cells are: 200 is stored
        // and reported as -56. The writer turns it back into the same byte.
        if (nargs >= 2) mrc.max_value = static_cast<signed char>(ivals[1] & 0xff);
        message_printf("maximum value set to %d\n", mrc.max_value);
    } else if (nargs >= 1 && abbrev_match(first, "-smult")) {
        if (nargs >= 2) mrc.squish = rvals[1];
        message_printf("squish multiplier set to %f\n", mrc.squish);
    } else {
        mrcout_write(first, nargs);
    }
}

}  // namespace

// The input is a plain stream owned by this function, so each return after the open has to close
// it.
bool mrc_read(const char* name, int* nx, int* ny, int* nz) {
    FILE* in = find_file_open(name, "rb");
    if (!in) return false;
    HeaderBytes bytes;
    if (fread(bytes.bytes, 1, sizeof bytes.bytes, in) != sizeof bytes.bytes) {
        complain("!unexpected end of file in the MRC header");
        fclose(in);
        return false;
    }
    // The shared record and the caller's three sizes are filled in before the sizes are checked,
    // so after a false return they may hold values that were rejected.
    MrcHeader& h = mrc.header;
    decode_header(bytes, h);
    *nx = h.nx;
    *ny = h.ny;
    *nz = h.nz;
    if (!sizes_fit(h, in, name)) {
        fclose(in);
        return false;
    }
    SafeFile section;
    // The picture is optional: when it can't be opened, the map is still read and its statistics
    // reported.
    FILE* image = section.open_path("section.pgm") ? section.stream() : nullptr;
    if (image) fprintf(image, "P5\n%d %d\n255\n", h.nx, h.ny);
    float lowest = 1e12f, highest = -1e12f;
    double sum = 0;
    bool readable = h.mode == 0 || h.mode == 2;
    if (!readable) {
        complainf_int("!can't handle mode %d", h.mode);
    } else {
        const size_t width = h.mode == 0 ? 1 : 4;
        const size_t count = static_cast<size_t>(h.nx) * static_cast<size_t>(h.ny);
        // One section is held at a time and the buffers are reused. The size check has already
        // limited a section to what the file contains.
        std::vector<unsigned char> raw(count * width);
        std::vector<unsigned char> pixels(count);
        const float span = 126.0f / (h.amax - h.amin);
        for (int z = 0; z < h.nz; ++z) {
            if (fread(raw.data(), 1, raw.size(), in) != raw.size()) {
                complain("!unexpected end of file before end of data");
                fclose(in);
                return false;
            }
            for (size_t k = 0; k < count; ++k) {
                float v;
                if (h.mode == 0) {
                    // The statistics take the signed value while the picture keeps the stored
                    // byte: a stored 128 counts as -128 and is drawn as grey level 128.
                    v = static_cast<signed char>(raw[k]);
                    pixels[k] = raw[k];
                } else {
                    // Builds the number from little-endian bytes whatever the host's order, so 00
                    // 00 80 3F gives 1.0. Only the top byte needs widening first, since the lower
                    // three fit an int after their shifts.
                    const uint32_t u = raw[4 * k] | (raw[4 * k + 1] << 8) | (raw[4 * k + 2] << 16) |
                                       (static_cast<uint32_t>(raw[4 * k + 3]) << 24);
                    memcpy(&v, &u, 4);
                    // The header's minimum and maximum, not those found in the data, map to 0 and
                    // 252: with a range of 0 to 2 the span is 63, and a value of 1 becomes 126.
                    pixels[k] = voxel_low_byte(static_cast<double>(v - h.amin) * 2 * span);
                }
                if (v < lowest) lowest = v;
                if (v > highest) highest = v;
                sum += v;
            }
            // Picks section 100 of 200, and section 0 when there is just one. The picture can be
            // written in passing because the sections arrive in order of z.
            if (z == h.nz / 2 && image) fwrite(pixels.data(), 1, pixels.size(), image);
        }
    }
    if (image) section.finish(true);
    // The first factor is converted, so the whole product is formed in floating point and cannot
    // overflow an int.
    const double cells = static_cast<double>(h.nx) * h.ny * h.nz;
    message_printf("min = %f, max = %f, mean = %f\n", lowest, highest, sum / cells);
    message_printf("MRC data read from file `%s'\n", name);
    fclose(in);
    // False for a mode that is not handled, even though its header was decoded and reported.
    return readable;
}

void register_mrcout_command() { register_command("mrcout", mrcout_command, kEffectWritesFiles); }
