// The utility sphere's drawers, the clip-plane marker and the sky box's
// textures in a view window in the test process on a private X server,
// counted with OpenGL's feedback mode.
#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/home.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "render/scene.h"
#include "render/textures.h"
#include "scene/backdrop.h"
#include "scene/clip_plane.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"
#include "scene/sphere.h"
#include "tests/render/recording_sink.h"
#include "tests/render/view_in_process.h"
#include "tests/shown_output.h"

// The leak check is switched off (Mesa's allocations outlive it) by the
// window-test program's one switch, which `open_view_in_process` sets.

namespace {

using view_test::FeedbackCounts;

FeedbackCounts feedback(void (*draw)()) { return view_test::feedback_counts_in_box(draw, 20); }

class SphereView : public view_test::InProcessView {
protected:
    void SetUp() override {
        InProcessView::SetUp();
        if (IsSkipped()) return;
        drawing_test::fresh_drawing();
        specials.flags = 0;
        utility_sphere_defaults();
    }
    static void run(const std::string& line) {
        shown([&] { execute_line(line); }, true);
    }
};

// Mesa's software renderer cannot report line display lists in feedback
// mode, so the circles are counted as drawn directly, and the lists are
// drawn in the ordinary render mode.
void default_circles() { draw_sphere_circles(9, 20, 10, sphere_colatitude_step(9, 10), 0, 18); }
void one_circle() { draw_sphere_circles(1, 20, 10, sphere_colatitude_step(1, 10), 0, 18); }

TEST_F(SphereView, the_circles_of_the_cheapo_style_and_a_single_latitude) {
    // 20 meridians of 9 points and 9 circles of 20 points.
    FeedbackCounts f = feedback(default_circles);
    EXPECT_EQ(f.lines, 20 * 8 + 9 * 20);
    EXPECT_TRUE(f.finite);
    f = feedback(one_circle);
    EXPECT_EQ(f.lines, 20);
    EXPECT_TRUE(f.finite);
}

TEST_F(SphereView, each_style_builds_its_list_once_and_again_after_a_change) {
    SphereDisplay& s = sphere_display;
    const struct {
        const char* line;
        SphereList* list;
        void (*draw)();
    } cases[] = {
        {"sphere cheapo 1", &s.cheapo, sphere_draw_cheapo},
        {"sphere luxo 3", &s.luxo, sphere_draw_luxo},
        {"sphere icos 4", &s.icos, sphere_draw_icos},
    };
    for (const auto& c : cases) {
        run(c.line);
        EXPECT_FALSE(c.list->built) << c.line;
        c.draw();
        EXPECT_TRUE(c.list->built) << c.line;
        EXPECT_TRUE(glIsList(c.list->id)) << c.line;
        const unsigned id = c.list->id;
        c.draw();
        EXPECT_EQ(c.list->id, id) << c.line;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.line;
    }
}

void grid_of_marker() {
    clip_plane.drag = kClipMove;   // while dragging: the grid alone
    draw_clip_plane();
    clip_plane.drag = kClipNoDrag;
}

TEST_F(SphereView, the_marker_of_a_zero_normal_stays_finite) {
    run("clipplane normal 0 0 1");
    // 20 grid lines each way.
    EXPECT_EQ(feedback(grid_of_marker).lines, 40);
    run("clipplane normal 0 0 0");
    const FeedbackCounts f = feedback(grid_of_marker);
    EXPECT_EQ(f.lines, 40);
    EXPECT_TRUE(f.finite);
    run("clipplane reset");
}

bool grey_image(const char*, std::vector<unsigned char>& pixels, int& width, int& height) {
    width = height = 4;
    pixels.resize(48);
    for (int k = 0; k < 48; k++) pixels[k] = static_cast<unsigned char>(k * 5);
    return true;
}

TEST_F(SphereView, the_sky_box_becomes_six_textures_and_its_bit) {
    const SkyBox saved = sky_box;
    const TextureImageReaders saved_readers = textures.readers;
    textures.readers.pnm = grey_image;
    sky_box.make_texture = nullptr;   // the real textures
    run("show +skybox");
    EXPECT_TRUE(sky_box.loaded);
    EXPECT_EQ(specials.flags, kSpecialSkyBox);
    for (unsigned id : sky_box.textures) EXPECT_TRUE(glIsTexture(id)) << id;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    sky_box = saved;
    textures.readers = saved_readers;
}

}  // namespace
