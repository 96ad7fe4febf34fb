// The DNA looping search without graphics: Bezier arcs of given length, the
// pairings and trials measured against independent truths, the DNAL
// section's bytes and round trip, the CSV record rows, the report files
// and reading a pair back, the AFM reader and the preferences line.
#include "models/dna_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "construct/components.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "model/arena_growth.h"
#include "model/load.h"
#include "model/measure_crossings.h"
#include "model/utility_sphere.h"
#include "tests/model/arena_fixture.h"
#include "tests/shown_output.h"

namespace {

constexpr double kDegree = M_PI / 180.0;

class DnaLoopTest : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        clear_state();
    }
    void TearDown() override {
        clear_state();
        FileFixture::TearDown();
    }
    static void clear_state() {
        dna_loop = DnaLoopState{};
        dna_loop_params = DnaLoopParams{};
        dna_loop_display = DnaLoopDisplay{};
        if (dna_loop_files.record) ldna_record_finish();
        dna_loop_files = DnaLoopFiles{};
        utility_sphere = UtilitySphere{};
    }
    // Runs trials until one succeeds; false when none did within the limit.
    static bool find_solution(int limit = 400) {
        for (int k = 0; k < limit; ++k)
            if (ldna_random_geometry()) {
                dna_loop.solution = true;
                return true;
            }
        return false;
    }
};

double polyline_length(int component) {
    const ComponentRecord& r = arena.components[component];
    double s = 0;
    for (int b = r.first; b < r.last; ++b) s += vec3_distance(arena.bead_pos[b], arena.bead_pos[b + 1]);
    return s;
}

TEST_F(DnaLoopTest, edge_counts_give_the_shorter_loop_nedges) {
    struct Case {
        double l0, l1;
        int nedges, e0, e1;
    } cases[] = {{7.2, 14.4, 10, 10, 20}, {5, 5, 12, 12, 12}, {9, 6, 10, 15, 10}, {6, 7, 9, 9, 11}};
    for (const Case& c : cases) {
        DnaLoopParams p;
        p.length0 = c.l0, p.length1 = c.l1, p.nedges = c.nedges;
        int32_t e[2];
        loop_edge_counts(p, e);
        EXPECT_EQ(e[0], c.e0) << c.l0 << " " << c.l1;
        EXPECT_EQ(e[1], c.e1) << c.l0 << " " << c.l1;
    }
}

TEST_F(DnaLoopTest, bezier_arcs_reach_their_length_or_fail_without_beads) {
    utility_sphere.centre[0] = 1, utility_sphere.centre[1] = -2, utility_sphere.centre[2] = 0.5;
    utility_sphere.radius = 3;
    ASSERT_TRUE(construct_reserve(1000, 10, 1));
    const double p0[3] = {0, 0, 1}, p1[3] = {1, 0, 0};
    const double d0[3] = {0, 0, 1}, d1[3] = {1, 0, 0};
    struct Case {
        double length;
        int edges;
    } cases[] = {{2.0, 10}, {5.0, 20}, {1.5, 4}, {12.0, 30}};
    for (const Case& c : cases) {
        const int before = arena.component_count;
        ASSERT_EQ(bezier_arc_of_length(p0, d0, p1, d1, c.edges, c.length), 1) << c.length;
        const ComponentRecord& r = arena.components[before];
        EXPECT_EQ(r.last - r.first, c.edges);
        EXPECT_EQ(r.closed, 0);
        // Measured in the world, on a sphere of radius 3: within 0.002 L.
        EXPECT_NEAR(polyline_length(before) / 3, c.length, 0.002 * c.length) << c.length;
        // The ends are the world points of P0 and P1.
        EXPECT_NEAR(arena.bead_pos[r.first][2], 0.5 + 3, 1e-9);
        EXPECT_NEAR(arena.bead_pos[r.last][0], 1 + 3, 1e-9);
        double control[4][3];
        const int used = bezier_control_search(p0, d0, p1, d1, c.edges, c.length, control);
        EXPECT_GE(used, 1);
        EXPECT_LE(used, 21);
    }
    // A target shorter than the chord (sqrt 2) fails at once and appends nothing.
    const int beads = arena.bead_count, components = arena.component_count;
    EXPECT_EQ(bezier_arc_of_length(p0, d0, p1, d1, 10, 1.4), 0);
    EXPECT_EQ(arena.bead_count, beads);
    EXPECT_EQ(arena.component_count, components);
    double control[4][3];
    EXPECT_EQ(bezier_control_search(p0, d0, p1, d1, 10, 1.4, control), -1);
}

