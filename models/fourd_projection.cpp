// The 4-D rotation (three turns in coordinate planes composed into one
// matrix) and the four 4-D -> 3-D projections, each a point projection
// beside a depth projection that also gives the depth used for colouring.
#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "models/fourd.h"
#include "render/geometry_sink.h"

uint32_t axis_mask(int axis) { return axis >= 0 && axis < 4 ? 1u << (3 - axis) : 0; }

int mask_axis(uint32_t mask) {
    switch (mask) {
        case 8: return 0;
        case 4: return 1;
        case 2: return 2;
        case 1: return 3;
        default: return -1;
    }
}

void plane_rotation_matrix(double* out, uint32_t mask_a, uint32_t mask_b, double theta) {
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(out, identity, sizeof identity);
    const int a = mask_axis(mask_a), b = mask_axis(mask_b);
    if (params.Debug) message_printf("aa = %d, a = %d, bb = %d, b = %d\n", 1, a, 1, b);
    // A "plane" of one axis (or of no axis) turns nothing: writing both
    // diagonal entries of one axis would make a matrix that is no rotation.
    if (a < 0 || b < 0 || a == b) return;
    const double c = std::cos(theta), s = std::sin(theta);
    out[a * 4 + a] = c;
    out[b * 4 + b] = c;
    out[b * 4 + a] = s;    // row a, column b
    out[a * 4 + b] = -s;   // row b, column a
}

void matrix4_accumulate(const double* m) { mat4_product(spin4d.accumulator, spin4d.accumulator, m); }

static void plane_matrices(double m[3][16]) {
    for (int k = 0; k < 3; k++)
        plane_rotation_matrix(m[k], spin4d.plane[k][0], spin4d.plane[k][1], spin4d.theta[k]);
}

void compose_4d_rotation_software() {
    double m[3][16];
    plane_matrices(m);
    std::memcpy(spin4d.accumulator, m[2], sizeof m[2]);
    matrix4_accumulate(m[1]);
    matrix4_accumulate(m[0]);
    std::memcpy(spin4d.rotation, spin4d.accumulator, sizeof spin4d.rotation);
}

// The same product on the graphics library's model-view stack; the current
// matrix is left as it was.
void compose_4d_rotation_gl() {
    double m[3][16];
    plane_matrices(m);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(m[2]);
    glMultMatrixd(m[1]);
    glMultMatrixd(m[0]);
    glGetDoublev(GL_MODELVIEW_MATRIX, spin4d.rotation);
    glPopMatrix();
}

void compose_4d_rotation() {
    if (graphics_enabled() && sink_state.gl_ready) {
        make_view_current();
        compose_4d_rotation_gl();
    } else {
        compose_4d_rotation_software();
    }
}

static void rotate(double* p, const double* v) {
    const double* r = spin4d.rotation;
    for (int row = 0; row < 4; row++)
        p[row] = r[row] * v[0] + r[4 + row] * v[1] + r[8 + row] * v[2] + r[12 + row] * v[3];
}

