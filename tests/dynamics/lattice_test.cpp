// The lattice knot model, its obstacles and readouts, and the CUBE records,
// checked against geometry computed here: cross products of the unit
// steps, walks traced by hand, sites counted in the box.
#include "dynamics/lattice_knot.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../model/arena_fixture.h"
#include "dynamics/lattice_files.h"
#include "dynamics/lattice_obstacles.h"
#include "model/arena.h"

namespace {

using Site = std::array<int32_t, 3>;
using Walk = std::vector<Site>;

// The walk of direction letters from a start site.
Walk walk_of(const std::string& letters, Site start = {0, 0, 0}) {
    // The last letter is not walked, because it names the step that closes the ring. "ENWS"
    // therefore gives four sites, (0,0,0), (1,0,0), (1,1,0), (0,1,0), and the S back to the start
    // is left to lattice_close_walk. An empty string gives the start site alone.
    Walk w{start};
    Site p = start;
    for (size_t i = 0; i + 1 < letters.size(); ++i) {
        // The position in "NEWSUD" is the direction number and indexes the increment table
        // unchecked, so the letters must come from that set.
        const int d = static_cast<int>(std::string("NEWSUD").find(letters[i]));
        for (int a = 0; a < 3; ++a) p[a] += kLatticeIncrements[d][a];
        w.push_back(p);
    }
    return w;
}

// Builds a knot with one component per walk, in the order given, and hands ownership to the
// caller. Each walk needs at least its start site. The checks are EXPECT and not ASSERT because a
// gtest ASSERT returns from the function without a value, which does not compile in one that
// returns a pointer.
std::unique_ptr<LatticeKnot> build(const std::vector<Walk>& walks, int32_t pool = 200) {
    auto knot = std::make_unique<LatticeKnot>();
    for (const Walk& w : walks) {
        lattice_begin_walk(*knot, w[0].data(), 0, 2000000000);
        for (size_t i = 1; i < w.size(); ++i) EXPECT_TRUE(lattice_append_site(*knot, w[i].data()));
        lattice_close_walk(*knot);
    }
    EXPECT_TRUE(lattice_knot_finish(*knot, true, pool));
    return knot;
}

class Lattice : public ::testing::Test {
protected:
    // The box dimensions are global and not part of a knot, so they have to be set before any knot
    // is built or any occupancy is allocated from lattice_box.volume.
    void SetUp() override { lattice_set_dimensions(32, 32, 32); }
};

TEST_F(Lattice, direction_tables_agree_with_the_unit_steps) {
    for (int a = 0; a < kLatticeDirections; ++a) {
        const int32_t* u = kLatticeIncrements[a];
        EXPECT_EQ(direction_of_increment(u), a);
        EXPECT_EQ(kLatticeDirectionNames[a][0], "NEWSUD"[a]);
        // All 36 pairs are covered. The dot product of two unit steps is 1 for the same direction,
        // -1 for opposite ones and 0 for perpendicular ones, so a direction is neither
        // perpendicular nor opposite to itself.
        for (int b = 0; b < kLatticeDirections; ++b) {
            const int32_t* v = kLatticeIncrements[b];
            const int32_t dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
            EXPECT_EQ(kLatticePerpendicular[a][b], dot == 0) << a << " " << b;
            EXPECT_EQ(kLatticeIsOpposite[a][b], dot == -1) << a << " " << b;
            // The right-handed cross product. For N = (0,1,0) and E = (1,0,0) it is (0,0,-1),
            // which is D. Parallel steps have no cross direction, and the table must hold -1 for
            // them.
            const int32_t cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                      u[0] * v[1] - u[1] * v[0]};
            EXPECT_EQ(kLatticeCross[a][b], dot == 0 ? direction_of_increment(cross) : -1) << a << " " << b;
        }
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(kLatticePerpendicular[a][kLatticePerpendiculars[a][k]]);
    }
    // Neither vector has length one: the diagonal changes two coordinates and the other changes
    // none.
    const int32_t diagonal[3] = {1, 1, 0}, none[3] = {0, 0, 0};
    EXPECT_EQ(direction_of_increment(diagonal), -1);
    EXPECT_FALSE(is_unit_step(diagonal));
    EXPECT_FALSE(is_unit_step(none));
}

