// Worms: the turn of one segment, the embedding into the arena, the
// conversion of a knot into worms and back, `worm set` along one worm,
// the drawing, and the WORM section of the knot file.
#include "models/worm.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/util/random.h"
#include "model/load.h"
#include "model/save.h"
#include "render/geometry_sink.h"
#include "tests/knot_file_bytes.h"
#include "tests/model/arena_fixture.h"

namespace {

// A worm is a chain of segments, each with a length and three angles that turn the frame of the
// segment before it. The tests build worms in the global `worm_state`, with `add_worm` or the
// `worm` command, and `worms_embed_all` then writes them into the arena as beads and fills in each
// segment's id, start and axes u, v, w. Ids and axes can therefore be relied on only after
// embedding. Results are read back from the arena, from `worm_find_segment`, from the drawing or
// from a saved file. Angles are stored in radians, while the tables and commands here use degrees,
// hence this factor.
constexpr double kDegree = M_PI / 180;

using Segment = std::array<double, 4>;   // length and the angles in degrees

class WormTest : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        worm_state = WormState{};
    }
    void TearDown() override {
        worm_state = WormState{};
        FileFixture::TearDown();
    }
    // A worm with these segments, not embedded.
    static Worm& add_worm(const Point3& start, const std::vector<Segment>& segments) {
        // Callers keep the returned reference while they add further worms, so a worm must stay at
        // its address when the collection grows.
        Worm* w = worm_new(start.data(), 0, static_cast<int32_t>(segments.size()));
        EXPECT_NE(w, nullptr);
        for (size_t k = 0; k < segments.size(); ++k) {
            w->segments[k].length = segments[k][0];
            w->segments[k].theta = segments[k][1] * kDegree;
            w->segments[k].phi = segments[k][2] * kDegree;
            w->segments[k].tau = segments[k][3] * kDegree;
        }
        return *w;
    }
    // Returns the reader's result, 1 for a loaded file and 0 for a refused one; `shown` captures
    // the messages, which are dropped here.
    int load(const std::string& bytes) {
        const std::string file = write("w.k", bytes);
        int result = 0;
        shown([&] { result = load_knot_file(file.c_str(), "", 1); });
        return result;
    }
    std::string save(const std::string& name) {
        shown([&] { save_knot_file(path(name), 1); });
        return contents(path(name));
    }
};

// R = Rx(theta) Ry(phi) Rz(tau) of right-handed turns, multiplied out here
// independently of the expansion the worm uses.
std::array<std::array<double, 3>, 3> rotation(double a, double b, double c) {
    using M = std::array<std::array<double, 3>, 3>;
    const M rx = {{{1, 0, 0}, {0, cos(a), -sin(a)}, {0, sin(a), cos(a)}}};
    const M ry = {{{cos(b), 0, sin(b)}, {0, 1, 0}, {-sin(b), 0, cos(b)}}};
    const M rz = {{{cos(c), -sin(c), 0}, {sin(c), cos(c), 0}, {0, 0, 1}}};
    auto times = [](const M& x, const M& y) {
        // The braces zero the matrix, which the += below depends on.
        M z{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) z[i][j] += x[i][k] * y[k][j];
        return z;
    };
    // The third column of this product is (sin b, -sin a cos b, cos a cos b). It is the direction
    // of the segment and doesn't depend on the angle c.
    return times(times(rx, ry), rz);
}

