// The diagram engine on its own: reading codes, telling which codes can be
// drawn in the plane, the polygons it draws and its protocol lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "construct/diagram_engine.h"

namespace {

// Splits at blanks only, so a parenthesis stays attached to its number: `(8 10 2)` becomes `(8`,
// `10` and `2)`, much as a command line would deliver it.
std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// An independent test of planarity: every choice of orientation at the
// crossings (the first one fixed), counting the faces of the rotation
// system; a connected plane graph with n vertices and 2n edges has n + 2.
bool planar_by_brute_force(const DtCode& code) {
    const int n = code.crossings();
    // Labels run from 1 to 2n, so index 0 stays unused.
    std::vector<int> crossing(2 * n + 1), next(2 * n + 1);
    int label = 1, c = 0;
    for (const auto& group : code.groups) {
        const int first = label;
        // Entries pair with the odd labels in turn: 4 6 2 gives the crossings {1, 4}, {3, 6} and
        // {5, 2}. The sign is dropped because it does not affect whether the diagram is planar.
        for (int entry : group) {
            crossing[label] = c;
            crossing[std::abs(entry)] = c;
            label += 2;
            ++c;
        }
        // A group of m entries owns 2m consecutive labels, and its last label leads back to its
        // first: (4) (2) gives the cycles 1-2 and 3-4.
        for (int l = first; l < label; ++l) next[l] = l + 1 == label ? first : l + 1;
    }
    // Ports: 0 odd in, 1 even in, 2 odd out, 3 even out.
    auto out_port = [&](int l) { return 4 * crossing[l] + (l % 2 ? 2 : 3); };
    auto in_port = [&](int l) { return 4 * crossing[l] + (l % 2 ? 0 : 1); };
    std::vector<int> other_end(4 * n);
    // Each edge leaves the crossing of label l and enters that of the next label. Both directions
    // are stored, so a walk can cross an edge from either end.
    for (int l = 1; l <= 2 * n; ++l) {
        other_end[out_port(l)] = in_port(next[l]);
        other_end[in_port(next[l])] = out_port(l);
    }
    // The first crossing can stay fixed because mirroring the whole diagram keeps the number of
    // faces, which leaves 2^(n-1) choices.
    for (int choice = 0; choice < (1 << (n - 1)); ++choice) {
        // Around crossing k counterclockwise: 0 1 2 3, or 0 3 2 1.
        auto clockwise_next = [&](int h) {
            const int k = h / 4, p = h % 4;
            // Bit k - 1 of the choice belongs to crossing k. The test k > 0 comes first so that
            // crossing 0 never shifts by -1. In both orders ports 0 and 2 lie opposite each other,
            // so the strands go straight through.
            const bool reversed = k > 0 && (choice >> (k - 1)) & 1;
            return 4 * k + (reversed ? (p + 1) % 4 : (p + 3) % 4);
        };
        std::vector<char> seen(4 * n, 0);   // a dart by the half-edge it leaves from
        int faces = 0;
        for (int h0 = 0; h0 < 4 * n; ++h0) {
            if (seen[h0]) continue;
            ++faces;
            // Crossing an edge and then turning clockwise follows the border of one face. Both
            // steps can be undone, so the walk closes at h0 and each half-edge belongs to exactly
            // one face.
            for (int h = h0; !seen[h]; h = clockwise_next(other_end[h])) seen[h] = 1;
        }
        // By Euler's formula n - 2n + faces = 2 on the sphere. A connected diagram on a surface
        // with handles has fewer faces, so one choice that reaches n + 2 settles the matter.
        if (faces == n + 2) return true;
    }
    return false;
}

int projected_crossings(const std::vector<DiagramPolygon>& polygons, std::vector<int>* first_segment_hits) {
    int count = 0;
    auto cross = [](const DiagramPoint& a, const DiagramPoint& b, const DiagramPoint& c,
                    const DiagramPoint& d) {
        auto side = [](const DiagramPoint& p, const DiagramPoint& q, const DiagramPoint& r) {
            return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
        };
        // Each segment's ends must lie strictly on opposite sides of the other segment; a mere
        // touch gives a product of 0 and is not counted.
        return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
    };
    // Starting q at p takes each pair of polygons once, and each polygon against itself.
    for (size_t p = 0; p < polygons.size(); ++p)
        for (size_t q = p; q < polygons.size(); ++q) {
            const auto &a = polygons[p], &b = polygons[q];
            for (size_t i = 0; i < a.size(); ++i)
                for (size_t j = p == q ? i + 2 : 0; j < b.size(); ++j) {
                    // The last segment meets the first at bead 0. They are neighbours, though the
                    // start at i + 2 does not exclude them.
                    if (p == q && i == 0 && j == a.size() - 1) continue;
                    if (!cross(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()])) continue;
                    ++count;
                    // The caller's vector needs one entry per polygon. A crossing of two first
                    // segments counts for both components.
                    if (first_segment_hits) {
                        if (i == 0) (*first_segment_hits)[p]++;
                        if (j == 0) (*first_segment_hits)[q]++;
                    }
                }
        }
    return count;
}

