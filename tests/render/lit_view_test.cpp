// The view window's OpenGL set-up on a private X server: a test sphere
// drawn in the scene slot takes the current material and lights, the
// silhouette pass outlines it in black, and rich text leaves the attribute
// stack as it found it.
#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render/scene.h"
#include "core/interpreter.h"
#include "render/extras.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/startup.h"
#include "render/geometry_sink.h"
#include "render/lighting.h"
#include "render/materials.h"
#include "tests/render/recording_sink.h"
#include "tests/render/view_in_process.h"
#include "tests/ui/x_session.h"
#include "ui/text.h"
#include "ui/windows.h"

using namespace drawing_test;

namespace {

std::unique_ptr<xtest::XServer> server;
bool ready = false;
bool gl_started = false;

}  // namespace

// Mesa keeps allocations until exit and unloads its driver before the leak
// check could name it, and the check's thread tracer does not survive the
// renderer's threads: a test process that started OpenGL skips the check.
extern "C" int __lsan_is_turned_off() { return gl_started || view_test::in_process_gl_started ? 1 : 0; }

namespace {

struct Rgb {
    int r, g, b;
};

// Mesa's software swap copies the back buffer to the window and keeps it,
// so the frame just shown can be read back from there.
Rgb pixel(int x, int y) {
    unsigned char p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// The frame scales the scene by `scale`; the sphere keeps the same size on
// screen whatever that is.
void draw_test_sphere() {
    call_display_list(0);
    glutSolidSphere(1.5 / params.scale, 48, 48);
}

void frame() {
    display_scene();
    glFinish();
}

class LitView : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Let the window be mapped and exposed before pixels are read back.
        ready = view_test::open_view_in_process(server, gl_started);
    }
    void SetUp() override {
        if (!ready) GTEST_SKIP() << "no X server (Xvfb) for the window tests";
        channels.graphics = 1;
        make_view_current();
        materials.records[0] = MaterialState().records[0];
        material_compile(0, materials.records[0]);
        set_silhouette(0);
        lights_reset();
        scene.scene_slot = draw_test_sphere;
        centre_x = windows.records[0].width / 2;
        centre_y = windows.records[0].height / 2;
    }
    void TearDown() override { scene.scene_slot = draw_knot; }
    int centre_x = 0, centre_y = 0;
};

TEST_F(LitView, the_sphere_is_lit_in_the_material_colour_over_the_background) {
    frame();
    Rgb corner = pixel(5, 5);

    EXPECT_EQ(corner.r, 0x44);
    EXPECT_EQ(corner.g, 0x44);
    EXPECT_EQ(corner.b, 0x44);
    Rgb side = pixel(centre_x - 70, centre_y);   // away from the highlight
    EXPECT_GT(side.b, side.r + 60) << side.r << " " << side.g << " " << side.b;

    testing::internal::CaptureStdout();
    set_material("smooth", "d", 4, 1, 0, 0);
    testing::internal::GetCapturedStdout();
    frame();
    Rgb red = pixel(centre_x - 70, centre_y);
    EXPECT_GT(red.r, red.b + 60) << red.r << " " << red.g << " " << red.b;

    light_switch(0, 0);
    frame();
    Rgb dark = pixel(centre_x - 70, centre_y);
    EXPECT_LT(dark.r + dark.g + dark.b, (red.r + red.g + red.b) / 4);
}

TEST_F(LitView, the_silhouette_pass_outlines_in_black) {
    auto black_on_centre_row = [&] {
        int count = 0;
        for (int x = 0; x < centre_x; x++) {
            Rgb p = pixel(x, centre_y);
            if (p.r + p.g + p.b < 30) count++;
        }
        return count;
    };
    frame();
    EXPECT_EQ(black_on_centre_row(), 0);
    set_silhouette(1);
    frame();

    EXPECT_GE(black_on_centre_row(), 2);
}

using view_test::feedback_polygons;

