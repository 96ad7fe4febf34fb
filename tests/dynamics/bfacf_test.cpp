// The lattice engine with knots too large for fixed buffers, obstacles in
// the box, and the display sites, checked against the walk built here.
#include "dynamics/bfacf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../model/arena_fixture.h"
#include "dynamics/lattice_obstacles.h"
#include "dynamics/news_strings.h"
#include "model/arena.h"
#include "tests/dynamics/lattice_fixture.h"

namespace {

class Bfacf : public FreshLatticeEngine {
};

// A closed lattice rectangle of width w and height h in the xy plane:
// 2 (w + h) unit edges.
std::vector<Point3> rectangle(int w, int h, double x0 = 0) {
    std::vector<Point3> p;
    for (int x = 0; x < w; ++x) p.push_back({x0 + x, 0, 0});
    for (int y = 0; y < h; ++y) p.push_back({x0 + w, double(y), 0});
    for (int x = w; x > 0; --x) p.push_back({x0 + x, double(h), 0});
    for (int y = h; y > 0; --y) p.push_back({x0, double(y), 0});
    return p;
}

// A closed walk of many edges in a small box: columns of height h at z = 0,
// up and down in turn (w even), then back along x at z = 1. w h + 2 w edges.
std::vector<Point3> serpentine(int w, int h) {
    std::vector<Point3> p;
    for (int x = 0; x < w; ++x)
        for (int k = 0; k <= h; ++k) p.push_back({double(x), double(x % 2 ? h - k : k), 0});
    for (int x = w - 1; x >= 0; --x) p.push_back({double(x), 0, 1});
    return p;
}

std::string letters_of(const std::vector<Point3>& p) {
    std::string s;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point3 &a = p[i], &b = p[(i + 1) % p.size()];
        s += b[0] > a[0] ? 'E' : b[0] < a[0] ? 'W' : b[1] > a[1] ? 'N' : b[1] < a[1] ? 'S' : b[2] > a[2] ? 'U' : 'D';
    }
    return s;
}

TEST_F(Bfacf, a_long_walk_is_printed_whole_in_pieces) {
    set_arena({{rectangle(120, 80), true}});
    ASSERT_EQ(run_line("bfacf load"), "");
    const std::string news = run_line("bfacf news");
    std::string letters;
    for (char c : news)
        if (c != '\n') letters += c;
    EXPECT_EQ(letters, std::string(120, 'E') + std::string(80, 'N') + std::string(120, 'W') + std::string(80, 'S'));
    EXPECT_EQ(news.find("too long"), std::string::npos);
    EXPECT_EQ(news.back(), '\n');
    EXPECT_EQ(run_line("bfacf news canonical"), run_line("bfacf news standard"));
}

TEST_F(Bfacf, a_component_past_the_corner_limit_is_shown_with_every_vertex) {
    allocate_beads(40000, 1);
    set_arena({{serpentine(82, 200), true}, {rectangle(3, 2, 90), true}});
    run_line("bfacf load");
    run_line("bfacf equilateral off");
    run_line("bfacf copy");
    ASSERT_EQ(arena.component_count, 2);
    EXPECT_EQ(arena.components[0].last - arena.components[0].first + 1, 82 * 200 + 2 * 82);
    EXPECT_EQ(arena.components[1].last - arena.components[1].first + 1, 4);
}

TEST_F(Bfacf, a_walk_longer_than_the_edge_pool_is_refused_before_it_is_built) {
    allocate_beads(120000, 1);
    set_arena({{serpentine(250, 440), true}});
    ASSERT_GT(arena.bead_count, kLatticeEdgePool);
    EXPECT_EQ(run_line("bfacf load"),
              " *** too many beads (110500) for the lattice engine, maximum is 108000\n"
              " *** couldn't load from arena\n");
    EXPECT_EQ(bfacf.knot, nullptr);
    set_arena({{serpentine(250, 200), true}});
    EXPECT_EQ(run_line("bfacf load"), "centering knot before loading it into BFACF engine\n");
    ASSERT_NE(bfacf.knot, nullptr);
    EXPECT_EQ(bfacf.knot->edge_count, 50500);
}

TEST_F(Bfacf, a_news_string_longer_than_the_arena_grows_it) {
    // Longer than the arena holds at start-up (the arena grows for it, when
    // an earlier test has not grown it already).
    const std::string text = letters_of(serpentine(100, 250));
    ASSERT_GT(static_cast<int>(text.size()), kStartBeads);
    shown([&] { bfacf_load_news_string(text); });
    ASSERT_NE(bfacf.knot, nullptr);
    EXPECT_EQ(bfacf.knot->edge_count, static_cast<int32_t>(text.size()));
    std::string back, form = text;
    ASSERT_TRUE(bfacf_news_string(back, false));
    news_canonical_form(form, false);
    EXPECT_EQ(back, form);
}

TEST_F(Bfacf, the_check_keeps_obstacles_and_the_program_running) {
    set_arena({{rectangle(2, 2), true}});
    run_line("bfacf load");
    const int32_t lo[3] = {10, 10, 10}, hi[3] = {12, 10, 10};
    lattice_block_box(bfacf.knot.get(), lo, hi);
    const int64_t before = lattice_count_occupied(bfacf.knot.get());
    const std::string said = run_line("bfacf check");
    EXPECT_NE(said.find("3 lattice sites are held by obstacles"), std::string::npos);
    EXPECT_NE(said.find("lattice checks out\n"), std::string::npos);
    EXPECT_EQ(lattice_count_occupied(bfacf.knot.get()), before);
}

TEST_F(Bfacf, the_display_box_visits_the_sites_the_show_flags_ask_for) {
    set_arena({{rectangle(2, 1), true}});
    run_line("bfacf jitter 0");
    run_line("bfacf load");
    run_line("bfacf show 0 0 0 2 1 0");
    struct Seen {
        std::vector<std::array<int32_t, 3>> occupied, empty;
    } seen;
    auto visit = [](const int32_t w[3], bool occupied, void* data) {
        auto& s = *static_cast<Seen*>(data);
        (occupied ? s.occupied : s.empty).push_back({w[0], w[1], w[2]});
    };
    bfacf_visit_display_sites(visit, &seen);
    EXPECT_EQ(seen.occupied.size(), 6u);   // the knot bit and the occupied bit are on
    EXPECT_TRUE(seen.empty.empty());
    // The knot's beads lie on the occupied sites, z, then y, then x.
    EXPECT_EQ(seen.occupied.front(), (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(seen.occupied.back(), (std::array<int32_t, 3>{2, 1, 0}));
    for (const auto& s : seen.occupied) {
        bool on_bead = false;
        for (int b = 0; b < arena.bead_count; ++b)
            on_bead |= arena.bead_pos[b][0] == s[0] && arena.bead_pos[b][1] == s[1] && arena.bead_pos[b][2] == s[2];
        EXPECT_TRUE(on_bead);
    }
    run_line("bfacf show both");
    run_line("bfacf show 1 1 1");
    seen = {};
    bfacf_visit_display_sites(visit, &seen);
    EXPECT_EQ(seen.occupied.size(), 4u);   // the sites of the 3 x 3 x 3 box the walk holds
    EXPECT_EQ(seen.empty.size(), 27u - 4u);
    // A box that leaves the lattice shows nothing.
    run_line("bfacf show 200");
    seen = {};
    bfacf_visit_display_sites(visit, &seen);
    EXPECT_TRUE(seen.occupied.empty() && seen.empty.empty());
}

}  // namespace
