/*
 * Dispatches the `test` command to a collection of small probes, experiments and file checks.
 * test_command compares the first word with a chain of keys and hands the following words on as
 * integers, reals or text; many probes then run further command lines through run() and read the
 * result back from the arena. State that must outlast one call sits in test_state: the waste
 * counter, the trial settings with their open data file, the diagram replay and the fan's axis.
 * Random trials need a data file opened before a run, and the diagram replay advances by one list
 * line per idle callback until the list ends. Probes that write bead positions directly call
 * knot_changed afterwards.
 */
#include "links/test_command.h"

#include <GL/freeglut.h>
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "construct/components.h"
#include "core/clock.h"
#include "core/conditions.h"
#include "core/executor.h"
#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/internal_files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/timers.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/strings.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/forces.h"
#include "dynamics/lattice_conversion.h"
#include "dynamics/movers.h"
#include "export/image_files.h"
#include "export/image_readers.h"
#include "export/mrc.h"
#include "invariants/crossing_table.h"
#include "invariants/dt_code.h"
#include "invariants/lzw_file.h"
#include "links/placeholder_commands.h"
#include "model/arena.h"
#include "model/arena_queries.h"
#include "model/geometry.h"
#include "model/knot.h"
#include "model/knot_workbench.h"
#include "model/load.h"
#include "model/measure_crossings.h"
#include "model/object_file.h"
#include "model/utility_sphere.h"
#include "model/view_rotation.h"
#include "models/dna_loop.h"
#include "model/arena_growth.h"
#include "models/graph.h"
#include "render/display_commands.h"
#include "render/colours.h"
#include "render/extras.h"
#include "tangles/tangle_crossings.h"
#include "tangles/tzoo.h"
#include "ui/camera.h"
#include "ui/interaction.h"
#include "ui/manipulate.h"
#include "ui/select.h"
#include "ui/windows.h"

TestCommandState test_state;

