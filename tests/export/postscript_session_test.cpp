// EPS pages written while a view window shows the knot: the surface page
// runs the display pass through its own draw function and gives the view
// its own back, so the knot looks the same afterwards; the curve page, the
// page options and nload's lettered picture work as without windows, and
// Ghostscript renders what was written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

class PostScriptSession : public xtest::ViewSessionTest {
protected:
    long knot_pixels(const std::string& shot) const {
        return xtest::pixels_other_than(shot, view, xtest::kViewBackground);
    }
};

TEST_F(PostScriptSession, pages_are_written_beside_the_view_and_the_view_keeps_its_drawing) {
    Program yw(server);
    start(yw);
    const long before = knot_pixels(draw(yw, "torus 2 3 60; disp", "before"));
    EXPECT_GT(before, 5000);
    const long after = knot_pixels(draw(yw,
                                        "psmode = 1; psout w; psmode = 40; psxing = 2; psout c; "
                                        "psop pagesize a4; pspat set; nload 3 1; disp",
                                        "after"));
    // The same knot in the same view: the same pixels, give or take the
    // edges of a frame drawn again.
    EXPECT_NEAR(after, before, before / 50);
    const std::string out = yw.output();
    for (const char* page : {"w.eps", "c.eps", "a.eps"}) {
        EXPECT_NE(out.find(std::string("PostScript written to file `") + page + "'."), std::string::npos)
            << page << "\n" << out;
        const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" + yw.folder() + "/" +
                                    page + "' > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << page;
    }
    EXPECT_NE(out.find("Writing knot   3"), std::string::npos);
    EXPECT_NE(out.find("Input pattern 4 by 4:"), std::string::npos);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
