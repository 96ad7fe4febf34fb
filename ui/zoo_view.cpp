/*
 * Fills the view window with a grid of small knots and lets a click load one of them. The three
 * start functions share one setup, which stores the grid, the saved display settings and the kind
 * of source in zoo_view and enters mode 8. There the idle handler loads and draws one cell per
 * call, until the grid is full, a catalogue name is missing or a mouse button is released.
 * Finishing moves to mode 11, where a click maps the pixel back to a cell, loads its recorded
 * number again and returns to mode 0.
 */
#include "ui/zoo_view.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "construct/components.h"
#include "construct/torus.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/util/random.h"
#include "core/view_hooks.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/view_rotation.h"
#include "model/zoo.h"
#include "render/draw.h"
#include "scene/specials.h"
#include "tangles/sorvane_zoo.h"
#include "ui/interaction.h"
#include "ui/sorvane_pages.h"
#include "ui/windows.h"

ZooViewState zoo_view;

namespace {

constexpr int kCatalogueKnots = 384;
constexpr int kTorusKnots = 160;

bool label_flag() { return (prefs.zoo_flags[0] & 1) != 0; }
bool scissor_flag() { return prefs.zoo_flags[1] != 0; }

// Guards the GL calls, which need a current window. When it is false the cells are still numbered
// and loaded, only not drawn.
bool gl_view() { return graphics_enabled() && windows.records[0].open; }

// The largest grid whose random draw can still find a new number for every
// cell: the draw gives 1 to the top number, the top one only rarely.
bool too_large(int kind, bool random, int cells) {
    // A fixed run of 384 catalogue cells passes, but a random one must stay at 383 or fewer.
    if (kind == 0) return cells >= kCatalogueKnots + 1 || (random && cells > kCatalogueKnots - 1);
    if (kind == 1) return random && cells > kTorusKnots - 1;
    return false;
}

void set_tube_radius(double radius) { param_set("cyl-rad", 0, radius); }

void setup(int kind, int32_t first, int rows, int columns, int layout) {
    ZooViewState& z = zoo_view;
    if (!graphics_enabled()) return;
    const int mode = interaction.mode;
    if (mode != 0 && mode != 8 && mode != 11) {
        complain("!command not available in this mode");
        return;
    }
    // A first number of zero or less asks for random knots. This is decided before layout 0
    // overwrites first.
    const bool random = first <= 0;
    // Layouts 0 and 1 force a 5 by 5 grid, layout 2 makes a square from the row count, and other
    // values keep rows and columns as given.
    if (layout == 0) {
        first = 0;
        rows = columns = 5;
    } else if (layout == 1) {
        rows = columns = 5;
    } else if (layout == 2) {
        columns = rows;
    }
    if (rows < 2 || columns < 2) {
        complain("!Number of rows and number of columns in zoo should be greater than 1.");
        return;
    }
    const int cells = rows * columns;
    if (too_large(kind, random, cells)) {
        complain("!Zoo too large.");
        return;
    }
    z.kind = kind;
    z.first = first;
    z.random = random;
    z.rows = rows;
    z.columns = columns;
    z.cells = cells;
    // The vector only grows, so after a larger zoo it holds stale numbers past the current cells;
    // searches must stop at the cell being filled.
    if (cells > static_cast<int>(z.numbers.size())) {
        z.numbers.assign(cells, 0);
        if (params.Debug) {
            printf("zoo allocate %d\n", cells);
            fflush(stdout);
        }
    }
    set_interaction_mode(8);
    // Radius and scale stay changed after loading ends; the click handler puts them back, whereas
    // the show flags and Drawing are restored by zoo_view_finish.
    z.saved_tube_radius = params.cyl_rad;
    z.saved_scale = params.scale;
    set_tube_radius(params.cfat);
    params.scale = 0.35;
    // Silence is lifted just for this message, then stays on while the cells load, until
    // zoo_view_finish clears it.
    params.silent = 0;
    message_out("\n ***** Click any mouse button to terminate loading of zoo.\n");
    params.silent = 1;
    z.saved_show_flags = specials.flags;
    if (label_flag()) specials.flags |= z.info_show_bit;
    delete_components(0, "all", 1);
    knot_memory.undo_dirty = 0;
    // The ordinary frame would paint over the cells while they load.
    z.saved_drawing = params.Drawing;
    params.Drawing = 0;
    int width = 0, height = 0;
    view_window_size(&width, &height);
    z.width = width;
    z.height = height;
    if (gl_view()) {
        make_view_current();
        // The scissor test also limits glClear, so it must be off for the whole window to be
        // cleared. Clearing on both sides of the swap empties both buffers of a double-buffered
        // window.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glutSwapBuffers();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Integer division leaves spare pixels: a width of 803 with 5 columns gives cells of 160 and 3
    // pixels over. With zooborder 0.1 and square cells the margin is 160 * 0.1 / 2 = 8, so the
    // inner width is 144. The smaller margin of the two directions serves both.
    z.cell_width = width / columns;
    z.cell_height = height / rows;
    z.margin = std::min(static_cast<int>(std::trunc(z.cell_height * params.zooborder / 2)),
                        static_cast<int>(std::trunc(z.cell_width * params.zooborder / 2)));
    z.inner_width = z.cell_width - 2 * z.margin;
    z.inner_height = z.cell_height - 2 * z.margin;
    z.drawn = 0;
    z.loading = true;
    if (scissor_flag() && gl_view()) glEnable(GL_SCISSOR_TEST);
    rotate_view_named("identity", 1, 0);
}

// The catalogue file of knot v; false when the catalogue has none.
bool catalogue_name(int32_t v, std::string* name) {
    // The lookup is a hook that may be unset; then no number has a file, and a catalogue zoo ends
    // at its first cell.
    if (!zoo_state.catalogue_file_name) return false;
    *name = zoo_state.catalogue_file_name(v);
    return !name->empty();
}

void torus_cell(int32_t v) {
    int32_t p = 0, q = 0;
    construct_nth_torus_knot(v, &p, &q);
    char text[64];
    snprintf(text, sizeof text, "K (%d, %d)", p, q);
    zoo_view.label = text;
}

// Passes the button state on, so the press (0) is ignored and the release (GLUT_UP, 1) ends the
// loading.
void finish_on_release(int, int state, int, int) { zoo_view_finish(0, state); }
void nothing_to_display() {}

}  // namespace

void load_knot_by_name(const char* name) { load_knot_file(name, "", 1); }

void zoo_view_start(int32_t first, int rows, int columns, int layout) {
    setup(0, first, rows, columns, layout);
}

// Kind 1 is the torus knot zoo: its cells are constructed from their number, not read from a file.
void zoo_view_start_load(int32_t first, int rows, int columns, int layout) {
    setup(1, first, rows, columns, layout);
}

void zoo_view_start_sorvane(int32_t first, int rows, int columns, int layout) {
    setup(2, first, rows, columns, layout);
}

// Handles one cell per call and returns, so mouse events can be served between cells and stop the
// loading.
void zoo_view_draw_next() {
    ZooViewState& z = zoo_view;
    if (!z.loading) return;
    if (z.drawn >= z.cells) {
        zoo_view_finish(0, 1);
        return;
    }
    const int i = z.drawn, r = i / z.columns, c = i % z.columns;
    // Cells are numbered from the top left, but GL measures y from the bottom, so the row is
    // flipped. In a 5 by 5 grid cell 7 is row 1, column 2, and its lower edge lies 3 cell heights
    // plus the margin up.
    const int x = c * z.cell_width + z.margin, y = (z.rows - 1 - r) * z.cell_height + z.margin;
    if (gl_view()) {
        make_view_current();
        if (scissor_flag()) glScissor(x, y, z.inner_width, z.inner_height);
        glViewport(x, y, z.inner_width, z.inner_height);
    }
    int32_t v;
    if (z.random) {
        // Every earlier cell holds a different number.
        const int top = z.kind == 0 ? kCatalogueKnots : kTorusKnots;
        bool repeated;
        // Draws again until the number is absent from the first i entries. too_large keeps
        // catalogue and torus grids below the size of their range, so a free number remains.
        do {
            v = random_int(1, top);
            repeated = std::find(z.numbers.begin(), z.numbers.begin() + i, v) != z.numbers.begin() + i;
        } while (repeated);
    } else {
        v = z.first + i;
    }
    // Recorded so that a click can load the same knot again, which matters most for random grids.
    z.numbers[i] = v;
    z.label.clear();
    if (z.kind == 0) {
        std::string name;
        // Running past the catalogue ends the loading as a mouse release would; this cell is not
        // counted in drawn and stays unclickable.
        if (!catalogue_name(v, &name)) {
            zoo_view_finish(0, 1);
            return;
        }
        z.label = name;
        load_knot_by_name(name.c_str());
    } else if (z.kind == 1) {
        torus_cell(v);
    } else {
        sorvane_zoo_show_page(v, 0);
    }
    if (label_flag() && z.set_info_line) z.set_info_line(z.label.c_str());
    if (gl_view()) {
        // Without the scissor the cell is drawn directly and nothing is swapped until
        // zoo_view_finish. With it, Drawing is turned back on and a redisplay is requested
        // instead.
        if (!scissor_flag()) {
            glPushMatrix();
            glTranslated(params.trx, params.try_, params.trz);
            glScaled(params.scale, params.scale, params.scale);
            draw_knot();
            glPopMatrix();
            if (z.draw_info_line) z.draw_info_line();
            glFlush();
        } else {
            params.Drawing = 1;
            post_view_redisplay();
        }
    }
    z.drawn++;
}

void zoo_view_finish(int, int state) {
    ZooViewState& z = zoo_view;
    // Acts once per loading: clearing the loading flag makes later calls return here.
    if (state != 1 || !z.loading) return;
    if (gl_view()) {
        make_view_current();
        glDisable(GL_SCISSOR_TEST);
    }
    z.loading = false;
    params.silent = 0;
    params.Drawing = z.saved_drawing;
    // The cells the loading never reached stay blank: a click on one of them
    // loads nothing.
    z.cells_drawn = z.drawn;
    // Must follow the copy into cells_drawn, which would otherwise count the blank cells too.
    z.drawn = z.cells;
    if (z.kind == 2) {
        static const char* const kPairs[5] = {"A and B", "Z and V", "f1 and g1", "f2 and g2",
                                              "Z and V"};
        const int kind = fraction_zoo.target;
        // A target outside 0 to 4 falls back to the first pair.
        message_printf("Click on a knot to set %s values.\n",
                       kind >= 0 && kind < 5 ? kPairs[kind] : kPairs[0]);
    } else {
        message_out(" ----> Click on a knot to load it. <----\n");
    }
    set_interaction_mode(11);
    specials.flags = z.saved_show_flags;
    if (gl_view()) {
        glViewport(0, 0, z.width, z.height);
        // Shows the cells drawn directly, which have been collecting without a swap.
        if (!scissor_flag()) glutSwapBuffers();
    }
}

int zoo_view_cell_at(int x, int y) {
    const ZooViewState& z = zoo_view;
    if (z.cell_width <= 0 || z.cell_height <= 0) return -1;
    // The clamp gives the spare pixels at the edge to the last column: with 160-pixel cells, x =
    // 802 gives 5 and becomes 4. Mouse y runs from the top, so the row needs no flip here.
    const int column = std::clamp(x / z.cell_width, 0, z.columns - 1);
    const int row = std::clamp(y / z.cell_height, 0, z.rows - 1);
    const int cell = row * z.columns + column;
    return cell < z.cells_drawn ? cell : -1;
}

// Even a click on a blank cell leaves the zoo: the mode, radius and scale are restored and only
// the load is skipped.
void zoo_view_click(int, int state, int x, int y) {
    ZooViewState& z = zoo_view;
    if (state != 1) return;
    set_interaction_mode(0);
    params.Drawing = 1;
    const int cell = zoo_view_cell_at(x, y);
    if (label_flag() && z.set_info_line) z.set_info_line(nullptr);
    if (cell >= 0) {
        const int32_t v = z.numbers[cell];
        // Turned off just around the load and set to true afterwards, whatever it was before.
        files.complain_when_not_found = false;
        knot_memory.undo_dirty = 0;
        if (z.kind == 2) {
            sorvane_zoo_show_page(v, 1);
        } else if (z.kind == 1) {
            torus_cell(v);
        } else {
            std::string name;
            if (catalogue_name(v, &name)) load_knot_by_name(name.c_str());
        }
        files.complain_when_not_found = true;
    }
    set_tube_radius(z.saved_tube_radius);
    params.scale = z.saved_scale;
    knot_memory.undo_dirty = 1;
    make_view_current();
    post_view_redisplay();
}

void register_zoo_view() {
    InteractionState::Handlers& loading = interaction.handlers[8];
    loading.idle = zoo_view_draw_next;
    loading.mouse = finish_on_release;
    InteractionState::Handlers& choosing = interaction.handlers[11];
    choosing.mouse = zoo_view_click;
    // In mode 11 a display request draws nothing, so it does not paint a single knot over the
    // grid.
    choosing.display = nothing_to_display;
}
