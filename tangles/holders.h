// Tangle holders: places in the live knot where a four-ended tangle sits or
// is to be inserted. A holder names four end beads of open components
// (NE, NW, SW, SE in the order of `bead`) and carries a frame computed from
// them: the centre, a radius and the axes u, v, w, so that a tangle's x, y
// and z can be laid onto the holder's u, v and w.
//
// Holders are set by bead numbers (`tholder`), by mouse clicks in
// interaction mode 12, automatically at the crossing points a cut hands
// over, or as the ready-made cube layout; the native knot file keeps them
// in its THOL section.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "invariants/crossing_table.h"

struct TangleHolder {
    int32_t bead[4] = {0, 0, 0, 0};   // NE (+u +v), NW (-u +v), SW (-u -v), SE (+u -v)
    int32_t hand = 0;                 // 0 right-handed, 1 left-handed
    int32_t checked = 0;              // 1 once validated and its frame computed
    double radius = 0;
    double mass = 0;                  // 1.0 for a new holder
    double centre[3] = {0, 0, 0};
    double u[3] = {0, 0, 0};
    double v[3] = {0, 0, 0};
    double w[3] = {0, 0, 0};
};

// The largest table `tholder alloc` accepts is one record below this.
constexpr int kAbsurdHolderCount = 4445;
constexpr int kStartHolders = 102;

struct TangleHolderState {
    std::vector<TangleHolder> table;   // its size is the capacity; grown, never shrunk
    int count = 0;                     // records in use, from the start of the table
    // The crossing points of the last projection handed over, sorted by x.
    std::vector<CrossingPoint> points;
    bool points_set = false;
    bool selecting = false;   // mouse selection (interaction mode 12) runs
    bool quiet = false;       // automatic holders: no creation reports
};
extern TangleHolderState tangle_holders;

// Reserves n records; at start-up with kStartHolders. A table that grows
// keeps the holders in use and zeroes only the new records.
void tholder_alloc(int64_t n);

// Checks the holder's beads and computes its frame: 1 valid, 0 not. With
// drop_all_on_bad_bead, a bead index outside the arena drops every holder
// in use (a loaded section that names beads the file does not hold);
// otherwise it fails this holder only.
int tholder_validate(TangleHolder& holder, bool drop_all_on_bad_bead = false);
// Validates the holders in use in order, only the unchecked ones when the
// flag is 0 (as the loader does), stopping at the first failure; the
// loader also drops them all when one names a bead that does not exist.
void tholder_validate_all(int flag, bool drop_all_on_bad_bead = false);
// No holder in use, every hand flag cleared, the display dirty.
void tholder_clear_all();
// The crossing points `tholder auto` and `oauto` place holders at.
void tholder_set_point_list(const std::vector<CrossingPoint>& list);
void tholder_swap(int i, int j);
// Reports the first pair of holders that overlap, or that none do.
void tholder_check_overlap();
// Moves every holder's beads onto its frame, at radius r when r > 0 (which
// then becomes the holder's radius), else at the holder's radius.
void tholder_embed(double r);
// The arena becomes 12 open components of n beads joined by six holders on
// the faces of a cube of half-size a; holder radius b.
void tholder_cube(int64_t n, double a, double b);
// The first holder in use that names the bead, or -1.
int tholder_containing(int bead);

// Bead deletion and component edits: whether a holder in use names the
// bead, renumbering after bead b went, and dropping every holder.
bool tangle_holder_uses_bead(int bead);
void tangle_holders_after_bead_removal(int bead);
void tangle_holders_set_unused();

// The holders' markers in the view: how many there are, and holder k's
// centre, radius and frame.
int tangle_holder_count();
void tangle_holder_place(int k, double centre[3], double* radius, double u[3], double v[3],
                         double w[3]);

// The THOL section of the native knot file: the holders in use, left-handed
// ones with their beads negated; the reader appends holders with their
// beads shifted by the load's bead offset.
void write_holder_section(FILE* stream);
int read_holder_section(FILE* stream);

// Mouse selection (holder_select.cpp).
void tholder_mouse_select(int button, int state, int x, int y);
// A left-button release at window pixel (x, y), y up from the bottom, with
// the modifier keys held: what a click of mode 12 does.
void tholder_select_at(int x, int y, bool shift, bool control);
void tholder_select_start();
void tholder_select_end();
void tholder_auto();
void tholder_oauto();
// Two open components become four arcs joined by one holder.
void tholder_cut_helper();
// One red and ten green scenery spheres along the point's direction.
void scenery_points_to_objects(const CrossingPoint& point, double angle);

void register_tholder_commands();   // tholder,thold
