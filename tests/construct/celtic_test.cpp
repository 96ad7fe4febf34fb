// The Celtic designer: grids and their links, tracing, the copy checked
// against knot invariants computed independently, the CELT section byte for
// byte, and the box meshes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "construct/celtic.h"
#include "construct/celtic_mesh.h"
#include "construct_fixture.h"
#include "invariants/crossing_table.h"
#include "knot_truths.h"
#include "tests/mutations.h"

namespace {

// The designer is one global that commands and direct calls both change, so it is replaced by a
// default one before each test. Otherwise the breaks, show value or after-copy mask set by one
// test would decide the results of the next.
class CelticTest : public ConstructTest {
protected:
    void SetUp() override {
        ConstructTest::SetUp();
        // Several tests compare the printed text with an exact string, often an empty one, so
        // progress output has to be off. Tests that want a report raise params.verbose around one
        // call.
        run("verbose = 0");
        celtic_clear_strands();
        celtic = CelticDesigner();
    }
};

// The tolerance is absolute and applies to each coordinate by itself. Corners reached by sums or
// by a rotation need not equal the expected decimals bit for bit.
bool near(const double* a, const double* b) {
    return std::fabs(a[0] - b[0]) < 1e-9 && std::fabs(a[1] - b[1]) < 1e-9 && std::fabs(a[2] - b[2]) < 1e-9;
}

// Every link is described from both sides and the shared corners agree.
void expect_consistent_links() {
    for (const CelticCell& c : celtic.cells)
        for (int i = 0; i < 4; ++i) {
            // A null neighbour marks a border edge, which has nothing to agree with. A design
            // without links therefore passes this check.
            const CelticCell* n = c.nb[i];
            if (!n) continue;
            // side[i] is the number the neighbour gives to the edge shared with edge i of this
            // cell. The neighbour's own link at that number has to lead back here.
            const int s = c.side[i];
            EXPECT_EQ(n->nb[s], &c) << "cell " << c.index << " edge " << i;
            // Edge i runs from corner i to corner i + 1, and the neighbour passes along it the
            // other way, so the ends are swapped. With i = 1 and s = 3, corner 1 meets the
            // neighbour's corner 0 and corner 2 meets its corner 3.
            EXPECT_TRUE(near(c.corner[i], n->corner[(s + 1) % 4])) << "cell " << c.index << " edge " << i;
            EXPECT_TRUE(near(c.corner[(i + 1) % 4], n->corner[s])) << "cell " << c.index << " edge " << i;
        }
}

// Returns what a trace prints, as a fingerprint of a design that can be compared before and after
// it is saved. The verbosity is raised for the trace alone and then put back, so the caller's
// later output stays as quiet as before.
std::string trace_report() {
    return shown([] {
        const int32_t v = params.verbose;
        params.verbose = 1;
        celtic_trace_paths(nullptr, nullptr);
        params.verbose = v;
    });
}

// The length word counts the payload without itself: a payload of 20 bytes gives 24 bytes, the
// first four being 00 00 00 14.
std::vector<uint8_t> payload_with_length(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out;
    put_be_u32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Reads a section from bytes (after the tag), as the container hands it
// over; returns what was printed, and where the stream stopped.
std::string read_section(const std::vector<uint8_t>& bytes, int* result, long* stopped) {
    FILE* f = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), f);
    // Something must follow the section, or a reader that goes too far would merely meet the end
    // of the file. With another tag there, the extra bytes are consumed and show in the position.
    fputs("endf", f);
    rewind(f);
    std::string out = shown([&] { *result = read_celt_section(f); });
    *stopped = ftell(f);
    fclose(f);
    return out;
}

// Writes the design, replaces it by a single cell and reads it back.
void round_trip() {
    // The return type is void because the ASSERT macros leave a function with a plain return.
    FILE* f = tmpfile();
    write_celt_section(f);
    rewind(f);
    // Without this replacement a reader that did nothing would leave the old design in place, and
    // the callers' comparisons would still hold.
    celtic_make_grid(1, 1, kCelticRect, 3, 0, -1);
    // The tag is taken off here because read_celt_section expects the stream to stand at the
    // length word.
    char tag[4];
    ASSERT_EQ(fread(tag, 1, 4, f), 4u);
    ASSERT_EQ(std::memcmp(tag, "CELT", 4), 0);
    EXPECT_EQ(read_celt_section(f), 1);
    fclose(f);
}

std::vector<uint8_t> be(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) put_be_u32(out, w);
    return out;
}

}  // namespace

