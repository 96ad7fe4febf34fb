#include "core/placeholders.h"

#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/knot_memory.h"

std::string fraction_zoo_name(int, int) { return std::string(); }


void init_menus() {}
bool hardware_accumulation_buffer() { return false; }

bool shm_start() { return false; }
void set_notification_names(const char*, const char*) {}
void shm_close() {}
bool video_recording_active() { return false; }
void music_close() {}
void osc_stop() {}
void close_exhibit_log() {}
void save_panel_memo() {}

bool is_safe_position() { return true; }

int dna_draw_mode() { return 1; }
std::string sorvane_preference_lines() { return std::string(); }
void sorvane_apply_preference(const char*, int, int, double, double) {}

std::string format_duration(double s) {
    char text[64];
    if (s < 0.3) {
        snprintf(text, sizeof text, "%f seconds", s);
    } else if (s < 60) {
        snprintf(text, sizeof text, "%.2f seconds", s);
    } else if (double m = s / 60; m < 60) {
        snprintf(text, sizeof text, "%.2f minutes", m);
    } else if (double h = m / 60; h < 24) {
        snprintf(text, sizeof text, "%.2f hours", h);
    } else if (double d = h / 24; d < 365.24) {
        snprintf(text, sizeof text, "%.2f days", d);
    } else {
        snprintf(text, sizeof text, "%.4f years", d / 365.24);
    }
    return text;
}

void rotate_knot_xyz(int component, int axis, double degrees) {
    if (component < 0 || component >= arena.component_count || axis < 0 || axis > 2) return;
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;   // the plane turned
    const ComponentRecord& r = arena.components[component];
    for (int b = r.first; b <= r.last; ++b)
        for (double* v : {arena.bead_pos[b], arena.bead_vel[b]}) {
            const double x = v[i], y = v[j];
            v[i] = c * x - s * y;
            v[j] = s * x + c * y;
        }
    params.dirty = 1;
    params.locdirty = 1;
}

UtilitySphere utility_sphere;

#include <algorithm>

#include "core/util/vec3.h"

int move_is_safe(const double*, int, int, int) { return 1; }
int32_t refused_move_count() { return 0; }

// Closest points of two segments by clamping the line-line parameters.
double segment_distance(const double* a0, const double* a1, const double* b0, const double* b1,
                        double* pa, double* pb) {
    double d1[3], d2[3], r[3];
    vec3_sub(d1, a1, a0);
    vec3_sub(d2, b1, b0);
    vec3_sub(r, a0, b0);
    const double a = vec3_dot(d1, d1), e = vec3_dot(d2, d2), f = vec3_dot(d2, r);
    double s = 0, t = 0;
    if (a <= 1e-12 && e <= 1e-12) {
        s = t = 0;
    } else if (a <= 1e-12) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = vec3_dot(d1, r);
        if (e <= 1e-12) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = vec3_dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-12 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        pa[k] = a0[k] + s * d1[k];
        pb[k] = b0[k] + t * d2[k];
    }
    return vec3_distance(pa, pb);
}

double bead_angle(int i) {
    double a[3], b[3], ua[3] = {0, 0, 0}, ub[3] = {0, 0, 0};
    vec3_sub(a, arena.bead_pos[arena.bead_next[i]], arena.bead_pos[i]);
    vec3_sub(b, arena.bead_pos[arena.bead_prev[i]], arena.bead_pos[i]);
    vec3_normalize2(ua, a);
    vec3_normalize2(ub, b);
    const double x = vec3_dot(ua, ub);
    if (x <= -1) return 180.0;
    if (x >= 1) return 0.0;
    return std::acos(x) * 57.29577951308232;
}

void gauss_code_clear() {}
void gauss_code_add_point(double, double, double) {}
void gauss_code_end_component() {}
std::string gauss_code_compute() { return std::string(); }

bool tangle_holder_uses_bead(int) { return false; }
void tangle_holders_after_bead_removal(int) {}
void tangle_holders_set_unused() {}

int dragged_bead = -1;

// ---------------------------------------------------------------------------
// Stand-ins around the windows, materials and lights.

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <strings.h>

#include <cctype>
#include <cstring>

#include "core/shutdown.h"
#include "core/values.h"
#include "render/lighting.h"
#include "render/materials.h"
#include "render/scene.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/startup.h"
#include "ui/console.h"
#include "ui/windows.h"

bool anaglyph_mode_on() { return anaglyph_flag != 0; }

int anaglyph_flag = 0;
double anaglyph_grey_left = 1.0, anaglyph_grey_right = 1.0, anaglyph_saturation = 0.29;


void reset_projection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(params.fov, windows.view_aspect, params.v_dist - 7, params.v_dist + 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, params.v_dist, 0, 0, 0, 0, 1, 0);
}

void set_tess_mode(int) {}
double image_magnification() { return 1.0; }

int interaction_mode = 0;

void set_interaction_mode(int mode) {
    interaction_mode = mode;
    if (!graphics_enabled() || !windows.records[0].open) return;
    make_view_current();
    glutKeyboardFunc([](unsigned char key, int x, int y) { view_key_down(key, x, y); });
    glutKeyboardUpFunc([](unsigned char key, int x, int y) { view_key_up(key, x, y); });
}

void view_keyboard(unsigned char, int, int, int) {}
void rotate_view_named(const char*) {}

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

void refresh_sliders() {}
void panel_relayout_buttons() {}
bool panel_own_stroke_size = false;

void run_function_key(int, int, int) {}

// The display command's immediate form draws the view now, whatever `Drawing`,
// through the display callback slot.
static void disp_command(COMMAND_ARGS) {
    if (!graphics_enabled() || !scene.display_callback) return;
    int drawing = params.Drawing;
    params.Drawing = 1;
    make_view_current();
    scene.display_callback();
    glFinish();
    params.Drawing = drawing;
}

void register_placeholder_commands() {
    register_command("disp,display", disp_command);
}
