// Stereo frames, the accumulation buffer, blinking and the value plot in a
// real view window on a private X server: the reports of the commands that
// need a window, and what the frames show, read back from screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

using xtest::kView;

// A rectangle of the screen.
struct Box {
    int x, y, w, h;
};

// The pixels of a box of a screenshot, three bytes (red, green, blue) each.
struct Pixels {
    int w = 0, h = 0;
    std::string rgb;
    const unsigned char* at(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (static_cast<size_t>(y) * w + x);
    }
};

Pixels read_pixels(const std::string& shot, const Box& b) {
    Pixels p;
    p.w = b.w;
    p.h = b.h;
    p.rgb = xtest::shell("convert " + shot + " -crop " + std::to_string(b.w) + "x" +
                         std::to_string(b.h) + "+" + std::to_string(b.x) + "+" +
                         std::to_string(b.y) + " +repage -depth 8 rgb:- 2>/dev/null");
    if (p.rgb.size() != 3u * b.w * b.h) p.w = p.h = 0;
    return p;
}

// How many pixels pass the test, and their mean column.
template <class Test>
std::pair<long, double> count_and_mean_x(const Pixels& p, Test test) {
    long n = 0;
    double sum = 0;
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++)
            if (test(p.at(x, y))) {
                ++n;
                sum += x;
            }
    return {n, n ? sum / n : 0.0};
}

// The sum of every channel of every pixel.
long brightness(const Pixels& p) {
    long sum = 0;
    for (unsigned char c : p.rgb) sum += c;
    return sum;
}

class StereoSession : public xtest::SessionTest {
protected:
    void start(Program& yw, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"-stdin", "-nomonitor", "-nopanel"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(yw.start(args));
        ASSERT_TRUE(server.wait_for_window(kView));
        auto g = server.geometry(kView);
        view = {g.x, g.y, g.width, g.height};
        ASSERT_GT(view.w, 100);
    }
    std::string draw(Program& yw, const std::string& lines, const std::string& name,
                     const char* background) {
        return xtest::draw_frame(server, yw, view.x, view.y, lines, name, background);
    }
    void finish(Program& yw) {
        yw.close_input();
        EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    }
    // The row of the screenshot that holds window row Y (counted from the
    // bottom, as OpenGL counts).
    int screen_row(int y) const { return view.y + view.h - 1 - y; }
    Box view{};
};

bool red_only(const unsigned char* c) { return c[0] > 60 && c[1] < 15 && c[2] < 15; }
bool cyan_only(const unsigned char* c) { return c[0] < 15 && c[1] > 60 && c[2] > 60; }

TEST_F(StereoSession, anaglyph_eyes_fill_red_and_cyan_apart_for_a_knot_off_the_screen_plane) {
    Program yw(server);
    start(yw);
    // A ring in the screen plane: both eyes see it in the same place.
    std::string flat =
        draw(yw, "background = 0; unknot 60 8; anaglyph on; disp", "flat", "#000000");
    // Moved towards the viewer, the left eye (red) sees it further right.
    std::string near = draw(yw, "trz = 5; disp", "near", "#000000");
    Pixels p = read_pixels(flat, view);
    ASSERT_GT(p.w, 0);
    auto flat_red = count_and_mean_x(p, red_only), flat_cyan = count_and_mean_x(p, cyan_only);
    p = read_pixels(near, view);
    auto near_red = count_and_mean_x(p, red_only), near_cyan = count_and_mean_x(p, cyan_only);
    EXPECT_GT(near_red.first, 500);
    EXPECT_GT(near_cyan.first, 500);
    EXPECT_GT(near_red.second - near_cyan.second, 6) << near_red.second << " " << near_cyan.second;
    // In the screen plane the two pictures nearly coincide.
    EXPECT_LT(flat_red.first, near_red.first / 4);
    EXPECT_LT(flat_cyan.first, near_cyan.first / 4);
    // Off again, the ordinary frame comes back in colour with the camera's view.
    std::string off = draw(yw, "anaglyph off; trz = 0; background = 0x444444; disp", "off", "#444444");
    p = read_pixels(off, view);
    EXPECT_EQ(count_and_mean_x(p, red_only).first, 0);
    EXPECT_GT(count_and_mean_x(p, [](const unsigned char* c) { return c[0] > c[2] + 60; }).first,
              2000);
    finish(yw);
}

