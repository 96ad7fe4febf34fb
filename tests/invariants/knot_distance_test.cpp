/*
 * Checks the matrix that tells which rational knots one crossing change joins, from its packed
 * file up to the scripts made from it. The matrix lives in the global knot_distance, which the
 * tests share together with its last_error and scratch directory. The fixture fills it from the
 * LZWE file when it is empty. An error in the distance functions empties it again, so tests that
 * provoke errors load it once more before they end. Other tests hold the flags against the solver,
 * the packed forms against one another and the paths against the flags.
 */
#include "invariants/knot_distance.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>
#include <string>
#include <vector>

#include "invariants/lzw_file.h"
#include "invariants/rational_knots.h"
#include "tangles/sorvane/sorvane_solver.h"
#include "tests/shown_output.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Ends in a slash, so file names are appended to it directly.
const std::string kHome = std::string(YW_SOURCE_HOME) + "/basic/";
const std::string kLzwe = kHome + "tDistvalues3.lzwe";

// A file that can't be opened reads as an empty string, so a side file that was not written fails
// the comparisons and does not stop the program.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

class KnotDistanceTest : public testing::Test {
protected:
    void SetUp() override {
        build_rational_knot_table();
        // The matrix outlives a test, so the file is unpacked only when an earlier test left it
        // empty.
        if (knot_distance.matrix.empty()) shown([] { knot_distance_unpack(kLzwe); });
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to read
        // flags from an empty matrix.
        ASSERT_FALSE(knot_distance.matrix.empty());
    }
};

