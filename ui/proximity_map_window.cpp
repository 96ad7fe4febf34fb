// The proximity map's own window: the coloured distance matrix, the mouse
// zoom, pan, rotation and cell picking, and the cursor keys.
#include "ui/proximity_map_window.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>

#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/view_hooks.h"
#include "invariants/proximity_map.h"
#include "model/arena.h"
#include "render/draw.h"
#include "ui/console.h"
#include "ui/panel_page_widgets.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"

namespace {

ProximityMap& pm = proximity_map;

// One mouse drag of the map window.
struct MapDrag {
    // The kind is settled at the press and kept until the next one, so changing the modifier keys
    // halfway through a drag does not change what the drag does.
    enum Kind { Pick, Zoom, Pan, Rotate } kind = Pick;
    int x = 0, y = 0;   // at the press, y counted from the bottom
    double xoff = 0, yoff = 0, angle = 0, scale = 1;
    // Filled at a press that starts a pick while a table is there. The drag then turns pointer
    // positions into cells with these, not with whatever matrices another window has loaded since.
    GLdouble model[16] = {}, projection[16] = {};
    GLint viewport[4] = {};
};
MapDrag drag;

// A table made for another bead count is treated as no table at all, so drawing, keys and drags
// stay idle until the map fits the present beads again.
bool has_table() { return !pm.table.empty() && pm.n >= 4 && pm.n == arena.bead_count; }

// The calls act on a point from the last to the first: centre the map on the origin, scale,
// rotate, move it back by n/2 plus the pan, then shrink n cells to one unit. With n = 100, no pan,
// angle 0 and scale 1, corner (100, 100) goes to (50, 50), back to (100, 100), then to (1, 1). The
// pan is in cells and comes after the rotation, so it follows the window's axes. Callers check
// has_table first, which keeps n from being zero.
void apply_transform() {
    const double n = pm.n;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScaled(1 / n, 1 / n, 1);
    glTranslated(pm.xoff + n / 2, pm.yoff + n / 2, 0);
    glRotated(pm.angle, 0, 0, 1);
    glScaled(pm.scale, pm.scale, 1);
    glTranslated(-n / 2, -n / 2, 0);
}

void map_display() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    // Without the depth test the order of drawing decides, so the cursor's outline, drawn last,
    // stays on top of the cells.
    glDisable(GL_DEPTH_TEST);
    if (has_table()) {
        glPushMatrix();
        apply_transform();
        glBegin(GL_QUADS);
        // One table lookup colours both a cell and its mirror image across the diagonal. With n =
        // 4 that is 10 lookups for 16 squares; the diagonal cells have no mirror and are drawn
        // once.
        for (int i = 0; i < pm.n; ++i)
            for (int j = i; j < pm.n; ++j) {
                double rgb[3];
                map_colour(map_table_value(i, j), rgb);
                glColor3d(rgb[0], rgb[1], rgb[2]);
                glVertex2i(i, j), glVertex2i(i + 1, j), glVertex2i(i + 1, j + 1), glVertex2i(i, j + 1);
                if (i != j)
                    glVertex2i(j, i), glVertex2i(j + 1, i), glVertex2i(j + 1, i + 1), glVertex2i(j, i + 1);
            }
        glEnd();
        if (pm.cursor_shown) {
            glColor3d(1, 1, 1);
            glBegin(GL_LINE_LOOP);
            const double x = pm.cursor_x, y = pm.cursor_y;
            glVertex3d(x, y, 0.2), glVertex3d(x + 1, y, 0.2), glVertex3d(x + 1, y + 1, 0.2),
                glVertex3d(x, y + 1, 0.2);
            glEnd();
        }
        glPopMatrix();
    }
    glutSwapBuffers();
    if (pm.on_top) glutPopWindow();
    // GLUT made the map's window current for this callback. The callbacks here hand the view back
    // before they return, since GL calls elsewhere go to whichever window is current.
    make_view_current();
}

