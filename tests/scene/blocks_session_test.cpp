// The `block` command in a real view window with standard input: its forms,
// messages and usage texts, and a block drawn in the view.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

// The base class supplies the X server, the view box and the start and draw helpers. Tests here
// drive the program through standard input, and each one starts its own Program.
class BlockSession : public xtest::ViewSessionTest {};

// One program runs all the cases in order, so every answer depends on the lines before it. The
// first `a' is green; `block colour red' changes only the current colour, which the second `a'
// then takes. Names may repeat, and the later lines act on the older `a': moving by 1 1 1 gives
// (1, 1, 1) from (0, 0, 0), not (2, 3, 4) from (1, 2, 3). Renaming it to `b' is what lets the
// listing tell the two apart. Inserting or reordering a case changes the expected text of those
// after it.
TEST_F(BlockSession, the_block_words_and_their_messages) {
    Program yw(server);
    const xtest::LineCase cases[] = {
        {"block create a", "added `a' at (0.00, 0.00, 0.00) of size 1.00 x 1.00 x 1.00\nwith colour (0.00, 1.00, 0.00)\n"},
        {"block create a 1 2 3",
         "Usage:\nblock create NAME\nblock create NAME at X Y Z\nblock create NAME at X Y Z size XS YS ZS\n"},
        {"block colour red", ""},
        {"block col", "current colour is (1.00, 0.00, 0.00)\n"},
        {"block colour nocolour", " *** colour `nocolour' not found\n *** unknown colour `nocolour'\n"},
        {"block colour a b", "usage:\nblock colour|color COLOURNAME\n"},
        {"block cr a at 1 2 3 si 2 2 2",
         "added `a' at (1.00, 2.00, 3.00) of size 2.00 x 2.00 x 2.00\nwith colour (1.00, 0.00, 0.00)\n"},
        {"block move a by 1 1 1", "block `a' moved to (1.00, 1.00, 1.00)\n"},
        {"block move a to 5 5 5", "block `a' moved to (5.00, 5.00, 5.00)\n"},
        {"block move a 5 5", "Usage:\nblock move NAME to X Y Z\nblock move NAME by DELTA_X DELTA_Y DELTA_Z\n"},
        {"block size a by 2", "block `a' sized to 2.00 x 2.00 x 2.00\n"},
        {"block size a by 0", "block `a' sized to 0.00 x 0.00 x 0.00\n"},
        {"block size a to 1 2", "Usage:\nblock size NAME to XSIZE YSIZE ZSIZE\nblock size NAME by SCALECHANGE\n"},
        {"block rename a x b", "block `a' renamed to `b'\n"},
        {"block delete zz", " *** can't find block with name `zz'\n"},
        {"block", "b at (5.00, 5.00, 5.00) size 0.00 x 0.00 x 0.00 colour (0.00, 1.00, 0.00)\n"
                  "a at (1.00, 2.00, 3.00) size 2.00 x 2.00 x 2.00 colour (1.00, 0.00, 0.00)\n"},
        {"block delete b", "block `b' deleted\n"},
        {"block delete", "Usage:\nblock delete NAME\n"},
        {"block frame", "block frame NAME at X Y Z size W [H]\nblock frame NAME at X Y Z size W [H] border R [Z]\n"},
        {"block off 1", " *** unknown option `off'\n"},
        {"block bogus", " *** unknown option `bogus'\n"},
        {"reset", "rotation senses set to R R R\n"},
        {"block", ""},
    };
    auto [out, expected] = xtest::run_line_cases(yw, cases);
    xtest::expect_same_lines(out, expected);
}