// Checks the limits on grid sizes. The circular cases lie on both sides of the column limit, with
// 2 columns refused and 3 accepted. A row count of 0 is refused with 3 words but replaced by the
// column count with 2, so 5 and 0 give 5 x 5 = 25 cells.
TEST_F(CelticTest, regular_grids_are_built_or_refused_by_their_sizes) {
    struct Case {
        int32_t ncols, nrows;
        uint32_t layout;
        int nargs;
        bool built;
        size_t cells;
    };
    const Case cases[] = {
        {5, 0, kCelticRect, 2, true, 25},   // nrows follows ncols with fewer than 3 words
        {5, 0, kCelticRect, 3, false, 0},  {0, 3, kCelticRect, 3, false, 0}, {2, 4, kCelticCirc, 3, false, 0},
        {3, 1, kCelticCirc, 3, true, 3},   {4, 2, kCelticRect, 3, true, 8},  {12, 3, kCelticCirc, 4, true, 36},
    };
    for (const Case& c : cases) {
        // Starting from an empty designer gives a refused size its expected count of 0 cells. The
        // cells of the preceding case would be counted otherwise.
        celtic = CelticDesigner();
        const std::string out = shown([&] {
            EXPECT_EQ(celtic_make_grid(c.ncols, c.nrows, c.layout, c.nargs, 3.0, -1), c.built ? 1 : 0);
        });
        EXPECT_EQ(celtic.cells.size(), c.cells) << c.ncols << " x " << c.nrows;
        EXPECT_EQ(out, c.built ? "" : " *** bad value for parameter\n");
        if (c.built) {
            EXPECT_EQ(celtic.kind, c.layout == kCelticCirc ? kCelticCircGrid : kCelticRectGrid);
            expect_consistent_links();
        }
    }
}

TEST_F(CelticTest, corners_links_and_diagonals_follow_the_layouts) {
    // Four columns and two rows of 2 x 2 squares around the origin span x from -4 to 4 and y from
    // -2 to 2. Cells are numbered along the rows, so cell 7 is row 1, column 3, with its lower
    // left corner at (2, -2).
    ASSERT_TRUE(celtic_make_grid(4, 2, kCelticRect, 3, 0, -1));
    // Row 0 at the top, column 0 at the left, 2 x 2 squares.
    const double c0[3] = {-4, 0, 0}, c2[3] = {-2, 2, 0}, last0[3] = {2, -2, 0};
    EXPECT_TRUE(near(celtic.cells[0].corner[0], c0));
    EXPECT_TRUE(near(celtic.cells[0].corner[2], c2));
    EXPECT_TRUE(near(celtic.cells[7].corner[0], last0));
    const CelticCell& top_left = celtic.cells[0];
    // Corners go counterclockwise from the lower left, which makes edge 0 the bottom, 1 the right,
    // 2 the top and 3 the left. The top left cell thus lacks neighbours on edges 2 and 3.
    EXPECT_EQ(top_left.nb[2], nullptr);
    EXPECT_EQ(top_left.nb[3], nullptr);
    EXPECT_EQ(top_left.nb[0], &celtic.cells[4]);
    EXPECT_EQ(top_left.nb[1], &celtic.cells[1]);
    // diag[i] is the cell that touches corner i: nothing lies beyond the upper left corner 3, and
    // cell 5 lies beyond the lower right corner 1.
    EXPECT_EQ(top_left.diag[3], nullptr);
    EXPECT_EQ(top_left.diag[1], &celtic.cells[5]);
    for (const CelticCell& c : celtic.cells) {
        EXPECT_EQ(c.size, 0.4);
        EXPECT_EQ(c.normal[2], 1.0);
        // In a rectangular grid all cells are turned the same way, so opposite edges meet: the
        // right edge 1 touches the neighbour's left edge 3. The value is filled in on border edges
        // too.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.side[i], (i + 2) % 4);
    }

    // Rings from the outermost inwards; around wraps.
    ASSERT_TRUE(celtic_make_grid(3, 2, kCelticCirc, 4, 1.0, -1));
    // With 3 columns, cells 0 to 2 form the outer ring and 3 to 5 the inner one. The last cell of
    // a ring links to the first, so a circular grid has no left or right border.
    EXPECT_EQ(celtic.cells[2].nb[1], &celtic.cells[0]);
    EXPECT_EQ(celtic.cells[0].nb[3], &celtic.cells[2]);
    const double outer = std::hypot(celtic.cells[0].corner[2][0], celtic.cells[0].corner[2][1]);
    const double inner = std::hypot(celtic.cells[3].corner[0][0], celtic.cells[3].corner[0][1]);
    // The rings are 2 units wide, as the squares are: radius 1 plus two rings gives 5 at the
    // outside. Corner 0 of cell 3 lies on the inner rim, at the radius itself.
    EXPECT_NEAR(outer, 1.0 + 2 * 2.0, 1e-12);
    EXPECT_NEAR(inner, 1.0, 1e-12);
    EXPECT_GT(celtic.cells[0].normal[2], 0.999);
    expect_consistent_links();

    // One cell: no links, and the neighbour check passes quietly.
    EXPECT_EQ(shown([] { celtic_make_grid(1, 1, kCelticRect, 3, 0, -1); }), "");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(celtic.cells[0].nb[i], nullptr);
}

