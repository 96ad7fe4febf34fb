#include "render/surface_styles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/view_hooks.h"
#include "core/util/random.h"
#include "recording_sink.h"
#include "render/colours.h"
#include "render/self_emission.h"
#include "render/tube.h"

using namespace drawing_test;

namespace {

// Every call that reaches the sink, in order. The draw functions call the
// default slots directly, so those record too.
struct Event {
    std::string what;
    P3 xyz{};
};
std::vector<Event> events;

void log_event(const char* what) { events.push_back({what, {}}); }
void log_point(const char* what, const double* p) { events.push_back({what, {p[0], p[1], p[2]}}); }
void ev_normal(const double* p) { log_point("normal", p); }
void ev_vertex(const double* p) { log_point("vertex", p); }
void ev_begin_polygon() { log_event("begin polygon"); }
void ev_end_polygon() { log_event("end polygon"); }
void ev_begin_quad() { log_event("begin quad"); }
void ev_end_quad() { log_event("end quad"); }
void ev_begin_loop() { log_event("begin loop"); }
void ev_end_loop() { log_event("end loop"); }
void ev_end() { log_event("end"); }

// What a style's begin quad decided, quad by quad.
struct Decision {
    int quad;        // `par-Npoly` when it began
    long decisions;  // colour decisions so far
    P3 colour;
};
std::vector<Decision> decisions;
PrimitiveSink style_begin_quad = nullptr;

void watched_begin_quad() {
    log_event("quad starts");
    style_begin_quad();
    decisions.push_back({params.par_Npoly, surface_styles.colour_decisions,
                         {surface_styles.colour[0], surface_styles.colour[1], surface_styles.colour[2]}});
}

class SurfaceStyles : public testing::Test {
protected:
    void SetUp() override {
        fresh_drawing();
        saved_defaults = default_sink;
        default_sink.normal = ev_normal;
        default_sink.vertex = ev_vertex;
        default_sink.begin_polygon = ev_begin_polygon;
        default_sink.end_polygon = ev_end_polygon;
        default_sink.begin_quad = ev_begin_quad;
        default_sink.end_quad = ev_end_quad;
        default_sink.begin_line_loop = ev_begin_loop;
        default_sink.end_line_loop = ev_end_loop;
        default_sink.begin_line_strip = ev_end;
        default_sink.end_line_strip = ev_end;
        sink = default_sink;
        surface_styles.broken = BrokenSurfaceSettings{};
        set_broken_mode(1);
        events.clear();
        decisions.clear();
    }
    void TearDown() override {
        default_sink = saved_defaults;
        sink = default_sink;
        sink_state.quad_modifier = broken_shift_quad;
        sink_state.name[0] = 0;
    }
    // Installs the draw function with its begin quad watched.
    void use(const char* name) {
        set_draw_function(name);
        style_begin_quad = sink.begin_quad;
        sink.begin_quad = watched_begin_quad;
    }
    // The vertices between "quad starts" events, one list per quad.
    static std::vector<std::vector<P3>> quad_vertices() {
        std::vector<std::vector<P3>> quads;
        for (const Event& e : events) {
            if (e.what == "quad starts") quads.emplace_back();
            else if (e.what == "vertex" && !quads.empty()) quads.back().push_back(e.xyz);
        }
        return quads;
    }
    GeometrySink saved_defaults;
};

P3 hue_colour(double hue) {
    P3 c;
    colour_function(&c[0], &c[1], &c[2], hue, params.saturation, params.value);
    return c;
}

// The colouring styles decide once per band (at side 0), circ at every
// quad; the band hue runs once round the hue circle along the component.
TEST_F(SurfaceStyles, colour_decisions_are_taken_once_per_band) {
    const struct {
        const char* name;
        bool per_quad;
        bool band_hue;   // colour is the hue band x 360 / R
    } cases[] = {
        {"spectrum", false, true}, {"bnormal", false, true}, {"sbroken", false, true},
        {"cnormal", false, true},  {"rnormal", false, false}, {"snormal", false, false},
        {"enormal", false, false}, {"newbroken", false, false}, {"forces", false, false},
        {"circ", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_drawing();
        SetUp();
        params.fmax = 1;
        add_component(circle_points(10), true);
        use(c.name);
        long before = surface_styles.colour_decisions;
        draw_knot();
        const int n = params.nsegments, rings = 10 * params.ncurve;
        ASSERT_EQ(static_cast<int>(decisions.size()), rings * n);
        for (const Decision& d : decisions) {
            int band = d.quad / n, side = d.quad % n;
            long expected = c.per_quad ? d.quad + 1 : band + 1;
            ASSERT_EQ(d.decisions - before, expected) << "quad " << d.quad;
            if (c.band_hue && side == 0) {
                P3 want = hue_colour(band * 360.0 / rings);
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(d.colour[k], want[k], 1e-12) << band;
            }
        }
    }
}

// A counter-clockwise circle in the xy plane turns left everywhere: circ
// gives it the hue hstart throughout.
TEST_F(SurfaceStyles, circ_colours_by_the_turning_sense) {
    add_component(circle_points(9), true);
    use("circ");
    draw_knot();
    P3 want = hue_colour(params.hstart);
    for (const Decision& d : decisions)
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(d.colour[k], want[k], 1e-12);
    // Clockwise, it takes the opposite hue.
    fresh_drawing();
    SetUp();
    std::vector<P3> points = circle_points(9);
    std::reverse(points.begin(), points.end());
    add_component(points, true);
    use("circ");
    draw_knot();
    want = hue_colour(params.hstart + 180);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(decisions.back().colour[k], want[k], 1e-12);
}

// With par0 1 the tile style lays band b, side s exactly on its tile.
TEST_F(SurfaceStyles, the_tile_style_lays_every_quad_on_its_tile) {
    params.par0 = 1;
    add_component(trefoil_points(12), true);
    use("t2broken");
    draw_knot();
    const BrokenSurfaceSettings& b = surface_styles.broken;
    const int n = params.nsegments;
    std::vector<std::vector<P3>> quads = quad_vertices();
    ASSERT_EQ(static_cast<int>(quads.size()), 12 * params.ncurve * n);
    for (size_t q = 0; q < quads.size(); ++q) {
        int side = static_cast<int>(q) % n, band = static_cast<int>(q) / n;
        const int steps[4][2] = {{side, band}, {side + 1, band}, {side + 1, band + 1}, {side, band + 1}};
        ASSERT_EQ(quads[q].size(), 4u);
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i)
                ASSERT_NEAR(quads[q][static_cast<size_t>(k)][i],
                            b.origin[i] + steps[k][0] * b.x_hat[i] + steps[k][1] * b.y_hat[i], 1e-12)
                    << "quad " << q << " corner " << k;
    }
}

QuadBuffer unit_square(double z = 0) {
    QuadBuffer q;
    const double corners[4][3] = {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) {
            q.corner[k][i] = corners[k][i];
            q.normal[k][i] = i == 2 ? 1 : 0;
        }
    return q;
}

TEST_F(SurfaceStyles, the_quad_modifiers_move_and_deform_a_quad) {
    // The shift moves by broff times the sum of the normals.
    params.broff = 0.25;
    QuadBuffer q = unit_square();
    broken_shift_quad(q);
    EXPECT_DOUBLE_EQ(q.corner[2][2], 1.0);
    EXPECT_DOUBLE_EQ(q.corner[2][0], 1.0);
    params.broff = 0;
    q = unit_square();
    broken_shift_quad(q);
    EXPECT_EQ(q.corner[1][0], 1.0);
    EXPECT_EQ(q.corner[1][2], 0.0);

    // The perspective squeeze scales x and y by d / (d - z).
    q = unit_square(4);
    params.v_dist = 8;
    broken_perspective_quad(q);
    EXPECT_DOUBLE_EQ(q.corner[2][0], 2.0);
    EXPECT_DOUBLE_EQ(q.corner[2][1], 2.0);
    EXPECT_DOUBLE_EQ(q.corner[2][2], 4.0);

    // "breakup f 3" then "breakup r 0 0 90": the transform style with the
    // quarter turn, applied in the quad's own frame.
    testing::internal::CaptureStdout();
    execute_line(std::string("breakup f 3"));
    execute_line(std::string("breakup r 0 0 90"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(sink_state.quad_modifier, broken_transform_quad);
    EXPECT_NEAR(surface_styles.broken.matrix[1], 1.0, 1e-12);
    EXPECT_NEAR(surface_styles.broken.matrix[4], -1.0, 1e-12);
    q = unit_square();
    broken_transform_quad(q);
    const double want[4][3] = {{0, 0, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(q.corner[k][i], want[k][i], 1e-12) << k;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(q.normal[k][2], 1.0, 1e-12);
    execute_line(std::string("breakup f 1"));
    EXPECT_EQ(sink_state.quad_modifier, broken_shift_quad);
}

// skipping with i 2, j 3, k 5 draws quads 2 to 6 of every 10, each whole.
TEST_F(SurfaceStyles, skipping_draws_k_quads_of_every_period) {
    params.i = 2;
    params.j = 3;
    params.k = 5;
    add_component(circle_points(10), true);
    use("skipping");
    draw_knot();
    std::vector<int> drawn;
    int quad = -1, vertices = 0;
    for (const Event& e : events) {
        if (e.what == "quad starts") ++quad, vertices = 0;
        if (e.what == "vertex") ++vertices;
        if (e.what == "end quad") {
            EXPECT_EQ(vertices, 4) << "quad " << quad;
            drawn.push_back(quad);
        }
    }
    const int total = 10 * params.ncurve * params.nsegments;
    ASSERT_EQ(quad + 1, total);
    std::vector<int> expected;
    for (int q = 0; q < total; ++q)
        if (q % 10 >= 2 && q % 10 < 7) expected.push_back(q);
    EXPECT_EQ(drawn, expected);
}

// flat draws each quad with the one unnormalised normal of its first
// corner; hflat with the mean normal of each ring's two corners.
TEST_F(SurfaceStyles, flat_and_hflat_give_each_quad_its_own_normals) {
    add_component(trefoil_points(10), true);
    set_draw_function("flat");
    draw_knot();
    std::vector<std::string> order;
    for (size_t e = 0; e < 6; ++e) order.push_back(events[e].what);
    EXPECT_EQ(order, (std::vector<std::string>{"begin quad", "normal", "vertex", "vertex", "vertex",
                                               "vertex"}));
    const P3 &n = events[1].xyz, &p0 = events[2].xyz, &p1 = events[3].xyz, &p3 = events[5].xyz;
    P3 u{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]}, v{p3[0] - p0[0], p3[1] - p0[1], p3[2] - p0[2]};
    EXPECT_NEAR(n[0], u[1] * v[2] - u[2] * v[1], 1e-12);
    EXPECT_NEAR(n[1], u[2] * v[0] - u[0] * v[2], 1e-12);
    EXPECT_NEAR(n[2], u[0] * v[1] - u[1] * v[0], 1e-12);

    events.clear();
    set_draw_function("hflat");
    draw_knot();
    order.clear();
    for (size_t e = 0; e < 8; ++e) order.push_back(events[e].what);
    EXPECT_EQ(order, (std::vector<std::string>{"begin quad", "normal", "vertex", "vertex", "normal",
                                               "vertex", "vertex", "end quad"}));
}

// dnormal draws every quad as a line loop; with Debug on it labels each
// band start with its bead and Bezier step.
TEST_F(SurfaceStyles, dnormal_draws_wire_frames_labelled_by_bead) {
    add_component(circle_points(6), true);
    use("dnormal");
    draw_knot();
    int loops = 0;
    for (const Event& e : events) loops += e.what == "begin loop";
    EXPECT_EQ(loops, 6 * params.ncurve * params.nsegments);
    EXPECT_NEAR(surface_styles.colour[0], 69 / 255.0, 1e-12);
    EXPECT_NEAR(surface_styles.colour[1], 153 / 255.0, 1e-12);

    const struct { int ncurve, band, bead, step; } cases[] = {
        {3, 0, 0, 0}, {3, 1, 0, 1}, {3, 3, 1, 0}, {4, 0, 5, 3}, {4, 1, 0, 0}, {4, 2, 0, 1},
    };
    quad.component = 0;
    for (const auto& c : cases) {
        params.ncurve = c.ncurve;
        int bead = -1, step = -1;
        band_bead_and_step(c.band, &bead, &step);
        EXPECT_EQ(bead, c.bead) << c.ncurve << " " << c.band;
        EXPECT_EQ(step, c.step) << c.ncurve << " " << c.band;
    }
}

// anormal draws an arrow along the normal at the start of every band,
// through the sink's polygon slots.
TEST_F(SurfaceStyles, anormal_draws_an_arrow_at_every_band_start) {
    // Arrows are drawn only with graphics; the OpenGL sinks stay silent
    // without a context all the same.
    const int graphics = channels.graphics;
    auto glut_ready = view_hooks.glut_ready;
    channels.graphics = 1;
    view_hooks.glut_ready = [] { return true; };
    add_component(circle_points(5), true);
    set_draw_function("anormal");
    draw_knot();
    channels.graphics = graphics;
    view_hooks.glut_ready = glut_ready;
    int polygons = 0, vertices_of_heads = 0;
    for (size_t e = 0; e < events.size(); ++e) {
        polygons += events[e].what == "begin polygon";
        // A head facet: normal, begin polygon and three vertices.
        if (events[e].what == "begin polygon" && e > 0 && events[e - 1].what == "normal") ++vertices_of_heads;
    }
    EXPECT_EQ(polygons, 5 * params.ncurve * 2 * params.nsegments);
    EXPECT_EQ(vertices_of_heads, 5 * params.ncurve * params.nsegments);
}

// The vertex sample's end quad writes corner 0 of every quad it keeps.
TEST_F(SurfaceStyles, the_vertex_sample_writes_the_first_corner_of_each_quad) {
    add_component(circle_points(4), true);
    FILE* f = tmpfile();
    sink_state.export_file = f;
    sink_state.export_count = 0;
    sink_state.export_keep = 1.02;
    set_draw_function("vertex");
    sink.end_quad = [] {
        vertex_list_sink();
        log_point("corner", quad.corner[0]);
    };
    draw_knot();
    sink_state.export_file = nullptr;
    rewind(f);
    std::vector<std::string> lines;
    char line[200];
    while (fgets(line, sizeof line, f)) lines.push_back(line);
    fclose(f);
    ASSERT_EQ(static_cast<int>(lines.size()), 4 * params.ncurve * params.nsegments);
    EXPECT_EQ(sink_state.export_count, static_cast<int>(lines.size()));
    char want[200];
    snprintf(want, sizeof want, "%f %f %f\n", events[0].xyz[0], events[0].xyz[1], events[0].xyz[2]);
    EXPECT_EQ(lines[0], want);
}

TEST_F(SurfaceStyles, a_saved_draw_function_comes_back_by_name) {
    set_draw_function("spec");
    PrimitiveSink spectrum = sink.begin_quad;
    save_restore_draw_function(0);
    set_draw_function("normal");
    EXPECT_NE(sink.begin_quad, spectrum);
    save_restore_draw_function(1);
    EXPECT_STREQ(sink_state.name, "spec");
    EXPECT_EQ(sink.begin_quad, spectrum);
}

// ---------------------------------------------------------------------------
// Self-emission.

class SelfEmission : public testing::Test {
protected:
    void SetUp() override {
        fresh_drawing();
        saved = self_emission;
    }
    void TearDown() override { self_emission = saved; }
    SelfEmissionSettings saved;
};

// One bead straight ahead of the vertex at distance L lights it with
// value x colour x (0.5 linear / L + quadratic / L^2); a bead behind it
// gives nothing.
TEST_F(SelfEmission, one_bead_lights_a_vertex_by_the_fall_off) {
    add_component({{0, 0, 2}, {0, 0, -3}}, false);
    arena.components[0].rgb[0] = 0.5;
    arena.components[0].rgb[1] = 1.0;
    self_emission.linear = 1;
    self_emission.quadratic = 2;
    self_emission.ambient = 0.1;
    params.value = 0.8;
    const double n[3] = {0, 0, 1}, p[3] = {0, 0, 0};
    double plain[3], fast[1][3];
    se_vertex_colour_plain(n, p, 0, plain);
    se_prepare_lights();
    const int component = 0;
    se_colour_vertices(1, &n, &p, &component, fast);
    const double fall_off = 0.5 * 1 / 2 + 2.0 / 4;
    EXPECT_NEAR(plain[0], 0.1 * 0.5 + 0.8 * 0.5 * fall_off, 1e-15);
    EXPECT_NEAR(plain[1], 0.1 * 1.0 + 0.8 * 1.0 * fall_off, 1e-15);
    EXPECT_EQ(plain[2], 0.0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(fast[0][k], plain[k], 1e-15);
    self_emission.clamp = 1;
    se_colour_vertices(1, &n, &p, &component, fast);
    EXPECT_EQ(fast[0][0], std::min(1.0, plain[0]));
}

// The tiled, threaded sum agrees with the plain loop, and its colours do
// not depend on how many threads ran.
TEST_F(SelfEmission, the_fast_sum_matches_the_plain_loop_for_any_thread_count) {
    sRand(11);
    std::vector<P3> a, b;
    for (int i = 0; i < 1500; ++i) a.push_back({random_real(-5, 5), random_real(-5, 5), random_real(-5, 5)});
    for (int i = 0; i < 700; ++i) b.push_back({random_real(-5, 5), random_real(-5, 5), random_real(-5, 5)});
    add_component(a, true);
    add_component(b, true);
    arena.components[0].rgb[0] = 1;
    arena.components[1].rgb[2] = 0.6;
    self_emission.linear = 0.5;
    self_emission.ambient = 0.2;
    const int count = 40;
    std::vector<P3> normals, points;
    std::vector<int> components;
    for (int v = 0; v < count; ++v) {
        P3 n{random_real(-1, 1), random_real(-1, 1), random_real(-1, 1)};
        double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double& x : n) x /= len;
        normals.push_back(n);
        points.push_back({random_real(-6, 6), random_real(-6, 6), random_real(-6, 6)});
        components.push_back(v % 2);
    }
    auto colour_all = [&](int threads) {
        self_emission.threads = threads;
        std::vector<P3> out(count);
        se_prepare_lights();
        se_colour_vertices(count, reinterpret_cast<const double(*)[3]>(normals.data()),
                           reinterpret_cast<const double(*)[3]>(points.data()), components.data(),
                           reinterpret_cast<double(*)[3]>(out.data()));
        return out;
    };
    std::vector<P3> one = colour_all(1), many = colour_all(5);
    for (int v = 0; v < count; ++v) {
        double plain[3];
        se_vertex_colour_plain(normals[v].data(), points[v].data(), components[v], plain);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(one[v][k], plain[k], 1e-12 * std::max(1.0, std::fabs(plain[k])));
            EXPECT_EQ(one[v][k], many[v][k]) << "vertex " << v;
        }
    }
}

// `draw SE 1 2 3` sets linear, quadratic and ambient and keeps the rest.
TEST_F(SelfEmission, draw_SE_sets_as_many_values_as_it_is_given) {
    self_emission.clamp = 1;
    self_emission.maxdist = 5;
    testing::internal::CaptureStdout();
    execute_line(std::string("draw SE 1 2 3"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "Rendering parameters set to:\nlinear = 1.000000, quadratic = 2.000000, ambient = "
              "3.000000,\nclamp = 1, maxdist = 5.00 (not used)\n");
    EXPECT_STREQ(sink_state.name, "SE");
    testing::internal::CaptureStdout();
    execute_line(std::string("draw SE -1 4 -1 0 -7"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(self_emission.linear, 1);
    EXPECT_EQ(self_emission.quadratic, 4);
    EXPECT_EQ(self_emission.ambient, 3);
    EXPECT_EQ(self_emission.clamp, 0);
    EXPECT_EQ(self_emission.maxdist, 7);
    set_draw_function("normal");
}

}  // namespace
