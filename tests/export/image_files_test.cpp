// The arithmetic of image files (the box filter, grey values, depth bytes,
// row order, formats by suffix), the encoders read back by an independent
// decoder (ImageMagick, and `file` for JPEG 2000), the palette of GIF, and
// the tiler's order of tiles and narrowed projections.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "export/image_encoders.h"
#include "export/image_files.h"
#include "export/image_tiles.h"
#include "tests/export/export_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using export_test::command_output;

TEST(ImageArithmetic, squish_takes_truncated_box_means_and_drops_partial_boxes) {
    // 500 x 400 by 3 gives 166 x 133: two columns and a row are dropped.
    Bytes big(500 * 400 * 4, 7);
    int w = 0, h = 0;
    // 3 * 166 = 498 and 3 * 133 = 399, so two columns and one row do not fill a box.
    squish_pixels(big.data(), 500, 400, 3, &w, &h);
    EXPECT_EQ(w, 166);
    EXPECT_EQ(h, 133);
    // 4 x 2 by 2: the means of each 2 x 2 box, truncated, alpha 255.
    Bytes p = {
        0, 0, 0, 0,   1, 10, 100, 0,   9, 9, 9, 9,     9, 9, 9, 9,       // bottom row
        1, 10, 100, 0, 1, 11, 103, 0,   250, 250, 250, 0, 255, 255, 255, 0,
    };
    // The filter works in place, and the result takes the front of the buffer. The left box sums
    // to 3, 31 and 303, which over 4 truncate to 0, 7 and 75; the right one gives 523 / 4 =
    // 130.75, cut to 130.
    squish_pixels(p.data(), 4, 2, 2, &w, &h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 8), (Bytes{0, 7, 75, 255, 130, 130, 130, 255}));
}

TEST(ImageArithmetic, grey_depth_bytes_and_the_top_row_first) {
    // The means are 254.67 and 0.67; both are cut down, not rounded.
    EXPECT_EQ(pgm_grey(255, 255, 254), 254);
    EXPECT_EQ(pgm_grey(1, 1, 0), 0);
    // Depth is rounded where grey is truncated: 0.5 * 255 = 127.5 becomes 128, and 2.5 becomes 3.
    // Values outside 0 ... 1 are clamped, and NaN gives 0.
    const struct {
        double normalised;
        int byte;
    } depths[] = {{-0.5, 0}, {0, 0}, {0.5, 128}, {1.0 / 255 * 2.5, 3}, {1, 255}, {7, 255}, {NAN, 0}};
    for (const auto& d : depths) EXPECT_EQ(depth_byte(d.normalised), d.byte) << d.normalised;
    const Bytes rgba = {1, 2, 3, 9, 4, 5, 6, 9};   // two rows of one pixel, bottom first
    // The fourth byte of each pixel is dropped and the rows change places, since the pixels come
    // bottom row first and the files start at the top.
    EXPECT_EQ(rgb_top_row_first(rgba.data(), 1, 2), (Bytes{4, 5, 6, 1, 2, 3}));
}

TEST(ImageArithmetic, the_format_of_a_name_is_its_table_suffix_in_any_case) {
    const struct {
        const char* name;
        int format;
    } cases[] = {{"a.PPM", kImagePpm}, {"a.pgm", kImagePgm}, {"x.Raw", kImageRaw},
                 {"b.bmp", kImageBmp}, {"c.jpg", kImageJpeg}, {"c.jpeg", kImageGif},
                 {"d.tif", kImageTiff}, {"d.tiff", kImageGif}, {"e.gif", kImageGif},
                 {"f.JP2", kImageJp2}, {"g.png", kImagePng}, {"knot-pic", kImageGif}};
    // The second argument is the answer for a name without a known suffix. The table has jpg and
    // tif but not jpeg or tiff, so those two fall back to it, as does a name with no suffix.
    for (const auto& c : cases) EXPECT_EQ(image_format_of_name(c.name, kImageGif), c.format) << c.name;
    EXPECT_STREQ(image_format_report_word(kImageJp2), "JPEG 2000");
    EXPECT_STREQ(image_format_name(kImageJpeg), "JPG");
}