TEST_F(CelticTest, moving_the_grid_makes_it_a_mesh_but_mirrors_and_rotated_numbering_do_not) {
    run("celtic grid 1 1");
    run("celtic translate 0 1");
    run("celtic rotate 90");
    // Corner 1 starts at (1, -1), the translation takes it to (1, 0), and a clockwise quarter turn
    // about the origin takes it to (0, -1). Turning before moving would give another point, so the
    // order of the commands matters.
    const double moved[3] = {0, -1, 0};
    EXPECT_TRUE(near(celtic.cells[0].corner[1], moved));
    // The section of a regular grid holds sizes but no corners, so a moved grid has to become a
    // mesh for its position to be kept.
    EXPECT_EQ(celtic.kind, kCelticMesh);

    run("celtic grid 3 2");
    run("celtic auto off");
    celtic_mirror(0);
    EXPECT_EQ(celtic.kind, kCelticRectGrid);
    EXPECT_LT(celtic.cells[0].normal[2], 0);

    run("celtic grid 3 2");
    CelticCell& middle = celtic.cells[1];
    // A copy is needed because celtic_rotate_cell changes the cell in place, and middle is a
    // reference to it.
    const CelticCell before = middle;
    celtic_rotate_cell(middle);
    EXPECT_EQ(middle.nb[0], before.nb[1]);
    // Renumbering the edges of one cell also changes the side values its neighbours hold for it.
    // Turning the cell alone would break the links seen from the other side.
    expect_consistent_links();
    // Three more turns make four, which must bring back the first numbering.
    for (int k = 0; k < 3; ++k) celtic_rotate_cell(middle);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(middle.nb[i], before.nb[i]);
    expect_consistent_links();
    EXPECT_EQ(celtic.kind, kCelticRectGrid);
}

TEST_F(CelticTest, borders_and_random_breaks_change_the_cells_they_should) {
    auto active = [] {
        int n = 0;
        for (const CelticCell& c : celtic.cells) n += c.active;
        return n;
    };
    run("celtic border 6 6 1");
    // A border of width 1 in a 6 x 6 grid leaves 4 x 4 cells inactive: 36 - 16 = 20. Width 3
    // reaches the middle from both sides, so all 36 are active.
    EXPECT_EQ(active(), 20);
    run("celtic border 6 6 3");
    EXPECT_EQ(active(), 36);
    // Without numbers the grid is 12 x 12 with a border of width 2, which leaves an inactive
    // middle of 8 x 8 = 64 cells.
    run("celtic border");
    EXPECT_EQ(celtic.cells.size(), 144u);
    EXPECT_EQ(active(), 144 - 64);

    run("celtic grid 3 3");
    // Edge 0 of the centre cell and edge 2 of the cell below it are the same edge, so the break is
    // set from both sides. It is there to show that a secondary break drives out a primary one.
    celtic.cells[4].pbreak[0] = celtic.cells[7].pbreak[2] = 1;
    run("celtic random secondary 1");
    for (const CelticCell& c : celtic.cells)
        for (int i = 0; i < 4; ++i) {
            // Probability 1 breaks all the edges that have a neighbour, while border edges stay
            // unbroken. This makes a random command give a definite result.
            EXPECT_EQ(c.sbreak[i], c.nb[i] != nullptr);
            EXPECT_EQ(c.pbreak[i], 0);
        }
    run("celtic random secondary 0");
    for (const CelticCell& c : celtic.cells)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.sbreak[i], 0);
}

TEST_F(CelticTest, show_takes_a_number_or_letters_and_keeps_its_value_on_a_bad_letter) {
    // The cases depend on their order, since a line that sets nothing is expected to show the
    // value left by the one before. In `pq' the letter p is known, but the value stays 96, so a
    // word counts as a whole or not at all. The letters add up bits: psb gives 11 = 1 + 2 + 8.
    const struct {
        const char* line;
        uint32_t show;
        const char* printed;
    } cases[] = {
        {"celtic show psb", 11, ""},
        {"celtic show 96", 96, ""},
        {"celtic show pq", 96, "unknown value `q'\n"},
        {"celtic show", 96, ""},
        {"celtic show tikn", 4 + 16 + 32 + 64, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.printed) << c.line;
        EXPECT_EQ(celtic.show, c.show) << c.line;
    }
}

