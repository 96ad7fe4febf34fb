// The 4-D scene through a recording sink: the surface styles and their
// vertex orders, the suspension, the tesseract, the axes, the path style;
// the slicing commands and the draw flags of `4doptions`.
#include <cmath>
#include <string>
#include <vector>

#include "tests/models/fourd_fixture.h"

namespace fourd_test {
namespace {

// One primitive as the sink saw it.
struct Primitive {
    // One of "polygon", "strip" or "loop", set by the begin callback that opened the primitive.
    std::string kind;
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::array<double, 3>> normals;
};
// The sink's callbacks take no context argument, so what they record goes into these variables,
// and install() has to clear them before each drawing.
std::vector<Primitive> seen;
std::vector<std::array<double, 3>> loose_normals;   // normals outside a primitive
// True between a begin and its end. It decides whether a vertex is kept and to which list a normal
// goes; one flag is enough as long as primitives do not nest.
bool open = false;

void begin(const char* kind) {
    seen.push_back(Primitive{kind, {}, {}});
    open = true;
}
void end() { open = false; }
void vertex(const double* p) {
    // Vertices sent outside a recorded primitive are dropped, which also keeps seen.back() from
    // being called on an empty list.
    if (open) seen.back().vertices.push_back({p[0], p[1], p[2]});
}
void normal(const double* n) {
    if (open)
        seen.back().normals.push_back({n[0], n[1], n[2]});
    else
        loose_normals.push_back({n[0], n[1], n[2]});
}

// Redirects the drawing sink to the recorder and forgets the previous drawing. Call it right
// before each draw whose output is to be examined.
void install() {
    seen.clear();
    loose_normals.clear();
    open = false;
    sink.vertex = vertex;
    sink.normal = normal;
    sink.begin_polygon = [] { begin("polygon"); };
    sink.begin_line_strip = [] { begin("strip"); };
    sink.begin_line_loop = [] { begin("loop"); };
    sink.end_polygon = sink.end_line_strip = sink.end_line_loop = end;
    // Quads are ignored: their begin does not set `open`, so their vertices are not recorded
    // either.
    sink.begin_quad = sink.end_quad = [] {};
}

// One spun record whose projected corner k is (k, 10 k, 100 k).
void one_record(unsigned char visible = 1) {
    // The first coordinate of each corner is its own number, which lets corners() read the drawing
    // order back from the vertices. Only back_normal is set to -1, so a polygon that carries that
    // value must have used it.
    Spin4dState& s = spin4d;
    s.spun.assign(1, SpinSegment4d{});
    for (int k = 0; k < 4; k++) {
        s.spun[0].projected[k][0] = k;
        s.spun[0].projected[k][1] = 10 * k;
        s.spun[0].projected[k][2] = 100 * k;
    }
    s.spun[0].back_normal[2] = -1;
    s.spun[0].visible = visible;
    s.records = 1;
    s.mode = 2;
}

// The corner numbers of a primitive's vertices.
std::vector<int> corners(const Primitive& p) {
    std::vector<int> out;
    for (const auto& v : p.vertices) out.push_back(static_cast<int>(v[0]));
    return out;
}

TEST_F(FourD, every_surface_style_draws_its_corners_in_its_order) {
    struct Case {
        int mode;
        const char* kind;   // "" draws nothing
        std::vector<int> order;
        bool normal;
    };
    // The filled styles go round the corners backwards, 0, 3, 2, 1, in keeping with the back
    // normal they show; only style 0 sends a normal. Several styles from 10 up repeat the corners
    // of the style ten below, but 15 draws the same edge as 2.
    const Case cases[] = {
        {0, "polygon", {0, 3, 2, 1}, true}, {10, "polygon", {0, 3, 2, 1}, false},
        {1, "strip", {0, 1, 2}, false},     {11, "strip", {0, 1, 2}, false},
        {2, "strip", {0, 1}, false},        {15, "strip", {0, 1}, false},
        {3, "strip", {1, 2}, false},        {13, "strip", {1, 2}, false},
        {4, "loop", {0, 1, 2, 3}, false},   {14, "loop", {0, 1, 2, 3}, false},
        {7, "loop", {0, 1, 2}, false},      {17, "loop", {0, 1, 2}, false},
        {6, "", {}, false},                 {9, "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        one_record();
        params.p4dsm = c.mode;
        params.p4dscm = 2;
        install();
        draw_4d_scene();
        if (!*c.kind) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        // This has to stop the test on a mismatch, since the lines after it index seen[0].
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, c.kind);
        EXPECT_EQ(corners(seen[0]), c.order);
        ASSERT_EQ(seen[0].normals.size(), c.normal ? 1u : 0u);
        if (c.normal) {
            EXPECT_EQ(seen[0].normals[0][2], -1);
        }
    }
    // A hidden record is not drawn.
    one_record(0);
    // Style 1 did draw the visible record above, so an empty result here is due to the visible
    // byte alone.
    params.p4dsm = 1;
    install();
    draw_4d_scene();
    EXPECT_TRUE(seen.empty());
}

TEST_F(FourD, the_suspension_draws_four_triangles_per_link) {
    // Without graphics the suspension is not built: two links by hand.
    Spin4dState& s = spin4d;
    // Link 0 runs from (1, 1, 1) to (2, 2, 2) and link 1 from (2, 2, 2) to (3, 3, 3). The normals
    // 3, -3, 4 and -4 differ for each of the four faces, so a recorded normal tells which face it
    // belongs to.
    s.suspension.assign(2, Segment4d{});
    for (int i = 0; i < 2; i++) {
        Segment4d& r = s.suspension[i];
        for (int k = 0; k < 3; k++) {
            r.p[k] = 1 + i;
            r.q[k] = 2 + i;
            r.upper_normal[k] = 3;
            r.upper_back[k] = -3;
            r.lower_normal[k] = 4;
            r.lower_back[k] = -4;
        }
    }
    s.apex_plus[0] = 10;
    s.apex_minus[0] = -10;
    // The valid flag, and a cached bead count equal to the empty arena's, present the hand-made
    // links as up to date for drawing.
    s.suspension_valid = 1;
    s.cached_beads = 0;
    s.mode = 1;
    params.p4dsm = 1;
    params.p4dscm = 2;
    install();
    draw_4d_scene();
    ASSERT_EQ(seen.size(), 8u);
    const Segment4d& r = spin4d.suspension[0];
    // Each link gives four triangles in a fixed order: upper front, upper back, lower front, lower
    // back. The upper back one starts at q instead of p, which reverses its winding to suit its
    // opposite normal.
    EXPECT_EQ(seen[0].vertices[0][0], r.p[0]);
    EXPECT_EQ(seen[0].vertices[2][0], spin4d.apex_plus[0]);
    EXPECT_EQ(seen[1].normals[0][0], r.upper_back[0]);
    EXPECT_EQ(seen[1].vertices[0][0], r.q[0]);
    EXPECT_EQ(seen[2].vertices[2][0], spin4d.apex_minus[0]);
    EXPECT_EQ(seen[3].normals[0][1], r.lower_back[1]);
    for (const Primitive& p : seen) {
        EXPECT_EQ(p.kind, "polygon");
        EXPECT_EQ(p.vertices.size(), 3u);
    }
}

TEST_F(FourD, the_tesseract_has_32_edges_and_the_axes_run_to_their_tips) {
    params.p4dw = 2;
    spin4d.mode = 0;
    spin4d.draw_flags = 2;
    install();
    draw_4d_scene();
    int edges = 0;
    // A closed loop has as many edges as vertices, an open strip one fewer. The total must be 16
    // corners times 4 edges each, halved, or 32, however the drawing splits them into primitives.
    for (const Primitive& p : seen) edges += p.kind == "loop" ? int(p.vertices.size()) : int(p.vertices.size()) - 1;
    EXPECT_EQ(edges, 32);
    // The whole wire frame shares one normal, sent before any primitive is open.
    EXPECT_EQ(loose_normals.size(), 1u);
    // Orthographic projection along w: every corner lies at (+-2, +-2, +-2).
    for (const Primitive& p : seen)
        for (const auto& v : p.vertices)
            for (double x : v) EXPECT_DOUBLE_EQ(std::fabs(x), 2);

    three_bead_knot();
    run("spin");
    // Flag 4 selects the axes alone, so the four primitives are one strip for each axis, from the
    // origin to its stored tip.
    spin4d.draw_flags = 4;
    install();
    draw_4d_scene();
    ASSERT_EQ(seen.size(), 4u);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(seen[k].vertices[0], (std::array<double, 3>{0, 0, 0}));
        for (int c = 0; c < 3; c++) EXPECT_EQ(seen[k].vertices[1][c], spin4d.axis_tip[k][c]);
    }
}

TEST_F(FourD, the_path_style_reads_no_record_before_the_first) {
    // Records sized exactly, without a leading restart: the first pieces
    // must take their predecessors from the array itself.
    Spin4dState& s = spin4d;
    s.spun.assign(6, SpinSegment4d{});
    // The run opens with ordinary pieces, so a style that looks back to earlier records meets the
    // start of the array at once.
    const unsigned char codes[6] = {1, 1, 3, 4, 1, 1};
    for (int i = 0; i < 6; i++) {
        s.spun[i].visible = codes[i];
        s.spun[i].projected[0][0] = i;
    }
    s.records = 6;
    s.mode = 2;
    params.p4dscm = 2;
    for (int mode : {8, 18, 28}) {
        params.p4dsm = mode;
        install();
        draw_4d_scene();
    }
    // What is tested is that all three styles finish; a read before the array would show as a
    // crash or in a memory checker's report.
    SUCCEED();
}

TEST_F(FourD, latitudes_map_to_clamped_record_indices) {
    // The index is (latitude + 90) / 180 * records, cut down to a whole number and clamped to
    // 0..records: latitude 1 of 7 records gives 3.54 and so 3. The upper limit equals the record
    // count, so the result serves as the end of a range and not as a subscript.
    const struct {
        double latitude;
        int records, index;
    } cases[] = {{-90, 90, 0}, {90, 90, 90}, {0, 90, 45}, {-200, 90, 0}, {200, 90, 90}, {-89, 90, 0}, {1, 7, 3}};
    for (const auto& c : cases) EXPECT_EQ(latitude_index(c.latitude, c.records), c.index) << c.latitude;
}

TEST_F(FourD, spslice_counts_its_bands_in_bead_pairs) {
    three_bead_knot();
    params.p4dss = 30;
    run("spin");
    ASSERT_EQ(spin4d.records, 90);
    EXPECT_EQ(run("spslice 0 1 1"), "pole = 0, slice = 1, gap = 1\n");
    // Each bead pair owns 30 consecutive records, so j / 30 is the pair's number. A slice of 1 and
    // a gap of 1 show pairs 0 and 2 and hide pair 1.
    for (int j = 0; j < 90; j++) EXPECT_EQ(spin4d.spun[j].visible, (j / 30) % 2 == 0 ? 1 : 0) << j;
    run("spslice 1 1 1");   // one pair hidden at each end, the middle one shown
    for (int j = 0; j < 90; j++) EXPECT_EQ(spin4d.spun[j].visible, j / 30 == 1 ? 1 : 0) << j;
    // A gap of 0 would leave no band hidden. That record 0 is still hidden and record 30 still
    // shown is the pattern of the previous call.
    run("spslice 0 1 0");
    EXPECT_EQ(spin4d.spun[30].visible, 1);   // refused: unchanged
    EXPECT_EQ(spin4d.spun[0].visible, 0);
    EXPECT_NE(run("spslice 0 1 -1").find("the slice and the gap must add up to more than 0."),
              std::string::npos);
    params.p4dss = 0;
    EXPECT_NE(run("spslice 0 1 1").find("4dss must be positive"), std::string::npos);
}

TEST_F(FourD, spactivate_and_the_latitude_sliders_set_the_visible_bytes) {
    three_bead_knot();
    run("spin");
    // Latitudes -90 and 0 become indices 0 and 45. The end is exclusive, so record 44 is the last
    // one hidden.
    EXPECT_EQ(run("spactivate -90 0 0"), "Deactivating from 0 to 45 of 90 segments.\n");
    for (int j = 0; j < 90; j++) EXPECT_EQ(spin4d.spun[j].visible, j < 45 ? 0 : 1) << j;
    // The limits may be given in falling order, and the fourth value 1 suppresses the report.
    // Record 0 was hidden before, so its new value shows that the reversed range was applied.
    EXPECT_EQ(run("spactivate 90 -90 1 1"), "");
    EXPECT_EQ(spin4d.spun[0].visible, 1);
    EXPECT_NE(run("spactivate 5").find("Command needs at least two parameters"), std::string::npos);
    spin4d.update_choice = 1;   // Noupdate: the bytes alone change
    spin4d.slice_centre = 0;
    // The range extends to both sides of the centre: -45 to 45 degrees gives 22.5 and 67.5, cut to
    // 22 and 67. Records outside that band are cleared even though all were visible before.
    spin4d.slice_range = 45;
    spin_slice_visibility();
    for (int j = 0; j < 90; j++) EXPECT_EQ(spin4d.spun[j].visible, (j >= 22 && j < 67) ? 1 : 0) << j;
}

TEST_F(FourD, fourdoptions_display_replaces_adds_and_toggles_the_flags) {
    // The letters stand for bits: s is 1, c is 2, a is 4 and p is 8. Plain letters replace the
    // whole set, ~ toggles and + adds, so each step below builds on the one before.
    run("4doptions display sa");
    EXPECT_EQ(spin4d.draw_flags, 5u);
    run("4doptions display ~a");
    EXPECT_EQ(spin4d.draw_flags, 1u);
    run("4doptions display ~a");
    EXPECT_EQ(spin4d.draw_flags, 5u);
    run("4doptions display +c");
    EXPECT_EQ(spin4d.draw_flags, 7u);
    // An unknown letter is reported but does not cancel the others: s has still replaced the
    // earlier set.
    const std::string out = run("4doptions display sq");
    EXPECT_NE(out.find("Unknown drawing mode `q', choose from (c a s p)."), std::string::npos);
    EXPECT_EQ(spin4d.draw_flags, 1u);
    run("4doptions display sp 5");
    EXPECT_EQ(spin4d.draw_flags, 9u);
    EXPECT_EQ(spin4d.polytope_index, 5);
    // Three labels are refused as a whole; the first one keeps its old text instead of taking a.
    EXPECT_EQ(run("4doptions axes a b c"), "Needs four labels.\n");
    EXPECT_EQ(spin4d.axis_label[0], "x");
    run("4dop axes p q r s");
    EXPECT_EQ(spin4d.axis_label[3], "s");
    EXPECT_EQ(run("4doptions mrg 40 0.2"), "# segments in sine curve = 40, phase incr = 0.200000\n");
    run("4doptions font 2");
    EXPECT_EQ(spin4d.label_font, 2);
    EXPECT_NE(run("4doptions bogus").find("Unknown option."), std::string::npos);
}

}  // namespace
}  // namespace fourd_test
