// The 4-D model with a view window: the rotation composed on the graphics
// library's matrix stack, the suspension (built only with graphics), the
// spin-plane marker of the display extras, and the twist preview, in the
// test process on a private X server; then `tscheck` in the program's own
// main loop.
#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "models/fourd.h"
#include "render/scene.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"
#include "tests/models/fourd_fixture.h"
#include "tests/render/view_in_process.h"
#include "tests/ui/x_session.h"
#include "ui/interaction.h"
#include "ui/windows.h"

namespace {

std::unique_ptr<xtest::XServer> server;
bool ready = false;
bool gl_started = false;

}  // namespace

// The leak check is switched off (Mesa's allocations outlive it) by the
// window-test program's one switch, which `open_view_in_process` sets.

namespace {

using namespace fourd_test;

std::string run_windowed(const std::string& line) { return run(line, true); }

class FourDView : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!view_test::open_view_in_process(server, gl_started)) return;
        find_Yarnwork_home();
        ready = true;
    }
    void SetUp() override {
        if (!ready) GTEST_SKIP() << "no X server (Xvfb) for the window tests";
        channels.graphics = 1;
        make_view_current();
        fresh_model();
        sink = default_sink;
        specials.flags = 0;
        extras_hooks.spin_plane_update = spin_plane_update;
    }
    void TearDown() override {
        spin4d = Spin4dState{};
        draw_state = DrawState{};
        sink = default_sink;
        specials.flags = 0;
    }
};

