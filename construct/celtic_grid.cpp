// The Celtic designer's grid: the regular layouts, cell geometry, neighbour
// links and the edits of the whole grid.
#include <cmath>
#include <new>

#include "construct/celtic.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "core/values.h"
#include "core/view_hooks.h"

// Builds rectangular and circular grids of four-sided cells, derives the cells' geometry from
// their corners, and edits breaks, activity and position across the whole grid, all on one shared
// designer object. celtic_make_grid fills a separate vector, links it and hands it over through
// celtic_install_cells, which drops the pointers into the old cells; the diagonal links are worked
// out after that. Code that moves corners has to call celtic_cell_centre afterwards, because
// centres, edge points and normals are stored in the cell. Several edits end by retracing the
// strands when auto_trace is on.
CelticDesigner celtic;

namespace {

void retrace_if_auto() {
    if (celtic.auto_trace) celtic_trace_paths(nullptr, nullptr);
}

// Stores pointers to the elements, so the vector must have its final size by now; a later
// reallocation would leave prev and next dangling.
void link_in_order(std::vector<CelticCell>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i].index = static_cast<uint32_t>(i);
        cells[i].prev = i > 0 ? &cells[i - 1] : nullptr;
        cells[i].next = i + 1 < cells.size() ? &cells[i + 1] : nullptr;
    }
}

using BreakFlags = uint8_t (CelticCell::*)[4];

// Both cells of an edge carry a break of one kind, or neither.
void set_on_both_sides(BreakFlags flags, CelticCell& cell, int edge, uint8_t value) {
    (cell.*flags)[edge] = value;
    // side[edge] is the number the neighbour gives the same edge: in a rectangular grid edge 1 of
    // a cell is edge 3 of the cell to its right. An edge on the rim has only the one side to set.
    if (CelticCell* n = cell.nb[edge]) (n->*flags)[cell.side[edge]] = value;
}

}  // namespace

void celtic_install_cells(std::vector<CelticCell>&& cells) {
    // A moved vector keeps its buffer, so the links between the cells stay valid.
    celtic.cells = std::move(cells);
    // The assignment released the old cells, so hover and the current and previous cell would
    // point into freed memory if they were kept; -1 marks no tertiary node.
    celtic.hover = nullptr;
    celtic.primary_hover = celtic.secondary_hover = 0;
    celtic.current_cell = celtic.previous_cell = nullptr;
    celtic.current_tert = celtic.previous_tert = -1;
    celtic.node_serial = 0;
    celtic.grid_made = 1;
}

// Needs only the four corners and must run again whenever one of them changes. Edge i runs from
// corner i to corner i + 1, with edge 3 closing back to corner 0; tert[i] lies halfway between the
// centre and corner i.
void celtic_cell_centre(CelticCell& c) {
    for (int k = 0; k < 3; ++k)
        c.centre[k] = (c.corner[0][k] + c.corner[1][k] + c.corner[2][k] + c.corner[3][k]) / 4;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) {
            c.edge_mid[i][k] = (c.corner[i][k] + c.corner[(i + 1) % 4][k]) / 2;
            c.tert[i][k] = (c.centre[k] + c.corner[i][k]) / 2;
        }
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = c.corner[1][k] - c.corner[0][k];
        v[k] = c.corner[3][k] - c.corner[0][k];
    }
    // A tenth of the summed lengths of edges 0 and 3: a 2 by 2 cell gets (2 + 2) / 10 = 0.4.
    c.size = (std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) +
              std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])) / 10;
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The normal is the cross product of the edges leaving corner 0, so counterclockwise corners
    // in the plane give +z. A cell collapsed to no area keeps the normal it had, which avoids
    // dividing by zero.
    if (length > 0)
        for (int k = 0; k < 3; ++k) c.normal[k] = n[k] / length;
}

// Finds the cell diagonally across each corner i by two routes, over edge i and over the edge
// before it, and expects both to end at the same cell. In a rectangular grid corner 0 is reached
// by going down then left, or left then down. The first mismatch is reported and ends the walk, so
// the diagonals not yet reached keep their old values.
void celtic_check_neighbours(CelticCell* first) {
    for (CelticCell* c = first; c; c = c->next) {
        for (int i = 0; i < 4; ++i) {
            const int before = (i + 3) % 4;
            CelticCell* a = c->nb[i];
            CelticCell* b = c->nb[before];
            if (!a || !b) {
                c->diag[i] = nullptr;
                continue;
            }
            // Neighbours run along a shared edge in opposite directions, so corner i is the end of
            // that edge in a and the start of it in b. Hence the step forward (+1) in a and back
            // (+3) in b: for i = 0 in a rectangular grid, side 2 gives edge 3 of the lower cell,
            // and side 1 gives edge 0 of the left one.
            CelticCell* via_a = a->nb[(c->side[i] + 1) % 4];
            CelticCell* via_b = b->nb[(c->side[before] + 3) % 4];
            if (via_a != via_b) {
                complain("!Error, inconsistent neighbour information!!");
                return;
            }
            c->diag[i] = via_a;
        }
    }
}

