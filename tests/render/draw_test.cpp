/*
 * Runs the drawing pass without a window and checks the geometry that reaches a recording sink,
 * mostly by counting quads. A smooth tube contributes beads x 3 x nsegments quads here and a
 * cylinder nsegments, so the totals tell which shapes were drawn and for which components. Other
 * tests cover the mode letters that choose those shapes, the check that decides whether a redraw
 * is due, and the draw functions that replace the sink. Drawing state, scene and sink are globals,
 * so the fixture starts a fresh drawing before a test adds its components.
 */
#include "render/draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "recording_sink.h"
#include "render/colours.h"
#include "render/geometry_sink.h"
#include "render/scene.h"

using namespace drawing_test;

namespace {

class DisplayPass : public testing::Test {
protected:
    void SetUp() override {
        channels.graphics = 0;
        fresh_drawing();
    }
};

// Hands the line to the interpreter and returns the text it prints; several commands may be joined
// with semicolons.
std::string run_quietly(const std::string& line) {
    testing::internal::CaptureStdout();
    execute_line(line);
    return testing::internal::GetCapturedStdout();
}

TEST_F(DisplayPass, mode_letters_replace_add_toggle_and_clear) {
    // The letters s, c and b stand for 0x1, 0x2 and 0x10. A leading + adds to the current flags,
    // 0x3 to 0x13, and ~ toggles, 0x13 to 0x12. Order matters for h: hb is 0x810, but in bh the h
    // discards the b before it. In s~cs the flags go 1, 3, 2, as the letters after ~ are toggled.
    // A whole number sets the flags directly, a fraction leaves them alone, and an unknown letter
    // is skipped.
    const struct { const char* lines; uint32_t flags; } cases[] = {
        {"mode sc", 0x3},
        {"mode sc; mode +b", 0x13},
        {"mode sc; mode +b; mode ~s", 0x12},
        {"mode sc; mode -", 0x0},
        {"mode hb", 0x810},
        {"mode bh", 0x800},
        {"mode s+c", 0x3},
        {"mode 4096", 4096},
        {"mode sc; mode 2.5", 0x3},
        {"mode s~cs", 0x2},
        {"mode sQc", 0x3},
    };
    for (const auto& c : cases) {
        // Starting from a set bit shows that a plain command replaces the flags: `mode 4096` must
        // end without the 1.
        draw_state.show_flags = 1;
        run_quietly(c.lines);
        EXPECT_EQ(draw_state.show_flags, c.flags) << c.lines;
        EXPECT_EQ(params.dirty, 1);
    }
    EXPECT_EQ(run_quietly("mode sbcpl"), "");
    // The report lists the letters in a fixed order, not in the order they were typed.
    EXPECT_EQ(run_quietly("mode"), "mode scbpl\n");
    EXPECT_EQ(run_quietly("mode sQ"), " *** unrecognized option `Q'\n");
}

TEST_F(DisplayPass, mode_letters_for_components) {
    add_component(circle_points(5), true);
    add_component(circle_points(5, 9), true);
    add_component(circle_points(5, 13), true);
    // The two numbers are a range in either order, and the output shows it sorted. Component 0
    // lies outside and keeps its empty string.
    EXPECT_EQ(run_quietly("mode xb 2 1"), "1 2\n");
    EXPECT_STREQ(arena.components[1].draw_mode, "xb");
    EXPECT_STREQ(arena.components[2].draw_mode, "xb");
    EXPECT_STREQ(arena.components[0].draw_mode, "");
    EXPECT_EQ(run_quietly("mode abcdefghij all"), "0 2\n");
    // The stored letters are cut to the first seven of the ten given.
    EXPECT_STREQ(arena.components[0].draw_mode, "abcdefg");
    // With three components the valid numbers are 0 to 2, so 3 and -1 are both refused; a third
    // number is a usage error instead.
    EXPECT_EQ(run_quietly("mode s 3"), " *** Improper component numbers!\n");
    EXPECT_EQ(run_quietly("mode s -1 1"), " *** Improper component numbers!\n");
    EXPECT_EQ(run_quietly("mode s 0 1 2"), " *** Improper usage of command!\n");
}

TEST_F(DisplayPass, dirt_check_watches_drawing_values) {
    // The check compares the drawing values with those it saw last time and remembers the new
    // ones. That is why the second call, with nothing changed, finds none.
    EXPECT_EQ(check_for_dirt(), 1);   // the first check always finds dirt
    params.dirty = 0;
    EXPECT_EQ(check_for_dirt(), 0);
    params.dirty = 1;
    EXPECT_EQ(check_for_dirt(), 1);   // unchanged values leave the flag as it is
    params.dirty = 0;

    // The changes accumulate from row to row, so the order matters. A value counts as dirt just
    // when the current mode uses it: bradius needs beads, broff a broken drawing, ncurve tubes.
    // The second ncurve row changes the mode too, so it runs a check of its own first to absorb
    // that change. The NaN row must stay last, since it makes later checks find dirt.
    const struct { const char* what; void (*change)(); int dirt; } cases[] = {
        {"scale", [] { params.scale *= 2; }, 1},
        {"background", [] { params.background ^= 1; }, 1},
        {"drawing mode", [] { draw_state.show_flags |= 2; }, 1},
        {"nsegments", [] { params.nsegments += 1; }, 1},
        {"bradius without beads", [] { params.bradius += 1; }, 0},
        {"bradius with beads", [] { draw_state.show_flags |= kShowBeads; params.bradius += 1; }, 1},
        {"broff while not broken", [] { params.broff += 1; }, 0},
        {"ncurve with tubes", [] { params.ncurve += 1; }, 1},
        {"ncurve without tubes", [] { draw_state.show_flags = kShowBeads; check_for_dirt(); params.dirty = 0; params.ncurve += 1; }, 0},
        {"NaN always differs", [] { params.vcphi = NAN; }, 1},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(check_for_dirt(), c.dirt) << c.what;
        // A flag left at 1 would make the next check return 1 whatever the row changed.
        params.dirty = 0;
        if (c.what == std::string("NaN always differs")) {
            // NaN compares unequal even to itself, so the remembered value cannot match and the
            // drawing stays dirty without a further change.
            EXPECT_EQ(check_for_dirt(), 1) << "NaN again";
            params.dirty = 0;
        }
    }
}

TEST_F(DisplayPass, straight_cylinders_win_over_joined_ones) {
    add_component(circle_points(6), true);
    std::vector<P3> two = {{20, 0, 0}, {21, 0, 0}};
    add_component(two, false);
    add_component({{30, 0, 0}}, false);
    // Both kinds of cylinder are asked for. Had both been drawn, the count below would exceed 7n.
    draw_state.show_flags = kShowCylinders | kShowJoinedCylinders;
    draw_knot();
    // Six cylinders of the closed hexagon, one of the open pair, none of the single bead.
    int n = params.nsegments;
    ASSERT_EQ(static_cast<int>(recorder.quads.size()), 7 * n);
    // Straight cylinders: every corner at cradius from the cylinder's axis.
    const RecordedQuad& q = recorder.quads[6 * n];
    for (const auto& c : q.corner) EXPECT_NEAR(std::hypot(c[1], c[2]), params.cradius, 1e-9);
    // The corner sits exactly at one of the two beads: a straight cylinder is cut square at its
    // ends.
    EXPECT_TRUE((q.corner[0][0] == 20 || q.corner[0][0] == 21));
}

TEST_F(DisplayPass, joined_cylinders_meet_on_the_bisecting_planes) {
    auto pts = circle_points(6);
    add_component(pts, true);
    draw_state.show_flags = kShowJoinedCylinders;
    draw_knot();
    int n = params.nsegments;
    ASSERT_EQ(static_cast<int>(recorder.quads.size()), 6 * n);
    // The hexagon's joints bisect at the radial planes through each bead:
    // every corner lies on one of them (its angle is a multiple of 60°).
    for (const RecordedQuad& q : recorder.quads) {
        for (const auto& c : q.corner) {
            // Expresses the angle in units of 60 degrees, so a corner on a radial plane through a
            // bead gives a whole number: pi/3 becomes 1.
            double angle = std::atan2(c[1], c[0]) * 3 / M_PI;
            EXPECT_NEAR(angle, std::round(angle), 1e-9);
        }
    }
}

TEST_F(DisplayPass, hidden_components_get_no_tube_cylinder_or_line) {
    add_component(circle_points(6), true);
    add_component(circle_points(6, 9), true);
    arena.components[0].flags |= kComponentHidden;
    draw_state.show_flags = kShowSmoothTubes | kShowCylinders | kShowLines;
    draw_knot();
    int n = params.nsegments;
    // Component 1 alone gives 6 x 3 x n tube quads and 6 x n cylinder quads. The single begin and
    // end of a loop shows that the lines of the hidden component are left out as well.
    EXPECT_EQ(static_cast<int>(recorder.quads.size()), 6 * 3 * n + 6 * n);
    for (const RecordedQuad& q : recorder.quads) EXPECT_EQ(q.component, 1);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin loop", "end loop"}));
}

TEST_F(DisplayPass, mesh_tube_bit_yields_to_smooth_tubes) {
    add_component(circle_points(6), true);
    draw_state.show_flags = kShowSmoothTubes | kShowMeshTubes;
    draw_knot();
    // This is the count for smooth tubes by themselves, so the mesh bit adds nothing while the
    // smooth bit is set.
    EXPECT_EQ(static_cast<int>(recorder.quads.size()), 6 * 3 * params.nsegments);
}

TEST_F(DisplayPass, lines_are_loops_for_closed_and_strips_for_open_components) {
    add_component(circle_points(5), true);
    add_component({{9, 0, 0}, {10, 0, 0}, {11, 1, 0}}, false);
    draw_state.show_flags = kShowLines;
    draw_knot();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"begin loop", "end loop", "begin strip", "end strip"}));
    // Five beads and three beads make 8: a closed component does not send its first bead again, as
    // a line loop joins its own ends.
    EXPECT_EQ(recorder.vertex_calls, 8);
}

