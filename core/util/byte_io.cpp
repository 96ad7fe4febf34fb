// Values are split into bytes and assembled again by shifts, never by
// reinterpreting memory, so the file bytes are the same on every host.
#include "core/util/byte_io.h"

#include <cstring>

namespace {

// On failure the byte keeps its old value, and some callers rely on that by setting it beforehand.
bool get_byte(FILE* stream, unsigned char* byte) { return fread(byte, 1, 1, stream) == 1; }
// The result of fwrite is dropped and the writers return nothing, so a failed write shows only in
// the stream's error flag.
void put_byte(FILE* stream, unsigned char byte) { fwrite(&byte, 1, 1, stream); }

// memcpy copies the bit pattern without breaking the aliasing rules, as a pointer cast would. With
// IEEE floats 1.0f gives 0x3f800000.
uint32_t float_bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
float bits_float(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
uint64_t double_bits(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

}  // namespace

// The bytes 34 12 give 0x1234. Bytes missing at the end of the file count as 0, and the caller is
// not told.
void read_le_u16(uint16_t* value, FILE* stream) {
    unsigned char b[2] = {0, 0};
    get_byte(stream, &b[0]);
    get_byte(stream, &b[1]);
    *value = static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// Returns 0 on a short read and leaves VALUE untouched, unlike the 32-bit readers, which clear it
// first.
int read_be_u16(uint16_t* value, FILE* stream) {
    unsigned char b[2];
    if (!get_byte(stream, &b[0]) || !get_byte(stream, &b[1])) return 0;
    *value = static_cast<uint16_t>((b[0] << 8) | b[1]);
    return 1;
}

void write_be_u16(const uint16_t* value, FILE* stream) {
    put_byte(stream, static_cast<unsigned char>(*value >> 8));
    put_byte(stream, static_cast<unsigned char>(*value));
}

void write_le_u16(const uint16_t* value, FILE* stream) {
    put_byte(stream, static_cast<unsigned char>(*value));
    put_byte(stream, static_cast<unsigned char>(*value >> 8));
}

// At the first byte that cannot be read the destination holds the bytes read
// so far at their places and zeros elsewhere.
int read_be_u32(uint32_t* value, FILE* stream) {
    *value = 0;
    // The first byte is the highest: 12 34 followed by the end of the file leaves 0x12340000 and
    // returns 0.
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char byte;
        if (!get_byte(stream, &byte)) return 0;
        *value |= static_cast<uint32_t>(byte) << shift;
    }
    return 1;
}

int read_le_u32(uint32_t* value, FILE* stream) {
    *value = 0;
    // The first byte is the lowest, so the same 12 34 and end of file leave 0x00003412.
    for (int shift = 0; shift <= 24; shift += 8) {
        unsigned char byte;
        if (!get_byte(stream, &byte)) return 0;
        *value |= static_cast<uint32_t>(byte) << shift;
    }
    return 1;
}

// The bits go to a local first, so a short read changes nothing in VALUE, although read_be_u32
// clears its own destination.
int read_be_f32(float* value, FILE* stream) {
    uint32_t bits;
    if (!read_be_u32(&bits, stream)) return 0;
    *value = bits_float(bits);
    return 1;
}

int read_le_f32(float* value, FILE* stream) {
    uint32_t bits;
    if (!read_le_u32(&bits, stream)) return 0;
    *value = bits_float(bits);
    return 1;
}

int read_be_f32_to_double(double* value, FILE* stream) {
    float f;
    if (!read_be_f32(&f, stream)) return 0;
    *value = f;
    return 1;
}

void read_be_vec3f(float* values, FILE* stream) {
    // The results are not looked at: a component that fails keeps its old value, and the next ones
    // are still tried.
    for (int i = 0; i < 3; ++i) read_be_f32(&values[i], stream);
}

// A component whose bytes cannot be read becomes 0 rather than staying
// uninitialised.
void read_be_vec3f_as_double(double* values, FILE* stream) {
    for (int i = 0; i < 3; ++i) {
        // read_be_f32 leaves f alone when it fails, so this 0 is what gets stored.
        float f = 0.0f;
        read_be_f32(&f, stream);
        values[i] = f;
    }
}

void write_be_u32(const uint32_t* value, FILE* stream) {
    for (int shift = 24; shift >= 0; shift -= 8)
        put_byte(stream, static_cast<unsigned char>(*value >> shift));
}

void write_be_f32(const float* value, FILE* stream) {
    uint32_t bits = float_bits(*value);
    write_be_u32(&bits, stream);
}

void write_le_u32(const uint32_t* value, FILE* stream) {
    for (int shift = 0; shift <= 24; shift += 8)
        put_byte(stream, static_cast<unsigned char>(*value >> shift));
}

void write_le_f32(const float* value, FILE* stream) {
    uint32_t bits = float_bits(*value);
    write_le_u32(&bits, stream);
}

void write_be_vec3f(const float* values, FILE* stream) {
    for (int i = 0; i < 3; ++i) write_be_f32(&values[i], stream);
}

void write_le_vec3f(const float* values, FILE* stream) {
    for (int i = 0; i < 3; ++i) write_le_f32(&values[i], stream);
}

// Narrowing to float comes before the bytes are taken, so digits beyond float precision are lost
// in the file: 0.1 reads back as about 0.100000001.
void write_be_f32_from_double(const double* value, FILE* stream) {
    float f = static_cast<float>(*value);
    write_be_f32(&f, stream);
}

void write_be_vec3d_as_f32(const double* values, FILE* stream) {
    for (int i = 0; i < 3; ++i) write_be_f32_from_double(&values[i], stream);
}

// VALUE is written only after all eight bytes have arrived; read_be_vec3d instead keeps whatever
// part it could read.
int read_be_f64(double* value, FILE* stream) {
    uint64_t bits = 0;
    for (int shift = 56; shift >= 0; shift -= 8) {
        unsigned char byte;
        if (!get_byte(stream, &byte)) return 0;
        bits |= static_cast<uint64_t>(byte) << shift;
    }
    std::memcpy(value, &bits, sizeof bits);
    return 1;
}

void write_be_f64(const double* value, FILE* stream) {
    uint64_t bits = double_bits(*value);
    for (int shift = 56; shift >= 0; shift -= 8)
        put_byte(stream, static_cast<unsigned char>(bits >> shift));
}

// A byte that cannot be read leaves that byte of the destination as it was.
void read_be_vec3d(double* values, FILE* stream) {
    for (int i = 0; i < 3; ++i) {
        // Starting from the old bits is what lets an unread byte keep its value.
        uint64_t bits = double_bits(values[i]);
        for (int shift = 56; shift >= 0; shift -= 8) {
            unsigned char byte;
            if (!get_byte(stream, &byte)) continue;
            // The old byte is masked out before the new one goes in; with OR alone, bits of both
            // would mix.
            bits = (bits & ~(uint64_t{0xff} << shift)) | (static_cast<uint64_t>(byte) << shift);
        }
        std::memcpy(&values[i], &bits, sizeof bits);
    }
}

void write_be_vec3d(const double* values, FILE* stream) {
    for (int i = 0; i < 3; ++i) write_be_f64(&values[i], stream);
}

// Reads the bytes instead of seeking, so it also works on a pipe. It stops early at the end of the
// file, and a count of 0 or less reads nothing.
void skip_bytes(FILE* stream, long count) {
    while (count > 0 && fgetc(stream) != EOF) --count;
}

// The number 1 has its only set bit in the lowest byte, so the first byte in memory is 1 on a
// little-endian host and 0 on a big-endian one. The readers and writers above do not depend on
// this answer.
int host_is_little_endian() {
    const uint32_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1 ? 1 : 0;
}
