/*
 * Decodes PNM, PAM and PIX files into byte arrays for textures, backgrounds and a command that
 * lays a picture over the view. A header parser finds and opens the file and hands over a stream
 * standing at the first sample; the reader that called it checks what is left to check, decodes
 * the rows and closes the stream. The PNM and PAM parsers share one global line buffer, so two
 * headers cannot be parsed at once. A refused file gives an empty array and leaves the caller's
 * width and height alone. Row order differs between the readers, so check it before swapping one
 * for another.
 */
#include "export/image_readers.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/view_hooks.h"
#include "export/image_files.h"
#include "render/scene.h"
#include "render/stereo.h"
#include "render/textures.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"

ImageReaderState image_readers;

namespace {

// The text is valid only until the next pnm_read_header_line, which overwrites it.
char* line() { return image_readers.header_line; }

// Reads integers from TEXT into OUT (at most MAX of them), each held to the
// range of an int so that a hostile header cannot overflow; the number read.
int scan_ints(const char* text, int* out, int max) {
    int n = 0;
    const char* p = text;
    while (n < max) {
        char* end = nullptr;
        errno = 0;
        // strtol skips leading white space, so "640 480" gives 640 on the first pass and 480 on
        // the second.
        long v = std::strtol(p, &end, 10);
        // No digits were consumed, so the scan ends: "640 abc" gives one number.
        if (end == p) break;
        // strtol stops at the limits of a long by itself; these two lines are for platforms where
        // a long is wider than an int.
        if (v > INT_MAX) v = INT_MAX;
        if (v < INT_MIN) v = INT_MIN;
        out[n++] = static_cast<int>(v);
        p = end;
    }
    return n;
}

// One byte into V; at the end of the file V keeps the byte read last, as a
// truncated image repeats its last values.
void next_byte(FILE* stream, uint8_t& v) {
    // Kept as an int so that EOF stays distinct from a byte of 255.
    const int c = getc(stream);
    if (c != EOF) v = static_cast<uint8_t>(c);
}

bool side_acceptable(int side) { return side >= 1 && side <= kLargestImageSide; }

// The product is formed in size_t, so it cannot overflow an int. The vector starts as zeros, and
// the readers rely on that for rows a truncated file does not deliver.
std::vector<uint8_t> allocate(int width, int height, int bytes) {
    return std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) *
                                static_cast<size_t>(bytes));
}

// The value of a header line "KEYWORD N" into *OUT; a line of that letter
// that is not this keyword leaves *OUT alone.
void header_value(const char* keyword, int* out) {
    const size_t n = std::strlen(keyword);
    if (std::strncmp(line(), keyword, n) != 0) return;
    int v = 0;
    // A keyword without a number after it leaves *OUT alone too, so the field still counts as
    // missing at the end of the header.
    if (scan_ints(line() + n, &v, 1) == 1) *out = v;
}

// The whole line must be equal, which keeps RGB apart from RGBA. This works because
// pnm_read_header_line has already cut the line end and turned tabs into spaces.
int tuple_type_of_line() {
    struct Named {
        const char* text;
        int type;
    };
    static const Named kTypes[] = {{"TUPLTYPE GRAYSCALE", kPamGrayscale},
                                   {"TUPLTYPE RGB", kPamRgb},
                                   {"TUPLTYPE RGBA", kPamRgba},
                                   {"TUPLTYPE RGB_ALPHA", kPamRgba},
                                   {"TUPLTYPE GRAYSCALE_ALPHA", kPamGrayscaleAlpha},
                                   {"TUPLTYPE SLIDE", kPamSlide}};
    for (const Named& t : kTypes)
        if (std::strcmp(line(), t.text) == 0) return t.type;
    return kPamUnknown;
}

