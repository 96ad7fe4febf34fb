/*
 * Unpacks variable-width LZW code streams, packs them, and wraps them in or reads them out of a
 * file with a 12-byte header. Decoder and encoder each rebuild the same dictionary from the codes
 * alone, so the point at which a code width grows or a run restarts must match exactly on both
 * sides; a change to one needs the same change to the other. Reading a file checks the header
 * against the real file length before it allocates the output or decodes. Damaged streams are
 * reported on standard error, file problems through the message output.
 */
#include "invariants/lzw_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/messages.h"

namespace {

constexpr int kMaxDictBits = 12;
constexpr int kDictSize = 1 << kMaxDictBits;
constexpr int kFirstWidth = 9;
// The longest string a code may stand for: a chain of more steps than this
// can only come from a damaged stream.
constexpr int kScratch = kDictSize - 1;

// Gives back -1 so that a caller can report and fail in one return statement.
int32_t stream_error(const char* text) {
    fprintf(stderr, "LZW encoder/decoder error: %s\n", text);
    return -1;
}

// One dictionary string, stored as the code of the string without its last byte, plus that last
// byte. A previous of -1 ends the chain, as it does for the 256 single bytes.
struct Entry {
    int32_t previous = -1;
    uint8_t value = 0;
};

// The decoder's working storage for one call.
struct Decoder {
    Entry dict[kDictSize];
    uint8_t scratch[kScratch];
    const uint8_t* stream;
    int64_t bytes, bits, read = 0;
    uint8_t* out;
    int64_t capacity, written = 0;

    // The next WIDTH bits as a code, least significant first; -1 when the
    // stream ends first.
    int32_t next_code(int width) {
        // Both limits are tested before any bit is taken, so a leftover shorter than WIDTH is an
        // error and BITS must be the exact sum of the code widths.
        if (read + width > bits || read + width > bytes * 8) return -1;
        int32_t code = 0;
        for (int k = 0; k < width; ++k, ++read)
            if (stream[read >> 3] & (1u << (read & 7))) code |= 1 << k;
        return code;
    }

    bool put(uint8_t byte) {
        if (written >= capacity) {
            stream_error("Decoder output buffer too small!");
            return false;
        }
        out[written++] = byte;
        return true;
    }

    // Writes the string of CODE and gives its first byte; -1 after an error.
    int string_of(int32_t code) {
        // The chain runs from the last byte of the string to its first, so it is gathered in
        // scratch and copied out backwards; the byte stored last is the string's first.
        int length = 0;
        while (true) {
            if (code < 0 || code >= kDictSize || length >= kScratch) {
                stream_error("String chain too long or broken!");
                return -1;
            }
            scratch[length++] = dict[code].value;
            if (dict[code].previous < 0) break;
            code = dict[code].previous;
        }
        const uint8_t first = scratch[length - 1];
        // The whole string is checked against the room left before any of its bytes is written.
        if (written + length > capacity) {
            stream_error("Decoder output buffer too small!");
            return -1;
        }
        for (int k = length - 1; k >= 0; --k) out[written++] = scratch[k];
        return first;
    }
};

}  // namespace

