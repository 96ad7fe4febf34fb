/*
 * Keeps tangles in a singly linked stack and the beads of each in a singly linked list. The list
 * gives storage order only; strands run through each bead's two neighbour links, and a walk along
 * them must remember the bead it came from. The stack's top, bottom and count describe the same
 * chain, so a change to one usually needs the others adjusted.
 */
#include <algorithm>
#include <cfloat>

#include "core/messages.h"
#include "core/parameters.h"
#include "tangles/tangle.h"

TangleState tangles;

// The values are copied, so a later change to the parameters has no effect here until this runs
// again.
void tcalc_load_params() {
    tangles.spacing = params.tgspace;
    tangles.lowered = params.tgzlow;
    tangles.closure_offset = params.tg1offset;
    tangles.closure_height = params.tgzhigh;
}

// The record is on the stack at once, so a caller that gives up on it has to pop it, as
// tangle_duplicate does.
Tangle* tangle_new() {
    TangleStack& s = tangles.stack;
    Tangle* t = new Tangle();
    t->serial = tangles.serial_counter++;
    t->free_ends = 4;
    t->next = s.top;
    s.top = t;
    if (!s.bottom) s.bottom = t;
    ++s.count;
    return t;
}

void tangle_free_beads(Tangle* t) {
    for (TangleBead* b = t->head; b;) {
        TangleBead* next = b->next;
        delete b;
        b = next;
    }
    t->head = t->tail = nullptr;
    // The ends point at beads just deleted, so they are cleared too.
    for (TangleBead*& e : t->ends) e = nullptr;
}

// Returns the number left, so 0 means either that the stack was empty or that its last tangle has
// just gone.
int tangle_pop() {
    TangleStack& s = tangles.stack;
    if (!s.top) return 0;
    Tangle* t = s.top;
    s.top = t->next;
    if (!s.top) s.bottom = nullptr;
    --s.count;
    tangle_free_beads(t);
    delete t;
    return s.count;
}

void tangle_stack_swap() {
    TangleStack& s = tangles.stack;
    if (s.count < 2) return;
    Tangle* a = s.top;
    Tangle* b = a->next;
    a->next = b->next;
    b->next = a;
    s.top = b;
    // With just two records, the one that moved up was also the bottom.
    if (s.bottom == b) s.bottom = a;
}

// '<' brings the bottom record to the top and '>' sends the top one to the bottom; other
// characters change nothing.
void tangle_stack_roll(char direction) {
    TangleStack& s = tangles.stack;
    if (s.count < 2) return;
    if (direction == '<') {
        // The links run downwards only, so the record above the bottom has to be found by walking.
        Tangle* above = s.top;
        while (above->next != s.bottom) above = above->next;
        Tangle* moved = s.bottom;
        above->next = nullptr;
        s.bottom = above;
        moved->next = s.top;
        s.top = moved;
    } else if (direction == '>') {
        Tangle* moved = s.top;
        s.top = moved->next;
        moved->next = nullptr;
        s.bottom->next = moved;
        s.bottom = moved;
    }
}

TangleBead* tangle_add_bead(Tangle* t) {
    TangleBead* b = new TangleBead();
    if (t->tail)
        t->tail->next = b;
    else
        t->head = b;
    t->tail = b;
    return b;
}

// Both free slots are found before either is written, so a bead that already has two neighbours
// leaves the other bead unchanged and the link is silently dropped.
void tangle_link_beads(TangleBead* p, TangleBead* q) {
    if (!p || !q) return;
    TangleBead** p_slot = !p->a ? &p->a : !p->b ? &p->b : nullptr;
    TangleBead** q_slot = !q->a ? &q->a : !q->b ? &q->b : nullptr;
    if (!p_slot || !q_slot) return;
    *p_slot = q;
    *q_slot = p;
}

// If both slots hold previous, as in a loop of two beads, b leads back to it.
TangleBead* bead_other_neighbour(const TangleBead* bead, const TangleBead* previous) {
    return bead->a != previous ? bead->a : bead->b;
}

// An end bead is returned as it is; from an inner bead the walk leaves through a and stops at the
// end on that side.
TangleBead* bead_strand_start(TangleBead* bead) {
    if (!bead->a && !bead->b) {
        complain("!Bead has no neighbours!");
        return nullptr;
    }
    if (!bead->a || !bead->b) return bead;
    TangleBead* previous = bead;
    TangleBead* current = bead->a;
    while (current != bead) {
        TangleBead* next = bead_other_neighbour(current, previous);
        if (!next) return current;
        previous = current;
        current = next;
    }
    return bead;   // a closed loop
}

void tangle_translate(Tangle* t, double dx, double dy) {
    for (TangleBead* b = t->head; b; b = b->next) {
        b->position[0] += dx;
        b->position[1] += dy;
    }
}

// The box is given relative to its own middle: x from 0 to 30 yields -15 and 15. Beads move in x
// and y only and keep their z, though the z range returned is centred as well. An empty tangle
// gives a box of zeros.
void tangle_center(Tangle* t, double box_min[3], double box_max[3]) {
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    if (!t->head)
        for (int k = 0; k < 3; ++k) lo[k] = hi[k] = 0;
    for (TangleBead* b = t->head; b; b = b->next)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], b->position[k]);
            hi[k] = std::max(hi[k], b->position[k]);
        }
    double mid[3];
    for (int k = 0; k < 3; ++k) {
        mid[k] = (lo[k] + hi[k]) / 2;
        box_min[k] = lo[k] - mid[k];
        box_max[k] = hi[k] - mid[k];
    }
    tangle_translate(t, -mid[0], -mid[1]);
}

int tangle_bead_count(const Tangle* t) {
    int n = 0;
    for (const TangleBead* b = t->head; b; b = b->next) ++n;
    return n;
}

int tangle_mark_beads(Tangle* t) {
    int n = 0;
    for (TangleBead* b = t->head; b; b = b->next, ++n) b->mark = 1;
    return n;
}

// Running out of tangles returns 0, but those already passed stay marked.
int mark_beads_in_tangles(Tangle* first, int n) {
    int total = 0;
    Tangle* t = first;
    for (int k = 0; k < n; ++k, t = t->next) {
        if (!t) {
            complain("!mark_beads_in_tangles (): null TanglePtr");
            return 0;
        }
        total += tangle_mark_beads(t);
    }
    return total;
}

TangleBead* tangle_first_marked_bead(Tangle* t) {
    for (TangleBead* b = t->head; b; b = b->next)
        if (b->mark) return b;
    return nullptr;
}

TangleBead* tangle_first_unmarked_bead(Tangle* t) {
    for (TangleBead* b = t->head; b; b = b->next)
        if (!b->mark) return b;
    return nullptr;
}

// Goes down the stack from first, so the uppermost tangle with a marked bead wins.
TangleBead* find_first_marked_bead_in_tangles(Tangle* first, int n) {
    Tangle* t = first;
    for (int k = 0; k < n; ++k, t = t->next) {
        if (!t) {
            complain("!find_first_marked_bead_in_tangles (): null TanglePtr");
            return nullptr;
        }
        if (TangleBead* b = tangle_first_marked_bead(t)) return b;
    }
    return nullptr;
}