int read_be16(FILE* stream, bool* ok) {
    // The two initialisers run from left to right, so the high byte is read first; inside one
    // expression the order of the calls would be open.
    const int hi = getc(stream), lo = getc(stream);
    // *OK is only ever cleared, so a caller can make several reads and test it once at the end.
    if (hi == EOF || lo == EOF) *ok = false;
    // The bytes 0x02 and 0x80 give 2 * 256 + 128 = 640.
    return (hi & 0xff) << 8 | (lo & 0xff);
}

// Copies row R of the decoded rows to the array: bottom row first when
// FLIP, 4 or 3 bytes a pixel.
void store_row(std::vector<uint8_t>& out, const uint8_t* row, int width, int height, int r,
               bool flip, int bytes, bool keying, const uint8_t* key, int* keyed) {
    const int target = flip ? height - 1 - r : r;
    uint8_t* dst = out.data() + static_cast<size_t>(target) * width * bytes;
    for (int x = 0; x < width; ++x, dst += bytes) {
        // Decoded rows hold 4 bytes a pixel whatever the output has, so the source steps by 4 and
        // the target by BYTES.
        const uint8_t* p = row + 4 * x;
        dst[0] = p[0];
        dst[1] = p[1];
        dst[2] = p[2];
        if (bytes == 4) {
            // KEY is read only while KEYING is set, which is why read_pix_image_rgb may pass null
            // for it.
            const bool transparent = keying && p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
            dst[3] = transparent ? 0 : 255;
            if (transparent) ++*keyed;
        }
    }
}

// Both PIX readers: the rows decoded one by one into one reused row buffer.
std::vector<uint8_t> read_pix(const char* name, int* width, int* height, int bytes, bool flip,
                              bool keying, const uint8_t* key) {
    FILE* stream = nullptr;
    int w = 0, h = 0, kind = 0;
    if (!pix_read_image(&stream, name, &w, &h, &kind)) return {};
    std::vector<uint8_t> out, row;
    try {
        out = allocate(w, h, bytes);
        // Both allocations sit in one try block, so a failure of either closes the stream and is
        // reported once.
        row.assign(static_cast<size_t>(w) * 4, 0);
    } catch (const std::bad_alloc&) {
        fclose(stream);
        complainf_int2("!can't get memory for a %dx%d image", w, h);
        return {};
    }
    int keyed = 0;
    for (int r = 0; r < h; ++r) {
        // The decoder clears the row before filling it, so a row cut short by the end of the file
        // is still stored, with the pixels that arrived and zeros after them.
        const bool whole = kind == 1 ? pix_read_rle24(stream, w, row.data())
                                     : pix_read_rle8(stream, w, row.data());
        store_row(out, row.data(), w, h, r, flip, bytes, keying, key, &keyed);
        // The rows after a file that ended stay zero.
        if (!whole) break;
    }
    fclose(stream);
    if (params.verbose != 0)
        message_printf("file of size %dx%d read (%d trans).\n", w, h, keyed);
    *width = w;
    *height = h;
    return out;
}

}  // namespace

bool pnm_read_header_line(FILE* stream) {
    char* text = line();
    for (;;) {
        // The buffer must hold at least these 300 bytes. A longer line is not skipped: its rest is
        // returned as the next line.
        if (!fgets(text, 300, stream)) {
            complain("!end of file before end of data");
            return false;
        }
        // Comments and empty lines are passed over here, so the callers see only lines with
        // content.
        if (text[0] == '#' || text[0] == '\n' || text[0] == '\r') continue;
        for (char* c = text; *c; ++c) {
            // Lets the keyword tests compare against a single space, whichever of the two the file
            // uses.
            if (*c == '\t') *c = ' ';
            // Cutting at either character handles files with CR LF line ends as well.
            if (*c == '\r' || *c == '\n') {
                *c = '\0';
                break;
            }
        }
        return true;
    }
}

