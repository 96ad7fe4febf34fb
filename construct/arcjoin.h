// Joining open arcs into closed components through named pots. Every arc
// end goes into a pot; a pot holding exactly two arc ends is a junction,
// and a set of junctions describes closed chains of arcs, which are traced
// pot by pot and become the closed components of the new current knot.
//
// Knot::join_arcs names the pots after the lattice point nearest to each
// arc end, Knot::join_prepare by list position (one ring in list order),
// and the pot protocol (potInit, potAdd, potFinish) lets the user name them.
// The traces go straight to standard output.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/knot.h"

struct Pot {
    std::vector<Filament> arcs;   // copies of the arcs that end here, in the order added
    std::vector<bool> starts;     // parallel to arcs: true where this is the arc's start pot
    std::string name;
    bool done = false;            // visited while tracing
};

struct ArcJoinState {
    std::map<std::string, Pot> pots;   // chains start at the first pot in this order
    std::vector<Point3> points;        // the chain being traced
    Knot result;                       // receives the closed chains
    bool trace = false;                // switched on by the pot protocol, never off
    bool dump = false;                 // armed by pot_check, cleared by the dump
};
extern ArcJoinState arc_join;

// Starts a new set of pots; the trace goes on.
void potInit();
// Adds every filament of the knot as an arc from pot a to pot b.
void potAdd(const Knot& knot, const std::string& a, const std::string& b);
// Joins the collected arcs; false when the pots do not form closed chains.
bool potFinish();
// Arms the dump of the pots' arcs to "_tmp.txt" at the next join.
void pot_check();
