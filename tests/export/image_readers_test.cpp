// The image readers on small hand-made files: the row orders of each
// reader, the header rules (comments, split size lines, limits), every
// failure message, the PAM tuple types with the alpha factor, PIX and MATTE
// runs, and truncated and hostile files that must neither crash nor
// allocate what the header claims.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/parameters.h"
#include "export/image_readers.h"
#include "render/stereo.h"
#include "scene/specials.h"
#include "tests/export/export_fixture.h"
#include "tests/mutations.h"
#include "tests/shown_output.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Feeds small files, built byte by byte, to the image readers and compares both results of a read:
// the pixels returned and the text printed. A test writes its file with write, calls a reader
// inside a lambda given to read, and checks the pair that comes back; pix, run24, run8 and pam
// assemble the binary input. Expected values were worked out by hand, so the row order, the
// channel order and the wording of the messages are all pinned. The tests share the globals
// params.verbose and specials.anaglyph_texture, and a test that sets one must set it back, since
// other cases expect an empty output.
class ImageReaders : public export_test::ExportTest {
protected:
    // What a reader answered and printed.
    template <class Read>
    std::pair<Bytes, std::string> read(Read r) {
        Bytes pixels;
        // The reader runs inside shown, which hands back only the printed text, so the pixels
        // leave the lambda through the captured variable.
        std::string out = shown([&] { pixels = r(); });
        return {pixels, out};
    }
};

// High byte first: 300 becomes 01 2c. The braces build the string from two characters, so a zero
// byte counts as data and does not end it. Values up to 65535 fit, and 0x8001 sets the top bit
// that the width test needs.
std::string be16(int v) { return {static_cast<char>(v >> 8 & 0xff), static_cast<char>(v & 0xff)}; }

// A PIX or MATTE file: width, height, two skipped values, bits, then runs.
std::string pix(int w, int h, int bits, const std::string& runs) {
    // The header is five 16-bit values, ten bytes, and the runs follow directly. Joining
    // std::string objects keeps the zero bytes.
    return be16(w) + be16(h) + be16(0) + be16(0) + be16(bits) + runs;
}