// The display pass emits the same quads to OpenGL as to a recording sink:
// the OpenGL sinks drop and add nothing.
TEST_F(LitView, the_opengl_sink_draws_every_quad_the_pass_emits) {
    fresh_drawing();
    channels.graphics = 1;
    add_component(trefoil_points(40), true);
    draw_knot();
    size_t recorded = recorder.quads.size();
    ASSERT_GT(recorded, 100u);

    sink = default_sink;
    glDisable(GL_CULL_FACE);   // a culled back face would not be reported
    glPushMatrix();
    glScaled(params.scale, params.scale, params.scale);   // the whole knot in view
    // OpenGL may report a quad as more than one polygon: count one first.
    int per_quad = feedback_polygons([] {
        const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const double normal[3] = {0, 0, 1};
        sink.begin_quad();
        for (const auto& c : corners) {
            sink.normal(normal);
            sink.vertex(c);
        }
        sink.end_quad();
    });
    int drawn = feedback_polygons(draw_knot);
    glPopMatrix();
    glEnable(GL_CULL_FACE);
    ASSERT_GE(per_quad, 1);
    EXPECT_EQ(drawn, static_cast<int>(recorded) * per_quad);
}

TEST_F(LitView, rich_text_pops_every_attribute_it_pushed) {
    glMatrixMode(GL_MODELVIEW);
    const char* cases[] = {"x^{2}", "a_i", "a_{i", "{open", "^^x", "}}", "`^`", "a`", "x^{2}y_3"};
    double position[3] = {0, 0, 0};
    for (const char* text : cases) {
        GLint before = -1, after = -1;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &before);
        draw_rich_text(text, 1, position);
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &after);
        EXPECT_EQ(after, before) << text;
        EXPECT_EQ(text_fonts.script, 0) << text;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << text;
    }
}

TEST_F(LitView, text_after_a_script_starts_where_the_script_began) {
    double position[3] = {0, 0, 0};
    GLfloat plain[4], scripted[4];
    draw_rich_text("x", 1, position);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, plain);
    draw_rich_text("x^{2}", 1, position);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, scripted);
    EXPECT_FLOAT_EQ(scripted[0], plain[0]);
    EXPECT_FLOAT_EQ(scripted[1], plain[1]);
    EXPECT_EQ(text_width(GLUT_BITMAP_HELVETICA_12, ""), 0);
    EXPECT_EQ(text_width(GLUT_BITMAP_9_BY_15, "MM"), 18);
}

// A star polygon {101/50} crosses itself 4949 times: the tessellator asks
// for a new point at every crossing, far more than a fixed store of 1023
// would hold. The projection is drawn from the pass's own store; the beads'
// previous positions, which the sketch drag keeps, stay as they were.
TEST_F(LitView, the_filled_projection_keeps_every_new_point_and_the_previous_positions) {
    fresh_drawing();
    channels.graphics = 1;
    std::vector<P3> star;
    for (int i = 0; i < 101; i++) {
        double t = 2 * M_PI * ((i * 50) % 101) / 101;
        star.push_back({4 * std::cos(t), 4 * std::sin(t), 0.01 * i});
    }
    add_component(star, true);
    for (int b = 0; b < arena.bead_count; b++)
        for (int k = 0; k < 3; k++) arena.bead_prev_pos[b][k] = 7;
    sink = default_sink;
    draw_state.show_flags = kShowFilledProjection;
    scene.scene_slot = draw_knot;
    testing::internal::CaptureStdout();
    execute_line(std::string("tess offset 0 0 0"));
    testing::internal::GetCapturedStdout();
    frame();
    for (int b = 0; b < arena.bead_count; b++)
        for (int k = 0; k < 3; k++) ASSERT_EQ(arena.bead_prev_pos[b][k], 7) << b;
    EXPECT_TRUE(extras.tess.combined.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Odd winding: the ring just inside the star's points is covered once,
    // and drawn in the fill colour, black.
    int black = 0;
    for (int x = 0; x < centre_x; x++) {
        Rgb p = pixel(x, centre_y);
        if (p.r + p.g + p.b == 0) black++;
    }
    EXPECT_GT(black, 10);
    draw_state.show_flags = kShowSmoothTubes;
}

}  // namespace
