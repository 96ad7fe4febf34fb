// The utility sphere's command words and panel callback, the backdrop's
// corners, the sky box's loading with its readers replaced, and the clip
// plane's words and mouse handling with the view's services replaced.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/view_hooks.h"
#include "model/display_link.h"
#include "model/utility_sphere.h"
#include "model/view_rotation.h"
#include "render/scene.h"
#include "render/textures.h"
#include "scene/backdrop.h"
#include "scene/clip_plane.h"
#include "scene/specials.h"
#include "scene/sphere.h"
#include "tests/scene/window_stand_in.h"
#include "tests/shown_output.h"

namespace {

// The settings under test are globals that outlive a test, so SetUp puts the parameters, the
// extras word, the 3-D options and the sphere back each time. The backdrop, the sky box and the
// image readers are not reset here; a test that changes them has to save and restore them itself.
struct SceneObjectsTest : testing::Test {
    static void SetUpTestSuite() { init_commands(); }
    void SetUp() override {
        param_set_defaults();
        specials.flags = 0;
        set_3dop_defaults(0);
        utility_sphere_defaults();
    }
    static std::string run(const std::string& line) { return shown([&] { execute_line(line); }); }
};

TEST_F(SceneObjectsTest, sphere_words_set_style_level_and_circles_with_their_limits) {
    struct Case {
        const char* line;
        uint32_t style;
        int level, latitudes, longitudes;
        double start;
    };
    // The fields a line does not mention show the defaults: level 2, 9 latitudes, 20 longitudes,
    // start 10. Circle counts below 1 are raised to 1, and levels are held to 0..7, so 9 becomes 7
    // and -3 becomes 0.
    const Case cases[] = {
        {"sphere cheapo 0", kSphereCheapo, 2, 1, 20, 10},
        {"sphere cheapo 1 0", kSphereCheapo, 2, 1, 1, 10},
        {"sphere c 5 7 30", kSphereCheapo, 2, 5, 7, 30},
        {"sphere icos 9", kSphereIcos, 7, 9, 20, 10},
        {"sphere i -3", kSphereIcos, 0, 9, 20, 10},
        {"sphere luxo 4", kSphereLuxo, 4, 9, 20, 10},
        {"sphere luxo", kSphereLuxo, 2, 9, 20, 10},   // no level: the level stays
    };
    for (const Case& c : cases) {
        // Without this reset the circles set by one line would show up in the expected values of
        // the next.
        utility_sphere_defaults();
        run(c.line);
        const SphereDisplay& s = sphere_display;
        EXPECT_EQ(s.style, c.style) << c.line;
        EXPECT_EQ(s.level, c.level) << c.line;
        EXPECT_EQ(s.latitudes, c.latitudes) << c.line;
        EXPECT_EQ(s.longitudes, c.longitudes) << c.line;
        EXPECT_EQ(s.colatitude_start, c.start) << c.line;
    }
    // A style word also selects the function that draws the wire form, not just the style value.
    run("sphere cheapo");
    EXPECT_EQ(sphere_display.wire, sphere_draw_cheapo);
    run("sphere icos");
    EXPECT_EQ(sphere_display.wire, sphere_draw_icos);
    // One latitude is one circle: no step to divide by.
    EXPECT_EQ(sphere_colatitude_step(1, 10), 0.0);
    // The first and last circles lie 10 degrees from the poles, so nine circles have eight gaps:
    // (180 - 2 * 10) / 8 = 20.
    EXPECT_EQ(sphere_colatitude_step(9, 10), 20.0);
}

TEST_F(SceneObjectsTest, sphere_numbers_by_count_and_the_report_at_verbose_2) {
    // The report line is printed at verbose 2; at verbose 1, further down, the same kind of
    // command prints nothing.
    params.verbose = 2;
    // The lines build on each other. One number is the radius, three are the centre, and four are
    // the radius and then the centre.
    EXPECT_EQ(run("sphere 3"), "Utility sphere of radius 3.00 at (0.00, 0.00, 0.00) off\n");
    EXPECT_EQ(run("sphere 1 2 3"), "Utility sphere of radius 3.00 at (1.00, 2.00, 3.00) off\n");
    // Two numbers are x and y, and z goes back to 0 although the line before had set it to 3. The
    // radius stays.
    EXPECT_EQ(run("sphere 4 5"), "Utility sphere of radius 3.00 at (4.00, 5.00, 0.00) off\n");
    EXPECT_EQ(run("sphere 2 1 2 3"), "Utility sphere of radius 2.00 at (1.00, 2.00, 3.00) off\n");
    // Five numbers fit no form: the report still comes, with the old values.
    EXPECT_EQ(run("sphere 9 9 9 9 9"), "Utility sphere of radius 2.00 at (1.00, 2.00, 3.00) off\n");
    EXPECT_EQ(run("sphere on"), "Utility sphere of radius 2.00 at (1.00, 2.00, 3.00) on\n");
    EXPECT_EQ(specials.flags, kSpecialSphere);
    // The command keeps the panel's checkbox value in step with the sphere's bit in the extras
    // word, both when it is switched on and when it is toggled off.
    EXPECT_EQ(sphere_display.panel_shown, 1u);
    run("sphere toggle");
    EXPECT_EQ(specials.flags, 0u);
    EXPECT_EQ(sphere_display.panel_shown, 0u);
    // A word that is neither a keyword nor a number changes nothing.
    EXPECT_EQ(run("sphere big"), " *** unknown option `big'\n");
    // The bad second word is found before the 3 is stored, so the radius is still 2.
    EXPECT_EQ(run("sphere 3 big"), " *** unknown option `big'\n");
    EXPECT_EQ(utility_sphere.radius, 2.0);
    EXPECT_EQ(run("sphere eobj"), "will write vertices\n");
    EXPECT_TRUE(sphere_display.write_vertices);
    EXPECT_EQ(run("sphere reset"), "Utility sphere of radius 6.00 at (0.00, 0.00, 0.00) off\n");
    params.verbose = 1;
    EXPECT_EQ(run("sphere 2"), "");
    run("sphere colour x102030 0.5");   // packed: red 0x30, green 0x20, blue 0x10
    // The opacity goes into the top byte: 0.5 * 255 = 127.5 is rounded up to 0x80. With no opacity
    // given the byte is 0xFF.
    EXPECT_EQ(specials.colus, 0x80102030u);
    run("sphere colour x102030");
    EXPECT_EQ(specials.colus, 0xFF102030u);
}

TEST_F(SceneObjectsTest, defaults_rebuild_only_the_lists_whose_settings_change) {
    SphereDisplay& s = sphere_display;
    // The built flags are set by hand, with nothing drawn. The defaults are already in force, so
    // the call below changes no setting and has to leave the flags alone.
    s.cheapo.built = s.luxo.built = s.icos.built = true;
    utility_sphere_defaults();
    EXPECT_TRUE(s.cheapo.built && s.luxo.built && s.icos.built);
    run("sphere cheapo 4");
    run("sphere luxo 3");
    // The commands above may have cleared flags themselves; setting them again means that a false
    // below comes from the defaults call. It takes the latitudes from 4 to 9, which concerns the
    // cheapo list, and the level from 3 to 2, which concerns luxo and icos.
    s.cheapo.built = s.luxo.built = s.icos.built = true;
    utility_sphere_defaults();
    EXPECT_FALSE(s.cheapo.built);
    EXPECT_FALSE(s.luxo.built);
    EXPECT_FALSE(s.icos.built);
    EXPECT_EQ(s.style, kSphereCheapo);
    // The solid form has its own drawing function, which is the luxo one even while the style is
    // cheapo.
    EXPECT_EQ(s.solid, sphere_draw_luxo);
}

TEST_F(SceneObjectsTest, a_point_on_the_sphere_is_outside) {
    run("sphere 2 1 0 0");
    // The sphere has radius 2 about (1, 0, 0), so the distances are 0, 1.999, 2, 2 and 2.5. The
    // comparison is strict: exactly 2 counts as outside.
    const double points[][3] = {{1, 0, 0}, {2.999, 0, 0}, {3, 0, 0}, {1, 2, 0}, {1, 0, -2.5}};
    const bool inside[] = {true, true, false, false, false};
    for (int k = 0; k < 5; k++) EXPECT_EQ(inside_utility_sphere(points[k]), inside[k]) << k;
}

TEST_F(SceneObjectsTest, the_panel_callback_shows_the_sphere_and_follows_style_and_level) {
    SphereDisplay& s = sphere_display;
    // These copies hold the style and level the callback last acted on. Made equal to the current
    // values, they let the first call switch the sphere on without marking a list for rebuilding.
    s.panel_style = s.style;
    s.panel_level = s.level;
    s.cheapo.built = s.luxo.built = s.icos.built = true;
    s.panel_shown = 1;
    sphere_panel_changed();
    EXPECT_EQ(specials.flags & kSpecialSphere, kSpecialSphere);
    EXPECT_TRUE(s.luxo.built);
    s.style = kSphereIcos;   // the radio
    s.level = 9;             // the refine slider, past its range
    sphere_panel_changed();
    EXPECT_EQ(s.wire, sphere_draw_icos);
    // The callback limits the level to 7 like the command does, and the change from 2 drops both
    // lists that depend on it.
    EXPECT_EQ(s.level, 7);
    EXPECT_FALSE(s.luxo.built);
    EXPECT_FALSE(s.icos.built);
    EXPECT_EQ(s.panel_style, kSphereIcos);
    s.panel_shown = 0;
    sphere_panel_changed();
    EXPECT_EQ(specials.flags & kSpecialSphere, 0u);
}

TEST_F(SceneObjectsTest, drop_checks_the_corner_and_the_option_before_it_changes_anything) {
    const Backdrop before = backdrop;
    struct Case {
        const char* line;
        const char* output;
    };
    // The second letter names the corner, a to d, and is checked first: `xa' passes that check and
    // then fails on its option x. `ca' has a valid corner and option but lacks its colour. The
    // last two lines are accepted in silence and change nothing.
    const Case refused[] = {
        {"drop pe 1 2 3", " *** Bad value for index.\n"},
        {"drop cz red", " *** Bad value for index.\n"},
        {"drop p 1 2 3", " *** Bad value for index.\n"},
        {"drop", " *** Bad value for index.\n"},
        {"drop xa red", " *** Unknown option.\n"},
        {"drop ca", " *** drop needs a colour\n"},
        {"drop all", ""},
        {"drop a", ""},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(run(c.line), c.output) << c.line;
        // Comparing the whole object catches a write to any corner or colour, not just to the one
        // the line names.
        EXPECT_EQ(std::memcmp(&backdrop, &before, sizeof backdrop), 0) << c.line;
    }
    run("drop ca x102030");
    EXPECT_EQ(backdrop.colours[0], 0xFF102030u);
    run("drop pd 1 2 3");
    // Corner d is index 3, and element 1 is the y of 1 2 3.
    EXPECT_EQ(backdrop.corners[3][1], 2.0);
    backdrop = before;
}

// The six images: every read but the one named fails.
std::vector<std::string> reads;
int textures_made = 0;
// The name of the image whose read fails; while it is null, each read succeeds.
const char* missing = nullptr;

bool fake_read(const char* name, std::vector<unsigned char>& pixels, int& width, int& height) {
    reads.push_back(name);
    if (missing && std::strcmp(name, missing) == 0) return false;
    width = height = 2;
    // Two by two pixels of three bytes each make 12.
    pixels.assign(12, 0);
    return true;
}

unsigned fake_texture(const unsigned char*, int width, int height) {
    EXPECT_EQ(width * height, 4);
    // The counter doubles as the texture's name, so a name tells how many textures had been made
    // up to then.
    return static_cast<unsigned>(++textures_made);
}

TEST_F(SceneObjectsTest, a_sky_box_with_an_image_missing_keeps_its_textures_and_sets_no_bit) {
    const SkyBox saved = sky_box;
    const TextureImageReaders saved_readers = textures.readers;
    // The image readers read the six files through the read path; the
    // first one missing ends the load.
    EXPECT_EQ(run("show +skybox"), " *** can't open file `up.ppm'\n");
    EXPECT_EQ(specials.flags, 0u);

    textures.readers.pnm = fake_read;
    sky_box.make_texture = fake_texture;
    missing = "rt.ppm";
    reads.clear();
    textures_made = 0;
    // Another bit is set first, to show that a failed load leaves the rest of the extras word
    // alone.
    run("show +grid");
    run("show +skybox");
    EXPECT_EQ(reads, (std::vector<std::string>{"up.ppm", "dn.ppm", "bk.ppm", "ft.ppm", "lf.ppm",
                                               "rt.ppm"}));
    // Each image becomes a texture before the next is read, so five exist when the sixth read
    // fails.
    EXPECT_EQ(textures_made, 5);
    EXPECT_FALSE(sky_box.loaded);
    EXPECT_EQ(specials.flags, kSpecialGrid);
    missing = "up.ppm";
    reads.clear();
    run("show +skybox");
    EXPECT_EQ(reads.size(), 1u);   // the first failure ends the load
    missing = nullptr;
    run("show +skybox");
    EXPECT_TRUE(sky_box.loaded);
    EXPECT_EQ(specials.flags, kSpecialGrid | kSpecialSkyBox);
    // Five textures came from the first attempt, none from the second and six from the third, so
    // the last one is number 11. A retry thus starts again from the first image and does not
    // resume at the missing one.
    EXPECT_EQ(sky_box.textures[5], 11u);
    EXPECT_TRUE(sky_box.pixels.empty());
    sky_box = saved;
    textures.readers = saved_readers;
}

// The clip plane with the view's services replaced: the window is the
// model's x and y scaled by 10 around (400, 300), depth 0.5, 600 high.
struct ClipPlaneTest : SceneObjectsTest {
    void SetUp() override {
        SceneObjectsTest::SetUp();
        window.install();
        // This mapping and the next are exact inverses: the model point (2, 1, 0) goes to (420,
        // 310, 0.5) and back. Expected positions can therefore be worked out by hand.
        display_link.project_to_window = [](const double* p, double* w) {
            w[0] = 400 + 10 * p[0];
            w[1] = 300 + 10 * p[1];
            w[2] = 0.5 + p[2];
        };
        display_link.window_to_world = [](const double* w, double* p) {
            p[0] = (w[0] - 400) / 10;
            p[1] = (w[1] - 300) / 10;
            p[2] = w[2] - 0.5;
        };
        clip_plane = ClipPlane();
        // The frame and the equation are derived from the point and the normal, so they have to be
        // recomputed whenever the plane is replaced as a whole.
        clip_plane_frame();
        events.clear();
        clip_plane_hooks = ClipPlaneHooks();
        clip_plane_hooks.view_mouse = [](int, int, int x, int y) {
            events.push_back("view press " + std::to_string(x) + " " + std::to_string(y));
        };
        clip_plane_hooks.view_motion = [](int x, int y) {
            events.push_back("view motion " + std::to_string(x) + " " + std::to_string(y));
        };
        // The trackball turns its matrix by a quarter turn about the screen's x.
        clip_plane_hooks.trackball_begin = [](double cx, double cy, double* m, int, int, int) {
            events.push_back("trackball at " + std::to_string(static_cast<int>(cx)) + " " +
                             std::to_string(static_cast<int>(cy)));
            // The matrix is kept by address, so the drag below turns the caller's own matrix. A
            // drag therefore needs a begin before it.
            turned = m;
        };
        clip_plane_hooks.trackball_drag = [](int, int) {
            const double quarter[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
            double out[16];
            for (int c = 0; c < 4; c++)
                for (int r = 0; r < 4; r++) {
                    // The matrices are stored by columns, and this forms quarter * turned, which
                    // takes y to z and z to -y. The result is collected in a separate array
                    // because the old elements are still being read.
                    out[4 * c + r] = 0;
                    for (int k = 0; k < 4; k++) out[4 * c + r] += quarter[4 * k + r] * turned[4 * c + k];
                }
            std::memcpy(turned, out, sizeof out);
        };
    }
    void TearDown() override {
        window.restore();
        clip_plane_hooks = ClipPlaneHooks();
        scene.clip_plane = 0;
        clip_plane = ClipPlane();
        clip_plane_frame();
    }
    static std::string run(const std::string& line) {
        return shown([&] { execute_line(line); }, true);
    }
    // The hooks are lambdas without captures and cannot reach the fixture object, so what they
    // record has to be static.
    static inline std::vector<std::string> events;
    static inline double* turned = nullptr;
    WindowStandIn window;
};

TEST_F(ClipPlaneTest, words_report_flip_normalise_and_keep_a_zero_normal_finite) {
    EXPECT_EQ(run("clipplane"),
              "clipplane point 0.000000 0.000000 0.000000\nclipplane normal  0.000000 0.000000 1.000000\n");
    EXPECT_EQ(run("clipplane sideways"), " *** unknown option `sideways'\n");
    run("clipplane point 1 2 3");
    run("clipplane normal 0 3 4");
    // The given normal has length 5, so it is stored as (0, 0.6, 0.8). The equation's last term is
    // -(P . N) = -(1.2 + 2.4) = -3.6.
    EXPECT_DOUBLE_EQ(clip_plane.normal[1], 0.6);
    EXPECT_DOUBLE_EQ(clip_plane.equation[3], -(2 * 0.6 + 3 * 0.8));
    run("clipplane flip");
    run("clipplane flip");
    EXPECT_DOUBLE_EQ(clip_plane.normal[2], 0.8);
    // The frame's columns v, u, N: orthonormal and right-handed.
    const double* f = clip_plane.frame;
    // The frame is a 4 by 4 matrix stored by columns, so v starts at 0, u at 4 and N at 8; v x u
    // has to give N.
    double cross[3] = {f[1] * f[6] - f[2] * f[5], f[2] * f[4] - f[0] * f[6], f[0] * f[5] - f[1] * f[4]};
    for (int k = 0; k < 3; k++) EXPECT_NEAR(cross[k], f[8 + k], 1e-12);
    run("clipplane random");
    EXPECT_NEAR(std::hypot(clip_plane.normal[0], clip_plane.normal[1], clip_plane.normal[2]), 1, 1e-12);
    // A zero normal has no length to divide by. It is kept as zero, and the frame falls back on
    // fixed axes instead of filling with NaN.
    run("clipplane normal 0 0 0");
    for (int k = 0; k < 4; k++) EXPECT_EQ(clip_plane.equation[k], 0.0) << k;   // cuts nothing
    for (double v : clip_plane.frame) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(clip_plane.frame[4], 1.0);   // u along x
    run("clipplane reset");
    EXPECT_EQ(clip_plane.normal[2], 1.0);
    EXPECT_EQ(clip_plane.point[0], 0.0);
    // Without graphics the command does nothing at all.
    channels.graphics = 0;
    EXPECT_EQ(run("clipplane"), "");
}

TEST_F(ClipPlaneTest, drags_near_the_point_turn_or_move_the_plane_and_others_go_to_the_view) {
    scene.clip_plane = 1;
    const double* r = knot_rotation_matrix();
    // The vector is a copy, because r points at the live matrix; it shows later that turning the
    // plane did not turn the view.
    const std::vector<double> view_before(r, r + 16);
    // Far from P: not hovering, so the press and the motion are the view's.
    clip_plane_passive(500, 300);   // 10 units right of P
    EXPECT_FALSE(clip_plane.hover);
    clip_plane_mouse(0, 0, 500, 300);
    clip_plane_motion(510, 300);
    clip_plane_mouse(0, 1, 510, 300);
    EXPECT_EQ(events, (std::vector<std::string>{"view press 500 300", "view motion 510 300",
                                                "view press 510 300"}));
    events.clear();
    // Within 1 of P: the left button turns the plane about P's window point.
    clip_plane_passive(405, 300);
    EXPECT_TRUE(clip_plane.hover);
    clip_plane_mouse(0, 0, 405, 300);
    EXPECT_EQ(clip_plane.drag, kClipRotate);
    clip_plane_motion(405, 280);
    EXPECT_EQ(events, (std::vector<std::string>{"trackball at 400 300"}));
    EXPECT_NEAR(clip_plane.normal[1], -1, 1e-12);   // z turned about x
    EXPECT_NEAR(clip_plane.normal[2], 0, 1e-12);
    EXPECT_NEAR(clip_plane.equation[1], -1, 1e-12);
    clip_plane_mouse(0, 1, 405, 280);
    EXPECT_EQ(clip_plane.drag, kClipNoDrag);
    EXPECT_EQ(std::vector<double>(r, r + 16), view_before);
    // Another button moves P with the pointer, depth kept.
    clip_plane_mouse(2, 0, 405, 300);
    EXPECT_EQ(clip_plane.drag, kClipMove);
    clip_plane_motion(425, 290);
    // The move is measured from the press: 425 - 405 = 20 pixels is 2 units, so P keeps its 5
    // pixel offset from the pointer. Mouse y runs downwards, so going from 300 to 290 raises P by
    // 1.
    EXPECT_DOUBLE_EQ(clip_plane.point[0], 2);
    EXPECT_DOUBLE_EQ(clip_plane.point[1], 1);
    EXPECT_DOUBLE_EQ(clip_plane.point[2], 0);
    EXPECT_DOUBLE_EQ(clip_plane.equation[3], 1);   // -(P . N) with N = -y
    clip_plane_mouse(2, 1, 425, 290);
    // With the plane off every event is the view's.
    scene.clip_plane = 0;
    events.clear();
    // P now projects to window y 310, which is mouse y 600 - 310 = 290, so this press lands
    // exactly on it and still goes to the view.
    clip_plane_mouse(0, 0, 420, 290);
    EXPECT_EQ(events, (std::vector<std::string>{"view press 420 290"}));
}

}  // namespace
