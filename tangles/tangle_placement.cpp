// Placing the top tangles of the stack into the holders of an installed
// template link: each tangle's x, y and z go onto a holder's u, v and w,
// the link is scaled around them so that every tangle fits its holder, and
// the link's beads join the tangles' ends.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/view_hooks.h"
#include "tangles/holders.h"
#include "tangles/tangle.h"
#include "tangles/tangle_calc.h"
#include "tangles/tangle_template.h"

void put_tangles_in_template(TangleTemplate& tmpl) {
    const int holders = static_cast<int>(tmpl.holders.size());
    std::vector<Tangle*> placed;
    double scale = 0;
    Tangle* t = tangles.stack.top;
    for (int i = 0; i < holders; ++i, t = t->next) {
        if (!t) {
            complain("!put_tangles_in_template (): null TanglePtr");
            return;
        }
        double lo[3], hi[3];
        tangle_center(t, lo, hi);
        const double extent = std::hypot(hi[0], hi[1]);
        t->placement_ratio = (0.2 * tangles.spacing + extent + params.close) / tmpl.holders[i].radius;
        scale = std::max(scale, t->placement_ratio);
        placed.push_back(t);
    }
    // The tangles keep their size: the template is scaled around them.
    for (int i = 0; i < holders; ++i) {
        const TangleHolder& h = tmpl.holders[i];
        for (TangleBead* b = placed[i]->head; b; b = b->next) {
            const double p[3] = {b->position[0], b->position[1], b->position[2]};
            for (int k = 0; k < 3; ++k)
                b->position[k] = p[0] * h.u[k] + p[1] * h.v[k] + p[2] * h.w[k] + scale * h.centre[k];
            b->tangle_number = static_cast<uint32_t>(i + 1);
        }
    }
    if (holders == 0) return;
    Tangle* top = placed[0];
    const int beads = static_cast<int>(tmpl.positions.size());
    tmpl.bead_nodes.assign(beads, nullptr);
    for (int k = 0; k < beads; ++k) {
        TangleBead* b = tangle_add_bead(top);
        for (int q = 0; q < 3; ++q) b->position[q] = scale * tmpl.positions[k][q];
        tmpl.bead_nodes[k] = b;
    }
    const auto node = [&](int k) { return k >= 0 && k < beads ? tmpl.bead_nodes[k] : nullptr; };
    for (size_t c = 0; c < tmpl.first.size(); ++c) {
        const int first = tmpl.first[c], last = tmpl.last[c];
        for (int k = first; k < last; ++k) tangle_link_beads(node(k), node(k + 1));
        if (tmpl.closed[c]) tangle_link_beads(node(last), node(first));
    }
    // A holder's beads are its NE, NW, SW and SE ends, in that order.
    for (int i = 0; i < holders; ++i) {
        const int32_t* hb = tmpl.holders[i].bead;
        Tangle* ti = placed[i];
        tangle_link_beads(ti->ends[kNW], node(hb[1]));
        tangle_link_beads(ti->ends[kNE], node(hb[0]));
        tangle_link_beads(ti->ends[kSE], node(hb[3]));
        tangle_link_beads(ti->ends[kSW], node(hb[2]));
    }
    tangles.disc_radius = tmpl.holders[0].radius * scale;
    for (int k = 0; k < 3; ++k) tangles.disc_centre[k] = tmpl.holders[0].centre[k] * scale;
    tangles.placements.clear();
    for (int i = 0; i < holders; ++i) {
        const TangleHolder& h = tmpl.holders[i];
        TanglePlacement p;
        p.radius = h.radius * placed[i]->placement_ratio;
        for (int k = 0; k < 3; ++k) {
            p.centre[k] = h.centre[k];
            p.u[k] = h.u[k];
            p.v[k] = h.v[k];
            p.w[k] = h.w[k];
        }
        tangles.placements.push_back(p);
    }
}

void tangle_reset_state() {
    // The calculator view ends with the reset's return to plain viewing.
    tcalc.view = false;
    tangles.placements.clear();
    tangles.placements.shrink_to_fit();
    // A selection cut short by the reset leaves no view waiting for clicks.
    if (tangle_holders.selecting) {
        tangle_holders.selecting = false;
        set_interaction_mode(0);
    }
}