// Needs at least one stream byte, one bit and one byte of room; anything less is an error, not an
// empty result. After -1 the output may already hold the bytes decoded before the failure.
int32_t lzw_decode(const uint8_t* stream, int32_t bytes, int32_t bits, uint8_t* out, int32_t capacity) {
    if (!stream || !out) return stream_error("lzw::easyDecode(): Null data pointer(s)!");
    if (bytes < 1 || bits < 1 || capacity < 1) return stream_error("lzw::easyDecode(): Bad in/out sizes!");
    auto d = std::make_unique<Decoder>();
    d->stream = stream, d->bytes = bytes, d->bits = bits, d->out = out, d->capacity = capacity;
    for (int k = 0; k < 256; ++k) d->dict[k] = {-1, static_cast<uint8_t>(k)};
    int width = kFirstWidth;
    int32_t previous = -1, size = 256;
    while (d->read < d->bits) {
        const int32_t code = d->next_code(width);
        if (code < 0) return stream_error("Failed to read bits from stream! Unexpected end.");
        // No previous code means the start of a run: there is no string to extend yet, so the code
        // must be a plain byte and adds no entry.
        if (previous < 0) {
            if (code >= 256) return stream_error("First code of a run is not a byte value!");
            if (!d->put(static_cast<uint8_t>(code))) return -1;
            previous = code;
            continue;
        }
        Entry entry;
        entry.previous = previous;
        if (code >= size) {
            // The code being defined by this very step: the previous string
            // followed by its own first byte.
            const int first = d->string_of(previous);
            // The order matters: string_of has already written the previous string, and its first
            // byte follows. For the codes 65, 256 the second code is not defined yet, so "A" is
            // written and then "A" again, giving "AAA" in all.
            if (first < 0 || !d->put(static_cast<uint8_t>(first))) return -1;
            entry.value = static_cast<uint8_t>(first);
        } else {
            const int first = d->string_of(code);
            if (first < 0) return -1;
            entry.value = static_cast<uint8_t>(first);
        }
        if (size >= kDictSize) return stream_error("Dictionary overflowed!");
        d->dict[size++] = entry;
        previous = code;
        // Tested after the entry is added, so the new width applies from the next code on. The
        // first code of a run adds nothing, so the 257th brings the size to 512 and the 258th is
        // read with 10 bits.
        if (size == (1 << width)) {
            if (width == kMaxDictBits) {
                // The byte entries stay, since entries are only ever stored from 256 up; the later
                // ones are overwritten as the new run grows.
                size = 256;
                width = kFirstWidth;
                previous = -1;
            } else {
                ++width;
            }
        }
    }
    return static_cast<int32_t>(d->written);
}

std::vector<uint8_t> lzw_encode(const std::vector<uint8_t>& data, uint32_t* bits) {
    std::vector<uint8_t> stream;
    uint64_t written = 0;
    // Appends a zero byte whenever the position enters a new one, so only set bits need writing
    // and the unused top bits of the last byte stay 0. "AAA" becomes 65 and 256 in 9 bits each: 18
    // bits, in the bytes 0x41, 0x00, 0x02.
    auto emit = [&](int32_t code, int width) {
        for (int k = 0; k < width; ++k, ++written) {
            if ((written >> 3) >= stream.size()) stream.push_back(0);
            if (code & (1 << k)) stream[written >> 3] |= static_cast<uint8_t>(1u << (written & 7));
        }
    };
    // child[code * 256 + byte]: the code of that string extended by the
    // byte, 0 for none (no entry of a run is ever code 0).
    std::vector<int16_t> child(static_cast<size_t>(kDictSize) * 256, 0);
    int width = kFirstWidth;
    int32_t codes_in_run = 0;
    if (!data.empty()) {
        int32_t current = data[0];
        for (size_t k = 1; k < data.size(); ++k) {
            const uint8_t byte = data[k];
            const int16_t next = child[static_cast<size_t>(current) * 256 + byte];
            if (next != 0) {
                current = next;
                continue;
            }
            emit(current, width);
            ++codes_in_run;
            // The decoder's dictionary is one entry behind: it adds the
            // entry of this code when it reads the next one.
            const int32_t decoder_size = 256 + codes_in_run - 1;
            bool restart = false;
            // With 257 codes out, decoder_size is 256 + 257 - 1 = 512 and the next code takes 10
            // bits. The new entry made below is then code 512, the first that would not fit in 9.
            if (codes_in_run >= 2 && decoder_size == (1 << width)) {
                if (width == kMaxDictBits) {
                    restart = true;
                } else {
                    ++width;
                }
            }
            if (restart) {
                // Emptying the table forces the next code to be a single byte, which the decoder
                // demands after its own restart. No entry is made on this step, as its code would
                // be 4096 and need 13 bits.
                std::fill(child.begin(), child.end(), int16_t{0});
                width = kFirstWidth;
                codes_in_run = 0;
            } else {
                child[static_cast<size_t>(current) * 256 + byte] = static_cast<int16_t>(256 + codes_in_run - 1);
            }
            current = byte;
        }
        // The string matched so far is still pending when the data ends.
        emit(current, width);
    }
    if (bits) *bits = static_cast<uint32_t>(written);
    return stream;
}

