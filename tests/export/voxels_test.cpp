// The voxel grids: where stamping puts the knot's samples (the origin in
// the middle cell, far samples clamped to the layers two cells inside, no
// cube reaching outside the grid), the signed projection along z, and the
// slice files of `voxel` and `ovoxel`.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/safe_file.h"
#include "dynamics/forces.h"
#include "export/voxels.h"
#include "tests/export/export_fixture.h"

namespace {

using export_test::ExportTest;

class VoxelTest : public ExportTest {
protected:
    std::vector<unsigned char> stamped(int n, int steps, int r, double scale) {
        std::vector<unsigned char> grid(static_cast<size_t>(n) * n * n, 0);
        voxelize_knot(grid.data(), n, steps, r, 255, scale);
        return grid;
    }
    static std::vector<int64_t> set_cells(const std::vector<unsigned char>& grid) {
        std::vector<int64_t> cells;
        for (size_t k = 0; k < grid.size(); ++k)
            if (grid[k]) cells.push_back(static_cast<int64_t>(k));
        return cells;
    }
};

TEST_F(VoxelTest, samples_land_in_their_cells_clamped_two_cells_inside_the_grid) {
    struct Case {
        Point3 bead;
        int x, y, z;
    };
    const Case cases[] = {
        {{0, 0, 0}, 10, 10, 10},
        {{1.4, -2.5, 3.5}, 11, 7, 14},   // halves round away from zero
        {{100, -100, 0}, 17, 2, 10},     // beyond the grid: layers n - 3 and 2
        {{-8.6, 7.2, -9}, 2, 17, 2},
        {{1e300, -1e300, NAN}, 17, 2, 10},   // beyond every integer, and no number
    };
    for (const Case& c : cases) {
        set_arena({{{c.bead}, true}});   // one bead: its segment is a point
        const std::vector<int64_t> cells = set_cells(stamped(20, 5, 0, 1.0));
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0], voxel_index(20, c.x, c.y, c.z));
    }
}

TEST_F(VoxelTest, a_segment_stamps_every_cell_it_passes_and_cubes_are_clipped_to_the_grid) {
    set_arena({{{{-5, 0, 0}, {5, 0, 0}}, true}});
    std::vector<int64_t> expected;
    for (int x = 5; x <= 15; ++x) expected.push_back(voxel_index(20, x, 10, 10));
    EXPECT_EQ(set_cells(stamped(20, 33, 0, 1.0)), expected);
    // A cube of side 3 round each sample.
    EXPECT_EQ(set_cells(stamped(20, 33, 1, 1.0)).size(), 13u * 3 * 3);
    // A radius far beyond the grid fills it and writes nothing outside it
    // (the sanitizer build would catch a stray byte).
    EXPECT_EQ(set_cells(stamped(8, 33, 1000, 1.0)).size(), 8u * 8 * 8);
    EXPECT_TRUE(set_cells(stamped(20, 33, -1, 1.0)).empty());
    EXPECT_TRUE(set_cells(stamped(20, 0, 1, 1.0)).empty());
    set_arena({{{{0, 0, 0}}, true}, {{{1, 1, 1}}, true}});
    std::vector<unsigned char> grid(8 * 8 * 8, 0);
    EXPECT_EQ(voxelize_knot2(grid.data(), 8, 10, 0, 1, 1.0), 2);
    EXPECT_EQ(grid[voxel_index(8, 4, 4, 4)], 1);
    EXPECT_EQ(grid[voxel_index(8, 5, 5, 5)], 1);
}

TEST_F(VoxelTest, the_projection_reads_the_bytes_as_signed_values) {
    const int n = 4;
    std::vector<unsigned char> grid(n * n * n, 128);   // -128 everywhere
    for (int z = 0; z < n; ++z) {
        grid[voxel_index(n, 1, 0, z)] = 1;     // a column of ones
        grid[voxel_index(n, 2, 0, z)] = 127;   // far above the limit
        grid[voxel_index(n, 3, 0, z)] = z < 2 ? 30 : 0;
    }
    voxel_downsample(grid.data(), n, 10.0);
    EXPECT_EQ(grid[0], 0);      // nint(-128 * 10) limited to 0
    EXPECT_EQ(grid[1], 10);     // 4 * 1 * 10 / 4
    EXPECT_EQ(grid[2], 255);
    EXPECT_EQ(grid[3], 150);    // 60 * 10 / 4
    EXPECT_EQ(grid[4], 0);
}

