#include "ui/celtic_editor.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <string>

#include "construct/celtic.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "render/display_commands.h"
#include "render/draw.h"
#include "ui/camera.h"
#include "ui/interaction.h"
#include "ui/mouse.h"
#include "ui/panel_page_widgets.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"
#include "ui/sketch.h"
#include "ui/text.h"
#include "ui/windows.h"

CelticEditorState celtic_editor;

namespace {

constexpr int kCelticMode = 17;
constexpr uint32_t kCelticPage = 0x800000;
constexpr double kHalfBox = 10;   // the orthographic box: 10 units from the middle

int window_width() { return windows.records[0].reshaped_width > 0 ? windows.records[0].reshaped_width : 1; }
int window_height() { return windows.records[0].reshaped_height > 0 ? windows.records[0].reshaped_height : 1; }

// Half the box's width and height for the window's shape.
void box_half_sizes(double* hx, double* hy) {
    const double a = static_cast<double>(window_width()) / window_height();
    *hx = a > 1 ? kHalfBox * a : kHalfBox;
    *hy = a > 1 ? kHalfBox : kHalfBox / a;
}

void colour(int slot) {
    const double* c = celtic.colours[slot];
    glColor3d(c[0], c[1], c[2]);
}

void line(const double* a, const double* b) {
    glVertex3dv(a);
    glVertex3dv(b);
}

void outline(const CelticCell& c) {
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 4; i++) glVertex3dv(c.corner[i]);
    glEnd();
}

void draw_tertiary() {
    colour(kCelticT);
    for (const CelticCell& c : celtic.cells) {
        if (!c.active) continue;
        glBegin(GL_LINE_LOOP);
        for (int i = 0; i < 4; i++) glVertex3dv(c.tert[i]);
        glEnd();
        glBegin(GL_LINES);
        line(c.tert[0], c.tert[2]);
        line(c.tert[1], c.tert[3]);
        for (int i = 0; i < 4; i++) {
            const CelticCell* n = c.nb[i];
            if (!n || !n->active || n->index < c.index) continue;   // each shared edge once
            const int s = c.side[i];
            const int i1 = (i + 1) % 4;
            line(c.tert[i], n->tert[(s + 1) % 4]);
            line(c.tert[i1], n->tert[s]);
            line(c.tert[i], n->tert[s]);
            line(c.tert[i1], n->tert[(s + 1) % 4]);
        }
        for (int i = 0; i < 4; i++) {
            const CelticCell* d = c.diag[i];
            if (!d || !d->active || !c.nb[i]) continue;
            const int t = c.nb[i]->side[(c.side[i] + 1) % 4];
            line(c.tert[i], d->tert[(t + 1) % 4]);
        }
        glEnd();
    }
}

void draw_secondary() {
    CelticDesigner& d = celtic;
    colour(kCelticS);
    for (const CelticCell& c : d.cells) {
        if (!c.active) continue;
        outline(c);
        glBegin(GL_LINES);
        for (int i = 0; i < 4; i++) line(c.centre, c.edge_mid[i]);
        glEnd();
    }
    const CelticCell* h = d.hover;
    if (d.secondary_hover && h && h->active) {
        const int e = h->hover_edge;
        const CelticCell* n = h->nb[e];
        if (n && !h->pbreak[e]) {
            colour(kCelticSh);
            glPushMatrix();
            glTranslated(0, 0, 1.0);
            glBegin(GL_LINES);
            line(h->centre, h->edge_mid[e]);
            line(n->centre, n->edge_mid[h->side[e]]);
            glEnd();
            glPopMatrix();
        }
    }
}