TEST_F(DisplayPass, empty_arena_leaves_the_flags) {
    // With no components the pass returns before it clears the flags, so both must still be 1
    // afterwards.
    params.dirty = params.locdirty = 1;
    draw_knot();
    EXPECT_EQ(params.dirty, 1);
    EXPECT_EQ(params.locdirty, 1);
    EXPECT_TRUE(recorder.quads.empty());
}

TEST_F(DisplayPass, without_graphics_a_frame_is_one_pass_into_the_sink) {
    add_component(circle_points(8), true);
    display_scene();
    EXPECT_EQ(static_cast<int>(recorder.quads.size()), 8 * 3 * params.nsegments);
    // With Drawing at 0 a frame sends nothing. The recorder is installed afresh so that the quads
    // of the first frame are not mistaken for those of the second.
    params.Drawing = 0;
    install_recorder();
    display_scene();
    EXPECT_TRUE(recorder.quads.empty());
}

TEST_F(DisplayPass, no_opengl_set_up_without_a_context) {
    channels.graphics = 1;
    init_graphics();   // no window has made a context current
    EXPECT_EQ(sink_state.gl_ready, 0);
    add_component(circle_points(8), true);
    sink = default_sink;   // the OpenGL sinks stay silent without a context
    display_scene();
    // The quads are counted by the pass and not by the sink, so the total is right even though
    // nothing is drawn.
    EXPECT_EQ(params.par_Npoly, 8 * 3 * params.nsegments);
    channels.graphics = 0;
}