TEST_F(CelticTest, one_cell_traces_to_one_strand_turning_once_around) {
    run("celtic grid 1 1");
    EXPECT_EQ(trace_report(),
              "4 knot path segments in 1 component, 0 crossings, 0 nugatory crossings, smallest component 4 points\n");
    ASSERT_EQ(celtic.paths.size(), 1u);
    const CelticPath& path = celtic.paths.front();
    ASSERT_EQ(path.nodes.size(), 4u);
    int total = 0;
    for (int i = 0; i < 4; ++i) {
        // The points within a cell are numbered counterclockwise, so a strand that meets them as
        // 3, 2, 1, 0 runs clockwise.
        EXPECT_EQ(path.nodes[i].tert, static_cast<uint32_t>(3 - i));
        // Turns are counted in eighths of a circle, negative for clockwise. Four quarter turns of
        // -2 add up to -8, one full round.
        EXPECT_EQ(path.nodes[i].turn, -2);
        total += path.nodes[i].turn;
    }
    EXPECT_EQ(total, -8);   // once around, clockwise
}

TEST_F(CelticTest, a_trapped_strand_is_reported_and_nothing_is_copied) {
    run("celtic grid 1 1");
    // The breaks are set directly because a click makes no secondary break on an edge without a
    // neighbour. With all four in place the strand has nowhere to go.
    for (int i = 0; i < 4; ++i) celtic.cells[0].sbreak[i] = 1;
    set_arena({{square_points(), true}});
    EXPECT_EQ(shown([] { celtic_copy_to_arena(); }),
              "\n\n *** Couldn't find a valid move.  Probably due to bad breakline placement.\n"
              " *** Bad path found.\n");
    // The square put into the arena beforehand still has its 4 beads, so a failed trace does not
    // clear the knot.
    EXPECT_EQ(arena.bead_count, 4);
}

// The copies against invariants computed from the beads alone, and against
// the program's crossing table: each traced crossing is one crossing.
TEST_F(CelticTest, copies_have_the_crossings_links_and_knots_of_their_designs) {
    // Each shared edge gives one crossing. A grid of 3 x 2 has 2 * 2 upright and 3 * 1 level
    // shared edges, which makes 7. The number of strands in these rows is the greatest common
    // divisor of columns and rows, 2 for the 2 x 2 grid.
    const struct {
        int ncols, nrows;
        int strands, crossings, nugatories;
        int abs_writhe;    // of the crossing table
        int abs_linking;   // of the first two strands
        int64_t determinant;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1},
        {2, 1, 1, 1, 1, 1, 0, 1},    // a curl
        {2, 2, 2, 4, 0, 4, 2, 4},    // Solomon's link
        {3, 2, 1, 7, 0, 7, 0, 15},   // the endless knot 7_4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ncols) + " x " + std::to_string(c.nrows));
        fresh_arena();
        celtic_make_grid(c.ncols, c.nrows, kCelticRect, 3, 0, -1);
        const std::string report = shown([] {
            // The line with the crossing count is printed in verbose mode, so it is switched on
            // for the copy and off again before the invariants are computed.
            params.verbose = 1;
            celtic_copy_to_arena();
            params.verbose = 0;
        });
        EXPECT_NE(report.find(", " + std::to_string(c.crossings) + " crossings.\n"), std::string::npos) << report;
        EXPECT_EQ(report.find("miscount"), std::string::npos) << report;
        EXPECT_EQ(celtic.crossing_count, c.crossings);
        EXPECT_EQ(celtic.nugatory_count, c.nugatories);
        ASSERT_EQ(arena.component_count, c.strands);
        // A cell holds 4 path segments, and the copy makes two beads for each, so the 3 x 2 grid
        // gives 48 beads.
        EXPECT_EQ(arena.bead_count, 2 * 4 * c.ncols * c.nrows);
        for (int k = 0; k < arena.component_count; ++k) EXPECT_TRUE(arena.components[k].closed);

        EXPECT_EQ(compute_crossings(), c.crossings);
        EXPECT_EQ(std::abs(crossing_table.writhe), c.abs_writhe);
        // Strands cross inside their segments, never at a bead they share
        // in the projection, where a crossing would count once per segment end.
        for (const CrossingRecord* x = crossing_table.first; x; x = x->next) {
            EXPECT_GT(std::min(x->over_parameter, x->under_parameter), 0.05);
            EXPECT_LT(std::max(x->over_parameter, x->under_parameter), 0.95);
        }
        free_crossings();
        // Counts the crossings a third time, from the projected beads. Each strand is set against
        // itself once and against the later strands once, so no pair is counted twice.
        int projected = 0;
        for (int k = 0; k < arena.component_count; ++k) {
            projected += static_cast<int>(projection_crossings(component_points(k), component_points(k), true).size());
            for (int j = k + 1; j < arena.component_count; ++j)
                projected += static_cast<int>(projection_crossings(component_points(k), component_points(j), false).size());
        }
        EXPECT_EQ(projected, c.crossings);
        // The linking number needs two strands, and the determinant is taken from a single closed
        // one, so a row is checked by one or the other. In the 2 x 2 design the 4 crossings
        // between the strands count one half each, which gives 2.
        if (c.strands == 2) {
            EXPECT_EQ(std::abs(truths::linking_number(component_points(0), component_points(1))), c.abs_linking);
        } else {
            EXPECT_EQ(truths::determinant(component_points(0), false), c.determinant);
        }
    }
}

