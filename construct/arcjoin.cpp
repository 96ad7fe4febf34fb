/*
 * Collects copies of arcs in named pots, then walks from pot to pot, appending each arc's points
 * in walking direction, and installs the resulting closed filaments in the arena as a new knot.
 * The entry points differ mainly in how they name the pots; they share the size check, the walk
 * and the installation. All of them work on the global arc_join, so its pots must be emptied
 * before the first arc of a new set goes in. The walk uses the pots up, erasing those it has
 * visited after each chain.
 */
#include "construct/arcjoin.h"

#include <cstdio>
#include <set>

#include "core/files.h"
#include "core/messages.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"

ArcJoinState arc_join;

namespace {

// Indexed by a pot's starts flag, so false gives "end" and true gives "start".
const char* const kEndNames[] = {"end", "start"};
const char* const kOrientationNames[] = {"unchanged", "reversed"};

// Leaves trace and dump as they are, so a dump armed earlier survives into the new set.
void reset_pots() {
    arc_join.pots.clear();
    arc_join.result = Knot();
}

Pot& pot_named(const std::string& name) {
    auto it = arc_join.pots.find(name);
    if (it == arc_join.pots.end()) {
        if (arc_join.trace) printf("creating pot %s\n", name.c_str());
        it = arc_join.pots.emplace(name, Pot()).first;
        it->second.name = name;
    }
    return it->second;
}

// A name without a pot counts as done, so the walk never moves to a pot that does not exist.
bool pot_done(const std::string& name) {
    const auto it = arc_join.pots.find(name);
    return it == arc_join.pots.end() || it->second.done;
}

// An arc's start and end pots must be set.
void add_arc(const Filament& arc) {
    // Each arc is stored twice, once per end. With equal pot names both entries land in the one
    // pot, the start entry first, and that pot is already full.
    pot_named(arc.start_pot);
    pot_named(arc.end_pot);
    Pot& start = arc_join.pots[arc.start_pot];
    start.arcs.push_back(arc);
    start.starts.push_back(true);
    Pot& end = arc_join.pots[arc.end_pot];
    end.arcs.push_back(arc);
    end.starts.push_back(false);
}

// Every vertex position of an arc, in path order.
std::vector<Point3> arc_points(const Filament& f) {
    std::vector<Point3> points;
    if (f.edges.empty()) {
        for (const Vertex& v : f.vertices) points.push_back({v.position[0], v.position[1], v.position[2]});
        return points;
    }
    for (const Edge& e : f.edges) points.push_back({e.first.position[0], e.first.position[1], e.first.position[2]});
    // An open arc of 3 edges gives 4 points; a closed one gives only the first point of each edge,
    // since its last edge leads back to the beginning.
    if (!f.closed) {
        const double* p = f.edges.back().second.position;
        points.push_back({p[0], p[1], p[2]});
    }
    return points;
}

// Ends share a pot when all three coordinates round alike: x values 0.9 and 1.1 meet, but 1.4 and
// 1.6 do not, though equally close. The colons keep 1, 23 apart from 12, 3.
std::string lattice_pot_name(const double* p) {
    return std::to_string(nint(p[0])) + ":" + std::to_string(nint(p[1])) + ":" + std::to_string(nint(p[2]));
}

void list_pots() {
    printf("%zu pots:\n", arc_join.pots.size());
    for (const auto& [name, pot] : arc_join.pots) printf("%s|%d   ", name.c_str(), pot.done ? 1 : 0);
    printf("\n");
}

// The start point of each edge of every arc in every pot, each arc followed
// by its end point and a blank line; the script file is left empty.
void dump_pots() {
    // Cleared before the files are opened, so one arming gives one attempt even if opening fails.
    // Each arc appears twice in the output, as two pot entries hold it.
    arc_join.dump = false;
    SafeFile points, script;
    if (points.open("_tmp.txt")) {
        for (const auto& [name, pot] : arc_join.pots)
            for (const Filament& arc : pot.arcs) {
                for (const Edge& e : arc.edges)
                    fprintf(points.stream(), "%f %f %f\n", e.first.position[0], e.first.position[1],
                            e.first.position[2]);
                double end[3];
                arc.end_point(end);
                fprintf(points.stream(), "%f %f %f\n\n", end[0], end[1], end[2]);
            }
        points.finish(true);
    }
    if (script.open("_tmp.yws")) script.finish(true);
}

void print_arcs(const Pot& pot) {
    for (size_t k = 0; k < pot.arcs.size(); ++k)
        printf("filament %s isStart %d\n", pot.arcs[k].name.c_str(), pot.starts[k] ? 1 : 0);
}

// Appends the arc joining pot a to pot b. Of the arcs both pots hold, one
// not yet used in this chain is taken first: two pots joined by two arcs
// would otherwise close their chain by walking the first arc back again
// and lose the second.
void append_connecting_arc(const Pot& a, const Pot& b, std::set<std::string>& used) {
    if (arc_join.trace) {
        printf("\nbegin");
        print_arcs(a);
        printf("\nend");
        print_arcs(b);
        printf("\n");
    }
    int found = -1;
    // Arcs are compared by name because the pots hold separate copies. Pass 0 skips used arcs;
    // pass 1 accepts them, and if that finds nothing either, no points are added.
    for (int pass = 0; pass < 2 && found < 0; ++pass)
        for (size_t i = 0; i < a.arcs.size() && found < 0; ++i)
            for (size_t j = 0; j < b.arcs.size(); ++j)
                if (a.arcs[i].name == b.arcs[j].name && (pass == 1 || !used.count(a.arcs[i].name))) {
                    found = static_cast<int>(i);
                    break;
                }
    if (found < 0) return;
    const Filament& arc = a.arcs[static_cast<size_t>(found)];
    // Leaving from the arc's start pot follows its path order; leaving from its end pot needs the
    // points reversed.
    const bool forward = a.starts[static_cast<size_t>(found)];
    used.insert(arc.name);
    if (arc_join.trace) printf("adding filament %s %s\n", arc.name.c_str(), kOrientationNames[forward ? 0 : 1]);
    std::vector<Point3> points = arc_points(arc);
    if (forward)
        arc_join.points.insert(arc_join.points.end(), points.begin(), points.end());
    else
        arc_join.points.insert(arc_join.points.end(), points.rbegin(), points.rend());
}

bool join_through_pots() {
    // All pots are checked before any is touched, so a refusal leaves them and the result as they
    // were. Two ends in every pot split the pots into separate rings, and the walk relies on this
    // when it reads arcs[0] and arcs[1] unchecked.
    for (const auto& [name, pot] : arc_join.pots) {
        if (pot.arcs.size() != 2 || pot.starts.size() != 2) {
            printf("bad sizes! %zu %zu  %s\n", pot.arcs.size(), pot.starts.size(), name.c_str());
            for (size_t k = 0; k < pot.arcs.size(); ++k)
                printf("%i: %s\n", static_cast<int>(k), pot.arcs[k].name.c_str());
            fflush(stdout);
            complain("!bad sizes!!");
            return false;
        }
        if (arc_join.trace) {
            printf("pot %s: ", name.c_str());
            for (size_t k = 0; k < 2; ++k)
                printf("%s of %s  `%s'", kEndNames[pot.starts[k] ? 1 : 0], pot.arcs[k].name.c_str(),
                       name.c_str());
            printf("\n");
        }
    }
    // The dump has to come before the walk, which erases the pots.
    if (arc_join.dump && !arc_join.pots.empty()) dump_pots();

    for (int chain = 0; !arc_join.pots.empty(); ++chain) {
        const std::string start = arc_join.pots.begin()->first;
        if (arc_join.trace) printf("starting with pot %s\n", start.c_str());
        arc_join.points.clear();
        std::set<std::string> used;
        std::string current = start;
        for (int move = 1;; ++move) {
            Pot& p = arc_join.pots[current];
            if (arc_join.trace) printf("\n\nprocessing pot %s %d\n", current.c_str(), p.done ? 1 : 0);
            // Marked before the candidates are examined, because each arc here also names this
            // pot, which must not be chosen as the next one.
            p.done = true;
            if (arc_join.trace) {
                printf("currentPot is %s %d\n", current.c_str(), 1);
                for (size_t k = 0; k < 2; ++k)
                    printf("filament %d (%s) in pots %s and %s\n", static_cast<int>(k), p.arcs[k].name.c_str(),
                           p.arcs[k].start_pot.c_str(), p.arcs[k].end_pot.c_str());
            }
            const std::string* candidates[4] = {&p.arcs[0].start_pot, &p.arcs[0].end_pot,
                                                &p.arcs[1].start_pot, &p.arcs[1].end_pot};
            // With no unvisited neighbour left, the move goes back to the start pot and adds the
            // closing arc. For arcs 0 to 1, 1 to 2 and 2 to 0, the moves are 0 to 1, 1 to 2, then
            // 2 to 0 as the last.
            std::string next = start;
            bool last_move = true;
            for (int k = 0; k < 4; ++k)
                if (!pot_done(*candidates[k])) {
                    next = *candidates[k];
                    last_move = false;
                    if (arc_join.trace) printf(k % 2 == 0 ? "first not done %s\n" : "second not done %s\n", next.c_str());
                    break;
                }
            if (arc_join.trace)
                printf("component %d, arc %d, moving from %s to %s, %d\n", chain, move, current.c_str(),
                       next.c_str(), 0);
            append_connecting_arc(p, arc_join.pots[next], used);
            if (last_move) break;
            current = next;
        }
        // A chain that is too short is dropped, but its pots are still erased and the other chains
        // go on.
        if (arc_join.points.size() < 3)
            printf("\n\nnot enough points!!\n");
        else
            arc_join.result.filaments.push_back(Filament(arc_join.points, true));
        if (arc_join.trace) printf("%zu pots before\ndeleting: ", arc_join.pots.size());
        // Only this chain's pots are done. At least the start pot goes each time, so the outer
        // loop ends.
        for (auto it = arc_join.pots.begin(); it != arc_join.pots.end();) {
            if (!it->second.done) {
                ++it;
                continue;
            }
            if (arc_join.trace) printf("%s  ", it->first.c_str());
            it = arc_join.pots.erase(it);
        }
        if (arc_join.trace) {
            printf("\n%zu pots after\n", arc_join.pots.size());
            list_pots();
        }
    }
    // The total covers all chains together. On refusal the arena is not installed, but the pots
    // are already gone.
    if (arc_join.result.total_vertices() >= 5) {
        fflush(stdout);
        arc_join.result.install_arena();
        return true;
    }
    fflush(stdout);
    complain("!less than 4 beads");
    printf("*** less than 4 beads");
    fflush(stdout);
    return false;
}

}  // namespace

