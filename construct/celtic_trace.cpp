// Tracing the strands of a Celtic design over its grid, and copying them
// into the arena as closed components.
//
// A strand is a closed polygon through tertiary points. From each point six
// moves are tried in a fixed order: two diagonals over the midpoints of the
// two edges that meet at the point's corner (the crossings), two hops inside
// the cell and two hops across those edges beside their midpoints (where a
// secondary break turns the strand). Breaks, inactive cells, the move that
// leads straight back and the moves already taken rule moves out.
#include <cmath>
#include <vector>

#include "construct/celtic.h"
#include "construct/components.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/strings.h"
#include "core/view_hooks.h"
#include "model/arena_growth.h"
#include "render/colours.h"

namespace {

constexpr int kStrandLimit = 10222;
// The position in this list is the move number shared by kTurning's rows, the used flags of a cell
// and the tables in celtic_step(), so the order can't change in one place alone. 0 and 1 are the
// crossings, 2 and 3 stay in the cell, 4 and 5 hop over an edge.
constexpr const char* kMoveNames[6] = {"NW", "SE", "N", "E", "W", "S"};
// How far past the midpoint of its segment a copied strand's middle bead
// lies, as a fraction of the segment: the two strands of a crossing then
// meet inside a segment each, never at a shared bead.
constexpr double kMiddleBeadShift = 0.05;
// Applied along the averaged normal with the node's sign, so the middle beads of a crossing's two
// strands are shifted by 0.3 in opposite senses.
constexpr double kLift = 0.3;

// Turning by move (rows) and arrival (columns, then "start"); 99 marks the
// combinations the removals never leave.
constexpr int kNo = 99;
// The unit is an eighth of a full turn. The arrival is the number of the move that would lead
// back, so going N (row 2) after arrival 4 turns by 2, a quarter turn. The start column is all 0
// because the turn at the first point is known only when the strand closes.
constexpr int kTurning[6][7] = {
    {kNo, 0, kNo, -1, kNo, 1, 0},   {0, kNo, 1, kNo, -1, kNo, 0},  {kNo, -1, kNo, -2, 2, 0, 0},
    {1, kNo, 2, kNo, 0, -2, 0},     {kNo, 1, -2, 0, kNo, 2, 0},    {-1, kNo, 0, 2, -2, kNo, 0},
};

// Tracing works on the strand added last. celtic_step() answers the null with a message, but
// celtic_xing() relies on a path with at least one node.
CelticPath* current_path() { return celtic.paths.empty() ? nullptr : &celtic.paths.back(); }

// The normal is that of the cell, so the four points of a cell share it. The serial runs on from
// strand to strand and so identifies a node in the whole design.
void append_node(CelticPath& path, const CelticCell& cell, int tert) {
    CelticPathNode& node = path.nodes.emplace_back();
    for (int k = 0; k < 3; ++k) {
        node.position[k] = cell.tert[tert][k];
        node.normal[k] = cell.normal[k];
    }
    node.cell = cell.index;
    node.tert = static_cast<uint32_t>(tert);
    node.serial = celtic.node_serial++;
}

void midpoint(const CelticPathNode& a, const CelticPathNode& b, double* m) {
    for (int k = 0; k < 3; ++k) m[k] = (a.position[k] + b.position[k]) / 2;
}

// Walks each strand once, alternating over and under from its first node
// that an earlier strand has already signed.
void sign_crossings() {
    CelticDesigner& d = celtic;
    // Both counts restart here. celtic_count_nugatories() only adds to its count, so it has to run
    // after this function.
    d.crossing_count = 0;
    d.nugatory_count = 0;
    for (CelticPath& path : d.paths) {
        if (!path.closed || path.nodes.empty()) continue;
        const size_t n = path.nodes.size();
        size_t start = 0;
        int sign = 1;
        // A sign found here was written through a partner by an earlier strand. Starting at that
        // node with that sign keeps the two strands in step; with none, the strand starts over
        // (+1) at its first node.
        for (size_t i = 0; i < n; ++i)
            if (path.nodes[i].sign != 0) {
                start = i;
                sign = path.nodes[i].sign;
                break;
            }
        for (size_t k = 0; k < n; ++k) {
            CelticPathNode& node = path.nodes[(start + k) % n];
            if (!node.partner) continue;
            // A crossing has one +1 and one -1, so counting the +1 alone counts it once. A strand
            // that crosses itself three times passes six signed nodes and adds 3.
            if (sign == 1) ++d.crossing_count;
            node.sign = sign;
            // Flipped before the partner is written, so the partner gets the opposite sign; the
            // same value then serves the next crossing on this strand.
            sign = -sign;
            node.partner->sign = sign;
        }
    }
}

}  // namespace

