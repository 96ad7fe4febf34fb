// Reconnecting and passing strands of a lattice knot: recombination at a
// pair of adjacent parallel or antiparallel edges, the strand passage at a
// parallel site (ten new edges reroute one strand round the other), and the
// reduction of a t-clasp (two interlocked hairpins pass through each other).
//
// The searches find partners through the knot's site map, filled in
// component and edge order (the first edge starting at a site wins), so a
// lookup costs O(1) and a whole count O(E).
//
// Broken internal consistency found on the way (an edge that is not where
// its neighbours say, a pool exhausted mid-rewire) does not end the program:
// the operation stops and records a fault, which the caller reports before
// it drops the engine knot (lattice_take_fault).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dynamics/lattice_knot.h"

struct RecomboSettings {
    bool direct = true;      // pairs antiparallel; off: parallel, recombination inverted
    bool limiting = false;   // with a link, no pairs within one component
    int32_t min_distance = 0;
    int32_t max_distance = 0;   // 0: no maximum
};

struct RecomboPair {
    LatticeEdge* e1 = nullptr;
    LatticeEdge* e2 = nullptr;
};

// The recorded candidates: pairs.size() is the capacity, fill the count.
struct RecomboPairList {
    std::vector<RecomboPair> pairs;
    int32_t fill = 0;
};
extern RecomboPairList recombo_pairs;

// The first consistency fault since the last take, with the label the
// diagnostics on standard error named.
struct LatticeFaultState {
    bool pending = false;
    std::string text;
};
extern LatticeFaultState lattice_fault;
void lattice_record_fault(const std::string& text);
// The pending fault's text, clearing it; empty when there is none.
std::string lattice_take_fault();

using RecomboVisit = void (*)(LatticeEdge* e1, LatticeEdge* e2, void* data);
using ClaspVisit = void (*)(const int32_t s1[3], const int32_t s2[3], void* data);

// Recombination sites: pairs (e, f) with f beside e (antiparallel, ending
// where a perpendicular step from e's start goes; parallel in inverted
// mode), each pair once (e.id > f.id), within the arc-length range. Clears
// every closed edge's frozen byte. The number found; -1 after a fault.
int recombo_site_search(LatticeKnot* knot, const RecomboSettings& s, RecomboVisit visit, void* data);
// The visit that appends to recombo_pairs (data unused).
void recombo_record_pair(LatticeEdge* e1, LatticeEdge* e2, void* data);
// Records every pair, recombines one chosen at random; the number of pairs.
int recombo_random(LatticeKnot* knot, const RecomboSettings& s);
bool perform_recombination(LatticeKnot* knot, const RecomboSettings& s, LatticeEdge* e1, LatticeEdge* e2);
bool perform_recombination_inverted(LatticeKnot* knot, LatticeEdge* e1, LatticeEdge* e2);

// a.next = b with a's increment and direction from their starts; a's start
// is taken. False (with a fault) when the starts are no unit step apart.
bool lattice_link_edges(LatticeKnot& knot, LatticeEdge* a, LatticeEdge* b);

// T-clasps: two hairpins facing each other, each base middle inside the
// other hairpin.
LatticeEdge* tclasp_partner(LatticeKnot* knot, LatticeEdge* e);
int tclasp_count(LatticeKnot* knot, ClaspVisit visit, void* data);
bool tclasp_reduce(LatticeKnot* knot);

// Parallel sites: two straight horizontal strands two sites apart with the
// room a strand passage needs.
LatticeEdge* parsite_partner(LatticeKnot* knot, LatticeEdge* e);
int parsite_count(LatticeKnot* knot, RecomboVisit visit, void* data);
bool bfacf_parsite_pass(LatticeKnot* knot, LatticeComponent* c, LatticeEdge* e);
bool parsite_pass_random(LatticeKnot* knot);

// The t-clasp and parallel-site partner of every edge, each null where the
// edge has none, indexed by the edge's array index; one site map serves all.
struct LatticePartners {
    std::vector<LatticeEdge*> tclasp;
    std::vector<LatticeEdge*> parsite;
};
LatticePartners lattice_partners(LatticeKnot& knot);

// The same two counts with every partner found by scanning all edges: the
// reference the benchmark measures the site map against.
int tclasp_count_by_scan(LatticeKnot* knot);
int parsite_count_by_scan(LatticeKnot* knot);