TEST_F(Lattice, closed_and_open_walks) {
    // A unit square closes; a walk whose ends are apart becomes open, with
    // frozen, non-selectable end edges and its end site taken.
    auto knot = build({walk_of("ENWS"), walk_of("UUEEDD", {5, 5, 0})});
    EXPECT_EQ(lattice_integrity_code(*knot), 0);
    const LatticeComponent* square = knot->first;
    // Components are linked in the order their walks were built.
    const LatticeComponent* open = square->next;
    EXPECT_FALSE(square->open());
    EXPECT_EQ(square->edge_count, 4);
    ASSERT_TRUE(open->open());
    // Six letters give six sites and five edges. The ends (5,5,0) and (7,5,1) are not one unit
    // step apart, so no sixth edge can join them.
    EXPECT_EQ(open->edge_count, 5);
    EXPECT_EQ(knot->edge_count, 9);
    // Edges that cannot be selected fill the front of the edge array, so the two frozen ends hold
    // positions 0 and 1 and selection starts at 2.
    EXPECT_EQ(knot->selectable_start, 2);
    EXPECT_LT(open->first->index, 2);
    EXPECT_LT(open->last->index, 2);
    EXPECT_TRUE(open->first->frozen && open->last->frozen);
    // The box centre is the world origin; the open walk's end is (7, 5, 1).
    EXPECT_EQ(knot->origin[0], 16);
    // Occupancy is addressed in box coordinates, which are world coordinates plus the origin.
    const int32_t end[3] = {7 + 16, 5 + 16, 1 + 16};
    EXPECT_EQ(knot->occupancy.at(end), 1);
    // A closed component has as many sites as edges. An open one has one more, the end site of its
    // last edge, which starts no edge.
    EXPECT_EQ(lattice_count_occupied(knot.get()), 4 + 6);
    EXPECT_EQ(lattice_count_knot_sites(knot.get(), 1), 4 + 6);
    // Every edge's index is its position, spares included.
    for (int32_t i = 0; i < knot->pool_size; ++i) EXPECT_EQ(knot->edges[i]->index, i);
    // One flipped site byte is the first failure found.
    knot->occupancy.clear(square->first->next->start);
    EXPECT_EQ(lattice_integrity_code(*knot), 8);
}

TEST_F(Lattice, freezing_and_thawing_move_edges_across_the_selectable_zone) {
    auto knot = build({walk_of("ENWS"), walk_of("NNEESSWW", {4, 4, 4})});
    // Component 1 was built second, yet its eight edges must now fill positions 0 to 7. Freezing
    // reorders the edge array and keeps each edge's index in step with its position.
    ASSERT_TRUE(lattice_freeze_component(knot.get(), 1, true));
    EXPECT_EQ(knot->selectable_start, 8);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(knot->edges[i]->owner->index, 1);
    // Freezing an edge that is already below s only sets its byte.
    const int32_t site[3] = {4, 4, 4};
    ASSERT_TRUE(lattice_freeze_edge_at(knot.get(), site));
    EXPECT_EQ(knot->selectable_start, 8);
    // Thawing gives the edges back to selection by lowering the start of the zone from 8 to 0.
    ASSERT_TRUE(lattice_freeze_component(knot.get(), 1, false));
    EXPECT_EQ(knot->selectable_start, 0);
    const LatticeComponent* c = lattice_component(knot.get(), 1);
    EXPECT_EQ(c->first->frozen, 1);   // thawing leaves the frozen byte
    // An unknown component, a site with no edge and a null knot are each answered with false, and
    // the integrity check at the end shows that the knot is still consistent.
    EXPECT_FALSE(lattice_freeze_component(knot.get(), 7, true));
    const int32_t nowhere[3] = {9, 9, 9};
    EXPECT_FALSE(lattice_freeze_edge_at(knot.get(), nowhere));
    EXPECT_FALSE(lattice_freeze_edge_at(nullptr, nowhere));
    EXPECT_EQ(lattice_integrity_code(*knot), 0);
}

