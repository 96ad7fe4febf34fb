/*
 * Answers many of the program's service calls with constants or empty bodies, and does real work
 * for colours, tube distances, the main view and the control panel window. Colours travel as
 * packed integers with red in the lowest byte: the colour functions build them and the drawing
 * code unpacks the background from one. Each frame is drawn from the current parameters, so a
 * changed position or scale shows at the next draw. The window code returns early when graphics
 * are off, and expects the view window to exist before the set-up routines run. Creating the panel
 * makes it the current window, so that routine ends by handing the view back.
 */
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


bool check_for_dirt() { return false; }
std::string fraction_zoo_name(int, int) { return std::string(); }
void assign_background_colour(const char*) {}


void init_menus() {}

// Hands out a reference to one lasting integer, so callers change the flags by assigning to the
// result.
int& drawing_mode_flags() {
    static int flags = 0;
    return flags;
}

#include "core/util/numeric.h"
#include "model/arena.h"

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

int current_projection_crossings() { return 0; }
// 1 is the determinant of the unknot, which agrees with the zero crossings reported above.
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

// Compares each pair of cylinders once by brute force, so the time grows with the square of the
// bead count. Cylinder i runs from bead i to its successor. The result is 0 when no pair
// qualifies, the same as for cylinders that touch.
double min_cylinder_distance() {
    // Negative means no pair measured yet; a distance cannot be negative.
    double best = -1;
    const int32_t* next = arena.bead_next;
    for (int c = 0; c < arena.component_count; ++c) {
        const int end = last_cylinder_bead(c);
        for (int i = arena.components[c].first; i <= end; ++i)
            for (int c2 = c; c2 < arena.component_count; ++c2) {
                const int end2 = last_cylinder_bead(c2);
                // Within one component j starts after i, which avoids measuring a cylinder against
                // itself or a pair twice. In a closed ring of beads 0 to 3 just the pairs 0,2 and
                // 1,3 are measured.
                for (int j = c2 == c ? i + 1 : arena.components[c2].first; j <= end2; ++j) {
                    // Neighbours share a bead, so their distance of 0 would hide every other
                    // result. The second test catches the cylinder that closes a ring, whose
                    // successor is the first bead.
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

int max_curve_count() { return 60; }
int max_segment_count() { return 40; }

bool tangle_holder_uses_bead(int) { return false; }
void tangle_holders_after_bead_removal(int) {}
void tangle_holders_set_unused() {}

int dragged_bead = -1;

void compute_tube_twists(int, double) {}
void auto_colour_components(bool) {}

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
#include "core/messages.h"
#include "core/parameters.h"
#include "core/startup.h"
#include "ui/console.h"
#include "ui/camera.h"
#include "ui/interaction.h"
#include "ui/windows.h"

bool anaglyph_mode_on() { return anaglyph_flag != 0; }

// Multiplies the saturation of every colour that goes through hsv_to_rgb, including hsv:
// specifications; 1 leaves them as given.
double saturation_factor = 1.0;
int anaglyph_flag = 0;
double anaglyph_grey_left = 1.0, anaglyph_grey_right = 1.0, anaglyph_saturation = 0.29;

// Takes hue in degrees, saturation and value from 0 to 1, and returns an opaque packed colour.
// Null outputs are skipped. Bytes are truncated, so 0.5 gives 127, where parse_colour rounds to
// 128. Hue 120 at full saturation and value falls at the end of sector 1 with red almost 0, and
// packs to 0xFF00FF00.
uint32_t hsv_to_rgb(double* red, double* green, double* blue, double hue, double saturation,
                    double value) {
    double s = saturation * saturation_factor;
    double v = value < 0 ? 0 : value > 1 ? 1 : value;
    if (s > 1) s = 1;
    double r, g, b;
    if (s <= 0) {
        r = g = b = v;
    } else {
        // 7200 is twenty full turns, so the shift keeps the colour while making the sector index
        // non-negative for hues down to -7200. Hue -60 becomes 7140, sector 118, and 118 % 6 is 4,
        // the blue to magenta sector.
        double h = hue < 0 ? hue + 7200 : hue;
        double hh = h * 0.01666666;
        int i = static_cast<int>(hh);
        double f = hh - i;
        // Within a sector one channel stays at v and one at p, while the third falls along q or
        // rises along t as f goes from 0 to 1.
        double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (i % 6) {
            case 0: r = v; g = t; b = p; break;
            case 1: r = q; g = v; b = p; break;
            case 2: r = p; g = v; b = t; break;
            case 3: r = p; g = q; b = v; break;
            case 4: r = t; g = p; b = v; break;
            default: r = v; g = p; b = q; break;
        }
    }
    if (red) *red = r;
    if (green) *green = g;
    if (blue) *blue = b;
    return static_cast<uint32_t>(r * 255) | static_cast<uint32_t>(g * 255) << 8 |
           static_cast<uint32_t>(b * 255) << 16 | 0xFF000000u;
}

ColourFunction colour_function = hsv_to_rgb;

// Rounds halves away from zero: 0.5 gives 128 and -0.5 gives -128. The result is not limited to a
// byte.
static int round_byte(double x) { return static_cast<int>(x < 0 ? -std::floor(-x * 255 + 0.5) : std::floor(x * 255 + 0.5)); }

// Picks the notation from the first characters, then fills each non-null output. A bad
// specification is reported and returns 0 with the outputs untouched, so callers may preset them
// with a fallback.
int parse_colour(const char* spec, int* red, int* green, int* blue, int* alpha, double* red_real,
                 double* green_real, double* blue_real, double* alpha_real, uint32_t* packed) {
    static const struct { const char* name; int r, g, b; } kNames[] = {
        {"black", 0, 0, 0},       {"white", 255, 255, 255}, {"red", 255, 0, 0},
        {"green", 0, 255, 0},     {"blue", 0, 0, 255},      {"yellow", 255, 255, 0},
        {"cyan", 0, 255, 255},    {"magenta", 255, 0, 255}, {"grey", 190, 190, 190},
        {"gray", 190, 190, 190},  {"orange", 255, 165, 0},
    };
    // Opaque unless the notation carries its own alpha.
    double rr = 0, gg = 0, bb = 0, aa = 1;
    int ri = 0, gi = 0, bi = 0, ai = 255;
    // Dropping the 0 leads 0x forms to the hexadecimal branch; otherwise the leading digit would
    // send them to the decimal one.
    const char* text = spec[0] == '0' && spec[1] == 'x' ? spec + 1 : spec;
    size_t length = strlen(text);
    if (isdigit(static_cast<unsigned char>(text[0]))) {
        // A decimal number is a packed colour with red lowest: 16711680 is pure blue. Its fourth
        // byte is ignored and alpha stays 255.
        long n = atol(text);
        ri = n & 255; gi = (n >> 8) & 255; bi = (n >> 16) & 255;
        rr = ri / 255.0; gg = gi / 255.0; bb = bi / 255.0;
    } else if (text[0] == 'x' || text[0] == '#') {
        auto digit = [](char c) {
            return isdigit(static_cast<unsigned char>(c)) ? c - '0' : tolower(c) - 'a' + 10;
        };
        // Slots are alpha, then the three colour channels in written order. Three-channel forms
        // start filling at slot 1 and leave alpha at 255.
        int v[4] = {255, 0, 0, 0};
        // The length includes the leading character, so 4 and 5 mean single digits, 7 and 9 pairs.
        int pair = length == 7 || length == 9;
        int count = length == 5 || length == 9 ? 4 : 3;
        if (length != 4 && length != 5 && length != 7 && length != 9) {
            complain("!invalid colour specification");
            return 0;
        }
        const char* p = text + 1;
        for (int k = 4 - count; k < 4; k++) {
            // Multiplying by 17 repeats a single digit: 8 becomes 0x88, or 136, and f becomes 255.
            v[k] = pair ? digit(p[0]) * 16 + digit(p[1]) : digit(p[0]) * 17;
            p += pair ? 2 : 1;
        }
        ai = v[0];
        // The # form is written red first. The x form reads as a packed number, blue first, so
        // #ff0000 is red and 0xff0000 is blue.
        if (text[0] == '#') { ri = v[1]; gi = v[2]; bi = v[3]; }
        else { bi = v[1]; gi = v[2]; ri = v[3]; }
        rr = ri / 255.0; gg = gi / 255.0; bb = bi / 255.0; aa = ai / 255.0;
    } else if (length >= 9 && (text[3] == ':' || text[4] == ':')) {
        const char* numbers = text + (text[3] == ':' ? 4 : 5);
        double x[4] = {0, 0, 0, 1};
        // The a in rgba: stands at index 3 and calls for four numbers; other prefixes take three
        // and keep alpha at 1.
        bool quad = text[3] == 'a';
        int got = quad ? sscanf(numbers, "%lf/%lf/%lf/%lf", &x[0], &x[1], &x[2], &x[3])
                       : sscanf(numbers, "%lf/%lf/%lf", &x[0], &x[1], &x[2]);
        if (got != (quad ? 4 : 3)) {
            complain(quad ? "!invalid quad colour specification!"
                          : "!invalid triplet colour specification!");
            return 0;
        }
        if (strncmp(text, "rgb:", 4) == 0 || strncmp(text, "rgba:", 5) == 0) {
            rr = x[0]; gg = x[1]; bb = x[2]; aa = x[3];
        } else if (strncmp(text, "hsv:", 4) == 0) {
            hsv_to_rgb(&rr, &gg, &bb, x[0], x[1], x[2]);
        } else if (strncmp(text, "rgbi:", 5) == 0) {
            // rgbi: takes channels on the 0 to 255 scale and rounds them to whole steps first.
            rr = std::round(x[0]) / 255; gg = std::round(x[1]) / 255; bb = std::round(x[2]) / 255;
        } else {
            complainf("!invalid colour spec `%s', use one of: rgb:  hsv:  rgbi:  rgba:", spec);
            return 0;
        }
        ri = round_byte(rr); gi = round_byte(gg); bi = round_byte(bb); ai = round_byte(aa);
    } else {
        bool found = false;
        for (const auto& n : kNames) {
            if (strcasecmp(n.name, text) == 0) {
                ri = n.r; gi = n.g; bi = n.b;
                found = true;
            }
        }
        if (!found) {
            complainf("!unknown colour `%s'", spec);
            return 0;
        }
        rr = ri / 255.0; gg = gi / 255.0; bb = bi / 255.0;
    }
    if (red) *red = ri;
    if (green) *green = gi;
    if (blue) *blue = bi;
    if (alpha) *alpha = ai;
    if (red_real) *red_real = rr;
    if (green_real) *green_real = gg;
    if (blue_real) *blue_real = bb;
    if (alpha_real) *alpha_real = aa;
    // The masks keep a channel outside 0 to 255 from spilling into its neighbours' bytes.
    if (packed)
        *packed = static_cast<uint32_t>(ri & 255) | static_cast<uint32_t>(gi & 255) << 8 |
                  static_cast<uint32_t>(bi & 255) << 16 | static_cast<uint32_t>(ai & 255) << 24;
    return 1;
}

// Called by display_scene, when set, with the knot's transform already in force, so it draws in
// knot coordinates.
void (*scene_slot)() = nullptr;

// GLUT may be queried only after it is initialised, hence 0 without graphics.
int screen_width(int) { return graphics_enabled() ? glutGet(GLUT_SCREEN_WIDTH) : 0; }
int screen_height(int) { return graphics_enabled() ? glutGet(GLUT_SCREEN_HEIGHT) : 0; }

void set_tess_mode(int) {}
double image_magnification() { return 1.0; }

static void set_clear_colour(uint32_t c) {
    glClearColor((c & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, ((c >> 16) & 255) / 255.0f,
                 ((c >> 24) & 255) / 255.0f);
}

// OpenGL applies the last transform first: a point is scaled, then rotated, then moved. With scale
// 2, trx 3 and no rotation, x = 1 lands at 5.
void display_scene() {
    if (!params.Drawing || !graphics_enabled()) return;
    make_view_current();
    set_clear_colour(params.background);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The push and pop restore the camera's matrix; without them each frame's transform would pile
    // onto the last.
    glPushMatrix();
    glTranslated(params.trx, params.try_, params.trz);
    glMultMatrixd(knot_rotation_matrix());
    glScaled(params.scale, params.scale, params.scale);
    if (scene_slot) scene_slot();
    if (materials.silhouette) draw_silhouette();
    glPopMatrix();
    glutSwapBuffers();
}

void init_graphics() {
    if (!graphics_enabled()) return;
    // OpenGL state belongs to a context, so the view must be current before any of the settings
    // below.
    make_view_current();
    set_interaction_mode(0);
    glDrawBuffer(GL_BACK);
    blend_function("off", "", 1);
    depth_test(1);
    // The glScaled in display_scene also changes the length of normals; renormalising keeps the
    // lighting independent of the knot's size.
    glEnable(GL_NORMALIZE);
    camera_initial_setup();
    materials_build();
    lights_reset();
    set_clear_colour(params.background);
    glEnable(GL_CULL_FACE);
}

static void draw_panel_window() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

// The world rectangle stays fixed while the pixel size changes, so the contents stretch with the
// window. With 160 units over 344 pixels, a pixel is about 0.465 units. A zero size keeps the
// previous ratios and avoids a division by zero.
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

// Chooses a size from the screen, creates the window and fills record 1. The chosen reference
// width stands for 160 world units.
void init_control_panel(int preferred_x) {
    if (!graphics_enabled()) return;
    int sw = windows.screen_w, sh = windows.screen_h;
    int x, width, height, reference;
    if (sw == 1440 && sh == 900) {
        x = 813; width = 344; height = 663; reference = 344;
    } else if (sh > 776) {
        // Narrower screens shrink the panel in proportion: 1024 pixels give a width of 343 and a
        // height of 661.
        reference = sw >= 1283 ? 429 : sw * 429 / 1280;
        width = reference;
        height = reference * 827 / 429;
        x = std::min(sw - reference - 8, preferred_x);
    } else {
        x = 633; width = 283; height = 545; reference = 283;
    }
    // The cap leaves reference alone, so it crops the world rectangle and keeps the scale: 428 of
    // 429 pixels show about 159.6 units.
    if (width > 428 || height >= 826) {
        width = 428;
        height = 825;
    }
    // GLUT applies the display mode to windows created later, so the start-up mode is put back at
    // the end.
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(x, 15);
    glutInitWindowSize(width, height);
    WindowRecord& r = windows.records[1];
    // The new window becomes current, and the projection and callbacks below attach to it.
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
    // Keys typed over the panel go to the command window, without the pointer position.
    glutKeyboardFunc([](unsigned char key, int, int) { command_window_key(key); });
    glutSpecialFunc(special_key);
    glutCloseFunc(window_closed);
    // Fills the record at once, before GLUT delivers a reshape event; it needs the world rectangle
    // set above.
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

void run_function_key(int, int, int) {}

// The display command's immediate form draws the view now, whatever `Drawing`.
static void disp_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    // Saved because display_scene draws nothing while the flag is 0; the user's setting returns
    // afterwards.
    int drawing = params.Drawing;
    params.Drawing = 1;
    display_scene();
    // Waits until the drawing is complete, so the next command finds a finished picture.
    glFinish();
    params.Drawing = drawing;
}

// Start-up composes "colour init" before the colour module exists.
static void quiet_no_op_command(COMMAND_ARGS) {}

void register_placeholder_commands() {
    register_command("colour,color", quiet_no_op_command);
    register_command("disp,display", disp_command);
}

// ---- Relaxation step services (quiet until their modules exist).
void draw_control_panel_if_idle_drawing() {}
void set_manipulate_mode(int) {}
bool camera_flying() { return false; }
void fly_step() {}
void run_step_constraint_hook() {}
void update_drag_target_window_position() {}
void call_display_function() { display_scene(); }
void run_lua_relax_hook(int) {}
void plugin_update_tick() {}
void openal_frame_update() {}
void scenery_forces() {}
void scenery_bounce() {}
// Writes a unit vector along negative y; out must have room for three numbers.
void gravity_direction(double out[3]) {
    out[0] = 0;
    out[1] = -1;
    out[2] = 0;
}
void map_compute_if_on() {}
void graph_relax_step() {}
void rotors_tick_all() {}