TEST_F(CelticTest, the_copy_gates_refuse_silently_and_a_refused_reserve_keeps_the_knot) {
    // The square with its 4 beads is a marker: as long as the count stays 4, no copy has replaced
    // it.
    set_arena({{square_points(), true}});
    run("celtic grid 2 1");
    // A 2 x 1 grid traces to a curl with one nugatory crossing, which is enough for this gate to
    // refuse it without a message.
    run("celtic nonugatories on");
    EXPECT_EQ(shown([] { celtic_copy_to_arena(); }), "");
    EXPECT_EQ(arena.bead_count, 4);
    run("celtic nonugatories off");
    // The gate counts path points and not beads. The single strand has 2 * 4 = 8 points, so 9
    // refuses it and 8 lets it through, although the copy has 16 beads.
    run("celtic smallest 9");
    EXPECT_EQ(shown([] { celtic_copy_to_arena(); }), "");
    EXPECT_EQ(arena.bead_count, 4);
    run("celtic smallest 8");
    celtic_copy_to_arena();
    EXPECT_EQ(arena.bead_count, 16);

    // Far more beads than the arena can grow to at once: 8 for each cell.
    set_arena({{square_points(), true}});
    // The side is chosen so that its square exceeds a quarter of the capacity, and 8 beads a cell
    // then need more than twice the capacity. For a capacity of 10000 the side is 50 + 1 = 51, and
    // 8 * 2601 = 20808 beads.
    const int side = static_cast<int>(std::sqrt(arena.bead_capacity / 4.0)) + 1;
    celtic_make_grid(side, side, kCelticRect, 3, 0, -1);
    const std::string out = shown([] { celtic_copy_to_arena(); });
    EXPECT_NE(out.find("too many beads"), std::string::npos) << out;
    EXPECT_EQ(arena.bead_count, 4);
    EXPECT_EQ(arena.component_count, 1);
}

TEST_F(CelticTest, the_after_copy_actions_follow_the_mask) {
    run("celtic grid 1 1");
    // Starts from a value other than 0.3, so that the check below shows the copy changing it.
    params.sradius = 1;
    celtic_copy_to_arena();
    // Tertiary point 3 of the cell, scaled by 2.
    EXPECT_DOUBLE_EQ(arena.bead_pos[0][0], -1);
    EXPECT_DOUBLE_EQ(arena.bead_pos[0][1], 1);
    EXPECT_DOUBLE_EQ(params.sradius, 0.3);
    // With an empty mask the beads keep the coordinates of the traced points: -0.5 here, where the
    // scaled copy above had -1.
    celtic.after_copy = 0;
    celtic_copy_to_arena();
    EXPECT_DOUBLE_EQ(arena.bead_pos[0][0], -0.5);
}

TEST_F(CelticTest, clicks_flip_breaks_on_both_sides_where_the_point_lies) {
    run("celtic grid 2 1");
    // Each row gives the state after its click, and the clicks add up, so the order of the rows
    // matters. The two cells cover x from -2 to 2 and y from -1 to 1 and share the edge x = 0,
    // which is edge 1 of cell 0 and edge 3 of cell 1.
    const struct {
        double x, y;
        uint8_t p01, p13, s01, s13, p03;
    } steps[] = {
        {0, 0.5, 1, 1, 0, 0, 0},      // the shared edge: a primary break on both cells
        {0, 0.5, 0, 0, 0, 0, 0},      // and off again
        {-0.5, 0, 0, 0, 1, 1, 0},     // the centre line to the shared edge: a secondary break
        {0, 0.5, 0, 0, 1, 1, 0},      // no primary break where a secondary one is
        {-2, 0, 0, 0, 1, 1, 1},       // a border edge: this cell only
        {-1.5, 0, 0, 0, 1, 1, 1},     // no secondary break without a neighbour
    };
    for (const auto& s : steps) {
        celtic_click(s.x, s.y);
        const CelticCell &a = celtic.cells[0], &b = celtic.cells[1];
        EXPECT_EQ(a.pbreak[1], s.p01) << s.x << " " << s.y;
        EXPECT_EQ(b.pbreak[3], s.p13) << s.x << " " << s.y;
        EXPECT_EQ(a.sbreak[1], s.s01) << s.x << " " << s.y;
        EXPECT_EQ(b.sbreak[3], s.s13) << s.x << " " << s.y;
        EXPECT_EQ(a.pbreak[3], s.p03) << s.x << " " << s.y;
    }
}

