// Making tangle holders where the user points: mouse selection in
// interaction mode 12, the same clicks simulated at the crossing points a
// cut handed over (`tholder oauto`), holders straight from those points
// (`tholder auto`), and the two-component cut of `tholder current`.
#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "model/knot.h"
#include "tangles/holders.h"

namespace {

// The zeros are what callers get when no projection is installed, instead of uninitialised
// coordinates.
void project(const double* point, double* window) {
    window[0] = window[1] = window[2] = 0;
    if (display_link.project_to_window) display_link.project_to_window(point, window);
}

void write_prompt() { message_out(interp.prompt); }

// The scenery objects of `tholder auto` with `verbose` 3 come with the
// scenery module; until it is there the lines are not run.
void run_scenery_line(const std::string& line) {
    if (find_command("scenery")) execute_line(line);
}

// A holder from four beads, in the order of their angles about their
// window centre (all in (0, 2 pi]), so that the first is the one just
// counter-clockwise of east.
void create_holder(const int (&beads)[4]) {
    double window[4][3], centre[2] = {0, 0};
    for (int k = 0; k < 4; ++k) {
        project(arena.bead_pos[beads[k]], window[k]);
        centre[0] += window[k][0] / 4;
        centre[1] += window[k][1] / 4;
    }
    struct Ranked {
        int bead;
        double angle;
    } ranked[4];
    for (int k = 0; k < 4; ++k) {
        // atan2 answers from -pi to pi; adding a full turn to zero and negative angles puts a bead
        // at -135 degrees at 225. A bead exactly east moves from 0 to 360 degrees and so comes
        // last.
        double a = std::atan2(window[k][1] - centre[1], window[k][0] - centre[0]);
        if (a <= 0) a += 2 * M_PI;
        ranked[k] = {beads[k], a};
    }
    // Beads with equal angles keep the order they were passed in, as when all four project to one
    // point.
    std::stable_sort(ranked, ranked + 4,
                     [](const Ranked& a, const Ranked& b) { return a.angle < b.angle; });
    char line[120];
    // The holder is made through the command line, so the checks of the bead form of `tholder` for
    // a full table, repeated beads and validity apply here as well.
    snprintf(line, sizeof line, "tholder %d %d %d %d", ranked[0].bead, ranked[1].bead,
             ranked[2].bead, ranked[3].bead);
    const bool quiet = tangle_holders.quiet;
    if (!quiet) {
        message_printf("\n *** creating new tangle holder with beads %d %d %d %d\n", ranked[0].bead,
                       ranked[1].bead, ranked[2].bead, ranked[3].bead);
        message_out(line);
    }
    execute_line(std::string(line));
    if (!quiet) {
        message_out("\n");
        write_prompt();
    }
    post_view_redisplay();
}

}  // namespace

// A holder needs four strand ends and an open component has two, hence the minimum of two open
// components.
void tholder_select_start() {
    int open = 0;
    for (int c = 0; c < arena.component_count; ++c)
        if (!arena.components[c].closed) ++open;
    if (open < 2) {
        complain("!not enough open-ended components!");
        return;
    }
    tangle_holders.selecting = true;
    execute_line(std::string("<tholder_select.yws"));
    message_out("\n\n *** Create tangle holders by left clicking the mouse near the locations "
                "where you want tangle holders.\n");
    message_out("     Exit by right clicking.\n\n");
    set_interaction_mode(12);
}

// Reached from `tholder exit`, from a mouse button other than the left, and from tholder_select_at
// when it cannot find four ends. The flag is cleared first, so a repeated exit is answered with a
// complaint.
void tholder_select_end() {
    if (!tangle_holders.selecting) {
        complain("!not selecting tangle holders");
        return;
    }
    tangle_holders.selecting = false;
    execute_line(std::string("txt init"));
    set_interaction_mode(0);
    message_out("tangle holder selection ended\n");
    write_prompt();
}

