#include "core/placeholders.h"

#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/knot_memory.h"

std::string fraction_zoo_name(int, int) { return std::string(); }


void init_menus() {}
double* knot_rotation_matrix() {
    static double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return matrix;
}

void project_to_window(const double*, double* window) {
    window[0] = window[1] = window[2] = 0.0;
}


#include "core/util/numeric.h"
#include "model/arena.h"

void translate_to_lattice() {
    if (arena.bead_count == 0) return;
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = nint(arena.bead_pos[0][k]) - arena.bead_pos[0][k];
    if (d[0] == 0 && d[1] == 0 && d[2] == 0) return;
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] += d[k];
    params.dirty = params.locdirty = 1;
}

void centre_knot_default() {
    if (arena.bead_count == 0) return;
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) lo[k] = hi[k] = arena.bead_pos[0][k];
    for (int i = 1; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::fmin(lo[k], arena.bead_pos[i][k]);
            hi[k] = std::fmax(hi[k], arena.bead_pos[i][k]);
        }
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] -= 0.5 * (lo[k] + hi[k]);
    params.dirty = params.locdirty = 1;
}

void fit_to_default(int given, double size) {
    if (arena.component_count == 0) return;
    if (!given) size = 1.5;
    if (size == 0) {
        complain("value should be non-zero");
        return;
    }
    centre_knot_default();
    double h = 0;
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) h = std::fmax(h, arena.bead_pos[i][k]);
    if (h <= 0) return;
    const double f = size / h;
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] *= f;
    params.dirty = params.locdirty = 1;
}

void reflect_knot_z() {
    for (int i = 0; i < arena.bead_count; ++i) arena.bead_pos[i][2] = -arena.bead_pos[i][2];
    params.dirty = params.locdirty = 1;
}
bool hardware_accumulation_buffer() { return false; }

bool shm_start() { return false; }
void set_notification_names(const char*, const char*) {}
void shm_close() {}
bool video_recording_active() { return false; }
void music_close() {}
void osc_stop() {}
void close_exhibit_log() {}
void save_panel_memo() {}


int dna_draw_mode() { return 1; }
std::string sorvane_preference_lines() { return std::string(); }
void sorvane_apply_preference(const char*, int, int, double, double) {}

void knot_bounding_box(double max[3], double min[3]) {
    for (int k = 0; k < 3; k++) max[k] = min[k] = 0.0;
}
// An unknown box: its corners compare unequal with everything, so no two
// components are taken to share one.
void component_bounding_box(double max[3], double min[3], int) {
    for (int k = 0; k < 3; k++) max[k] = min[k] = std::nan("");
}
double knot_diameter() { return 0.0; }
double max_bead_distance_from_origin() { return 0.0; }
double knot_thickness() { return 0.0; }
double link_thickness() { return 0.0; }
double average_crossing_number(int, bool) { return 0.0; }
int current_projection_crossings() { return 0; }
int knot_determinant() { return 1; }
double min_cylinder_distance() { return 0.0; }
double current_energy() { return 0.0; }
bool relax_running() { return false; }
bool bounding_spheres_disjoint() { return true; }
bool bfacf_check() { return false; }
bool stereo_mode_on() { return false; }
bool split_screen_stereo_on() { return false; }
bool accumulation_buffer_in_use() { return false; }
bool idle_command_set() { return false; }
bool knot_sequence_at_end() { return false; }

int current_panel_number() { return 0; }
int current_page_number() { return 0; }
void select_subpanel(int, int) {}
void set_history_buttons(bool, bool) {}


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

#include "dynamics/relax.h"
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
    // Relaxation runs one step per idle call in modes 1 and 13.
    glutIdleFunc(mode == 1 ? relax_idle_func : mode == 13 ? relax_idle_step : nullptr);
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

// ---- Relaxation step services (quiet until their modules exist).
void draw_control_panel_if_idle_drawing() {}
void set_manipulate_mode(int) {}
bool camera_flying() { return false; }
void fly_step() {}
void run_step_constraint_hook() {}
void update_drag_target_window_position() {}
void run_lua_relax_hook(int) {}
void plugin_update_tick() {}
void openal_frame_update() {}
void scenery_forces() {}
void scenery_bounce() {}
void gravity_direction(double out[3]) {
    out[0] = 0;
    out[1] = -1;
    out[2] = 0;
}
void map_compute_if_on() {}
void graph_relax_step() {}
void rotors_tick_all() {}
void centre_knot_by_mass() {}
