// The view extras of the small writers in a real view window on a private
// X server, read back from screenshots: the slab previews of drawing-mode
// letter q (and nothing for u), the Delaunay wire overlay in colG, and wave
// fronts growing from the knot; and, with a window, sound traced as the
// view shows the knot and the wave-front settings restored by reset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

constexpr const char* kBackground = xtest::kViewBackground;

class ExportSession : public xtest::ViewSessionTest {
protected:
    // Pixels of the view in COLOUR, or, with COLOUR empty, of any colour
    // but the background.
    long count(const std::string& shot, const std::string& colour = "") const {
        long n = 0;
        for (const auto& [c, k] : XServer::colour_counts(shot, view.x, view.y, view.w, view.h))
            if (colour.empty() ? c != kBackground : c == colour) n += k;
        return n;
    }
};

TEST_F(ExportSession, previews_the_delaunay_overlay_and_wave_fronts_show_in_the_view) {
    Program yw(server);
    start(yw);
    // Letter u only selects the preview material: nothing is drawn.
    EXPECT_EQ(count(draw(yw, "torus 2 3; mode u; disp", "u")), 0);
    // Letter q draws the four long sides of every segment's slab.
    EXPECT_GT(count(draw(yw, "cradius = 0.3; mode q; disp", "q")), 3000);
    // The triangles over the beads, as unlit lines in colG.
    const std::string overlay = draw(yw, "3dop colG red; mode D; disp", "overlay");
    EXPECT_GT(count(overlay, "#FF0000"), 1000);
    EXPECT_EQ(count(overlay), count(overlay, "#FF0000"));
    // Each frame starts a wave that grows at c units a second.
    std::string waves = "wave nwaves 30; wave rgb 0 1 0; wave c 20; mode w";
    for (int k = 0; k < 6; ++k) waves += "; disp; nap 0.1";
    const std::string grown = draw(yw, waves, "waves");
    EXPECT_GT(count(grown, "#00FF00"), 500);
    EXPECT_EQ(count(grown), count(grown, "#00FF00"));
    // All together, for a look.
    draw(yw, "mode sqDw; wave init; disp; nap 0.1; disp; nap 0.1; disp", "together");
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

int16_t be16(const std::string& s, size_t at) {
    return static_cast<int16_t>(static_cast<unsigned char>(s[at]) << 8 | static_cast<unsigned char>(s[at + 1]));
}

TEST_F(ExportSession, with_a_window_sound_traces_the_knot_as_the_view_shows_it_and_reset_restores_waves) {
    Program yw(server);
    const xtest::LineCase cases[] = {
        {"unknot 169 2", ""},
        {"sound s 0.01",
         "261.63Hz base, 169 samples per cycle, 260.95Hz effective freq (-4.5 cents error)\n"
         "3 cycles, 0.011 seconds, 0.00 megabytes (0.00).\n"
         "Sound data written to file `s.au' as 16-bit shorts.\n"},
        {"wave c 7", ""},
        {"reset", "rotation senses set to R R R\n"},
        {"wave info",
         "wavefront rotate 1\nwavefront nsegments 102 90.000000\nwavefront start 0\n"
         "wavefront skip 1\nwavefront c 5.000000\nwavefront nwaves 0\n"
         "wavefront rgb 1.000000 0.500000 0.000000\n"
         "wavefront cmode 33.330000 1.000000 1.000000 0.000000\nwavefront mode 0\n"},
    };
    auto [out, expected] = xtest::run_line_cases(yw, cases);
    xtest::expect_same_lines(out, expected);
    std::ifstream in(yw.folder() + "/s.au", std::ios::binary);
    const std::string au((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(au.size(), 24u + 3 * 169 * 4);
    // Bead 0, (2, 0, 0), lies right of the window's centre at its height:
    // a fraction of the half width that is not the plane's 0.2.
    const int left = be16(au, 24), right = be16(au, 26);
    EXPECT_GT(left, 1000);
    EXPECT_LT(left, 32767);
    EXPECT_GT(std::abs(left - 6553), 300) << left;
    EXPECT_LT(std::abs(right), 200) << right;
    // A quarter period on, bead 42 is up: the channels have changed places.
    EXPECT_LT(std::abs(be16(au, 24 + 42 * 4)), 500);
    EXPECT_GT(be16(au, 26 + 42 * 4), 1000);
}

}  // namespace
