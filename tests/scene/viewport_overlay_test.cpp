// The viewport overlay's coordinate words and the objects `vpshow` keeps,
// and the star catalogue read from small files in its layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/registrars.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "scene/star_catalogue.h"
#include "scene/viewport_overlay.h"
#include "tests/shown_output.h"

namespace {

// Sends overlay and star commands as typed lines, then checks what they leave in the global
// viewport_overlay and what they print. The fixture resets the parameters and the overlay before
// each test, so objects do not pile up from one test to the next. StarFile collects a catalogue in
// memory, write() puts it on disk, and list_stars names it to the interpreter and captures the
// listing. The StarFile must outlive that listing, because its destructor deletes the file.
void run(const char* line) { execute_line(std::string(line)); }

struct ViewportOverlayTest : testing::Test {
    static void SetUpTestSuite() { init_commands(); }
    void SetUp() override {
        param_set_defaults();
        viewport_overlay = ViewportOverlayState();
    }
};

// In a window of 800 x 600 pixels the overlay spans -800 .. 800 by -600 .. 600.
TEST_F(ViewportOverlayTest, coordinate_words_follow_their_marker) {
    struct Case {
        const char* word;
        double extent, expected;
    };
    // A pixel is two units here, so >10 gives 800 - 2*10 = 780 and <p>5 gives -800 + 2*5 = -790. A
    // percentage covers the full span: p 25 gives -800 + 1600*0.25 = -400. A bare number is taken
    // as it stands, whatever the extent.
    const Case cases[] = {
        {"p50", 800, 0},     {"p50", 600, 0},   {"p0", 800, -800}, {"p100", 600, 600},
        {"<0", 800, -800},   {"<0", 600, -600}, {">10", 800, 780}, {">0", 600, 600},
        {"100", 800, 100},   {"-2.5", 800, -2.5},
        {"p 25", 800, -400},     // blanks before the number
        {"p12.5x", 800, -600},   // reading stops where the number does
        {"<p>5", 800, -790},     // every marker goes, the first one counts
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(overlay_coordinate(c.word, c.extent), c.expected) << c.word;
    // A word is invalid when no number is left in it, with or without markers.
    for (const char* bad : {"x", "p", "<>", ""}) EXPECT_FALSE(overlay_coordinate_valid(bad)) << bad;
}

TEST_F(ViewportOverlayTest, vpshow_keeps_objects_in_order_and_reset_clears_them_after_the_first) {
    const std::string out = shown([] {
        run("vpshow draw");
        run("vpshow moveto p0 p0");
        run("vpshow lineto p100");          // refused: one word
        run("vpshow lineto p100 p100");
        run("vpshow colour red");
        run("vpshow colour 0 0 1");
        run("vpshow width 3");
        run("vpshow sideways");
    });
    EXPECT_EQ(out, " *** usage: vpshow lineto X Y\nunknown option `sideways'\n");
    // A reference to the global, so the checks after the later commands see the new state without
    // fetching it again.
    const ViewportOverlayState& v = viewport_overlay;
    EXPECT_EQ(v.mode, kOverlayDraw);
    ASSERT_EQ(v.objects.size(), 5u);
    const int kinds[] = {kOverlayMoveTo, kOverlayLineTo, kOverlayColour, kOverlayColour, kOverlayWidth};
    for (int k = 0; k < 5; k++) EXPECT_EQ(v.objects[k].kind, kinds[k]) << k;
    // Coordinates stay as typed words in the object; a colour name also goes into a, while numeric
    // arguments go into x, y and z.
    EXPECT_EQ(v.objects[1].a, "p100");
    EXPECT_EQ(v.objects[1].b, "p100");
    EXPECT_EQ(v.objects[2].a, "red");
    EXPECT_EQ(v.objects[3].z, 1);
    EXPECT_EQ(v.objects[4].x, 3);
    EXPECT_EQ(params.dirty, 1);
    run("vpshow none");
    EXPECT_EQ(v.mode, kOverlayNone);
    EXPECT_EQ(v.objects.size(), 5u);   // none keeps the objects
    // Leaves mode none again before the reset; otherwise the mode check below would hold even if
    // reset did not touch the mode.
    run("vpshow grid");
    shown([] { run("reset"); });
    EXPECT_EQ(v.mode, kOverlayNone);
    EXPECT_TRUE(v.objects.empty());
}

// A catalogue in the file layout: the header with the negated count, then
// 32-byte entries, all little-endian.
class StarFile {
public:
    explicit StarFile(int32_t stored_count) {
        char pattern[] = "/tmp/yw-stars-XXXXXX";
        folder_ = mkdtemp(pattern);
        path_ = folder_ + "/catalogue.bin";
        put(0, 4);
        put(0, 4);
        put(static_cast<uint32_t>(stored_count), 4);
        for (int k = 0; k < 4; k++) put(0, 4);
    }
    ~StarFile() {
        // The file goes first, since rmdir removes only an empty folder.
        std::remove(path_.c_str());
        rmdir(folder_.c_str());
    }
    void entry(float number, double ra, double dec, char letter, int16_t hundredths) {
        uint32_t f;
        // Copies the bit pattern into an integer of the same size, so put can split it into bytes.
        std::memcpy(&f, &number, 4);
        put(f, 4);
        uint64_t d;
        std::memcpy(&d, &ra, 8);
        put(d, 8);
        std::memcpy(&d, &dec, 8);
        put(d, 8);
        put(static_cast<unsigned char>(letter), 1);
        put('0', 1);
        // A negative value is stored in two's complement: -146 becomes 0xFF6E, written as 6E FF,
        // and is listed as -1.46.
        put(static_cast<uint16_t>(hundredths), 2);
        put(0, 8);
    }
    // 12 of an entry's 32 bytes: the number and the first double, with the rest cut off.
    void truncated_entry() { bytes_.insert(bytes_.end(), 12, 0); }
    std::string write() const {
        FILE* f = std::fopen(path_.c_str(), "wb");
        std::fwrite(bytes_.data(), 1, bytes_.size(), f);
        std::fclose(f);
        return path_;
    }

private:
    void put(uint64_t v, int n) {
        // Shifting puts the low byte first whatever the byte order of the machine: 0x0102 in two
        // bytes gives 02, 01.
        for (int k = 0; k < n; k++) bytes_.push_back(static_cast<unsigned char>(v >> (8 * k)));
    }
    std::string folder_, path_;
    std::vector<unsigned char> bytes_;
};

std::string list_stars(const std::string& path, const char* line) {
    execute_line("star catalogue " + path);
    // Just the second command is captured, so anything printed while the catalogue is being named
    // stays out of the result.
    return shown([&] { run(line); });
}

TEST_F(ViewportOverlayTest, star_lists_lettered_entries_brighter_than_the_magnitude) {
    StarFile file(-5);
    file.entry(1, 0.5, -0.25, 'A', 150);
    file.entry(2, 1.5, 0.75, 'G', 250);
    file.entry(3, 2.5, 0.125, 'g', 50);    // not a capital: '-', never listed
    file.entry(4, 3.0, 1.0, 'K', -146);
    file.entry(5, 3.5, 1.5, 'M', 200);     // exactly 2: not brighter
    const std::string path = file.write();
    EXPECT_EQ(list_stars(path, "star 2"),
              "1 0.500000 -0.250000 1.50 A\n4 3.000000 1.000000 -1.46 K\n");
    // Without an argument the limit lies above -1.46 and no higher than 1.50, since entry 1 drops
    // out.
    EXPECT_EQ(list_stars(path, "star"), "4 3.000000 1.000000 -1.46 K\n");
    EXPECT_EQ(list_stars(path, "star 9"),
              "1 0.500000 -0.250000 1.50 A\n2 1.500000 0.750000 2.50 G\n"
              "4 3.000000 1.000000 -1.46 K\n5 3.500000 1.500000 2.00 M\n");
}

// Counts beyond the file, the most negative count and a count that is not
// negative: the listing stops at the end of the file, or lists nothing.
TEST_F(ViewportOverlayTest, star_stops_at_the_end_of_the_file_whatever_the_count_says) {
    // INT32_MIN has no positive counterpart in 32 bits, so negating it there would overflow.
    for (int32_t count : {-100, INT32_MIN}) {
        StarFile file(count);
        file.entry(7, 1, 2, 'B', 100);
        file.entry(8, 3, 4, 'F', 120);
        file.truncated_entry();
        EXPECT_EQ(list_stars(file.write(), "star 5"), "7 1.000000 2.000000 1.00 B\n8 3.000000 4.000000 1.20 F\n")
            << count;
    }
    // The entry is bright enough for the limit of 5, so the empty listing is due to the count
    // alone.
    StarFile positive(2);
    positive.entry(7, 1, 2, 'B', 100);
    EXPECT_EQ(list_stars(positive.write(), "star 5"), "");
    EXPECT_EQ(list_stars("/nonexistent/stars", "star 5"), " *** can't open file!\n");
}

}  // namespace