TEST_F(KnotDistanceTest, the_matrix_is_symmetric_and_knows_the_unknotting_number_one_knots) {
    for (int i = 0; i < kRationalKnotCount; ++i) {
        EXPECT_EQ(distance_flag(i, i), 0) << i;
        for (int j = i + 1; j < kRationalKnotCount; ++j) {
            // Fatal, because the loops visit over a million pairs and a broken matrix would
            // otherwise report each of them.
            ASSERT_EQ(distance_flag(i, j), distance_flag(j, i)) << i << " " << j;
            // An index without a rational knot must have no neighbours. Checking j above i is
            // enough, as the symmetry was asserted just before.
            if (!rational_slot(i) || !rational_slot(j)) {
                ASSERT_EQ(distance_flag(i, j), 0) << i << " " << j;
            }
        }
    }
    // 3_1, 4_1, 5_2, 6_1, 6_2 (with their mirrors) and 6_3 have unknotting
    // number one; 5_1 and its mirror have two.
    std::vector<int> neighbours;
    for (int j = 0; j < 13; ++j)
        if (distance_flag(0, j)) neighbours.push_back(j);
    // The gaps at 4 and 5 are 5_1 and its mirror image; 0 is absent because the diagonal is zero.
    EXPECT_EQ(neighbours, (std::vector<int>{1, 2, 3, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(distance_flag(1, 2), 0);   // the trefoil and its mirror image
}

TEST_F(KnotDistanceTest, flags_are_the_crossing_change_solvers_answers) {
    const RationalKnotTable& t = rational_knot_table;
    for (auto [i, j] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {4, 0}, {6, 1}, {16, 80}, {146, 230}, {300, 1500}}) {
        // The solver takes an ordered pair of fractions, while the flag has no direction. So both
        // orders are tried, and one solution in either of them sets the flag.
        auto solves = [&](int a, int b) {
            return sorvane_solution_count({t.p[a], t.q[a], t.p[b], t.q[b], 1, 1, 1, -1, 0, 0, 0, 13}) > 0;
        };
        EXPECT_EQ(distance_flag(i, j), solves(i, j) || solves(j, i) ? 1 : 0) << i << " " << j;
    }
}

TEST_F(KnotDistanceTest, shipped_files_hold_one_bitfield_and_the_encoder_remakes_the_lzwe_file) {
    uint32_t size = 0;
    std::optional<Bytes> content;
    shown([&] { content = read_lzwe_file(kLzwe, &size, false); });
    ASSERT_TRUE(content);
    // The size fits one bit for each ordered pair of the indices 0 to 1503: 1504 * 1504 / 8 =
    // 282752 bytes.
    EXPECT_EQ(size, static_cast<uint32_t>(kDistanceContentBytes));
    // Byte equality pins the encoder's choice of codes as well as the content: another stream that
    // decodes to the same bytes would fail here.
    EXPECT_EQ(lzwe_file_bytes(*content), file_bytes(kLzwe));
    EXPECT_EQ(file_bytes(kHome + "tDistvalues3.dat"), *content);
    gzFile gz = gzopen((kHome + "tDistvalues3.dat.gz").c_str(), "rb");
    ASSERT_NE(gz, nullptr);
    // One byte more than expected, so that a longer content shows up as a count of 282753 and is
    // not cut off unnoticed.
    Bytes unpacked(kDistanceContentBytes + 1);
    EXPECT_EQ(gzread(gz, unpacked.data(), static_cast<unsigned>(unpacked.size())), kDistanceContentBytes);
    gzclose(gz);
    // Drops the spare byte, which would make the vectors differ in length.
    unpacked.resize(kDistanceContentBytes);
    EXPECT_EQ(unpacked, *content);
}

TEST_F(KnotDistanceTest, every_shortest_path_steps_along_edges_one_level_at_a_time) {
    // In the pair 1, 2 the knots are no neighbours, but both are neighbours of 0. Their distance
    // is therefore 2, and knot 0 lies on a shortest path with from_a and from_b both 1.
    const std::pair<int, int> pairs[] = {{1, 6}, {0, 1502}, {4, 5}, {277, 1503}, {1, 2}};
    for (auto [a, b] : pairs) {
        SCOPED_TRACE(testing::Message() << a << " -> " << b);
        DistancePaths paths;
        ASSERT_TRUE(knot_distance_paths(a, b, &paths, nullptr)) << knot_distance.last_error;
        EXPECT_GE(paths.distance, 1);
        EXPECT_TRUE(paths.marked[a] && paths.marked[b]);
        EXPECT_EQ(paths.from_a[b], paths.distance);
        int edges = 0;
        for (int i = 0; i < kRationalKnotCount; ++i) {
            if (paths.marked[i]) {
                EXPECT_EQ(paths.from_a[i] + paths.from_b[i], paths.distance) << i;
            }
            for (int j = 0; j < kRationalKnotCount; ++j)
                if (paths.edges[static_cast<size_t>(i) * kRationalKnotCount + j]) {
                    ++edges;
                    EXPECT_EQ(distance_flag(i, j), 1);
                    // An edge between two knots of the same level can't lie on a shortest path, so
                    // the levels at its ends differ by exactly one.
                    EXPECT_EQ(std::abs(paths.from_a[i] - paths.from_a[j]), 1);
                }
        }
        // The loops meet (i, j) and (j, i) separately, so an edge kept in both directions counts
        // twice. A path of length d needs at least d edges.
        EXPECT_GE(edges / 2, paths.distance);
    }
    DistancePaths paths;
    // Slot 39 stands for 21/-3, whose terms share the factor 3, so it holds no rational knot.
    EXPECT_FALSE(knot_distance_paths(39, 1, &paths, nullptr));
    EXPECT_EQ(knot_distance.last_error, "Knot 21/-3 with index 39 is non-rational!");
    shown([] { knot_distance_unpack(kLzwe); });   // the error released the matrix
}

TEST_F(KnotDistanceTest, setup_loads_once_and_releases_after_errors) {
    // SetUp has loaded the matrix, so finding it empty below shows that the error released it.
    EXPECT_FALSE(knot_distance_setup({1}, kLzwe));
    EXPECT_EQ(knot_distance.last_error, "needs at least two arguments");
    EXPECT_TRUE(knot_distance.matrix.empty());
    std::string out = shown([] { EXPECT_TRUE(knot_distance_setup({3, 1}, kLzwe)); });
    EXPECT_NE(out.find("got 26626 bytes (yay!!)"), std::string::npos) << out;
    EXPECT_EQ(knot_distance.last_error, "");
    out = shown([] { EXPECT_TRUE(knot_distance_setup({3, 1, 4}, kLzwe)); });   // loaded: no reports
    EXPECT_EQ(out, "");

    // A content one byte short: the size report, and no matrix.
    const std::string dir = testing::TempDir() + "yw-distance-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // The short content is packed as a well-formed LZWE file. The container's own checks pass, and
    // only the comparison with the matrix size can refuse it.
    Bytes content(kDistanceContentBytes - 1, 0);
    const Bytes file = lzwe_file_bytes(content);
    std::ofstream(dir + "/short.lzwe", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    // Releases the matrix loaded above. With it still in place, setup would succeed without
    // opening the short file.
    knot_distance_error("");
    out = shown([&] { EXPECT_FALSE(knot_distance_setup({3, 1}, dir + "/short.lzwe")); });
    EXPECT_NE(out.find("oh no! 282751 != 282752!!"), std::string::npos) << out;
    EXPECT_TRUE(knot_distance.matrix.empty());
    std::filesystem::remove_all(dir);
    shown([] { knot_distance_unpack(kLzwe); });
}

TEST_F(KnotDistanceTest, script_errors_are_kept_not_printed) {
    // With 8 | 32 the values around the options are two fractions, so the fourth case asks for
    // 15/1 and 3/1. With 8 | 16 the first value is a knot index, refused from 1504 on.
    const struct {
        std::vector<int32_t> values;
        const char* error;
    } cases[] = {
        {{3, 0, 8 | 32, 7, 3}, "Illegal value of 0 for one or more parameters"},
        {{3, 1, 8 | 32, 3, 1}, "Knot 3/1 is the same as knot 3/1\n"},
        {{3, 1, 8 | 32, 3, -2}, "non rat r found"},
        {{15, 1, 8 | 32, 3, 1}, "rational knot 15/1 not found in database"},
        {{1504, 3, 8 | 16}, "bad value of 1504 for knot index"},
        {{3, 0, 8 | 16}, "bad value of 0 for distance"},
        {{13, 1, 8 | 16}, "Graph has no edges!"},   // an empty slot
        {{126, 5000, 8}, "bead limit exceeded"},
        {{200, 5, 8}, "nknots should be less than 127"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The previous case's error released the matrix. Loading it here keeps the load reports
        // out of the call under test.
        shown([] { knot_distance_unpack(kLzwe); });
        testing::internal::CaptureStderr();
        char* text = nullptr;
        size_t length = 0;
        // The stream allocates the buffer and sets text and length when it is flushed or closed.
        // It must be closed before the buffer is read or freed, and the caller frees it.
        FILE* script = open_memstream(&text, &length);
        knot_distance.scratch = testing::TempDir();
        EXPECT_FALSE(knot_distance_setup(c.values, kLzwe, script));
        fclose(script);
        free(text);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(knot_distance.last_error, c.error);
        knot_distance.scratch.clear();
    }
    shown([] { knot_distance_unpack(kLzwe); });
}


TEST_F(KnotDistanceTest, the_neighbours_script_lists_levels_and_writes_both_side_files) {
    const std::string dir = testing::TempDir() + "yw-neighbours-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    knot_distance.scratch = dir;
    char* text = nullptr;
    size_t length = 0;
    FILE* script = open_memstream(&text, &length);
    testing::internal::CaptureStderr();
    // The trefoil (index 1) among the first 1 + 5 knots, with catalogue
    // names, into the side files numbered 07.
    const bool ok = knot_distance_setup({1, 5, 8 | 16 | 256, 0, 0, 7}, kLzwe, script);
    const std::string levels = testing::internal::GetCapturedStderr();
    fclose(script);
    const std::string out(text, length);
    free(text);
    // Reset before the assertions, since a fatal one would leave later tests with a scratch
    // directory that belongs to this one.
    knot_distance.scratch.clear();
    ASSERT_TRUE(ok) << knot_distance.last_error;
    // Levels are listed by index, not by distance. Knot 0 comes first with level 1, then the
    // trefoil itself with 0; knot 2 is left out because its flag with 1 is 0.
    std::string expected_levels;
    const RationalKnotTable& t = rational_knot_table;
    for (int k = 0; k < 6; ++k)
        if (k == 1 || distance_flag(k, 1))
            expected_levels += std::to_string(t.p[k]) + "/" + std::to_string(t.q[k]) + ":" + (k == 1 ? "0 " : "1 ");
    EXPECT_EQ(levels, expected_levels + "\n");
    // A search by rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(out.rfind("% Yarnwork\n% no temp files\nreset all\nsilent=t\nverbose=f\n", 0), 0u) << out;
    EXPECT_NE(out.find("txt bcomp 0 \"1/1  0.1\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("sorvane option rat;"), std::string::npos);   // catalogue knots: the rat button
    EXPECT_TRUE(out.ends_with("%sorvane action copy\nsorvane action memo 1 5 0 0\nhistory update\n")) << out;
    const std::string images = read_text(dir + "/__3drpImages07.yws");
    // The header repeats the request: index 1 and count 5 as 001-5, then the trefoil's fraction as
    // 3 1. The sixth value, 7, becomes the 07 in the file names.
    EXPECT_EQ(images.rfind("% Knot Distance Version Mar 17 2025\n% neigh001-5\n% 3 1\nsave &__3drpTemp07.k LOCC\n", 0), 0u)
        << images;
    EXPECT_NE(images.find("load 3.1;refl z\nfitto 10\nscenery snapshot"), std::string::npos) << images;
    EXPECT_TRUE(images.ends_with("\n\nparrestore\nload &__3drpTemp07.k\nscenery on\ntex mode norm\n")) << images;
    const std::string annote = read_text(dir + "/__3drpAnnote07.yws");
    EXPECT_EQ(annote.rfind("% Knot Distance Version Mar 17 2025\ntxt init\ntxt font 2\ntxt centre\n\ntxt voff", 0), 0u)
        << annote;
    EXPECT_TRUE(annote.ends_with("\n\ntxt on\nselect on\n")) << annote;
    std::filesystem::remove_all(dir);
}

}  // namespace