// The cells' xing pointers refer to nodes of the paths, so the two must be cleared together. Marks
// and used moves left over from an earlier trace would hide points and moves from the next one.
void celtic_clear_strands() {
    celtic.paths.clear();
    celtic.node_serial = 0;
    for (CelticCell& c : celtic.cells) {
        for (int i = 0; i < 4; ++i) {
            c.xing[i] = nullptr;
            c.mark[i] = 0;
            for (int k = 0; k < 6; ++k) c.used[i][k] = 0;
        }
    }
}

// The result says whether the pair is possible; the angle itself goes to out, which is left alone
// on failure. Move 2 with arrival 4 gives 2, while move 0 with arrival 0 hits kNo and returns 0. A
// negative arrival means the strand has just started.
int celtic_turning_angle(int move, int arrival, int* out) {
    const int column = arrival < 0 ? 6 : arrival;
    if (move < 0 || move > 5 || column > 6 || kTurning[move][column] == kNo) return 0;
    *out = kTurning[move][column];
    return 1;
}

int celtic_xing(CelticCell& cell, int edge, CelticCell& other, int other_edge) {
    // The two slots describe one shared edge from its two sides, so they must hold the same node
    // or both be null.
    if (cell.xing[edge] != other.xing[other_edge]) {
        complain("celtic_xing(): inconsistent information.");
        return 0;
    }
    // The crossing segment is named by the node it starts from, so this must run before
    // celtic_step() appends the next node. The node's address is kept in cells and partners, which
    // requires that nodes stay in place as long as the strands exist.
    CelticPathNode* tail = &current_path()->nodes.back();
    if (!cell.xing[edge]) {
        cell.xing[edge] = other.xing[other_edge] = tail;
    } else {
        // The second pass over the edge finds the first one's node here and links the two both
        // ways, which is what sign_crossings() works from.
        tail->partner = cell.xing[edge];
        cell.xing[edge]->partner = tail;
    }
    return 1;
}

// Takes the first active cell with a point whose mark is 0, trying points 3 down to 0. The mark is
// not raised here but when celtic_step() leaves the point, so calling this twice without a step
// finds the same point again.
int celtic_start_path(bool messages) {
    CelticDesigner& d = celtic;
    CelticCell* found = nullptr;
    int tert = -1;
    for (CelticCell& c : d.cells) {
        if (!c.active) continue;
        for (int t = 3; t >= 0; --t)
            if (c.mark[t] == 0) {
                tert = t;
                break;
            }
        if (tert >= 0) {
            found = &c;
            break;
        }
    }
    if (!found) {
        if (messages) message_out("Can't find any new paths.\n");
        return 0;
    }
    d.current_cell = found;
    d.current_tert = tert;
    d.previous_cell = nullptr;
    d.previous_tert = -1;
    d.total_turning = 0;
    d.bad_strand = 0;
    CelticPath& path = d.paths.emplace_back();
    hsv_to_rgb(&path.colour[0], &path.colour[1], &path.colour[2], d.hue, 0.8, 1.0);
    // From 33 the strands get 33, 63, 93 and so on; the twelfth wraps from 363 to 3 and the
    // thirteenth has 33 again.
    d.hue = std::fmod(d.hue + 30, 360);
    append_node(path, *found, tert);
    if (messages) message_printf("New path started at (%f, %f).\n", found->tert[tert][0], found->tert[tert][1]);
    return 1;
}

