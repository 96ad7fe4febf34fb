// Pictures of a real view window on a private X server (Mesa): every image
// format read back by an independent decoder (ImageMagick's identify and
// compare, `file` for JPEG 2000) against the PPM, the sizes and pixels of
// the plain formats, depth images, tiled pictures against the window,
// showpnm's picture on the screen, and lximgout through its converter.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

constexpr const char* kBackground = "#336699";   // background = 0x996633: red in the low byte

class ImageSession : public xtest::ViewSessionTest {
protected:
    void start_drawn(Program& yw, const std::string& lines) {
        start(yw);
        xtest::draw_frame(server, yw, view.x, view.y, "background = 0x996633; " + lines, "first",
                          kBackground);
    }
    // Runs the lines and waits until they have; what they printed.
    std::string run(Program& yw, const std::string& lines) {
        const std::string marker = "lines " + std::to_string(++batches_) + " done";
        const size_t from = yw.output().size();
        yw.send(lines + "\necho " + marker + "\n");
        EXPECT_TRUE(xtest::wait_until([&] { return yw.output().find(marker, from) != std::string::npos; },
                                      60000))
            << lines;
        const std::string out = yw.output();
        const size_t end = out.find(marker, from);
        std::string text = out.substr(from, end == std::string::npos ? std::string::npos : end - from);
        // Without the prompts, as the lines' own output.
        for (size_t p; (p = text.find("Yarnwork> ")) != std::string::npos;) text.erase(p, 10);
        return text;
    }
    std::string file(const Program& yw, const std::string& name) const {
        return xtest::read_file(yw.folder() + "/" + name);
    }
    bool exists(const Program& yw, const std::string& name) const {
        return access((yw.folder() + "/" + name).c_str(), F_OK) == 0;
    }
    std::string in(const Program& yw, const std::string& command) const {
        return xtest::shell("cd '" + yw.folder() + "' && " + command + " 2>&1");
    }
    // ImageMagick's difference of two files: AE (pixels that differ) or the
    // normalised RMSE (0 ... 1).
    double compare(const Program& yw, const std::string& a, const std::string& b,
                   const char* metric) const {
        const std::string out = in(yw, "compare -metric " + std::string(metric) + " " + a + " " + b + " null:");
        // A file that cannot be read gives a message, not a number: no match.
        if (out.empty() || !std::isdigit(static_cast<unsigned char>(out[0]))) return 1e9;
        const size_t open = out.find('(');
        return std::atof(open == std::string::npos ? out.c_str() : out.c_str() + open + 1);
    }
    int batches_ = 0;
};

