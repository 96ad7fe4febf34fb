// The density maps: a written map opened by a strict outside reader
// (Python's mrcfile) with the tube's cells at the stamp value and -128
// elsewhere, the header bytes at their offsets, the projected image, and
// the reader's reports, sections, refusals and the header it keeps for
// the next write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/mrc.h"
#include "export/voxels.h"
#include "invariants/catalogue.h"
#include "model/arena.h"
#include "tests/export/export_fixture.h"

namespace {

using export_test::ExportTest;

// Runs the mrcout command and mrc_read inside a fixture and compares the printed text, the raw
// bytes of the files and the verdict of an outside Python reader. Data go two ways: knots set in
// the arena become maps that are checked byte by byte, and headers put together by HeaderBuilder
// become input files for the reader. The settings in the global mrc carry over from one command to
// the next, so SetUp resets them and the order of commands within a test matters. The expected
// numbers mostly follow from a grid of 20 cells a side, which gives 8000 data bytes after a header
// of 1024.
constexpr char kPython[] = "/usr/bin/python3";   // Debian's, with python3-mrcfile

// A header of the test's own: the fields this program reads, at their
// offsets, little-endian.
struct HeaderBuilder {
    // Starts as 1024 zero bytes, so a field that is not set reads as 0. The setters do not check
    // bounds: an offset plus the length written must stay within 1024.
    std::string bytes = std::string(1024, '\0');
    HeaderBuilder& i32(int offset, int32_t v) {
        memcpy(&bytes[offset], &v, 4);
        return *this;
    }
    HeaderBuilder& f32(int offset, float v) {
        memcpy(&bytes[offset], &v, 4);
        return *this;
    }
    // Copies exactly t.size() bytes and adds no terminator, so a text with zero bytes inside must
    // come as a std::string built with an explicit length.
    HeaderBuilder& text(int offset, const std::string& t) {
        memcpy(&bytes[offset], t.data(), t.size());
        return *this;
    }
};

// Gives a header the reader accepts: axis order 1, 2, 3, the MAP mark, the stamp of a
// little-endian machine and no labels. It holds no data; callers append as many bytes as the sizes
// and mode call for, or deliberately fewer.
HeaderBuilder header(int nx, int ny, int nz, int mode) {
    HeaderBuilder h;
    h.i32(0, nx).i32(4, ny).i32(8, nz).i32(12, mode).i32(64, 1).i32(68, 2).i32(72, 3);
    h.text(208, "MAP ").text(212, std::string("\x44\x44\0\0", 4)).i32(220, 0);
    return h;
}

// Copies the four bytes instead of casting the pointer, since a string's bytes need not be aligned
// for an int32_t. The string must hold at least offset + 4 bytes.
int32_t i32_at(const std::string& s, int offset) {
    int32_t v;
    memcpy(&v, &s[offset], 4);
    return v;
}

float f32_at(const std::string& s, int offset) {
    float v;
    memcpy(&v, &s[offset], 4);
    return v;
}

class MrcTest : public ExportTest {
protected:
    // The base fixture comes first, because run needs what it sets up. Resetting mrc drops
    // whatever an earlier test left there, such as a maximum of -56 or a header kept from a file;
    // only then is the small grid chosen.
    void SetUp() override {
        ExportTest::SetUp();
        mrc = MrcSettings{};
        run("mrcout -size 20");
    }
    // Returns the text the reader prints and passes its verdict out through ok. The sizes are
    // dropped, since the tests take them from the printed report.
    std::string read(const char* name, bool* ok) {
        int nx = 0, ny = 0, nz = 0;
        return shown([&] { *ok = mrc_read(name, &nx, &ny, &nz); });
    }
};

TEST_F(MrcTest, a_strict_reader_opens_the_map_with_the_stamp_on_the_tube_and_minus_128_elsewhere) {
    if (!export_test::program_exists(kPython)) GTEST_SKIP() << "no " << kPython;
    set_arena({{export_test::circle(16, 0.5), true}});
    EXPECT_EQ(run("mrcout"), "MRC data of size 20x20x20 written to file `knot.mrc'\n");
    // The cells the stamping marks, counted here.
    std::vector<unsigned char> grid(20 * 20 * 20, 0);
    // The sum below equals the number of marked cells only because the stamp here is 1; with the
    // map's own 126 it would be 126 times too large.
    voxelize_knot(grid.data(), 20, 33, 1, 1, 10.0);
    int tube = 0;
    for (unsigned char c : grid) tube += c;
    // The shell takes the script in single quotes, so the Python text may use only double quotes.
    // numpy indexes the data as z, y, x: the circle of radius 0.5 at 10 cells a unit lies 5 cells
    // from the centre cell 10, hence [10, 10, 15] on the x axis and [10, 15, 10] on the y axis.
    const std::string out = export_test::command_output(
        std::string(kPython) +
        " -c 'import mrcfile, numpy\n"
        "with mrcfile.open(\"knot.mrc\", permissive=False) as m:\n"
        "    d = m.data\n"
        "    print(d.shape, d.dtype, sorted(numpy.unique(d).tolist()), int((d == 126).sum()),\n"
        "          int(d[10, 10, 15]), int(d[10, 15, 10]), int(d[0, 0, 0]), bytes(m.header.machst).hex())\n"
        "print(mrcfile.validate(\"knot.mrc\"))'");
    EXPECT_EQ(out, "(20, 20, 20) int8 [-128, 126] " + std::to_string(tube) + " 126 126 -128 44440000\n"
                   "Checking if knot.mrc is a valid MRC2014 file...\nFile appears to be valid.\nTrue\n");
    // The version and the statistics the validation compares with the data.
    const std::string f = file("knot.mrc");
    EXPECT_EQ(i32_at(f, 108), 20140);
    // The map holds two values only, so its statistics follow from the count alone. The deviation
    // is the step between them, 126 + 128 = 254, times sqrt(p(1 - p)) with p = tube / 8000. For 27
    // cells that is 254 * sqrt(27 * 7973) / 8000 = 14.731, the rms the reading test expects.
    const double mean = (tube * 126.0 - (8000 - tube) * 128.0) / 8000;
    EXPECT_FLOAT_EQ(f32_at(f, 76), -128);
    EXPECT_FLOAT_EQ(f32_at(f, 80), 126);
    EXPECT_FLOAT_EQ(f32_at(f, 84), static_cast<float>(mean));
    EXPECT_FLOAT_EQ(f32_at(f, 216), static_cast<float>(254 * std::sqrt(tube * (8000.0 - tube)) / 8000));
}

TEST_F(MrcTest, maps_of_an_empty_arena_and_of_a_signed_stamp_validate) {
    if (!export_test::program_exists(kPython)) GTEST_SKIP() << "no " << kPython;
    // Must come before set_arena, while there are no beads. The maximum set next stays in force
    // for the stamp map, whose amax is therefore 200 - 256 = -56, still above the background.
    run("mrcout empty");
    run("mrcout -max 200");
    set_arena({{export_test::circle(16, 0.5), true}});
    run("mrcout stamp");
    const std::string out = export_test::command_output(
        std::string(kPython) + " -c 'import mrcfile\n"
                               "print(mrcfile.validate(\"empty.mrc\"), mrcfile.validate(\"stamp.mrc\"))'");
    EXPECT_EQ(out,
              "Checking if empty.mrc is a valid MRC2014 file...\nFile appears to be valid.\n"
              "Checking if stamp.mrc is a valid MRC2014 file...\nFile appears to be valid.\nTrue True\n");
    const std::string f = file("stamp.mrc");
    EXPECT_FLOAT_EQ(f32_at(f, 76), -128);
    EXPECT_FLOAT_EQ(f32_at(f, 80), -56);
}

TEST_F(MrcTest, the_header_holds_its_fields_at_their_offsets_and_the_data_follow_it) {
    set_arena({{{{0, 0, 0}}, true}});
    run("mrcout out");
    const std::string f = file("out.mrc");
    // Stops the test here if the file is short, since the reads below index the string without a
    // check.
    ASSERT_EQ(f.size(), 1024u + 8000u);
    EXPECT_EQ(i32_at(f, 0), 20);
    EXPECT_EQ(i32_at(f, 8), 20);
    EXPECT_EQ(i32_at(f, 12), 0);           // mode: bytes
    EXPECT_EQ(i32_at(f, 28), 20);          // mx
    EXPECT_FLOAT_EQ(f32_at(f, 40), 460);   // xlen = 23 n
    EXPECT_FLOAT_EQ(f32_at(f, 52), 90);    // alpha
    EXPECT_EQ(i32_at(f, 64), 1);           // mapc
    EXPECT_EQ(i32_at(f, 72), 3);           // maps
    EXPECT_FLOAT_EQ(f32_at(f, 76), -128);  // amin
    EXPECT_FLOAT_EQ(f32_at(f, 80), 126);   // amax
    // One bead marks 3 x 3 x 3 = 27 cells and leaves 7973 at the background: (3402 - 1020544) /
    // 8000 = -127.14275.
    EXPECT_FLOAT_EQ(f32_at(f, 84), (27 * 126.0f - 7973 * 128.0f) / 8000);   // amean
    EXPECT_EQ(i32_at(f, 108), 20140);      // nversion
    EXPECT_EQ(f[96], 108);                 // creatid
    // The explicit length keeps the two zero bytes at the end; without it the literal would stop
    // at the first of them.
    EXPECT_EQ(f.substr(208, 8), std::string("MAP \x44\x44\0\0", 8));
    EXPECT_EQ(i32_at(f, 220), 10);         // nlabl
    // Labels are 80 bytes each from offset 224. The first has 17 characters of text, a zero byte
    // and 62 spaces; the next ones start at 304, 384 and 464. An unused label is a zero byte and
    // 79 spaces.
    EXPECT_EQ(f.substr(224, 18), std::string("Filename: out.mrc\0", 18));
    EXPECT_EQ(f.substr(242, 62), std::string(62, ' '));
    EXPECT_EQ(f.substr(304, 19), "Creator: Yarnwork 1");
    // Only the fixed words are compared, as the date after them changes from run to run.
    EXPECT_EQ(f.substr(384, 15), "Creation Date: ");
    EXPECT_EQ(f.substr(464, 80), std::string(1, '\0') + std::string(79, ' '));
    // The bead at the origin: a cube of side 3 round cell (10, 10, 10).
    EXPECT_EQ(static_cast<unsigned char>(f[1024 + 10 * 400 + 10 * 20 + 10]), 126);
    // Cell (x, y, z) lies at 1024 + z * 400 + y * 20 + x. The cube covers 9 to 11, so x = 12 is
    // the first cell outside, and its -128 reads as 128 when unsigned.
    EXPECT_EQ(static_cast<unsigned char>(f[1024 + 10 * 400 + 10 * 20 + 12]), 128);
}

// Every catalogue knot at the default grid, read by mrcfile: no stamped
// cell lies in the three outer layers of any side, where samples beyond the
// grid would be clamped, and the header's cell size tells the scale: the
// stamped cells span the knot's width in x at 10 cells a unit of 23 each,
// or fewer cells that are longer.
class MrcCatalogue : public MrcTest, public testing::WithParamInterface<int> {};
// The catalogue size must be a multiple of this: the chunk length is a whole-number division, and
// a remainder would leave the last knots untested without any failure.
constexpr int kCatalogueChunks = 4;

TEST_P(MrcCatalogue, every_catalogue_knot_is_written_off_the_walls_of_the_default_grid) {
    if (!export_test::program_exists(kPython)) GTEST_SKIP() << "no " << kPython;
    // A successful import prints nothing, so any output counts as a missing module.
    if (export_test::command_output(std::string(kPython) + " -c 'import mrcfile'") != "") GTEST_SKIP() << "no mrcfile";
    // Undoes the 20-cell grid that SetUp chose, as this test is about the default one.
    mrc = MrcSettings{};
    const char* const kReader = R"(
import sys, mrcfile, numpy
for name in sys.argv[1:]:
    with mrcfile.open(name, permissive=False) as m:
        s = m.data != -128
        walls = s[:3].any() or s[-3:].any() or s[:, :3].any() or s[:, -3:].any() or s[:, :, :3].any() or s[:, :, -3:].any()
        x = numpy.nonzero(s.any(axis=(0, 1)))[0]
        print(name, int(s.sum()), int(walls), x.max() - x.min() + 1 if x.size else 0, float(m.voxel_size.x))
)";
    {
        // The inner block closes the stream, so the whole script is on disk before Python opens
        // it.
        std::ofstream script(path("read.py"));
        script << kReader;
    }
    // A batch starts Python once for up to 32 maps, and its maps are deleted before the next
    // batch, which keeps the disk use near 256 MB.
    constexpr int kChunk = kCatalogueSize / kCatalogueChunks, kBatch = 32;   // files of 8 MB each
    const int end = (GetParam() + 1) * kChunk;
    // Catalogue numbers start at 1: chunk 0 takes 1 to kChunk, chunk 1 goes on at kChunk + 1, and
    // the inner loop cuts the last batch off at end.
    for (int first = GetParam() * kChunk + 1; first <= end; first += kBatch) {
        std::string files;
        std::vector<double> widths;
        for (int i = first; i < first + kBatch && i <= end; ++i) {
            std::string name;
            catalogue_name(i, nullptr, nullptr, nullptr, &name);
            run("load " + std::string(YW_SOURCE_HOME) + "/basic/" + name);
            ASSERT_GT(arena.bead_count, 0) << name;
            // The bounds start beyond any coordinate; the check for beads above makes sure they
            // are replaced.
            double low = 1e300, high = -1e300;
            for (int b = 0; b < arena.bead_count; ++b) {
                low = std::min(low, arena.bead_pos[b][0]);
                high = std::max(high, arena.bead_pos[b][0]);
            }
            widths.push_back(high - low);
            run("mrcout k" + std::to_string(i));
            files += " k" + std::to_string(i) + ".mrc";
        }
        std::stringstream report(export_test::command_output(std::string(kPython) + " read.py" + files));
        // The script prints one line for each file in argument order, so the lines pair with the
        // widths by position.
        for (const double width : widths) {
            std::string name;
            // A knot 2 units wide at 10 cells a unit has samples from cell 0 to cell 20, which is
            // 21 cells, and the stamp makes the extent 23. Taking off 3 gives the distance of 20
            // cells, equal to 10 * width at a cell size of 23. When the knot is scaled down the
            // cells count as longer, so the product stays the same.
            long cells = 0, walls = 1, extent = 0;
            double size = 0;
            ASSERT_TRUE(report >> name >> cells >> walls >> extent >> size) << report.str();
            SCOPED_TRACE(name);
            EXPECT_GT(cells, 0);
            EXPECT_EQ(walls, 0);
            // The cells of the sample centres span the width, give or take
            // a cell of rounding; the stamp adds one cell on either side.
            EXPECT_NEAR((extent - 3) * size / 23, 10 * width, 1.01 * size / 23);
            std::filesystem::remove(path(name));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, MrcCatalogue, testing::Range(0, kCatalogueChunks));

TEST_F(MrcTest, the_maximum_is_a_signed_byte_and_an_empty_knot_gives_background_only) {
    // 200 does not fit a signed byte and wraps to 200 - 256 = -56. The bare -m that follows
    // reports the value without changing it.
    EXPECT_EQ(run("mrcout -max 200"), "maximum value set to -56\n");
    EXPECT_EQ(run("mrcout -m"), "maximum value set to -56\n");
    EXPECT_EQ(run("mrcout -smult 2"), "squish multiplier set to 2.000000\n");
    EXPECT_EQ(run("mrcout -size 3"), " *** grid size must be from 5 to 1024, not 3\n");
    // Still 20: the refused size 3 left the setting alone.
    EXPECT_EQ(run("mrcout -s"), "current size set to 20x20x20 voxels\n");
    run("mrcout empty");
    EXPECT_EQ(file("empty.mrc").substr(1024), std::string(8000, '\x80'));
    set_arena({{{{0, 0, 0}}, true}});
    run("mrcout one");
    // The stored byte is the same whether it is called -56 or 200; the cast picks the second
    // reading.
    EXPECT_EQ(static_cast<unsigned char>(file("one.mrc")[1024 + 10 * 400 + 10 * 20 + 10]), 200);
}

TEST_F(MrcTest, a_pgm_name_writes_the_grid_projected_along_z) {
    // A segment along z through the origin, too long for the grid at 10
    // cells a unit: scaled to 5 / 0.9 cells a unit its samples take the
    // cells 5 ... 15, and the columns round it hold 13 cells of 126 and 7
    // of -128.
    set_arena({{{{0, 0, -0.9}, {0, 0, 0.9}}, true}});
    // With a multiplier of 1 the expected grey value is the plain mean of a column along z.
    EXPECT_EQ(run("mrcout -smult 1"), "squish multiplier set to 1.000000\n");
    EXPECT_EQ(run("mrcout picture.PGM"),
              "The knot does not fit the grid at 10 cells a unit: it is written at 5.55556 cells a unit.\n"
              "PGM image written to file `picture.PGM'\n");
    const std::string image = file("picture.PGM");
    // The header takes 3 + 6 + 4 = 13 bytes, then comes one byte for each of the 400 columns.
    ASSERT_EQ(image.size(), 13u + 400u);
    EXPECT_EQ(image.substr(0, 13), "P5\n20 20\n255\n");
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The stamp widens the line to 3 x 3 columns, and along z it widens the cells 5 to 15
            // to 4 to 16, which makes the 13. Every other column averages -128 and is cut to 0.
            const bool column = x >= 9 && x <= 11 && y >= 9 && y <= 11;
            // nint((13 * 126 - 7 * 128) / 20) = 37; elsewhere below zero.
            EXPECT_EQ(static_cast<unsigned char>(image[13 + y * 20 + x]), column ? 37 : 0) << x << " " << y;
        }
    EXPECT_FALSE(std::filesystem::exists(path("picture.PGM.mrc")));
}

TEST_F(MrcTest, reading_reports_every_field_the_range_and_writes_the_middle_section) {
    set_arena({{{{0, 0, 0}}, true}});
    run("mrcout back");
    bool ok = false;
    const std::string out = read("back.mrc", &ok);
    EXPECT_TRUE(ok);
    // Searching backwards from position 0 can match only at the start, so this compares a prefix:
    // nothing may be printed before the first field.
    EXPECT_EQ(out.rfind("nx = 20, ny = 20, nz = 20\nmode = 0\nnxstart = 0, nystart = 0, nzstart = 0\n"
                        "mx = 20, my = 20, mz = 20\nxlen = 460.000000, ylen = 460.000000, zlen = 460.000000\n"
                        "alpha = 90.000000, beta = 90.000000, gamma = 90.000000\n"
                        "mapc = 1, mapr = 2, maps = 3\namin = -128.000000, amax = 126.000000, amean = -127.142754\n"
                        "ispg = 0, nsymbt = 0\nnext = 0\ncreatid = 108\n30 bytes of extra data ignored\n"
                        "nint = 0, nreal = 0\n28 bytes of extra data ignored\n"
                        "idtype = 0, lens = 0\nnd1 = 0, nd2 = 0, vd1 = 0, vd2 = 0\n"
                        "tiltangles: 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
                        "xorg = 0.000000, yorg = 0.000000, zorg = 0.000000\ncmap = `MAP '\n"
                        "stamp, first byte = 68\nrms = 14.731145\nnlabl = 10\nlabel [0] = `Filename: back.mrc'\n",
                        0),
              0u)
        << out;
    // Label 3 is a zero byte followed by spaces and prints as empty, so the text ends at the zero
    // byte.
    EXPECT_NE(out.find("label [3] = `'\n"), std::string::npos);
    // This mean is computed from the data in double precision and prints as -127.142750, whereas
    // amean above comes from a 32-bit float in the header and prints as -127.142754.
    const double mean = (27 * 126.0 - (8000 - 27) * 128.0) / 8000;
    char tail[160];
    snprintf(tail, sizeof tail,
             "label [9] = `'\nmin = -128.000000, max = 126.000000, mean = %f\n"
             "MRC data read from file `back.mrc'\n",
             mean);
    EXPECT_NE(out.find(tail), std::string::npos) << out;
    // Section 10 of 20 is the middle one, and byte data go into the picture unchanged, so -128
    // appears there as 128.
    EXPECT_EQ(file("section.pgm"), "P5\n20 20\n255\n" + file("back.mrc").substr(1024 + 10 * 400, 400));
}

TEST_F(MrcTest, float_data_are_scaled_into_the_section_and_other_modes_are_refused) {
    std::string values;
    // Twelve values for 3 x 2 x 2, with x running fastest; the last six form section 1. Their sum
    // is 165, hence the mean of 13.75.
    for (float v : {0.0f, 1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 1.5f, 70.0f, -1.0f, 10.0f, 63.0f}) {
        char b[4];
        memcpy(b, &v, 4);
        values.append(b, 4);
    }
    // The header claims a range of 0 to 63 while the data run from -1 to 70, so the reported
    // minimum and maximum can come only from the data. Values outside the claimed range wrap
    // instead of being clamped: 70 * 4 = 280 leaves 24, or 0x18, and -1 * 4 leaves 252, or 0xfc.
    write("floats.mrc", header(3, 2, 2, 2).f32(76, 0).f32(80, 63).bytes + values);
    bool ok = false;
    std::string out = read("floats.mrc", &ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(out.find("min = -1.000000, max = 70.000000, mean = 13.750000\n"), std::string::npos) << out;
    // Section 1 holds 6, 1.5, 70, -1, 10, 63: four times each, low byte.
    EXPECT_EQ(file("section.pgm"), std::string("P5\n3 2\n255\n") + "\x18\x06\x18\xfc\x28\xfc");

    // The 16 bytes are enough for eight two-byte values, so the mode is the reason for the refusal
    // and not the file's length.
    write("ints.mrc", header(2, 2, 2, 1).bytes + std::string(16, '\0'));
    out = read("ints.mrc", &ok);
    EXPECT_FALSE(ok);
    // No value was read, so the minimum and maximum still show their starting values of plus and
    // minus 1e12, rounded to a float. The closing message appears although the result is false.
    EXPECT_NE(out.find(" *** can't handle mode 1\n"
                       "min = 999999995904.000000, max = -999999995904.000000, mean = 0.000000\n"
                       "MRC data read from file `ints.mrc'\n"),
              std::string::npos)
        << out;
    // The picture's header is written even so, with no pixels after it.
    EXPECT_EQ(file("section.pgm"), "P5\n2 2\n255\n");
}

TEST_F(MrcTest, sizes_that_are_not_positive_or_exceed_the_file_are_refused_before_reading) {
    write("zero.mrc", header(0, 5, 5, 0).bytes);
    // Starts as true, so the check below passes only if the reader itself sets it to false.
    bool ok = true;
    std::string out = read("zero.mrc", &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find(" *** MRC sizes must be positive, not 0 x 5 x 5\n"), std::string::npos) << out;
    // 1e15 values of four bytes are far beyond 32-bit arithmetic, so the sizes must be multiplied
    // in a wider type for the comparison with the 64 bytes present to hold.
    write("huge.mrc", header(100000, 100000, 100000, 2).bytes + std::string(64, '\0'));
    out = read("huge.mrc", &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find(" *** MRC data of 100000 x 100000 x 100000 values would exceed the file `huge.mrc'\n"),
              std::string::npos)
        << out;
    // Both refusals come before the section is opened for writing, so no picture exists.
    EXPECT_FALSE(std::filesystem::exists(path("section.pgm")));
    write("short.mrc", std::string(100, '\0'));
    out = read("short.mrc", &ok);
    EXPECT_FALSE(ok);
    // The whole output is compared: a header cut off at 100 bytes reports none of its fields.
    EXPECT_EQ(out, " *** unexpected end of file in the MRC header\n");
}

TEST_F(MrcTest, the_next_write_keeps_the_header_of_a_file_read_before) {
    HeaderBuilder h = header(1, 1, 1, 0);
    // Every value differs from what a fresh write puts there, such as angles of 90 and axes 1, 2,
    // 3, so finding it in the new file shows that it was carried over.
    h.f32(52, 60).f32(56, 70).f32(60, 80).i32(64, 2).i32(68, 1).i32(72, 3);
    h.f32(196, 1.5f).f32(200, -2).f32(204, 3).text(208, "MAPX").text(212, std::string("\x44\x41\x01\0", 4));
    h.i32(220, 3).i32(92, 64);   // a label count and an extended header size
    write("old.mrc", h.bytes + std::string(1, '\x05'));
    bool ok = false;
    read("old.mrc", &ok);
    // Without a successful read the comparisons below would say nothing about keeping a header.
    ASSERT_TRUE(ok);
    run("mrcout new");
    const std::string f = file("new.mrc");
    // The size comes from the current settings and not from the old file, whose sides are 1.
    EXPECT_EQ(i32_at(f, 0), 20);
    EXPECT_FLOAT_EQ(f32_at(f, 52), 60);
    EXPECT_FLOAT_EQ(f32_at(f, 60), 80);
    EXPECT_EQ(i32_at(f, 64), 2);
    EXPECT_EQ(i32_at(f, 68), 1);
    EXPECT_FLOAT_EQ(f32_at(f, 196), 1.5f);
    EXPECT_FLOAT_EQ(f32_at(f, 200), -2);
    EXPECT_EQ(f.substr(208, 8), std::string("MAPX\x44\x41\x01\0", 8));
    EXPECT_EQ(i32_at(f, 220), 3);
    // No extended header is written, so none is announced.
    EXPECT_EQ(i32_at(f, 92), 0);
    // The data start right after the 1024 bytes, in agreement with the zero at offset 92; an
    // announced length of 64 would make a reader look for them too late.
    EXPECT_EQ(f.size(), 1024u + 8000u);
}

}  // namespace
