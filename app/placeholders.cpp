#include "app/placeholders.h"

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


#include "core/util/numeric.h"
#include "model/arena.h"

bool shm_start() { return false; }
void set_notification_names(const char*, const char*) {}
void shm_close() {}
bool video_recording_active() { return false; }
void music_close() {}
void osc_stop() {}
void save_panel_memo() {}


int dna_draw_mode() { return 1; }
std::string sorvane_preference_lines() { return std::string(); }
void sorvane_apply_preference(const char*, int, int, double, double) {}

int current_projection_crossings() { return 0; }
int knot_determinant() { return 1; }
double current_energy() { return 0.0; }
bool relax_running() { return false; }
bool bounding_spheres_disjoint() { return true; }
bool bfacf_check() { return false; }
bool stereo_mode_on() { return false; }
bool split_screen_stereo_on() { return false; }
bool accumulation_buffer_in_use() { return false; }
bool idle_command_set() { return false; }

int current_panel_number() { return 0; }
int current_page_number() { return 0; }
void select_subpanel(int, int) {}
void set_history_buttons(bool, bool) {}


UtilitySphere utility_sphere;

#include "core/messages.h"
#include "core/util/segments.h"
#include "model/arena.h"

bool data_recorder_on() { return false; }
void data_set_double(char, double) {}

double min_cylinder_distance() {
    double best = -1;
    const int32_t* next = arena.bead_next;
    for (int c = 0; c < arena.component_count; ++c) {
        const int end = last_cylinder_bead(c);
        for (int i = arena.components[c].first; i <= end; ++i)
            for (int c2 = c; c2 < arena.component_count; ++c2) {
                const int end2 = last_cylinder_bead(c2);
                for (int j = c2 == c ? i + 1 : arena.components[c2].first; j <= end2; ++j) {
                    if (j == next[i] || i == next[j]) continue;
                    Vec3 pa, pb;
                    const double d = segment_distance(arena.bead_pos[i], arena.bead_pos[next[i]],
                                                      arena.bead_pos[j], arena.bead_pos[next[j]],
                                                      pa, pb);
                    if (best < 0 || d < best) best = d;
                }
            }
    }
    return best < 0 ? 0 : best;
}


void scenery_follow_recentre(const double*) {}
void scale_knot_to_size(int, double) {}
void project_beads_to_sphere(int, double) {}
bool crossing_info(int, int, double*, double*) { return false; }
int compute_linking_numbers() { return 0; }



#include <algorithm>

#include "core/util/vec3.h"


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
#include "ui/camera.h"
#include "ui/interaction.h"
#include "ui/windows.h"

bool anaglyph_mode_on() { return anaglyph_flag != 0; }

int anaglyph_flag = 0;
double anaglyph_grey_left = 1.0, anaglyph_grey_right = 1.0, anaglyph_saturation = 0.29;


void set_tess_mode(int) {}
double image_magnification() { return 1.0; }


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