void draw_primary() {
    CelticDesigner& d = celtic;
    colour(kCelticP);
    for (const CelticCell& c : d.cells) {
        if (!c.active) continue;
        outline(c);
        if (d.labels) {
            char text[16];
            snprintf(text, sizeof text, "%u", c.index);
            draw_text_at(text, c.centre[0], c.centre[1], c.centre[2]);
            for (int i = 0; i < 4; i++) {
                snprintf(text, sizeof text, "%d", i);
                draw_text_at(text, c.tert[i][0], c.tert[i][1], c.tert[i][2]);
            }
        }
    }
    const CelticCell* h = d.hover;
    if (!h) return;
    colour(kCelticPh);
    glPushMatrix();
    glTranslated(0, 0, 1.0);
    if (d.primary_hover && h->active) {
        const int e = h->hover_edge;
        if (!h->sbreak[e]) {
            glBegin(GL_LINES);
            line(h->corner[e], h->corner[(e + 1) % 4]);
            glEnd();
        }
    } else if (d.cell_mode) {
        outline(*h);
        glBegin(GL_LINES);
        for (int i = 0; i < 4; i++)
            if (h->nb[i]) line(h->tert[i], h->nb[i]->tert[h->side[i]]);
        glEnd();
    }
    glPopMatrix();
}

void draw_breaks() {
    for (const CelticCell& c : celtic.cells) {
        if (!c.active) continue;
        glBegin(GL_LINES);
        colour(kCelticSb);
        for (int i = 0; i < 4; i++)
            if (c.sbreak[i]) line(c.centre, c.edge_mid[i]);
        colour(kCelticPb);
        for (int i = 0; i < 4; i++)
            if (c.pbreak[i]) line(c.corner[i], c.corner[(i + 1) % 4]);
        glEnd();
    }
}

void draw_centrelines() {
    for (const CelticPath& p : celtic.paths) {
        glColor3dv(p.colour);
        glBegin(p.closed ? GL_LINE_LOOP : GL_LINE_STRIP);
        for (const CelticPathNode& n : p.nodes) glVertex3dv(n.position);
        glEnd();
    }
}

// Closed strands as separate segments, with a gap over the middle half of
// every under-pass.
void draw_interlace() {
    glLineWidth(static_cast<float>(5 * params.scale));
    for (const CelticPath& p : celtic.paths) {
        if (!p.closed || p.nodes.empty()) continue;
        glColor3dv(p.colour);
        glBegin(GL_LINES);
        for (size_t k = 0; k < p.nodes.size(); k++) {
            const CelticPathNode& n = p.nodes[k];
            const CelticPathNode& m = p.nodes[(k + 1) % p.nodes.size()];
            if (n.sign != -1) {
                line(n.position, m.position);
                continue;
            }
            double a[3], b[3];
            for (int q = 0; q < 3; q++) {
                a[q] = (3 * n.position[q] + m.position[q]) / 4;
                b[q] = (n.position[q] + 3 * m.position[q]) / 4;
            }
            line(n.position, a);
            line(b, m.position);
        }
        glEnd();
    }
    glLineWidth(1);
}

void nugatory_point(const double* p) { glVertex3dv(p); }

void draw_nugatories() {
    CelticDesigner& d = celtic;
    glPointSize(16);
    glColor3d(0.3, 0.5, 0.7);
    glBegin(GL_POINTS);
    d.nugatory_count = 0;
    d.smallest_component = 0;
    for (const CelticPath& p : d.paths) {
        const int nodes = celtic_count_nugatories(p, nugatory_point);
        if (d.smallest_component == 0 || nodes < d.smallest_component) d.smallest_component = nodes;
    }
    glEnd();
    glPointSize(1);
}

// The animated trace of key 't': one step per idle call.
void celtic_step_idle() {
    if (!celtic_step()) set_view_idle_function(nullptr);
    post_view_redisplay();
}

void redraw_panel() { post_window_redisplay(1); }

// ---- the page

using namespace page_widgets;

void redraw(uint32_t, uint32_t*, uint32_t) { post_view_redisplay(); }

void trace_and_redraw() {
    celtic_trace_paths(nullptr, nullptr);
    post_view_redisplay();
}

