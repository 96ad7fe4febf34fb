// The grid side of the Celtic editor: what lies under a point of the plane,
// what a click there changes, and the editor's colour slots.
#include <cmath>
#include <cstring>

#include "construct/celtic.h"
#include "core/messages.h"
#include "core/util/segments.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "render/colours.h"

namespace {

// Must stay in the order of CelticColourSlot, because the position of a name found here is used
// directly as the index into celtic.colours.
const char* const kColourSlotNames[kCelticColourCount] = {"p", "ph", "pb", "s", "sh", "sb", "t", "bg", "yw"};

double distance_2d(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

}  // namespace

// Picks by a linear search over the cells and leaves the result in hover, hover_edge and the two
// hover flags, which celtic_click_press reads. The old pick is dropped first, so a point over
// nothing leaves hover null.
void celtic_hover_at(const double w[3]) {
    CelticDesigner& d = celtic;
    d.primary_hover = d.secondary_hover = 0;
    d.hover = nullptr;
    for (CelticCell& c : d.cells) {
        c.hover_mark = 0;
        if (d.cell_mode) {
            // Cells are picked by the band around their middle line, as wide as the cell.
            if (point_near_segment_2d(c.edge_mid[0], c.edge_mid[2], w, distance_2d(c.edge_mid[3], c.edge_mid[1]) / 2)) {
                // The search goes on after a hit, so where bands overlap the last cell in index
                // order wins.
                d.hover = &c;
                // Reports a cell once while the pointer stays in it, not at every movement.
                if (d.info_mode && static_cast<int32_t>(c.index) != d.last_reported) {
                    message_printf("index: %d mark:%d %d %d %d  pbreak %d %d %d %d\n", static_cast<int>(c.index),
                                   c.mark[0], c.mark[1], c.mark[2], c.mark[3], c.pbreak[0], c.pbreak[1], c.pbreak[2],
                                   c.pbreak[3]);
                    d.last_reported = static_cast<int32_t>(c.index);
                }
            }
            continue;
        }
        for (int e = 0; e < 4; ++e) {
            // Only layers that are shown can be picked. The edge is tested before the middle line,
            // so it wins where both lie within the tolerance.
            const bool on_edge = (d.show & 1) && point_near_segment_2d(c.corner[e], c.corner[(e + 1) % 4], w, c.size);
            const bool on_line = !on_edge && (d.show & 2) && point_near_segment_2d(c.centre, c.edge_mid[e], w, c.size);
            if (on_edge || on_line) {
                c.hover_mark = 1;
                c.hover_edge = e;
                d.hover = &c;
                (on_edge ? d.primary_hover : d.secondary_hover) = 1;
                post_view_redisplay();
                // Stopping at the first hit gives a shared edge to the cell with the lower index;
                // the click changes both sides anyway.
                return;
            }
        }
    }
    post_view_redisplay();
}

void celtic_click_press() {
    CelticDesigner& d = celtic;
    CelticCell* h = d.hover;
    bool changed = false;
    if (h) {
        const int e = h->hover_edge;
        CelticCell* n = h->nb[e];
        // A wall through the midpoint extends into both cells, so it needs a neighbour, and it
        // excludes a wall along the same edge. The next branch keeps the same exclusion from the
        // other side.
        if (d.secondary_hover && n && !h->pbreak[e]) {
            h->sbreak[e] ^= 1;
            n->sbreak[h->side[e]] ^= 1;
            h->hover_mark = 0;
            changed = true;
        } else if (d.primary_hover && !h->sbreak[e]) {
            h->pbreak[e] ^= 1;
            h->hover_mark = 0;
            // The neighbour stores the same wall under its own edge number, side[e], and both
            // copies must flip together. A border edge has just one copy.
            if (n) n->pbreak[h->side[e]] ^= 1;
            changed = true;
        } else if (d.cell_mode) {
            h->active ^= 1;
            changed = true;
        }
    }
    // Strands are traced again only after a real change, so a click that hits nothing costs no
    // trace.
    if (changed && d.auto_trace) celtic_trace_paths(nullptr, nullptr);
    post_view_redisplay();
}

void celtic_click(double x, double y) {
    CelticDesigner& d = celtic;
    if (d.entered && d.editor_click) {
        d.editor_click(x, y);
        return;
    }
    // Without the editor's window the click picks at the world point
    // itself, where the editor's round trip through the window lands.
    const double w[3] = {x, y, 0};
    // Must come before the press, which acts on the pick made here.
    celtic_hover_at(w);
    if (d.debug) {
        print_vec3_labelled("loc ", w);
        message_out("\n");
    }
    celtic_click_press();
    d.secondary_hover = 0;
}

void celtic_colour(const char* which, const char* colour_name, int nargs) {
    if (nargs < 3) {
        message_out("usage: celtic colour WHICH COLOUR_NAME\n");
        message_out("       where WHICH is one of p ph pb s sh sb t yw bg\n");
        message_out("       p == primary, s == secondary, t == tertiary\n");
        message_out("       h == hover, b == breakline\n");
        message_out("       yw == knot path, bg = background\n");
        return;
    }
    double rgb[3];
    // Parsed into a local first, so a colour name that is refused leaves the slots untouched.
    if (!parse_colour_rgb(colour_name, rgb)) return;
    for (int k = 0; k < kCelticColourCount; ++k)
        if (std::strcmp(which, kColourSlotNames[k]) == 0)
            for (int c = 0; c < 3; ++c) celtic.colours[k][c] = rgb[c];
    post_view_redisplay();
}
