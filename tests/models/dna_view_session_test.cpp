// The DNA triads and the worms in a real view window on a private X
// server, read back from screenshots: plain triads (axes and boxes), fancy
// triads built from atom and base display lists, the worms' frames among
// the view extras, and the sequences as text overlays.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

constexpr const char* kBackground = xtest::kViewBackground;

using xtest::pixels_of;

class DnaViewSession : public xtest::ViewSessionTest {};

TEST_F(DnaViewSession, plain_and_fancy_triads_and_worms_are_drawn) {
    Program yw(server);
    start(yw);
    const std::string knot = draw(yw, "unknot 12; fitto 6; dna standard 30; mode s; disp", "knot");
    const std::string with_triads = draw(yw, "mode sT; disp", "knot-and-triads");
    const long knot_pixels = xtest::pixels_other_than(knot, view, kBackground);
    EXPECT_GT(knot_pixels, 1000);
    EXPECT_GT(xtest::pixels_other_than(with_triads, view, kBackground), knot_pixels);

    // The triads alone: the axes in pure red, green and blue, unlit, and
    // the lit boxes.
    const std::string plain = draw(yw, "mode T; disp", "plain");
    for (const char* axis : {"#FF0000", "#00FF00", "#0000FF"}) {
        EXPECT_GT(pixels_of(plain, view, axis), 20) << axis;
        EXPECT_EQ(pixels_of(knot, view, axis), 0) << axis;
    }
    const long plain_pixels = xtest::pixels_other_than(plain, view, kBackground);
    EXPECT_GT(plain_pixels, 500);

    // Fancy: every bead a base of atoms from the installation's molecule
    // file, and no axes.
    const std::string fancy = draw(yw,
                                   "dna atom 3; dna atom 0 0.3 0.4 0.4 0.4; dna atom 1 0.3 0.2 0.3 1; "
                                   "dna atom 2 0.45 1 0.6 0; dna base 4; dna base 0 bp-base.txt; "
                                   "dna sequence A; dna draw fancy; disp",
                                   "fancy");
    EXPECT_GT(xtest::pixels_other_than(fancy, view, kBackground), 500);
    EXPECT_EQ(pixels_of(fancy, view, "#FF0000"), 0);
    // A base without its list draws nothing.
    const std::string missing = draw(yw, "dna sequence T; disp", "missing-base");
    EXPECT_EQ(xtest::pixels_other_than(missing, view, kBackground), 0);
    const std::string back = draw(yw, "dna draw; disp", "plain-again");
    EXPECT_EQ(xtest::pixels_other_than(back, view, kBackground), plain_pixels);

    // Worms: their frames among the view extras, beside the worm's tube.
    const std::string worm = draw(yw, "worm; mode s; disp", "worm");
    const std::string frames = draw(yw, "show +worms; disp", "worm-frames");
    EXPECT_GT(xtest::pixels_other_than(frames, view, kBackground), xtest::pixels_other_than(worm, view, kBackground));

    // The sequences as text overlays, made with the window.
    yw.send("unknot 4; dna sequence GATTACA; dna txt; txt list\n");
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    const std::string out = yw.output();
    EXPECT_NE(out.find(">base sequences:<"), std::string::npos) << out;
    EXPECT_NE(out.find(">0: GATT<"), std::string::npos) << out;
}

}  // namespace
