/*
 * Saves one Knot as a big-endian tagged record and rebuilds a BKnot from such a record. Writing is
 * a single pass: header, name, META pairs, a run of sections per filament through visitor
 * callbacks, then "endf", with stream errors checked once at the end. Reading takes four-byte tags
 * in a loop and hands each to its section reader, which feeds the builder until "endf" finishes
 * it. A section reader that succeeds must stop exactly at the end of its payload, because the next
 * four bytes are taken as a tag. Reading reports through the handler in object_file, writing
 * through complain().
 */
#include "model/object_file.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/util/byte_io.h"
#include "model/knot.h"

ObjectFileState object_file;

namespace {

// The array has a 17th byte, the closing zero, which is never written. The reader compares only
// the first 12 bytes, "Yarnwork 1.0", and accepts whatever stands between them and the form feed.
const char kHeader[] = "Yarnwork 1.0  \f\n";   // 16 bytes
constexpr long kSkipLimit = 1000000;            // longest section skipped unread

// The handler gets a pointer into the caller's string, good only during the call, so a handler
// that keeps the text must copy it. Without a handler the message is dropped.
void note(const std::string& text) {
    if (object_file.message_handler) object_file.message_handler(text.c_str());
}

// ---- writing

void put_tag(FILE* stream, const char* tag) { fwrite(tag, 1, 4, stream); }

void put_u32(FILE* stream, uint32_t value) { write_be_u32(&value, stream); }

void put_bytes(FILE* stream, const std::string& bytes) {
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), stream);
}

// Context that passes through the knot's visitors as a void pointer. too_long is set but never
// cleared, so a single oversized filament makes the whole write report failure.
struct FilamentWriter {
    FILE* stream;
    int format;
    bool too_long = false;
};

// Has to write exactly 12 bytes per vertex, and the f64 variant 24, since write_filament has
// already put the total length in front of them.
void write_vertex_f32(const Vertex& v, void* context) {
    write_be_vec3d_as_f32(v.position, static_cast<FilamentWriter*>(context)->stream);
}

void write_vertex_f64(const Vertex& v, void* context) {
    write_be_vec3d(v.position, static_cast<FilamentWriter*>(context)->stream);
}

// "comp" must come first: the reader turns it into new_filament(), and the closed flag, colour and
// points that follow go to the builder after that call.
void write_filament(const BFilament& f, void* context) {
    auto* w = static_cast<FilamentWriter*>(context);
    // Counting in 64 bits keeps the product from wrapping before it is compared. At 12 bytes a
    // point, 357913941 vertices give 4294967292 and still fit; one more does not.
    const uint64_t point_bytes = w->format == 0 ? 12 : 24;
    const uint64_t length = point_bytes * f.num_vertices();
    if (length > UINT32_MAX) {
        // Leaving before the first tag keeps the record well framed: this filament is absent,
        // later ones are still written, and the caller learns of it from the flag.
        w->too_long = true;
        return;
    }
    put_tag(w->stream, "comp");
    put_tag(w->stream, "Attr");
    // Attr is an upper-case letter followed by a lower-case one, so its value follows the tag
    // directly. COLR has two upper-case letters and needs the length 12 first.
    put_u32(w->stream, f.closed ? 1 : 0);
    put_tag(w->stream, "COLR");
    put_u32(w->stream, 12);
    for (int k = 0; k < 3; ++k) write_be_f32_from_double(&f.colour[k], w->stream);
    put_tag(w->stream, w->format == 0 ? "LOCF" : "LOCD");
    put_u32(w->stream, static_cast<uint32_t>(length));
    f.for_each_vertex(w->format == 0 ? write_vertex_f32 : write_vertex_f64, w);
}

// ---- reading