std::string engine(const std::vector<std::string>& args) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    diagram_engine_main(args, out);
    // The stream sets text and size for good only when it is closed, so the copy has to come after
    // this. The buffer belongs to the caller, hence the free below.
    fclose(out);
    std::string result(text, size);
    free(text);
    return result;
}

}  // namespace

TEST(DiagramEngine, codes_are_read_from_numbers_and_groups_and_bad_ones_are_refused) {
    struct Case {
        const char* words;
        std::vector<std::vector<int>> groups;
        const char* error;   // empty: accepted
    };
    // The number of entries fixes the range of labels: `4 6` has two crossings and so labels 1 to
    // 4, which puts 6 out of range. Accepted rows also check that signs and group limits are kept
    // in each way of writing a code.
    const Case cases[] = {
        {"4 6 2", {{4, 6, 2}}, ""},
        {"-6 -8 -10 -4 -2", {{-6, -8, -10, -4, -2}}, ""},
        {"(8 10 2) (6 4)", {{8, 10, 2}, {6, 4}}, ""},
        {"( 4 ) (2)", {{4}, {2}}, ""},
        {"(4 6 2)", {{4, 6, 2}}, ""},
        {"8 10 2 |6 4 ", {{8, 10, 2}, {6, 4}}, ""},   // as `dowker' prints a link
        {"6 8 | 10 12|2 4", {{6, 8}, {10, 12}, {2, 4}}, ""},
        {"-4 |-2", {{-4}, {-2}}, ""},
        {"|4 2", {}, "an empty group"},
        {"4 | |2", {}, "an empty group"},
        {"4 2 |", {}, "an empty group"},
        {"(4) |(2)", {}, "a `|' among parenthesised groups"},
        {"4 |(2)", {}, "a `|' among parenthesised groups"},
        {"(4 |2)", {}, "a `|' among parenthesised groups"},
        {"4 6", {}, "entry 6 is larger than twice the 2 crossings"},
        {"4 4", {}, "the label 4 occurs twice"},
        {"3 6 2", {}, "entry 3 is not a non-zero even number"},
        {"4 0", {}, "entry 0 is not a non-zero even number"},
        {"(4 2", {}, "a group is not closed"},
        {"4) 2", {}, "a group closes that was not opened"},
        {"() (2)", {}, "an empty group"},
        {"((4) 2)", {}, "a group opens inside a group"},
        {"4 (2)", {}, "entries outside the parenthesised groups"},
        {"(4) 2", {}, "entries outside the parenthesised groups"},
        {"4x 2", {}, "unexpected `x' in the code"},
        {"4 6;quit 2", {}, "unexpected `;' in the code"},
        {"- 2", {}, "a sign without a number"},
        {"", {}, "no entries"},
    };
    for (const Case& c : cases) {
        DtCode code;
        std::string error;
        const bool ok = parse_dt_code(split(c.words), code, error);
        // An empty error text in the table marks a code that must be accepted, so the same field
        // decides both the result and the message expected.
        EXPECT_EQ(ok, c.error[0] == '\0') << c.words << ": " << error;
        if (ok)
            EXPECT_EQ(code.groups, c.groups) << c.words;
        else
            EXPECT_EQ(error, c.error) << c.words;
    }
}

TEST(DiagramEngine, planar_codes_are_exactly_those_a_brute_force_finds) {
    int planar = 0, refused = 0;
    for (int n = 1; n <= 6; ++n) {
        std::vector<int> evens(n);
        // The entries start as 2, 4, ... 2n in rising order, from which next_permutation reaches
        // all n! arrangements: 873 codes for n from 1 to 6.
        std::iota(evens.begin(), evens.end(), 1);
        for (int& e : evens) e *= 2;
        do {
            DtCode code;
            code.groups = {evens};
            const bool expected = planar_by_brute_force(code);
            EXPECT_EQ(dt_code_is_planar(code), expected) << ::testing::PrintToString(evens);
            (expected ? planar : refused)++;
        } while (std::next_permutation(evens.begin(), evens.end()));
    }
    // Both answers occur, so the comparison means something.
    EXPECT_GT(refused, 50);
    EXPECT_GT(planar, 500);
    // The loop above makes codes of a single group, so links are checked separately, one of them
    // with negative entries.
    for (const char* link : {"(4) (2)", "(8 10 2) (6 4)", "(6 8) (10 12) (2 4)", "(6 -8) (2 -4)"}) {
        DtCode code;
        std::string error;
        ASSERT_TRUE(parse_dt_code(split(link), code, error)) << link;
        EXPECT_EQ(dt_code_is_planar(code), planar_by_brute_force(code)) << link;
    }
}

