/*
 * Checks the LZW coder and the LZWE file format around it, from single codes up to whole files on
 * disk. Hand-made streams fix the bit layout and the decoder's error reports, and a separate model
 * of the code widths fixes when the encoder widens its codes and restarts its dictionary. Round
 * trips then join encoder and decoder at lengths near those points. The file tests write good and
 * damaged files into a directory of their own and compare what the reader returns and reports.
 */
#include "invariants/lzw_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>

#include "core/messages.h"
#include "tests/mutations.h"
#include "tests/shown_output.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The bit count is given apart from the stream, so a case can announce fewer or more bits than its
// bytes hold. The report is looked at only for failures, which is why successful cases may leave
// it null.
struct DecodeCase {
    const char* name;
    Bytes stream;
    int32_t bits;
    int32_t capacity;
    Bytes expected;          // empty: a failure
    const char* stderr_text; // the report of a failure
};

TEST(LzwDecode, byte_examples_and_malformed_streams) {
    // Codes are 9 bits wide at first and packed from the lowest bit up. The bytes 41 84 00 04 give
    // the codes 65, 66 and 256, and 256 is the first dictionary entry, AB, so the output is ABAB.
    // In 41 00 02 the second code is 256 before that entry exists; it then means the previous
    // string plus its own first byte, AA, which makes AAA in all.
    const DecodeCase cases[] = {
        {"one literal", {0x41, 0x00}, 9, 8, {0x41}, nullptr},
        {"literal cut off by the bit count", {0x41, 0x00}, 8, 8, {}, "Unexpected end."},
        {"literal, new code, dictionary code", {0x41, 0x84, 0x00, 0x04}, 27, 8, {0x41, 0x42, 0x41, 0x42}, nullptr},
        {"code equal to the dictionary size", {0x41, 0x00, 0x02}, 18, 8, {0x41, 0x41, 0x41}, nullptr},
        {"output too small", {0x41, 0x84, 0x00, 0x04}, 27, 3, {}, "Decoder output buffer too small!"},
        {"first code not a byte", {0x00, 0x01}, 9, 8, {}, "LZW encoder/decoder error:"},
        {"bit count beyond the bytes", {0x41, 0x00}, 18, 8, {}, "Unexpected end."},
        {"no bits", {0x41}, 0, 8, {}, "Bad in/out sizes!"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly as large as the announced capacity, so the decoder has no spare room behind it.
        Bytes out(c.capacity, 0);
        testing::internal::CaptureStderr();
        const int32_t n = lzw_decode(c.stream.data(), static_cast<int32_t>(c.stream.size()), c.bits, out.data(),
                                     c.capacity);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.expected.empty()) {
            EXPECT_EQ(n, -1);
            EXPECT_NE(err.find(c.stderr_text), std::string::npos) << err;
        } else {
            ASSERT_EQ(n, static_cast<int32_t>(c.expected.size()));
            EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.expected);
            EXPECT_EQ(err, "");
        }
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(lzw_decode(nullptr, 1, 9, nullptr, 1), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Null data pointer(s)!"), std::string::npos);
}

// Reads the codes of a stream back with the widths the decoder uses.
std::vector<int> code_widths(const Bytes& stream, uint32_t bits) {
    // Only the bit count matters here, since the widths follow from the number of codes read and
    // not from their values.
    std::vector<int> widths;
    uint32_t read = 0;
    int width = 9, size = 256;
    bool first = true;
    while (read < bits) {
        widths.push_back(width);
        read += width;
        // The first code of a run has no predecessor to extend, so it adds no dictionary entry.
        if (first) {
            first = false;
            continue;
        }
        // The width changes as soon as the size reaches a power of two. From 256 entries it takes
        // the first code and 256 more to reach 512, so 257 codes have 9 bits. At 4096 entries the
        // dictionary starts afresh.
        if (++size == (1 << width)) {
            if (width == 12) {
                size = 256, width = 9, first = true;
            } else {
                ++width;
            }
        }
    }
    (void)stream;
    return widths;
}

TEST(LzwEncode, width_schedule_grows_then_restarts_with_a_literal) {
    // Random bytes make almost no long matches: one code per byte or two.
    std::mt19937 rng(7);
    Bytes data(20000);
    for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
    uint32_t bits = 0;
    const Bytes stream = lzw_encode(data, &bits);
    const std::vector<int> widths = code_widths(stream, bits);
    // A full run is 257 + 512 + 1024 + 2048 = 3841 codes; the stream must go beyond it for the
    // restart to be seen.
    ASSERT_GT(widths.size(), 3841u + 10);
    const int runs[] = {257, 512, 1024, 2048};
    size_t at = 0;
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < runs[k]; ++n, ++at) ASSERT_EQ(widths[at], 9 + k) << at;
    EXPECT_EQ(widths[at], 9);
    // The code after the restart is a literal: its 9 bits are below 256.
    uint32_t offset = 0;
    // The first run takes 257 * 9 + 512 * 10 + 1024 * 11 + 2048 * 12 = 43273 bits, so the code
    // after the restart begins at bit 1 of byte 5409.
    for (size_t k = 0; k < at; ++k) offset += widths[k];
    int code = 0;
    for (int k = 0; k < 9; ++k)
        if (stream[(offset + k) >> 3] & (1u << ((offset + k) & 7))) code |= 1 << k;
    EXPECT_LT(code, 256);
    // The stream is whole codes: the bit count is exactly the widths' sum.
    uint32_t total = 0;
    // The model stops at the first code that reaches the bit count. A count that ended inside a
    // code would make this sum larger.
    for (int w : widths) total += w;
    EXPECT_EQ(total, bits);
}

