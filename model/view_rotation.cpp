/*
 * Keeps the orientation of the picture as a 4x4 matrix in view_rotation and changes it on command,
 * without touching the beads unless the rotation is baked into them. The matrix is stored by
 * columns, so row i, column c is element 4 * c + i. Typed angles go through turn, which applies
 * the angle unit, to turn_degrees, which multiplies the matrix; axis pairs and presets go through
 * set_axes to viewmatrix_set, which writes its rows. Changes made here end in rotation_changed,
 * which marks the view as changed.
 */
#include "model/view_rotation.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/transform.h"
#include "core/view_hooks.h"
#include "model/display_link.h"

ViewRotationState view_rotation;

static constexpr double kPi = 3.14159265358979323846;

// Right and up axes in the form set_axes reads: six choices for right times the four perpendicular
// to it. The position is the N of `rotate preset N', so 5 is `yz', and reordering would change
// what each number selects.
static const char* const kPresets[24] = {"xy", "xz", "xY", "xZ", "yx", "yz", "yX", "yZ",
                                         "zx", "zy", "zX", "zY", "Xy", "Xz", "XY", "XZ",
                                         "Yx", "Yz", "YX", "YZ", "Zx", "Zy", "ZX", "ZY"};

// Hands out the live matrix; a write through this pointer does not by itself mark the view as
// changed.
double* knot_rotation_matrix() { return view_rotation.knot_rotation; }

static double* rotation() { return view_rotation.knot_rotation; }

static void rotation_changed() {
    mark_view_changed();
    params.dirty = 1;
}

static void go_home() {
    std::memcpy(rotation(), view_rotation.home_rotation, sizeof view_rotation.home_rotation);
    rotation_changed();
}

// One turn by `degrees` (already in degrees) about the axis of the letter:
// x, y, z and r about the knot's own axes, i, j, k about the screen's.
static void turn_degrees(char letter, double degrees) {
    if (!graphics_enabled()) return;
    double axis[3] = {0, 0, 0};
    switch (letter) {
        case 'x': case 'i': axis[0] = 1; break;
        case 'y': case 'j': axis[1] = 1; break;
        case 'z': case 'k': axis[2] = 1; break;
        case 'r': random_unit_vec3(axis); break;
        default: return;
    }
    double m[16];
    mat4_rotation(m, degrees, axis);
    // Multiplying from the left turns after the present rotation, about the screen's axes; from
    // the right it turns before it, about the knot's own. The result overwrites one of the
    // operands, so mat4_product has to allow that.
    if (letter == 'i' || letter == 'j' || letter == 'k')
        mat4_product(rotation(), m, rotation());
    else
        mat4_product(rotation(), rotation(), m);
    rotation_changed();
}

// A turn by an angle the user typed, in the angle unit.
static void turn(char letter, double angle) {
    turn_degrees(letter, angle * transform_state.angle_unit);
}

bool parse_turn_fraction(const char* word, double* out) {
    int p = 0, q = 0, used = 0;
    // %n records where the second number ended, so trailing text as in `1/4x' is refused. Only a
    // good fraction writes *out: 1/4 gives 1 * 360.0 / 4 = 90, and -1/4 gives -90.
    if (sscanf(word, "%d/%d%n", &p, &q, &used) < 2 || word[used] != '\0') {
        complainf("!badly formed fraction `%s'", word);
        return false;
    }
    if (q == 0) {
        complainf("!denominator of 0 in `%s'", word);
        return false;
    }
    *out = p * 360.0 / q;
    return true;
}

static double row_length(const double* row) {
    return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
}

static void get_row(int i, double* row) {
    for (int c = 0; c < 3; c++) row[c] = rotation()[4 * c + i];
}

static void set_row(int i, const double* row) {
    for (int c = 0; c < 3; c++) rotation()[4 * c + i] = row[c];
}