TEST_F(DisplayPass, radius_series_draws_copies_and_restores_the_radius) {
    add_component(circle_points(4), true);
    // The hook has no captures, so it can reach the vector only because that is static. It must be
    // cleared, as a static outlives one run of the test.
    static std::vector<double> radii;
    radii.clear();
    draw_state.component_draw_hook = [](int, int c) {
        // The hook's call with a negative component number comes once per pass here, so the list
        // gets one radius per copy.
        if (c < 0) radii.push_back(params.cyl_rad);
    };
    params.cyl_rad = 0.5;
    scene.radius_series_count = 2;
    display_radius_series();
    ASSERT_EQ(radii.size(), 2u);
    // With a count of 2 the series consists of just its two end radii, 0.03 and 1.5. Neither is
    // the 0.5 set before, which must return afterwards.
    EXPECT_DOUBLE_EQ(radii[0], 0.03);
    EXPECT_NEAR(radii[1], 1.5, 1e-12);
    EXPECT_EQ(params.cyl_rad, 0.5);
    // The count is a global, so it is set to 22 again for later tests.
    scene.radius_series_count = 22;
}

TEST_F(DisplayPass, profile_draw_runs_the_given_number_of_frames) {
    add_component(circle_points(4), true);
    std::string out = run_quietly("profile draw 3");
    // Three frames of 4 beads x 3 x nsegments quads each. Of the printed text only the fixed parts
    // are compared, since the times vary between runs.
    EXPECT_EQ(static_cast<int>(recorder.quads.size()), 3 * 4 * 3 * params.nsegments);
    EXPECT_EQ(out.rfind("Time is ", 0), 0u);
    EXPECT_NE(out.find(" seconds for 3 trials: "), std::string::npos);
}