TEST_F(WormTest, one_turn_is_rx_ry_rz_and_the_hand_computed_end_point_comes_out) {
    // The end point is that third column. For 30, 30, 30 it is (0.5, -0.5 * 0.8660254, 0.8660254 *
    // 0.8660254) = (0.5, -0.4330127, 0.75); a turn by tau alone leaves it at (0, 0, 1).
    const struct {
        double degrees[3];
        Point3 end;   // of a segment of length 1 from the origin
    } cases[] = {
        {{30, 30, 30}, {0.5, -0.4330127, 0.75}},
        {{0, 0, 0}, {0, 0, 1}},
        {{90, 0, 0}, {0, -1, 0}},
        {{0, 90, 0}, {1, 0, 0}},
        {{0, 0, 90}, {0, 0, 1}},
        {{-40, 200, 315}, {sin(200 * kDegree), cos(200 * kDegree) * sin(40 * kDegree), cos(200 * kDegree) * cos(40 * kDegree)}},
    };
    for (const auto& c : cases) {
        const double a = c.degrees[0] * kDegree, b = c.degrees[1] * kDegree, t = c.degrees[2] * kDegree;
        Frame f;
        worm_turn_frame(global_frame, a, b, t, f);
        const auto r = rotation(a, b, t);
        // The axes u, v, w are the columns of the matrix, so the indices are swapped between the
        // two sides of the comparison.
        const double* columns[3] = {f.u, f.v, f.w};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(columns[j][i], r[i][j], 1e-12) << c.degrees[0];
        // Without this the worms of earlier cases would be embedded again, and bead 1 would belong
        // to the first of them.
        worm_state = WormState{};
        add_worm({0, 0, 0}, {{1, c.degrees[0], c.degrees[1], c.degrees[2]}});
        worms_embed_all();
        ASSERT_EQ(arena.bead_count, 2);
        // The tolerance is wider than for the axes because the table gives 0.4330127 to seven
        // decimals only.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(arena.bead_pos[1][k], c.end[k], 1e-6) << c.degrees[0];
    }
    // A turn of a turned frame is the product of the two turns.
    Frame once, twice;
    worm_turn_frame(global_frame, 0.3, 0.5, 0.7, once);
    worm_turn_frame(once, 0.2, -0.4, 1.1, twice);
    const auto r1 = rotation(0.3, 0.5, 0.7), r2 = rotation(0.2, -0.4, 1.1);
    for (int i = 0; i < 3; ++i) {
        double expected = 0;
        // Row i of the first turn times column 2 of the second. The later turn multiplies on the
        // right, so it acts about the axes that are already turned.
        for (int k = 0; k < 3; ++k) expected += r1[i][k] * r2[k][2];
        EXPECT_NEAR(twice.w[i], expected, 1e-12);
    }
}

TEST_F(WormTest, embedding_makes_open_components_whose_segment_ids_are_their_start_beads) {
    add_worm({1, 2, 3}, {{1, 0, 0, 0}, {2, 0, 0, 0}, {0.5, 0, 0, 0}});
    // A worm of n segments takes n + 1 beads: the first has beads 0 to 3 and this one, with five
    // segments, beads 4 to 9. The bead that ends a worm uses up an id without naming a segment.
    Worm& second = add_worm({0, 0, 0}, {{1, 30, 30, 30}, {1, 10, 0, 0}, {2, 0, 45, 0}, {1, 0, 0, 90}, {1, 5, 5, 5}});
    worms_embed_all();
    ASSERT_EQ(arena.component_count, 2);
    EXPECT_EQ(arena.components[0].last - arena.components[0].first + 1, 4);
    EXPECT_EQ(arena.components[1].first, 4);
    EXPECT_EQ(arena.components[1].last, 9);
    EXPECT_EQ(arena.components[0].closed, 0);
    EXPECT_EQ(arena.components[1].closed, 0);
    // All angles 0: a straight chain along z from the start.
    const double z[4] = {3, 4, 6, 6.5};
    // From z = 3 the lengths 1, 2 and 0.5 lead to 4, 6 and 6.5.
    for (int b = 0; b < 4; ++b) {
        EXPECT_DOUBLE_EQ(arena.bead_pos[b][0], 1);
        EXPECT_DOUBLE_EQ(arena.bead_pos[b][1], 2);
        EXPECT_DOUBLE_EQ(arena.bead_pos[b][2], z[b]);
    }
    int k = 0;
    for (const WormSegment& g : second.segments) {
        const int b = 4 + k++;
        EXPECT_EQ(g.id, b);
        EXPECT_EQ(worm_find_segment(b), &g);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(g.start[i], arena.bead_pos[b][i]);
            // The axis w is the segment's direction, so the next bead lies at the start plus
            // length times w.
            EXPECT_NEAR(arena.bead_pos[b + 1][i] - arena.bead_pos[b][i], g.length * g.w[i], 1e-12);
        }
        EXPECT_TRUE(frame_is_orthonormal(g.u, g.v, g.w));
    }
    // The bead after the last segment starts no segment.
    EXPECT_EQ(worm_find_segment(9), nullptr);
    // Rebuilding discards what else the arena held.
    set_arena({{square_points(), true}});
    // The worms bring 4 + 6 = 10 beads, and none of the square's remain.
    worms_embed_all();
    EXPECT_EQ(arena.component_count, 2);
    EXPECT_EQ(arena.bead_count, 10);
}