TEST_F(VoxelTest, voxel_writes_the_dimensions_and_one_slice_file_per_layer) {
    set_arena({{{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}, true}});
    std::string out = run("voxel 20 33 1");
    EXPECT_EQ(out.rfind("Writing file `1'.\nWriting file `2'.\n", 0), 0u) << out;
    EXPECT_EQ(file("mydim"), "20 20 20\n");
    for (int k = 1; k <= 20; ++k) {
        const std::string slice = file(std::to_string(k));
        ASSERT_EQ(slice.size(), 400u) << k;
        for (char c : slice) ASSERT_TRUE(c == 0 || c == static_cast<char>(255)) << k;
        // Cubes of side 3 round the plane z = 0 reach the slices 10 to 12.
        EXPECT_EQ(slice.find(static_cast<char>(255)) != std::string::npos, k >= 10 && k <= 12) << k;
    }
    // The bead at the origin: cell (10, 10, 10), in slice 11, x fastest.
    EXPECT_EQ(static_cast<unsigned char>(file("11")[10 * 20 + 10]), 255);
    EXPECT_EQ(static_cast<unsigned char>(file("11")[10 * 20 + 15]), 0);
}

TEST_F(VoxelTest, voxel_refuses_sizes_that_hold_no_cell_and_stops_at_a_failed_write) {
    set_arena({{{{0, 0, 0}, {3, 0, 0}}, true}});
    EXPECT_EQ(run("voxel 4 33 1"), " *** grid size must be from 5 to 1024, not 4\n");
    EXPECT_EQ(run("voxel 1025 33 1"), " *** grid size must be from 5 to 1024, not 1025\n");
    EXPECT_EQ(run("voxel 20 33"), " *** usage: voxel N STEPS RADIUS\n");
    EXPECT_FALSE(std::filesystem::exists(path("mydim")));
    set_safe_file_capacity_for_tests(0);
    EXPECT_EQ(run("voxel 5 33 1"), " *** error writing file `mydim', nothing saved\n");
    set_safe_file_capacity_for_tests(-1);
    EXPECT_FALSE(std::filesystem::exists(path("1")));
}

// The potential of the beads at a point, computed here on its own.
double potential_at(double x, double y, double z) {
    double sum = 0;
    for (int b = 0; b < arena.bead_count; ++b) {
        const double* p = arena.bead_pos[b];
        const double d2 = (x - p[0]) * (x - p[0]) + (y - p[1]) * (y - p[1]) + (z - p[2]) * (z - p[2]);
        sum += 0.1 * params.charge / std::sqrt(std::max(0.01, d2));
    }
    return sum;
}

TEST_F(VoxelTest, ovoxel_centres_the_knot_and_samples_its_potential_y_fastest) {
    set_arena({{{{-2, 0, 0}, {2, 1, 0}}, true}});
    const std::string out = run("ovoxel 4 20");
    // Centred on its box: beads at (-2, -0.5, 0) and (2, 0.5, 0).
    EXPECT_DOUBLE_EQ(arena.bead_pos[0][1], -0.5);
    EXPECT_DOUBLE_EQ(arena.bead_pos[1][0], 2.0);
    EXPECT_EQ(out.rfind("Start = -2, Increment = 1\n*0*1*2*3*\n\nDone.\n\nMaximum potential is ", 0),
              0u)
        << out;
    for (int k = 0; k < 4; ++k) {
        const std::string slice = file(std::to_string(k + 1));
        ASSERT_EQ(slice.size(), 16u);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double p = potential_at(-2 + i, -2 + j, -2 + k);
                const int expected = static_cast<int>(std::fmod(std::trunc(p * 20), 256.0));
                EXPECT_EQ(static_cast<unsigned char>(slice[4 * i + j]), expected) << k << i << j;
            }
    }
}

TEST_F(VoxelTest, ovoxel_checks_or_finds_its_scale_and_refuses_a_zero_size) {
    set_arena({{{{-2, 0, 0}, {2, 1, 0}}, true}});
    std::string out = run("ovoxel 4 1 check");
    double highest = 0;   // over the samples of the centred knot
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) highest = std::max(highest, potential_at(i - 2, j - 2, k - 2));
    char tail[128];
    snprintf(tail, sizeof tail, "Maximum potential is %g: Use scale of %g\n\n", highest,
             255 / highest);
    EXPECT_EQ(out.rfind("Checking for correct scale.\nStart = -2, Increment = 1\n", 0), 0u) << out;
    EXPECT_NE(out.find(tail), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(path("1")));
    out = run("ovoxel 4 1 scale");
    char found[64];
    snprintf(found, sizeof found, "Found scale of %g\n", 255 / highest);
    EXPECT_EQ(out.rfind("Using auto scale. \nChecking for correct scale.\n", 0), 0u) << out;
    EXPECT_NE(out.find(found), std::string::npos) << out;
    // The largest potential maps to 255 or just below it.
    int largest = 0;
    for (int k = 1; k <= 4; ++k)
        for (char c : file(std::to_string(k))) largest = std::max(largest, static_cast<unsigned char>(c) + 0);
    EXPECT_GE(largest, 254);
    EXPECT_EQ(run("ovoxel 0"), " *** Zero size.\n");
    EXPECT_EQ(run("ovoxel -3"), " *** grid size must be from 1 to 1024, not -3\n");
    EXPECT_EQ(run("ovoxel 100000"), " *** grid size must be from 1 to 1024, not 100000\n");
}

}  // namespace