TEST_F(DisplayPass, hue_spread_recolours_components_before_tubes) {
    add_component(circle_points(4), true);
    add_component(circle_points(4, 9), true);
    // In this mode the pass assigns hues itself, overwriting the stored colours: component 1 gets
    // hstart plus one step of hincr.
    params.scmode = 2;
    draw_knot();
    double r, g, b;
    colour_function(&r, &g, &b, params.hstart + params.hincr, params.saturation, params.value);
    EXPECT_DOUBLE_EQ(arena.components[1].rgb[0], r);
    EXPECT_DOUBLE_EQ(arena.components[1].rgb[1], g);
    // With their own colours the components keep them.
    params.scmode = 4;
    // A value set by hand, which the pass would replace if it still spread hues.
    arena.components[1].rgb[0] = 0.125;
    draw_knot();
    EXPECT_EQ(arena.components[1].rgb[0], 0.125);
}

// ---------------------------------------------------------------------------

class DrawFunctions : public DisplayPass {};

TEST_F(DrawFunctions, names_match_by_abbreviation_in_table_order) {
    // The stored name is the word as typed, not the full name from the table, so broken shows
    // which entry matched: s alone finds an entry that is not broken, sb reaches one that is. Case
    // counts, as S and s select different functions.
    const struct { const char* word; const char* stored; int broken; } cases[] = {
        {"n", "n", 0},          {"s", "s", 0},       {"sb", "sb", 1},
        {"sn", "sn", 0},        {"S", "S", 0},       {"norm", "norm", 0},
        {"t2", "t2", 1},        {"bw", "bw", 1},
    };
    for (const auto& c : cases) {
        set_draw_function(c.word);
        EXPECT_STREQ(sink_state.name, c.stored) << c.word;
        EXPECT_EQ(sink_state.broken, c.broken) << c.word;
    }
    set_draw_function("normal");
    EXPECT_EQ(sink.begin_quad, default_sink.begin_quad);
    set_draw_function("S");
    // Selecting S also sets the background to 0 and replaces the vertex call with one that does
    // nothing.
    EXPECT_EQ(params.background, 0u);
    EXPECT_EQ(sink.vertex, &sink_noop);
}