// A (2, 3) torus knot on a torus of radii 3 and 1.
std::vector<Point3> torus_knot(int n) {
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) {
        // The point goes round the axis by 2t and round the tube by 3t, so r runs between 2 and 4.
        // The loop stops before t = 2 pi, so the first point isn't repeated at the end.
        const double t = 2 * M_PI * i / n, r = 3 + cos(3 * t);
        points.push_back({r * cos(2 * t), r * sin(2 * t), sin(3 * t)});
    }
    return points;
}

std::vector<Point3> random_polygon(int n) {
    // A fixed seed makes the polygon the same in every run. The braced list below evaluates its
    // three draws from left to right, which fixes the order of the coordinates too.
    sRand(12345);
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) points.push_back({random_real(-5, 5), random_real(-5, 5), random_real(-5, 5)});
    return points;
}

TEST_F(WormTest, converting_a_knot_and_embedding_it_again_gives_back_its_beads) {
    // A copy of bead 2 beside itself gives an edge of length 0, which has no direction from which
    // angles could be derived.
    std::vector<Point3> repeated = square_points(2);
    repeated.insert(repeated.begin() + 2, repeated[2]);   // an edge of no length
    const struct {
        const char* name;
        std::vector<Point3> beads;
        bool closed;
    } cases[] = {
        {"square", square_points(3), true},
        {"torus knot", torus_knot(60), true},
        {"random polygon", random_polygon(40), true},
        // Straight up the x axis: every segment's direction lies along
        // the previous frame's first axis.
        {"open line", line_points(6), false},
        {"repeated bead", repeated, true},
    };
    for (const auto& c : cases) {
        set_arena({{c.beads, c.closed}});
        EXPECT_EQ(run_line("worm current"), "") << c.name;
        const int m = static_cast<int>(c.beads.size());
        // A closed component has an edge back to its first bead, so the square's 4 beads give 4
        // segments, while an open line of 6 beads gives 5.
        const int segments = c.closed ? m : m - 1;
        // One worm in the later cases as well shows that the command replaces the worms of the
        // previous conversion.
        ASSERT_EQ(worm_state.worms.size(), 1u) << c.name;
        EXPECT_EQ(worm_state.worms.front().segments.size(), static_cast<size_t>(segments)) << c.name;
        ASSERT_EQ(arena.component_count, 1) << c.name;
        EXPECT_EQ(arena.components[0].closed, 0) << c.name;
        ASSERT_EQ(arena.bead_count, segments + 1) << c.name;
        // The worm is an open component even for a closed knot, so its last bead comes back to the
        // first. For the square, bead 4 is compared with bead 4 % 4 = 0.
        for (int b = 0; b <= segments; ++b)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(arena.bead_pos[b][k], c.beads[b % m][k], 1e-9) << c.name << " bead " << b;
    }
}

TEST_F(WormTest, converting_refuses_an_empty_knot_and_skips_a_component_without_an_edge) {
    // This worm isn't embedded, so the arena is empty for the first command; the refusal must
    // leave it in place.
    add_worm({0, 0, 0}, {{1, 0, 0, 0}});
    EXPECT_EQ(run_line("worm current"), " *** No current knot or link.\n");
    EXPECT_EQ(worm_state.worms.size(), 1u);
    set_arena({{{{5, 5, 5}}, false}, {square_points(), true}});
    // The single bead has no edge and is reported, but the conversion goes on: the square becomes
    // a worm of 4 segments and 5 beads.
    EXPECT_EQ(run_line("worm current"), " *** Inappropriate number of edges in component.\n");
    EXPECT_EQ(worm_state.worms.size(), 1u);
    EXPECT_EQ(arena.bead_count, 5);
}