void tholder_mouse_select(int button, int state, int x, int y) {
    if (button != GLUT_LEFT_BUTTON) {
        tholder_select_end();
        return;
    }
    // The left button acts on its release, so a press and release together select once.
    if (state == GLUT_DOWN) return;
    // GLUT has to be running for the modifier query, so without graphics no modifiers are assumed.
    const int modifiers = graphics_enabled() ? glutGetModifiers() : 0;
    int width = 0, height = 0;
    view_window_size(&width, &height);
    // Mouse rows count from the top and projected points from the bottom: in a window 600 high,
    // row 100 becomes 500.
    tholder_select_at(x, height - y, modifiers & GLUT_ACTIVE_SHIFT, modifiers & GLUT_ACTIVE_CTRL);
}

// Finds the four ends of open components nearest to a window position and lets their holders
// decide. Four free ends make a new holder, four ends of one holder are changed according to the
// modifiers, and a mixture is refused. Real clicks and `tholder oauto` both come through here.
void tholder_select_at(int x, int y, bool shift, bool control) {
    int slot_bead[4] = {-1, -1, -1, -1};
    double slot_distance[4] = {1e9, 1e9, 1e9, 1e9};
    const auto consider = [&](int bead) {
        double window[3];
        project(arena.bead_pos[bead], window);
        const double dx = window[0] - x, dy = window[1] - y;
        // Squared distance rounded to a whole number, 6.5 to 7 for example, so ends almost equally
        // far away count as ties.
        const double d = std::trunc(dx * dx + dy * dy + 0.5);
        int worst = 0;
        for (int k = 1; k < 4; ++k)
            if (slot_distance[k] > slot_distance[worst]) worst = k;
        // A new end replaces the farthest of the four kept so far. With 9, 4, 25 and 16 in the
        // slots, an end at 10 takes the place of 25. On a tie the later end wins.
        if (slot_distance[worst] >= d) {
            slot_distance[worst] = d;
            slot_bead[worst] = bead;
        }
    };
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        if (r.closed) continue;
        consider(r.first);
        consider(r.last);
    }
    // A slot keeps -1 when fewer than four ends were considered, or when an end lies beyond the
    // starting distance of 1e9. Such beads must not reach the arena lookups below.
    for (int bead : slot_bead)
        if (bead < 0) {
            if (tangle_holders.selecting) tholder_select_end();
            return;
        }
    int holder[4];
    for (int k = 0; k < 4; ++k) holder[k] = tholder_containing(slot_bead[k]);
    const bool none = std::all_of(holder, holder + 4, [](int h) { return h < 0; });
    const bool same = holder[0] >= 0 && std::all_of(holder, holder + 4, [&](int h) { return h == holder[0]; });
    if (none) {
        create_holder(slot_bead);
    } else if (same) {
        // Both keys together are tested first, as the shift test alone would otherwise catch them.
        // A plain click on an existing holder gives no format and changes nothing. The text is
        // used as a printf format, so it must take exactly one integer.
        const char* format = shift && control ? "tholder flip %d"
                             : shift          ? "tholder hand %d"
                             : control        ? "tholder shift %d 1"
                                              : nullptr;
        if (format) {
            char line[64];
            snprintf(line, sizeof line, format, holder[0]);
            execute_line(std::string(line));
            message_out(line);
            message_out("\n");
            write_prompt();
        }
    } else {
        message_out("\nfour closest beads are in different tangle holders!\nignoring selection...\n");
    }
    post_view_redisplay();
}

// Marks the point and then ten more along its direction, 0.22 apart and all at height 0. For a
// point at (1, 2) with angle 0 they run from x = 1.22 to x = 3.2.
void scenery_points_to_objects(const CrossingPoint& point, double angle) {
    char line[160];
    snprintf(line, sizeof line, "scenery object eobj/rsphere %f %f %f", point.x, point.y, 0.0);
    run_scenery_line(line);
    for (int k = 1; k <= 10; ++k) {
        snprintf(line, sizeof line, "scenery object eobj/gsphere %f %f %f",
                 point.x + 0.22 * k * std::cos(angle), point.y + 0.22 * k * std::sin(angle), 0.0);
        run_scenery_line(line);
    }
}