TEST_F(DrawFunctions, exporters_do_not_match_while_the_gate_is_closed) {
    set_draw_function("sbroken");
    // With the gate at 0 the exporter names are treated like unknown words. The refusal keeps the
    // earlier name, sbroken, yet broken reads 0 afterwards, so the two must not be taken to change
    // together.
    sink_state.exporter_gate = 0;
    for (const char* word : {"postscript", "polygon-dxf", "StL"}) {
        testing::internal::CaptureStdout();
        set_draw_function(word);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), " *** Unknown drawing function.\n")
            << word;
        EXPECT_STREQ(sink_state.name, "sbroken");
        EXPECT_EQ(sink_state.broken, 0);
    }
    sink_state.exporter_gate = 1;
    set_draw_function("polygon-dxf");
    // Once the gate is open the same word is accepted, and the exporter takes over at the end of a
    // quad.
    EXPECT_EQ(sink.end_quad, &dxf_polygon_sink);
}

TEST_F(DrawFunctions, nothing_drops_the_geometry_but_counts_the_quads) {
    add_component(circle_points(5), true);
    set_draw_function("nothing");
    draw_knot();
    EXPECT_TRUE(recorder.quads.empty());
    EXPECT_EQ(recorder.vertex_calls, 0);
    // The pass still counts 5 x 3 x nsegments quads, so the function can be used to learn a total
    // without producing output.
    EXPECT_EQ(params.par_Npoly, 5 * 3 * params.nsegments);
}

TEST_F(DrawFunctions, skipping_with_no_period_is_reported_and_forced) {
    // A period of i + j + k = 0 would leave nothing to count by. The function is selected all the
    // same, with k set to 102 after the message.
    params.i = params.j = 0;
    params.k = 0;
    testing::internal::CaptureStdout();
    set_draw_function("skipping");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " *** i + j + k must be greater than zero.\n");
    EXPECT_EQ(params.k, 102);
    EXPECT_STREQ(sink_state.name, "skipping");
}

TEST_F(DrawFunctions, polygon_dxf_writes_five_vertices_per_quad_and_progress) {
    add_component(circle_points(20), true);
    FILE* out = tmpfile();
    sink_state.export_file = out;
    // 20 beads x 3 curve steps x 12 segments = 720 quads, the total that progress is measured
    // against. The count assumes nsegments is 12.
    sink_state.export_total = 20 * 3 * 12;
    set_draw_function("polygon-dxf");
    testing::internal::CaptureStdout();
    draw_knot();
    params.npoly = 0;   // the pass zeroes it first; count again by hand
    std::string progress = testing::internal::GetCapturedStdout();
    // The sink must not keep a pointer to a file that is closed below.
    sink_state.export_file = nullptr;
    // A stream that was written must be repositioned before it is read; this also goes back to the
    // start of the text.
    rewind(out);
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, out)) text += buffer;
    fclose(out);
    // Counts the places where a string occurs, moving on by one character after a match. The
    // newline in the searched words ties them to the end of a line.
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("POLYLINE\n"), 720u);
    // Four corners and the repeated first one, for each of the 720 polylines.
    EXPECT_EQ(count("VERTEX\n"), 5u * 720);
    EXPECT_EQ(count("SEQEND\n"), 720u);
    // Progress before the 1st, 103rd, 205th ... quad: 720 / 102 rounded up.
    size_t lines = 0;
    for (size_t at = progress.find('%'); at != std::string::npos; at = progress.find('%', at + 1))
        ++lines;
    EXPECT_EQ(lines, 8u);
    // The first vertex of each polyline comes again as its last.
    size_t first = text.find("VERTEX");
    size_t fifth = first;
    // Four steps on from the first vertex reach the fifth, which closes the polyline. Comparing 60
    // characters from both places shows that the two records begin alike.
    for (int k = 0; k < 4; ++k) fifth = text.find("VERTEX", fifth + 1);
    EXPECT_EQ(text.substr(first, 60), text.substr(fifth, 60));
}

}  // namespace