TEST_F(WormTest, worm_set_from_first_to_last_never_crosses_into_the_next_worm) {
    const std::vector<Segment> ten(10, Segment{1, 1, 2, 3});
    add_worm({0, 0, 0}, ten);
    // Ten segments take eleven beads, so the first worm has segment ids 0 to 9 with bead 10 as its
    // end, and the second has ids 11 to 20.
    add_worm({5, 0, 0}, ten);
    worms_embed_all();
    ASSERT_EQ(worm_find_segment(11), &worm_state.worms.back().segments[0]);
    // The range 3 to 15 begins in the first worm and therefore ends with its last segment, 9. Ids
    // 11 to 15 keep their angles although they are inside the numbers given.
    EXPECT_EQ(run_line("worm set 3 15 10 20 30"), "");
    auto angles = [](int id) {
        const WormSegment* g = worm_find_segment(id);
        return std::array<double, 3>{g->theta / kDegree, g->phi / kDegree, g->tau / kDegree};
    };
    for (int id = 0; id <= 20; ++id) {
        // The look-up gives null for this id, and `angles` dereferences what it gets.
        if (id == 10) continue;   // the last bead of the first worm
        const bool changed = id >= 3 && id <= 9;
        const auto a = angles(id);
        EXPECT_NEAR(a[0], changed ? 10 : 1, 1e-9) << id;
        EXPECT_NEAR(a[2], changed ? 30 : 3, 1e-9) << id;
    }
    // The arena was rebuilt from the new angles.
    const WormSegment* g = worm_find_segment(5);
    // Every segment has length 1, so the difference of two neighbouring beads is the axis w
    // itself.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(arena.bead_pos[6][i] - arena.bead_pos[5][i], g->w[i], 1e-12);
    // "all" turns segment 0 and the rest of its own worm.
    EXPECT_EQ(run_line("worm set all 0 0 0"), "");
    for (int id = 0; id < 10; ++id) EXPECT_EQ(angles(id)[1], 0) << id;
    EXPECT_NEAR(angles(11)[1], 2, 1e-9);
    // With all angles 0, ten segments of length 1 run straight up z.
    EXPECT_NEAR(arena.bead_pos[10][2] - arena.bead_pos[0][2], 10, 1e-12);
    // An id without angles prints the segment's angles and sets nothing.
    EXPECT_EQ(run_line("worm set 4"), "worm segment #4: theta = 0.000000, phi = 0.000000, tau = 0.000000\n");
    EXPECT_EQ(run_line("worm set 10 1 1 1"), " *** No worm segment with ID `10'.\n");
    // An id with a single angle is neither the printing form nor the setting form.
    EXPECT_EQ(run_line("worm set 1 1"), " *** Inappropriate use of `worm' command!\n");
}

TEST_F(WormTest, a_drawn_count_beyond_the_bound_is_refused_and_changes_nothing) {
    set_arena({{square_points(), true}});
    // The second number is 0, so the drawn count is the first number itself. It is above
    // 2147483647, so the bound has to be checked before the count is narrowed to 32 bits.
    EXPECT_EQ(run_line("worm number 3000000000.0 0"),
              "number: (3000000000.0, 0.0), edge: (1.000, 0.000),\n"
              "theta: (30.0, 0.0), phi (30.0, 0.0), tau (30.0, 0.0)\n");
    EXPECT_EQ(run_line("worm"), " *** a worm of 3000000000 segments is too long (at most 1000000)\n");
    EXPECT_TRUE(worm_state.worms.empty());
    EXPECT_FALSE(worm_state.present);
    // The refused worm leaves the square's four beads in the arena.
    EXPECT_EQ(arena.bead_count, 4);
    // A count below 1 is one segment.
    run_line("worm number -7 0");
    // The three numbers are the start point, so bead 0 lies at z = 3.
    EXPECT_EQ(run_line("worm 1 2 3"), "");
    ASSERT_EQ(worm_state.worms.size(), 1u);
    EXPECT_EQ(worm_state.worms.front().segments.size(), 1u);
    EXPECT_EQ(arena.bead_count, 2);
    EXPECT_EQ(arena.bead_pos[0][2], 3);
}