// Makes one move and returns 1, also for the move that closes the strand. The next call then
// returns 0, as it does after a failure, so the caller looks at bad_strand to find a dead end.
int celtic_step() {
    CelticDesigner& d = celtic;
    if (!d.current_cell) {
        complain("!no current_cell");
        return 0;
    }
    CelticPath* path = current_path();
    if (!path) {
        message_out("No current path.\n");
        return 0;
    }
    if (path->closed) {
        if (d.step_messages) message_out("Current path is complete.\n");
        return 0;
    }
    CelticCell* C = d.current_cell;
    // Edges before and p meet at the corner of point p, with A across the first and B across the
    // second. For p = 0 these are edges 3 and 0, and after is 1.
    const int p = d.current_tert, before = (p + 3) % 4, after = (p + 1) % 4;
    CelticCell* A = C->nb[before];
    const int sA = C->side[before];
    CelticCell* B = C->nb[p];
    const int sB = C->side[p];
    CelticCell* P = d.previous_cell;
    const int q = d.previous_tert;

    // Each test asks whether the previous point is where a given move would land. If it is point
    // (sA + 1) % 4 of A, move 0 would lead back, so arrival is 0. It stays -1 at the start of a
    // strand.
    int arrival = -1;
    if (P) {
        if (P == A && q == (sA + 1) % 4) arrival = 0;
        else if (P == A && q == sA) arrival = 4;
        else if (P == B && q == sB) arrival = 1;
        else if (P == B && q == (sB + 1) % 4) arrival = 5;
        else if (P == C && q == before) arrival = 2;
        else if (P == C && q == after) arrival = 3;
        else {
            complain(P == A ? "!Impossible situation A." : P == B ? "!Impossible situation B."
                                                                  : "!Impossible situation C.");
            return 0;
        }
    }

    bool allowed[6] = {true, true, true, true, true, true};
    auto remove = [&](int a, int b) { allowed[a] = allowed[b] = false; };
    // The break is looked up from the neighbour's side here and from this cell's side below, so
    // one noted in only one of the two cells still shuts the edge.
    if (!A || !A->active || A->pbreak[sA]) remove(0, 4);
    if (!B || !B->active || B->pbreak[sB]) remove(1, 5);
    if (P && P == A) {
        remove(0, 4);
        if (arrival == 0) allowed[2] = false;
    }
    if (P && P == B) {
        remove(1, 5);
        if (arrival == 1) allowed[3] = false;
    }
    // A primary break shuts both moves over its edge and leaves the hop inside the cell. A
    // secondary break shuts the crossing and the hop inside, and leaves the hop over the edge
    // beside its midpoint.
    if (C->pbreak[before]) remove(0, 4);
    if (C->pbreak[p]) remove(1, 5);
    if (C->sbreak[before]) remove(0, 2);
    if (C->sbreak[p]) remove(1, 3);
    for (int k = 0; k < 6; ++k)
        if (C->used[p][k]) allowed[k] = false;
    if (arrival == 2) remove(0, 2);
    if (arrival == 3) remove(1, 3);

    // The lowest number wins, so a crossing is taken whenever one is open; with only E and S left,
    // the strand goes E.
    int move = -1;
    for (int k = 0; k < 6 && move < 0; ++k)
        if (allowed[k]) move = k;
    if (move < 0) {
        message_out("\n\n");
        complain("!Couldn't find a valid move.  Probably due to bad breakline placement.");
        d.bad_strand = 1;
        // Closing the dead strand makes further steps refuse it, and bad_strand makes
        // celtic_trace_paths() give up the whole trace.
        path->closed = 1;
        return 0;
    }

    d.previous_cell = C;
    d.previous_tert = p;
    if (move == 0 && !celtic_xing(*C, before, *A, sA)) return 0;
    if (move == 1 && !celtic_xing(*C, p, *B, sB)) return 0;
    // Edge e lies between points e and e + 1 of its cell, and two neighbours number a shared edge
    // in opposite senses. Point p therefore faces sB + 1 over edge p (hop S), while the crossing
    // lands on sB.
    CelticCell* const targets[6] = {A, B, C, C, A, B};
    const int target_terts[6] = {(sA + 1) % 4, sB, before, after, sA, (sB + 1) % 4};
    CelticCell* target = targets[move];
    const int tert = target_terts[move];

    int turn = 0;
    if (!celtic_turning_angle(move, arrival, &turn)) {
        complain("!Impossible turning angle.");
        return 0;
    }
    // Row is the move made, column the move it uses up at the point being left. A crossing uses up
    // all six; a hop N leaves E and W open for another pass.
    static const int kUsedAfter[6][6] = {{1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 0, 1},
                                         {1, 1, 0, 1, 1, 0}, {1, 1, 0, 1, 1, 0}, {1, 1, 1, 0, 1, 1}};
    for (int k = 0; k < 6; ++k)
        if (kUsedAfter[move][k]) C->used[p][k] = 1;

    if (!target) {
        char text[300];
        snprintf(text, sizeof text, "!current_cell is void!  previous_tert is %d/%d, tried to move %s/%d/%d.  %d %d %d %d",
                 static_cast<int>(C->index), p, "SE", 1, move, allowed[0], allowed[1], allowed[2], allowed[3]);
        complain(text);
        d.bad_strand = 1;
        return 0;
    }
    if (target == C && tert == p) {
        message_printf("!Position not updated!  current = %d/%d, previous = %d/%d, up/current/previous tert = "
                       "up = %d/%d/%d.\n",
                       static_cast<int>(C->index), p, static_cast<int>(C->index), p, (p + 3) % 4, p, p);
        message_printf("B: up is %d\n", (p + 3) % 4);
        message_printf("Attempted move %s.\n", kMoveNames[move]);
        path->closed = 1;
        d.bad_strand = 1;
        return 0;
    }
    d.current_cell = target;
    d.current_tert = tert;
    if (d.step_messages) {
        std::string text = format_text(
            "new point (%f, %f) in cell %d/%d, just moved %s from %d/%d (turned %d/%d), possible moves: ",
            target->tert[tert][0], target->tert[tert][1], static_cast<int>(target->index), tert, kMoveNames[move],
            static_cast<int>(C->index), p, turn, d.total_turning);
        for (int k = 0; k < 6; ++k)
            if (allowed[k]) text += std::string(kMoveNames[k]) + " ";
        message_out(text + "\n");
    }
    // The turn belongs to the point being left, so it is stored before the new node is appended.
    path->nodes.back().turn = turn;
    d.total_turning += turn;
    ++target->mark[tert];
    ++C->mark[p];

    CelticPathNode& first = path->nodes.front();
    // The first point is not appended again. The closing segment is implied, and readers of the
    // nodes wrap round with (i + 1) % n.
    if (first.cell == target->index && first.tert == static_cast<uint32_t>(tert)) {
        if (d.step_messages) message_out("Path completed!\n");
        path->closed = 1;
        // Chooses the first point's turn so that all turns add up to a multiple of 8, within -2 to
        // 5. A total of 7 gives 1; a total of 9 gives r = 1, raised to 9, and so -1.
        int r = d.total_turning & 7;
        if (r < 3) r += 8;
        first.turn = 8 - r;
        d.total_turning = r - 8;
        return 1;
    }
    append_node(*path, *target, tert);
    return 1;
}