// nargs tells how many of the values were really given: below 3 the grid is square, from 4 on
// inner is stored, and width counts only at exactly 5 and when positive. Returns 0 after a
// complaint, with the designer unchanged, because the checks and the allocation come first.
int celtic_make_grid(int32_t ncols, int32_t nrows, uint32_t layout, int nargs, double inner, double width) {
    CelticDesigner& d = celtic;
    if (nargs < 3) nrows = ncols;
    if (ncols < 1 || nrows < 1 || (layout == kCelticCirc && ncols < 3)) {
        complain("!bad value for parameter");
        return 0;
    }
    std::vector<CelticCell> cells;
    try {
        cells.resize(static_cast<size_t>(nrows) * static_cast<size_t>(ncols));
    } catch (const std::bad_alloc&) {
        complain("!Can't get memory!");
        return 0;
    }
    // A circular grid is always built with the radius given, so that is the
    // radius its file must carry, given as a value or not.
    if (nargs >= 4 || layout == kCelticCirc) d.inner_radius = inner;
    if (nargs == 5 && width > 0) d.ring_width = width;
    d.kind = layout == kCelticCirc ? kCelticCircGrid : kCelticRectGrid;
    d.nrows = nrows;
    d.ncols = ncols;
    d.layout = layout;
    const double w = d.ring_width, step = 2 * M_PI / ncols;
    for (int32_t r = 0; r < nrows; ++r)
        for (int32_t c = 0; c < ncols; ++c) {
            CelticCell& cell = cells[static_cast<size_t>(r) * ncols + c];
            if (layout == kCelticCirc) {
                // Row 0 is the outermost ring, and columns run clockwise from the bottom. With
                // inner 4, width 2 and 3 rows, row 0 spans radii 8 to 10 and row 2 spans 4 to 6.
                const double R = inner + (nrows - r) * w, a = -M_PI / 2 - c * step;
                const double rho[4] = {R - w, R - w, R, R}, theta[4] = {a, a - step, a - step, a};
                for (int i = 0; i < 4; ++i) {
                    cell.corner[i][0] = rho[i] * std::cos(theta[i]);
                    cell.corner[i][1] = rho[i] * std::sin(theta[i]);
                }
            } else {
                // Cells are 2 by 2 and the grid is centred on the origin, with row 0 at the top.
                // For 3 columns and 2 rows the first cell covers x from -3 to -1 and y from 0 to
                // 2.
                const double x0 = -ncols + 2 * c, y0 = nrows - 2 * r - 2;
                const double xs[4] = {x0, x0 + 2, x0 + 2, x0}, ys[4] = {y0, y0, y0 + 2, y0 + 2};
                for (int i = 0; i < 4; ++i) {
                    cell.corner[i][0] = xs[i];
                    cell.corner[i][1] = ys[i];
                }
            }
            auto at = [&](int32_t row, int32_t col) { return &cells[static_cast<size_t>(row) * ncols + col]; };
            cell.nb[0] = r + 1 < nrows ? at(r + 1, c) : nullptr;
            cell.nb[2] = r > 0 ? at(r - 1, c) : nullptr;
            if (layout == kCelticCirc) {
                // A ring closes on itself, so column 0 and the last column are neighbours; adding
                // ncols first keeps the remainder from going negative.
                cell.nb[3] = at(r, (c + ncols - 1) % ncols);
                cell.nb[1] = at(r, (c + 1) % ncols);
            } else {
                cell.nb[3] = c > 0 ? at(r, c - 1) : nullptr;
                cell.nb[1] = c + 1 < ncols ? at(r, c + 1) : nullptr;
            }
            // Edge 0 faces the next row and edge 2 the previous one, edge 1 the next column and
            // edge 3 the previous one, so each edge meets its opposite number. On the rim the
            // value stands beside a null neighbour.
            const int8_t sides[4] = {2, 3, 0, 1};
            for (int i = 0; i < 4; ++i) cell.side[i] = sides[i];
            cell.active = 1;
            celtic_cell_centre(cell);
        }
    link_in_order(cells);
    celtic_install_cells(std::move(cells));
    celtic_check_neighbours(&d.cells[0]);
    return 1;
}