// On success the stream belongs to the caller, who must close it. On failure it has been closed
// here and *STREAM is null.
bool pnm_open_header(FILE** stream, const char* name, int* width, int* height, int* type) {
    *stream = nullptr;
    FILE* f = find_file_open(name, "rb");
    if (!f) return false;
    auto fail = [&] {
        fclose(f);
        return false;
    };
    if (!pnm_read_header_line(f)) return fail();
    // The digit becomes *TYPE: 4 for bits, 5 for grey, 6 for colour. All three are let through,
    // and each caller refuses what it cannot use.
    if (line()[0] != 'P' || (line()[1] != '4' && line()[1] != '5' && line()[1] != '6')) {
        complainf("file `%s' not a PBM, PGM or PPM file", name);
        return fail();
    }
    *type = line()[1] - '0';
    if (!pnm_read_header_line(f)) return fail();
    int size[2] = {0, 0};
    int n = scan_ints(line(), size, 2);
    // Width and height may stand on two lines: "640" and then "480". The second number goes to
    // size[1], and N becomes 2 as if both had come from one line.
    if (n == 1) {
        if (!pnm_read_header_line(f)) return fail();
        n = scan_ints(line(), size + 1, 1) == 1 ? 2 : 0;
    }
    if (n == 0) {
        complain("!Something horrible has happened!");
        return fail();
    }
    // The maximum value is read and ignored: samples are taken as bytes.
    if (*type != 4 && !pnm_read_header_line(f)) return fail();
    // Tested before the sizes reach the caller, so no reader allocates for a side outside the
    // limits.
    if (!side_acceptable(size[0]) || !side_acceptable(size[1])) {
        message_printf("unacceptable size of (%d, %d) for image, aborting load\n", size[0],
                       size[1]);
        return fail();
    }
    *width = size[0];
    *height = size[1];
    *stream = f;
    return true;
}

std::vector<uint8_t> read_pnm_image(const char* name, int* width, int* height) {
    FILE* f = nullptr;
    int w = 0, h = 0, type = 0;
    if (!pnm_open_header(&f, name, &w, &h, &type)) return {};
    // The header parser also accepts P4, which showpnm draws but this reader does not decode.
    if (type != 5 && type != 6) {
        fclose(f);
        complain("!Can handle only raw (binary) PPM or PGM files.");
        return {};
    }
    std::vector<uint8_t> out = allocate(w, h, 3);
    if (type == 5) {
        uint8_t g = 0;
        // At the end of the file next_byte leaves G unchanged, so a truncated grey image repeats
        // its last sample to the end.
        for (size_t k = 0; k < out.size(); k += 3) {
            next_byte(f, g);
            out[k] = out[k + 1] = out[k + 2] = g;
        }
    } else {
        // A whole row at a time; rows missing at the end of the file stay zero.
        const size_t row = static_cast<size_t>(w) * 3;
        // File row r goes to row h - 1 - r of the array: for h = 3 the first row lands in row 2. A
        // short read ends the loop, and the part of the row that did arrive is kept.
        for (int r = 0; r < h; ++r)
            if (fread(out.data() + (h - 1 - r) * row, 1, row, f) != row) break;
    }
    fclose(f);
    if (params.verbose != 0) message_printf("file of size %dx%d read.\n", w, h);
    *width = w;
    *height = h;
    return out;
}