TEST_F(StereoSession, side_by_side_shows_the_knot_in_both_halves) {
    Program yw(server);
    start(yw, {"-sstereo"});
    std::string shot = draw(yw, "vscale = 0.12; unknot 60 8; disp", "halves", "#444444");
    const int half = view.w / 2;
    auto knot = [](const unsigned char* c) { return c[0] > c[2] + 60; };
    auto left = count_and_mean_x(read_pixels(shot, {view.x, view.y, half, view.h}), knot);
    auto right = count_and_mean_x(read_pixels(shot, {view.x + half, view.y, half, view.h}), knot);
    EXPECT_GT(left.first, 1000);
    EXPECT_NEAR(right.first, left.first, left.first / 5.0);
    // Each eye's picture sits near the middle of its half.
    EXPECT_NEAR(left.second, half / 2.0, half / 8.0);
    EXPECT_NEAR(right.second, half / 2.0, half / 8.0);
    finish(yw);
}

TEST_F(StereoSession, without_a_stereo_visual_the_quad_buffer_option_draws_the_ordinary_frame) {
    Program yw(server);
    start(yw, {"-stereo"});
    std::string shot = draw(yw, "unknot 60 8; disp", "plain", "#444444");
    auto knot = [](const unsigned char* c) { return c[0] > c[2] + 60; };
    EXPECT_GT(count_and_mean_x(read_pixels(shot, view), knot).first, 2000);
    finish(yw);
    EXPECT_NE((yw.output() + yw.errors()).find("the display has no quad-buffer stereo"),
              std::string::npos);
}

// A knot drawn, moved and drawn again shows both places.
TEST_F(StereoSession, the_accumulated_frames_show_every_place_and_fade_by_the_decay) {
    Program yw(server);
    start(yw);
    const Box left = {view.x, view.y, view.w / 2, view.h};
    const Box right = {view.x + view.w / 2, view.y, view.w - view.w / 2, view.h};
    std::string one = draw(yw, "background = 0; unknot 40 3; trx = -4; accbuffer on; disp", "one",
                           "#000000");
    std::string two = draw(yw, "trx = 4; disp", "two", "#000000");
    const long first_left = brightness(read_pixels(one, left));
    EXPECT_GT(first_left, 100000);
    EXPECT_EQ(brightness(read_pixels(one, right)), 0);
    EXPECT_EQ(brightness(read_pixels(two, left)), first_left);   // nothing decays
    EXPECT_GT(brightness(read_pixels(two, right)), first_left * 9 / 10);

    // Decay 0.8 and accumulate 0.2: the first place fades by 0.8 a frame
    // while the new one shows at a fifth of its brightness.
    std::string dim = draw(yw, "accbuffer decay 0.8; accbuffer accum 0.2; accbuffer on; trx = -4; disp",
                           "dim", "#000000");
    std::string faded = draw(yw, "trx = 4; disp", "faded", "#000000");
    const double dim_left = brightness(read_pixels(dim, left));
    EXPECT_NEAR(dim_left / first_left, 0.2, 0.02);
    EXPECT_NEAR(brightness(read_pixels(faded, left)) / dim_left, 0.8, 0.04);
    EXPECT_NEAR(brightness(read_pixels(faded, right)) / dim_left, 1.0, 0.1);
    // Off, the bare frame shows again.
    std::string bare = draw(yw, "accbuffer off; disp", "bare", "#000000");
    EXPECT_EQ(brightness(read_pixels(bare, left)), 0);
    finish(yw);
}

// The same with OpenGL's own accumulation buffer, where the display has one.
TEST_F(StereoSession, the_hardware_accumulation_buffer_shows_both_places_too) {
    Program yw(server);
    start(yw, {"-accum"});
    const Box left = {view.x, view.y, view.w / 2, view.h};
    const Box right = {view.x + view.w / 2, view.y, view.w - view.w / 2, view.h};
    draw(yw, "background = 0; unknot 40 3; trx = -4; accbuffer hardware; accbuffer on; disp", "one",
         "#000000");
    std::string two = draw(yw, "trx = 4; disp", "two", "#000000");
    EXPECT_GT(brightness(read_pixels(two, left)), 100000);
    EXPECT_GT(brightness(read_pixels(two, right)), 100000);
    finish(yw);
    EXPECT_EQ(yw.output().find("graphics has no hardware"), std::string::npos);
    EXPECT_NE(yw.output().find("enabling accumulation buffer"), std::string::npos);
}

bool yellow(const unsigned char* c) { return c[0] > 240 && c[1] > 240 && c[2] < 20; }

