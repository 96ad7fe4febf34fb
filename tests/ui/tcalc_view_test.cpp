// The tangle calculator's view in a real view window on a private X
// server: a calculator key switches the window to interaction mode 4,
// whose display callback draws the stack in a grid with the top tangle in
// the lower right cell; copying reports to the calculator's page, and
// leaving the page gives the window its plain view back.
#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "render/scene.h"
#include "tangles/holders.h"
#include "tangles/tangle.h"
#include "tangles/tangle_calc.h"
#include "tests/render/view_in_process.h"
#include "tests/shown_output.h"
#include "ui/windows.h"


namespace {

class TcalcView : public view_test::InProcessView {
protected:
    void SetUp() override {
        InProcessView::SetUp();
        if (IsSkipped()) return;
        static const bool registered = (init_commands(), tholder_alloc(kStartHolders), true);
        (void)registered;
        if (arena.bead_capacity < kStartBeads) allocate_beads(kStartBeads, 1);
        if (arena.component_capacity < kStartComponents + 2) allocate_components(kStartComponents, 1);
        params.verbose = 0;
        while (tangles.stack.count > 0) tangle_pop();
        width_ = windows.records[0].width;
        height_ = windows.records[0].height;
    }
    void TearDown() override {
        if (IsSkipped()) return;
        tcalc_panel_leave();
        while (tangles.stack.count > 0) tangle_pop();
    }
    // Lets GLUT call the view's display callback for a redisplay just posted.
    static void show() {
        post_view_redisplay();
        for (int k = 0; k < 5; ++k) {
            glutMainLoopEvent();
            xtest::pause_ms(10);
        }
        glFinish();
    }
    // Pixels of the rectangle (x0, y0) .. (x1, y1), y up, that differ from
    // the background of the window's corner.
    int drawn_pixels(int x0, int y0, int x1, int y1) const {
        std::vector<unsigned char> p(3 * width_ * height_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, p.data());
        const unsigned char* back = &p[0];
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* q = &p[3 * (y * width_ + x)];
                if (q[0] != back[0] || q[1] != back[1] || q[2] != back[2]) ++count;
            }
        return count;
    }
    // The frame as a picture, to look at by hand.
    void save_ppm(const char* path) const {
        std::vector<unsigned char> p(3 * width_ * height_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, p.data());
        FILE* f = fopen(path, "wb");
        if (!f) return;
        fprintf(f, "P6\n%d %d\n255\n", width_, height_);
        for (int y = height_ - 1; y >= 0; --y) fwrite(&p[3 * y * width_], 1, 3 * width_, f);
        fclose(f);
    }
    int width_ = 0, height_ = 0;
};

TEST_F(TcalcView, keys_enter_mode_4_and_the_grid_puts_the_top_tangle_lower_right) {
    tcalc_key('3');
    EXPECT_EQ(current_interaction_mode(), 4);
    EXPECT_TRUE(tcalc.view);
    EXPECT_EQ(tangles.stack.count, 1) << "a key runs one step and closes nothing";
    show();
    const int w = width_, h = height_;
    // One tangle fills the whole window's cell.
    EXPECT_GT(drawn_pixels(w / 4, h / 4, 3 * w / 4, 3 * h / 4), 500);

    tcalc_key('i');
    show();
    ASSERT_EQ(tangles.stack.count, 2);
    // Two tangles: a grid of 2 x 2 cells; the top one (i) lower right, the
    // trefoil tangle lower left, the upper row empty.
    EXPECT_GT(drawn_pixels(w / 2 + 4, 4, w - 4, h / 2 - 4), 500);
    EXPECT_GT(drawn_pixels(4, 4, w / 2 - 4, h / 2 - 4), 500);
    EXPECT_EQ(drawn_pixels(4, h / 2 + 4, w - 4, h - 4), 0);
    if (const char* keep = getenv("YW_TCALC_VIEW_PPM")) save_ppm(keep);
}

TEST_F(TcalcView, copying_reports_on_the_page_and_leaving_gives_the_view_back) {
    tcalc_key('2');
    tcalc_key('1');
    const std::string out = shown([] { tcalc_key('N'); });
    EXPECT_EQ(out, "copied to Arena: 1 component, 16 beads\n");
    EXPECT_EQ(arena.component_count, 1);
    EXPECT_EQ(tangles.stack.count, 1);
    tcalc_panel_leave();
    EXPECT_EQ(current_interaction_mode(), 0);
    EXPECT_FALSE(tcalc.view);
    // Back on the page the stack shows again; a string run meanwhile with
    // the view off would close it, with the view on it does not.
    tcalc_panel_enter();
    EXPECT_EQ(current_interaction_mode(), 4);
    EXPECT_TRUE(tcalc.view);
    tcalc_run_string("3");
    EXPECT_EQ(tangles.stack.count, 2);
    tangle_reset_state();
    EXPECT_FALSE(tcalc.view);
}

}  // namespace