// Renames the knot's own filaments and sets their pot names, even when it then returns false.
// Fewer than two filaments are refused after the old pots are cleared.
bool Knot::join_arcs() {
    if (arc_join.trace) {
        printf("\n\n\n\n###############################\n");
        printf("%s %d filaments\n", name.c_str(), static_cast<int>(filaments.size()));
    }
    arc_join.pots.clear();
    if (filaments.size() < 2) return false;
    for (size_t i = 0; i < filaments.size(); ++i) {
        Filament& f = filaments[i];
        // Distinct names are needed because the walk recognises arcs by name.
        f.name = "c" + std::to_string(i);
        double a[3], b[3];
        f.start_point(a);
        f.end_point(b);
        f.start_pot = lattice_pot_name(a);
        f.end_pot = lattice_pot_name(b);
        // Such an arc would fill its pot alone, pass the size check and close on itself.
        if (f.start_pot == f.end_pot) {
            complain("endpoints in same pot");
            printf("\n\n *** endpoints in same pot!");
            fflush(stdout);
            return false;
        }
        pot_named(f.start_pot);
        pot_named(f.end_pot);
    }
    if (arc_join.trace) list_pots();
    arc_join.result = Knot();
    for (const Filament& f : filaments) {
        if (f.closed) {
            fflush(stdout);
            complain("not expecting any closed components!");
            return false;
        }
        if (arc_join.trace) printf("%s: %s %s\n", f.name.c_str(), f.start_pot.c_str(), f.end_pot.c_str());
        add_arc(f);
    }
    return join_through_pots();
}

