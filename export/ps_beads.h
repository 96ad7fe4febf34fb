// The PostScript page of a knot drawn with beads or cylinders: every bead a
// disc, every cylinder a chain of short stroked pieces, all sorted by depth
// so that nearer beads and pieces cover farther ones. The procedures `bd`,
// `cc` and `uc` come from the installation's prolog files ("ps/").
#pragma once

// The bead pairs of graph mode (`HVA`): filled by the graph model when the
// program starts; empty, no pair is joined.
struct PsBeadHooks {
    bool (*bead_pair)(int i, int j) = nullptr;   // i < j: joined by a cylinder
};
extern PsBeadHooks ps_bead_hooks;

// The export: the file name, the argument count of `psout` and the value
// of its second word, which becomes the subdivision limit `pssdl` (not a
// number: NaN).
void ps_output_beads_cylinders(const char* name, int count, double value);