TEST_F(DnaLoopTest, default_trials_keep_the_loops_outside_and_the_arc_in_its_window) {
    run_line("seed 11");
    utility_sphere.radius = 6;
    dna_loop_params.acn_inverse[1] = 0.5;
    dna_loop_params.arc[0] = 80, dna_loop_params.arc[1] = 100;
    ASSERT_TRUE(reserve_loop_room());
    ASSERT_TRUE(find_solution());
    const DnaLoopState& s = dna_loop;
    EXPECT_EQ(s.loop_type, kLoopDirect);
    const double tu = std::acos(vec3_dot(s.t0, s.u0)) / kDegree;
    EXPECT_GE(tu, 80 - 1e-9);
    EXPECT_LE(tu, 100 + 1e-9);
    EXPECT_NEAR(std::acos(vec3_dot(s.v0, s.w0)) / kDegree, tu, 1e-6);
    for (const double* d : {s.dir_t, s.dir_u, s.dir_v, s.dir_w}) EXPECT_NEAR(vec3_length(d), 1, 1e-9);
    EXPECT_LE(std::acos(vec3_dot(s.dir_t, s.t0)) / kDegree, 30 + 1e-6);
    EXPECT_LE(std::acos(vec3_dot(s.dir_v, s.v0)) / kDegree, 30 + 1e-6);
    // DIRECT in the arena: u0 to v0, then w0 to t0, every interior bead at
    // least R from the centre and the ACN inside its window.
    ASSERT_EQ(arena.component_count, 2);
    auto world_of = [](const double* x, int k) { return 6 * x[k]; };
    const ComponentRecord& a = arena.components[0];
    const ComponentRecord& b = arena.components[1];
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(arena.bead_pos[a.first][k], world_of(s.u0, k), 1e-9);
        EXPECT_NEAR(arena.bead_pos[a.last][k], world_of(s.v0, k), 1e-9);
        EXPECT_NEAR(arena.bead_pos[b.first][k], world_of(s.w0, k), 1e-9);
        EXPECT_NEAR(arena.bead_pos[b.last][k], world_of(s.t0, k), 1e-9);
    }
    EXPECT_EQ(a.last - a.first, 10);
    EXPECT_EQ(b.last - b.first, 20);
    for (int c = 0; c < 2; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int i = r.first + 1; i < r.last; ++i) EXPECT_GE(vec3_length(arena.bead_pos[i]), 6 - 1e-9);
    }
    EXPECT_GE(s.direct.acn, 0.6);
    EXPECT_LE(s.direct.acn, 3.0);
    EXPECT_GE(s.inverse.acn, 0);
    EXPECT_LE(s.inverse.acn, 0.5);
    // The INVERSE pairing is remembered: u0 to w0, then v0 to t0.
    ASSERT_TRUE(ldna_fetch(kLoopInverse));
    EXPECT_NEAR(arena.bead_pos[arena.components[0].last][0], world_of(s.w0, 0), 1e-9);
    EXPECT_NEAR(arena.bead_pos[arena.components[1].first][1], world_of(s.v0, 1), 1e-9);
}