TEST_F(StereoSession, the_plot_axes_start_at_its_origin_in_yellow) {
    Program yw(server);
    start(yw);
    std::string shot =
        draw(yw, "delete all; plot numvalues 100; plot origin 100 50; plot scale 0.5; plot on; disp",
             "plot", "#444444");
    Pixels p = read_pixels(shot, view);
    ASSERT_GT(p.w, 0);
    auto yellow_near = [&](int x, int y_from_bottom) {
        for (int dx = -1; dx <= 1; dx++)
            for (int dy = -1; dy <= 1; dy++)
                if (yellow(p.at(x + dx, view.h - 1 - y_from_bottom + dy))) return true;
        return false;
    };
    EXPECT_TRUE(yellow_near(100, 50));    // the origin
    EXPECT_TRUE(yellow_near(100, 140));   // up the vertical axis, 200 scaled by 0.5
    EXPECT_FALSE(yellow_near(100, 170));
    EXPECT_TRUE(yellow_near(500, 50));    // along the horizontal axis
    EXPECT_FALSE(yellow_near(90, 100));
    EXPECT_FALSE(yellow_near(300, 90));
    std::string off = draw(yw, "plot off; disp", "off", "#444444");
    EXPECT_EQ(XServer::colour_counts(off, view.x, view.y, view.w, view.h).count("#FFFF00"), 0u);
    finish(yw);
}

// Commands whose work needs a window, each line with what it prints.
TEST_F(StereoSession, the_window_commands_report_their_settings) {
    const xtest::LineCase cases[] = {
        {"accbuffer", "using software accumulation buffer\naccbuff decay 1.000000\n"
                      "accbuff accum 1.000000\naccbuff return 1.000000\n"},
        {"accbuffer hardware", " *** graphics has no hardware accumulation buffer\n"},
        {"accbuffer dec 0.8", ""},
        {"accbuffer d 0.5", "current depth is 0.500000"},
        {"accbuffer xyz", " *** unknown option `xyz'\n"},
        {"accbuffer clear", ""},
        {"accbuffer", "using software accumulation buffer\naccbuff decay 0.800000\n"
                      "accbuff accum 1.000000\naccbuff return 1.000000\n"},
        {"if accbuffon then \"echo on\" else \"echo off\"", "off\n"},
        {"accbuffer o", ""},
        {"if accbuffon then \"echo on\" else \"echo off\"", "on\n"},
        {"accbuffer of", ""},
        {"aa", "Eye: 0.000 0.000 27.614\nDir: 0.000 0.000 -1.000\nUp:  0.000 1.000 0.000\n"},
        {"anaglyph g.rb", ""},
        {"anaglyph on",
         "\n\n *** Anaglyph stereo mode. Use blue (or cyan) filter over left eye, blue (or cyan) "
         "over right eye.\n     To exit anaglyph mode, enter the command `anag off' or\n"
         "     click on the `disable anaglyph stereo' button on the `Disp' panel.\n"},
        {"anaglyph r.gb", ""},
        {"anaglyph off", ""},
        {"plot", " *** unknown option `'\n"},
        {"plot numvalues", "plotting 0 values\n"},
        {"plot numvalues 20", "using `plot numvalues 776'\nplotting 776 values\n"},
        {"plot numvalues 50", "plotting 50 values\n"},
        {"plot origin 900 25", "plot origin is set to (900.000000, 25.000000)\n"},
        {"plot numvalues 5", "using `plot numvalues 40'\nplotting 40 values\n"},
        {"plot scale 2", "plot scale is set to 2.000000\n"},
        {"plot o", ""},
        {"blink number 9", " *** absurd value of 9 requested for the number of blinkers\n"},
        {"blink number", "maximum number of blinkers is 10\n"},
        {"blink 0", " *** hilarious but invalid value of 0.000000 requested for blinking interval\n"},
        {"blink a", " *** improper usage of this command\n"},
        {"blink x '0.3", " *** improper usage of this command\n"},
        {"blink on", " *** not enough blinkers to blink\n"},
        {"blink a b c d e f g h i j k l",
         " *** you're blinking quite enough things already, ignoring you...\n     (consider using "
         "`blink number MAX', replacing MAX with the number of things you want to blink)\n"},
        {"blink init", ""},
        {"blink \"trx = 1\" \"trx = 2\" \"trx = 3\"", ""},
        {"blink", ""},
        {"param trx", "trx = 1.000000\n"},
        {"blink", ""},
        {"param trx", "trx = 2.000000\n"},
        {"blink stop 1", ""},
        {"blink", ""},
        {"param trx", "trx = 3.000000\n"},
        {"blink", ""},   // blinker 1 again, and the stop: the blinkers are forgotten
        {"blink", ""},
        {"param trx", "trx = 1.000000\n"},
        {"blink updown", ""},
        {"blink \"trx = 1\" \"trx = 2\" \"trx = 3\" '0.25", ""},
        {"blink", ""},
        {"blink", ""},
        {"blink", ""},
        {"blink", ""},
        {"param trx", "trx = 2.000000\n"},
    };
    Program yw(server);
    auto [out, expected] = xtest::run_line_cases(yw, cases);
    xtest::expect_same_lines(out, expected);
}

}  // namespace
