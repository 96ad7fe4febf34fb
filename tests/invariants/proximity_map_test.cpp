/*
 * Checks the map of distances between the arena's beads, from the colour of a single distance to
 * the picture written to disk. The tests share the global proximity_map, which the fixture resets
 * before each test and puts back after it, and they set its fields directly. Where the table or
 * the picture is checked, a test fills the arena, chooses the mode and then calls map_compute.
 * map_pair_distance, by contrast, follows a change of mode made after that call.
 */
#include "invariants/proximity_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/model/arena_fixture.h"

namespace {

class ProximityMapTest : public testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        saved_ = proximity_map;
        proximity_map = ProximityMap();
    }
    void TearDown() override { proximity_map = saved_; }
    ProximityMap saved_;
};

struct ColourCase {
    int heatmap;
    double d;
    double r, g, b;
};

TEST_F(ProximityMapTest, ColouringsGiveTheirColours) {
    const ColourCase cases[] = {
        {0, 0.0, 1, 0, 0},     {0, 25.0, 0, 0, 0},      // hue from red, darkening to black at cldist
        {1, 5.0, 0.75, 0.75, 0.75}, {1, 21.0, 0, 0, 0},  // grey, black past cldist
        {3, 1.9, 0, 0, 1},     {3, 2.1, 0, 0, 0},       // bands: the ninth blue, then black
        {3, 0.0, 1, 0, 0},     {4, 8.0, 1, 0, 0},       // colouring 4 is red at D
    };
    for (const ColourCase& c : cases) {
        proximity_map.heatmap = c.heatmap;
        double rgb[3];
        map_colour(c.d, rgb);
        EXPECT_NEAR(rgb[0], c.r, 1e-3) << c.heatmap << " " << c.d;
        EXPECT_NEAR(rgb[1], c.g, 1e-3) << c.heatmap << " " << c.d;
        EXPECT_NEAR(rgb[2], c.b, 1e-3) << c.heatmap << " " << c.d;
    }
}

TEST_F(ProximityMapTest, PackedTableHoldsSinglePrecisionDistances) {
    set_arena({{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0.1}}, true}});
    proximity_map.mode = 2;
    map_compute();
    ASSERT_EQ(proximity_map.n, 5);
    EXPECT_EQ(proximity_map.table.size(), 30u);   // (n + 1) n allocated
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            // The table keeps floats, so the expected distance is rounded through float first. An
            // exact comparison with the double for sqrt(2) would fail.
            EXPECT_EQ(map_table_value(i, j), static_cast<double>(static_cast<float>(map_pair_distance(i, j))));
            EXPECT_EQ(map_table_value(i, j), map_table_value(j, i));
        }
    EXPECT_DOUBLE_EQ(map_pair_distance(0, 2), std::sqrt(2.0));
    proximity_map.mode = 4;   // nint of each coordinate difference, summed
    // Beads 2 and 4 differ by 1, 0.5 and 0.1, which round to 1, 1 and 0, so the sum is 2 only if a
    // half rounds up.
    EXPECT_EQ(map_pair_distance(2, 4), 2);
    proximity_map.mode = 1;
    EXPECT_DOUBLE_EQ(map_pair_distance(0, 2), 1);
    proximity_map.mode = 3;
    EXPECT_EQ(map_pair_distance(0, 2), 0);
}

TEST_F(ProximityMapTest, CursorKeysWrapAndFindExtremeNeighbours) {
    set_arena({{square_points(), true}});
    proximity_map.mode = 2;
    map_compute();
    map_cursor_key(MapKey::Left);   // wraps from 0 to n - 1
    EXPECT_EQ(proximity_map.cursor_x, 3);
    EXPECT_TRUE(proximity_map.cursor_shown);
    map_cursor_key(MapKey::Down);
    EXPECT_EQ(proximity_map.cursor_y, 3);
    map_cursor_key(MapKey::Up);
    map_cursor_key(MapKey::Right);
    EXPECT_EQ(proximity_map.cursor_x, 0);
    EXPECT_EQ(proximity_map.cursor_y, 0);
    // Around (0, 0) the 3 x 3 block runs from (3, 3) in row order; its first
    // diagonal pair of the square is (1, 3).
    map_cursor_key(MapKey::Farthest);
    // Along y = 3 the search meets x = 3, 0, 1 at distances 0, 1 and sqrt(2). The equal pair (3,
    // 1) comes later, so the first maximum has to be kept.
    EXPECT_NEAR(map_pair_distance(proximity_map.cursor_x, proximity_map.cursor_y), std::sqrt(2.0), 1e-6);
    EXPECT_EQ(proximity_map.cursor_x, 1);
    EXPECT_EQ(proximity_map.cursor_y, 3);
    map_cursor_key(MapKey::Nearest);
    // A bead is at distance 0 from itself, and the block around (1, 3) holds (0, 0) and (2, 2), so
    // the nearest pair lies on the diagonal.
    EXPECT_EQ(proximity_map.cursor_x, proximity_map.cursor_y);
}

TEST_F(ProximityMapTest, PpmRowsRunFromTheLastBeadAndTheDiagonalIsRed) {
    set_arena({{square_points(), true}});
    proximity_map.mode = 2;
    map_compute();
    const std::string dir = testing::TempDir() + "proxmap_ppm";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/m.ppm";
    ASSERT_TRUE(map_write_ppm(path.c_str(), 1));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string header = "P6\n4 4\n255\n";
    ASSERT_EQ(bytes.size(), header.size() + 48);
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    for (int row = 0; row < 4; ++row) {
        const int bead = 3 - row;   // the first row is the last bead
        // Row 1 has bead 2 on the diagonal, so its pixel starts (1 * 4 + 2) * 3 = 18 bytes after
        // the header.
        const size_t at = header.size() + (row * 4 + bead) * 3;
        // Plain char may be signed, and 255 would then read as -1 without the cast.
        EXPECT_EQ(static_cast<unsigned char>(bytes[at]), 255);
        EXPECT_EQ(bytes[at + 1], 0);
        EXPECT_EQ(bytes[at + 2], 0);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