class Encoders : public export_test::ExportTest {
protected:
    // W x H pixels of smooth colour ramps: more than 256 colours.
    static Bytes ramp(int w, int h) {
        Bytes rgb(static_cast<size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                // Dividing by w - 1 makes the ramp reach 255 in the last column, so both sides of
                // the image must be at least 2.
                p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
                p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
                // This stays within a byte while w + h is at most 129; the largest image here, 64
                // x 64, reaches 126 * 2 = 252.
                p[2] = static_cast<uint8_t>((x + y) * 2);
            }
        return rgb;
    }
    // Encodes, writes and decodes the file with ImageMagick: its RGB bytes,
    // top row first, and the size it saw.
    std::string decode(EncodedFormat format, const Bytes& rgb, int w, int h, const char* name,
                       std::string* size) {
        Bytes bytes;
        std::string error;
        EXPECT_TRUE(encode_image(format, rgb.data(), w, h, 0.9, &bytes, &error)) << error;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before ImageMagick opens it.
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        *size = command_output(std::string("identify -format %wx%h ") + name, false);
        // The output is bare RGB bytes without a header. Errors are kept apart, because text mixed
        // into the bytes would spoil the comparison.
        return command_output(std::string("convert ") + name + " -depth 8 rgb:-", false);
    }
    static double mean_error(const std::string& decoded, const Bytes& rgb) {
        // A decoded image of the wrong size gets an error above any limit, and the loop below
        // never reads past its end.
        if (decoded.size() != rgb.size()) return 1e9;
        double sum = 0;
        for (size_t k = 0; k < rgb.size(); ++k)
            sum += std::abs(static_cast<uint8_t>(decoded[k]) - static_cast<int>(rgb[k]));
        return sum / static_cast<double>(rgb.size());
    }
};