void rect_create(int32_t) {
    CelticDesigner& d = celtic;
    celtic_make_grid(d.rect_ncols, d.rect_nrows, kCelticRect, 4, 0, -1);
    post_view_redisplay();
    if (d.auto_trace) trace_and_redraw();
}

void circ_create(int32_t) {
    CelticDesigner& d = celtic;
    celtic_make_grid(d.circ_ncircum, d.circ_nradial, kCelticCirc, 4, d.circ_inner, -1);
    post_view_redisplay();
    if (d.auto_trace) trace_and_redraw();
}

void rect_changed() {
    CelticDesigner& d = celtic;
    if (d.rect_ncols < 2) d.rect_ncols = 1;
    if (d.rect_nrows < 2) d.rect_nrows = 1;
    if (d.rect_autocreate) rect_create(0);
}

void circ_changed() {
    CelticDesigner& d = celtic;
    if (d.circ_ncircum < 4) d.circ_ncircum = 3;
    if (d.circ_nradial < 2) d.circ_nradial = 1;
    if (d.circ_autocreate) circ_create(0);
}

// The page's numbered buttons.
void page_button(int32_t id) {
    switch (id) {
        case 1:
        case 2:
        case 3: celtic_clear_breaks(id); break;
        case 5:
            celtic.show = 32;
            trace_and_redraw();
            break;
        case 6:
        case 9: celtic_copy_to_arena(); break;
        case 7: trace_and_redraw(); break;
        case 8: celtic_dual(); break;
        default: break;
    }
    post_view_redisplay();
}

}  // namespace

void celtic_world_to_window(const double* world, double* window) {
    double hx, hy;
    box_half_sizes(&hx, &hy);
    const double x = world[0] * params.scale + params.trx;
    const double y = world[1] * params.scale + params.try_;
    window[0] = (x + hx) / (2 * hx) * window_width();
    window[1] = (y + hy) / (2 * hy) * window_height();
    window[2] = 0;
}

void celtic_window_to_world(const double* window, double* world) {
    double hx, hy;
    box_half_sizes(&hx, &hy);
    const double s = params.scale != 0 ? params.scale : 1;
    world[0] = (window[0] / window_width() * 2 * hx - hx - params.trx) / s;
    world[1] = (window[1] / window_height() * 2 * hy - hy - params.try_) / s;
    world[2] = 0;
}

void celtic_reshape(int width, int height) {
    if (!graphics_enabled()) return;
    if (width <= 0 || height <= 0) {
        width = glutGet(GLUT_WINDOW_WIDTH);
        height = glutGet(GLUT_WINDOW_HEIGHT);
    }
    WindowRecord& r = windows.records[0];
    r.width = r.reshaped_width = width;
    r.height = r.reshaped_height = height;
    double hx, hy;
    box_half_sizes(&hx, &hy);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-hx, hx, -hy, hy, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, width, height);
    view_state.cache_state = 1;
}