TEST_F(CelticTest, sections_are_written_byte_for_byte) {
    run("celtic grid 4 2");
    // The length 20 is three words for kind, rows and columns plus one byte for each of the 8
    // cells. Rows come before columns, the reverse of the command.
    std::vector<uint8_t> expected = be({20, kCelticRectGrid, 2, 4});
    expected.resize(expected.size() + 8, 0);
    EXPECT_EQ(payload_with_length(celt_payload()), expected);

    run("celtic cgrid 12 3 3.0");
    // A circular grid adds two words, the layout and the radius as a 32-bit float, where
    // 0x40400000 is 3.0. Five words and 36 cells make 56 bytes.
    std::vector<uint8_t> circ = be({56, kCelticCircGrid, 3, 12, kCelticCirc, 0x40400000});
    circ.resize(circ.size() + 36, 0);
    EXPECT_EQ(payload_with_length(celt_payload()), circ);

    run("celtic grid 2 1");
    celtic.cells[0].pbreak[2] = 1;
    celtic.cells[0].sbreak[0] = 1;
    celtic.cells[1].active = 0;
    celtic.cells[1].pbreak[1] = 1;
    const std::vector<uint8_t> breaks = celt_payload();
    // The low four bits of a cell's byte are its secondary breaks and the high four its primary
    // ones, by edge. Secondary edge 0 gives 0x01 and primary edge 2 gives 0x40, together 0x41.
    EXPECT_EQ(breaks[breaks.size() - 2], 0x41);
    // An inactive cell is written as 0xFF whatever breaks it has, so the primary break set on it
    // above does not appear in the byte.
    EXPECT_EQ(breaks.back(), 0xFF);

    run("celtic box 1 1 1 63");
    const std::vector<uint8_t> mesh = celt_payload();
    // A mesh cell takes 69 bytes: four edges with three floats and a neighbour number make 64,
    // then come four side bytes and the break byte. The 8 bytes in front are the kind and the cell
    // count.
    ASSERT_EQ(mesh.size(), 8u + 69 * 6);
    EXPECT_EQ(std::vector<uint8_t>(mesh.begin(), mesh.begin() + 8), be({kCelticMesh, 6}));
}

TEST_F(CelticTest, designs_read_back_give_the_same_strands) {
    // Breaks and inactive cells of a regular grid.
    run("celtic grid 4 3");
    // Both clicks fall on shared edges away from their midpoints and so set primary breaks: the
    // first between columns 1 and 2, the second between rows 0 and 1.
    run("celtic click 0 0.5");
    run("celtic click -1.5 1");
    celtic.cells[11].active = 0;
    // The report and the bytes must be taken before round_trip, which discards the design in
    // memory.
    const std::string grid_report = trace_report();
    const std::vector<uint8_t> grid_bytes = celt_payload();
    round_trip();
    EXPECT_EQ(celtic.cells.size(), 12u);
    EXPECT_EQ(celt_payload(), grid_bytes);
    EXPECT_EQ(trace_report(), grid_report);

    // A mesh: corners as floats, links, sides, breaks and inactive cells.
    run("celtic box 2 1 1 63");
    // Which cells become inactive is left to chance. That does no harm, since the design is
    // compared with its own saved bytes and not with fixed ones.
    run("celtic random active 0.7");
    celtic.cells[0].pbreak[1] = 1;
    // A break has to be set on both cells of an edge. In a mesh the neighbour's edge number must
    // be looked up in side, as the rule of opposite edges holds for rectangular grids.
    celtic.cells[0].nb[1]->pbreak[celtic.cells[0].side[1]] = 1;
    const std::string mesh_report = trace_report();
    const std::vector<uint8_t> mesh_bytes = celt_payload();
    round_trip();
    EXPECT_EQ(celtic.kind, kCelticMesh);
    EXPECT_EQ(celt_payload(), mesh_bytes);
    EXPECT_EQ(trace_report(), mesh_report);

    // A circular grid keeps the radius it was built with, given or not.
    run("celtic c 8");
    // Eight columns without a row count give 8 rows, so cell 63 is in the innermost ring, where
    // the radius shows directly. The comparison allows 1e-6 because the section stores the radius
    // as a 32-bit float.
    const double corner = celtic.cells[63].corner[0][1];
    round_trip();
    EXPECT_NEAR(celtic.cells[63].corner[0][1], corner, 1e-6);
}