TEST_F(ImageSession, every_format_reads_back_as_the_window_shows_it) {
    Program yw(server);
    start_drawn(yw, "torus 2 3; disp");
    const int w = view.w, h = view.h;
    ASSERT_GE(w, 100);
    ASSERT_LE(w, 999);   // three-digit sizes: the PPM header has 15 bytes
    const std::string out = run(yw,
                                "imgout a.ppm\nimgout b.png\nimgout c.jpg\nimgout d.tif\n"
                                "imgout e.bmp\nimgout f.gif\nimgout g.jp2\nimgout h.pgm\n"
                                "imgout i.raw\nimgout j 3\nimgout k.jpeg\nimgout m.PPM 300\n"
                                "imgout squish 0\nimgout n.ppm");
    EXPECT_NE(out.find("outputting view window as a JPEG 2000 image\nsaving image ... Done!\n"
                       "image written to file `g.jp2'\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("outputting view window as a PNG image\nsquishing image by factor of 3 ... "
                       "saving image ... Done!\nimage written to file `j.png'\n"),
              std::string::npos);
    EXPECT_NE(out.find(" *** value of squish (300) is absurdly large!\n"), std::string::npos);
    EXPECT_NE(out.find(" *** bad value of 0 for squish\n"), std::string::npos);
    EXPECT_FALSE(exists(yw, "m.PPM"));
    EXPECT_FALSE(exists(yw, "n.ppm"));

    // The PPM: its size, the background in the corner, the knot in the middle.
    const std::string ppm = file(yw, "a.ppm");
    ASSERT_EQ(ppm.size(), 15u + 3u * w * h);
    EXPECT_EQ(ppm.substr(0, 15), "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n");
    const auto counts = XServer::colour_counts(yw.folder() + "/a.ppm", 0, 0, w, h);
    long others = 0;
    for (const auto& [colour, n] : counts)
        if (colour != kBackground) others += n;
    EXPECT_GT(counts.count(kBackground) ? counts.at(kBackground) : 0, w * h / 2);
    EXPECT_GT(others, 5000);
    // Lossless formats equal it pixel for pixel, the others within a bound.
    for (const char* exact : {"b.png", "d.tif", "e.bmp", "g.jp2"})
        EXPECT_EQ(compare(yw, "a.ppm", exact, "AE"), 0) << exact;
    EXPECT_LT(compare(yw, "a.ppm", "c.jpg", "RMSE"), 0.03);
    EXPECT_LT(compare(yw, "a.ppm", "f.gif", "RMSE"), 0.02);
    EXPECT_NE(in(yw, "file g.jp2").find("JPEG 2000"), std::string::npos);
    EXPECT_NE(in(yw, "identify -verbose d.tif").find("Compression: LZW"), std::string::npos);
    EXPECT_NE(in(yw, "identify k.jpeg.png").find("PNG"), std::string::npos);   // .jpeg is no suffix
    EXPECT_EQ(in(yw, "identify -format %wx%h j.png"), std::to_string(w / 3) + "x" + std::to_string(h / 3));
    // Raw is exactly the PPM's pixels; PGM one grey byte a pixel.
    EXPECT_EQ(file(yw, "i.raw"), ppm.substr(15));
    const std::string pgm = file(yw, "h.pgm");
    ASSERT_EQ(pgm.size(), 15u + 1u * w * h);
    EXPECT_EQ(static_cast<uint8_t>(pgm[15]), (0x33 + 0x66 + 0x99) / 3);
    // Encoded pictures go where the write path puts the plain ones.
    in(yw, "mkdir sub");
    const std::string moved = run(yw, "imgout squish 1\npath sub w\nimgout moved.png\nimgout moved.ppm");
    EXPECT_NE(moved.find("`moved.ppm'"), std::string::npos) << moved;
    EXPECT_TRUE(exists(yw, "sub/moved.png"));
    EXPECT_FALSE(exists(yw, "moved.png"));
    EXPECT_EQ(compare(yw, "sub/moved.png", "sub/moved.ppm", "AE"), 0);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(ImageSession, a_picture_shows_the_current_frame_without_a_disp_before_it) {
    Program yw(server);
    start_drawn(yw, "torus 2 3; disp");
    const int w = view.w, h = view.h;
    // A new background and no knot, with no frame drawn
    // since: standard input leaves the window's redraws to nobody.
    run(yw, "background = 0x00ff00\ndelete all\nimgout fresh.ppm");
    const auto counts = XServer::colour_counts(yw.folder() + "/fresh.ppm", 0, 0, w, h);
    EXPECT_EQ(counts.count("#00FF00") ? counts.at("#00FF00") : 0, w * h);   // ImageMagick writes the hex in capitals
    EXPECT_EQ(counts.count(kBackground), 0u);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(ImageSession, depth_images_put_the_background_at_zero_and_the_knot_above_it) {
    Program yw(server);
    start_drawn(yw, "torus 2 3; disp");
    const int w = view.w, h = view.h;
    const std::string out = run(yw, "imgout depth dep\nimgout depth flat.FDM\nimgout depth 0.5 -0.5\nimgout depth tight");
    EXPECT_NE(out.find("Depth buffer written to file `dep.pgm'\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Floating point depth buffer written to file `flat.FDM'\n"), std::string::npos);
    const std::string pgm = file(yw, "dep.pgm");
    ASSERT_EQ(pgm.size(), 15u + 1u * w * h);
    int zeros = 0, raised = 0, full = 0;
    for (size_t k = 15; k < pgm.size(); ++k) {
        const uint8_t v = static_cast<uint8_t>(pgm[k]);
        zeros += v == 0;
        raised += v > 0;
    }
    EXPECT_EQ(static_cast<uint8_t>(pgm[15]), 0);   // the corner is background
    EXPECT_GT(zeros, w * h / 2);
    EXPECT_GT(raised, 5000);
    // Between planes 0.5 in front of and behind the origin the near side of
    // the knot saturates.
    const std::string tight = file(yw, "tight.pgm");
    for (size_t k = 15; k < tight.size(); ++k) full += static_cast<uint8_t>(tight[k]) == 255;
    EXPECT_GT(full, 1000);
    // The float file: its header, big-endian, and values not clamped.
    const std::string fdm = file(yw, "flat.FDM");
    ASSERT_EQ(fdm.size(), 28u + 4u * w * h);
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(fdm[at])) << 24 | uint32_t(uint8_t(fdm[at + 1])) << 16 |
               uint32_t(uint8_t(fdm[at + 2])) << 8 | uint8_t(fdm[at + 3]);
    };
    auto be_float = [&](size_t at) {
        const uint32_t bits = be32(at);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    };
    EXPECT_EQ(fdm.substr(0, 4), "YWDM");
    EXPECT_EQ(be32(4), static_cast<uint32_t>(w));
    EXPECT_EQ(be32(8), static_cast<uint32_t>(h));
    EXPECT_EQ(be_float(12), 5.0f);
    EXPECT_EQ(be_float(16), -5.0f);
    EXPECT_LT(be_float(24), be_float(20) + 1);
    EXPECT_LT(be_float(28), 0.0f);   // the background lies beyond the far plane
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(ImageSession, tiled_pictures_match_the_window_and_leave_out_text_overlays) {
    Program yw(server);
    yw.write_file("each.yws", "echo drawing a tile\n");
    start_drawn(yw, "torus 2 3; disp");
    const int w = view.w, h = view.h;
    // The text in the colour table's green, which the knot never has.
    std::string out = run(yw, "imgout plain.ppm\ntxt on\ntxt colour green\ntxt 40 40 SHOWN-IN-THE-WINDOW\n"
                              "disp\nimgout text.ppm\nimtile tiles 2");
    EXPECT_NE(out.find("Rendering a tiled image with 4 tiles (2x2) of size " + std::to_string(w) + "x" +
                       std::to_string(h) + " pixels (" + std::to_string(2 * w) + "x" +
                       std::to_string(2 * h) + " pixels total size), projection is perspective.\n\t"
                       "0 \t1 \t2 \t3 \t\nPPM image written to file `tiles.ppm', size " +
                       std::to_string(2 * w) + "x" + std::to_string(2 * h) + " pixels.\n"),
              std::string::npos)
        << out;
    // The header lines in their order, then exactly the pixels.
    const std::string header = "P6\n# PPM file created by Yarnwork\n" + std::to_string(2 * w) + " " +
                               std::to_string(2 * h) + "\n255\n";
    const std::string tiles = file(yw, "tiles.ppm");
    EXPECT_EQ(tiles.substr(0, header.size()), header);
    EXPECT_EQ(tiles.size(), header.size() + 3u * 2 * w * 2 * h);
    // Shrunk by 2 the picture is the window's, without the green text.
    in(yw, "convert tiles.ppm -filter box -resize 50% small.ppm");
    EXPECT_LT(compare(yw, "plain.ppm", "small.ppm", "RMSE"), 0.02);
    auto green = [&](const std::string& name) {
        const auto c = XServer::colour_counts(yw.folder() + "/" + name, 0, 0, 2 * w, 2 * h);
        return c.count("#008000") ? c.at("#008000") : 0;
    };
    EXPECT_GT(green("text.ppm"), 50);
    EXPECT_EQ(green("tiles.ppm"), 0);
    // Afterwards the window's own frame is back: the overlay shows again.
    run(yw, "imgout again.ppm");
    EXPECT_EQ(compare(yw, "text.ppm", "again.ppm", "AE"), 0);

    // Raw tiles keep their format for later names; a script draws each tile.
    out = run(yw, "imtile r.raw 2 1\nimtile later 1 2\nimtile <each 2\nimtile maxdimen 10000\n"
                  "imtile x 0\nimtile big 20 20 600 400\nimtile wide 2 2 5000 10");
    EXPECT_EQ(file(yw, "r.raw").size(), 3u * 2 * w * h);
    EXPECT_EQ(file(yw, "later.raw").size(), 3u * w * 2 * h);
    size_t drawn = 0;
    for (size_t p = 0; (p = out.find("drawing a tile", p)) != std::string::npos; ++p) ++drawn;
    EXPECT_EQ(drawn, 4u);
    EXPECT_EQ(file(yw, "each.raw").size(), 3u * 4 * w * h);
    EXPECT_NE(out.find(" *** bad values for one or more parameters\n"), std::string::npos);
    EXPECT_NE(out.find(" *** final image size exceeds maximum of 10000 pixels.  Enter the command "
                       "`imtile maxdimen 12000' and retry.\n"),
              std::string::npos);
    EXPECT_NE(out.find(" *** Tile dimensions should not exceed viewport dimensions.\n"), std::string::npos);
    EXPECT_FALSE(exists(yw, "big.raw"));
    EXPECT_FALSE(exists(yw, "wide.raw"));
    // A refused run gives the tiling flag and the line widths back too.
    run(yw, "disp\nimgout refused.ppm");
    EXPECT_EQ(compare(yw, "text.ppm", "refused.ppm", "AE"), 0);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(ImageSession, showpnm_draws_the_picture_upright_in_the_middle_and_textures_read_files) {
    Program yw(server);
    // 40 x 20: the upper half red, the lower half blue.
    std::string picture = "P6\n40 20\n255\n";
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) picture += y < 10 ? std::string("\xff\x00\x00", 3) : std::string("\x00\x00\xff", 3);
    yw.write_file("pic.ppm", picture);
    // A PBM of 16 x 4 set bits: black.
    yw.write_file("dots.pbm", std::string("P4\n16 4\n") + std::string(8, '\xff'));
    start_drawn(yw, "disp");
    const std::string out = run(yw, "showpnm\nshowpnm a b c d\nshowpnm pic.ppm");
    EXPECT_EQ(out, " *** Wrong number of arguments.\n *** Wrong number of arguments.\n");
    const std::string shot = yw.folder() + "/shown.png";
    xtest::steady_screenshot(server, shot);
    const int cx = view.x + view.w / 2, cy = view.y + view.h / 2;
    EXPECT_EQ(XServer::pixel(shot, cx, cy - 5), "#FF0000");
    EXPECT_EQ(XServer::pixel(shot, cx, cy + 5), "#0000FF");
    EXPECT_EQ(XServer::pixel(shot, cx - 25, cy), kBackground);
    // Each picture goes over the view's own frame: the one before is gone.
    run(yw, "showpnm dots.pbm");
    xtest::steady_screenshot(server, shot);
    EXPECT_EQ(XServer::pixel(shot, cx, cy), "#000000");
    EXPECT_EQ(XServer::pixel(shot, cx, cy + 5), kBackground);
    // The texture module reads image files through the same readers.
    EXPECT_EQ(run(yw, "texture pic.ppm"), "file of size 40x20 read.\n40 20\n");
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(ImageSession, lximgout_makes_a_png_of_the_height_asked_for_through_its_converter) {
    if (!xtest::tool_exists("convert")) GTEST_SKIP() << "ImageMagick is missing";
    Program yw(server);
    start_drawn(yw, "torus 2 3; disp");
    std::string out = run(yw, "lximgout shot 2 300\nlximgout \"it's;x\" 1 120");
    EXPECT_NE(out.find("image written to file `shot.png'\n"), std::string::npos) << out;
    EXPECT_EQ(in(yw, "identify -format %h shot.png"), "300");
    EXPECT_EQ(in(yw, "identify -format %h \"it's;x.png\""), "120");
    // A converter that fails is reported; one that is missing too.
    out = run(yw, "lximgout -path false\nlximgout bad 1 100\nlximgout -path /no/such/converter\n"
                  "lximgout bad 1 100");
    EXPECT_NE(out.find(" *** the converter `false' failed with exit status 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** can't start `/no/such/converter': No such file or directory\n"), std::string::npos);
    EXPECT_FALSE(exists(yw, "bad.png"));
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