TEST_F(WormTest, a_worm_too_long_for_the_arena_is_kept_without_a_component) {
    set_arena({});
    // The arena grows at most to twice its capacity for one construction.
    const int n = 2 * arena.bead_capacity;
    // n segments need n + 1 beads, one more than the arena can grow to. If that n is above the
    // bound on segments, such a worm can't be made and the case can't be tested.
    if (n > kMaxWormSegments) GTEST_SKIP() << "the arena is larger than the longest worm";
    Worm& w = add_worm({0, 0, 0}, std::vector<Segment>(n, Segment{1, 0, 0, 0}));
    // A short worm behind the long one shows that embedding goes on after a failure.
    add_worm({0, 0, 0}, {{1, 0, 0, 0}});
    std::string out = shown([] { worms_embed_all(); });
    EXPECT_NE(out.find(" *** Failed to embed worm #1\n"), std::string::npos) << out;
    EXPECT_EQ(worm_state.worms.size(), 2u);
    EXPECT_EQ(arena.component_count, 1);
    // An id of -1 marks a segment that has no bead in the arena.
    EXPECT_EQ(w.segments[0].id, -1);
    // The segment at bead 0 is the second worm's, not the failed one's.
    EXPECT_EQ(worm_find_segment(0), &worm_state.worms.back().segments[0]);
}

// Lines of the worm drawing, as the sink sees them.
std::vector<std::array<Point3, 2>> lines;
// The sink's callbacks are plain functions without a context argument, so what they collect lives
// at file level. A strip lasts from begin to end; `lines` grows until a test clears it.
std::vector<Point3> strip;
void line_begin() { strip.clear(); }
void line_vertex(const double* p) { strip.push_back({p[0], p[1], p[2]}); }
void line_end() {
    // A failed check returns from this callback only. The strip isn't recorded, so the number of
    // lines comes out short in the test as well.
    ASSERT_EQ(strip.size(), 2u);
    lines.push_back({strip[0], strip[1]});
}

TEST_F(WormTest, the_drawing_is_a_frame_of_unit_axes_at_every_start_bead_following_the_angles) {
    Worm& w = add_worm({1, 1, 1}, {{2, 30, 30, 30}, {1, 0, 60, 0}, {3, 15, 0, 80}});
    worms_embed_all();
    // The sink is global, so its own callbacks are kept here and put back at the end.
    const GeometrySink saved = sink;
    sink.begin_line_strip = line_begin;
    sink.vertex = line_vertex;
    sink.end_line_strip = line_end;
    lines.clear();
    worms_draw();
    ASSERT_EQ(lines.size(), 9u);
    for (int k = 0; k < 3; ++k) {
        const WormSegment& g = w.segments[k];
        const double* axes[3] = {g.u, g.v, g.w};
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(lines[3 * k + a][0][i], arena.bead_pos[k][i], 1e-12);
                EXPECT_NEAR(lines[3 * k + a][1][i] - lines[3 * k + a][0][i], axes[a][i], 1e-12);
            }
    }
    // An angle changed by the mouse shows before the worm is embedded again.
    w.segments[0].phi = 0;
    // With theta and phi at 0 the first segment points along z, and its tau of 30 degrees doesn't
    // move its end. The second frame starts at z = 1 + 2 = 3, though the arena still holds the old
    // beads.
    w.segments[0].theta = 0;
    lines.clear();
    worms_draw();
    EXPECT_NEAR(lines[3][0][2], 3, 1e-12);   // the second frame sits 2 up the z axis
    sink = saved;
}