std::vector<uint8_t> lzwe_file_bytes(const std::vector<uint8_t>& data) {
    uint32_t bits = 0;
    const std::vector<uint8_t> stream = lzw_encode(data, &bits);
    std::vector<uint8_t> file = {'L', 'Z', 'W', 'E'};
    // Data size first, then bit count, the order in which the reader takes them; shifting makes
    // the bytes little-endian on any host.
    for (uint32_t value : {static_cast<uint32_t>(data.size()), bits})
        for (int k = 0; k < 4; ++k) file.push_back(static_cast<uint8_t>(value >> (8 * k)));
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

// SIZE is set only on success.
std::optional<std::vector<uint8_t>> read_lzwe_file(const std::string& path, uint32_t* size, bool verbose) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        message_out_string("couldn't open `" + path + "'\n");
        return std::nullopt;
    }
    if (verbose) message_out_string("opened `" + path + "'\n");
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        message_out_string("error: can't tell the size of `" + path + "'\n");
        return std::nullopt;
    }
    std::vector<uint8_t> content(static_cast<size_t>(length));
    const size_t got = length ? fread(content.data(), 1, content.size(), file) : 0;
    // Closed before the checks, so none of the returns below leaves the file open.
    fclose(file);
    if (got != content.size()) {
        message_out_string(format_text("error: only %zu bytes read, expected %ld\n", got, length));
        return std::nullopt;
    }
    if (verbose) message_out_string(format_text("got %ld bytes (yay!!)\n", length));
    if (length < 12) {
        // Too short for the header: nothing past the end is ever read.
        if (length >= 4 && memcmp(content.data(), "LZWE", 4) == 0)
            message_out_string(format_text("`%s' is too short for an LZWE file (%ld bytes)\n", path.c_str(), length));
        else
            message_out_string(path + " is not an LZWE file\n");
        return std::nullopt;
    }
    if (memcmp(content.data(), "LZWE", 4) != 0) {
        message_out_string(path + " is not an LZWE file\n");
        return std::nullopt;
    }
    // OFFSET + 3 must lie inside the content; the 12-byte minimum above covers offsets 4 and 8.
    auto word = [&](int offset) {
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | content[offset + k];
        return v;
    };
    const uint32_t uncompressed = word(4), bits = word(8);
    const uint64_t stream_bytes = static_cast<uint64_t>(length) - 12;
    if (verbose)
        message_out_string(format_text("uncompressedSizeBytes is %u\ncompressedSizeBytes is %llu, compressedSizeBits is %u\n",
                                       uncompressed, static_cast<unsigned long long>(stream_bytes), bits));
    // Compared in 64 bits, so the product cannot wrap. 18 bits need 3 stream bytes; with 2 the
    // file is refused, while surplus bytes are accepted and not decoded.
    if (bits > stream_bytes * 8) {
        message_out_string(format_text("%s: %u bits announced, but the stream holds only %llu bytes\n", path.c_str(),
                                       bits, static_cast<unsigned long long>(stream_bytes)));
        return std::nullopt;
    }
    // The size comes from the file, so it is limited before memory is allocated for it; the cap
    // also keeps it within the decoder's int32_t capacity.
    if (uncompressed > kLzweSizeCap) {
        message_out_string(format_text("%s: uncompressed size %u is above the limit of %u bytes\n", path.c_str(),
                                       uncompressed, kLzweSizeCap));
        return std::nullopt;
    }
    if (stream_bytes > INT32_MAX || bits > INT32_MAX) {
        message_out_string(path + ": the stream is too long\n");
        return std::nullopt;
    }
    std::vector<uint8_t> out(uncompressed, 0);
    const int32_t decoded = lzw_decode(content.data() + 12, static_cast<int32_t>(stream_bytes),
                                       static_cast<int32_t>(bits), out.data(), static_cast<int32_t>(uncompressed));
    // The buffer has exactly the announced size, so a longer result already fails in the decoder
    // and a shorter one is caught here.
    if (decoded < 0 || static_cast<uint32_t>(decoded) != uncompressed) {
        message_out("size mismatch!\n");
        return std::nullopt;
    }
    if (size) *size = uncompressed;
    return out;
}