TEST_F(FourDView, the_matrix_stack_and_the_software_accumulator_compose_the_same_rotation) {
    const struct {
        double degrees[3];
        double tolerance;
    } cases[] = {
        // Quarter turns have entries the library's single-precision stack
        // holds exactly ...
        {{90, 180, 270}, 1e-12},
        {{0, 90, 0}, 1e-12},
        {{270, 270, 90}, 1e-12},
        // ... any other angle agrees to the stack's precision.
        {{17, 250, 333}, 1e-6},
        {{1, 2, 3}, 1e-6},
    };
    spin4d.plane[1][0] = 8;   // planes that share axes, so the order matters
    spin4d.plane[1][1] = 2;
    double before[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    for (const auto& c : cases) {
        for (int k = 0; k < 3; k++) spin4d.theta[k] = c.degrees[k] * M_PI / 180;
        compose_4d_rotation_software();
        double software[16];
        std::memcpy(software, spin4d.rotation, sizeof software);
        std::memset(spin4d.rotation, 0, sizeof spin4d.rotation);
        compose_4d_rotation();   // with graphics: the matrix stack
        for (int i = 0; i < 16; i++)
            EXPECT_NEAR(spin4d.rotation[i], software[i], c.tolerance)
                << c.degrees[0] << " " << c.degrees[1] << " " << c.degrees[2] << " entry " << i;
    }
    double after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; i++) EXPECT_EQ(after[i], before[i]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FourDView, the_scene_draws_its_polytope_and_axes_and_leaves_lighting_on) {
    add_component(drawing_test::trefoil_points(24), true);
    run_windowed("splane 0 5");
    run_windowed("spin 10 20 30");
    polytope_cache = PolytopeCache{};
    run_windowed("4doptions display scap 0");
    for (int mode : {0, 1, 4, 10}) {
        params.p4dsm = mode;
        params.p4dscm = 2;
        glDisable(GL_LIGHTING);
        draw_4d_scene();
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << mode;
    }
    EXPECT_TRUE(polytope_cache.loaded);   // found through the read path
    EXPECT_EQ(polytope_cache.vertices.size(), 5u);
    display_scene();
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    std::vector<unsigned char> p(static_cast<size_t>(view[2]) * view[3] * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);   // rows of 3-byte pixels, unpadded
    glReadPixels(0, 0, view[2], view[3], GL_RGB, GL_UNSIGNED_BYTE, p.data());
    long differing = 0;
    for (size_t i = 3; i < p.size(); i += 3) differing += p[i] != p[0] || p[i + 1] != p[1] || p[i + 2] != p[2];
    EXPECT_GT(differing, 500);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FourDView, the_suspension_is_built_with_graphics) {
    add_component(drawing_test::trefoil_points(24), true);
    EXPECT_EQ(run_windowed("suspend 30 0 60"), "");
    ASSERT_EQ(spin4d.suspension_valid, 1);
    EXPECT_EQ(spin4d.mode, 1);
    EXPECT_EQ(draw_state.show_flags, kShowFourD);
    ASSERT_EQ(spin4d.suspension.size(), 24u);
    const double top[4] = {0, 0, 0, params.p4dw};
    double apex[3];
    project_4d_to_3d(apex, top);
    for (int k = 0; k < 3; k++) EXPECT_NEAR(spin4d.apex_plus[k], apex[k], 1e-6);
    for (int i = 0; i < 24; i++) {
        const Segment4d& r = spin4d.suspension[i];
        const double* x = arena.bead_pos[(i + 1) % 24];
        const double q4[4] = {x[0], x[1], x[2], 0};
        double q[3];
        project_4d_to_3d(q, q4);
        for (int k = 0; k < 3; k++) EXPECT_NEAR(r.q[k], q[k], 1e-6) << i;
        // Unit normals, at right angles to the triangles' edges.
        Vec3 edge, rise;
        vec3_sub(edge, r.q, r.p);
        vec3_sub(rise, spin4d.apex_plus, r.p);
        EXPECT_NEAR(vec3_length(r.upper_normal), 1, 1e-9);
        EXPECT_NEAR(vec3_dot(r.upper_normal, edge), 0, 1e-6);
        EXPECT_NEAR(vec3_dot(r.upper_normal, rise), 0, 1e-6);
        EXPECT_NEAR(vec3_dot(r.upper_back, r.upper_normal), -1, 1e-9);
        vec3_sub(rise, spin4d.apex_minus, r.q);
        EXPECT_NEAR(vec3_dot(r.lower_normal, rise), 0, 1e-6);
    }
    // Spinning afterwards takes the place of the suspension.
    run_windowed("spin");
    EXPECT_EQ(spin4d.suspension_valid, 0);
    EXPECT_EQ(spin4d.spun_valid, 1);
}

// Triangles that OpenGL reports for what DRAW draws, with everything in view.
int feedback_triangles(void (*draw)()) { return view_test::feedback_polygons_in_box(draw, 40); }

TEST_F(FourDView, the_display_extras_put_the_spin_plane_through_its_beads_and_draw_its_marker) {
    add_component(drawing_test::trefoil_points(30), true);
    params.nsegments = 6;
    EXPECT_EQ(run_windowed("splane 4 19"), "");
    // With graphics the plane waits for the next frame's extras.
    EXPECT_EQ(spin4d.positioned, 0);
    EXPECT_TRUE(specials.flags & kSpecialSpin);
    // The square and three arrows of six shaft quads and six head triangles.
    EXPECT_EQ(feedback_triangles([] { draw_specials(); }), 2 + 3 * (6 * 2 + 6));
    end_extras_lighting();
    EXPECT_EQ(spin4d.positioned, 1);
    Vec3 d;
    for (int b : {4, 19}) {
        vec3_sub(d, arena.bead_pos[b], spin4d.spin_point);
        EXPECT_NEAR(vec3_dot(d, spin4d.e3), 0, 1e-12);
    }
    // While the 4-D scene is shown the plane stays where it is.
    run_windowed("spin");
    EXPECT_EQ(spin4d.records, 15 * 30);
    spin4d.positioned = 0;
    EXPECT_EQ(feedback_triangles([] { draw_specials(); }), 0);
    end_extras_lighting();
    EXPECT_EQ(spin4d.positioned, 0);
}

TEST_F(FourDView, the_twist_preview_turns_the_arc_and_puts_every_bead_back_bit_for_bit) {
    add_component(drawing_test::trefoil_points(30), true);
    run_windowed("splane 0 15");
    draw_specials();   // positions the plane
    end_extras_lighting();
    params.tsn = 2;
    params.tsba = 3;
    params.tsbb = 12;
    std::vector<double> before(&arena.bead_pos[0][0], &arena.bead_pos[30][0]);
    EXPECT_EQ(run_windowed("tscheck 0.4"), "\n\n *** Twisting ... (wait until done)\n\n");
    ASSERT_EQ(spin4d.preview_running, 1);
    EXPECT_EQ(spin4d.preview_seconds, 0.4);
    bool moved = false;
    std::string done;
    const double start = elapsed_time();
    while (spin4d.preview_running && elapsed_time() - start < 5) {
        done = shown([] { twist_check_step(); }, true);
        for (int b = 0; b < 30; b++)
            for (int k = 0; k < 3; k++) {
                const double now = arena.bead_pos[b][k], was = before[b * 3 + k];
                if (b < 3 || b >= 12) {
                    EXPECT_EQ(now, was) << "bead " << b << " outside the bounds moved";
                }
                if (now != was) moved = true;
            }
        xtest::pause_ms(20);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(done, "\n *** Done twisting!\n\n");
    EXPECT_EQ(std::memcmp(before.data(), &arena.bead_pos[0][0], before.size() * sizeof(double)), 0);
    // Bounds outside the knot are refused: nothing moves, nothing runs.
    params.tsbb = 30;
    EXPECT_EQ(run_windowed("tscheck"),
              " *** tsba and tsbb must be bead numbers from 0 to 29.  You'll get ordinary spinning.\n");
    EXPECT_EQ(spin4d.preview_running, 0);
}

TEST_F(FourDView, the_movie_toggle_installs_and_clears_the_spin_idle_command) {
    three_bead_knot();
    spin4d.movie_on = 1;
    spin4d.positioned = 1;
    EXPECT_EQ(shown([] { spin4d_toggle_from_panel(); }, true),
              "\n\n *** Adjust the three `inc' sliders to non-zero values.\n\n");
    spin4d.increment[0] = 1.5;
    spin4d.increment[2] = -20;
    shown([] { spin4d_toggle_from_panel(); }, true);
    EXPECT_TRUE(interaction.has_idle_command);
    EXPECT_EQ(interaction.idle_command, "spin tincr 1.500000 0.000000 -20.000000");
    EXPECT_EQ(run_windowed("if idling then \"echo idling\" else \"echo not\""), "idling\n");
    EXPECT_EQ(spin4d.mode, 2);   // "spin tincr 0 0 0" restarted the clock and spun
    EXPECT_NEAR(spin4d.last_tincr, elapsed_time(), 1.0);
    spin4d.movie_on = 0;
    shown([] { spin4d_toggle_from_panel(); }, true);
    EXPECT_FALSE(interaction.has_idle_command);
    EXPECT_EQ(run_windowed("if idling then \"echo idling\" else \"echo not\""), "not\n");
}

// The program itself: `tscheck` animates in the main loop's idle calls, and
// when it is done every bead is back where it was.
class FourDSession : public xtest::SessionTest {};

TEST_F(FourDSession, tscheck_runs_in_the_main_loop_and_puts_the_beads_back) {
    xtest::Program yw(server);
    yw.write_file("start.yws",
                  "torus 2 3 40\n"
                  "coords before.txt\n"
                  "splane 0 20\n"
                  "tsn = 1\n"
                  "tsba = 4\n"
                  "tsbb = 16\n"
                  "tfunc 0.3 tscheck\n"
                  "tfunc 1.3 \"coords during.txt\"\n"
                  "tfunc 3.3 \"coords after.txt\"\n"
                  "tfunc 3.6 \"exit force\"\n");
    ASSERT_TRUE(yw.start({"-nopanel", "-nomonitor", "-start", "<start.yws"}));
    EXPECT_EQ(yw.wait_exit(20000), 0) << yw.errors();
    const std::string out = yw.output();
    EXPECT_NE(out.find(" *** Twisting ... (wait until done)"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** Done twisting!"), std::string::npos) << out;
    const std::string before = xtest::read_file(yw.folder() + "/before.txt");
    ASSERT_FALSE(before.empty());
    EXPECT_NE(xtest::read_file(yw.folder() + "/during.txt"), before);
    EXPECT_EQ(xtest::read_file(yw.folder() + "/after.txt"), before);
}

}  // namespace