TEST_F(WormTest, a_worm_section_counts_sixteen_bytes_a_segment_plus_four_and_round_trips) {
    add_worm({0.5, -1, 2}, {{1, 30, 30, 30}, {2, 10, 20, 30}, {0.5, -5, 0, 90}, {1, 0, 0, 0}, {1.5, 45, 45, 45}});
    worms_embed_all();
    const std::string first = save("a.k");
    const size_t at = first.find("WORM");
    ASSERT_NE(at, std::string::npos);
    // 4 + 5 * 16 = 84. The 12 bytes of the start point aren't counted, so 4 + 12 + 80 = 96 bytes
    // really follow the length word.
    EXPECT_EQ(first.substr(at + 4, 4), knot_bytes::be32(84));
    EXPECT_EQ(first.substr(at + 8, 4), knot_bytes::be32(0));   // the version
    // The start point and five segments follow the length: 96 bytes, then
    // the component.
    EXPECT_EQ(first.substr(at + 8 + 96, 4), "comp");
    float x;
    const std::string bits = first.substr(at + 12, 4);
    // The file is big-endian. The casts to uint8_t keep a byte above 0x7F from being sign-extended
    // into the higher bytes.
    const uint32_t word = (uint8_t(bits[0]) << 24) | (uint8_t(bits[1]) << 16) | (uint8_t(bits[2]) << 8) | uint8_t(bits[3]);
    memcpy(&x, &word, 4);
    EXPECT_EQ(x, 0.5f);

    // Both the arena and the worms are emptied, so what is checked below can only come from the
    // file.
    fresh_arena();
    worm_state = WormState{};
    ASSERT_EQ(load(first), 1);
    ASSERT_EQ(worm_state.worms.size(), 1u);
    EXPECT_TRUE(worm_state.present);
    const Worm& read = worm_state.worms.front();
    ASSERT_EQ(read.segments.size(), 5u);
    // Numbers are stored as 32-bit floats. 2.0 survives that exactly, while 45 degrees in radians
    // is rounded, hence the tolerance on the next line.
    EXPECT_EQ(read.segments[1].length, 2.0);
    EXPECT_NEAR(read.segments[4].tau, 45 * kDegree, 1e-7);
    EXPECT_EQ(read.segments[0].id, -1);   // read, not embedded
    EXPECT_EQ(read.segments[3].next, &read.segments[4]);
    // The values are already rounded to floats, so saving them a second time changes no byte.
    EXPECT_EQ(save("b.k"), first);

    // A file without worms leaves none.
    set_arena({{square_points(), true}});
    worm_state = WormState{};
    const std::string plain = save("c.k");
    // A worm in memory before the load shows that a file without worms clears the old ones instead
    // of keeping them.
    add_worm({0, 0, 0}, {{1, 0, 0, 0}});
    ASSERT_EQ(load(plain), 1);
    EXPECT_TRUE(worm_state.worms.empty());
    EXPECT_FALSE(worm_state.present);
}

TEST_F(WormTest, a_damaged_worm_section_ends_the_load_before_anything_is_made) {
    using knot_bytes::be32;
    const std::string header("Yarnwork 1.0  \f\n", 16);
    const std::string segment(16, '\0');
    const std::string start(12, '\0');
    // A valid length is 4 plus 16 for each segment. 16004 announces 1000 segments where only one
    // follows, 3 is too short for any, and 0xFFFFFFF0 has to be read and printed as unsigned. The
    // last case has a correct length, so only its version can be refused.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"length beyond the file", header + "WORM" + be32(16 * 1000 + 4) + be32(0) + start + segment,
         " *** end of data before end of file\n"},
        {"no segment", header + "WORM" + be32(3) + be32(0) + start + "endf", " *** bad length (3) in WORM section\n"},
        {"absurd length", header + "WORM" + be32(0xFFFFFFF0u) + be32(0) + start, " *** bad length (4294967280) in WORM section\n"},
        {"other version", header + "WORM" + be32(20) + be32(1) + start + segment + "endf", " *** Illegal version code found.\n"},
    };
    for (const auto& c : cases) {
        worm_state = WormState{};
        const std::string file = write("bad.k", c.bytes);
        // Starting at 1, the value for success, makes sure that the 0 expected below comes from
        // the reader.
        int result = 1;
        const std::string out = shown([&] { result = load_knot_file(file.c_str(), "", 1); });
        EXPECT_EQ(result, 0) << c.name;
        // Only the text before the closing notice is compared, so the first message has to be the
        // expected one and nothing may come between the two.
        EXPECT_EQ(out.substr(0, out.find(" *** aborting load")), c.message) << c.name;
        EXPECT_TRUE(worm_state.worms.empty()) << c.name;
    }
    // A length word beyond whole segments counts only the whole ones: the
    // reader takes the version, the start and one segment, and the
    // component right after them loads.
    worm_state = WormState{};
    // 36 bytes are three beads of three 4-byte floats.
    const std::string coordinates(36, '\0');
    // The length 23 gives (23 - 4) / 16 = 1 whole segment, and the remaining 3 are dropped. If the
    // reader skipped those 3 bytes, it would land inside the word "comp".
    ASSERT_EQ(load(header + "WORM" + be32(20 + 3) + be32(0) + start + segment + "comp" + "Attr" + be32(1) +
                   "LOCF" + be32(36) + coordinates + "endf\n\n\n\n"),
              1);
    EXPECT_EQ(worm_state.worms.size(), 1u);
    EXPECT_EQ(arena.bead_count, 3);
}

}  // namespace