// Ignores where the arcs lie: with 3 filaments the pots run 0 to 1, 1 to 2, 2 to 0. A single
// filament starts and ends in pot 0 and is closed on itself.
bool Knot::join_prepare() {
    arc_join.trace = true;
    reset_pots();
    const size_t n = filaments.size();
    for (size_t i = 0; i < n; ++i) {
        Filament& f = filaments[i];
        f.start_pot = std::to_string(i);
        f.end_pot = std::to_string((i + 1) % n);
        add_arc(f);
    }
    return join_through_pots();
}

// Must precede the first potAdd of a new set, since pots left by a refused join would otherwise
// take part.
void potInit() {
    reset_pots();
    arc_join.trace = true;
    printf("potInit");
    fflush(stdout);
}

// Works on copies, so the caller's knot keeps its pot names. Two filaments between the same new
// pots form a ring; three overfill both pots and the join is refused.
void potAdd(const Knot& knot, const std::string& a, const std::string& b) {
    printf("potAdd %s %s\n", a.c_str(), b.c_str());
    arc_join.trace = true;
    for (Filament f : knot.filaments) {
        f.start_pot = a;
        f.end_pot = b;
        add_arc(f);
    }
    fflush(stdout);
}

// After a refusal for bad sizes the pots remain, so a missing arc can still be added and the join
// tried again.
bool potFinish() {
    printf("potFinish");
    return join_through_pots();
}

// Stays armed through a join refused for bad sizes or one without pots.
void pot_check() {
    printf("\n\n *** Vedodo is checking the pots");
    fflush(stdout);
    arc_join.dump = true;
}