// The arguments are in red, green, blue order but the file holds blue first, so run24(2, 1, 2, 3)
// writes 02 03 02 01. The count is one byte, so a run covers at most 255 pixels.
std::string run24(int n, int r, int g, int b) {
    return {static_cast<char>(n), static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
}

std::string run8(int n, int v) { return {static_cast<char>(n), static_cast<char>(v)}; }

TEST_F(ImageReaders, pgm_keeps_the_file_order_and_ppm_puts_the_first_row_last) {
    // Two rows: the top row bright, the bottom row dark.
    write("g.pgm", "P5\n# a comment between the lines\n1 2\n# and another\n255\n\xc8\x0a");
    write("c.ppm", "P6\n1\t2\n255\n\xc8\xc8\xc8\x0a\x0a\x0a");
    int w = 0, h = 0;
    auto [grey, out] = read([&] { return read_pnm_image("g.pgm", &w, &h); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
    // One grey byte becomes three equal ones: c8 gives 200 three times. The PGM keeps its top row
    // first, while the PPM below, with the same two rows, comes back with the dark bottom row
    // first.
    EXPECT_EQ(grey, (Bytes{200, 200, 200, 10, 10, 10}));
    auto [colour, out2] = read([&] { return read_pnm_image("c.ppm", &w, &h); });
    EXPECT_EQ(colour, (Bytes{10, 10, 10, 200, 200, 200}));
    // A size split over two lines, and the report when verbose.
    write("s.ppm", "P6\n2\n1\n255\nabcdef");
    params.verbose = 1;
    auto [split, report] = read([&] { return read_pnm_image("s.ppm", &w, &h); });
    // Set back before the checks, so that later reads print no size report.
    params.verbose = 0;
    EXPECT_EQ(report, "file of size 2x1 read.\n");
    EXPECT_EQ(split, (Bytes{'a', 'b', 'c', 'd', 'e', 'f'}));
}

TEST_F(ImageReaders, truncated_pixels_stay_zero_in_a_ppm_and_repeat_the_last_byte_elsewhere) {
    int w = 0, h = 0;
    write("t.ppm", "P6\n1 3\n255\n\x01\x02\x03\x04");   // one row and a byte
    // The complete top row 1 2 3 lands last because the rows are flipped. The lone byte 4 starts
    // the middle row, and the rest of that row and the whole bottom row stay zero.
    EXPECT_EQ(read([&] { return read_pnm_image("t.ppm", &w, &h); }).first,
              (Bytes{0, 0, 0, 4, 0, 0, 1, 2, 3}));
    write("t.pgm", "P5\n3 1\n255\n\x07");
    // The single grey 7 serves all three pixels, three bytes each. The parentheses matter:
    // Bytes(9, 7) is nine sevens, Bytes{9, 7} would be two elements.
    EXPECT_EQ(read([&] { return read_pnm_image("t.pgm", &w, &h); }).first, (Bytes(9, 7)));
}

TEST_F(ImageReaders, bad_headers_give_their_messages_and_no_image) {
    const std::string long_comment = "#" + std::string(400, 'x') + "\n";
    // Each case has its own file name because some messages quote it. In f.ppm the width is too
    // big for an int and is reported as 2147483647, the largest one, rather than wrapped.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"a.ppm", "P3\n1 1\n255\n000", " *** file `a.ppm' not a PBM, PGM or PPM file\n"},
        {"b.ppm", "Q6\n1 1\n255\n000", " *** file `b.ppm' not a PBM, PGM or PPM file\n"},
        {"c.ppm", "P6\nwide high\n255\n000", " *** Something horrible has happened!\n"},
        {"d.ppm", "P6\n0 1\n255\n", "unacceptable size of (0, 1) for image, aborting load\n"},
        {"e.ppm", "P6\n8193 1\n255\n", "unacceptable size of (8193, 1) for image, aborting load\n"},
        {"f.ppm", "P6\n99999999999999 -5\n255\n",
         "unacceptable size of (2147483647, -5) for image, aborting load\n"},
        {"g.ppm", "P6\n1 1\n", " *** end of file before end of data\n"},
        {"h.ppm", "", " *** end of file before end of data\n"},
        {"i.pbm", "P4\n8 1\n\xff", " *** Can handle only raw (binary) PPM or PGM files.\n"},
        // Magic, size and maximum on one line: the pixels are taken as the size line.
        {"j.ppm", "P6 1 1 255\n\x01\x02\x03", " *** Something horrible has happened!\n"},
        // A comment longer than a header line reads as more than one line;
        // its second piece is not a size.
        {"k.ppm", "P6\n" + long_comment + "1 1\n255\nabc", " *** Something horrible has happened!\n"},
    };
    for (const auto& c : cases) {
        write(c.name, c.bytes);
        // No image can have the size -1, so finding it afterwards shows that a refused read left
        // the caller's width alone.
        int w = -1, h = -1;
        auto [pixels, out] = read([&] { return read_pnm_image(c.name, &w, &h); });
        EXPECT_TRUE(pixels.empty()) << c.name;
        EXPECT_EQ(out, c.message) << c.name;
        EXPECT_EQ(w, -1) << c.name;
    }
    int w = 0, h = 0;
    EXPECT_EQ(read([&] { return read_pnm_image("nothing.ppm", &w, &h); }).second,
              " *** can't open file `nothing.ppm'\n");
}

TEST_F(ImageReaders, the_keyed_reader_makes_the_key_colour_transparent_and_counts_it) {
    // The lengths are given because a plain literal would end at its first zero byte. The header
    // has 11 bytes and the three pixels 9: black, 1 0 0, black.
    write("k.ppm", std::string("P6\n3 1\n255\n", 11) + std::string("\0\0\0\x01\0\0\0\0\0", 9));
    int w = 0, h = 0;
    params.verbose = 1;
    auto [keyed, out] = read([&] { return read_ppm_transparent("k.ppm", &w, &h, 0, 0, 0, true); });
    params.verbose = 0;
    EXPECT_EQ(out, "file of size 3x1 read (2 trans).\n");
    // Both black pixels match the key 0 0 0 and get alpha 0, hence "2 trans"; the middle one gets
    // 255.
    EXPECT_EQ(keyed, (Bytes{0, 0, 0, 0, 1, 0, 0, 255, 0, 0, 0, 0}));
    // Byte 3 is the alpha of the first pixel. With the last argument false the same black pixel
    // stays opaque.
    EXPECT_EQ(read([&] { return read_ppm_transparent("k.ppm", &w, &h, 0, 0, 0, false); }).first[3], 255);
    write("k.pgm", "P5\n1 1\n255\n\x01");
    EXPECT_EQ(read([&] { return read_ppm_transparent("k.pgm", &w, &h, 0, 0, 0, true); }).second,
              " *** Can handle only raw (binary) PPM files.\n");
}

// The type is passed as a whole header line. DEPTH is 4 whatever the type, yet the RGB cases
// supply three samples a pixel, so the pixel layout has to follow from the tuple type.
std::string pam(const std::string& type, int w, int h, const std::string& samples) {
    return "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
           "\nDEPTH 4\nMAXVAL 255\n" + type + "\nENDHDR\n" + samples;
}

TEST_F(ImageReaders, pam_tuple_types_give_their_pixels_bottom_row_first) {
    const struct {
        const char* type;
        std::string samples;   // two rows of one pixel, top first
        // Changes the plain GRAYSCALE result: for the sample 0x64, 100, false gives 255 - 100 =
        // 155 in all four bytes, while true keeps 100 as the grey and puts 155 in the alpha.
        bool grey_alpha;
        // Multiplies the alpha only: 255 x 0.5 is 127.5, rounded to 128, and the colours stay as
        // they were.
        double factor;
        Bytes expected;        // bottom row first
    } cases[] = {
        // RGB has alpha 255, scaled by the factor too.
        {"TUPLTYPE RGB", "\x01\x02\x03\x04\x05\x06", false, 0.5, {4, 5, 6, 128, 1, 2, 3, 128}},
        {"TUPLTYPE RGBA", std::string("\x01\x02\x03\xff\x04\x05\x06\x00", 8), false, 0.5,
         {4, 5, 6, 0, 1, 2, 3, 128}},
        // The factor 2.0 saturates instead of keeping the low 8 bits (144).
        {"TUPLTYPE RGB_ALPHA", std::string("\x01\x02\x03\xc8\x04\x05\x06\x10", 8), false, 2.0,
         {4, 5, 6, 32, 1, 2, 3, 255}},
        {"TUPLTYPE GRAYSCALE_ALPHA", "\x10\x20\x30\x40", false, 1.0, {48, 48, 48, 64, 16, 16, 16, 32}},
        {"TUPLTYPE GRAYSCALE", std::string("\x00\x64", 2), false, 1.0, {155, 155, 155, 155, 255, 255, 255, 255}},
        {"TUPLTYPE GRAYSCALE", std::string("\x00\x64", 2), true, 1.0, {100, 100, 100, 155, 0, 0, 0, 255}},
        {"TUPLTYPE SLIDE", std::string("\x00\xff", 2), false, 1.0, {0, 0, 0, 0, 255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        write("p.pam", pam(c.type, 1, 2, c.samples));
        int w = 0, h = 0;
        auto [pixels, out] = read([&] { return load_pam("p.pam", &w, &h, c.grey_alpha, c.factor); });
        EXPECT_EQ(out, "") << c.type;
        EXPECT_EQ(pixels, c.expected) << c.type;
        EXPECT_EQ(h, 2) << c.type;
    }
}

TEST_F(ImageReaders, the_pam_alpha_factor_rounds_half_away_and_saturates) {
    // 1 x 0.5 rounds up to 1, and a negative product ends at 0. The 1e300 case needs the limit
    // applied before the conversion to int, since converting a double outside int's range is
    // undefined.
    const struct {
        int alpha;
        double factor;
        int expected;
    } cases[] = {{255, 0.5, 128}, {200, 2.0, 255}, {100, 1.0, 100}, {1, 0.5, 1}, {0, 3.0, 0},
                 {255, -1.0, 0}, {10, 1e300, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(pam_scaled_alpha(c.alpha, c.factor), c.expected) << c.alpha << " x " << c.factor;
}

TEST_F(ImageReaders, pam_anaglyph_greys_colours_unless_the_texture_option_keeps_them) {
    write("p.pam", pam("TUPLTYPE RGB", 1, 1, "\x0a\x14\x1f"));
    int w = 0, h = 0;
    // Checked before the option is touched, so that stopping here leaves the shared setting
    // unchanged.
    ASSERT_FALSE(anaglyph_mode_on());
    specials.anaglyph_texture = true;
    auto [kept, out] = read([&] { return load_pam_image("p.pam", &w, &h); });
    specials.anaglyph_texture = false;
    EXPECT_EQ(out, "loading anaglyph texture\n");
    // The samples 0a 14 1f come through as 10 20 31, with alpha 255 added for RGB.
    EXPECT_EQ(kept, (Bytes{10, 20, 31, 255}));
}

TEST_F(ImageReaders, bad_pam_headers_are_refused_before_anything_is_allocated) {
    // The oversized cases carry no samples at all, so their message has to come from the header
    // alone. 100000 x 100000 is also more than a 32-bit int holds. A header that breaks off prints
    // two messages, the end of file and then the failure to understand it.
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"P6\n1 1\n255\nabc", " *** not a PAM file\n"},
        {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nENDHDR\nabc", " *** can't understand header information\n"},
        {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\nabc",
         " *** can't understand header information\n"},
        {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\n", " *** end of file before end of data\n *** can't understand header information\n"},
        {"P7\nWIDTH 1\nXTRA 3\n", " *** unknown header entry `XTRA 3'\n"},
        {pam("TUPLTYPE RGB", 8193, 1, ""), " *** image too large\n"},
        {pam("TUPLTYPE RGB", 100000, 100000, ""), " *** image too large\n"},
        {pam("TUPLTYPE RGB", -5, 1, ""), " *** impossible PAM image size -5x1\n"},
    };
    for (const auto& c : cases) {
        write("bad.pam", c.bytes);
        int w = -1, h = -1;
        auto [pixels, out] = read([&] { return load_pam("bad.pam", &w, &h, false, 1.0); });
        EXPECT_TRUE(pixels.empty()) << c.bytes;
        EXPECT_EQ(out, c.message) << c.bytes;
        EXPECT_EQ(w, -1);
    }
    int w = 0, h = 0;
    EXPECT_EQ(read([&] { return load_pam("none.pam", &w, &h, false, 1.0); }).second,
              " *** can't open file `none.pam'\n *** can't open image file `none.pam'\n");
}

TEST_F(ImageReaders, pix_and_matte_runs_fill_their_rows) {
    // Two rows of PIX: a run of 0 paints nothing, a run past the row's end
    // is cut there, and the next row starts with the next run.
    write("a.pix", pix(3, 2, 24, run24(0, 9, 9, 9) + run24(2, 1, 2, 3) + run24(5, 4, 5, 6) +
                                     run24(3, 7, 8, 9)));
    int w = 0, h = 0;
    auto [rgb, out] = read([&] { return read_pix_image_rgb("a.pix", &w, &h); });
    EXPECT_EQ(out, "Image is 24-bit PIX.\n");
    // The first row takes two pixels of 1 2 3 and one of the five 4 5 6; the other four are
    // dropped, not carried over. The second row is the run of three, and this reader keeps the
    // file's row order.
    EXPECT_EQ(rgb, (Bytes{1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 8, 9, 7, 8, 9}));
    // The four-byte reader flips the rows and keys the colour.
    auto [rgba, out2] = read([&] { return read_pix_image("a.pix", &w, &h, 4, 5, 6, true); });
    // The key 4 5 6 matches the one pixel left of the cut run, which gets alpha 0 and moves to the
    // end with its row.
    EXPECT_EQ(rgba, (Bytes{7, 8, 9, 255, 7, 8, 9, 255, 7, 8, 9, 255, 1, 2, 3, 255, 1, 2, 3, 255, 4, 5, 6, 0}));
    // A MATTE row of 300 made of runs of 255 and 45.
    write("m.matte", pix(300, 1, 8, run8(255, 17) + run8(45, 99)));
    auto [grey, out3] = read([&] { return read_pix_image_rgb("m.matte", &w, &h); });
    EXPECT_EQ(out3, "Image is 8-bit MATTE.\n");
    // An ASSERT, because the indexing below would run past a shorter vector.
    ASSERT_EQ(grey.size(), 900u);
    // The first run covers pixels 0 to 254 and the second 255 to 299, so these checks sit on both
    // sides of the join and on the very last byte.
    EXPECT_EQ(grey[3 * 254], 17);
    EXPECT_EQ(grey[3 * 255], 99);
    EXPECT_EQ(grey[3 * 299 + 2], 99);
}

TEST_F(ImageReaders, a_pix_file_ending_inside_the_runs_ends_the_image_with_zeros) {
    // The file stops after a count of 1 and one of its three colour bytes. That broken run paints
    // nothing, so the second row keeps only its first pixel and the third is all zero.
    write("short.pix", pix(2, 3, 24, run24(2, 5, 5, 5) + run24(1, 6, 6, 6) + "\x01\x07"));
    int w = 0, h = 0;
    params.verbose = 1;
    auto [rgb, out] = read([&] { return read_pix_image_rgb("short.pix", &w, &h); });
    params.verbose = 0;
    EXPECT_EQ(out, "Image is 24-bit PIX.\nfile of size 2x3 read (0 trans).\n");
    EXPECT_EQ(rgb, (Bytes{5, 5, 5, 5, 5, 5, 6, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ImageReaders, bad_pix_headers_are_refused) {
    // The width is read as signed and the height is not: 0x8001 is 32769 - 65536 = -32767, but
    // 65535 stays 65535. The last case would need about 6.4 GB at three bytes a pixel.
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {pix(2, 2, 16, ""), " *** file `bad.pix' is not a PIX or MATTE file\n"},
        {"\x00\x02", " *** file `bad.pix' is not a PIX or MATTE file\n"},
        // The sign bit of the width, an empty image, one of gigabytes.
        {pix(0x8001, 2, 24, ""), " *** unacceptable size of (-32767, 2) for the PIX image `bad.pix'\n"},
        {pix(4, 0, 24, ""), " *** unacceptable size of (4, 0) for the PIX image `bad.pix'\n"},
        {pix(32767, 65535, 24, ""), " *** unacceptable size of (32767, 65535) for the PIX image `bad.pix'\n"},
    };
    for (const auto& c : cases) {
        write("bad.pix", c.bytes);
        int w = -1, h = -1;
        auto [pixels, out] = read([&] { return read_pix_image("bad.pix", &w, &h, 0, 0, 0, false); });
        EXPECT_TRUE(pixels.empty());
        EXPECT_EQ(out, c.message);
        EXPECT_EQ(w, -1);
    }
    int w = 0, h = 0;
    EXPECT_EQ(read([&] { return read_pix_image_rgb("gone.pix", &w, &h); }).second,
              " *** can't open file `gone.pix'\n *** can't open file `gone.pix'\n");
}

}  // namespace

// Damaged images of every kind the readers take: each read ends with an
// image or a refusal, never a fault (the sanitizer build checks every byte
// touched).
TEST_F(ImageReaders, damaged_images_are_read_or_refused_without_a_fault) {
    // Each seed is a small file of one kind, from which the damaged copies are made.
    const struct {
        const char* name;
        std::string seed;
    } seeds[] = {
        {"m.pix", pix(3, 2, 24, run24(2, 1, 2, 3) + run24(5, 4, 5, 6) + run24(3, 7, 8, 9))},
        {"m.matte", pix(4, 2, 8, run8(3, 17) + run8(5, 99))},
        {"m.ppm", "P6\n2 2\n255\nabcdefghijkl"},
        {"m.pgm", "P5\n# a comment\n2 2\n255\n\xc8\x0a\x01\x02"},
        {"m.pam", "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" + std::string(16, '\x40')},
    };
    uint32_t salt = 0;
    for (const auto& s : seeds) {
        // The salt goes up with each seed, so the five seeds get the values 1 to 5.
        for (const std::string& bytes : mutations::of(s.seed, 300, ++salt)) {
            write(s.name, bytes);
            int w = 0, h = 0;
            // Each damaged file goes to all four readers, whatever its kind, so they also meet
            // formats that are not theirs. The pixels and the captured text are dropped, as either
            // outcome is acceptable.
            shown([&] {
                read_pix_image_rgb(s.name, &w, &h);
                read_pix_image(s.name, &w, &h, 4, 5, 6, true);
                read_pnm_image(s.name, &w, &h);
                load_pam_image(s.name, &w, &h);
            });
        }
    }
}