// Both automatic forms need the points a cut handed over; they make their
// holders without the creation reports.
static bool start_automatic_holders() {
    if (!tangle_holders.points_set) {
        complain("!no point list set");
        return false;
    }
    // The caller has to clear quiet when it is done; a refusal above leaves it unchanged.
    tangle_holders.quiet = true;
    return true;
}

// Takes the bead lists from a copy of the arena, matched to the position and angle of the points,
// and runs one `tholder` line per list. The window projection plays no part, unlike in `tholder
// oauto`.
void tholder_auto() {
    TangleHolderState& s = tangle_holders;
    if (!start_automatic_holders()) return;
    if (params.verbose >= 3) {
        run_scenery_line("scenery init");
        run_scenery_line("scenery on");
        run_scenery_line("scenery dscale 0.1");
        for (size_t k = 0; k < s.points.size(); ++k) {
            const CrossingPoint& p = s.points[k];
            message_printf("%d: %.3f,%.3f,%.3f  angle = %f, type = %d\n", static_cast<int>(k), p.x,
                           p.y, p.z, p.angle, p.sign);
            scenery_points_to_objects(p, p.angle);
        }
    }
    Knot knot;
    knot.capture_arena();
    knot.number_vertices();
    std::vector<std::pair<Point3, double>> records;
    for (const CrossingPoint& p : s.points) records.push_back({{p.x, p.y, p.z}, p.angle});
    // The lists are worked out before the first command runs, and a list that is refused does not
    // stop the ones after it.
    for (const std::vector<int>& list : knot.filament_index_lists(records)) {
        std::string line = "tholder";
        for (int bead : list) line += " " + std::to_string(bead);
        if (params.verbose >= 3) message_out(line + "\n");
        execute_line(line);
    }
    s.quiet = false;
}

// Treats the stored points as unmodified left clicks at their projected positions, so the result
// depends on the current view.
void tholder_oauto() {
    TangleHolderState& s = tangle_holders;
    if (!start_automatic_holders()) return;
    // The list may be replaced by a command the clicks run.
    const std::vector<CrossingPoint> points = s.points;
    for (size_t k = 0; k < points.size(); ++k) {
        const CrossingPoint& p = points[k];
        if (params.verbose >= 1)
            message_printf("%d: %.3f,%.3f  angle = %.0f\n", static_cast<int>(k), p.x, p.y,
                           p.angle * 57.29577951308232);
        const double point[3] = {p.x, p.y, p.z};
        double window[3];
        project(point, window);
        // Clicks are whole pixels, hence the rounding. With both modifiers false, a point whose
        // four nearest ends already share a holder leaves that holder as it is.
        tholder_select_at(static_cast<int>(std::lround(window[0])),
                          static_cast<int>(std::lround(window[1])), false, false);
    }
    s.quiet = false;
}

void tholder_cut_helper() {
    if (arena.component_count != 2) {
        complain("must have two components");
        return;
    }
    for (int c = 0; c < 2; ++c)
        if (arena.components[c].closed) {
            complainf_int("component #%d must be open", c);
            return;
        }
    // Last minus first is one less than the bead count when beads are numbered in sequence. The
    // cuts assume that component 0 starts at bead 0 and component 1 follows directly. Ten and
    // eight beads give L = 9 and M = 7, so the cuts are at 15, 11, 7 and 1.
    const int L = arena.components[0].last - arena.components[0].first;
    const int M = arena.components[1].last - arena.components[1].first;
    execute_printf("cut %d", M - 1 + L);
    execute_printf("cut %d", L + 2);
    execute_printf("cut %d", L - 2);
    execute_line(std::string("cut 1"));
    // The numbers from here on are fixed and refer to the arena as the four cuts leave it, so the
    // order of these commands matters.
    execute_line(std::string("delete 4"));
    execute_line(std::string("delete 1"));
    execute_line(std::string("tholder 1 4 7 2"));
}
