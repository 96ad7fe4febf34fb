/*
 * Checks the native knot record reader and writer by building byte strings by hand, handing them
 * over as streams, and comparing knots or bytes exactly. The small helpers encode big-endian
 * fields and wrap bytes in a temporary file or a pipe; written and read_bytes then run one
 * direction each, so a round trip is one inside the other. Messages sent to object_file's handler
 * gather in a shared list that the fixture empties before each test.
 */
#include "model/object_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "arena_fixture.h"
#include "model/knot.h"

namespace {

std::vector<std::string> notes;
void collect(const char* text) { notes.emplace_back(text); }

// The explicit length takes in all 16 bytes: 12 of text, two spaces, a form feed and a newline.
const std::string kHeader("Yarnwork 1.0  \f\n", 16);

// Most significant byte first whatever the host's order: be32(5) gives 00 00 00 05.
std::string be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string f32(float x) {
    // Copying the bits keeps the float's exact pattern, where a cast to an integer would convert
    // its value; f32(1) gives 3f 80 00 00.
    uint32_t bits;
    memcpy(&bits, &x, 4);
    return be32(bits);
}
std::string point_f32(float x, float y, float z) { return f32(x) + f32(y) + f32(z); }

FILE* stream_of(const std::string& bytes) {
    FILE* f = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), f);
    // Switching a stream from writing to reading needs a repositioning call, which also brings the
    // reader back to the first byte.
    rewind(f);
    return f;
}

// A pipe cannot tell how many bytes remain; the reader must still stop.
FILE* pipe_of(const std::string& bytes) {
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    // Small payloads fit the pipe buffer, so writing before reading is safe.
    if (write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return nullptr;
    // With the write end still open, a read beyond the payload would block instead of reporting
    // end of file.
    close(fds[1]);
    return fdopen(fds[0], "rb");
}

std::string written(const Knot& k, int format) {
    FILE* f = tmpfile();
    EXPECT_TRUE(write_native_knot_object(f, k, format));
    rewind(f);
    std::string out;
    // An int, so that a 0xff byte in the record is not mistaken for EOF.
    int c;
    while ((c = fgetc(f)) != EOF) out += static_cast<char>(c);
    fclose(f);
    return out;
}

// The knot is kept even when the read fails, so a test can see how much of a bad record reached
// it.
struct ReadResult {
    bool ok;
    Knot knot;
};

ReadResult read_bytes(const std::string& bytes, bool through_pipe = false) {
    FILE* f = through_pipe ? pipe_of(bytes) : stream_of(bytes);
    ReadResult r;
    r.ok = read_native_knot_object(f, r.knot);
    fclose(f);
    return r;
}

Knot sample_knot() {
    Knot k;
    k.name = "sample";
    k.attributes["Creator"] = "ann";
    // An empty value checks that a pair with nothing after its key survives the round trip.
    k.attributes["Author"] = "";
    k.filaments.push_back(Filament(square_points(2), true));
    // 0.25 is exact in single precision too, so one equality check serves both formats.
    k.filaments.back().colour[0] = 0.25;
    k.filaments.push_back(Filament({{0.1, 0.2, 0.3}, {1, 2, 3}, {4, 5, 6.5}}, false));
    return k;
}

}  // namespace

class ObjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        notes.clear();
        object_file.message_handler = collect;
    }
    void TearDown() override { object_file.message_handler = nullptr; }
};

TEST_F(ObjectFileTest, records_round_trip_in_both_formats) {
    const Knot k = sample_knot();
    for (int format : {0, 1}) {
        const ReadResult r = read_bytes(written(k, format));
        ASSERT_TRUE(r.ok) << format;
        EXPECT_EQ(r.knot.name, "sample");
        EXPECT_EQ(r.knot.attributes, k.attributes);
        ASSERT_EQ(r.knot.filaments.size(), 2u);
        EXPECT_TRUE(r.knot.filaments[0].closed);
        EXPECT_FALSE(r.knot.filaments[1].closed);
        EXPECT_EQ(r.knot.filaments[0].edges.size(), 4u);
        EXPECT_EQ(r.knot.filaments[0].colour[0], 0.25);
        EXPECT_EQ(r.knot.flags, 1u);
        // 0.3 has no exact float form, so this coordinate tells the formats apart: format 1
        // returns the double unchanged, format 0 returns it rounded to about 0.300000012.
        const double z = r.knot.filaments[1].vertices[0].position[2];
        if (format == 1)
            EXPECT_EQ(z, 0.3);
        else
            EXPECT_EQ(z, static_cast<double>(0.3f));
    }
    EXPECT_TRUE(notes.empty());
}