TEST_F(DnaLoopTest, the_planar_method_keeps_the_four_points_on_the_great_circle_y_0) {
    run_line("seed 5");
    dna_loop_params.method = 2;
    dna_loop_params.fan = 20;
    ASSERT_TRUE(reserve_loop_room());
    for (int k = 0; k < 20; ++k) {
        ldna_random_geometry();
        const DnaLoopState& s = dna_loop;
        for (const double* p : {s.t0, s.u0, s.v0, s.w0}) {
            EXPECT_NEAR(p[1], 0, 1e-12);
            EXPECT_NEAR(vec3_length(p), 1, 1e-12);
        }
        // Within 20 degrees of +z, +x, -z and -x.
        EXPECT_GE(s.t0[2], std::cos(20 * kDegree) - 1e-12);
        EXPECT_GE(s.u0[0], std::cos(20 * kDegree) - 1e-12);
        EXPECT_LE(s.v0[2], -std::cos(20 * kDegree) + 1e-12);
        EXPECT_LE(s.w0[0], -std::cos(20 * kDegree) + 1e-12);
        // What a record row shows of the trial is what its points make:
        // the arc t0-u0 and the angle between the chords t0-u0 and v0-w0.
        double tu[3], vw[3];
        vec3_sub(tu, s.t0, s.u0);
        vec3_sub(vw, s.w0, s.v0);
        EXPECT_NEAR(s.arc, std::acos(vec3_dot(s.t0, s.u0)) / kDegree, 1e-9);
        EXPECT_NEAR(s.interior_cos, vec3_dot(tu, vw) / (vec3_length(tu) * vec3_length(vw)), 1e-12);
    }
}

std::vector<Point3> points_of(int component) {
    std::vector<Point3> out;
    const ComponentRecord& r = arena.components[component];
    for (int b = r.first; b <= r.last; ++b)
        out.push_back({arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]});
    return out;
}