TEST_F(CelticTest, kind_one_reads_as_a_rectangular_grid) {
    // The words are the kind, one row and two columns, followed by a break byte for each cell. The
    // second byte is 0, so the break expected on cell 1 can come only from the reader carrying it
    // across the shared edge.
    std::vector<uint8_t> payload = be({1, 1, 2});
    payload.push_back(0x20);   // a primary break on edge 1 of the first cell
    payload.push_back(0);
    int result = 0;
    long stopped = 0;
    EXPECT_EQ(read_section(payload_with_length(payload), &result, &stopped), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(celtic.kind, kCelticRectGrid);
    ASSERT_EQ(celtic.cells.size(), 2u);
    EXPECT_EQ(celtic.cells[0].pbreak[1], 1);
    EXPECT_EQ(celtic.cells[1].pbreak[3], 1);   // the neighbour's side of the edge
    const std::vector<uint8_t> written = celt_payload();
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 4), be({kCelticRectGrid}));
}

TEST_F(CelticTest, damaged_sections_are_skipped_and_the_design_stays) {
    // Builds one 69-byte mesh record with all corners at zero and no neighbours except the given
    // one on edge 0. That neighbour and its side are the values the cases damage.
    auto mesh_cell = [](int32_t nb0, uint8_t side0) {
        std::vector<uint8_t> cell;
        for (int e = 0; e < 4; ++e) {
            for (int k = 0; k < 3; ++k) put_be_f32(cell, 0);
            put_be_u32(cell, static_cast<uint32_t>(e == 0 ? nb0 : -1));
        }
        cell.insert(cell.end(), {side0, 0, 0, 0, 0});
        return cell;
    };
    auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A 2 x 4 grid needs 8 break bytes, so 7 is one short.
    std::vector<uint8_t> seven_breaks = be({kCelticRectGrid, 2, 4});
    seven_breaks.resize(seven_breaks.size() + 7);
    // Each payload is wrong in one respect, so that the intended check is the one that answers.
    // 0x10000 x 0x10000 is 2^32, which wraps to 0 in 32 bits and would then match the absent break
    // bytes. The mesh cases have one cell, so 0 is the only valid neighbour number besides -1 for
    // none.
    const struct {
        const char* what;
        std::vector<uint8_t> payload;
        const char* message;
    } cases[] = {
        {"too few break bytes", seven_breaks, "grid size does not match the length"},
        {"a size that overflows", be({kCelticRectGrid, 0x10000, 0x10000}), "grid size does not match the length"},
        {"a bad layout", join(be({kCelticCircGrid, 1, 3, four_cc("SQUA"), 0}), {0, 0, 0}), "layout neither RECT"},
        {"a short grid", be({kCelticAGrid, 1, 1}), "too short for its kind"},
        {"a short mesh", join(be({kCelticMesh, 1}), std::vector<uint8_t>(68)), "cell count does not match"},
        {"a neighbour beyond the cells", join(be({kCelticMesh, 1}), mesh_cell(1, 0)), "neighbour number out of range"},
        {"a neighbour below -1", join(be({kCelticMesh, 1}), mesh_cell(-2, 0)), "neighbour number out of range"},
        {"a side above 3", join(be({kCelticMesh, 1}), mesh_cell(0, 4)), "side value above 3"},
        {"no cells", be({kCelticMesh, 0}), "bad value of 0 for number of cells"},
        {"no kind", {0, 0}, "no room for its kind"},
        {"an unknown kind", be({four_cc("Blob"), 7}), "Unknown file format in CELT section, skipping 4 bytes."},
    };
    for (const auto& c : cases) {
        run("celtic grid 3 2");
        const std::vector<uint8_t> before = celt_payload();
        int result = 0;
        long stopped = 0;
        const std::vector<uint8_t> bytes = payload_with_length(c.payload);
        const std::string out = read_section(bytes, &result, &stopped);
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
        // A skipped section still counts as success, and the reader stops right behind it, so that
        // loading can go on with the next tag. The payload written afterwards shows that the old
        // design was not partly overwritten.
        EXPECT_EQ(result, 1) << c.what;
        EXPECT_EQ(stopped, static_cast<long>(bytes.size())) << c.what;
        EXPECT_EQ(celt_payload(), before) << c.what;
    }
}