// Bytes between the stream's position and its end; -1 when the stream
// cannot tell (a pipe), in which case every read still stops at the end.
long bytes_left(FILE* stream) {
    const long here = ftell(stream);
    if (here < 0 || fseek(stream, 0, SEEK_END) != 0) return -1;
    const long end = ftell(stream);
    // The position has to be put back, because the caller goes on reading the payload from here.
    if (fseek(stream, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
}

// Reads exactly n bytes, growing the text only by what actually arrived, so
// a length from the file never sizes an allocation by itself.
bool read_exact(FILE* stream, long n, std::string& out) {
    out.clear();
    char chunk[65536];
    while (n > 0) {
        const size_t want = n < static_cast<long>(sizeof chunk) ? static_cast<size_t>(n) : sizeof chunk;
        const size_t got = fread(chunk, 1, want, stream);
        out.append(chunk, got);
        if (got < want) return false;
        n -= static_cast<long>(got);
    }
    return true;
}

// Reads instead of seeking, so it works on a pipe and notices a short stream; a seek beyond the
// end of a file can succeed. A count of zero or less consumes nothing.
bool skip_exact(FILE* stream, long n) {
    for (; n > 0; --n)
        if (fgetc(stream) == EOF) return false;
    return true;
}

// Without a zero byte, find gives npos and substr returns the whole string.
std::string up_to_zero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// Plain ASCII ranges keep the framing independent of the locale, and bytes that are negative as
// char simply fail the test.
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_alnum(char c) {
    return is_upper(c) || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

class RecordReader {
public:
    RecordReader(FILE* stream, BKnot& builder) : stream_(stream), builder_(builder) {}

    bool read() {
        if (!read_header()) return false;
        builder_.name.clear();
        int c;
        // c is an int so that EOF stays distinct from every byte value.
        while ((c = fgetc(stream_)) != EOF && c != '\f') {
        }
        // A record that ends with its header is no record, and no news.
        if (c == EOF || fgetc(stream_) == EOF) return false;   // then the newline
        for (;;) {
            char tag[5] = {};
            // Running out of data here is a failure even when points have been read: only "endf"
            // completes a record.
            if (fread(tag, 1, 4, stream_) != 4) return early_end();
            const int result = section(tag);
            if (result != 0) return result > 0;
        }
    }

private:
    FILE* stream_;
    BKnot& builder_;

    bool read_header() {
        bool found = false;
        // Up to 20 bytes may be consumed in looking for the first letter. This lets records follow
        // one another in a stream: the four newlines after "endf" are left unread, and the next
        // call finds the letter at its fifth byte. The first match decides; there is no second
        // search.
        for (int i = 0; i < 20 && !found; ++i) {
            const int c = fgetc(stream_);
            if (c == EOF) break;
            found = c == kHeader[0];
        }
        char rest[11];
        if (!found || fread(rest, 1, 11, stream_) != 11 || memcmp(rest, kHeader + 1, 11) != 0) {
            note("not a Yarnwork 1.0 file");
            return false;
        }
        return true;
    }

    bool early_end() {
        note("end of data before end of file");
        return false;
    }

    bool bad_length(const char* tag, long length) {
        note("bad length " + std::to_string(length) + " in " + std::string(tag, 4) + " section");
        return false;
    }

    // Reads a section length and checks it against the least payload the
    // section needs and the bytes left in the stream.
    bool read_length(const char* tag, long minimum, long& length) {
        uint32_t raw;
        if (!read_be_u32(&raw, stream_)) return early_end();
        // Lengths from 0x80000000 up become negative, for example 0xFFFFFFFF becomes -1, and fail
        // the minimum test, as no caller passes a minimum below 0.
        length = static_cast<int32_t>(raw);
        if (length < minimum) return bad_length(tag, length);
        const long left = bytes_left(stream_);
        // A stream that cannot tell its size gives -1 and skips this test; a short payload is then
        // caught by the reads themselves.
        if (left >= 0 && length > left) return bad_length(tag, length);
        return true;
    }

    bool get_f32(float& value) { return read_be_f32(&value, stream_) != 0; }

    bool get_point_f32(double* p) {
        for (int k = 0; k < 3; ++k) {
            float f;
            if (!get_f32(f)) return false;
            p[k] = f;
        }
        return true;
    }

    bool get_u16(uint16_t& value) {
        unsigned char b[2];
        if (fread(b, 1, 2, stream_) != 2) return false;
        // Builds the value high byte first on any host: bytes 1 and 2 give 258.
        value = static_cast<uint16_t>((b[0] << 8) | b[1]);
        return true;
    }

    bool add(double x, double y, double z) {
        builder_.add_point(x, y, z);
        return true;
    }

    // 1: record complete, 0: go on, -1: failed.
    int section(const char* tag) {
        const std::string t(tag, 4);
        if (t == "endf") {
            // Reached only through "endf", so after a failed read the builder may hold points but
            // has not been finished.
            builder_.finish();
            return 1;
        }
        // Has to be tested before the fallback, which would pass over a lower-case tag as an
        // unknown section without payload.
        if (t == "comp") {
            builder_.new_filament();
            return 0;
        }
        bool ok;
        if (t == "LOCF" || t == "LOCI" || t == "LOCD")
            ok = read_plain_points(tag);
        else if (t == "LOCS")
            ok = read_scaled_points(tag);
        else if (t == "LOCC")
            ok = read_chained_points(tag);
        else if (t == "Attr")
            ok = read_attr();
        else if (t == "NAME")
            ok = read_name(tag);
        else if (t == "META")
            ok = read_meta(tag);
        else if (t == "COLR")
            ok = read_colour();
        else
            ok = skip_section(tag);
        return ok ? 0 : -1;
    }

    bool read_plain_points(const char* tag) {
        const bool doubles = tag[3] == 'D';
        const bool integers = tag[3] == 'I';
        const long point_bytes = doubles ? 24 : 12;
        long length;
        if (!read_length(tag, 0, length)) return false;
        // Rounds down to whole points: a LOCF length of 30 gives two points and leaves 6 bytes to
        // skip.
        const long count = length / point_bytes;
        for (long i = 0; i < count; ++i) {
            double p[3];
            for (int k = 0; k < 3; ++k) {
                if (doubles) {
                    if (!read_be_f64(&p[k], stream_)) return early_end();
                } else if (integers) {
                    uint32_t raw;
                    if (!read_be_u32(&raw, stream_)) return early_end();
                    // The cast restores the sign, so 0xFFFFFFFF is read as -1.
                    p[k] = static_cast<int32_t>(raw);
                } else {
                    float f;
                    if (!get_f32(f)) return early_end();
                    p[k] = f;
                }
            }
            add(p[0], p[1], p[2]);
        }
        // Bytes short of a whole point are passed over so the next tag is
        // read where it starts.
        if (!skip_exact(stream_, length - count * point_bytes)) return early_end();
        return true;
    }

    bool read_scaled_points(const char* tag) {
        long length;
        // The minimum of 16 covers the scale and the three offsets, which are read before the
        // points.
        if (!read_length(tag, 16, length)) return false;
        float s, offset[3];
        if (!get_f32(s) || !get_f32(offset[0]) || !get_f32(offset[1]) || !get_f32(offset[2]))
            return early_end();
        const long count = length >= 22 ? (length - 16) / 6 : 0;
        for (long i = 0; i < count; ++i) {
            uint16_t v[3];
            if (!get_u16(v[0]) || !get_u16(v[1]) || !get_u16(v[2])) return early_end();
            float p[3];
            // Coordinates are unsigned 16-bit steps from the offset: with scale 0.5 and offset 10,
            // a stored 200 gives 110.
            for (int k = 0; k < 3; ++k) p[k] = static_cast<float>(v[k]) * s + offset[k];
            add(p[0], p[1], p[2]);
        }
        if (!skip_exact(stream_, length - 16 - count * 6)) return early_end();
        return true;
    }

    bool read_chained_points(const char* tag) {
        long length;
        // The minimum of 24 covers three scales and the first point, which is stored in full.
        if (!read_length(tag, 24, length)) return false;
        float scale[3];
        double p[3];
        if (!get_f32(scale[0]) || !get_f32(scale[1]) || !get_f32(scale[2]) || !get_point_f32(p))
            return early_end();
        add(p[0], p[1], p[2]);
        // Counts the points after the first, three bytes each: length 30 gives 9 / 3 - 1 = 2, and
        // length 29 gives 1 with 2 bytes left to skip.
        const long count = length >= 27 ? (length - 21) / 3 - 1 : 0;
        for (long i = 0; i < count; ++i) {
            // Explicitly signed, because plain char is unsigned on some platforms and backward
            // steps would be lost.
            signed char d[3];
            if (fread(d, 1, 3, stream_) != 3) return early_end();
            // Each step is relative to the previous point, so p must carry over between rounds:
            // from 1.0 with scale 0.5, a step of -4 leads to -1.0.
            for (int k = 0; k < 3; ++k) p[k] += static_cast<float>(d[k] * scale[k]);
            add(p[0], p[1], p[2]);
        }
        if (!skip_exact(stream_, length - 24 - count * 3)) return early_end();
        return true;
    }

    bool read_attr() {
        uint32_t value;
        if (!read_be_u32(&value, stream_)) return early_end();
        builder_.set_close_flag(value);
        return true;
    }

    bool read_name(const char* tag) {
        long length;
        if (!read_length(tag, 0, length)) return false;
        std::string bytes;
        if (!read_exact(stream_, length, bytes)) return early_end();
        builder_.name = up_to_zero(bytes);
        return true;
    }

    bool read_meta(const char* tag) {
        long length;
        if (!read_length(tag, 4, length)) return false;
        uint32_t raw_key;
        if (!read_be_u32(&raw_key, stream_)) return early_end();
        const long key_length = static_cast<int32_t>(raw_key);
        // Keeps the value's length, length - key_length - 4, from going negative. With length 12
        // and a key of 5 bytes, 3 remain for the value.
        if (key_length < 0 || key_length > length - 4) {
            note("bad key length " + std::to_string(key_length) + " in META section");
            return false;
        }
        std::string key, value;
        if (!read_exact(stream_, key_length, key) ||
            !read_exact(stream_, length - key_length - 4, value))
            return early_end();
        builder_.attributes[up_to_zero(key)] = up_to_zero(value);
        return true;
    }

    bool read_colour() {
        uint32_t raw;
        if (!read_be_u32(&raw, stream_)) return early_end();
        // The size must match exactly, so no bytes are left to skip after the three floats.
        if (raw != 12) {
            note("COLR section wrong size");
            return false;
        }
        float rgb[3];
        if (!get_f32(rgb[0]) || !get_f32(rgb[1]) || !get_f32(rgb[2])) return early_end();
        builder_.set_colour(rgb);
        return true;
    }

    // Unknown sections are passed over by the case of their first two
    // letters: lower case, no payload; upper then lower, four bytes; two
    // upper, a length and that many bytes.
    bool skip_section(const char* tag) {
        // A tag with other characters usually means the reader has lost its place, and guessing a
        // payload size from it would lead further astray.
        for (int k = 0; k < 4; ++k)
            if (!is_alnum(tag[k])) {
                note("found non-alphanumeric character in section name!");
                return false;
            }
        note("skipping " + std::string(tag, 4) + " section");
        // Digits pass the test above and count as not upper case here, so a tag starting with a
        // digit has no payload either.
        if (!is_upper(tag[0])) return true;
        if (!is_upper(tag[1])) return skip_exact(stream_, 4);
        uint32_t raw;
        if (!read_be_u32(&raw, stream_)) return false;
        const long length = static_cast<int32_t>(raw);
        // Only unknown sections are held to this limit; a length outside 1 to 1000000 ends the
        // read.
        if (length < 1 || length > kSkipLimit) return false;
        return skip_exact(stream_, length);
    }
};

}  // namespace

bool write_native_knot_object(FILE* stream, const Knot& knot, int format) {
    fwrite(kHeader, 1, 16, stream);
    if (!knot.name.empty()) {
        put_tag(stream, "NAME");
        put_u32(stream, static_cast<uint32_t>(knot.name.size()));
        put_bytes(stream, knot.name);
    }
    auto put_meta = [stream](const std::string& key, const std::string& value) {
        put_tag(stream, "META");
        // The record length covers the key-length field as well as both strings: a 5-byte key and
        // a 3-byte value give 12.
        put_u32(stream, static_cast<uint32_t>(key.size() + value.size() + 4));
        put_u32(stream, static_cast<uint32_t>(key.size()));
        put_bytes(stream, key);
        put_bytes(stream, value);
    };
    for (const auto& [key, value] : knot.attributes) put_meta(key, value);
    // The META records captured from the arena travel with the knot too; an
    // attribute of the same key has been written already.
    for (const auto& [key, value] : knot.meta)
        if (!key.empty() && knot.attributes.count(key) == 0) put_meta(key, value);
    FilamentWriter writer{stream, format};
    if (format == 0 || format == 1)
        knot.for_each_filament(write_filament, &writer);
    else if (format >= 2 && format <= 4)
        complain("!format not supported");
    // Written even after a filament was left out, so the record still ends properly while the
    // function returns false.
    fwrite("endf\n\n\n\n", 1, 8, stream);
    if (writer.too_long) {
        complain("!filament too long for a knot record");
        return false;
    }
    // The earlier writes go unchecked because the stream's error flag stays set once raised;
    // flushing first brings out failures of data still in the buffer.
    if (fflush(stream) != 0 || ferror(stream)) {
        complain("!could not write the knot record");
        return false;
    }
    return true;
}

// True only when "endf" was reached. The stream is then left just after that tag, ready for
// another call.
bool read_native_knot_object(FILE* stream, BKnot& builder) {
    return RecordReader(stream, builder).read();
}