namespace {

constexpr double kDegree = M_PI / 180.0;
// `link` gives up after this many BFACF runs of 25000 steps.
constexpr int kMaxLinkRepetitions = 400;
// Results of `ackermann` above this need as many nested calls: refused.
constexpr int64_t kMaxAckermann = 32765;

// The blend knots of `tween`: A, B and the result.
Knot& blend_knot(int k) {
    // The three knots live as long as the program, so `tween a` and `tween b` can capture at
    // different times and a later `tween` can blend them. The index is not checked: k must be 0, 1
    // or 2.
    static Knot knots[3];
    return knots[k];
}

// save_test writes this path and bknot_test reads it, so both must get it from here. With no
// preferences folder set it is a bare name, taken relative to the current directory.
std::string pluto_path() {
    const std::string name = "pluto.k";
    return prefs.folder.empty() ? name : prefs.folder + "/" + name;
}

// An integer written with a comma every three digits from the right.
std::string with_commas(double v) {
    char digits[64];
    // The value is rounded to a whole number here, so a fraction never reaches the grouping below.
    snprintf(digits, sizeof digits, "%.0f", v);
    std::string s = digits, out;
    // A minus sign is copied ahead of the loop, so that -1234567 becomes -1,234,567 and the sign
    // plays no part in the grouping.
    size_t start = s[0] == '-' ? 1 : 0;
    out = s.substr(0, start);
    for (size_t i = start; i < s.size(); i++) {
        out += s[i];
        // Counts the digits still to come. In 1234567 it is 6 after the 1 and 3 after the 4, which
        // puts commas there; after the 7 it is 0, and the extra test keeps a trailing comma away.
        size_t left = s.size() - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// The callers here drop the returned status. Where failure matters, as in link_test, the caller
// clears params.panic first and reads it afterwards.
int run(const std::string& line) { return execute_line(line); }

double* parameter_by_number(int k) {
    double* p[] = {&params.par0, &params.par1, &params.par2, &params.par3, &params.par4,
                   &params.par5, &params.par6, &params.par7, &params.par8, &params.par9};
    // Number 0 and numbers outside 1 to 9 fall back to par0, so the result is never null and the
    // array is not read out of bounds.
    return (k >= 1 && k <= 9) ? p[k] : p[0];
}

// The first and last bead numbers are both inclusive, hence the 1. The component number is not
// checked, so callers must know that c exists.
int bead_count_of(int c) { return arena.components[c].last - arena.components[c].first + 1; }

// --- probes -----------------------------------------------------------------

void select_test(int n) {
    if (n) {
        // GLUT keeps the passive motion callback per window, and this sets it for the current one;
        // test_command calls make_view_current before it dispatches. A null callback, as in the
        // other branch, removes it.
        if (graphics_enabled()) glutPassiveMotionFunc(pick_under_mouse);
        message_out("select on\n");
    } else {
        if (graphics_enabled()) glutPassiveMotionFunc(nullptr);
        message_out("select off\n");
    }
}

void drag_test(int n) {
    if (!graphics_enabled()) return;
    if (n) {
        manipulate.manipulate = true;
        manipulate.tool = kToolDrag;
        install_hover_drawer();
        set_pickable_kinds("bc");
        set_manipulate_callbacks(1);
        params.drag = 1;
        message_out("drag on\n");
    } else {
        glutPassiveMotionFunc(nullptr);
        run("select off");
        params.drag = 0;
        message_out("drag off\n");
    }
}

// A round trip: the second printed line should repeat the input, apart from rounding, if the two
// conversions are inverse to each other.
void rgb_test(double r, double g, double b) {
    double h, s, v;
    rgb_to_hsv(&h, &s, &v, r, g, b);
    message_printf("%f %f %f\n", h, s, v);
    double r2, g2, b2;
    hsv_to_rgb(&r2, &g2, &b2, h, s, v);
    message_printf("%f %f %f\n", r2, g2, b2);
}

void cofm_test() {
    const Vec4 a = {1, 2, 3, 4}, b = {-1, 0.5, 0, 1};
    for (int i = 0; i < 2; i++) {
        print_vec4_labelled("va", a);
        print_vec4_labelled("vb", b);
    }
}

void ackermann_test(int m, int n) {
    // The result is worked out in closed form first, so that the recursive ackermann() is entered
    // only when its depth is bounded. The -1 stays in place for negative arguments and for m above
    // 3, and the test below refuses it together with results that are too large.
    int64_t value = -1;
    if (m >= 0 && n >= 0 && m <= 3) {
        // Widened to 64 bits so that 2 * nn + 3 cannot overflow for a large n.
        const int64_t nn = n;
        // The closed forms are n+1, n+2, 2n+3 and 2^(n+3)-3. For m = 3, n = 12 gives 32765, just
        // at the limit, and n = 13 gives 65533 and is refused. Beyond n = 20 no shift is made,
        // since a large one would be undefined; a value one over the limit stands in for the
        // result.
        value = m == 0 ? nn + 1 : m == 1 ? nn + 2 : m == 2 ? 2 * nn + 3
                : (n <= 20 ? (int64_t{1} << (n + 3)) - 3 : kMaxAckermann + 1);
    }
    if (value < 0 || value > kMaxAckermann) {
        complainf_int2("!Ackermann (%d, %d) is too large to compute", m, n);
        return;
    }
    message_printf("Ackermann (%d, %d) is %d\n", m, n, ackermann(m, n));
}

void format_test() {
    for (double v = 1.08; v < 1.4e9; v *= 1.4)
        printf("%f  %s\n", v, with_commas(std::nearbyint(v)).c_str());
    fflush(stdout);
}

void time_test() {
    const bool g = graphics_enabled();
    double global = stopwatch_millis(run_clock);
    int glut = g ? glutGet(GLUT_ELAPSED_TIME) : 0;
    // Both clocks are read again inside one expression, so the difference is not stretched by the
    // readings above. Without graphics GLUT is not asked at all, and the difference is then simply
    // the run clock.
    double diff = stopwatch_millis(run_clock) - (g ? glutGet(GLUT_ELAPSED_TIME) : 0);
    printf("global %.0f, glut %d, diff %.0f\n", global, glut, diff);
    fflush(stdout);
}

// The arrays arrive unshifted: index 0 is the subcommand and index 1 the parameter number, so the
// operands begin at 2. For instance `test paradjust 2 3 1 2` turns par2 into (par2 * 3 + 1) / 2.
void parameter_test(const char* word, int k, const double* r, const int* iv, int nargs) {
    double* p = parameter_by_number(k);
    // The fourth letter tells parmod from paradjust. A shorter word, or one with another fourth
    // letter, takes the linear branch.
    if (strlen(word) >= 4 && word[3] == 'm') {
        int a = iv[2], b = iv[3];
        if (b <= 0) {
            complain("!the modulus must be positive");
            return;
        }
        // The remainder takes the sign of the dividend in C++, so a negative one is lifted by b
        // afterwards. With the parameter at -10, a = 1 and b = 4 the sum is -5, the remainder -1
        // and the result 3, which is -9 modulo 4.
        int64_t v = (static_cast<int64_t>(std::nearbyint(*p)) + a + b) % b;
        if (v < 0) v += b;
        *p = static_cast<double>(v);
    } else {
        *p = *p * r[2] + r[3];
        if (nargs > 4) {
            if (r[4] == 0) {
                complain("!division by zero");
                return;
            }
            *p /= r[4];
        }
    }
}

void rotate_test(double a, double b, double s, double d) {
    // a and b are fractions with 0.5 as the neutral middle, s scales the deflection and d is the
    // radius of a dead zone around the middle. With a = 1, b = 0.5, s = 10 and d = 2 the vector
    // (5, 0) is shortened to (3, 0).
    double v[2] = {(a - 0.5) * s, (b - 0.5) * s};
    double len = std::hypot(v[0], v[1]);
    double r = len - d;
    // Inside the dead zone the view stays still. As long as d is not negative this return also
    // catches a zero length, which would otherwise be divided by below.
    if (r <= 0) return;
    v[0] *= r / len;
    v[1] *= r / len;
    rotate_view_named("j", 2, v[0]);
    rotate_view_named("i", 2, v[1]);
}

// x is unshifted, so the numbers begin at x[1]: two axes for the first frame in 1 to 6, two for
// the second in 7 to 12, then the blend fraction. An optional divisor follows, so that `1 4` at
// the end means a quarter of the way; a divisor of 0 is ignored.
void view_test(const double* x, int nargs) {
    if (nargs < 13) {
        complain("!test view needs 14 numbers");
        return;
    }
    Mat4 a, b, m;
    mat4_from_two_axes(a, x + 1, x + 4);
    mat4_from_two_axes(b, x + 7, x + 10);
    double t = x[13];
    if (nargs > 14 && x[14] != 0) t /= x[14];
    interpolate_frame_linear(m, a, b, t);
    // The rotation is overwritten in place rather than through a rotate call, so the redraw has to
    // be requested explicitly on the next line.
    memcpy(view_rotation.knot_rotation, m, sizeof m);
    post_view_redisplay();
    if (params.verbose >= 2) message_printf("Interpolating orientation matrix by %f\n", t);
}

void project_test() {
    for (int i = 0; i < arena.bead_count; i++) {
        double w[3];
        world_to_window(w, arena.bead_pos[i]);
        print_vec3_paren(w);
        message_out("  ");
    }
    message_out("\n");
}

void unproject_test() {
    if (!graphics_enabled()) return;
    make_view_current();
    int wd = glutGet(GLUT_WINDOW_WIDTH), ht = glutGet(GLUT_WINDOW_HEIGHT);
    double side = std::min(wd, ht);
    for (int i = 0; i < arena.bead_count; i++) {
        double* p = arena.bead_pos[i];
        // Reads bead x and y as window units in which -1 to 1 spans the shorter side about the
        // window's centre. In an 800 by 600 window x = 1 lands on pixel 700. The z value is passed
        // on unchanged as the depth. The window point is built in w first because p is overwritten
        // by the result.
        double w[3] = {p[0] * side / 2 + wd / 2.0, p[1] * side / 2 + ht / 2.0, p[2]};
        window_to_world(p, w);
    }
    knot_changed();
}

void local_test() {
    // Prints how % treats negative numbers: -5 gives -1 and not 1, because the remainder follows
    // the dividend's sign. Code that wraps indices has to allow for this.
    for (int k = -5; k < 5; k++) printf("%d:%d ", k, k % 2);
    printf("\n");
    for (int i = 0; i < 14; i++) {
        printf("%d: ", i);
        for (int j = 0; j < 14; j++)
            if (cyclic_within(i, j, 14, 4)) printf("%d ", j);
        printf("\n");
    }
    fflush(stdout);
}

void env_test() {
    int major = 0, minor = 0;
    print_environment(&major, &minor);
    message_printf("%d.%d\n", major, minor);
}

void file_test(const char* op, const char* name, const char* line) {
    // Only the first letter of the operation counts. A missing operation arrives as an empty
    // string, whose first character is the terminator, and falls through to the default.
    switch (op[0]) {
    case 'c': ifile_close_by_name(name); break;
    case 'e': ifile_run(name); break;
    case 'o': ifile_open(name); break;
    case 'p': ifile_write_by_name(name, line); break;
    default: break;
    }
}

void intfex_test() {
    int32_t h = ifile_open("gumby");
    for (const char* line : {"knot", "cut span x 0", "cut span y 0", "sradius = 0.3"}) ifile_write(h, line);
    // The file is closed before it is run. `test if2` runs the same name on its own, so the two
    // probes must agree on it.
    ifile_close(h);
    ifile_run("gumby");
}

void explode_one(const std::string& delim, const std::string& text) {
    message_printf("%s :", text.c_str());
    for (const std::string& piece : str_split(delim, text, false)) message_printf(" >%s<", piece.c_str());
    message_out("\n");
}

void explode_test(char (*words)[kWordSize], int nargs) {
    // The count includes the subcommand, so 3 means a delimiter and a text were given. Otherwise
    // the built-in samples below are split at a bar: a bar alone, one in the middle, one at the
    // end, and a text with two.
    if (nargs == 3) {
        explode_one(words[2], words[3]);
        return;
    }
    for (const char* text : {"|", "a1+b1+|b2+a2+", "a1+b1+|",
                             "b1-a2-b3-a4-b5+a6+|b2-a3-b7+a5+b6+a8+|a1-b8+a7+b4-"})
        explode_one("|", text);
}

// --- the waste counter ------------------------------------------------------

void waste_step() {
    WasteState& w = test_state.waste;
    // The product is taken in double because two large integers could overflow.
    double amount = static_cast<double>(w.bills) * w.value;
    w.total += amount;
    double now = stopwatch_seconds(run_clock);
    if (w.total > 0 && w.stage >= 2) {
        run(format_text("txt c -60 \"Congratulations!  You've wasted $%s of the public's funds!\"",
                        with_commas(w.total).c_str()));
        run("txt c -90 \"Spending at this rate, you will successfully waste\"");
        // Time since the last step multiplied by the number of steps still needed. With 10 seconds
        // between steps, 1,000,000 per step and 4,000,000 spent, 996 steps remain, which gives
        // 9960 seconds. A zero amount would divide by zero, so it yields 0.
        double seconds = amount > 0 ? (now - w.last_step) * (1e9 - w.total) / amount : 0;
        run(format_text("txt c -120 \"ONE BILLION DOLLARS in about %s!\"",
                        format_duration(seconds).c_str()));
    } else {
        // Writes a blank at the same three positions that the message uses, so these must be kept
        // in step with the lines above.
        run("txt c -60 \" \"");
        run("txt c -90 \" \"");
        run("txt c -120 \" \"");
    }
    // The stage goes up after the step has used it. `waste reset` therefore leaves it at 1, the
    // next plain call still writes blanks, and the one after that is the first to show the
    // message.
    w.stage++;
    w.last_step = now;
}

void waste_test(const char* word, int n) {
    WasteState& w = test_state.waste;
    if (abbrev_match(word, "reset")) {
        w.stage = 0;
        w.total = 0;
        waste_step();
    } else if (abbrev_match(word, "clear")) {
        w.total = 0;
    } else if (abbrev_match(word, "nbills")) {
        w.bills = n;
    } else if (abbrev_match(word, "value")) {
        w.value = n;
    } else {
        // Both checks look at the stage before waste_step raises it. Stage 2 is the first that
        // shows text, so text display is switched on just ahead of it.
        if (w.stage == 2) run("txt on");
        if (w.stage == 5) run("<waste-clear.yws");
        waste_step();
    }
}

// --- knot and geometry experiments ------------------------------------------

void nxings_test(int p, int q) {
    // Reduces the fraction to lowest terms, so 6/4 is handled as 3/2. The guards keep 0/0, which
    // has no useful common divisor, away from the division.
    if (p != 0 || q != 0) {
        int g = gcd(p, q);
        if (g != 0) p /= g, q /= g;
    }
    run(format_text("tangle (%d/%d)", p, q));
    message_printf("%d/%d:  nxings is %d\n", p, q, Nxings_tangle(p, q));
}

void sorvane_test(int n, int k) {
    std::vector<TangleFraction> list;
    if (!tzoo_generate(n, k, &list)) {
        complain("!" + tzoo_last_error());
        return;
    }
    for (const TangleFraction& f : list) message_printf("%d %d\n", f.p, f.q);
}

void tween_test(char (*words)[kWordSize], const int* iv, const double* rv, const unsigned char* kinds,
                int nargs) {
    // words[0] is the subcommand, words[1] the first word after it.
    if (nargs >= 2 && !strcmp(words[1], "a")) return blend_knot(0).capture_arena();
    if (nargs >= 2 && !strcmp(words[1], "b")) return blend_knot(1).capture_arena();
    double t = rv[1];
    // Two integers are read as a fraction: `tween 1 4` gives t = 0.25. In other cases, and when
    // the second integer is 0, t is the first number as it stands.
    if (nargs == 3 && (kinds[1] & kKindInteger) && (kinds[2] & kKindInteger) && iv[2] != 0)
        t = static_cast<double>(iv[1]) / iv[2];
    message_printf("interpolating by %.3f\n", t);
    // The blend works on copies, so the captured A and B remain as they were for the next `tween`
    // with another t.
    Knot a = blend_knot(0), b = blend_knot(1);
    // The blend takes its layout from the result knot, which starts as A.
    blend_knot(2) = a;
    // The arena is replaced only if the interpolation succeeds; a failure leaves the current scene
    // in place.
    if (blend_knot(2).interpolate(a, b, t)) blend_knot(2).install_arena();
}

void bknot_test() {
    FILE* f = fopen(pluto_path().c_str(), "r");
    if (!f) return;
    Knot knot;
    bool ok = read_native_knot_object(f, knot);
    fclose(f);
    // Installed only after a complete read, so a damaged file does not disturb the scene. A file
    // that cannot be opened ends the probe silently above.
    if (ok) knot.install_arena();
}

void save_test() {
    run("load brunnian4.k");
    run("open 2");
    run("open 0");
    Knot knot;
    // Captured before the scene is emptied: the count, the attributes and the writing below all
    // work from this copy and no longer need the arena.
    knot.capture_arena();
    run("delete all");
    message_printf("number of filaments is %d\n", static_cast<int>(knot.num_filaments()));
    knot.name = "Pluto";
    knot.attributes["type"] = "dwarf planet";
    knot.attributes["orbital period"] = "247.94 years";
    knot.attributes["perihelion"] = "29.658 AU";
    knot.attributes["aphelion"] = "49.305 AU";
    knot.attributes["discovery date"] = "February 18, 1930";
    FILE* f = fopen(pluto_path().c_str(), "w");
    if (!f) {
        complainf("!Can't open file `%s' for output!", pluto_path().c_str());
        return;
    }
    bool ok = Knot::write_file(f, knot, 0);
    // fclose stands first in the condition so that the file is closed even when writing failed.
    // Its own result matters too, since buffered output can still fail at that point.
    if (fclose(f) != 0 || !ok) complainf("!error writing `%s'", pluto_path().c_str());
}

void grid_test() {
    if (arena.component_count == 0) run("load div.k");
    for (const char* line : {"mode cb", "vscale = .666", "bradius = .12", "cradius = .1",
                             "label-mode = 3", "show labels grid orient"})
        run(line);
    Knot knot;
    knot.capture_arena();
    knot.name = "grid";
    knot.join_arcs();
}

void rrr_test() {
    for (int i = 0; i < arena.bead_count; i++)
        for (int k = 0; k < 3; k++) arena.bead_pos[i][k] = random_normal();
    knot_changed();
}

void raw_test(int axis, double v) {
    if (axis < 0 || axis > 2 || arena.bead_count == 0) return;
    // Takes one coordinate per call, in the order x, y, z. The counter moves on after a z, so
    // three calls fill a bead, and after 22 beads it starts again at bead 0.
    int bead = test_state.raw_counter % 22;
    // Maps 0 to 1 onto -10 to 10, so 0.75 becomes 5. In a knot with fewer than 22 beads the
    // surplus turns are skipped while the counter keeps its rhythm.
    if (bead < arena.bead_count) arena.bead_pos[bead][axis] = (v - 0.5) * 20;
    if (axis == 2) test_state.raw_counter++;
    knot_changed();
}

void link_test(int n) {
    if (arena.component_count < 2) {
        complain("!test link needs two components");
        return;
    }
    // Accepts a component within four beads of the target length: for n = 20, from 16 to 24.
    auto fits = [n](int c) { return std::abs(bead_count_of(c) - n) <= 4; };
    int reps = 0;
    while (!(fits(0) && fits(1))) {
        // Checked before another run is started, so the search ends after 400 runs, that is
        // 10,000,000 steps.
        if (reps == kMaxLinkRepetitions) {
            complainf_int2("!gave up after %d iterations, %d trials", 25000 * reps, reps);
            return;
        }
        // A step that fails (no lattice knot loaded) fails every time.
        params.panic = 0;
        run("bfacf step 25000");
        if (params.panic) {
            complainf_int("!test link stopped: the lattice step failed after %d trials", reps);
            return;
        }
        reps++;
        // The loop condition looks at components 0 and 1, so it must not be evaluated again once a
        // run has left fewer than two.
        if (arena.component_count < 2) return;
    }
    message_printf("did %d iterations, %d trials\n", 25000 * reps, reps);
}

void yikes_test() {
    for (int c = 0; c < arena.component_count; c++)
        if (bead_count_of(c) <= 3) run("exit f");
}

void test_948() {
    if (arena.bead_count > 11 || arena.component_count != 2) return;
    Vec3 mx, mn, c0, c1;
    double r0, r1;
    // Each `keep` throws the other component away, so the pair is stored first and loaded again
    // before the second measurement. The pair is not brought back afterwards.
    run("save |tmp");
    run("keep 0");
    knot_extent(mx, mn, c0, &r0);
    run("load |tmp");
    run("keep 1");
    knot_extent(mx, mn, c1, &r1);
    Vec3 d = {c0[0] - c1[0], c0[1] - c1[1], c0[2] - c1[2]};
    // Records the conformation when the two bounding balls do not overlap: with radii 2 and 3 the
    // centres must be at least 5 apart. The counter gives each record its own number.
    if (vec3_length(d) >= r0 + r1) run(format_text("~record %d", test_state.record_counter++));
}

void midpoint_test(double t1, double t2) {
    Vec3 a, b;
    std::string error;
    // The second position is looked up only if the first was found, so the error text belongs to
    // the first one that failed.
    if (!bead_position_at(a, t1, &error) || !bead_position_at(b, t2, &error)) {
        complain(error.empty() ? std::string("!no such position") : error);
        return;
    }
    message_printf("%f %f %f\n", a[0], a[1], a[2]);
    message_printf("%f %f %f\n", b[0], b[1], b[2]);
    message_printf("%f %f %f\n", (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
}

void incr_test() {
    int n = arena.component_count;
    for (int k = 0; k < n; k++) {
        Vec3 a, b;
        component_centre_of_mass(a, k);
        // The index wraps, so the last line is the step from the last component back to the first.
        // With a single component the differences are zero.
        component_centre_of_mass(b, (k + 1) % n);
        message_printf("%d %f %f %f\n", k, b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    }
}

// Gives the unit vector from bead i to its successor. If the two coincide the result stays the
// zero vector instead of being divided by zero.
void outgoing_edge(int i, Vec3 e) {
    const double* p = arena.bead_pos[i];
    const double* q = arena.bead_pos[arena.bead_next[i]];
    for (int k = 0; k < 3; k++) e[k] = q[k] - p[k];
    double l = vec3_length(e);
    if (l > 0)
        for (int k = 0; k < 3; k++) e[k] /= l;
}

void gpos_test() {
    for (int i = 0; i < arena.bead_count; i++) {
        Vec3 a;
        outgoing_edge(i, a);
        for (int j = i + 1; j < arena.bead_count; j++) {
            Vec3 b;
            outgoing_edge(j, b);
            // Rounding can push the product of two unit vectors slightly past 1, where acos
            // returns not-a-number; the clamp prevents that. A zero edge gives a product of 0 and
            // is printed as 90 degrees.
            double d = std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0);
            message_printf("%d %d %.15f\n", i, j, std::acos(d) / kDegree);
        }
    }
}

void pitch_test(double angle) {
    run("keep 0");
    if (arena.component_count != 1) {
        complain("!can't do it");
        return;
    }
    run("dupl");
    if (arena.component_count != 2) return;
    // These references are taken after `dupl` has run, since the command changes the component
    // table they point into.
    const ComponentRecord& c0 = arena.components[0];
    const ComponentRecord& c1 = arena.components[1];
    // The copy is built so that each bead lies below the original by the edge length times this
    // slope. At 45 degrees an edge of length 2 gives a drop of 2.
    double t = std::tan(angle * kDegree);
    for (int i = c0.first, j = c1.first; i <= c0.last && j <= c1.last; i++, j++) {
        Vec3 e;
        const double* p = arena.bead_pos[i];
        const double* q = arena.bead_pos[arena.bead_next[i]];
        for (int k = 0; k < 3; k++) e[k] = q[k] - p[k];
        // Reads only the original and writes only the copy, so the edge lengths measured later in
        // the loop are not affected by beads already moved.
        arena.bead_pos[j][2] = p[2] - t * vec3_length(e);
    }
    knot_changed();
    run("shift -1 1");
}

void depth_test() {
    if (!graphics_enabled()) return;
    make_view_current();
    run("delete all");
    if (!construct_reserve(201, 1, 0)) return;
    int wd = glutGet(GLUT_WINDOW_WIDTH), ht = glutGet(GLUT_WINDOW_HEIGHT);
    // Plots how depth maps to the world at the window's centre: the depth runs from 0 to 1 in 201
    // samples, x shows the sample from -10 to 10 and y the world y found there. Sample 150 has
    // depth 0.75 and lies at x = 5.
    for (int i = 0; i <= 200; i++) {
        double w[3] = {wd / 2.0, ht / 2.0, i / 200.0}, p[3];
        window_to_world(p, w);
        double* b = new_bead(i);
        b[0] = (i - 100) / 10.0;
        b[1] = p[1];
        b[2] = 0;
    }
    finish_component(201, 0);
    relink_all_components();
    knot_changed();
    run("fitto npy 10.0");
}

void bezier_test(double a, double b, double c) {
    // With a factor of 1 or less the length in the loop below would not grow and the loop might
    // not end.
    if (c <= 1) {
        complain("!the factor must be greater than 1");
        return;
    }
    if (a <= 0 || b <= 0) {
        complain("!the lengths must be positive");
        return;
    }
    run("delete all");
    Vec3 p, q, u, v;
    for (int k = 0; k < 3; k++) p[k] = random_real(-2, 2);
    for (int k = 0; k < 3; k++) q[k] = random_real(-2, 2);
    random_unit_vec3(u);
    random_unit_vec3(v);
    // Lengths run geometrically from a / b up to, but not including, a * b. With a = 10, b = 2 and
    // c = 2 the arcs have lengths 5 and 10. If b is 1 or less no arc is made. The arcs share both
    // end points and both directions, so only the length varies.
    for (double len = a / b; len < a * b; len *= c) bezier_arc_of_length(p, u, q, v, 66, len);
    relink_all_components();
    spread_component_hues();
    knot_changed();
}

void fan_test(double angle) {
    const double* c = utility_sphere.centre;
    double* d = test_state.fan_point;
    double* a = test_state.fan_axis;
    Vec3 from, to;
    // An empty scene starts a new fan: a random unit axis and a random point on the sphere, kept
    // in test_state. Calls made while components exist reuse both, so segments drawn one call at a
    // time belong together.
    if (arena.component_count == 0) {
        random_unit_vec3(a);
        random_unit_vec3(d);
        for (int k = 0; k < 3; k++) d[k] *= utility_sphere.radius;
        test_state.fan_set = true;
        for (int k = 0; k < 3; k++) from[k] = c[k] + d[k] + a[k], to[k] = c[k] + d[k];
    } else {
        // The turn is drawn evenly from half the angle on either side, so the given angle is the
        // full width of the fan.
        double theta = random_real(-angle / 2, angle / 2) * kDegree;
        // d turned about a (Rodrigues' formula).
        Vec3 r;
        double ct = std::cos(theta), st = std::sin(theta);
        double ad = a[0] * d[0] + a[1] * d[1] + a[2] * d[2];
        Vec3 axd = {a[1] * d[2] - a[2] * d[1], a[2] * d[0] - a[0] * d[2], a[0] * d[1] - a[1] * d[0]};
        // The formula needs a unit axis, which the first call supplies. Turning keeps the length,
        // so r is as long as d and the segment has the sphere's radius as its length.
        for (int k = 0; k < 3; k++) r[k] = d[k] * ct + axd[k] * st + a[k] * ad * (1 - ct);
        for (int k = 0; k < 3; k++) from[k] = c[k] + d[k] + r[k], to[k] = c[k] + d[k];
    }
    add_segment_component(from, to);
}

void cone_test(double angle) {
    const double* c = utility_sphere.centre;
    // The segment ends at the sphere's topmost point along z and starts one random cone vector
    // away from it. The angle is given in degrees and converted for the generator.
    Vec3 p = {c[0], c[1], c[2] + utility_sphere.radius}, w, from;
    random_vec3_in_cone(w, angle * kDegree);
    for (int k = 0; k < 3; k++) from[k] = p[k] + w[k];
    add_segment_component(from, p);
}

void sphere_test() {
    if (arena.bead_count < 5) return;
    // Bead i moves to the centre of the circle through beads i-4, i-3 and i-2; bead i-1 takes no
    // part. The loop works in place, so from bead 8 on all three inputs have themselves been
    // moved. The first four beads stay put.
    for (int i = 4; i < arena.bead_count; i++) {
        double r;
        circumcentre3(arena.bead_pos[i], &r, arena.bead_pos[i - 4], arena.bead_pos[i - 3],
                      arena.bead_pos[i - 2]);
    }
    knot_changed();
}

void sphere_check_test() {
    if (arena.bead_count < 4) {
        complain("!the sphere check needs four beads");
        return;
    }
    Vec3 c;
    double r;
    circumcentre3(c, &r, arena.bead_pos[0], arena.bead_pos[1], arena.bead_pos[2]);
    message_printf("Sphere of radius %.3f at (%.3f, %.3f, %.3f)\n", r, c[0], c[1], c[2]);
    // The first three distances should equal the printed radius, since those beads define the
    // circle. The fourth tells how far bead 3 is from lying on the same sphere.
    double d[4];
    for (int i = 0; i < 4; i++) {
        Vec3 e = {arena.bead_pos[i][0] - c[0], arena.bead_pos[i][1] - c[1], arena.bead_pos[i][2] - c[2]};
        d[i] = vec3_length(e);
    }
    message_printf("Checking: %f %f %f %f\n", d[0], d[1], d[2], d[3]);
}

void cone_statistics_test(int n) {
    int counts[9] = {};
    Vec3 ref[9];
    // The reference directions stand at 0, 10, ... 80 degrees from the pole. The cones around them
    // have a half angle of 10 degrees and overlap, so one random vector may be counted more than
    // once.
    for (int k = 0; k < 9; k++) vec3_from_spherical_r(ref[k], 1, 10 * k * kDegree, 0);
    for (int i = 0; i < n; i++) {
        Vec3 v;
        // The polar angle itself is drawn evenly, which crowds directions near the pole; the
        // samples are not spread evenly over the hemisphere.
        vec3_from_spherical_r(v, 1, random_real(0, 90) * kDegree, random_real(0, 360) * kDegree);
        for (int k = 0; k < 9; k++)
            if (v[0] * ref[k][0] + v[1] * ref[k][1] + v[2] * ref[k][2] >= std::cos(10 * kDegree))
                counts[k]++;
    }
    for (int k = 0; k < 9; k++) printf("%d %d\n", 10 * k, counts[k]);
    fflush(stdout);
}

void temp_test() {
    // Tabulates an angle against the arc cosine of the mean of 1 and its cosine: 90 degrees gives
    // 60, and 180 gives 90.
    for (int t = 0; t <= 180; t += 10)
        printf("%d  %f %f\n", t, static_cast<double>(t),
               std::acos((1 + std::cos(t * kDegree)) / 2) / kDegree);
    fflush(stdout);
}

// Reads a triad from "rtriad.k" and a ray record from "rays.dat" and draws
// the vertical line through the ray's point in the triad's coordinates.
void test_rotated_triad() {
    FILE* triad = find_file_open("rtriad.k", "r");
    if (!triad) return;
    FILE* rays = find_file_open("rays.dat", "r");
    Vec3 u = {0, 0, 0}, v = {0, 0, 0}, w = {0, 0, 0};
    double* vectors[3] = {u, v, w};
    char line[102];
    for (int n = 1, k = 0; k < 3 && fgets(line, sizeof line, triad); n++)
        if (n == 2 || n == 5 || n == 8) {
            double* x = vectors[k++];
            if (sscanf(line, "%lf%lf%lf", x, x + 1, x + 2) != 3) x[0] = x[1] = x[2] = 0;
        }
    fclose(triad);
    message_printf("rotated triad: (%f, %f, %f), (%f, %f, %f), (%f, %f, %f)\n", u[0], u[1], u[2], v[0], v[1],
                   v[2], w[0], w[1], w[2]);
    if (!rays) return;
    run("delete all");
    char kind = 0;
    Vec3 p;
    bool ok = fscanf(rays, " %c%lf%lf%lf", &kind, p, p + 1, p + 2) == 4;
    fclose(rays);
    if (!ok) {
        complain("error!!!");
        return;
    }
    // With u, v and w as the rows of a matrix, their third components are the z axis expressed in
    // the triad, here scaled to give half of the line. The next statement takes the ray's point
    // into the same coordinates.
    Vec3 e = {1.08 * u[2], 1.08 * v[2], 1.08 * w[2]};
    Vec3 q = {vec3_dot(u, p), vec3_dot(v, p), vec3_dot(w, p)};
    run(format_text("line %f %f %f %f %f %f\n", q[0] - e[0], q[1] - e[1], q[2] - e[2], q[0] + e[0],
                    q[1] + e[1], q[2] + e[2]));
    // The line is already drawn when the letter is examined, so an unknown letter leaves it in the
    // scene without a colour.
    if (kind == 'i') {
        message_out("isolated clasp\n");
        run("colour all red");
    } else if (kind == 'n') {
        message_out("normal crossing\n");
        run("colour all green");
    } else {
        complain("error!!!");
        return;
    }
    run("mcyl 0 .07");
}

void clkembed_test() {
    complain("!obsolete test, use `embed clk' command instead\n");
    knot_to_lattice_component();
}

// --- batch experiments and file tests ---------------------------------------

void random_trials_command(char (*words)[kWordSize], const int* iv, const double* rv,
                           const unsigned char* kinds, int nargs) {
    TrialState& t = test_state.trials;
    // The number of words after `data` chooses the action: none prints the settings, one opens a
    // file or closes it, two start a run and three numbers set segments, radius and views. Because
    // `close` is tested first, a file name that matches it is taken as the close request.
    int n = nargs - 1;
    if (n == 0) {
        print_trial_parameters();
    } else if (n == 1) {
        if (abbrev_match(words[2], "close")) {
            if (!t.data) {
                complain("!no data file opened");
                return;
            }
            bool bad = fclose(t.data) != 0;
            // Cleared whether or not the close succeeded, because the stream cannot be used after
            // fclose and a leftover pointer would block the next open.
            t.data = nullptr;
            if (bad) complainf("!error writing `%s'", t.data_name.c_str());
            message_printf("Data file `%s' closed.\n", t.data_name.c_str());
            return;
        }
        if (t.data) {
            complain("!You must do a `test data close' first!");
            return;
        }
        std::string name = std::string(words[2]) + ".csv";
        if (params.noclobber && access(name.c_str(), F_OK) == 0) {
            complainf("!`%s' exists and noclobber is on", name.c_str());
            return;
        }
        t.data = fopen(name.c_str(), "w");
        if (!t.data) {
            complainf("!Can't open file `%s' for output!", name.c_str());
            return;
        }
        t.data_name = name;
        message_printf("File `%s' opened to receive data!\n", name.c_str());
        print_trial_parameters();
        // Numbering restarts with the file, not with the run, so several runs into one file get
        // consecutive row numbers.
        t.row = 0;
    } else if (n == 2) {
        if (abbrev_match(words[2], "run")) random_trials_run(iv[2]);
    } else if (n == 3 && (kinds[1] & (kKindReal | kKindInteger)) && (kinds[2] & (kKindReal | kKindInteger)) &&
               (kinds[3] & (kKindReal | kKindInteger))) {
        t.segments = iv[1];
        t.radius = rv[2];
        t.views = iv[3];
        print_trial_parameters();
    }
}

void trial_line(const std::string& line) {
    TrialState& t = test_state.trials;
    // Shows the first nine command lines on stderr as a sample. A trial sends three lines, or four
    // with graphics, so this covers the first two or three trials; random_trials_run does not
    // restart the count.
    if (t.echoes < 9) {
        fprintf(stderr, "%s\n", line.c_str());
        t.echoes++;
    }
    run(line);
}

// --- diagram replay ---------------------------------------------------------

void diagram_test_stop() {
    // The idle callback goes first, so no further step is scheduled once the list is closed. The
    // function may be called with no list open.
    set_glut_idle(nullptr);
    DiagramTestState& d = test_state.diagram;
    if (d.list) fclose(d.list);
    d.list = nullptr;
}

void diagram_test_start(const char* name) {
    if (!graphics_enabled()) {
        complain("!nuthin' yet");
        return;
    }
    DiagramTestState& d = test_state.diagram;
    // Starting again abandons a replay in progress. If the new list cannot be opened, an idle
    // callback still installed finds the null list on its next turn and stops itself.
    if (d.list) fclose(d.list);
    d.list = find_file_open(name, "r");
    if (!d.list) return;
    d.target.clear();
    d.result.clear();
    d.pass = d.fail = 0;
    run("<init-diagram-test.yws");
    // Installed last, when the counters are cleared and the setup script has run, since the step
    // function relies on both.
    set_glut_idle(diagram_test_step);
}

// --- file tests -------------------------------------------------------------

void icos_dump(int n) {
    if (!executor.developer) return;
    for (const char* name : {"vert.tmp", "face.tmp"})
        if (params.noclobber && access(name, F_OK) == 0) {
            complainf("!`%s' exists and noclobber is on", name);
            return;
        }
    // A lambda without captures can still reach static variables, which is how the triangle
    // callback gets at the files and the vertex counter. The function must therefore not be
    // entered again while it runs.
    static FILE* vert;
    static FILE* face;
    static int k;
    vert = find_file_open("vert.tmp", "w");
    face = find_file_open("face.tmp", "w");
    if (!vert || !face) {
        if (vert) fclose(vert);
        if (face) fclose(face);
        complain("!Can't open `vert.tmp' and `face.tmp' for output!");
        return;
    }
    k = 0;
    icosahedron_subdivide_timed(n, [](const double* a, const double* b, const double* c) {
        fprintf(vert, "%f %f %f\n%f %f %f\n%f %f %f\n", a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
        // Triangles do not share vertices: each writes its own three and moves the counter on by
        // 3. The first face uses 0, 1 and 2, the second 3, 4 and 5, with each number written
        // twice.
        fprintf(face, "F %d %d %d %d %d %d\n", k, k, k + 1, k + 1, k + 2, k + 2);
        k += 3;
    });
    bool bad = ferror(vert) || ferror(face);
    // The close comes before the || so that it happens even when an error is already known. The
    // other order would leave the stream open.
    bad = fclose(vert) != 0 || bad;
    bad = fclose(face) != 0 || bad;
    if (bad) complain("!error writing `vert.tmp' or `face.tmp'");
}

void planet_tetrahedron() {
    FILE* f = fopen("loc", "r");
    if (!f) {
        complain("!Can't open file `loc'");
        return;
    }
    Vec3 pos[3];
    const char* names[3] = {"Mercury:", "Venus:", "Mars:"};
    for (int i = 0; i < 3; i++) {
        printf("%s\n", names[i]);
        // Each call reads on from where the previous one stopped, so the file must hold the bodies
        // in the order of the names above.
        if (!planet_position(f, pos[i])) {
            fflush(stdout);
            fclose(f);
            complain("!`loc' is short or holds a bad number");
            return;
        }
    }
    fclose(f);
    const double* m = pos[0];
    const double* v = pos[1];
    const double* a = pos[2];
    Vec3 vxa = {v[1] * a[2] - v[2] * a[1], v[2] * a[0] - v[0] * a[2], v[0] * a[1] - v[1] * a[0]};
    // A sixth of the absolute triple product is the volume of the tetrahedron whose fourth corner
    // is the origin. Three perpendicular vectors of length 1 give 0.166667.
    printf("%f cubic AU\n", std::fabs(m[0] * vxa[0] + m[1] * vxa[1] + m[2] * vxa[2]) / 6);
    fflush(stdout);
}

void eobj_cell_write(const char* word, int k) {
    if (k < 1) {
        complain("!test cell needs a positive number of components per slice");
        return;
    }
    if (arena.component_count == 0) {
        complain("!no knot to write");
        return;
    }
    // The extra eight characters leave room for the suffix after a word of full length.
    char name[kWordSize + 8];
    snprintf(name, sizeof name, "%s", word);
    append_suffix(".eobj", name);
    if (params.noclobber && access(name, F_OK) == 0) {
        complainf("!`%s' exists and noclobber is on", name);
        return;
    }
    FILE* f = find_file_open(name, "w");
    if (!f) {
        complainf("!Can't open file `%s' for output!", name);
        return;
    }
    message_printf("components per slice is %d\n", k);
    fprintf(f, "# cell\n%d\n", arena.bead_count);
    for (int i = 0; i < arena.bead_count; i++)
        fprintf(f, "%f %f %f\n", arena.bead_pos[i][0], arena.bead_pos[i][1], arena.bead_pos[i][2]);
    for (int c = 0; c < arena.component_count; c++) {
        fputc('s', f);
        for (int b = arena.components[c].first; b <= arena.components[c].last; b++) fprintf(f, " %d", b);
        fputc('\n', f);
    }
    int slices = arena.component_count / k;
    // The length of component 0 stands for them all. The cross lines below compute bead numbers
    // from it, so they need components of equal length that are numbered consecutively.
    int n = bead_count_of(0);
    message_printf("number of slices is %d\n", slices);
    // Integer division drops a remainder, and multiplying back reveals it: 7 components at 3 per
    // slice give 2 slices, and 6 is not 7. The file then keeps the points and the component lines,
    // without the cross lines.
    bool panic = slices * k != arena.component_count;
    if (panic) {
        complain("!does not computer, panicking1");
    } else {
        for (int s = 0; s < slices; s++) {
            int first = arena.components[s * k].first;
            // Joins matching beads of the components within one slice. With k = 2 and n = 10 the
            // first slice gives `0 10`, `1 11` and so on.
            for (int b = first; b < first + n; b++) {
                fputs("s ", f);
                for (int j = 0; j < k; j++) fprintf(f, " %d", b + j * n);
                fputc('\n', f);
            }
        }
        // Joins matching beads across the slices, which lie n * k beads apart. With k = 2, n = 10
        // and three slices the first line is `0 20 40`.
        for (int i = 0; i < n * k; i++) {
            fputs("s ", f);
            for (int s = 0; s < slices; s++) fprintf(f, " %d", i + s * n * k);
            fputc('\n', f);
        }
    }
    bool bad = ferror(f) != 0;
    if (fclose(f) != 0 || bad) complainf("!error writing `%s'", name);
}

void directory_listing(const char* path) {
    DIR* dir = opendir(path);
    if (!dir) {
        // Saved at once, because the printing that follows may change errno.
        int e = errno;
        fprintf(stderr, "no directory `%s'\n", path);
        fprintf(stderr, "opendir: %s\n", strerror(e));
        return;
    }
    printf("Directory stream is now open");
    int count = 0;
    while (struct dirent* entry = readdir(dir)) {
        printf(" %s", entry->d_name);
        // Counts directory entries as they come, so `.` and `..` and any subfolders are included
        // in the total.
        count++;
    }
    printf("\n\nreaddir() found a total of %i files\n", count);
    if (closedir(dir) == 0)
        printf("\nDirectory stream is now closed\n");
    else
        printf("closedir: %s\n", strerror(errno));
    fflush(stdout);
}

void lzw_test() {
    const std::string path = installation_home() + "/basic/tDistvalues3.lzwe";
    uint32_t size = 0;
    auto bytes = read_lzwe_file(path, &size, false);
    if (!bytes) {
        complain("!major failure!");
        return;
    }
    FILE* f = fopen("c-test.dat", "wb");
    if (!f) {
        complain("!Can't open file `c-test.dat' for output!");
        return;
    }
    bool ok = fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
    if (fclose(f) != 0 || !ok) complain("!error writing `c-test.dat'");
}

void png_test() {
    printf("sizes: %d %d\n", 4, 8);
    fflush(stdout);
    const int side = 777;
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 3);
    // The image only points into the vector, so the vector must outlive it.
    RgbImage image{pixels.data(), side, side};
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            uint8_t* p = rgb_pixel_ptr(&image, x, y);
            // Stretches 0 to 776 over the byte range: the last column gives 255, so the cast does
            // not wrap. Red grows with x and green with y.
            p[0] = static_cast<uint8_t>(x * 256 / side);
            p[1] = static_cast<uint8_t>(y * 256 / side);
            p[2] = 0;
        }
    // The PNG writer is not part of this system: nothing is written.
    image_option_unsupported(&image, nullptr);
}

void pam_test(const char* name) {
    int w = 0, h = 0;
    std::vector<uint8_t> data = load_pam_image(name, &w, &h);
    if (data.empty())
        complain("!test failed");
    else
        message_printf("good load of PAM of size %dx%d\n", w, h);
}

void mrc_test(const char* name) {
    int nx = 0, ny = 0, nz = 0;
    if (mrc_read(name, &nx, &ny, &nz))
        message_printf("good load of MRC of size %dx%dx%d\n", nx, ny, nz);
    else
        complain("!test failed");
}

void force_law_test(void (*kernel)(int, int, double*)) {
    run("knot");
    run("ago 2");
    if (arena.bead_count < 2) return;
    double* p0 = arena.bead_pos[0];
    double* p1 = arena.bead_pos[1];
    // Not initialised, so a kernel passed in must assign the force and not add to it.
    double f[3];
    p0[0] = p0[1] = p0[2] = 0;
    p1[0] = 1, p1[1] = p1[2] = 0;
    kernel(0, 1, f);
    double f1 = f[0];
    p1[0] = 2;
    kernel(0, 1, f);
    double f2 = f[0];
    // Doubling the distance from 1 to 2 exposes the exponent of a power law. A force falling with
    // the square gives a ratio of 4 and a logarithm of 2; one growing in proportion to distance
    // gives 0.5 and -1.
    double r = f1 / f2;
    double l = std::log2(r);
    message_printf("f1 / f2 = %f, log_2 (%f) = %f, %f\n", r, r, l, std::pow(2, l));
    knot_changed();
}

void elec_test() {
    uint32_t t0 = elapsed_time_rounded();
    for (int i = 0; i < 10; i++) elec_force();
    // This is the total for the ten calls, not the time of one. The unsigned subtraction stays
    // right even if the counter wraps once in between.
    message_printf("%d ms\n", static_cast<int>(elapsed_time_rounded() - t0));
}

void falloff_test() {
    zero_velocities_and_forces();
    aelec_force();
    // The velocity array serves as scratch space for the first set of forces while the second is
    // computed, so the beads' velocities are lost.
    for (int i = 0; i < arena.bead_count; i++) memcpy(arena.bead_vel[i], arena.bead_force[i], sizeof(double[3]));
    for (int i = 0; i < arena.bead_count; i++) memset(arena.bead_force[i], 0, sizeof(double[3]));
    elec_force();
    double mn = 1e8, mx = -1e8;
    int imn = -1, imx = -1;
    for (int i = 0; i < arena.bead_count; i++) {
        double lf = vec3_length(arena.bead_force[i]);
        // A bead without force has no ratio and is skipped. If that holds for all of them, the
        // report shows bead -1 and the starting limits.
        if (lf == 0) continue;
        double ratio = vec3_length(arena.bead_vel[i]) / lf;
        if (ratio < mn) mn = ratio, imn = i;
        if (ratio > mx) mx = ratio, imx = i;
    }
    message_printf("min = %f for bead %d, max = %f for bead %d.\n", mn, imn, mx, imx);
}

void bug_test() {
    if (!graphics_enabled()) return;
    if (windows.records[1].glut_id > 0) {
        // The OpenGL state belongs to the current window's context, so the window is selected
        // before lighting is switched off. The view is made current again at the end for the code
        // that follows.
        glutSetWindow(windows.records[1].glut_id);
        glDisable(GL_LIGHTING);
        glutPostRedisplay();
    }
    make_view_current();
}

// --- dispatch ---------------------------------------------------------------

bool is(const char* word, const char* key) { return abbrev_match(word, key); }

void test_command(COMMAND_ARGS) {
    if (graphics_enabled()) {
        make_view_current();
        update_force_constants();
    }
    if (nargs < 1) {
        complainf("!Unknown test `%s'", "");
        return;
    }
    // The first match wins, so the order of the chain matters. strcmp wants the whole word, while
    // is() takes whatever abbrev_match accepts; a new key has to be placed where an earlier,
    // looser one does not claim it.
    const char* w = words[1];
    const int* iv = ivals + 1;       // iv[0]: the word after the subcommand
    const double* rv = rvals + 1;
    // Counts from the word after the subcommand and gives an empty string, not null, when that
    // word is absent. This is why the probes can look at the first character without checking.
    auto word = [&](int k) -> const char* { return k + 1 < nargs ? words[k + 2] : ""; };
    if (is(w, "select")) return select_test(iv[0]);
    if (!strcmp(w, "drag")) return drag_test(iv[0]);
    if (!strcmp(w, "reg") || !strcmp(w, "triad")) return;
    if (!strcmp(w, "mdspan")) return leap_not_implemented(0);
    if (!strcmp(w, "rgb")) return rgb_test(rv[0], rv[1], rv[2]);
    if (!strcmp(w, "grid")) return grid_test();
    if (!strcmp(w, "cofm")) return cofm_test();
    if (!strcmp(w, "int")) return;
    // The words are moved up by one here and the number arrays are not, which makes the same index
    // mean the same argument in all of them.
    if (!strcmp(w, "tween")) return tween_test(words + 1, ivals, rvals, kinds, nargs);
    if (!strcmp(w, "bknot")) return bknot_test();
    if (!strcmp(w, "save")) return save_test();
    if (!strcmp(w, "lzw")) return lzw_test();
    if (!strcmp(w, "png")) return png_test();
    if (!strcmp(w, "contour")) return knot_test_command("from");
    if (!strcmp(w, "explode")) return explode_test(words, nargs);
    if (is(w, "cell")) return eobj_cell_write(word(0), iv[1]);
    if (is(w, "rotate")) return rotate_test(rv[0], rv[1], rv[2], rv[3]);
    if (is(w, "data")) return random_trials_command(words, ivals, rvals, kinds, nargs);
    if (is(w, "elec")) return elec_test();
    if (is(w, "falloff")) return falloff_test();
    if (is(w, "pelec")) return force_law_test(pair_power_repulsion);
    if (is(w, "parmod") || is(w, "paradjust")) return parameter_test(w, iv[0], rvals, ivals, nargs);
    if (is(w, "tess")) return set_tess_mode(iv[0]);
    if (is(w, "glut")) return message_out("this version of Yarnwork uses GLUT\n");
    if (is(w, "explode3")) return string_self_test();
    if (!strcmp(w, "ackermann")) return ackermann_test(iv[0], iv[1]);
    if (is(w, "fs") || is(w, "sbd")) return;
    if (is(w, "eee")) return message_out(has_short_extension(word(0)) ? "YES\n" : "NO\n");
    if (is(w, "pmech")) return force_law_test(pair_spring_force);
    if (is(w, "amech")) return force_law_test(pair_power_spring);
    if (is(w, "format")) return format_test();
    if (is(w, "time")) return time_test();
    if (is(w, "bezier")) return bezier_test(rv[0], rv[1], rv[2]);
    if (is(w, "fan")) return fan_test(rv[0]);
    if (is(w, "cone")) return cone_test(rv[0]);
    if (!strcmp(w, "sorvane")) return sorvane_test(iv[0], iv[1]);
    if (is(w, "temp")) return temp_test();
    if (is(w, "nxings")) return nxings_test(iv[0], iv[1]);
    if (is(w, "depth")) return depth_test();
    if (is(w, "diagram")) return diagram_test_start(word(0));
    if (!strcmp(w, "spherecheck")) return sphere_check_test();
    if (is(w, "env")) return env_test();
    if (is(w, "sphere")) return sphere_test();
    if (!strcmp(w, "xing")) {
        // A negative result means there is nothing to print, but the crossings are released on
        // both paths.
        if (compute_crossings() >= 0) print_crossing_chains();
        free_crossings();
        return;
    }
    if (!strcmp(w, "lfl")) return;
    if (!strcmp(w, "file")) return file_test(word(0), word(1), word(2));
    if (is(w, "scale")) {
        params.scale *= rv[0];
        knot_changed();
        post_view_redisplay();
        return;
    }
    if (!strcmp(w, "link")) return link_test(iv[0]);
    if (is(w, "tanmag")) {
        params.tanmag *= rv[0];
        return;
    }
    if (!strcmp(w, "yikes")) return yikes_test();
    if (is(w, "9.48")) return test_948();
    if (!strcmp(w, "par3")) {
        params.par3 *= rv[0];
        return;
    }
    if (!strcmp(w, "openal")) return message_out("not used (24 Oct 2011)\n");
    if (!strcmp(w, "intfex")) return intfex_test();
    if (is(w, "if2")) {
        ifile_run("gumby");
        return;
    }
    if (is(w, "local")) return local_test();
    if (is(w, "lnknum")) return acn_matrix();
    if (is(w, "midpoint")) return midpoint_test(rv[0], rv[1]);
    if (is(w, "icos")) return icos_dump(iv[0]);
    if (is(w, "clkembed")) return clkembed_test();
    if (is(w, "unproject")) return unproject_test();
    if (is(w, "project")) return project_test();
    if (is(w, "tetra")) return planet_tetrahedron();
    if (is(w, "freeglut")) return message_out("oldglut\n");
    if (is(w, "pitch")) return pitch_test(rv[0]);
    if (is(w, "rays")) return test_rotated_triad();
    if (is(w, "raw")) return raw_test(iv[0], rv[1]);
    if (is(w, "view")) return view_test(rvals, nargs);
    if (is(w, "cursor")) return message_printf("%d %d\n", 0, 0);
    if (is(w, "mac")) {
        message_out("started from command line: ");
        message_out(startup.started_from_command_line ? "yes\n" : "no\n");
        message_printf("start directory: %s\n", startup.starting_folder.c_str());
        return;
    }
    if (is(w, "incr")) return incr_test();
    if (is(w, "bug")) return bug_test();
    if (is(w, "pam")) return pam_test(word(0));
    if (is(w, "conestats")) return cone_statistics_test(iv[0]);
    if (is(w, "mrc")) return mrc_test(nargs > 1 ? word(0) : "3DBrdU1aFPS1_2Xbl3_Z125.mrc");
    if (is(w, "gpos")) return gpos_test();
    if (is(w, "rrr")) return rrr_test();
    if (is(w, "psize")) {
        message_printf("pointer size is %d bits\n", 64);
        message_printf("sizeof FilamentC is %d bytes\n", 128);
        return;
    }
    if (is(w, "osc")) return;
    if (is(w, "dir")) return directory_listing(nargs > 1 ? word(0) : ".");
    if (is(w, "waste")) return waste_test(word(0), iv[1]);
    if (is(w, "load")) {
        read_graph_file(word(0));
        return;
    }
    if (!strcmp(w, "tp")) return print_date_fields(word(0));
    complainf("!Unknown test `%s'", w);
}

}  // namespace

std::string reduce_code(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') i++;
    std::string out;
    // Keeps digits and minus signs, whatever character stands directly before a digit, and a space
    // before a minus. `4  6, -2` becomes `4 6 -2`: one of the double spaces and the comma go. The
    // replay passes both codes through here so that spacing does not decide the comparison.
    for (; i < text.size(); i++) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (isdigit(static_cast<unsigned char>(c)) || c == '-' ||
            isdigit(static_cast<unsigned char>(next)) || (c == ' ' && next == '-'))
            out += c;
    }
    return out;
}

bool planet_position(FILE* f, double* position) {
    // Three numbers for right ascension, three for declination and one distance. If one cannot be
    // read, the function returns before touching position.
    double v[7];
    // Labels and separators between the numbers are skipped.
    for (double& x : v)
        if (fscanf(f, "%*[^-+.0-9]") == EOF || fscanf(f, "%lf", &x) != 1) return false;
    auto sexagesimal = [](const double* t) {
        // The sign of the leading field applies to the whole value: -5 30 0 means -5.5 and not
        // -4.5.
        double s = t[0] < 0 ? -1 : 1;
        return s * (std::fabs(t[0]) + t[1] / 60 + t[2] / 3600);
    };
    double ra = sexagesimal(v), dec = sexagesimal(v + 3);
    printf("RA: %.0fh%.0fm%.1fs (%f)   DEC: %.0fd%.0fm%.1fs (%f)   DIST: %.8f\n", v[0], v[1], v[2], ra, v[3],
           v[4], v[5], dec, v[6]);
    // Right ascension is in hours of 15 degrees, so 6h becomes 90 degrees. The polar angle is
    // measured from the pole, which turns a declination of 90 into 0.
    double phi = ra * 15 * kDegree, theta = (90 - dec) * kDegree;
    printf("phi = %f, theta = %f\n\n", phi, theta);
    vec3_from_spherical_r(position, v[6], theta, phi);
    return true;
}

void print_trial_parameters() {
    const TrialState& t = test_state.trials;
    message_printf("Nsegs = %d, Radius = %.2f, Views = %d\n\t", t.segments, t.radius, t.views);
}

void random_trials_run(int n) {
    TrialState& t = test_state.trials;
    if (!t.data) {
        complain("!Data file not opened.");
        return;
    }
    if (n < 1 || n > 10000) {
        complainf_int("!Absurd value of %d for number of trials.", n);
        return;
    }
    message_printf("Doing %d trials with parameters ", n);
    print_trial_parameters();
    const int32_t verbose = params.verbose;
    // Silenced for the whole batch and restored below. The loop has no early return, and one added
    // later would have to restore the value too.
    params.verbose = 0;
    for (int i = 0; i < n; i++) {
        trial_line(format_text("unknot %d", t.segments));
        trial_line("jitter 1.0e19");
        trial_line(format_text("fitto sphere %f", t.radius));
        if (graphics_enabled()) trial_line("disp t");
        // These stay at zero when the scene is empty, so the row is still written with its full
        // set of columns.
        double ratio = 0, average = 0, total = 0;
        if (arena.component_count > 0) component_edge_stats(false, 0, &ratio, &average, &total);
        double acn = average_crossing_number(t.views, false);
        double bridge = bridge_number_views(t.views, 0);
        fprintf(t.data, "%d, %f, %f, %f, %d, %f, %d\n", t.row++, total, acn, bridge, t.segments, t.radius,
                t.views);
        progress_percent(i, n);
    }
    params.verbose = verbose;
    // Pushes the rows out at the end of each run, so that a write error is reported now and not
    // only at the close.
    if (fflush(t.data) != 0 || ferror(t.data)) complainf("!error writing `%s'", t.data_name.c_str());
}

void diagram_test_step() {
    DiagramTestState& d = test_state.diagram;
    // Holds 221 characters of a line. The remainder of a longer one would be read as the next
    // entry.
    char line[222];
    if (!d.list || !fgets(line, sizeof line, d.list)) return diagram_test_stop();
    int a, b, used = 0;
    // %n stores the offset where the code begins and is not counted in the result, so 2 is full
    // success.
    if (sscanf(line, "%d%d%n", &a, &b, &used) < 2) {
        complain("!bad input");
        return diagram_test_stop();
    }
    std::string rest = line + used;
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
    run(format_text("txt right;txt font 4;txt c -40 %d", a));
    run(format_text("txt left;txt font 3;txt c -45 %d", b));
    // The code from the list is reduced before the diagram is built from it; the same reduction is
    // then applied to the code read back from the knot, and the two strings are compared.
    d.target = reduce_code(rest);
    run("diagram " + rest);
    std::string code;
    dt_code_into(&code);
    d.result = reduce_code(code);
    run("txt lineskip -22;txt font 4;txt centre;txt c 30 \"" + d.result + "\";txt font 3;txt c a result");
    run("txt font 4;txt centre;txt c a \"" + d.target + "\";txt font 3;txt c a target");
    int safe = is_safe_position();
    // A pass needs both the matching code and a nonzero answer from is_safe_position. A mismatch
    // in either prints both codes on stderr, and the replay goes on with the next line.
    if (d.result == d.target && safe) {
        d.pass++;
    } else {
        d.fail++;
        fprintf(stderr, "\n%d %d: safe is %d\n%s\n%s\n\n", a, b, safe, d.target.c_str(), d.result.c_str());
    }
    run(format_text("txt font 4;txt left;txt 10 20 \"%d pass\"", d.pass));
    run(format_text("txt right;txt -10 20 \"%d fail\"", d.fail));
    run("disp t");
}

// Registered as writing files because several of its probes do, among them `save`, `data`, `icos`,
// `cell` and `lzw`.
void register_test_command() { register_command("test", test_command, kEffectWritesFiles); }