// Fits the unit square to the shorter side and centres it on the longer one. A window of 600 by
// 300 has a = 2, so x runs from -0.5 to 1.5 and y from 0 to 1, which is 300 pixels a unit both
// ways.
void map_reshape(int width, int height) {
    pm.width = width;
    pm.height = height;
    pm.smaller = width < height ? width : height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A height of zero counts as a square window, which avoids the division.
    const double a = height > 0 ? static_cast<double>(width) / height : 1;
    if (a >= 1) glOrtho(-(a - 1) / 2, 1 + (a - 1) / 2, 0, 1, -1, 1);
    else glOrtho(0, 1, -(1 / a - 1) / 2, 1 + (1 / a - 1) / 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    make_view_current();
}

// The view and the panel are redrawn too, so the sliders bound to the same pan, scale and angle
// follow a drag in the map.
void redraw_all() {
    if (pm.window) glutPostWindowRedisplay(pm.window);
    post_view_redisplay();
    if (map_window_hooks.refresh_panel) map_window_hooks.refresh_panel();
}

void map_special_key(int key, int, int) {
    if (has_table()) {
        switch (key) {
        case GLUT_KEY_LEFT: map_cursor_key(MapKey::Left); break;
        case GLUT_KEY_RIGHT: map_cursor_key(MapKey::Right); break;
        case GLUT_KEY_UP: map_cursor_key(MapKey::Up); break;
        case GLUT_KEY_DOWN: map_cursor_key(MapKey::Down); break;
        case GLUT_KEY_PAGE_UP: map_cursor_key(MapKey::Farthest); break;
        case GLUT_KEY_PAGE_DOWN: map_cursor_key(MapKey::Nearest); break;
        default: break;
        }
    }
    make_view_current();
}

void map_key(unsigned char key, int, int) {
    // Escape is tested before the table, so it reaches the command window even when there is no
    // map to act on.
    if (key == 27) {
        make_window_current(2);
        command_window_key(key);
    } else if (!has_table()) {
    } else if (key == ' ') {
        map_report_cursor();
    } else if (key == ',' || key == '<') {
        map_cursor_key(MapKey::Nearest);
    } else if (key == '.' || key == '>') {
        map_cursor_key(MapKey::Farthest);
    } else if (key == 'm') {
        // The modes are single bits, so doubling steps through 1, 2, 4, 8 and then back to 1.
        const int next = pm.mode >= 8 ? 1 : pm.mode * 2;
        execute_printf("map mode %d", next);
    } else {
        anger_warning();
    }
    make_view_current();
}

void pick(int x, int y) {
    GLdouble wx, wy, wz;
    // The saved viewport height turns y to count from the bottom. If the matrices cannot be
    // inverted the cursor stays where it was.
    if (gluUnProject(x, drag.viewport[3] - y, 0, drag.model, drag.projection, drag.viewport, &wx, &wy,
                     &wz) != GL_TRUE)
        return;
    if (params.Debug) fprintf(stderr, "%d %d %f %f\n", x, y, wx, wy);
    // A position inside a cell is cut down to the cell's index, 7.9 to 7. Positions off the map
    // are held to the border cells, so a drag past the edge keeps a valid table index.
    auto cell = [](double v) {
        const int c = static_cast<int>(v);
        return c < 0 ? 0 : c > pm.n - 1 ? pm.n - 1 : c;
    };
    pm.cursor_x = cell(wx);
    pm.cursor_y = cell(wy);
    pm.cursor_shown = true;
}

// Only a press does anything here: it records where the drag begins. The cursor is first set by
// map_motion, so a click without movement picks no cell.
void map_mouse(int button, int state, int x, int y) {
    if (state == GLUT_DOWN) {
        const int mods = glutGetModifiers();
        drag.x = x;
        drag.y = pm.height - y;
        drag.xoff = pm.xoff;
        drag.yoff = pm.yoff;
        drag.angle = pm.angle;
        drag.scale = pm.scale;
        // The order of the tests settles mixed input: Shift with Ctrl zooms, and the middle button
        // with Alt pans.
        if (button == GLUT_RIGHT_BUTTON || (mods & GLUT_ACTIVE_SHIFT)) drag.kind = MapDrag::Zoom;
        else if (button == GLUT_MIDDLE_BUTTON || (mods & GLUT_ACTIVE_CTRL)) drag.kind = MapDrag::Pan;
        else if (mods & GLUT_ACTIVE_ALT) drag.kind = MapDrag::Rotate;
        else drag.kind = MapDrag::Pick;
        if (drag.kind == MapDrag::Pick && has_table()) {
            glMatrixMode(GL_MODELVIEW);
            // The map's transform is loaded just long enough to be read back, and the modelview is
            // then restored.
            glPushMatrix();
            apply_transform();
            glGetDoublev(GL_MODELVIEW_MATRIX, drag.model);
            glPopMatrix();
            glGetDoublev(GL_PROJECTION_MATRIX, drag.projection);
            glGetIntegerv(GL_VIEWPORT, drag.viewport);
        }
    }
    make_view_current();
}

// Each step is worked out from the values at the press plus the whole distance moved, so rounding
// does not build up and returning to the start undoes the drag.
void map_motion(int x, int y) {
    if (has_table()) {
        const int up = pm.height - y;
        const double side = pm.smaller > 0 ? pm.smaller : 1;
        switch (drag.kind) {
        // Moving 102.2 pixels to the right doubles the scale, and the same distance to the left
        // halves it.
        case MapDrag::Zoom: pm.scale = drag.scale * std::pow(2.0, (x - drag.x) / 102.2); break;
        case MapDrag::Pan:
            // The n cells span the shorter side at scale 1, so pixels become cells by n / side:
            // with n = 200 and a side of 400, 10 pixels pan 5 cells.
            pm.xoff = drag.xoff + (x - drag.x) * pm.n / side;
            pm.yoff = drag.yoff + (up - drag.y) * pm.n / side;
            break;
        case MapDrag::Rotate: {
            // Adding 3600, a multiple of 360, keeps the remainder positive for ordinary drags to
            // the left. From an angle of 30, a drag of -50 gives 3580, then 340, and the next line
            // cuts it to the 15-degree step 330.
            const int degrees = nint(std::fmod(x - drag.x + drag.angle + 3600, 360.0));
            pm.angle = degrees - degrees % 15;
            break;
        }
        case MapDrag::Pick: pick(x, y); break;
        }
        redraw_all();
    }
    make_view_current();
}

int create_map_window(int width, int height) {
    int screen_w = 0, screen_h = 0;
    screen_size(&screen_w, &screen_h);
    // GLUT applies the initial position and size to windows created afterwards, so both come
    // before glutCreateWindow. The window lands 20 pixels from the right and bottom edges of the
    // screen.
    glutInitWindowPosition(screen_w - width - 20, screen_h - height - 20);
    glutInitWindowSize(width, height);
    const int id = glutCreateWindow("Yarnwork Proximity Map");
    glutDisplayFunc(map_display);
    glutReshapeFunc(map_reshape);
    glutKeyboardFunc(map_key);
    glutSpecialFunc(map_special_key);
    glutMouseFunc(map_mouse);
    glutMotionFunc(map_motion);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 1);
    // Sets the projection and the stored size at once, without waiting for GLUT's first reshape
    // callback.
    map_reshape(width, height);
    make_view_current();
    return id;
}