void project_orthographic(double* out, const double* v) {
    double p[4];
    rotate(p, v);
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

void project_orthographic_depth(double* out, double* depth, const double* v) {
    double p[4];
    rotate(p, v);
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    *depth = p[3];
}

// A point at the eye's depth has no perspective image; it is drawn as if it
// lay a little in front of (or behind) the eye, never at infinity.
static constexpr double kLeastEyeGap = 1e-6;

static double perspective_factor(double d) {
    double gap = params.p4deye - d;
    if (std::fabs(gap) < kLeastEyeGap || std::isnan(gap)) gap = gap < 0 ? -kLeastEyeGap : kLeastEyeGap;
    return params.p4deye / gap;
}

void project_perspective(double* out, const double* v) {
    double p[4];
    rotate(p, v);
    const double f = perspective_factor(p[3]);
    for (int k = 0; k < 3; k++) out[k] = p[k] * f;
}

void project_perspective_depth(double* out, double* depth, const double* v) {
    double p[4];
    rotate(p, v);
    const double f = perspective_factor(p[3]);
    for (int k = 0; k < 3; k++) out[k] = p[k] * f;
    *depth = p[3];
}

static void hopf(double* out, const double* p) {
    const double a = p[0], b = p[1], c = p[2], d = p[3];
    out[0] = 2 * (a * b + c * d);
    out[1] = 2 * (a * d - b * c);
    out[2] = a * a + c * c - b * b - d * d;
}

void project_hopf(double* out, const double* v) {
    double p[4];
    rotate(p, v);
    hopf(out, p);
}

void project_hopf_depth(double* out, double* depth, const double* v) {
    double p[4];
    rotate(p, v);
    hopf(out, p);
    *depth = p[3];
}

// The depth is the rotated coordinate `4dsl` names: 0 x, 1 y, 2 z; any
// other value takes w, the depth of the other projections.
void project_test_depth(double* out, double* depth, const double* v) {
    double p[4];
    rotate(p, v);
    const double f = perspective_factor(p[3]);
    for (int k = 0; k < 3; k++) out[k] = p[k] * f;
    const int slot = params.p4dsl;
    *depth = slot >= 0 && slot <= 2 ? p[slot] : p[3];
}

void project_4d_to_3d(double* out, const double* point4) {
    if (!spin4d.point_projection) spin4d.point_projection = project_orthographic;
    spin4d.point_projection(out, point4);
}

void set_4d_projection(int mode, const char* word, int parse) {
    Spin4dState& s = spin4d;
    if (parse) {
        static const struct {
            const char* name;
            uint32_t mode;
        } names[] = {{"orthographic", kProjectOrthographic},
                     {"perspective", kProjectPerspective},
                     {"hopf", kProjectHopf},
                     {"test", kProjectTest}};
        uint32_t chosen = static_cast<uint32_t>(mode);
        for (const auto& n : names)
            if (abbrev_match(word, n.name)) {
                chosen = n.mode;
                break;
            }
        s.projection_mode = chosen;
    }
    if (s.announced) message_out("Current 4D --> 3D projection mode is ");
    switch (s.projection_mode) {
        case kProjectOrthographic:
            s.point_projection = project_orthographic;
            s.depth_projection = project_orthographic_depth;
            if (s.announced) message_out("orthographic.\n");
            break;
        case kProjectHopf:
            s.point_projection = project_hopf;
            s.depth_projection = project_hopf_depth;
            if (s.announced) message_out("the Hopf mapping.\n");
            break;
        case kProjectTest:
            s.point_projection = project_perspective;
            s.depth_projection = project_test_depth;
            if (s.announced) message_out("the test mapping.\n");
            break;
        default:
            // Any other value keeps its number and projects in perspective.
            s.point_projection = project_perspective;
            s.depth_projection = project_perspective_depth;
            if (s.announced)
                message_out("perspective.\n");
            else
                s.announced = 1;   // the start-up's own call stays silent
            break;
    }
    params.dirty = 1;
}

void apply_projection_mode() {
    if (spin4d.projection_mode == spin4d.applied_projection_mode && spin4d.point_projection) return;
    spin4d.applied_projection_mode = spin4d.projection_mode;
    set_4d_projection(static_cast<int>(spin4d.projection_mode), "", 1);
}

void set_4d_rotation_planes(int plane, int axis1, int axis2, int argument_count) {
    if (argument_count == 3) {
        auto bad_axis = [](int a) { return a < 0 || a >= 4; };
        if (plane < 0 || plane > 2 || bad_axis(axis1) || bad_axis(axis2) || axis1 == axis2) {
            message_out("Improper values.\n");
            return;
        }
        spin4d.plane[plane][0] = axis_mask(axis1);
        spin4d.plane[plane][1] = axis_mask(axis2);
    }
    const auto& p = spin4d.plane;
    message_printf("4d rotation planes set to (%d, %d), (%d, %d), (%d, %d).\n", mask_axis(p[0][0]),
                   mask_axis(p[0][1]), mask_axis(p[1][0]), mask_axis(p[1][1]), mask_axis(p[2][0]),
                   mask_axis(p[2][1]));
}