// Returns the number of points in the strand, not of nugatory crossings; those are added to
// celtic.nugatory_count and, if mark is given, reported by position.
int celtic_count_nugatories(const CelticPath& path, void (*mark)(const double* point)) {
    const size_t n = path.nodes.size();
    std::vector<size_t> signed_nodes;
    for (size_t i = 0; i < n; ++i)
        if (path.nodes[i].sign != 0) signed_nodes.push_back(i);
    // A strand passes the same crossing twice in a row when two successive
    // signed segments share their midpoint. With only two signed nodes the
    // pair after the second is the first pair again: one crossing, counted once.
    const size_t k = signed_nodes.size();
    const size_t pairs = k == 2 ? 1 : k;
    for (size_t j = 0; j < pairs; ++j) {
        const size_t a = signed_nodes[j], b = signed_nodes[(j + 1) % k];
        double ma[3], mb[3];
        midpoint(path.nodes[a], path.nodes[(a + 1) % n], ma);
        midpoint(path.nodes[b], path.nodes[(b + 1) % n], mb);
        if (ma[0] == mb[0] && ma[1] == mb[1] && ma[2] == mb[2]) {
            ++celtic.nugatory_count;
            if (mark) mark(ma);
        }
    }
    return static_cast<int>(n);
}

// Either output may be null, and both are written only on success. A failed trace leaves the
// strands found so far in the designer.
int celtic_trace_paths(int* segments_out, int* paths_out) {
    CelticDesigner& d = celtic;
    if (d.cells.empty()) {
        complain("!No cells.");
        return 0;
    }
    d.hue = 33;
    d.step_messages = 0;
    celtic_clear_strands();
    // With 10 cells, 50 segments pass and the 51st aborts the trace, so a strand that never closes
    // can't run for ever.
    const int limit = 5 * static_cast<int>(d.cells.size());
    int segments = 0, strands = 0;
    while (celtic_start_path(false)) {
        if (strands >= kStrandLimit) {
            complain("!String limit exceeded, aborting!  Probably due to bad breakline pattern.");
            return 0;
        }
        ++strands;
        // The closing move counts too, so a strand of n points adds n segments.
        // celtic_copy_to_arena() relies on this when it reserves two beads for each.
        while (celtic_step()) {
            if (++segments == limit + 1) {
                message_printf("!Infinite loop detected!!  Aborting!!  (kount = %d, kount_limit = %d", limit + 1,
                               limit);
                return 0;
            }
        }
        if (d.bad_strand) {
            complain("!Bad path found.");
            return 0;
        }
    }
    // Signing needs the partner links of all strands, and the nugatory count below needs the
    // signs, so neither can move into the loop above.
    sign_crossings();
    d.smallest_component = 1000000;
    for (const CelticPath& path : d.paths)
        d.smallest_component = std::min(d.smallest_component, celtic_count_nugatories(path, nullptr));
    if (params.verbose)
        message_out(std::to_string(segments) + " knot path segments in " + count_and_noun(strands, "component") +
                    ", " + count_and_noun(d.crossing_count, "crossing") + ", " +
                    count_and_noun(d.nugatory_count, "nugatory crossing") + ", smallest component " +
                    count_and_noun(d.smallest_component, "point") + "\n");
    if (segments_out) *segments_out = segments;
    if (paths_out) *paths_out = strands;
    return 1;
}

