#include "ui/placeholders.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>

#include "core/startup.h"
#include "ui/camera.h"
#include "ui/console.h"
#include "ui/windows.h"

static void draw_panel_window() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void reshape_panel_window(int width, int height) {
    WindowRecord& r = windows.records[1];
    if (width > 0 && height > 0) glViewport(0, 0, width, height);
    r.x = glutGet(GLUT_WINDOW_X);
    r.y = glutGet(GLUT_WINDOW_Y);
    r.width = width;
    r.height = height;
    if (width > 0) r.units_per_pixel_x = (r.x1 - r.x0) / width;
    if (height > 0) r.units_per_pixel_y = (r.y1 - r.y0) / height;
    snprintf(r.name, sizeof r.name, "cpanel");
}

void init_control_panel(int preferred_x) {
    if (!graphics_enabled()) return;
    int sw = windows.screen_w, sh = windows.screen_h;
    int x, width, height, reference;
    if (sw == 1440 && sh == 900) {
        x = 813; width = 344; height = 663; reference = 344;
    } else if (sh > 776) {
        reference = sw >= 1283 ? 429 : sw * 429 / 1280;
        width = reference;
        height = reference * 827 / 429;
        x = std::min(sw - reference - 8, preferred_x);
    } else {
        x = 633; width = 283; height = 545; reference = 283;
    }
    if (width > 428 || height >= 826) {
        width = 428;
        height = 825;
    }
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(x, 15);
    glutInitWindowSize(width, height);
    WindowRecord& r = windows.records[1];
    r.glut_id = glutCreateWindow("Yarnwork Control Panel");
    r.open = 1;
    r.x0 = 0;
    r.y0 = 0;
    r.x1 = width * 160.0 / reference;
    r.y1 = height * 160.0 / reference;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(r.x0, r.x1, r.y0, r.y1, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_CULL_FACE);
    glutDisplayFunc(draw_panel_window);
    glutReshapeFunc(reshape_panel_window);
    glutKeyboardFunc([](unsigned char key, int, int) { command_window_key(key); });
    glutSpecialFunc(special_key);
    glutCloseFunc(window_closed);
    reshape_panel_window(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    glutPostRedisplay();
    console.panel_present = true;
    glutInitDisplayMode(startup.display_mode);
    make_view_current();
}

void screen_to_world(int x, int y, double* point, double depth) {
    const double w[3] = {static_cast<double>(x),
                         static_cast<double>(windows.records[0].reshaped_height - y), depth};
    window_to_world(point, w);
}
int sketch_add_bead(int mode, int, int) { return mode; }
int sketch_spacing() { return 42; }

void refresh_sliders() {}
void panel_relayout_buttons() {}
bool panel_own_stroke_size = false;

int current_panel_number() { return 0; }
int current_page_number() { return 0; }
void select_subpanel(int, int) {}
void set_history_buttons(bool, bool) {}
void save_panel_memo() {}

void init_menus() {}

bool idle_command_set() { return false; }