void resize_map_window(int window, int width, int height) {
    // The reshape and position calls act on the current window, so it is chosen first. GLUT
    // carries them out later, and map_reshape then stores the new size.
    glutSetWindow(window);
    glutReshapeWindow(width, height);
    int screen_w = 0, screen_h = 0;
    screen_size(&screen_w, &screen_h);
    glutPositionWindow(screen_w - width - 20, screen_h - height - 20);
    make_view_current();
}

void destroy_map_window(int window) {
    glutDestroyWindow(window);
    make_view_current();
}

void redisplay_map_window(int window) { glutPostWindowRedisplay(window); }

// The map's control-panel page.
void slider_moved() {
    if (pm.window) redisplay_map_window(pm.window);
}
void untran_button(int32_t) { execute_line(std::string("map untran")); }
void paint_button(int32_t) {
    execute_line(std::string("clrfun zf"));
    execute_line(std::string("disp t"));
    execute_line(std::string("clrfun n"));
}
void no_paint_button(int32_t) {
    execute_line(std::string("clrfun zf"));
    execute_line(std::string("disp t"));
}
// The view between its line drawing (1) and its tubes with beads (18).
void toggle_drawing_button(int32_t) {
    // Any value other than 1 goes to 1 first, so an unusual drawing mode also ends up in this
    // two-way switch.
    draw_state.show_flags = draw_state.show_flags == 1 ? 18 : 1;
    params.dirty = 1;
    post_view_redisplay();
}
// The chosen bit is itself the mode number, so the third box sends 4, the same numbering as the
// `m` key.
void mode_chosen(uint32_t, uint32_t*, uint32_t now) { execute_printf("map mode %d", static_cast<int>(now)); }
void heatmap_chosen(uint32_t, uint32_t*, uint32_t now) {
    // Heatmaps are numbered by position instead, so the bit is turned into its index: 8 gives 3.
    // The search stops at 4, which is also the answer when no lower bit is set.
    int k = 0;
    while (k < 4 && !(now & (1u << k))) ++k;
    execute_printf("map heatmap %d", k);
}