TEST_F(Encoders, every_format_reads_back_with_its_size_and_pixels) {
    if (!export_test::program_exists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is missing";
    // A row of 37 pixels takes 111 bytes, one short of the multiple of four that BMP asks for.
    const int w = 37, h = 23;   // odd sizes: BMP rows get padding
    const Bytes rgb = ramp(w, h);
    // The lossless formats must give back each byte. GIF has at most 256 colours for the 851
    // different ones of this ramp, and JPEG is lossy, so these two are allowed a small mean error.
    const struct {
        EncodedFormat format;
        const char* name;
        double largest_mean_error;   // per sample, 0 ... 255
    } cases[] = {
        {EncodedFormat::Png, "a.png", 0},    {EncodedFormat::Tiff, "a.tif", 0},
        {EncodedFormat::Bmp, "a.bmp", 0},    {EncodedFormat::Jp2, "a.jp2", 0},
        {EncodedFormat::Gif, "a.gif", 4},    {EncodedFormat::Jpeg, "a.jpg", 4},
    };
    for (const auto& c : cases) {
        std::string size;
        const std::string decoded = decode(c.format, rgb, w, h, c.name, &size);
        EXPECT_EQ(size, "37x23") << c.name;
        EXPECT_LE(mean_error(decoded, rgb), c.largest_mean_error) << c.name;
    }
    EXPECT_NE(command_output("file a.jp2").find("JPEG 2000"), std::string::npos);
    EXPECT_NE(command_output("identify -verbose a.tif").find("Compression: LZW"), std::string::npos);
}

TEST_F(Encoders, small_images_and_jpeg_quality) {
    if (!export_test::program_exists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is missing";
    // The smallest image imgout writes, 8 x 8, in the wavelet coder too.
    const Bytes small = ramp(8, 8);
    std::string size;
    EXPECT_EQ(mean_error(decode(EncodedFormat::Jp2, small, 8, 8, "s.jp2", &size), small), 0);
    // A lower quality gives a smaller file.
    const Bytes rgb = ramp(64, 64);
    Bytes good, poor;
    std::string error;
    ASSERT_TRUE(encode_image(EncodedFormat::Jpeg, rgb.data(), 64, 64, 0.95, &good, &error));
    ASSERT_TRUE(encode_image(EncodedFormat::Jpeg, rgb.data(), 64, 64, 0.1, &poor, &error));
    EXPECT_LT(poor.size(), good.size());
    // A width of 0 has no pixels to encode and must be refused with a false result.
    EXPECT_FALSE(encode_image(EncodedFormat::Png, rgb.data(), 0, 5, 1, &good, &error));
}

TEST(Palette, few_colours_stay_exact_and_many_are_cut_to_256) {
    // Five pixels with four colours: the first and the third are the same.
    const Bytes four = {1, 2, 3, 200, 0, 0, 1, 2, 3, 0, 0, 255, 9, 9, 9};
    Palette p = quantise_colours(four.data(), 5, 256);
    ASSERT_EQ(p.colours.size(), 4u);
    // The indices lead back to the exact input colours, so the order of the palette itself is left
    // open.
    for (size_t i = 0; i < 5; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p.colours[p.indices[i]][c], four[3 * i + c]);
    EXPECT_EQ(p.indices[0], p.indices[2]);
    // Every colour of a 64 x 64 cube slice: 4096 colours into 256 boxes.
    Bytes many;
    // Red and green alone already differ for every pair, so the 4096 pixels have 4096 different
    // colours.
    for (int r = 0; r < 64; ++r)
        for (int g = 0; g < 64; ++g) many.insert(many.end(), {uint8_t(r * 4), uint8_t(g * 4), uint8_t(r ^ g)});
    p = quantise_colours(many.data(), many.size() / 3, 256);
    EXPECT_EQ(p.colours.size(), 256u);
    int worst = 0;
    // Looks for the worst single channel of any pixel, since a mean could hide a few badly placed
    // colours.
    for (size_t i = 0; i < p.indices.size(); ++i)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(p.colours[p.indices[i]][c] - int(many[3 * i + c])));
    EXPECT_LE(worst, 40);
}

TEST(Tiler, tiles_run_row_by_row_from_the_top_with_their_sizes) {
    // 250 = 100 + 100 + 50 and 200 = 80 + 80 + 40.
    TileRenderer tiler(100, 80, 250, 200);   // 3 columns, 3 rows, the last narrower and lower
    EXPECT_EQ(tiler.columns(), 3);
    EXPECT_EQ(tiler.rows(), 3);
    std::vector<std::array<int, 4>> seen;
    // The first tile is current from the start, so it is recorded before the first call of
    // next_tile, which returns false once the last tile is done.
    do seen.push_back({tiler.current_row(), tiler.current_column(), tiler.current_tile_width(),
                       tiler.current_tile_height()});
    while (tiler.next_tile());
    const std::vector<std::array<int, 4>> expected = {
        {0, 0, 100, 80}, {0, 1, 100, 80}, {0, 2, 50, 80}, {1, 0, 100, 80}, {1, 1, 100, 80},
        {1, 2, 50, 80},  {2, 0, 100, 40}, {2, 1, 100, 40}, {2, 2, 50, 40}};
    EXPECT_EQ(seen, expected);
}

// glFrustum's and glOrtho's matrices, column-major.
std::array<double, 16> frustum(double l, double r, double b, double t, double n, double f) {
    // In column-major order the -1 is the fourth entry of the third column: it makes w equal to
    // -z, which gives the perspective division.
    return {2 * n / (r - l), 0, 0, 0, 0, 2 * n / (t - b), 0, 0, (r + l) / (r - l), (t + b) / (t - b),
            -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
}

std::array<double, 16> ortho(double l, double r, double b, double t, double n, double f) {
    // Here w stays 1, and the offsets of the box stand in the last column instead of the third.
    return {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -2 / (f - n), 0,
            -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
}

TEST(Tiler, each_tile_sees_the_sub_frustum_or_sub_box_of_its_part) {
    using Maker = std::array<double, 16> (*)(double, double, double, double, double, double);
    for (Maker make : {Maker(frustum), Maker(ortho)}) {
        // The volume is off centre on purpose: with l = -r and b = -t the offset terms would
        // vanish from the whole matrix.
        const double l = -2, r = 3, b = -1, t = 1.5, n = 1, f = 28;
        const auto whole = make(l, r, b, t, n, f);
        TileRenderer tiler(300, 200, 600, 400);   // 2 x 2
        tiler.set_projection(whole.data());
        // Row 0 is the top: tile (row 0, column 1) is the upper right quarter.
        for (int k = 0; k < 4; ++k) {
            const double x0 = l + (r - l) * tiler.current_column() / 2.0;
            // Rows count down from the top while y grows upwards. Tile (0, 1) covers x from 0.5 to
            // 3 and y from 0.25 to 1.5.
            const double y1 = t - (t - b) * tiler.current_row() / 2.0;
            const auto expected = make(x0, x0 + (r - l) / 2, y1 - (t - b) / 2, y1, n, f);
            double got[16];
            tiler.tile_projection(got);
            for (int e = 0; e < 16; ++e) EXPECT_NEAR(got[e], expected[e], 1e-12) << k << " " << e;
            tiler.next_tile();
        }
    }
}

}  // namespace