TEST_F(Lattice, removing_an_edge_below_the_zone_keeps_the_zone_inside_the_edges) {
    // Every edge frozen: s equals the edge count. A removal must not leave
    // s above the edges in use, nor a frozen edge in the selectable part.
    auto knot = build({walk_of("NNEESSWW")});
    // All eight edges are frozen, so the selectable zone starts at 8, just past the last edge in
    // use.
    lattice_freeze_component(knot.get(), 0, true);
    LatticeComponent& c = *knot->first;
    LatticeEdge* victim = c.first->next;
    const int32_t frozen_index = c.first->index;
    ASSERT_LT(frozen_index, knot->selectable_start);
    lattice_remove_edge(*knot, c, victim);
    // Edge count and zone start both drop from 8 to 7. Position 7 thereby becomes the first spare,
    // which is where the removed edge has to end up.
    EXPECT_EQ(knot->edge_count, 7);
    EXPECT_EQ(c.edge_count, 7);
    EXPECT_LE(knot->selectable_start, knot->edge_count);
    EXPECT_EQ(knot->selectable_start, 7);
    EXPECT_EQ(victim->index, 7);   // back among the spares
    for (int32_t i = 0; i < knot->pool_size; ++i) EXPECT_EQ(knot->edges[i]->index, i);
    const LatticeEdge* e = c.first;
    // Follows the links once round the seven remaining edges: the ring must be joined again across
    // the gap, and each edge left must still lie in the frozen part.
    for (int k = 0; k < c.edge_count; ++k, e = e->next) {
        EXPECT_LT(e->index, knot->selectable_start);
        EXPECT_EQ(e->next->prev, e);
    }
}

TEST_F(Lattice, recentring_and_the_walls) {
    auto knot = build({walk_of("ENWS")});
    // Moved by hand away from the middle, recentring brings it back.
    lattice_set_edge_limits(*knot, 4, 20, -1);
    EXPECT_EQ(knot->first->minimum_edges, 4);
    // The result is false for this square but true for the too wide knot and for null below, so
    // true is no sign that the knot was moved.
    EXPECT_FALSE(lattice_recentre(knot.get()));
    EXPECT_EQ(lattice_integrity_code(*knot), 0);
    int32_t extent[3];
    lattice_extent(*knot, extent);
    // The extent is the largest minus the smallest coordinate, not a count of sites: x runs from 0
    // to 1, which gives 1, and the flat z axis gives 0.
    EXPECT_EQ(extent[0], 1);
    EXPECT_EQ(extent[2], 0);
    // A knot wider than its extent limit (as a +2 move may make it) is
    // left alone.
    auto wide = build({walk_of("EEENWWWS")});
    // This walk spans x from 0 to 3, an extent of 3, which is above the limit of 2.
    wide->extent_limit[0] = 2;
    const int32_t origin = wide->origin[0];
    EXPECT_TRUE(lattice_recentre(wide.get()));
    EXPECT_EQ(wide->origin[0], origin);
    EXPECT_TRUE(lattice_recentre(nullptr));
    // Box coordinates, 0 to 31 on each axis. The west wall is met at x = 1 and the east wall at x
    // = 31, while 30 is still inside. Hits are counted per direction number, 2 for W and 1 for E,
    // and a miss leaves the counter alone.
    const int32_t west[3] = {1, 10, 10}, east[3] = {31, 10, 10}, inside_east[3] = {30, 10, 10};
    EXPECT_TRUE(lattice_wall_test(*knot, 2, west));
    EXPECT_EQ(knot->wall_hits[2], 1);
    EXPECT_FALSE(lattice_wall_test(*knot, 1, inside_east));
    EXPECT_TRUE(lattice_wall_test(*knot, 1, east));
    EXPECT_EQ(knot->wall_hits[1], 1);
}

TEST_F(Lattice, distances_along_the_ring) {
    auto knot = build({walk_of("NNEESSWW"), walk_of("ENWS", {6, 6, 6})});
    const int32_t a[3] = {0, 0, 0}, b[3] = {2, 2, 0}, c[3] = {0, 1, 0}, d[3] = {6, 6, 6}, none[3] = {5, 0, 0};
    // On this ring of eight edges (2,2,0) is four steps from the start either way round.
    EXPECT_EQ(lattice_site_distance(*knot, a, b), 4);
    // Going forward from (0,1,0) to the start takes seven steps and going back takes one, so the
    // shorter way counts.
    EXPECT_EQ(lattice_site_distance(*knot, c, a), 1);
    // Sites on different components have no path along the ring and get this huge value. The
    // negative results tell which site is missing from the knot: -1 for the first, -2 for the
    // second.
    EXPECT_EQ(lattice_site_distance(*knot, a, d), 1000000000);
    EXPECT_EQ(lattice_site_distance(*knot, none, a), -1);
    EXPECT_EQ(lattice_site_distance(*knot, a, none), -2);
}