// Damaged sections of every kind of design are read or skipped, and what
// was read traces, never with a fault.
TEST_F(CelticTest, damaged_sections_are_read_or_skipped_without_a_fault) {
    const char* const designs[] = {"celtic grid 4 3", "celtic box 2 1 1 63", "celtic cgrid 12 3 3.0"};
    // Changes with each design, so that the three seeds are not damaged with the same salt.
    uint32_t salt = 0;
    for (const char* design : designs) {
        run(design);
        const std::vector<uint8_t> payload = celt_payload();
        const std::string seed(payload.begin(), payload.end());
        int copy = 0;
        for (const std::string& bytes : mutations::of(seed, 100, ++salt)) {
            // Damaged bytes may still load as a design, so each copy starts again from the same
            // small grid.
            run("celtic grid 3 2");
            int result = 0;
            long stopped = 0;
            // Half the copies have a length word that agrees with the
            // damaged payload, half keep the seed's.
            const std::vector<uint8_t> damaged(bytes.begin(), bytes.end());
            std::vector<uint8_t> section = payload_with_length(copy++ % 2 ? payload : damaged);
            // Keeps the length word and drops the payload it was computed from, so that the
            // damaged bytes can follow a length that may disagree with them.
            section.resize(4);
            section.insert(section.end(), damaged.begin(), damaged.end());
            read_section(section, &result, &stopped);
            // Whatever design is now in place must also survive a trace. Nothing is compared here,
            // since reaching the end is the test.
            trace_report();
        }
    }
}

TEST_F(CelticTest, box_meshes_cover_their_faces_with_linked_cells) {
    std::vector<MeshCell> cells;
    // The mask has one bit for each face, so 63 selects all six, and a box of one cell each way
    // has 6 cells. The surface is closed, and no edge may lack a neighbour.
    ASSERT_TRUE(mesh_box_cells(1, 1, 1, 63, cells));
    ASSERT_EQ(cells.size(), 6u);
    for (const MeshCell& c : cells)
        for (int e = 0; e < 4; ++e) {
            ASSERT_NE(c.nb[e], nullptr);
            EXPECT_EQ(c.nb[e]->nb[c.side[e]], &c);
        }
    // The top face's neighbours are the four side faces.
    for (int e = 0; e < 4; ++e) EXPECT_LT(std::fabs(cells[0].nb[e]->corner[0][2] + cells[0].nb[e]->corner[2][2]), 2);

    // Mask 16 selects the face at z = 1 alone, an open sheet of 2 x 3 cells. It spans -2 to 2 by
    // -3 to 3, and its rim has 2 * (3 + 2) = 10 edges without a neighbour.
    ASSERT_TRUE(mesh_box_cells(2, 3, 1, 16, cells));
    ASSERT_EQ(cells.size(), 6u);
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    int border_edges = 0;
    for (const MeshCell& c : cells) {
        for (int e = 0; e < 4; ++e) {
            EXPECT_EQ(c.corner[e][2], 1);
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], c.corner[e][k]);
                hi[k] = std::max(hi[k], c.corner[e][k]);
            }
            border_edges += c.nb[e] == nullptr;
        }
    }
    EXPECT_EQ(lo[0], -2);
    EXPECT_EQ(hi[0], 2);
    EXPECT_EQ(lo[1], -3);
    EXPECT_EQ(hi[1], 3);
    EXPECT_EQ(border_edges, 2 * (3 + 2));

    EXPECT_FALSE(mesh_box_cells(0, 1, 1, 63, cells));
    EXPECT_FALSE(mesh_box_cells(1, 1, 1, 0, cells));
    std::vector<uint8_t> chunk;
    // The faces hold 2 * (4 + 6 + 6) = 32 cells, so the chunk is 4 + 8 + 69 * 32 = 2220 bytes,
    // four more than the payload of a mesh this size.
    ASSERT_TRUE(mesh_box_cells(2, 2, 3, 63, cells));
    mesh_chunk(cells, chunk);
    EXPECT_EQ(chunk.size(), 4 + 8 + 69 * cells.size());
}

TEST_F(CelticTest, the_mesh_keywords_load_the_box_as_the_grid) {
    // The command takes a mask of 0 as all faces and builds 6 cells, whereas mesh_box_cells itself
    // refuses 0.
    EXPECT_EQ(run("celtic box 1 1 1 0"), "using new method\nnumber of cells is 6\nusing new method\n");
    EXPECT_EQ(celtic.kind, kCelticMesh);
    EXPECT_EQ(celtic.cells.size(), 6u);
    for (const CelticCell& c : celtic.cells) EXPECT_TRUE(c.active);
    EXPECT_TRUE(celtic_mesh.mesh_stream.empty());
    EXPECT_EQ(arena.component_count, 4);   // copied, as no Celtic page is shown

    run("celtic grid 2 2");
    // A size of 0 yields no cells, and both the message about the parameters and the one about the
    // cell count appear. The 2 x 2 grid must outlive the failure with its 4 cells.
    const std::string out = run("celtic tube 1 1 0 16");
    EXPECT_NE(out.find("Hideous values for parameters."), std::string::npos) << out;
    EXPECT_NE(out.find("bad value of 0 for number of cells"), std::string::npos) << out;
    EXPECT_EQ(celtic.cells.size(), 4u);
}