TEST_F(BlockSession, a_block_shows_until_it_is_switched_off) {
    Program yw(server);
    start(yw);
    // A square of 20 pixels around the middle of the view, where a block at the origin is expected
    // to appear.
    const xtest::Box centre{view.x + view.w / 2 - 10, view.y + view.h / 2 - 10, 20, 20};
    const std::string on = draw(yw, "delete all; block create a at 0 0 0 size 3 3 3; disp", "on");
    // No background pixel means the box is wholly covered; the check after `block off' wants no
    // other colour at all. A half-covered box fails both.
    EXPECT_EQ(xtest::pixels_of(on, centre, xtest::kViewBackground), 0);
    const std::string off = draw(yw, "block off; disp", "off");
    EXPECT_EQ(xtest::pixels_other_than(off, centre, xtest::kViewBackground), 0);
    // The end of standard input is what ends this session, with exit status 0.
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

// In the main loop, with lines typed into the command window: a block
// change redraws the view by itself, and drawing a block leaves the knot's
// colours as they were.
class BlockWindows : public xtest::SessionTest {
protected:
    // Must run before any check of the picture, since view and centre are zero until then. It
    // returns void because the ASSERT macros need that; a failed one leaves start only, not the
    // test that called it.
    void start(Program& yw) {
        ASSERT_TRUE(start_logged(yw));
        const xtest::XServer::Geometry g = server.geometry(xtest::kView);
        view = {g.x, g.y, g.width, g.height};
        ASSERT_GT(view.w, 100);
        centre = {view.x + view.w / 2 - 10, view.y + view.h / 2 - 10, 20, 20};
    }
    // Types the line and waits until the screen passes the test.
    template <class Test>
    bool typed_then(const Program& yw, const std::string& line, Test test) {
        // The test may be called many times, each time on a new screenshot written over the last
        // one, so a test that stores something must allow for being repeated.
        xtest::type_command_line(server, line);
        const std::string path = yw.folder() + "/shot.png";
        return xtest::wait_until([&] {
            server.screenshot(path);
            return test(path);
        }, 5000);
    }
    bool centre_filled(const std::string& path) const {
        return xtest::pixels_of(path, centre, xtest::kViewBackground) == 0;
    }
    bool centre_empty(const std::string& path) const {
        return xtest::pixels_other_than(path, centre, xtest::kViewBackground) == 0;
    }
    // The view's pixels above the command window, which hides its lowest rows.
    std::map<std::string, int> upper_colours(const std::string& path) const {
        // Maps each colour to its number of pixels, so two equal maps mean equal amounts of every
        // colour, whatever their positions.
        return xtest::XServer::colour_counts(path, view.x, view.y, view.w, view.h / 2);
    }
    xtest::Box view{}, centre{};
};

TEST_F(BlockWindows, block_changes_redraw_the_view_by_themselves) {
    Program yw(server);
    start(yw);
    auto filled = [&](const std::string& p) { return centre_filled(p); };
    auto empty = [&](const std::string& p) { return centre_empty(p); };
    // The trefoil leaves the centre of the view empty.
    ASSERT_TRUE(typed_then(yw, "load 3.1", empty));
    // None of these block lines contains `disp', and each expects the opposite of the state before
    // it, so a pass needs a redraw caused by the line itself.
    EXPECT_TRUE(typed_then(yw, "block create a at 0 0 0 size 3 3 3", filled));
    EXPECT_TRUE(typed_then(yw, "block off", empty));
    EXPECT_TRUE(typed_then(yw, "block on", filled));
    // Each side shrinks from 3 to 0.01, and the block must then leave no pixel in the box although
    // it is still switched on.
    EXPECT_TRUE(typed_then(yw, "block size a to 0.01 0.01 0.01", empty));
    xtest::type_command_line(server, "exit");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(BlockWindows, a_block_leaves_the_knots_colours_as_they_were) {
    Program yw(server);
    start(yw);
    std::map<std::string, int> knot;
    // More than 100 colours in the upper half is the sign that the shaded knot has been drawn.
    ASSERT_TRUE(typed_then(yw, "load 3.1; disp", [&](const std::string& p) {
        knot = upper_colours(p);
        return knot.size() > 100;
    }));
    const std::string before = yw.folder() + "/before.png";
    xtest::steady_screenshot(server, before);
    // Replaces the counts kept by the wait above, whose screenshot may have been taken before the
    // picture settled.
    knot = upper_colours(before);
    // Waiting for the filled centre makes sure the block was really drawn before it is switched
    // off.
    ASSERT_TRUE(typed_then(yw, "block create bx at 0 0 0 size 2 2 2; disp",
                           [&](const std::string& p) { return centre_filled(p); }));
    EXPECT_TRUE(typed_then(yw, "block off; disp", [&](const std::string& p) { return upper_colours(p) == knot; }));
    xtest::type_command_line(server, "exit");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