TEST_F(Lattice, readouts_of_small_walks) {
    auto square = build({walk_of("ENWS")});
    int64_t m, z, p;
    lattice_move_counts(square.get(), &m, &z, &p);
    EXPECT_EQ(std::vector<int64_t>({m, z, p}), std::vector<int64_t>({0, 0, 12}));
    // The closing step is an edge like the others, so the final S that walk_of leaves out appears
    // here.
    EXPECT_EQ(lattice_news_letters(square.get()), "ENWS");
    EXPECT_EQ(lattice_corner_count(square.get()), 4);
    int64_t s, u, c1, c2;
    lattice_shape_statistics(square.get(), &s, &u, &c1, &c2);
    // In a unit square the two neighbours of every edge run in opposite directions, so all four
    // edges are U-turns.
    EXPECT_EQ(std::vector<int64_t>({s, u, c1, c2}), std::vector<int64_t>({0, 4, 0, 0}));
    // A 2 x 1 rectangle: 4 corners; the short sides are U-turns, every
    // edge of a long side sits beside one corner.
    auto rectangle = build({walk_of("EENWWS")});
    EXPECT_EQ(lattice_corner_count(rectangle.get()), 4);
    lattice_shape_statistics(rectangle.get(), &s, &u, &c1, &c2);
    // Each edge falls into exactly one of the four classes, so the counts add up to the edge
    // count, here 2 + 4 = 6.
    EXPECT_EQ(s + u + c1 + c2, 6);
    EXPECT_EQ(u, 2);   // the short sides
    EXPECT_EQ(c1, 4);
    auto link = build({walk_of("ENWS"), walk_of("ENWS", {5, 5, 5})});
    // A knot of more than one component has no single letter string, and null gives an empty one.
    EXPECT_EQ(lattice_news_letters(link.get()), "unknown");
    EXPECT_EQ(lattice_news_letters(nullptr), "");
}

TEST_F(Lattice, obstacle_editors) {
    auto knot = build({walk_of("ENWS")});
    const int64_t knot_sites = 4;
    // A box reaching past the lattice is clipped; a reversed one fills nothing.
    const int32_t lo[3] = {-100, -100, 5}, hi[3] = {100, 100, 5};
    // Both corners are inclusive, so equal z values fill one whole layer of 32 x 32 sites. The
    // knot lies at z = 0 and shares no site with it, which makes the total 4 + 1024.
    lattice_block_box(knot.get(), lo, hi);
    EXPECT_EQ(lattice_count_occupied(knot.get()), knot_sites + 32 * 32);
    const int32_t rlo[3] = {3, 0, 0}, rhi[3] = {2, 9, 9};
    lattice_block_box(knot.get(), rlo, rhi);
    EXPECT_EQ(lattice_count_occupied(knot.get()), knot_sites + 32 * 32);
    lattice_clear_box(knot.get(), lo, hi);
    EXPECT_EQ(lattice_count_occupied(knot.get()), knot_sites);
    // Inverting twice restores 0s and 1s.
    lattice_invert(knot.get());
    EXPECT_EQ(lattice_count_occupied(knot.get()), 32 * 32 * 32 - knot_sites);
    lattice_invert(knot.get());
    EXPECT_EQ(lattice_count_occupied(knot.get()), knot_sites);
    // One site grows by one site in each direction.
    auto single = std::make_unique<LatticeKnot>();
    // This knot has no walk, so its occupancy must be allocated by hand before a site can be set.
    single->occupancy.allocate(lattice_box.volume);
    const int32_t centre[3] = {10, 10, 10};
    single->occupancy.set(centre);
    lattice_dilate(single.get());
    EXPECT_EQ(lattice_count_occupied(single.get()), 7);
    std::string text;
    // The seven sites already taken lie inside the sphere, so the total afterwards is that of the
    // sphere alone.
    lattice_sphere(single.get(), 1, &text, 2.0, 10, 10, 10);
    EXPECT_EQ(text, "filling lattice with sphere of radius 2.00 centered at (10.00, 10.00, 10.00)\n");
    // Sites strictly within distance 2 of the centre: 1 + 6 + 12 + 8 (the
    // six at distance exactly 2 stay out).
    EXPECT_EQ(lattice_count_occupied(single.get()), 27);
    lattice_fill_box(nullptr, 1, lo, hi);   // nothing to do
}