std::vector<uint8_t> read_ppm_transparent(const char* name, int* width, int* height,
                                          uint8_t key_red, uint8_t key_green, uint8_t key_blue,
                                          bool keying) {
    FILE* f = nullptr;
    int w = 0, h = 0, type = 0;
    if (!pnm_open_header(&f, name, &w, &h, &type)) return {};
    if (type != 6) {
        fclose(f);
        complain("!Can handle only raw (binary) PPM files.");
        return {};
    }
    std::vector<uint8_t> out = allocate(w, h, 4);
    int keyed = 0;
    // Declared outside the loops so that each channel carries on with its own last value once the
    // file has ended.
    uint8_t r = 0, g = 0, b = 0;
    for (int y = 0; y < h; ++y) {
        uint8_t* dst = out.data() + static_cast<size_t>(h - 1 - y) * w * 4;
        for (int x = 0; x < w; ++x, dst += 4) {
            next_byte(f, r);
            next_byte(f, g);
            next_byte(f, b);
            // All three channels must match the key exactly. A keyed pixel keeps its colour and
            // differs only in its alpha.
            const bool transparent = keying && r == key_red && g == key_green && b == key_blue;
            dst[0] = r;
            dst[1] = g;
            dst[2] = b;
            dst[3] = transparent ? 0 : 255;
            if (transparent) ++keyed;
        }
    }
    fclose(f);
    if (params.verbose != 0) message_printf("file of size %dx%d read (%d trans).\n", w, h, keyed);
    *width = w;
    *height = h;
    return out;
}

bool pam_read_header(const char* name, FILE** stream, int* width, int* height, int* depth,
                     int* maxval, int* tuple_type) {
    *stream = nullptr;
    FILE* f = find_file_open(name, "rb");
    if (!f) {
        complainf("!can't open image file `%s'", name);
        return false;
    }
    auto fail = [&] {
        fclose(f);
        return false;
    };
    // Used where the file ends inside the header or a field is missing; the other failures give
    // their own report and then call fail.
    auto incomplete = [&] {
        complain("!can't understand header information");
        return fail();
    };
    if (!pnm_read_header_line(f)) return incomplete();
    if (std::strncmp(line(), "P7", 2) != 0) {
        complain("!not a PAM file");
        return fail();
    }
    // Zero stands for "not given yet", which the end of the header tests for.
    int w = 0, h = 0, d = 0, m = 0, t = 0;
    for (;;) {
        if (!pnm_read_header_line(f)) return incomplete();
        // The first letter picks the entry, so the entries may come in any order, and a repeated
        // one replaces the earlier value.
        switch (line()[0]) {
            case 'W': header_value("WIDTH", &w); break;
            case 'H': header_value("HEIGHT", &h); break;
            case 'D': header_value("DEPTH", &d); break;
            case 'M': header_value("MAXVAL", &m); break;
            case 'T': {
                // An unknown tuple type is passed over.
                const int type = tuple_type_of_line();
                if (type != kPamUnknown) t = type;
                break;
            }
            case 'E':
                // All five fields are required, and a field given as 0 counts as missing. The
                // results are written only after this test, so a refused header changes none of
                // them but *STREAM, which is null.
                if (!w || !h || !d || !m || !t) return incomplete();
                *width = w;
                *height = h;
                *depth = d;
                *maxval = m;
                *tuple_type = t;
                *stream = f;
                return true;
            default:
                complainf("!unknown header entry `%s'", line());
                return fail();
        }
    }
}

// 100 with a factor of 0.5 gives 50; 200 with 1.5 gives 300 and is held at 255. The limits are
// tested before the cast because converting a double outside the range of the target type is
// undefined.
uint8_t pam_scaled_alpha(int alpha, double factor) {
    const double v = std::round(alpha * factor);   // half away from zero
    if (!(v > 0)) return 0;                         // also NaN
    return v >= 255 ? 255 : static_cast<uint8_t>(v);
}