TEST(DiagramEngine, polygons_cross_as_the_code_says_starting_at_the_first_passage) {
    // Besides ordinary knots and links the list has the single curl `2` and the row of curls `2 4
    // 6`, where a strand comes straight back to the crossing it has just left.
    for (const char* text : {"4 6 2", "4 6 8 2", "2", "2 4 6", "(4) (2)", "(6 8) (10 12) (2 4)",
                             "12 -16 14 18 -4 2 6 -10 20 8"}) {
        DtCode code;
        std::string error;
        ASSERT_TRUE(parse_dt_code(split(text), code, error));
        std::vector<DiagramPolygon> polygons;
        ASSERT_TRUE(draw_dt_code(code, 2, polygons, error)) << text << ": " << error;
        ASSERT_EQ(polygons.size(), code.groups.size());
        std::vector<int> hits(polygons.size(), 0);
        // An equal count means that the drawing neither loses a crossing of the code nor adds one
        // by letting edges run across each other.
        EXPECT_EQ(projected_crossings(polygons, &hits), code.crossings()) << text;
        // Each component's first segment holds its first passage.
        for (int h : hits) EXPECT_EQ(h, 1) << text;
        std::vector<DiagramPolygon> finer;
        ASSERT_TRUE(draw_dt_code(code, 4, finer, error));
        size_t beads = 0, finer_beads = 0;
        for (size_t k = 0; k < polygons.size(); ++k) {
            beads += polygons[k].size();
            finer_beads += finer[k].size();
        }
        // Going from level 2 to level 4 must add more than half as many beads again: 40 beads have
        // to become at least 61.
        EXPECT_GT(finer_beads, beads * 3 / 2) << text;
    }
}

TEST(DiagramEngine, refusals_are_one_first_line_saying_why) {
    const std::string check = std::to_string(kDiagramCheckNumber);
    struct Case {
        std::vector<std::string> args;
        const char* line;
    };
    // The arguments are the base name, run counter, check number, flags, refine level and then the
    // code word by word. Each row spoils one thing. In the split link the first group pairs labels
    // 1 to 6 among themselves and the second 7 to 12, so the two parts share no crossing.
    const Case cases[] = {
        {{"/tmp/b", "0", "12345", "0", "2", "4", "6", "2"}, "diagram engine: wrong check number `12345'"},
        {{"/tmp/b", "0", check, "4", "2", "4", "6", "2"}, "diagram engine: bad flag word `4'"},
        {{"/tmp/b", "0", check, "0", "1", "4", "6", "2"}, "diagram engine: bad refine level `1'"},
        {{"/tmp/b", "0", check, "0", "2"}, "diagram engine: no code given"},
        {{"/tmp/b", "0", check, "0"}, "diagram engine: needs a base name, a run counter, the check "
                                      "number, the flags, the refine level and a code"},
        {{"/tmp/b", "0", check, "0", "2", "4", "6"},
         "diagram engine: bad DT code: entry 6 is larger than twice the 2 crossings"},
        {{"/tmp/b", "0", check, "0", "2", "4", "6", "8", "10", "2"},
         "diagram engine: the code has no planar diagram"},
        {{"/tmp/b", "0", check, "0", "2", "(4", "6", "2)", "(10", "12", "8)"},
         "diagram engine: the code's diagram falls apart (a split link): draw its parts one by one"},
        {{"/tmp/a\"b", "0", check, "0", "2", "4", "6", "2"},
         "diagram engine: the base name holds a double quote or a line break"},
    };
    // The whole output is compared, so a refusal may print nothing after its reason, no load line
    // in particular.
    for (const Case& c : cases) EXPECT_EQ(engine(c.args), std::string(c.line) + "\n");
}

TEST(DiagramEngine, a_drawing_is_a_file_and_a_load_line_with_the_flags_lines_after_it) {
    // mkdtemp writes the chosen name over the X's, so the text has to be a writable array.
    char folder[] = "/tmp/yw-engine-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The blank, semicolon and percent sign must reach both the file name and the quoted load line
    // unchanged; a percent sign would show if the name were ever used as a format.
    const std::string base = std::string(folder) + "/my base;%x";
    const std::string check = std::to_string(kDiagramCheckNumber);
    EXPECT_EQ(engine({base, "0", check, "0", "2", "(4)", "(2)"}),
              "% Yarnwork diagram engine\nload \"" + base + "-diagram.txt\"\n");
    // Flag word 3 asks for both extra commands, and they must follow the load line because they
    // act on the knot it brings in.
    EXPECT_EQ(engine({base, "0", check, "3", "2", "4", "6", "2"}),
              "% Yarnwork diagram engine\nload \"" + base + "-diagram.txt\"\nago 200\nalign axes\n");
    std::ifstream in(base + "-diagram.txt");
    std::string line;
    int components = 0, beads = 0;
    while (std::getline(in, line)) {
        if (line == "% closed")
            ++components;
        else if (line[0] != '%')
            ++beads;
    }
    // Both runs write the same file. The link drawn first had two components, so a count of one
    // shows that the trefoil replaced it and was not appended.
    EXPECT_EQ(components, 1);
    EXPECT_GT(beads, 30);
    // The file goes first because rmdir removes only an empty folder.
    remove((base + "-diagram.txt").c_str());
    rmdir(folder);
}