void view_rotation_from_rows(const double a[3], const double b[3], const double c[3],
                             int compose) {
    const double* rows[3] = {a, b, c};
    // 0 replaces the three rows. Another value multiplies the present rotation from the right by
    // the transpose, which for orthonormal rows is the inverse, and so cancels a turn of the beads
    // by the same rows.
    if (compose == 0) {
        for (int i = 0; i < 3; i++) set_row(i, rows[i]);
    } else {
        double transpose[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        for (int j = 0; j < 3; j++)
            for (int r = 0; r < 3; r++) transpose[4 * j + r] = rows[j][r];
        mat4_product(rotation(), rotation(), transpose);
    }
    rotation_changed();
}

static void print_view_line() {
    char text[200];
    print_view_matrix(text, sizeof text);
    message_out(std::string("viewmatrix ") + text + "\n");
}

void print_view_matrix(char* buffer, int size) {
    const double* m = rotation();
    // Only the first two rows are written; for a rotation the third is their cross product, which
    // viewmatrix_set rebuilds from these six numbers.
    snprintf(buffer, size, "%f %f %f %f %f %f\n", m[0], m[4], m[8], m[1], m[5], m[9]);
}

// Euler angles of the rotation, degrees: about x, y and z.
static void euler_angles(double* x, double* y, double* z) {
    matrix_to_euler_degrees(x, y, z, rotation());
}

void viewmatrix_set(const char* word, int nargs, const double* values) {
    if (!std::strcmp(word, "euler") || !std::strcmp(word, "angles") || !std::strcmp(word, "test")) {
        double x, y, z;
        // Read before go_home overwrites the matrix; `test' then rebuilds the view from the three
        // angles alone, in the order z, y, x.
        euler_angles(&x, &y, &z);
        if (!std::strcmp(word, "test") && graphics_enabled()) {
            go_home();
            turn_degrees('z', z);
            turn_degrees('y', y);
            turn_degrees('x', x);
        }
        message_out("rotate norotate\n");
        message_printf("rotate z %f\n", z);
        message_printf("rotate y %f\n", y);
        message_printf("rotate x %f\n", x);
        return;
    }
    if (nargs == 0) {
        for (int i = 0; i < 3; i++) {
            double row[3];
            get_row(i, row);
            message_printf("%% %f %f %f\n", row[0], row[1], row[2]);
        }
        print_view_line();
    } else if (nargs == 1) {
        for (const char* line : {"param vscale", "param ccmode", "param hst", "param cradius",
                                 "param sradius", "param cradius", "mode ?"})
            execute_line(std::string(line));
        if (params.trx != 0 || params.try_ != 0 || params.trz != 0)
            execute_line(std::string("param tr"));
        else
            message_out("untran\n");
        print_view_line();
    } else if (nargs == 6) {
        const double* a = values;
        const double* b = values + 3;
        // w = a x b completes a right-handed set of rows: (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
        // a and b are stored as given, without scaling to unit length.
        double w[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
        set_row(0, a);
        set_row(1, b);
        set_row(2, w);
        if (params.verbose >= 3)
            message_printf("mag = (%f, %f, %f)\n", row_length(a), row_length(b), row_length(w));
        rotation_changed();
    } else {
        complain("!wrong number of arguments");
    }
}

// The axes form "RU": R points right on the screen, U up; upper case is the
// negative axis.
static void set_axes(const char* code) {
    double vectors[2][3] = {};
    for (int k = 0; k < 2; k++) {
        char c = code[k];
        int axis = (c >= 'x' && c <= 'z') ? c - 'x' : (c >= 'X' && c <= 'Z') ? c - 'X' : -1;
        if (axis < 0) {
            complainf(
                "!bad parameter %s, must be of form RU\n"
                "     where R and U are one of x y z X Y Z\n"
                "     R and U are right and up pointing axes, respectively\n"
                "     use upper case for negative axis",
                code);
            return;
        }
        // For `xZ' the rows become (1, 0, 0) and (0, 0, -1), and viewmatrix_set adds (0, 1, 0) as
        // the third.
        vectors[k][axis] = (c >= 'X' && c <= 'Z') ? -1 : 1;
    }
    // Setting bit 0x20 lowers an ASCII letter, so `xX' is caught as well as `xx'; parallel axes
    // would give a zero third row.
    if ((code[0] | 0x20) == (code[1] | 0x20)) {
        complain_printf("!axes must be perpendicular (%c and %c are parallel)", code[0], code[1]);
        return;
    }
    if (params.verbose >= 2)
        message_printf("%f %f %f   %f %f %f\n", vectors[0][0], vectors[0][1], vectors[0][2],
                       vectors[1][0], vectors[1][1], vectors[1][2]);
    const double six[6] = {vectors[0][0], vectors[0][1], vectors[0][2],
                           vectors[1][0], vectors[1][1], vectors[1][2]};
    viewmatrix_set("", 6, six);
}

static void preset_view(int nargs, int index) {
    if (nargs != 2) {
        message_out("usage: rotate preset N   (where 0 <= N <= 23)\n");
        return;
    }
    if (index < 0 || index > 23) {
        complainf_int("bad value of %d for preset index (should be from 0 to 23)", index);
        return;
    }
    set_axes(kPresets[index]);
    int a, b;
    // Picks two further presets, different from each other and from the chosen one, as examples
    // for the notice, which is shown once.
    do {
        a = random_int(0, 23);
        b = random_int(0, 23);
    } while (a == b || a == index || b == index);
    if (!view_rotation.preset_notice_shown) {
        view_rotation.preset_notice_shown = true;
        message_out("the `preset' option is deprecated, instead type something like:\n");
        message_printf("rotate %s\nrotate %s\nrotate %s       <--- what you just selected\n",
                       kPresets[a], kPresets[b], kPresets[index]);
    }
}

// Turns the beads by the rotation, so that the knot looks the same with the
// home orientation.
static void bake_rotation() {
    double rows[3][3];
    get_row(0, rows[0]);
    get_row(1, rows[1]);
    // Unit rows and a third from their cross product strip any scale from the matrix, so the beads
    // turn without being stretched. The length test avoids dividing by zero.
    for (int i = 0; i < 2; i++) {
        double len = row_length(rows[i]);
        if (len > 0)
            for (double& v : rows[i]) v /= len;
    }
    double* a = rows[0];
    double* b = rows[1];
    double w[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double len = row_length(w);
    for (int c = 0; c < 3; c++) rows[2][c] = len > 0 ? w[c] / len : 0.0;
    for (int i = 0; i < arena.bead_count; i++) {
        double* p = arena.bead_pos[i];
        double q[3];
        for (int r = 0; r < 3; r++) q[r] = rows[r][0] * p[0] + rows[r][1] * p[1] + rows[r][2] * p[2];
        std::memcpy(p, q, sizeof q);
    }
}

void rotate_view_named(const char* word, int nargs, double angle) {
    if (!std::strcmp(word, "norotate") || !std::strcmp(word, "home") ||
        !std::strcmp(word, "identity") || !std::strcmp(word, "unit")) {
        go_home();
    } else if (std::strlen(word) == 2 && nargs == 1) {
        set_axes(word);
    } else if (!std::strcmp(word, "preset")) {
        preset_view(nargs, nint(angle));
    } else if (std::strlen(word) == 1 && std::strchr("xyzijkr", word[0]) && nargs >= 2) {
        turn(word[0], angle);
    } else if (!std::strcmp(word, "fix")) {
        // go_home has to follow, or the view would apply the same turn again on top of the turned
        // beads; it also sets params.dirty for them.
        bake_rotation();
        go_home();
    } else {
        complainf("unknown option: %s", word);
    }
}

static void rotate_direction(int nargs, char (*words)[kWordSize], const double* rvals) {
    if (!graphics_enabled()) return;
    if (nargs <= 3) {
        message_out(
            "\nUsage: \n  rotate dir X Y Z [UP-AXIS]\n"
            "  where optional UP-AXIS is `x', `y' or `z' (default is y)\n"
            "  examples:\n    rotate dir 1 1 1\n    rotate dir -1 .7 1.4 x\n");
        return;
    }
    double d[3] = {rvals[1], rvals[2], rvals[3]};
    if (d[0] == 0 && d[1] == 0 && d[2] == 0) {
        complain("!null vector specified for view direction!");
        return;
    }
    char up = nargs >= 5 ? words[5][0] : 'y';
    int axis;
    if (up == 'x' || up == '0') axis = 0;
    else if (up == 'y' || up == '1') axis = 1;
    else if (up == 'z' || up == '2') axis = 2;
    else {
        complain_printf("!unknown axis `%c', use one of `x', `y' or 'z'", up);
        return;
    }
    const char letter = static_cast<char>('x' + axis);
    double a, b, h;
    // h is the part along the up axis, a and b the parts across it, ordered so that atan2(a, b) is
    // the heading about that axis.
    if (axis == 0) { a = d[2]; b = d[1]; h = d[0]; }
    else if (axis == 1) { a = d[0]; b = d[2]; h = d[1]; }
    else { a = d[1]; b = d[0]; h = d[2]; }
    if (params.verbose)
        message_printf("rotating view to direction (%f, %f, %f) with %c-axis up\n", d[0], d[1],
                       d[2], letter);
    go_home();
    double base = 0;
    // Stands the up axis upright on the screen when it is not y already; base makes up for the
    // heading that these turns add.
    if (axis == 0) {
        turn_degrees('z', 90);
        base = 90;
    } else if (axis == 2) {
        turn_degrees('x', -90);
        turn_degrees('z', 180);
        base = 90;
    }
    double tilt;
    // Straight along the up axis there is no heading to turn to, only a tilt of a quarter turn one
    // way or the other.
    if (a == 0 && b == 0) {
        tilt = h > 0 ? 90 : -90;
    } else {
        turn_degrees(letter, std::atan2(a, b) * (-180 / kPi) + base);
        // The tilt is 90 degrees minus the angle between d and the up axis. For (1, 1, 1) with y
        // up, the view turns by -45 about y and tilts by 90 - 54.74 = 35.26, which brings the
        // direction onto the screen's z axis.
        double len = row_length(d);
        tilt = std::acos(d[axis] / len) * (-180 / kPi) + 90;
    }
    turn_degrees('i', tilt);
}

static void rotate_command(COMMAND_ARGS) {
    if (nargs == 1 && !std::strcmp(words[1], "euler")) {
        double x, y, z;
        euler_angles(&x, &y, &z);
        message_printf("%f %f %f\n", z, y, x);
        return;
    }
    if (nargs == 3 && !(kinds[0] & kKindText) && !(kinds[1] & kKindText) &&
        !(kinds[2] & kKindText)) {
        // Starting from home makes the three angles absolute. They are given in the order z, y, x,
        // the same order in which `rotate euler' prints them.
        go_home();
        turn('z', rvals[0]);
        turn('y', rvals[1]);
        turn('x', rvals[2]);
        return;
    }
    for (int k = 1; k <= nargs; k++) {
        if (!std::strchr(words[k], '/')) continue;
        // Writes the fraction into rvals, so the branches below read it like a typed number. A
        // malformed one ends the command before the view changes.
        if (!parse_turn_fraction(words[k], &rvals[k - 1])) return;
        kinds[k - 1] = kKindReal;
    }
    const char* first = words[1];
    if (!std::strcmp(first, "incr")) {
        // rotate incr A B C N D: the fraction N/D of the way to (A, B, C).
        if (rvals[5] == 0) {
            complain("!illegal value of 0");
            return;
        }
        // Each call starts from home, so N/D is a position on the path and not an increment: 90 0
        // 0 1 3 at a unit of 1 degree turns z by 30.
        go_home();
        double f = rvals[4] / rvals[5];
        turn('z', rvals[1] * f);
        turn('y', rvals[2] * f);
        turn('x', rvals[3] * f);
    } else if (!std::strcmp(first, "inunits")) {
        rotate_by_units(first, words[2], ivals[2], words[3], nargs, rvals[1]);
    } else if (first[0] && abbrev_match(first, "dir")) {
        rotate_direction(nargs, words, rvals);
    } else {
        rotate_view_named(first, nargs, rvals[1]);
    }
}

static void untran_command(COMMAND_ARGS) {
    // Cleared before go_home, whose rotation_changed then marks the shift and the rotation
    // together.
    params.trx = params.try_ = params.trz = 0;
    go_home();
}

static void viewmatrix_command(COMMAND_ARGS) { viewmatrix_set(words[1], nargs, rvals); }

static void aug8_command(COMMAND_ARGS) { execute_line(std::string("date")); }

static void triv_command(COMMAND_ARGS) { message_printf("trivalent: %s!\n", words[1]); }

void register_view_rotation_commands() {
    register_command("rotate,rota,rot", rotate_command);
    register_command("untran,untransform", untran_command);
    register_command("viewmatrix", viewmatrix_command);
    register_command("aug8", aug8_command);
}

void register_trivalent_command() { register_command("triv,trivalent", triv_command); }