std::vector<uint8_t> load_pam(const char* name, int* width, int* height, bool grey_alpha,
                              double alpha_factor) {
    FILE* f = nullptr;
    int w = 0, h = 0, depth = 0, maxval = 0, type = 0;
    if (!pam_read_header(name, &f, &w, &h, &depth, &maxval, &type)) return {};
    // pam_read_header only makes sure that the sizes are not zero, so negative and oversized ones
    // are refused here, before the allocation.
    if (w < 1 || h < 1) {
        fclose(f);
        complainf_int2("!impossible PAM image size %dx%d", w, h);
        return {};
    }
    if (w > kLargestImageSide || h > kLargestImageSide) {
        fclose(f);
        complain("!image too large");
        return {};
    }
    std::vector<uint8_t> out;
    try {
        out = allocate(w, h, 4);
    } catch (const std::bad_alloc&) {
        fclose(f);
        complainf_int2("!can't get memory for a %dx%d PAM image", w, h);
        return {};
    }
    if (params.verbose >= 2)
        message_printf("loading %dx%dx%d PAM image of type %d/%d\n", w, h, depth, maxval, type);
    const bool colour = type == kPamRgb || type == kPamRgba;
    if (colour && specials.anaglyph_texture) message_out("loading anaglyph texture\n");
    // In anaglyph mode colour textures are reduced to grey, unless the texture is itself marked as
    // an anaglyph: (30, 60, 90) becomes 60 in all three channels.
    const bool grey_anaglyph = colour && anaglyph_mode_on() && !specials.anaglyph_texture;
    // These live across all pixels, because next_byte leaves the previous value in place when the
    // file ends early.
    uint8_t r = 0, g = 0, b = 0, a = 255;
    for (int y = 0; y < h; ++y) {
        uint8_t* dst = out.data() + static_cast<size_t>(h - 1 - y) * w * 4;
        for (int x = 0; x < w; ++x, dst += 4) {
            // The type alone decides how many bytes a pixel takes from the file: one for a slide
            // or grayscale, two for grayscale with alpha, three for RGB and four for RGBA.
            switch (type) {
                case kPamSlide: {
                    next_byte(f, b);
                    // The inverted byte serves as colour and alpha at once: 0 in the file gives
                    // opaque white, 255 gives fully transparent black.
                    const uint8_t v = static_cast<uint8_t>(255 - b);
                    dst[0] = dst[1] = dst[2] = dst[3] = v;
                    break;
                }
                case kPamGrayscaleAlpha:
                    next_byte(f, g);
                    // This alpha is stored as read; ALPHA_FACTOR acts only on the RGB and RGBA
                    // types below.
                    next_byte(f, a);
                    dst[0] = dst[1] = dst[2] = g;
                    dst[3] = a;
                    break;
                case kPamGrayscale: {
                    next_byte(f, g);
                    const uint8_t v = static_cast<uint8_t>(255 - g);
                    // With GREY_ALPHA the grey stays as it is and only the alpha is inverted, so
                    // 200 gives grey 200 with alpha 55. Without it all four bytes are 55, as for a
                    // slide.
                    if (grey_alpha) {
                        dst[0] = dst[1] = dst[2] = g;
                        dst[3] = v;
                    } else {
                        dst[0] = dst[1] = dst[2] = dst[3] = v;
                    }
                    break;
                }
                default: {
                    next_byte(f, r);
                    next_byte(f, g);
                    next_byte(f, b);
                    // An RGB image has no alpha byte, so it counts as opaque before scaling: a
                    // factor of 0.5 turns it into 127.5, rounded to 128.
                    int alpha = 255;
                    if (type == kPamRgba) {
                        next_byte(f, a);
                        alpha = a;
                    }
                    if (grey_anaglyph) {
                        const uint8_t v = static_cast<uint8_t>((r + g + b) / 3);
                        dst[0] = dst[1] = dst[2] = v;
                    } else {
                        dst[0] = r;
                        dst[1] = g;
                        dst[2] = b;
                    }
                    dst[3] = pam_scaled_alpha(alpha, alpha_factor);
                    break;
                }
            }
        }
    }
    fclose(f);
    *width = w;
    *height = h;
    return out;
}

std::vector<uint8_t> load_pam_image(const char* name, int* width, int* height) {
    // A factor of 1.0 makes pam_scaled_alpha return each alpha unchanged.
    return load_pam(name, width, height, false, 1.0);
}

std::vector<uint8_t> load_pam_image_scaled_alpha(const char* name, int* width, int* height,
                                                 double alpha_factor) {
    return load_pam(name, width, height, false, alpha_factor);
}