TEST(LzwEncode, decode_inverts_encode_around_the_restart_points) {
    std::mt19937 rng(11);
    std::vector<Bytes> inputs;
    inputs.push_back({0x41});
    inputs.push_back(Bytes(70000, 0x00));   // runs: the code == size case over and over
    // Where each byte takes a code of its own, 3841 bytes fill one run exactly, and 7681 is one
    // less than two runs. The lengths around 256 do the same for the first change of width.
    for (size_t n : {255u, 256u, 257u, 3840u, 3841u, 3842u, 7681u, 50000u}) {
        Bytes random(n), structured(n);
        for (size_t k = 0; k < n; ++k) {
            random[k] = static_cast<uint8_t>(rng());
            // Small values in a repeating pattern give long matches, while the random input gives
            // hardly any; the noise at every thirteenth byte breaks the pattern up.
            structured[k] = static_cast<uint8_t>((k * k / 7) % 5 + (k % 13 == 0 ? rng() % 3 : 0));
        }
        inputs.push_back(random);
        inputs.push_back(structured);
    }
    for (const Bytes& data : inputs) {
        SCOPED_TRACE(data.size());
        uint32_t bits = 0;
        const Bytes stream = lzw_encode(data, &bits);
        // The last byte may be partly used: 27 bits take 4 bytes.
        EXPECT_EQ(stream.size(), (bits + 7) / 8);
        // No larger than the data, so the decoder must also accept an output that fits exactly.
        Bytes out(data.size());
        ASSERT_EQ(lzw_decode(stream.data(), static_cast<int32_t>(stream.size()), static_cast<int32_t>(bits),
                             out.data(), static_cast<int32_t>(out.size())),
                  static_cast<int32_t>(data.size()));
        EXPECT_EQ(out, data);
    }
}

class LzweFileTest : public testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("yw-lzwe-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Writing to a name again replaces the old content, which lets a loop reuse one file.
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
};

// Builds the 12 bytes before the stream: the magic, then the content size and the bit count, each
// with its lowest byte first. A size of 3 is stored as 03 00 00 00.
Bytes header(uint32_t size, uint32_t bits) {
    Bytes b = {'L', 'Z', 'W', 'E'};
    for (uint32_t v : {size, bits})
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
    return b;
}