TEST_F(Lattice, curb_walls_beside_the_knot) {
    // A ring of 22 edges, one site wide in y, reaching from x = -10 to x = 0.
    auto knot = build({walk_of(std::string(10, 'W') + "N" + std::string(10, 'E') + "S")}, 100);
    int32_t min[3], max[3];
    lattice_bounding_box(*knot, min, max);
    ASSERT_EQ(min[0], -10);
    int32_t limits[6];
    for (int32_t& l : limits) l = kCurbUnset;
    int face = -1;
    // The knot reaches 10 toward -x, past the threshold of 5, so a wall goes up at x = -11, one
    // site beyond it. The position is kept in limits.
    ASSERT_TRUE(lattice_curb_wall(knot.get(), "-x", 5, limits, &face));
    EXPECT_EQ(face, 1);
    EXPECT_EQ(limits[0], -11);
    const int64_t plane = lattice_count_occupied(knot.get()) - 22;
    EXPECT_EQ(plane, 29 * 29);   // y and z from 2 - 16 to 16 - 2
    // The same request again finds the limit already set and adds no wall, which face 0 reports.
    // The call itself still succeeds.
    ASSERT_TRUE(lattice_curb_wall(knot.get(), "-x", 5, limits, &face));
    EXPECT_EQ(face, 0);
    // An axis without a sign and an unknown axis letter are refused; an upper case letter is
    // accepted.
    EXPECT_FALSE(lattice_curb_wall(knot.get(), "x", 5, limits, &face));
    EXPECT_FALSE(lattice_curb_wall(knot.get(), "-q", 5, limits, &face));
    ASSERT_TRUE(lattice_curb_wall(knot.get(), "+Y", 5, limits, &face));   // |1| below 5: nothing
    EXPECT_EQ(lattice_count_occupied(knot.get()) - 22, 29 * 29);
}

// ---- CUBE records