bool pix_read_image(FILE** stream, const char* name, int* width, int* height, int* kind) {
    *stream = nullptr;
    FILE* f = find_file_open(name, "rb");
    if (!f) {
        complainf("!can't open file `%s'", name);
        return false;
    }
    bool ok = true;
    const int w = static_cast<int16_t>(read_be16(f, &ok));   // signed: the sign bit is refused below
    const int h = read_be16(f, &ok);
    // These two words are read only to get past them to the bit depth; the run data follows
    // directly after it.
    read_be16(f, &ok);
    read_be16(f, &ok);
    const int bits = read_be16(f, &ok);
    // One test covers all five reads, so a file too short for the header is refused in the same
    // way as one with another depth.
    if (!ok || (bits != 8 && bits != 24)) {
        complainf("!file `%s' is not a PIX or MATTE file", name);
        fclose(f);
        return false;
    }
    // Before any allocation: a negative width, an empty image, or one whose
    // rows would take gigabytes.
    if (!side_acceptable(w) || !side_acceptable(h)) {
        complain_printf("!unacceptable size of (%d, %d) for the PIX image `%s'", w, h, name);
        fclose(f);
        return false;
    }
    message_out(bits == 24 ? "Image is 24-bit PIX.\n" : "Image is 8-bit MATTE.\n");
    *width = w;
    *height = h;
    *kind = bits == 24 ? 1 : 0;
    *stream = f;
    return true;
}

// The runs of one row: each paints the next N pixels (0 paints nothing),
// cut at the row's end.
template <int RunBytes>
static bool read_runs(FILE* stream, int width, uint8_t* row) {
    // Clears the whole row first, so pixels that no run reaches are zero and nothing is left from
    // the previous row in the reused buffer.
    std::memset(row, 0, static_cast<size_t>(width) * 4);
    int x = 0;
    while (x < width) {
        // A run is its length followed by the colour: blue, green and red when RunBytes is 4, a
        // single grey byte when it is 2.
        int c[RunBytes];
        for (int k = 0; k < RunBytes; ++k)
            if ((c[k] = getc(stream)) == EOF) return false;
        // Keeps a long run from writing past the row: with a width of 10 and x = 8, a length of 5
        // paints 2 pixels. The other 3 are dropped and do not carry over to the next row.
        const int n = std::min(c[0], width - x);
        for (int k = 0; k < n; ++k, ++x) {
            uint8_t* p = row + 4 * x;
            if (RunBytes == 4) {
                p[0] = static_cast<uint8_t>(c[3]);   // stored blue, green, red
                p[1] = static_cast<uint8_t>(c[2]);
                p[2] = static_cast<uint8_t>(c[1]);
            } else {
                p[0] = p[1] = p[2] = static_cast<uint8_t>(c[1]);
            }
        }
    }
    return true;
}

bool pix_read_rle24(FILE* stream, int width, uint8_t* row) { return read_runs<4>(stream, width, row); }
bool pix_read_rle8(FILE* stream, int width, uint8_t* row) { return read_runs<2>(stream, width, row); }

std::vector<uint8_t> read_pix_image_rgb(const char* name, int* width, int* height) {
    // Three bytes a pixel leave no room for an alpha, so keying is off and no key is needed; the
    // rows stay in file order.
    return read_pix(name, width, height, 3, false, false, nullptr);
}

std::vector<uint8_t> read_pix_image(const char* name, int* width, int* height, uint8_t key_red,
                                    uint8_t key_green, uint8_t key_blue, bool keying) {
    const uint8_t key[3] = {key_red, key_green, key_blue};
    // The flip puts the bottom row first, and the fourth byte holds the result of the key test.
    return read_pix(name, width, height, 4, true, keying, key);
}

// ---------------------------------------------------------------------------
// showpnm