void celtic_print_path() {
    const CelticPath* path = current_path();
    if (!path) return;
    int ordinal = 0;
    for (const CelticPathNode& node : path->nodes) {
        // The leading number counts within this strand, but the crossed one is a serial over all
        // strands. If the first strand has 8 nodes, node 0 of the second has serial 8.
        message_printf("%d: (%f, %f), turning angle = %d ", ordinal++, node.position[0], node.position[1], node.turn);
        if (node.partner) message_printf("crosses edge %d.\n", static_cast<int>(node.partner->serial));
        else message_out("\n");
    }
}

void celtic_copy_to_arena() {
    CelticDesigner& d = celtic;
    int segments = 0, strands = 0;
    if (!celtic_trace_paths(&segments, &strands)) return;
    // The smallest component is measured in points, half the beads it would have in the arena: 9
    // points fail a minimum of 10 although they would make 18 beads.
    if ((d.nonugatories && d.nugatory_count > 0) || d.smallest_component < d.smallest) return;
    // Room first: a refusal must leave the knot that is there.
    if (!construct_reserve(2 * segments, strands, 1)) return;
    delete_components(0, "all", 1);
    int crossings = 0;
    for (const CelticPath& path : d.paths) {
        const size_t n = path.nodes.size();
        int32_t k = 0;
        for (size_t i = 0; i < n; ++i) {
            const CelticPathNode& a = path.nodes[i];
            const CelticPathNode& b = path.nodes[(i + 1) % n];
            double* bead = new_bead(k++);
            for (int c = 0; c < 3; ++c) bead[c] = a.position[c];
            double normal[3], length = 0;
            for (int c = 0; c < 3; ++c) {
                normal[c] = (a.normal[c] + b.normal[c]) / 2;
                length += normal[c] * normal[c];
            }
            length = std::sqrt(length);
            // Dividing by the length makes the shift kLift whatever the averaged normal's size.
            // Opposite normals average to zero and get no lift, which avoids a division by zero;
            // an unsigned node gets none either.
            const double lift = length > 0 ? a.sign * kLift / length : 0;
            double* middle = new_bead(k++);
            for (int c = 0; c < 3; ++c)
                middle[c] = (a.position[c] + b.position[c]) / 2 + kMiddleBeadShift * (b.position[c] - a.position[c]) +
                            lift * normal[c];
            if (a.sign == 1) ++crossings;
        }
        finish_component(k, 1);
    }
    if (params.verbose) {
        message_printf("Celtic knot copied to Yarnwork arena, %d beads, %d component", static_cast<int>(arena.bead_count),
                       static_cast<int>(arena.component_count));
        if (arena.component_count >= 2) message_out("s");
        message_printf(", %d crossings.\n", crossings);
    }
    if (crossings != d.crossing_count) complain("!WARNING: crossing miscount!!");
    // The bits are independent and are handled in the order 4, 1, 2, so a value of 5 runs the
    // first two blocks and skips the scaling.
    if (d.after_copy & 4) {
        execute_line(std::string("Drawing = false"));
        execute_line(std::string("ago 15"));
        execute_line(std::string("Drawing = true"));
    }
    if (d.after_copy & 1) {
        params.sradius = 0.3;
        execute_line(std::string("panel update main"));
    }
    if (d.after_copy & 2) execute_line(std::string("scale 2"));
    post_view_redisplay();
}