TEST_F(ObjectFileTest, layout_of_a_knot_without_filaments_or_name) {
    Knot k;
    k.attributes["k"] = "vv";
    // The section length 7 counts the 4-byte key length, the 1-byte key and the 2-byte value;
    // nothing separates key from value.
    EXPECT_EQ(written(k, 0), kHeader + "META" + be32(7) + be32(1) + "kvv" + "endf\n\n\n\n");
    Knot builder;
    // A name left from earlier use must be cleared by a record that carries none.
    builder.name = "old";
    FILE* f = stream_of(written(Knot(), 0));
    EXPECT_TRUE(read_native_knot_object(f, builder));
    EXPECT_EQ(builder.name, "");
    fclose(f);
}

TEST_F(ObjectFileTest, two_records_back_to_back_read_as_two_knots) {
    Knot a = sample_knot(), b;
    b.name = "second";
    // The first read must leave the stream where the second can still find its header, and the
    // format may change between records.
    FILE* f = stream_of(written(a, 0) + written(b, 1));
    Knot first, second;
    EXPECT_TRUE(read_native_knot_object(f, first));
    EXPECT_TRUE(read_native_knot_object(f, second));
    EXPECT_EQ(first.filaments.size(), 2u);
    EXPECT_EQ(second.name, "second");
    fclose(f);
}