void build_map_panel_page() {
    using namespace page_widgets;
    const uint32_t panel = panel_mask_of(kPanelMap);
    double y = 150;
    // Moves down before it returns, so the first slider sits at 138. Widgets that share a row pass
    // plain y after the first one has moved it.
    auto row = [&y](double step = 12) { return y -= step; };
    // The sliders write straight into the map's own fields, and the callback only asks for a
    // redraw.
    slider(N, &pm.xoff, " xoff", slider_moved, panel, 5, row(), 150, -10.8, 10.8);
    slider(N, &pm.yoff, " yoff", slider_moved, panel, 5, row(), 150, -10.8, 10.8);
    slider(L, &pm.scale, " scale", slider_moved, panel, 5, row(), 150, 0.2, 10);
    slider(N, &pm.angle, " angle", slider_moved, panel, 5, row(), 150, 0, 360);
    button(untran_button, 0, "untran", panel, 5, row(), 40, 10);
    slider(N, &pm.hstart, " hstart", slider_moved, panel, 5, row(), 150, 0, 360);
    slider(N, &pm.hrange, " hrange", slider_moved, panel, 5, row(), 150, 0, 360);
    slider(L, &pm.cldist, " cldist", slider_moved, panel, 5, row(), 150, 0.5, 108);
    slider(L, &pm.M, " M", slider_moved, panel, 5, row(), 150, 0.05, 108);
    int_slider(N, &pm.steps, " steps", slider_moved, panel, 5, row(), 150, 2, 22);
    slider(L, &pm.D, " D", slider_moved, panel, 5, row(), 150, 0.5, 108);
    slider(L, &pm.W, " W", slider_moved, panel, 5, row(), 150, 0.1, 54);
    label("mode:", panel, 5, row(), 30, 10);
    radio(bits(&pm.mode_bits), " edges| beads| lattice| angle", mode_chosen, panel, 40, y, 115, 10);
    label("heatmap:", panel, 5, row(), 30, 10);
    radio(bits(&pm.heatmap_bits), " 0| 1| 2| 3| 4", heatmap_chosen, panel, 40, y, 115, 10);
    row(14);
    button(paint_button, 0, "paint", panel, 5, y, 35, 10);
    button(no_paint_button, 0, "no paint", panel, 42, y, 45, 10);
    button(untran_button, 0, "untran", panel, 89, y, 40, 10);
    button(toggle_drawing_button, 0, "toggle drawing mode", panel, 5, row(), 80, 10);
}

}  // namespace

// Fills the slots through which the map reaches its window. The last one is what redraw_all calls
// to bring the sliders up to date.
void register_proximity_map_window() {
    map_window_hooks.create = create_map_window;
    map_window_hooks.resize = resize_map_window;
    map_window_hooks.destroy = destroy_map_window;
    map_window_hooks.redisplay = redisplay_map_window;
    map_window_hooks.build_panel_page = build_map_panel_page;
    map_window_hooks.refresh_panel = refresh_sliders;
}
