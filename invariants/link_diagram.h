// The combinatorial diagram of a link: for each component the crossings it
// passes, in order along the component, each as an over or an under
// passage, and the sign of every crossing. It is what the polynomial
// engines read, made from the crossing table or from the crossing-data
// text that the HOMFLY-PT programs exchange.
#pragma once

#include <string>
#include <vector>

struct DiagramPassage {
    int crossing = 0;   // the crossing's id, 0 .. n-1
    bool over = false;
};

struct LinkDiagram {
    std::vector<std::vector<DiagramPassage>> components;
    std::vector<int> signs;   // +1 or -1, indexed by crossing id
    int crossing_count() const { return static_cast<int>(signs.size()); }
};

// The diagram of the crossing table as it stands (built by the caller):
// every component's beads from the first to the last, and the crossings of
// each bead's chain in chain order.
LinkDiagram diagram_from_crossing_table();

// The crossing-data text: the component count and an empty line; for each
// component its passage count, an empty line, its passages ("ID 1  " over,
// "ID -1  " under) and an empty line; then "ID SIGN" for every crossing.
std::string crossing_data_text(const LinkDiagram& diagram);
// Reads that text (any white space between the numbers). False, with the
// reason, unless every crossing 0 .. n-1 has one over and one under passage
// and one sign of +1 or -1.
bool parse_crossing_data(const std::string& text, LinkDiagram& diagram, std::string& error);

// The diagram split into the parts no crossing joins (a split diagram falls
// apart into these), each renumbered from crossing 0; a component without
// crossings is a part of its own.
std::vector<LinkDiagram> connected_parts(const LinkDiagram& diagram);

// Whether a diagram of one connected part can be drawn in the plane: every
// crossing has one over and one under passage, and the faces that the
// crossings' turning orders give number crossings + 2 (Euler's formula for
// a sphere). A table made from a projection that passes exactly through
// beads can count a crossing twice or miss one, and the code it gives then
// belongs to no planar diagram.
bool diagram_is_planar(const LinkDiagram& part);

// Two closed curves in the plane cross an even number of times: false, with
// the reason, when two components of the diagram share an odd number of
// crossings (the crossing table met a degenerate projection, such as a
// strand that touches another at a bead and turns back).
bool components_cross_evenly(const LinkDiagram& diagram, std::string& error);

// The mirror image: every crossing changed.
LinkDiagram mirrored(const LinkDiagram& diagram);
// Writhe (sum of signs) and the number of Seifert circles of the diagram.
int diagram_writhe(const LinkDiagram& diagram);
int seifert_circle_count(const LinkDiagram& diagram);
