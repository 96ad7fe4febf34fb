// Blocks in the knot file: the BLOK section's bytes, the round trip to float
// precision, blocks replaced by every load, and damaged sections that end
// the load.
#include "scene/blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/load.h"
#include "model/save.h"
#include "tests/knot_file_bytes.h"
#include "tests/model/arena_fixture.h"

namespace {

using knot_bytes::be32;

// Copies the bit pattern through memcpy, which keeps the reinterpretation well defined, and passes
// it to be32 so that a float is laid out like the section's integers; 1.0 goes out as 0x3F800000.
std::string f32(float x) {
    uint32_t bits;
    memcpy(&bits, &x, 4);
    return be32(bits);
}

class BlockTest : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        // The block list is global state, so blocks left by an earlier test would be counted in
        // this one.
        shown([] { free_blocks(); });
        set_arena({{square_points(), true}});
    }
    void TearDown() override {
        shown([] { free_blocks(); });
        FileFixture::TearDown();
    }
    int load(const std::string& bytes, std::string* out = nullptr) {
        const std::string file = write("b.k", bytes);
        int result = 0;
        // shown returns the captured text, so the loader's own result leaves the lambda through a
        // reference.
        const std::string text = shown([&] { result = load_knot_file(file.c_str(), "", 1); });
        if (out) *out = text;
        return result;
    }
    std::string save(const std::string& name) {
        shown([&] { save_knot_file(path(name), 1); });
        return contents(path(name));
    }
    static void add(const char* name, double x, double y, double z, double w, double h, double d, double r,
                    double g, double b) {
        const double p[3] = {x, y, z}, s[3] = {w, h, d}, c[3] = {r, g, b};
        shown([&] { block_add(name, p, s, c); });
    }
};

TEST_F(BlockTest, a_one_letter_block_is_written_in_the_layout_and_reads_back_to_float_precision) {
    add("B", 0.1, -2, 3.5, 1, 2, 0.3, 0.2, 0.4, 1);
    const std::string file = save("a.k");
    const size_t at = file.find("BLOK");
    ASSERT_NE(at, std::string::npos);
    // The length covers the name and nine floats but neither the tag nor itself: 1 + 9 * 4 = 37.
    // The name has no terminator, so its size is the length minus 36.
    const std::string expected = "BLOK" + be32(37) + "B" + f32(0.1f) + f32(-2) + f32(3.5f) + f32(1) + f32(2) +
                                 f32(0.3f) + f32(0.2f) + f32(0.4f) + f32(1);
    EXPECT_EQ(file.substr(at, 4 + 4 + 1 + 36), expected);

    // Emptied first, so that the single block found below can only come from the file.
    free_blocks();
    std::string out;
    ASSERT_EQ(load(file, &out), 1);
    EXPECT_NE(out.find("added `B' at (0.10, -2.00, 3.50) of size 1.00 x 2.00 x 0.30\nwith colour (0.20, 0.40, 1.00)\n"),
              std::string::npos)
        << out;
    ASSERT_EQ(block_state.blocks.size(), 1u);
    const BlockRecord& b = block_state.blocks.front();
    EXPECT_EQ(b.name, "B");
    // The doubles passed through 32-bit floats, so they equal the widened 0.1f and not 0.1.
    EXPECT_EQ(b.position[0], double(0.1f));
    EXPECT_EQ(b.size[2], double(0.3f));
    EXPECT_EQ(b.colour[1], double(0.4f));
    EXPECT_TRUE(block_state.visible);
    // The values are already rounded to float, so a second save loses nothing more and gives the
    // same bytes.
    EXPECT_EQ(save("b.k"), file);
}

TEST_F(BlockTest, a_load_replaces_the_blocks_and_a_file_without_blocks_leaves_none) {
    const std::string plain = save("plain.k");
    EXPECT_EQ(plain.find("BLOK"), std::string::npos);
    add("one", 0, 0, 0, 1, 1, 1, 0, 1, 0);
    add("two", 1, 1, 1, 1, 1, 1, 0, 1, 0);
    const std::string two = save("two.k");
    ASSERT_EQ(load(two), 1);
    EXPECT_EQ(block_state.blocks.size(), 2u);   // not four
    // Two blocks are present at this point; the plain file has to remove them though it has no
    // section that mentions blocks.
    ASSERT_EQ(load(plain), 1);
    EXPECT_TRUE(block_state.blocks.empty());
    EXPECT_FALSE(block_state.visible);
}

TEST_F(BlockTest, a_damaged_blok_section_ends_the_load) {
    const std::string header("Yarnwork 1.0  \f\n", 16);
    const std::string floats(36, '\0');
    // 35 cannot hold the nine floats. 1036 is a possible length, but only 40 bytes follow it.
    // 0xFFFFFFF0 has to be reported as unsigned, 4294967280 and not -16.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"length below 36", header + "BLOK" + be32(35) + std::string(35, '\0') + "endf",
         " *** bad length (35) in BLOK section\n"},
        {"length beyond the file", header + "BLOK" + be32(36 + 1000) + "name" + floats,
         " *** end of data before end of file\n"},
        {"absurd length", header + "BLOK" + be32(0xFFFFFFF0u) + floats, " *** bad length (4294967280) in BLOK section\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(load(c.bytes, &out), 0) << c.name;
        // Compares only what comes before the abort notice; without that notice find gives npos
        // and the whole output is compared.
        EXPECT_EQ(out.substr(0, out.find(" *** aborting load")), c.message) << c.name;
        EXPECT_TRUE(block_state.blocks.empty()) << c.name;
    }
}

}  // namespace
