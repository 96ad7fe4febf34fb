/*
 * Checks the binary readers and writers against exact byte sequences in temporary files, covering
 * byte order, round trips, skipping and input that ends too early.
 */
#include "core/util/byte_io.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A memory stream holding the given bytes, positioned at the start.
FILE* stream_of(const std::string& bytes) {
    // The C library deletes a tmpfile when it is closed, so the caller owns the stream and must
    // close it.
    FILE* f = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
    return f;
}

// Reads the whole file from the start and closes it, so the stream must not be used afterwards.
std::string contents(FILE* f) {
    rewind(f);
    std::string out;
    // An int, so that a 0xff byte stays distinct from EOF.
    int c;
    while ((c = fgetc(f)) != EOF) out += static_cast<char>(c);
    fclose(f);
    return out;
}

}  // namespace

// Two of four bytes arrive: 0x12 lands in bits 24 to 31 and 0x34 in bits 16 to 23. The rest is
// zero and the old 99 is lost, although the call returns 0.
TEST(ByteIo, u32_read_at_end_keeps_the_bytes_read_at_their_places) {
    FILE* f = stream_of("\x12\x34");
    uint32_t v = 99;
    EXPECT_EQ(read_be_u32(&v, f), 0);
    EXPECT_EQ(v, 0x12340000u);
    EXPECT_NE(feof(f), 0);
    fclose(f);
}

TEST(ByteIo, float_read_at_end_leaves_destination) {
    FILE* f = stream_of("");
    float x = 2.5f;
    EXPECT_EQ(read_be_f32(&x, f), 0);
    EXPECT_EQ(x, 2.5f);
    fclose(f);
}

TEST(ByteIo, byte_orders_of_the_writers) {
    const uint32_t v = 0x01020304;
    FILE* f = tmpfile();
    write_be_u32(&v, f);
    write_le_u32(&v, f);
    EXPECT_EQ(contents(f), std::string("\x01\x02\x03\x04\x04\x03\x02\x01", 8));

    const double unit_x[3] = {1.0, 0.0, 0.0};
    f = tmpfile();
    write_be_vec3d(unit_x, f);
    // As a big-endian double 1.0 is 3f f0 and six zero bytes; two zero doubles add 16, hence 22.
    EXPECT_EQ(contents(f), std::string("\x3f\xf0", 2) + std::string(22, '\0'));
}

TEST(ByteIo, values_round_trip) {
    FILE* f = tmpfile();
    const double d[3] = {-1.25, 3e10, 0.1};
    const float x = -7.5f;
    const uint16_t s = 0xabcd;
    write_be_vec3d(d, f);
    write_be_f32(&x, f);
    write_le_u16(&s, f);
    // C requires a repositioning call between writing and reading the same stream. The reads below
    // must follow the order of the writes.
    rewind(f);
    double back[3] = {0, 0, 0};
    float y = 0;
    uint16_t t = 0;
    read_be_vec3d(back, f);
    EXPECT_EQ(read_be_f32(&y, f), 1);
    read_le_u16(&t, f);
    EXPECT_EQ(back[0], d[0]);
    EXPECT_EQ(back[1], d[1]);
    EXPECT_EQ(back[2], d[2]);
    EXPECT_EQ(y, x);
    EXPECT_EQ(t, s);
    fclose(f);
}

TEST(ByteIo, skip_with_negative_count_reads_nothing) {
    FILE* f = stream_of("ab");
    skip_bytes(f, -3);
    EXPECT_EQ(fgetc(f), 'a');
    skip_bytes(f, 10);
    EXPECT_EQ(fgetc(f), EOF);
    fclose(f);
}

// The second read finds one byte of two, returns 0 and leaves the value alone, unlike the 32-bit
// read, which stores its partial bytes.
TEST(ByteIo, big_endian_u16_reads_in_file_order_and_reports_the_end) {
    FILE* f = stream_of("\x12\x34\x56");
    uint16_t v = 7;
    EXPECT_EQ(read_be_u16(&v, f), 1);
    EXPECT_EQ(v, 0x1234);
    EXPECT_EQ(read_be_u16(&v, f), 0);
    EXPECT_EQ(v, 0x1234);
    fclose(f);
}