namespace {

// One file row of a P4, P5 or P6 image as RGBA pixels.
void decode_pnm_row(FILE* f, int type, int width, uint8_t* row, uint8_t* last) {
    for (int x = 0; x < width; ++x) {
        uint8_t* p = row + 4 * x;
        if (type == 6) {
            // LAST belongs to the caller and lives across rows, so a file that ends early repeats
            // its last colour through all the rows that remain.
            for (int k = 0; k < 3; ++k) next_byte(f, last[k]);
            p[0] = last[0];
            p[1] = last[1];
            p[2] = last[2];
            p[3] = 255;
        } else if (type == 5) {
            next_byte(f, last[0]);
            p[0] = p[1] = p[2] = last[0];
            p[3] = 255;
        } else {
            // Bits from the most significant one; every row starts on a fresh byte.
            if (x % 8 == 0) next_byte(f, last[0]);
            // The mask moves right with x: pixel 0 uses 0x80, pixel 7 uses 0x01, and pixel 10 uses
            // 0x20 of the second byte.
            const bool set = last[0] & (0x80 >> (x % 8));
            // A set bit is opaque black, a clear one white with alpha 0.
            p[0] = p[1] = p[2] = set ? 0 : 255;
            p[3] = set ? 255 : 0;
        }
    }
}

// The picture waiting to be drawn over the view: RGBA rows in file order.
struct ShownPicture {
    std::vector<uint8_t> rows;
    int width = 0, height = 0;
    // Cleared by showpnm_draw before the frame and set by draw_shown_picture, so that showpnm_draw
    // can tell whether its callback ran.
    bool drawn = false;
};
// Global because the drawing callback takes no arguments. The pixels are held only for the
// duration of one showpnm_draw.
ShownPicture shown_picture;

// Draws the picture centred and upright in the window's pixel grid, one
// file row a call of glDrawPixels, row r at the height height / 2 - r.
void draw_shown_picture() {
    ShownPicture& p = shown_picture;
    const int window_w = glutGet(GLUT_WINDOW_WIDTH), window_h = glutGet(GLUT_WINDOW_HEIGHT);
    // Covers the switches turned off below, so the scene's own state returns with glPopAttrib.
    // Each of those stages would otherwise act on the fragments of glDrawPixels too.
    glPushAttrib(GL_ENABLE_BIT | GL_PIXEL_MODE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    // Pixel storage is client state, which glPushAttrib does not save, so this setting stays in
    // force afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel and the origin is the centre of the window: 640 pixels run from -320
    // to 320.
    glOrtho(-(window_w / 2), window_w / 2, -(window_h / 2), window_h / 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // glDrawPixels builds an image upward from the raster position while these rows run from the
    // top down, so each row gets a position of its own. In a 100 x 60 picture the first row starts
    // at (-50, 30) and the last at (-50, -29).
    for (int r = 0; r < p.height; ++r) {
        glRasterPos3i(-(p.width / 2), p.height / 2 - r, 0);
        glDrawPixels(p.width, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.rows.data() + static_cast<size_t>(r) * p.width * 4);
    }
    // Both pops are needed, each in its own matrix mode, and the order leaves the modelview matrix
    // selected.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    p.drawn = true;
}

// The picture goes over the view's own frame, drawn again and swapped, so
// that it shows on drivers whose front buffer is not the window (Mesa's
// software driver shows a front buffer of its own, black but for what was
// drawn into it). The stereo frames swap by themselves: there it is drawn
// into the front buffer.
void showpnm_draw(const char* name) {
    FILE* f = nullptr;
    int w = 0, h = 0, type = 0;
    if (!pnm_open_header(&f, name, &w, &h, &type)) return;
    ShownPicture& p = shown_picture;
    p.width = w;
    p.height = h;
    p.rows.assign(static_cast<size_t>(w) * h * 4, 0);
    uint8_t last[3] = {0, 0, 0};
    // The whole file is decoded and closed before any drawing starts.
    for (int r = 0; r < h; ++r) decode_pnm_row(f, type, w, p.rows.data() + static_cast<size_t>(r) * w * 4, last);
    fclose(f);
    make_view_current();
    p.drawn = false;
    display_scene_then(draw_shown_picture);
    // Still false when display_scene_then did not call the function, so the picture is drawn here
    // directly.
    if (!p.drawn) {
        GLint draw_buffer = GL_BACK;
        glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
        glDrawBuffer(GL_FRONT);
        draw_shown_picture();
        // No buffer swap follows on this path, so the commands have to be pushed out explicitly.
        glFlush();
        glDrawBuffer(static_cast<GLenum>(draw_buffer));
    }
    p.rows.clear();
    // clear alone would keep the memory of a large picture until the next showpnm.
    p.rows.shrink_to_fit();
}

void showpnm_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    if (nargs < 1 || nargs > 3) {
        complain("!Wrong number of arguments.");
        return;
    }
    showpnm_draw(words[1]);
}

// The texture module's reader slots.
bool texture_pix(const char* name, std::vector<unsigned char>& pixels, int& width, int& height) {
    pixels = read_pix_image_rgb(name, &width, &height);
    // The readers signal failure by an empty array, which the texture slots turn into false; the
    // two functions below do the same.
    return !pixels.empty();
}

bool texture_pam(const char* name, double alpha_factor, std::vector<unsigned char>& pixels,
                 int& width, int& height) {
    pixels = load_pam_image_scaled_alpha(name, &width, &height, alpha_factor);
    return !pixels.empty();
}

bool texture_pnm(const char* name, std::vector<unsigned char>& pixels, int& width, int& height) {
    pixels = read_pnm_image(name, &width, &height);
    return !pixels.empty();
}

// The view as `imgout` reads it, 3 bytes a pixel.
bool texture_view(std::vector<unsigned char>& pixels, int& width, int& height) {
    // A size of 0 asks read_front_buffer for the whole window.
    width = height = 0;
    const std::vector<uint8_t> rgba = read_front_buffer(&width, &height);
    if (rgba.empty()) return false;
    // Three of every four bytes are kept: the alpha is dropped and the row order stays as read,
    // bottom row first.
    pixels.resize(rgba.size() / 4 * 3);
    for (size_t k = 0, n = rgba.size() / 4; k < n; ++k)
        for (int c = 0; c < 3; ++c) pixels[3 * k + c] = rgba[4 * k + c];
    return true;
}

// A background image by its extension, or the view for "*".
std::vector<unsigned char> background_pixels(const char* name, int size, const unsigned char key[3], bool keying,
                                             int* width, int* height) {
    if (std::strcmp(name, "*") == 0) {
        *width = *height = size;
        // SIZE is only a wish: a side as large as the window's or larger becomes the window's, so
        // 512 in a 400 x 300 window gives 400 x 300. The caller must use the returned size.
        return read_front_buffer(width, height);
    }
    if (has_suffix_nocase(".pix", name))
        return read_pix_image(name, width, height, key[0], key[1], key[2], keying);
    // The key colour is not passed on here, since a PAM file can bring its own alpha; the PIX and
    // PPM readers do receive it.
    if (has_suffix_nocase(".pam", name)) return load_pam_image(name, width, height);
    std::string file = name;
    // Any other name counts as a PPM, with the suffix added if it is absent: "sky" opens sky.ppm.
    if (!has_suffix_nocase(".ppm", name)) file += ".ppm";
    return read_ppm_transparent(file.c_str(), width, height, key[0], key[1], key[2], keying);
}

}  // namespace

// The texture and background code reach these readers only through the function pointers set here,
// so this has to run before either of them loads an image.
void register_showpnm() {
    extras_hooks.background_pixels = background_pixels;
    register_command("showpnm", showpnm_command);
    textures.readers.pix = texture_pix;
    textures.readers.pam = texture_pam;
    textures.readers.pnm = texture_pnm;
    textures.readers.view = texture_view;
}