// Renumbers the corners and edges of one cell by one place without moving it; breaks and
// neighbours travel with their edges.
void celtic_rotate_cell(CelticCell& c) {
    // What was edge 2 becomes edge 1, so the neighbours' side values drop by one, modulo 4. This
    // has to come first, as it finds their entries through the cell's old side values.
    for (int i = 0; i < 4; ++i)
        if (CelticCell* n = c.nb[i]) n->side[c.side[i]] = static_cast<int8_t>((n->side[c.side[i]] + 3) % 4);
    // A copy is needed because slot 3 takes its values from slot 0, which has been overwritten by
    // then.
    CelticCell old = c;
    for (int i = 0; i < 4; ++i) {
        const int from = (i + 1) % 4;
        for (int k = 0; k < 3; ++k) c.corner[i][k] = old.corner[from][k];
        c.side[i] = old.side[from];
        c.sbreak[i] = old.sbreak[from];
        c.pbreak[i] = old.pbreak[from];
        c.nb[i] = old.nb[from];
    }
    celtic_cell_centre(c);
    celtic_clear_strands();
    celtic_check_neighbours(&celtic.cells[0]);
}

// The bits of mask combine: 1 clears primary breaks, 2 clears secondary breaks, 4 makes the cells
// active again.
void celtic_clear_breaks(int mask) {
    for (CelticCell& c : celtic.cells) {
        for (int i = 0; i < 4; ++i) {
            if (mask & 1) c.pbreak[i] = 0;
            if (mask & 2) c.sbreak[i] = 0;
        }
        if (mask & 4) c.active = 1;
    }
    post_view_redisplay();
    retrace_if_auto();
}

void celtic_clear(const char* word) {
    if (abbrev_match(word, "all")) celtic_clear_breaks(3);
    else if (abbrev_match(word, "secondary")) celtic_clear_breaks(2);
    else if (abbrev_match(word, "primary")) celtic_clear_breaks(1);
    else if (abbrev_match(word, "active")) celtic_clear_breaks(4);
    else celtic_clear_breaks(7);
}

// n counts the words given, the kind included, so below 2 the default chance applies. An unknown
// kind changes nothing and skips the retrace.
void celtic_random(const char* word, int n, double value) {
    if (abbrev_match(word, "active")) {
        const double p = n < 2 ? 0.8 : value;
        for (CelticCell& c : celtic.cells) c.active = p > random_uniform();
    } else if (abbrev_match(word, "secondary") || abbrev_match(word, "primary")) {
        const bool secondary = word[0] == 's';
        const double p = n < 2 ? 0.2 : value;
        BreakFlags chosen = secondary ? &CelticCell::sbreak : &CelticCell::pbreak;
        BreakFlags other = secondary ? &CelticCell::pbreak : &CelticCell::sbreak;
        for (CelticCell& c : celtic.cells) {
            if (!c.active) continue;
            for (int i = 0; i < 4; ++i) {
                // Edges on the rim or next to an inactive cell keep their breaks. An edge between
                // two active cells is drawn twice, once from each cell, and the later draw decides
                // whether it carries the chosen break.
                if (!c.nb[i] || !c.nb[i]->active) continue;
                if (p > random_uniform()) {
                    set_on_both_sides(chosen, c, i, 1);
                    set_on_both_sides(other, c, i, 0);
                } else {
                    set_on_both_sides(chosen, c, i, 0);
                }
            }
        }
    } else {
        return;
    }
    retrace_if_auto();
}

void celtic_border(int32_t ncols, int32_t nrows, int32_t width, int n, double inner) {
    if (n < 1) ncols = 12;
    if (n <= 1) nrows = ncols;
    if (n <= 2) width = 2;
    if (!celtic_make_grid(ncols, nrows, kCelticRect, 4, n >= 4 ? inner : 4.0, -1)) return;
    for (CelticCell& c : celtic.cells) {
        const int32_t r = static_cast<int32_t>(c.index) / ncols, col = static_cast<int32_t>(c.index) % ncols;
        // Switches off the inside and leaves a frame: at 12 by 12 with width 2, rows and columns 2
        // to 9 go, 64 cells, and 80 stay. A width of half the shorter side or more leaves every
        // cell active.
        if (width <= r && r < nrows - width && width <= col && col < ncols - width) c.active = 0;
    }
}