void celtic_display() {
    CelticDesigner& d = celtic;
    const double* bg = d.colours[kCelticBg];
    glClearColor(static_cast<float>(bg[0]), static_cast<float>(bg[1]), static_cast<float>(bg[2]), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glTranslated(params.trx, params.try_, params.trz);
    glScaled(params.scale, params.scale, params.scale);
    // Layers in the order t, s, p, b, i, k, each a little above the one before.
    struct Layer {
        uint32_t bit;
        void (*draw)();
    };
    static const Layer kLayers[] = {{4, draw_tertiary}, {2, draw_secondary},  {1, draw_primary},
                                    {8, draw_breaks},   {16, draw_centrelines}, {32, draw_interlace}};
    for (const Layer& layer : kLayers) {
        glTranslated(0, 0, 0.1);
        if (d.show & layer.bit) layer.draw();
    }
    if (d.show & 64) draw_nugatories();
    if (celtic_editor.draw_scenery) celtic_editor.draw_scenery();
    glPopMatrix();
    glutSwapBuffers();
}

void celtic_passive_motion(int x, int y) {
    const double window[3] = {static_cast<double>(x), static_cast<double>(window_height() - y), 0};
    double w[3];
    celtic_window_to_world(window, w);
    celtic_hover_at(w);
    post_view_redisplay();
}

void celtic_mouse(int button, int state, int x, int y) {
    CelticDesigner& d = celtic;
    if (d.debug) {
        const double window[3] = {static_cast<double>(x), static_cast<double>(window_height() - y), 0};
        double w[3];
        celtic_window_to_world(window, w);
        print_vec3_labelled("loc ", w);
        message_out("\n");
    }
    if (button != GLUT_LEFT_BUTTON) {
        celtic_editor.drag = state == GLUT_DOWN;
        mouse_button_plain(button, state, x, y);
        return;
    }
    if (state == GLUT_UP) {
        d.secondary_hover = 0;
        return;
    }
    celtic_click_press();
}

void celtic_motion(int x, int y) {
    if (celtic_editor.drag) mouse_motion_forward(x, y);
}

void celtic_key(unsigned char key, int, int) {
    CelticDesigner& d = celtic;
    const uint32_t show = d.show;
    switch (key) {
        case 'D': celtic_dual(); break;
        case 'I': d.labels = !d.labels; break;
        case 'K': celtic_copy_to_arena(); break;
        case 'R':
            redraw_panel();
            message_out(d.auto_trace ? "Auto complete turned on.\n" : "Auto complete turned off.\n");
            break;
        case 'a': d.cell_mode = 1; break;
        case 'c': celtic_clear_breaks(7); break;
        case 'd': celtic_clear_strands(); break;
        case 'i':
            d.info_mode = 1;
            d.cell_mode = 1;
            break;
        case 'k':
            d.step_messages = 1;
            celtic_step();
            d.show = (d.show & 15) + 16;
            break;
        case 'n':
            celtic_start_path(true);
            d.show = (d.show & 15) + 16;
            break;
        case 'p': celtic_print_path(); break;
        case 'r':
            celtic_trace_paths(nullptr, nullptr);
            d.show = (d.show & 15) + 32;
            break;
        case 't':
            d.step_messages = 0;
            set_view_idle_function(celtic_step_idle);
            d.show = (d.show & 15) + 16;
            break;
        case 'x': celtic_mirror(0); break;
        case 'y': celtic_mirror(1); break;
        case 'z':
            if (!d.cells.empty()) celtic_rotate_cell(d.cells[random_int(0, static_cast<int32_t>(d.cells.size()))]);
            break;
        default: break;
    }
    post_view_redisplay();
    if (d.show != show) redraw_panel();
}

void celtic_key_up(unsigned char key, int, int) {
    CelticDesigner& d = celtic;
    d.info_mode = 0;
    if (key == 'i' || key == 'a') d.cell_mode = 0;
    if (key == 27) execute_line(std::string("exit force"));
}

void celtic_enter() {
    CelticDesigner& d = celtic;
    CelticEditorState& e = celtic_editor;
    if (d.entered || !graphics_enabled()) return;
    d.entered = 1;
    e.saved_zoom = params.scale;
    celtic_panel();
    set_interaction_mode(kCelticMode);
    d.grid_made = 1;
    make_view_current();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    celtic_reshape(window_width(), window_height());
    glDisable(GL_LIGHTING);
    post_view_redisplay();
    if (d.cells.empty()) celtic_make_grid(4, 2, kCelticRect, 4, 0, -1);
    execute_line(std::string("untran"));
    params.scale = e.editor_zoom >= 0 ? e.editor_zoom : 1.5;
    check_for_dirt();
    params.dirty = 0;
}

void celtic_leave() {
    CelticDesigner& d = celtic;
    CelticEditorState& e = celtic_editor;
    if (!d.entered) return;
    d.entered = 0;
    make_view_current();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    set_interaction_mode(0);
    glEnable(GL_LIGHTING);
    e.editor_zoom = params.scale;
    params.scale = e.saved_zoom;
    post_view_redisplay();
}

void celtic_panel() {
    CelticEditorState& e = celtic_editor;
    if (e.page_built) return;
    e.page_built = true;
    panel_sketch();
    CelticDesigner& d = celtic;
    const uint32_t P = kCelticPage;
    constexpr uint32_t kWheel = N | W;
    label("Celtic knotting", P, 4, 275, 40, 10);
    label("Show:", P, 4, 263, 40, 10);
    check(&d.show, " primary grid| secondary grid| tertiary grid| breaklines| knot path centreline| knot interlace| nugatory xings",
          redraw, P, 4, 226.6, 5, 36.4);
    button(page_button, 7, "diagram", P, 59, 250.6, 25, 10);
    check(bits(&d.auto_trace), " auto", nullptr, P, 88, 250.6, 7, 7);
    label("Clear breaklines:", P, 59, 240.6, 4, 10);
    button(page_button, 3, "all", P, 59, 230.6, 13, 10);
    button(page_button, 1, "prim", P, 76, 230.6, 13, 10);
    button(page_button, 2, "sec", P, 93, 230.6, 13, 10);
    label("Apply symmetry:", P, 117, 259.6, 40, 10);
    radio(bits(&d.symmetry), " left/right| top/bottom| C4| D4", redraw, P, 117, 238.8, 5, 20.8);
    label("Regular grid", P, 4, 210.3, 40, 10);
    check(bits(&d.rect_autocreate), " auto create", nullptr, P, 51.18, 210.3, 8, 8);
    button(rect_create, 0, "create", P, 33, 210.3, 16.18, 10);
    int_slider(kWheel, &d.rect_ncols, " ncols", rect_changed, P, 4, 198.3, 74, 1, 6);
    int_slider(kWheel, &d.rect_nrows, " nrows", rect_changed, P, 82, 198.3, 74, 1, 6);
    label("Circular grid", P, 4, 184.3, 40, 10);
    check(bits(&d.circ_autocreate), " auto create", nullptr, P, 51.18, 184.3, 8, 8);
    button(circ_create, 0, "create", P, 33, 184.3, 16.18, 10);
    int_slider(kWheel, &d.circ_ncircum, " ncircum", circ_changed, P, 4, 172.3, 74, 3, 6);
    int_slider(kWheel, &d.circ_nradial, " nradial", circ_changed, P, 82, 172.3, 74, 1, 6);
    slider(kWheel, &d.circ_inner, " innerR", circ_changed, P, 4, 160.3, 74, 1, 2);
    slider(kWheel, &d.ring_width, " incrR", circ_changed, P, 82, 160.3, 74, 1, 2);
    button(page_button, 6, "copy to arena", P, 4, 64.3, 48, 10);
    label("After copying to arena:", P, 4, 52.5, 60, 10);
    check(&d.after_copy, " sradius = 0.3| scale 2| ago 15", nullptr, P, 4, 34.5, 30, 18);
    execute_line(std::string("<CelticGridExamples.yws"));
}

// Through the editor's window: the world point's window position, as a
// cursor position counted from the top, hovered and clicked there.
static void editor_click(double x, double y) {
    const double world[3] = {x, y, 0};
    double window[3];
    celtic_world_to_window(world, window);
    const int wx = static_cast<int>(window[0]);
    const int wy = window_height() - static_cast<int>(window[1]);
    celtic_passive_motion(wx, wy);
    celtic_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, wx, wy);
    celtic_mouse(GLUT_LEFT_BUTTON, GLUT_UP, wx, wy);
}

void register_celtic_editor() {
    InteractionState::Handlers& h = interaction.handlers[kCelticMode];
    h.display = celtic_display;
    h.reshape = celtic_reshape;
    h.mouse = celtic_mouse;
    h.motion = celtic_motion;
    h.passive = celtic_passive_motion;
    h.key_down = celtic_key;
    h.key_up = celtic_key_up;
    celtic.editor_click = editor_click;
    display_commands.celtic_display = celtic_display;
}