std::string bytes_of(FILE* f) {
    // C requires a repositioning call between writing and reading the same stream, which rewind
    // provides. The stream is left at its end, so a caller that reads on must rewind first.
    std::string s;
    rewind(f);
    // An int is needed to tell EOF from a byte of 0xff, which the padding produces.
    for (int c; (c = fgetc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

TEST_F(Lattice, direction_codes_pack_least_significant_bit_first) {
    FILE* f = tmpfile();
    BitStream bits(f);
    // Three bits per code, lowest first: 1 gives 1,0,0, then 0 gives 0,0,0, and the first two bits
    // of 4 are 0,0, which completes 0x01. The last bit of 4 is a 1 and opens the second byte, and
    // padding with ones makes that 0xff.
    for (int code : {1, 0, 4}) bits.write3(code);
    bits.pad();
    EXPECT_EQ(bytes_of(f), std::string("\x01\xff", 2));
    fclose(f);
}

class CubeRecords : public Lattice {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, so the box dimensions have to be set by calling
        // it explicitly.
        Lattice::SetUp();
        fresh_arena();
    }
};

TEST_F(CubeRecords, a_unit_square_round_trip) {
    set_arena({{{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, true}});
    FILE* f = tmpfile();
    ASSERT_TRUE(cube_write(f, 0));
    const std::string bytes = bytes_of(f);
    // Tag, length, 16 bytes made of the edge count and twelve more, then four 3-bit codes, which
    // is 12 bits rounded up to 2 bytes.
    ASSERT_EQ(bytes.size(), 4u + 4 + 16 + 2);
    // The length counts what follows it, 16 + 2 = 18, with the highest byte first. The explicit
    // size of 8 keeps std::string from stopping at the first zero byte.
    EXPECT_EQ(bytes.substr(0, 8), std::string("CUBE\0\0\0\x12", 8));   // length 18
    EXPECT_EQ(bytes.substr(8, 4), std::string("\0\0\0\x04", 4));
    rewind(f);
    double points[8][3];
    int32_t n = 0;
    ASSERT_TRUE(cube_read_walk(&n, f, points, 8));
    ASSERT_EQ(n, 4);
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(points[i][a], arena.bead_pos[i][a]);
    fclose(f);
}

TEST_F(CubeRecords, the_lattice_knot_saves_what_the_arena_would) {
    // The start is off the origin and has a negative coordinate, so a slip between box and world
    // coordinates would show up in the bytes.
    auto knot = build({walk_of("NNEESSWW", {3, -2, 1})});
    FILE* from_knot = tmpfile();
    ASSERT_TRUE(lattice_cube_save(from_knot, *knot));
    const Walk w = walk_of("NNEESSWW", {3, -2, 1});
    std::vector<Point3> points;
    for (const Site& s : w) points.push_back({double(s[0]), double(s[1]), double(s[2])});
    set_arena({{points, true}});
    FILE* from_arena = tmpfile();
    ASSERT_TRUE(cube_write(from_arena, 0));
    EXPECT_EQ(bytes_of(from_knot), bytes_of(from_arena));
    fclose(from_knot);
    fclose(from_arena);
}

TEST_F(CubeRecords, records_that_do_not_fit_are_refused) {
    set_arena({{{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, true}});
    FILE* f = tmpfile();
    cube_write(f, 0);
    const std::string good = bytes_of(f);
    fclose(f);
    // Runs the reader on a byte string through a temporary file of its own. The buffer holds 8
    // points, so maximum must not exceed 8. Each stderr capture is ended before the next call,
    // since gtest allows only one at a time.
    auto read = [](const std::string& bytes, int32_t maximum) {
        FILE* g = tmpfile();
        fwrite(bytes.data(), 1, bytes.size(), g);
        rewind(g);
        double points[8][3];
        int32_t n = 0;
        bool ok = false;
        testing::internal::CaptureStderr();
        shown([&] { ok = cube_read_walk(&n, g, points, maximum); });
        testing::internal::GetCapturedStderr();
        fclose(g);
        return ok;
    };
    EXPECT_TRUE(read(good, 4));    // n equal to the maximum
    EXPECT_FALSE(read(good, 3));   // one above it
    std::string zero_bit = good;
    zero_bit.back() = static_cast<char>(0x7f);   // a padding bit of 0
    EXPECT_FALSE(read(zero_bit, 8));
    std::string no_edges = good;
    // The count sits in bytes 8 to 11, highest first, so byte 11 holds the 4 and setting byte 8 to
    // 0xff makes the number negative.
    no_edges[11] = 0;   // n = 0
    EXPECT_FALSE(read(no_edges, 8));
    std::string negative = good;
    negative[8] = static_cast<char>(0xff);   // n < 0
    EXPECT_FALSE(read(negative, 8));
    std::string long_field = good;
    // Byte 7 is the lowest byte of the length, 18 in the good record.
    long_field[7] = 19;   // a length that does not belong to n = 4
    EXPECT_FALSE(read(long_field, 8));
    std::string bad_code = good;
    // The codes start at byte 24, and its low three bits are the first code. There are six
    // directions, so 7 names none.
    bad_code[24] = static_cast<char>(0x07);   // code 7
    EXPECT_FALSE(read(bad_code, 8));
    EXPECT_FALSE(read("CUBF" + good.substr(4), 8));
    // 20 of 26 bytes, so the record ends before its direction codes begin.
    EXPECT_FALSE(read(good.substr(0, 20), 8));   // cut short
}

TEST_F(CubeRecords, a_step_that_is_no_unit_step_stops_the_writer) {
    // The very first step is two units long, and the writer must fail and name it.
    set_arena({{{{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}}, true}});
    FILE* f = tmpfile();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cube_write(f, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "bad increment (40) (2 0 0)\n");
    fclose(f);
    char letter = 0;
    const double up[3] = {0, 0, 1}, slant[3] = {1, 1, 0};
    EXPECT_TRUE(edge_direction_letter(&letter, up));
    EXPECT_EQ(letter, 'U');
    EXPECT_FALSE(edge_direction_letter(&letter, slant));
}

TEST_F(Lattice, the_occupancy_check_counts_obstacles_and_puts_everything_back) {
    auto knot = build({walk_of("NNEESSWW")});
    // Inclusive corners that differ by one in x make two obstacle sites, clear of the eight knot
    // sites.
    const int32_t lo[3] = {5, 5, 5}, hi[3] = {6, 5, 5};
    lattice_block_box(knot.get(), lo, hi);
    const int64_t before = lattice_count_occupied(knot.get());
    OccupancyReport report;
    std::string out;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(lattice_check_occupancy(knot.get(), &report));
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(report.occupied, 8);
    EXPECT_EQ(report.empty, 0);
    EXPECT_EQ(report.obstacles, 2);
    EXPECT_NE(out.find("2 lattice sites are held by obstacles\nlattice checks out!\n"), std::string::npos);
    // The check must leave the obstacles standing as well as the knot: 8 + 2 = 10 sites, as
    // before.
    EXPECT_EQ(lattice_count_occupied(knot.get()), before);
    // A knot site found free is reported, and taken again.
    knot->occupancy.clear(knot->first->first->start);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(lattice_check_occupancy(knot.get(), &report));
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(report.empty, 1);
    EXPECT_NE(out.find("is not OCCUPIED!"), std::string::npos);
    // The code is 0 again only because the failed check took the freed site back.
    EXPECT_EQ(lattice_integrity_code(*knot), 0);
}

}  // namespace
