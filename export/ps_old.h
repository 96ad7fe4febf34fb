// The older PostScript writer: the same kind of page as the EPS writer, but
// its records are text lines in a scratch file, sorted by their leading
// number and read back to write the page. It is the writer of broken
// surfaces, 4-D spun knots, spin planes and cluster marks, and of every page
// while `psold` is set.
//
// Its page always fits the knot into a 540-point square centred on (306,
// 396) and has no clip, eoclip or frame paths, no background, no tangle
// holders and no name label.
#pragma once

#include <string>
#include <vector>

// What the older writer takes from the 4-D model, which fills the slots when
// it registers; empty slots draw nothing.
struct PsOldHooks {
    // Draws the spun knot (drawing mode letter h alone) through the sink, so
    // that its quads reach ps_record_quad.
    void (*spun_knot_pass)() = nullptr;
    // The spin plane: its centre and two in-plane vectors in knot space;
    // false while no plane is positioned.
    bool (*spin_plane)(double centre[3], double e1[3], double e2[3]) = nullptr;
};
extern PsOldHooks ps_old_hooks;

// The whole export of the older writer.
void ps_output_old(const char* name, const char* opt1, const char* opt2, int count);

// Sorts text lines in ascending order of their leading number, as a numeric
// line sort does in the C locale: blanks skipped, an optional minus sign,
// digits and a decimal fraction; no number counts as 0. Ties keep the
// whole-line byte order.
void ps_numeric_line_sort(std::vector<std::string>& lines);
// Sorts the lines of the file FROM into the new file TO (which must not
// exist), or copies them unchanged when SORT is off; false when either
// cannot be read or written.
bool ps_sort_record_file(const std::string& from, const std::string& to, bool sort);
// The comparison of two leading numbers: below, at or above 0.
int ps_numeric_compare(const char* a, const char* b);