std::vector<Point3> joined(std::initializer_list<std::vector<Point3>> pieces) {
    std::vector<Point3> out;
    for (const std::vector<Point3>& p : pieces) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Whether the closed component is the ring, begun anywhere but running the
// same way.
bool is_ring(int component, const std::vector<Point3>& ring) {
    const std::vector<Point3> k = points_of(component);
    if (!arena.components[component].closed || k.size() != ring.size()) return false;
    for (size_t start = 0; start < k.size(); ++start) {
        bool same = true;
        for (size_t i = 0; i < k.size() && same; ++i)
            for (int a = 0; a < 3; ++a) same = same && std::abs(k[(start + i) % k.size()][a] - ring[i][a]) < 1e-9;
        if (same) return true;
    }
    return false;
}

// The products join every connector to the two loop ends it was made for,
// wherever other ends lie: each end moves in by 1.02 x `close` against its
// direction, a straight connector joins two moved ends, and the pre product
// (t-u, v-w) is one ring through both loops while the post product (t-w,
// u-v) of DIRECT gives each loop a ring of its own.
TEST_F(DnaLoopTest, products_join_each_connector_to_the_ends_it_was_made_for) {
    utility_sphere.radius = 6;
    utility_sphere.centre[0] = 1;
    dna_loop_params.acn_inverse[1] = dna_loop_params.acn_direct[1] = 100;
    dna_loop_params.acn_direct[0] = 0;
    for (const char* seed : {"seed 133", "seed 145", "seed 11"}) {
        SCOPED_TRACE(seed);
        run_line(seed);
        ASSERT_TRUE(reserve_loop_room());
        ASSERT_TRUE(find_solution());
        const DnaLoopState& s = dna_loop;
        const auto moved = [&](const double* x, const double* dir) {
            Point3 p;
            for (int k = 0; k < 3; ++k)
                p[k] = utility_sphere.centre[k] + 6 * (x[k] - 1.02 * params.close * dir[k]);
            return std::vector<Point3>{p};
        };
        const auto pt = moved(s.t0, s.dir_t), pu = moved(s.u0, s.dir_u), pv = moved(s.v0, s.dir_v),
                   pw = moved(s.w0, s.dir_w);
        ASSERT_TRUE(ldna_fetch(kLoopDirect));
        const std::vector<Point3> uv = points_of(0), wt = points_of(1);
        ASSERT_TRUE(ldna_fetch(kLoopInverse));
        const std::vector<Point3> uw = points_of(0), vt(points_of(1));
        const std::vector<Point3> tv(vt.rbegin(), vt.rend());

        dna_make_pre_post(kPostProduct);
        ASSERT_EQ(arena.component_count, 1) << "INVERSE recombined is one ring";
        EXPECT_TRUE(is_ring(0, joined({uw, pw, pt, tv, pv, pu})));
        dna_make_pre_post(kPreProduct);   // fetches "inv" again
        ASSERT_EQ(arena.component_count, 1);
        EXPECT_TRUE(is_ring(0, joined({uw, pw, pv, vt, pt, pu})));

        ASSERT_TRUE(ldna_fetch(kLoopDirect));
        dna_make_pre_post(kPreProduct);
        ASSERT_EQ(arena.component_count, 1);
        EXPECT_TRUE(is_ring(0, joined({uv, pv, pw, wt, pt, pu})));
        dna_make_pre_post(kPostProduct);
        ASSERT_EQ(arena.component_count, 2) << "DIRECT recombined is two rings";
        EXPECT_TRUE(is_ring(0, joined({uv, pv, pu})));
        EXPECT_TRUE(is_ring(1, joined({wt, pt, pw})));
    }
}

// A search records the post product's ACN, and a pair read back from its
// files measures again what the search drew and measured: the angles from
// the points and directions, the totals and the post ACN from the loops.
TEST_F(DnaLoopTest, a_pair_read_back_measures_what_its_search_measured) {
    run_line("seed 145");
    run_line("ldna acnI 0 100");
    run_line("ldna acnD 0 100");
    std::string out = run_line("ldna 100");
    ASSERT_NE(out.find("Success after"), std::string::npos) << out;
    const DnaLoopState found = dna_loop;
    // The post product's two rings, built here from "dir" and the moved
    // ends, and measured between them.
    ASSERT_TRUE(ldna_fetch(kLoopDirect));
    const auto moved = [&](const double* x, const double* dir) {
        Point3 p;
        for (int k = 0; k < 3; ++k) p[k] = utility_sphere.radius * (x[k] - 1.02 * params.close * dir[k]);
        return std::vector<Point3>{p};
    };
    const DnaLoopState& s = found;
    set_arena({{joined({points_of(0), moved(s.v0, s.dir_v), moved(s.u0, s.dir_u)}), true},
               {joined({points_of(1), moved(s.t0, s.dir_t), moved(s.w0, s.dir_w)}), true}});
    EXPECT_NEAR(found.post_acn, split_gauss_acn(dna_loop_params.acnsplit), 1e-9);
    EXPECT_GT(found.post_acn, 1);

    const std::string name = path("pair");
    run_line("ldna write " + name);
    dna_loop = DnaLoopState{};
    run_line("ldna read " + name);
    const DnaLoopState& r = dna_loop;
    ASSERT_TRUE(r.solution);
    // The files keep single precision.
    EXPECT_NEAR(r.arc, found.arc, 1e-4);
    EXPECT_NEAR(r.cone_t, found.cone_t, 1e-4);
    EXPECT_NEAR(r.cone_v, found.cone_v, 1e-4);
    EXPECT_NEAR(r.fan_u, found.fan_u, 1e-4);
    EXPECT_NEAR(r.fan_w, found.fan_w, 1e-4);
    EXPECT_NEAR(r.interior_cos, found.interior_cos, 1e-6);
    EXPECT_NEAR(r.total_acn_inverse, found.total_acn_inverse, 1e-4);
    EXPECT_NEAR(r.total_acn_direct, found.total_acn_direct, 1e-4);
    EXPECT_NEAR(r.post_acn, found.post_acn, 1e-4);
    EXPECT_NEAR(r.post_writhe, found.post_writhe, 1e-4);
    EXPECT_EQ(arena.component_count, 2) << "\"dir\" is the knot again";
}

TEST_F(DnaLoopTest, a_target_shorter_than_the_chord_fails_the_pairing_and_the_trial) {
    dna_loop_params.length0 = 0.5;   // t0-u0 ends are a chord of sqrt 2 apart at 90 degrees
    ASSERT_TRUE(reserve_loop_room());
    for (int k = 0; k < 5; ++k) EXPECT_EQ(ldna_random_geometry(), 0);
    EXPECT_EQ(dna_loop.loop_type, kLoopNone);
}

TEST_F(DnaLoopTest, the_loops_get_room_beside_the_knot_in_a_full_arena) {
    // A knot that fills the arena: the loops, their scratch and the products
    // must fit beside it, and the knot must survive the growth.
    set_arena({{line_points(arena.bead_capacity - 3), false}});
    const int beads = arena.bead_count;
    ASSERT_TRUE(reserve_loop_room());
    EXPECT_EQ(arena.bead_count, beads);
    EXPECT_EQ(arena.component_count, 1);
    EXPECT_GE(arena.bead_capacity, beads + 21 + 11 + 21 + 12);
    EXPECT_GE(arena.component_capacity, 1 + 8);
    EXPECT_NEAR(arena.bead_pos[beads - 1][0], beads - 1, 1e-12);
}

std::string dnal_bytes(const std::string& path) {
    FILE* f = fopen(path.c_str(), "wb");
    write_dnal_section(f);
    fclose(f);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t be32_at(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint8_t(b[at + 3]);
}

TEST_F(DnaLoopTest, dnal_sections_have_their_lengths_and_read_back) {
    DnaLoopState& s = dna_loop;
    EXPECT_EQ(dnal_bytes(path("none.bin")), "");   // no section without a solution
    s.solution = true;
    s.loop_type = kLoopInverse | kLoopPost;
    vec3_set(s.t0, 0, 0.6, 0.8);
    vec3_set(s.dir_w, -0.28, 0.96, 0);
    // Type 10 is not exactly INVERSE: the DIRECT results travel.
    s.inverse.length[1] = 99;
    s.direct.length[1] = 14.25;
    dna_loop_params.length0 = 6.5;
    utility_sphere.radius = 4.5;
    struct Case {
        int level;
        size_t size;
        uint32_t length;
    } cases[] = {{0, 112, 108}, {1, 132, 128}, {2, 132, 128}, {3, 112, 108}, {-1, 112, 108}};
    for (const Case& c : cases) {
        dna_loop_files.save_level = c.level;
        const std::string b = dnal_bytes(path("dnal.bin"));
        ASSERT_EQ(b.size(), c.size + 4) << c.level;
        EXPECT_EQ(b.substr(0, 4), "DNAL");
        EXPECT_EQ(be32_at(b, 4), c.length);
        // The loop type with its flags follows the optional block.
        EXPECT_EQ(be32_at(b, c.length == 128 ? 28 : 8), 10u);
    }
    // Level 1 round trip: everything comes back, the radius too.
    dna_loop_files.save_level = 1;
    const std::string b = dnal_bytes(path("dnal.bin"));
    const DnaLoopState saved = s;
    s = DnaLoopState{};
    dna_loop_params.length0 = 1;
    utility_sphere.radius = 6;
    FILE* f = fopen(path("dnal.bin").c_str(), "rb");
    fseek(f, 4, SEEK_SET);
    EXPECT_EQ(read_dnal_section(f), 1);
    EXPECT_EQ(ftell(f), static_cast<long>(b.size()));
    fclose(f);
    EXPECT_EQ(s.loop_type, kLoopInverse | kLoopPost);
    EXPECT_FALSE(s.solution);   // the reader does not claim a solution
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(s.t0[k], saved.t0[k], 1e-6);
        EXPECT_NEAR(s.dir_w[k], saved.dir_w[k], 1e-6);
    }
    EXPECT_NEAR(dna_loop_params.length0, 6.5, 1e-6);
    EXPECT_NEAR(utility_sphere.radius, 4.5, 1e-6);
    EXPECT_NEAR(s.direct.length[1], 14.25, 1e-5);
    EXPECT_EQ(s.inverse.length[1], 0);

    // The 104 layout has no loop type; another length is skipped whole.
    const std::string old = std::string("\0\0\0\x68", 4) + std::string(104, '\0');
    FILE* g = fopen(write("old.bin", old).c_str(), "rb");
    s.loop_type = kLoopDirect;
    EXPECT_EQ(read_dnal_section(g), 1);
    EXPECT_EQ(ftell(g), 108);
    EXPECT_EQ(s.loop_type, kLoopNone);
    fclose(g);
    const std::string odd = std::string("\0\0\0\x0c", 4) + std::string(12, 'x') + "NEXT";
    g = fopen(write("odd.bin", odd).c_str(), "rb");
    int result = 0;
    EXPECT_EQ(shown([&] { result = read_dnal_section(g); }),
              "Don't know how to handle DNAL section of length 12.\n");
    EXPECT_EQ(result, 1);
    char next[5] = {};
    ASSERT_EQ(fread(next, 1, 4, g), 4u);
    EXPECT_STREQ(next, "NEXT");
    fclose(g);
}

TEST_F(DnaLoopTest, record_rows_reach_the_file_in_their_format_when_it_closes) {
    DnaLoopState& s = dna_loop;
    const std::string name = path("runs");
    std::string out = shown([&] { ldna_record_open(name.c_str(), 5); });
    EXPECT_EQ(out, "Recording data on file `" + name + ".csv' (starting at record #5).\n");
    vec3_set(s.t0, 0, 0, 1);
    vec3_set(s.u0, 1, 0, 0);
    vec3_set(s.v0, 0, 0, -1);
    vec3_set(s.w0, -1, 0, 0);
    vec3_set(s.dir_t, 0, 0, 1);
    vec3_set(s.dir_u, 0, 1, 0);
    vec3_set(s.dir_v, 0, 0, -1);
    vec3_set(s.dir_w, -1, 0, 0);
    s.interior_cos = -1;
    s.arc = 90;
    s.inverse = {0.05, -0.01, {7.2, 14.4}, {1, 1}};
    s.direct = {1.25, 0.5, {7.3, 14.5}, {1, 1}};
    s.total_acn_inverse = 0.5, s.total_writhe_inverse = 0.25;
    s.total_acn_direct = 2, s.total_writhe_direct = 1;
    s.post_acn = 3, s.post_writhe = 1.5;
    ldna_record_row();
    // The rows go to a new file beside the target, which takes the
    // target's place when the record closes.
    EXPECT_FALSE(std::filesystem::exists(name + ".csv"));
    const std::string header =
        "record, acni,swi,acni tot,swi tot,len0i,len1i,  "
        "acnd,swd,acnd tot,swd tot,acnd post,swd post,len0d,len1d,  "
        "angt,angu,angv,angw,  intang,arc,  t0-u0,t0-v0,t0-w0,u0-v0,u0-w0,v0-w0,  record\n";
    const std::string row =
        "5, 0.050000,-0.010000,0.500000,0.250000,7.200000,14.400000, 1.250000,0.500000,2.000000,"
        "1.000000,3.000000,1.500000,7.300000,14.500000,  0.000000,90.000000,0.000000,0.000000, "
        "180.000000,90.000000, 1.414214,2.000000,1.414214,1.414214,2.000000,1.414214,  5\n";
    ldna_record_row();
    out = shown([] { ldna_record_close(); });
    EXPECT_EQ(out.substr(0, out.find('\n') + 1),
              "Data written (records #5 to #6) to file `" + name + ".csv', (2 records total).\n");
    EXPECT_EQ(contents(name + ".csv"), header + row + std::string(row).replace(0, 1, "6").replace(row.size() - 2, 1, "6"));
    EXPECT_EQ(shown([] { ldna_record_close(); }), "");
    shown([&] { ldna_record_open(name.c_str(), 0); });
    EXPECT_EQ(shown([] { ldna_record_close(); }), "No records written.\n");
}

TEST_F(DnaLoopTest, a_written_pair_reads_back_with_its_types_and_sphere) {
    run_line("seed 21");
    run_line("ldna acnI 0 0.5");
    utility_sphere.centre[0] = 10;
    utility_sphere.centre[2] = -4;
    std::string out = run_line("ldna 300");
    ASSERT_NE(out.find("Success after"), std::string::npos) << out;
    const std::string name = path("sol");
    out = run_line("ldna write " + name);
    EXPECT_EQ(out, "Data written to files `" + name + ".txt', `" + name + "I.k', and `" + name + "D.k'.\n");
    const std::string text = contents(name + ".txt");
    EXPECT_EQ(text.rfind("Point locations (on unit sphere)\nt0 = 0.000000 0.000000 1.000000\nu0 = ", 0), 0u)
        << text;
    for (const char* line : {"\nLinear and angular distances (on unit sphere)\nt0 to u0 = ",
                             "\nLoop end vectors\ndir_t = ", "\nDirection cosines and angles\ndir_t to dir_u  ",
                             "\nUser set parameters\nArc angle t0/u0 and v0/w0 range = 90.000000 to 90.000000\n",
                             "Radius of utility sphere, R = 6.000000\n", "Number of edges = 10 and 20\n",
                             "\nRandomly chosen parameters\nArc angle t0/u0 and v0/w0 = 90.000000\n",
                             "ACN = ", "(post, interdomainal)\n", "\nD knot (direct) "})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(text.find("\nI knot (inverse) " + name + "I.k\n"), std::string::npos);
    // Each knot file carries its DNAL section.
    EXPECT_NE(contents(name + "I.k").find("DNAL"), std::string::npos);
    EXPECT_NE(contents(name + "D.k").find("DNAL"), std::string::npos);

    // Read back on a sphere of the wrong radius: bead 0 lies on the sphere
    // about its centre, so the radius comes back as 6.
    const DnaLoopState made = dna_loop;
    dna_loop = DnaLoopState{};
    utility_sphere.radius = 2;
    out = run_line("ldna read " + name);
    EXPECT_EQ(out, "Setting radius of utility sphere to 6.000000.\n");
    EXPECT_NEAR(utility_sphere.radius, 6, 1e-4);
    EXPECT_TRUE(dna_loop.solution);
    EXPECT_EQ(dna_loop.loop_type, kLoopDirect);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(dna_loop.w0[k], made.w0[k], 1e-6);
    EXPECT_TRUE(ldna_fetch(kLoopInverse));
    EXPECT_EQ(arena.component_count, 2);

    // A name cannot add commands to the save line.
    EXPECT_EQ(run_line("ldna write " + path("a\"b")),
              " *** file name `" + path("a\"bI.k") + "' holds a double quote, not used\n");
    EXPECT_FALSE(std::filesystem::exists(path("a\"bI.k")));
    EXPECT_EQ(run_line("ldna read " + path("nothing")),
              " *** Can't load either `" + path("nothing") + "I.k' or '" + path("nothing") + "A.k'.\n");
    EXPECT_FALSE(dna_loop.solution);
}

TEST_F(DnaLoopTest, afm_maps_become_one_open_line_of_points) {
    std::string values;
    for (int k = 0; k < 258; ++k) values += std::to_string(k % 7) + (k % 16 == 15 ? "\n" : " ");
    const std::string file = write("map.afm", values);
    std::string out = shown([&] { load_knot_file(file.c_str(), "", 1); });
    EXPECT_NE(out.find("Reading AFM data 256 x 256 points (65536 points total).\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** End of data unexpected, only read 258 points.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Read 258 points from file `"), std::string::npos) << out;
    ASSERT_EQ(arena.component_count, 1);
    EXPECT_EQ(arena.bead_count, 258);
    EXPECT_EQ(arena.components[0].closed, 0);
    EXPECT_NEAR(arena.bead_pos[0][0], -12.8, 1e-9);
    EXPECT_NEAR(arena.bead_pos[0][1], -12.8, 1e-9);
    EXPECT_NEAR(arena.bead_pos[256][0], -12.8, 1e-9);
    EXPECT_NEAR(arena.bead_pos[256][1], -12.7, 1e-9);
    EXPECT_NEAR(arena.bead_pos[256][2], 256 % 7, 1e-9);
    EXPECT_NEAR(arena.bead_pos[3][0], -12.5, 1e-9);

    // A smaller grid through the reader itself, and a file without values.
    FILE* f = fopen(write("small.afm", "1 2 3\n4 5 6\n7 8 9 10\n").c_str(), "r");
    out = shown([&] { EXPECT_EQ(read_afm_file(f, "small.afm", 3, 2, 3), 1); });
    fclose(f);
    EXPECT_EQ(out, "Reading AFM data 3 x 2 points (6 points total).\nRead 6 points from file `small.afm'.\n");
    EXPECT_NEAR(arena.bead_pos[5][0], -0.15 + 0.2, 1e-9);
    EXPECT_NEAR(arena.bead_pos[5][1], -0.1 + 0.1, 1e-9);
    EXPECT_NEAR(arena.bead_pos[5][2], 6, 1e-9);
    f = fopen(write("empty.afm", "\n").c_str(), "r");
    shown([&] { read_afm_file(f, "empty.afm", 0, 0, 1); });
    fclose(f);
    EXPECT_EQ(arena.component_count, 0);
    EXPECT_EQ(arena.bead_count, 0);
}

TEST_F(DnaLoopTest, the_preferences_line_restores_the_draw_mode) {
    prefs.folder = folder_;
    run_line("ldna draw 9");
    save_gui_preferences();
    const std::string saved = contents(path("guipref.yws"));
    EXPECT_EQ(saved.rfind("ldna draw 9\n", 0), 0u) << saved;
    run_line("ldna draw 1");
    save_gui_preferences();
    EXPECT_EQ(contents(path("guipref.yws")).find("draw"), std::string::npos);
    // The line run at the next start brings the mode back.
    run_line("ldna draw 1");
    run_line(saved.substr(0, saved.find('\n')));
    EXPECT_EQ(dna_loop_display.draw_mode, 9);
    prefs.folder.clear();
}

TEST_F(DnaLoopTest, figure_rays_end_on_the_sphere_inside_their_cones) {
    run_line("seed 9");
    utility_sphere.centre[0] = 5;   // the picture stays about the origin
    dna_loop_params.cone = 40;
    vec3_set(dna_loop.v0, 0, 1, 0);
    vec3_set(dna_loop.w0, -1, 0, 0);
    vec3_set(dna_loop.dir_t, 0, 1, 0);
    vec3_set(dna_loop.dir_v, 0, 0, 1);
    run_line("ldna figure 6 4 2 1.5");
    ASSERT_EQ(arena.component_count, 10);
    const double R = 6, reach = R * 2 / std::cos(20 * kDegree);
    for (int c = 0; c < 10; ++c) {
        const ComponentRecord& r = arena.components[c];
        ASSERT_EQ(r.last - r.first, 1);
        EXPECT_EQ(r.closed, 0);
        const double* from = arena.bead_pos[r.first];
        const double* to = arena.bead_pos[r.last];
        double ray[3];
        vec3_sub(ray, from, to);
        const double* P = c < 6 ? (c % 2 ? dna_loop.t0 : dna_loop.v0) : ((c - 6) % 2 ? dna_loop.w0 : dna_loop.u0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(to[k], R * P[k], 1e-9) << c;
        if (c < 6) {
            EXPECT_NEAR(vec3_length(ray), reach, 1e-9) << c;
            EXPECT_GE(vec3_dot(ray, P) / reach, std::cos(20 * kDegree) - 1e-9) << c;
        } else {
            EXPECT_NEAR(vec3_length(ray), R * 1.5, 1e-9) << c;
            EXPECT_NEAR(vec3_dot(ray, P), 0, 1e-9) << c;   // fans lie in the tangent plane
        }
    }
    // A full arena takes no more segments.
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    arena.bead_count = arena.bead_capacity - 1;
    add_segment_component(a, b);
    EXPECT_EQ(arena.component_count, 10);
    EXPECT_EQ(arena.bead_count, arena.bead_capacity - 1);
    arena.bead_count = 20;
}

TEST_F(DnaLoopTest, labels_ticks_and_titles) {
    struct Tick {
        double offset;
        bool has;
        double k;
    } ticks[] = {{0.7, true, 0.9}, {1.05, false, 0}, {1.5, true, 1.4}, {0.9, false, 0}};
    for (const Tick& t : ticks) {
        double k = 0;
        EXPECT_EQ(ldna_label_tick(t.offset, &k), t.has) << t.offset;
        if (t.has) {
            EXPECT_NEAR(k, t.k, 1e-12) << t.offset;
        }
    }
    struct Title {
        int32_t type;
        const char* text;
    } titles[] = {{0, "No solution"},
                  {kLoopInverse | kLoopPost, "Inverse (Post)"},
                  {kLoopDirect | kLoopPre, "Direct (Pre)"},
                  {kLoopDirect | kLoopPre | kLoopHolliday, "Direct (Holliday Junction)"},
                  {kLoopInverse, "Inverse "}};
    for (const Title& t : titles) {
        dna_loop.loop_type = t.type;
        EXPECT_EQ(ldna_title(), t.text);
    }
}

}  // namespace