TEST_F(ObjectFileTest, captured_meta_records_are_written_once_beside_the_attributes) {
    Knot k;
    k.attributes["a"] = "1";
    // Key a is in both lists: the attribute's value 1 is written and "other" is dropped, while b,
    // found only here, is still written.
    k.meta = {{"b", "2"}, {"a", "other"}};
    EXPECT_EQ(written(k, 0), kHeader + "META" + be32(6) + be32(1) + "a1" + "META" + be32(6) + be32(1) +
                                 "b2" + "endf\n\n\n\n");
    const ReadResult r = read_bytes(written(k, 0));
    EXPECT_EQ(r.knot.attributes, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
}

TEST_F(ObjectFileTest, header_scan_allows_nineteen_bytes_of_junk) {
    const std::string body = written(sample_knot(), 0);
    EXPECT_TRUE(read_bytes(std::string(19, 'x') + body).ok);
    EXPECT_FALSE(read_bytes(std::string(20, 'x') + body).ok);
    EXPECT_EQ(notes, std::vector<std::string>{"not a Yarnwork 1.0 file"});
    notes.clear();
    // One byte short of a full header: the read fails, but without the message that a wrong header
    // brings.
    EXPECT_FALSE(read_bytes("Yarnwork 1.0  \f").ok);
    EXPECT_TRUE(notes.empty());
}

TEST_F(ObjectFileTest, unknown_sections_are_skipped_by_the_case_of_their_tag) {
    // A capital first letter alone means four bytes of data, all lower case means none, and all
    // capitals means a length and then that many bytes. A non-letter in the tag, or a length of 0
    // or 1000001, fails the read, as does a known COLR section whose length is 16.
    const struct {
        std::string section;
        bool ok;
    } cases[] = {
        {"Mcyl" + be32(5), true},
        {"mcyl", true},
        {"MCYL" + be32(3) + "abc", true},
        {"MCYL" + be32(0), false},
        {"MCYL" + be32(1000001), false},
        {"MC#L", false},
        {"COLR" + be32(16) + std::string(16, '\0'), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_bytes(kHeader + "comp" + c.section + "endf").ok, c.ok) << c.section;
    }
    EXPECT_EQ(notes[0], "skipping Mcyl section");
}

// Lengths from the file are checked before they are used, and a section that
// ends early stops the read instead of inventing points.
TEST_F(ObjectFileTest, hostile_lengths_end_the_read) {
    // Each point takes 12 bytes, so the length 12000 below promises 1000 points where two are
    // present. Lengths with the top bit set are negative as signed numbers: 0xfffffff0 is -16.
    const std::string two_points = point_f32(1, 2, 3) + point_f32(4, 5, 6);
    const struct {
        const char* what;
        std::string body;
        size_t points;   // most points that may reach the builder: those present
    } cases[] = {
        {"huge name", "NAME" + be32(0x7fffffff) + "abc", 0},
        {"negative name", "NAME" + be32(0xfffffff0) + "abc", 0},
        {"meta key past its section", "META" + be32(6) + be32(3) + "abc", 0},
        {"negative meta key", "META" + be32(8) + be32(0xffffffff) + "abcd", 0},
        {"meta shorter than its key field", "META" + be32(2) + "ab", 0},
        {"points past the end", "comp" "LOCF" + be32(12000) + two_points, 2},
        {"negative point length", "comp" "LOCD" + be32(0x80000000) + two_points, 0},
        {"scaled points without their header", "comp" "LOCS" + be32(8) + two_points, 0},
        {"chained points without their header", "comp" "LOCC" + be32(20) + two_points, 0},
        {"colour cut short", "comp" "COLR" + be32(12) + f32(1), 0},
        {"flag cut short", "comp" "Attr" + std::string("\0\0", 2), 0},
    };
    for (bool through_pipe : {false, true}) {
        for (const auto& c : cases) {
            const ReadResult r = read_bytes(kHeader + c.body, through_pipe);
            EXPECT_FALSE(r.ok) << c.what;
            // Cases that fail before any component starts leave no filament to index.
            const size_t points = r.knot.filaments.empty() ? 0 : r.knot.filaments[0].vertices.size();
            EXPECT_LE(points, c.points) << c.what;
        }
    }
}

TEST_F(ObjectFileTest, point_sections_of_every_kind) {
    // Coordinates are signed, so 0xffffffff reads as -1.
    const std::string ints = be32(1) + be32(0xffffffff) + be32(3);
    // A scale, an offset for each axis, then 16-bit integers: 16 + 6 = 22 bytes. The explicit
    // length keeps the zero bytes in the literal.
    const std::string scaled = f32(0.5f) + f32(1) + f32(2) + f32(3) + std::string("\0\x02\0\x04\0\x06", 6);
    // Three per-axis scales, a starting point, then one signed byte per axis for each step: 12 +
    // 12 + 3 = 27 bytes. From (1, 1, 1), the step (1, -1, 2) scaled by (1, 2, 1) leads to (2, -1,
    // 3).
    const std::string chained = f32(1) + f32(2) + f32(1) + point_f32(1, 1, 1) + std::string("\x01\xff\x02", 3);
    const ReadResult r = read_bytes(kHeader + "comp" "LOCI" + be32(12) + ints + "comp" "LOCS" +
                                    be32(22) + scaled + "comp" "LOCC" + be32(27) + chained +
                                    "comp" "LOCF" + be32(13) + point_f32(7, 8, 9) + "x" + "endf");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.knot.filaments.size(), 4u);
    // Each comp tag opens a new filament, so f follows the order of the sections above.
    const auto& v = [&](int f, int i) { return r.knot.filaments[f].vertices[i].position; };
    EXPECT_EQ(v(0, 0)[1], -1.0);
    EXPECT_EQ(v(1, 0)[0], 2.0);   // 2 * 0.5 + 1
    EXPECT_EQ(v(1, 0)[2], 6.0);   // 6 * 0.5 + 3
    ASSERT_EQ(r.knot.filaments[2].vertices.size(), 2u);
    EXPECT_EQ(v(2, 1)[0], 2.0);
    EXPECT_EQ(v(2, 1)[1], -1.0);
    EXPECT_EQ(v(2, 1)[2], 3.0);
    EXPECT_EQ(v(3, 0)[2], 9.0);   // the odd byte after the point is passed over
}

TEST_F(ObjectFileTest, a_failed_write_is_reported) {
    // Writes to this device fail for lack of space, but stdio buffering can hide that until a
    // flush, and the writer has to report it before returning.
    FILE* full = fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    const Knot k = sample_knot();
    bool ok = true;
    EXPECT_EQ(shown([&] { ok = write_native_knot_object(full, k, 1); }),
              " *** could not write the knot record\n");
    EXPECT_FALSE(ok);
    fclose(full);
}

TEST_F(ObjectFileTest, installed_records_bring_their_attributes_into_the_meta_list) {
    // The arena, its meta list and the parameters are globals, so what earlier tests left there
    // must go first.
    fresh_arena();
    const ReadResult r = read_bytes(written(sample_knot(), 0));
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.knot.install_arena());
    EXPECT_EQ(arena.component_count, 2);
    // Four beads from the closed square and three from the open filament.
    EXPECT_EQ(arena.bead_count, 7);
    // The order is by key, not the order in which sample_knot sets them.
    EXPECT_EQ(current_meta, (MetaList{{"Author", ""}, {"Creator", "ann"}}));
    EXPECT_EQ(params.scmode, 4);
}
