// The extras pass in a view window on a private X server: what it leaves
// on the attribute stack, and what it draws, counted with OpenGL's
// feedback mode.
#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/home.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/startup.h"
#include "render/scene.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"
#include "tests/render/recording_sink.h"
#include "tests/render/view_in_process.h"
#include "ui/windows.h"

using namespace drawing_test;

namespace {

std::unique_ptr<xtest::XServer> server;
bool ready = false;
bool gl_started = false;

}  // namespace

// As in the other in-process window tests: Mesa's allocations outlive the
// leak check. The one switch of the window-test program, for every test in
// it that opens the view in its own process.
extern "C" int __lsan_is_turned_off() { return view_test::in_process_gl_started ? 1 : 0; }

namespace {

int attribute_depth() {
    GLint depth = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    return depth;
}

// Triangles that OpenGL reports for what DRAW draws, with the whole scene
// in view and no face culled.
int feedback_polygons(void (*draw)()) { return view_test::feedback_polygons_in_box(draw, 20); }

class ExtrasView : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!view_test::open_view_in_process(server, gl_started)) return;
        fresh_drawing();
        find_Yarnwork_home();
        ready = true;
    }
    void SetUp() override {
        if (!ready) GTEST_SKIP() << "no X server (Xvfb) for the window tests";
        channels.graphics = 1;
        make_view_current();
        fresh_drawing();
        sink = default_sink;
        specials.flags = 0;
        set_3dop_defaults(0);
        extras_hooks = ExtrasHooks();
    }
    void TearDown() override { extras_hooks = ExtrasHooks(); }
};

// A drawer inside the pass that switches every extra off.
void clear_the_word() { specials.flags = 0; }

TEST_F(ExtrasView, the_lighting_push_is_popped_once_whatever_the_word_becomes) {
    const int depth = attribute_depth();
    ASSERT_TRUE(glIsEnabled(GL_LIGHTING));
    display_scene();
    EXPECT_EQ(attribute_depth(), depth);   // nothing pushed for no extra

    extras_hooks.worms = clear_the_word;
    for (int frame = 0; frame < 3; frame++) {
        specials.flags = kSpecialAxes | kSpecialWorms | kSpecialGrid;
        display_scene();
        EXPECT_EQ(attribute_depth(), depth) << "frame " << frame;
        EXPECT_EQ(extras_pass.lighting_pushes, 0);
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

void pass() { draw_specials(); }

TEST_F(ExtrasView, attitude_arrows_need_three_beads_and_a_long_step_leaves_one_orientation_arrow) {
    params.nsegments = 6;
    add_component({{0, 0, 0}, {1, 0, 0}}, false);
    specials.flags = kSpecialAttitude;
    EXPECT_EQ(feedback_polygons(pass), 0);
    end_extras_lighting();
    add_component({{0, 2, 0}, {1, 2, 0}, {3, 2.5, 0}}, false);
    EXPECT_EQ(feedback_polygons(pass), 6 * 3);   // one arrow: 6 shaft quads and 6 head triangles
    end_extras_lighting();

    // The shipped arrow is a triangle and a quad. A circle of 30 beads with a step of
    // 100 gets one arrow, at its fourth bead.
    fresh_drawing();
    sink = default_sink;
    add_component(circle_points(30), true);
    specials.flags = kSpecialOrientation;
    execute_line(std::string("3dop ostep 100"));
    EXPECT_EQ(feedback_polygons(pass), 3);
    execute_line(std::string("3dop ostep 10"));
    EXPECT_EQ(feedback_polygons(pass), 3 * 3);   // beads 3, 13 and 23
    end_extras_lighting();
}

TEST_F(ExtrasView, an_arrow_shape_outside_3_to_102_vertices_draws_no_arrows) {
    const std::string folder = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
    auto shape_file = [&](int n) {
        std::string name = folder + "/yw-arrow-" + std::to_string(getpid()) + "-" +
                           std::to_string(n) + ".txt";
        std::ofstream out(name);
        for (int k = 0; k < n; k++) out << k << " " << (k % 2) << " 0\n";
        return name;
    };
    add_component(circle_points(30), true);
    specials.flags = kSpecialOrientation;
    execute_line(std::string("3dop ostep 100"));
    draw_specials();   // the first pass loads the shipped shape
    end_extras_lighting();
    for (int n : {2, 103, 3, 102}) {
        const std::string name = shape_file(n);
        load_arrow_shape(name.c_str());
        const bool accepted = n == 3 || n == 102;
        EXPECT_EQ(extras_pass.arrow_list != 0, accepted) << n << " vertices";
        EXPECT_EQ(feedback_polygons(pass), accepted ? n - 2 : 0) << n << " vertices";
        end_extras_lighting();
        std::remove(name.c_str());
    }
}

}  // namespace