TEST_F(LzweFileTest, a_good_file_reads_back_with_its_verbose_reports) {
    Bytes data;
    for (int k = 0; k < 5000; ++k) data.push_back(static_cast<uint8_t>(k % 17));
    const Bytes file = lzwe_file_bytes(data);
    const std::string path = write("good.lzwe", file);
    uint32_t size = 0;
    std::optional<Bytes> content;
    const std::string out = shown([&] { content = read_lzwe_file(path, &size, true); });
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, data);
    EXPECT_EQ(size, data.size());
    uint32_t bits = 0;
    // Encoded a second time only for the bit count, which the finished file does not hand back
    // separately.
    lzw_encode(data, &bits);
    EXPECT_EQ(out, "opened `" + path + "'\ngot " + std::to_string(file.size()) +
                              " bytes (yay!!)\nuncompressedSizeBytes is 5000\ncompressedSizeBytes is " +
                              std::to_string(file.size() - 12) + ", compressedSizeBits is " + std::to_string(bits) +
                              "\n");
}

TEST_F(LzweFileTest, damaged_files_give_their_report_and_no_buffer) {
    // The stream decodes to the four bytes ABAB, so a header that announces three is already a
    // mismatch. The cases below change one thing each in this file or its header.
    Bytes three = header(3, 27);
    for (uint8_t b : {0x41, 0x84, 0x00, 0x04}) three.push_back(b);
    Bytes wrong_magic = three;
    wrong_magic[0] = 'X';
    Bytes mismatch = three;
    mismatch[4] = 5;   // five bytes announced, four decoded
    // 33 bits need five bytes and only four follow.
    Bytes too_many_bits = header(4, 33);
    for (uint8_t b : {0x41, 0x84, 0x00, 0x04}) too_many_bits.push_back(b);
    // The stream is still the short one; the announced size alone must be enough to refuse the
    // file.
    Bytes huge = header(kLzweSizeCap + 1, 27);
    for (uint8_t b : {0x41, 0x84, 0x00, 0x04}) huge.push_back(b);
    // Ten bytes keep the magic but cut the bit count off, so the report is about the length. The
    // empty file has no magic and gets that report instead.
    Bytes cut = header(3, 27);
    cut.resize(10);
    struct Case {
        const char* name;
        Bytes bytes;
        std::string report;
    } cases[] = {
        {"magic", wrong_magic, " is not an LZWE file\n"},
        {"mismatch", three, "size mismatch!\n"},   // four bytes decoded, three announced
        {"short count", mismatch, "size mismatch!\n"},
        {"bits", too_many_bits, "33 bits announced, but the stream holds only 4 bytes\n"},
        {"cap", huge, "is above the limit of 67108864 bytes\n"},
        {"header", cut, "is too short for an LZWE file (10 bytes)\n"},
        {"empty", {}, " is not an LZWE file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(std::string(c.name) + ".lzwe", c.bytes);
        bool read = true;
        testing::internal::CaptureStderr();
        const std::string out = shown([&] { read = read_lzwe_file(path, nullptr, false).has_value(); });
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(read);
        EXPECT_NE(out.find(c.report), std::string::npos) << out;
        EXPECT_NE(out.substr(0, 1), "!");
    }
    bool read = true;
    // Even with verbose reports on, a file that can't be opened gives this one line and nothing
    // else.
    const std::string out = shown([&] { read = read_lzwe_file((dir / "missing").string(), nullptr, true).has_value(); });
    EXPECT_FALSE(read);
    EXPECT_EQ(out, "couldn't open `" + (dir / "missing").string() + "'\n");
}

}  // namespace

// Damaged LZWE files decode or are refused, never with a fault.
TEST_F(LzweFileTest, damaged_files_are_decoded_or_refused_without_a_fault) {
    Bytes data;
    for (int k = 0; k < 600; ++k) data.push_back(static_cast<uint8_t>((k * k) % 23));
    const Bytes file = lzwe_file_bytes(data);
    const std::string seed(file.begin(), file.end());
    int read = 0;
    // Some changes may leave a file that still reads, so a single result is not judged. The test
    // needs each call to return and at least one file to be refused.
    for (const std::string& bytes : mutations::of(seed, 300)) {
        const std::string path = write("m.lzwe", Bytes(bytes.begin(), bytes.end()));
        testing::internal::CaptureStderr();
        shown([&] { read += read_lzwe_file(path, nullptr, false).has_value(); });
        testing::internal::GetCapturedStderr();
    }
    EXPECT_LT(read, 300);   // the damage is seen
}