void celtic_select_annulus(char which, int on, double rmin, double rmax, double xc, double yc) {
    if (which != 'i' && which != 'o') {
        message_out("first argument should be `inside' or `outside'\n");
        return;
    }
    for (CelticCell& c : celtic.cells) {
        const double dx = c.centre[0] - xc, dy = c.centre[1] - yc, dz = c.centre[2];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        const bool within = rmin < d && d < rmax;
        // Only the cells on the chosen side are set, the others keep their state. Both radii are
        // exclusive, so a centre exactly on one counts as outside.
        if (within == (which == 'i')) c.active = static_cast<uint8_t>(on != 0);
    }
    retrace_if_auto();
}

void celtic_select_halfplane(char which, int on, double xc, double yc, double xdir, double ydir) {
    if (which != 'i' && which != 'o') {
        message_out("first argument should be `pinside' or `poutside'\n");
        return;
    }
    if (std::fabs(xdir) < 1e-5 && std::fabs(ydir) < 1e-5) {
        complain("!direction can not be a null vector");
        return;
    }
    if (params.verbose)
        message_printf("line at (%.1f, %.1f) angle %.1f\n", xc, yc, std::atan2(ydir, xdir) * 180 / M_PI);
    for (CelticCell& c : celtic.cells) {
        // The sign of the dot product tells the side of the line through (xc, yc) at right angles
        // to the direction. With direction (1, 0) through the origin, centres with x <= 0 are
        // inside.
        const double s = (c.centre[0] - xc) * xdir + (c.centre[1] - yc) * ydir;
        if ((which == 'i') == (s <= 0)) c.active = static_cast<uint8_t>(on != 0);
    }
    retrace_if_auto();
}

namespace {

// Moves every corner, recomputes the geometry; the grid is no longer one
// that its size rebuilds.
template <typename Move>
void move_corners(Move move) {
    for (CelticCell& c : celtic.cells) {
        for (auto& corner : c.corner) move(corner);
        celtic_cell_centre(c);
    }
    // As a mesh the file stores every corner; a grid kind would be rebuilt from its size and lose
    // the move.
    celtic.kind = kCelticMesh;
}

}  // namespace

void celtic_rotate_grid(double degrees) {
    const double a = degrees * M_PI / 180, ca = std::cos(a), sa = std::sin(a);
    move_corners([&](double* p) {
        // Both old coordinates are needed for both results. Positive angles turn clockwise: 90
        // degrees takes (1, 0) to (0, -1).
        const double x = p[0], y = p[1];
        p[0] = x * ca + y * sa;
        p[1] = -x * sa + y * ca;
    });
}

void celtic_translate_grid(double dx, double dy) {
    move_corners([&](double* p) {
        p[0] += dx;
        p[1] += dy;
    });
}

void celtic_scale_grid(int n, double sx, double sy, double sz) {
    // A missing factor repeats the one before it: 2 alone scales all axes by 2, while 2 and 3
    // scale z by 3 as well.
    const double SY = n >= 2 ? sy : sx, SZ = n >= 3 ? sz : SY;
    move_corners([&](double* p) {
        p[0] *= sx;
        p[1] *= SY;
        p[2] *= SZ;
    });
}

void celtic_sproject(int n, double radius) {
    const double R = n < 1 ? 10 : radius;
    move_corners([&](double* p) {
        const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // A corner at the origin has no direction to project along and stays put. With R = 10, (3,
        // 4, 0) goes to (6, 8, 0).
        if (length > 0)
            for (int k = 0; k < 3; ++k) p[k] *= R / length;
    });
}

void celtic_mirror(int axis) {
    for (CelticCell& c : celtic.cells) {
        // axis indexes the coordinates, so it must be 0, 1 or 2.
        for (auto& corner : c.corner) corner[axis] = -corner[axis];
        celtic_cell_centre(c);
    }
    retrace_if_auto();
}

void celtic_dual() { celtic.kind = kCelticMesh; }

// Restores settings only; the cells, the kind and the inner radius stay as they are.
void celtic_reset() {
    celtic.smallest = 0;
    celtic.nonugatories = 0;
    celtic.ring_width = 2.0;
    celtic.rect_autocreate = 1;
    celtic.circ_autocreate = 1;
    celtic.auto_trace = 1;
    celtic.grid_made = 0;
}
