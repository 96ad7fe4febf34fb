/*
 * Cuts edges of the arena by marking them on a working copy and then cutting all marked ones in
 * one step. cut_edges captures the arena into the shared work knot, clears the marks and reads its
 * arguments from left to right; each selector marks edges with 1, directly or through
 * select_region. The work knot returns to the arena only after the last argument, so a command
 * that ends early leaves the arena's components as they were. The cut mode sits in the same shared
 * state, decides which edges a region takes and outlasts the command.
 */
#include "construct/cut.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/vec3.h"
#include "invariants/crossing_table.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/reset_hooks.h"
#include "tangles/holders.h"

namespace {

// The mode carries over from one command to the next, so a reset has to put it back to inside
// explicitly.
void reset_cut_mode() { cut_reap.cut_mode = kCutInside; }

// Whether a region selection takes an edge, given how many of its two test
// points lie inside the region.
bool mode_selects(int inside_count) {
    switch (cut_reap.cut_mode) {
    case kCutInside: return inside_count == 2;
    case kCutOutside: return inside_count == 0;
    case kCutSpan: return inside_count == 1;
    case kCutSpin: return inside_count >= 1;
    default: return inside_count < 2;
    }
}

// Marks the edges that the current mode selects, testing both end points or
// (with midpoints) the edge's midpoint twice.
void select_region(const std::function<bool(const double*)>& inside, bool midpoints = false) {
    cut_reap.work_knot.mark_edges(
        [&](Edge e) {
            const double* a = e.first.position;
            const double* b = e.second.position;
            if (midpoints) {
                double m[3];
                vec3_midpoint(m, a, b);
                // A midpoint counts as both test points, so the count is 0 or 2. Spin then selects
                // the same edges as inside, spout the same as outside, and span selects none.
                return mode_selects(inside(m) ? 2 : 0);
            }
            return mode_selects((inside(a) ? 1 : 0) + (inside(b) ? 1 : 0));
        },
        1);
}

// The cylinder runs parallel to z without end, since z is not looked at. With radius 2 about 0,0
// the point (1, 1, 50) is inside because 2 < 4; a point exactly on the surface is not.
void select_cylinder(double radius, double x, double y) {
    message_printf("cutting cylinder radius %f at %f,%f\n", radius, x, y);
    const double r2 = radius * radius;
    select_region([=](const double* p) {
        const double dx = p[0] - x, dy = p[1] - y;
        return dx * dx + dy * dy < r2;
    });
}

// Inside means the side the normal points away from, and a point on the plane is not inside. With
// point (3, 0, 0) and normal (1, 0, 0), x = 2 gives -1 and is inside. Only the sign matters, so
// the normal need not have unit length.
void select_plane(const double* point, const double* normal) {
    message_printf("cutting at plane %0.2f,%0.2f,%0.2f with normal %0.2f,%0.2f,%0.2f\n", point[0],
                   point[1], point[2], normal[0], normal[1], normal[2]);
    double q[3], n[3];
    vec3_copy(q, point);
    vec3_copy(n, normal);
    select_region([q, n](const double* p) {
        double d[3];
        vec3_sub(d, p, q);
        return vec3_dot(d, n) < 0;
    });
}

// Cuts the edges crossing the first half-integer plane x = c met from the
// left that any edge crosses.
void plane_sweep() {
    double box[6];
    Knot& work = cut_reap.work_knot;
    work.bounding_box(box);
    message_printf("%f %f %f   %f %f %f\n", box[3], box[4], box[5], box[0], box[1], box[2]);
    // The planes are counted from the left edge of the bounding box: for x from 0 to 4 they are
    // 0.5, 1.5, 2.5 and 3.5. A knot no wider than 0.5 gets no plane, so nothing is marked.
    for (double c = box[3] + 0.5; c < box[0]; c += 1) {
        message_printf("%.1f ", c);
        int selected = 0;
        for (Filament& f : work.filaments)
            for (Edge& e : f.edges) {
                const double a = e.first.position[0], b = e.second.position[0];
                // Both comparisons are strict, so an edge that merely touches the plane with a
                // bead does not count as crossing it. The cut mode plays no part here.
                if (std::min(a, b) < c && std::max(a, b) > c) {
                    e.mark = 1;
                    ++selected;
                }
            }
        // Stops once a plane has been crossed, so the marks made here belong to a single plane.
        if (selected > 0) break;
    }
    message_out("\n");
}

bool only_axis_letters(const char* w) {
    // An empty word would pass the loop below without a test and count as an axis word.
    if (!w[0]) return false;
    for (const char* p = w; *p; ++p)
        if (!strchr("xyzXYZ", *p)) return false;
    return true;
}

}  // namespace

const char* cut_mode_name(int mode) {
    switch (mode) {
    case kCutInside: return "in | inside";
    case kCutOutside: return "out | outside";
    case kCutSpan: return "span | spanning";
    case kCutSpin: return "spin";
    default: return "spout";
    }
}

// An unknown name is reported and leaves the current mode in force.
void set_cut_mode(const char* name) {
    const auto it = cut_reap.cut_mode_words.find(name);
    if (it == cut_reap.cut_mode_words.end()) {
        complainf("!unknown cut mode `%s'", name);
        return;
    }
    cut_reap.cut_mode = it->second;
}

// Arguments are read left to right; the words compare exactly. A keyword
// whose numbers are missing ends the command before anything is cut.
void cut_edges(char (*words)[kWordSize], const int* ivals, const double* rvals,
               const unsigned char* kinds, int nargs) {
    // The flag lets the hook be added on the first cut and not again on each later one.
    if (!cut_reap.reset_hook_added) {
        add_reset_hook(reset_cut_mode, "cut");
        cut_reap.reset_hook_added = true;
    }
    // The checkpoint is taken before the arguments are read, and so ahead of install_arena, which
    // replaces the arena.
    undo_checkpoint();
    Knot& work = cut_reap.work_knot;
    // Starts from an empty knot so that nothing of the previous cut stays behind. The numbering
    // must come before the selectors that go by bead index, and the zero marks are what invert
    // swaps against.
    work = Knot();
    work.capture_arena();
    work.number_vertices();
    work.mark_all_edges(0);

    // Argument i (1-based) and the ones after it.
    const auto number_at = [&](int i) {
        // Checks the range before looking at kinds, so the selectors can ask about arguments past
        // the end and get false.
        return i <= nargs && (kinds[i - 1] & (kKindReal | kKindInteger)) != 0;
    };
    const auto integer_at = [&](int i) { return i <= nargs && (kinds[i - 1] & kKindInteger) != 0; };
    const auto numbers_at = [&](int i, int count) {
        for (int k = 0; k < count; ++k)
            if (!number_at(i + k)) return false;
        return true;
    };
    const auto value = [&](int i) { return rvals[i - 1]; };
    const auto incorrect = [] { complain("!incorrect use of command"); };

    for (int i = 1; i <= nargs; ++i) {
        const char* w = words[i];
        const auto is = [w](const char* keyword) { return strcmp(w, keyword) == 0; };
        if (is("longer")) {
            // Returning here drops the marks made so far, because the work knot is never
            // installed. A mode set by an earlier word stays set.
            if (!number_at(i + 1)) return incorrect();
            const double length = value(++i);
            if (params.verbose >= 2) message_printf("cutting edges longer than %f \n", length);
            work.mark_edges([length](Edge e) { return e.length() > length; }, 1);
        } else if (is("pieces")) {
            if (!integer_at(i + 1)) return incorrect();
            // Index i in ivals is the argument after words[i]; the increment moves onto that
            // number and the loop then steps past it. The continues below therefore skip a bad
            // number and go on with the next word.
            const int n = ivals[i++];
            if (n < 2) {
                complainf_int("!unreasonable value of %d for number of pieces", n);
                continue;
            }
            // Whole division, so more pieces than beads gives 0, which must be caught before the
            // modulo below. Twelve beads in 3 pieces give a step of 4 and mark the edges starting
            // at beads 0, 4 and 8.
            const int step = arena.bead_count / n;
            if (step < 1) {
                complain("!something bad happened");
                continue;
            }
            if (params.verbose >= 2)
                message_printf("cutting into %d pieces (%d, %d)\n", n, arena.bead_count, step);
            work.mark_edges([step](Edge e) { return e.first.index % step == 0; }, 1);
        } else if (is("zone")) {
            if (!integer_at(i + 1) || !integer_at(i + 2)) return incorrect();
            const int start = ivals[i], count = ivals[i + 1];
            // Both numbers are consumed before the count is tested, so a zone of 0 selects nothing
            // and reading goes on behind it.
            i += 2;
            if (count != 0) work.apply_to_filaments(start, count, 1);
        } else if (is("sphere") || is("msphere")) {
            const bool mids = is("msphere");
            if (!number_at(i + 1)) return incorrect();
            const double radius = value(++i);
            double centre[3] = {0, 0, 0};
            // The centre is taken when all three numbers are there. With fewer, they are left to
            // the main loop, so in `sphere 5 1 2' the 1 and 2 are read as edge numbers.
            if (numbers_at(i + 1, 3)) {
                vec3_set(centre, value(i + 1), value(i + 2), value(i + 3));
                i += 3;
            }
            if (params.verbose >= 2) {
                message_printf("cutting sphere radius %f at %f,%f,%f using ", radius, centre[0],
                               centre[1], centre[2]);
                message_out(mids ? "\nmids\n" : "\nends\n");
            }
            const double r2 = radius * radius;
            select_region([&](const double* p) { return vec3_distance2(p, centre) < r2; }, mids);
        } else if (is("cylinder") || is("edge")) {
            if (!number_at(i + 1)) return incorrect();
            const double radius = value(++i);
            double x = 0, y = 0;
            if (numbers_at(i + 1, 2)) {
                x = value(i + 1);
                y = value(i + 2);
                i += 2;
            }
            select_cylinder(radius, x, y);
        } else if (is("xings")) {
            if (!number_at(i + 1)) return incorrect();
            const double radius = value(++i);
            int only = -1;
            // An integer behind the radius picks one crossing by its 0-based place in the list; -1
            // stands for all of them, and a place beyond the list selects nothing.
            if (integer_at(i + 1)) only = ivals[i++];
            bool ok = false;
            const std::vector<CrossingPoint> points = crossing_points(&ok);
            if (!ok) {
                complain("!operation failed for reasons unknown (but time will tell)");
                continue;
            }
            // The tangle holders take their places from the same crossings.
            tholder_set_point_list(points);
            // The cylinders around crossings are cut in inside mode whatever the user has set, and
            // the user's mode is put back afterwards. The failure exit above comes before the
            // switch, so it has nothing to restore.
            const int saved_mode = cut_reap.cut_mode;
            cut_reap.cut_mode = kCutInside;
            for (size_t k = 0; k < points.size(); ++k)
                if (only == -1 || static_cast<int>(k) == only)
                    select_cylinder(radius, points[k].x, points[k].y);
            cut_reap.cut_mode = saved_mode;
        } else if (is("inside") || is("in")) {
            // A mode word affects the regions named after it: `out sphere 5' uses the new mode,
            // while in `sphere 5 out' the sphere is still selected with the old one.
            cut_reap.cut_mode = kCutInside;
        } else if (is("outside") || is("out")) {
            cut_reap.cut_mode = kCutOutside;
        } else if (is("spanning") || is("span")) {
            cut_reap.cut_mode = kCutSpan;
        } else if (is("spin")) {
            cut_reap.cut_mode = kCutSpin;
        } else if (is("spout")) {
            cut_reap.cut_mode = kCutSpout;
        } else if (is("invert")) {
            // Swaps marked and unmarked edges as they stand at this word; selectors further right
            // work on the swapped marks.
            work.swap_edge_marks(0, 1);
        } else if (is("2sap") || is("2SAP")) {
            // The sweep marks its edges without consulting the mode, but span remains set for
            // later selections.
            cut_reap.cut_mode = kCutSpan;
            plane_sweep();
        } else if (is("mode")) {
            message_printf("current cut mode is `%s'\n", cut_mode_name(cut_reap.cut_mode));
        } else if (only_axis_letters(w)) {
            if (!number_at(i + 1)) {
                complainf("!expecting `%s' to be followed by a number", w);
                return incorrect();
            }
            const double v = value(++i);
            // Each letter makes its own plane at the same value, so `xy 3' selects at x = 3 and
            // then at y = 3.
            for (const char* p = w; *p; ++p) {
                const int axis = tolower(static_cast<unsigned char>(*p)) - 'x';
                double point[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
                point[axis] = v;
                // The case picks the side: in inside mode `x 3' marks edges with both ends below
                // 3, and `X 3' those with both ends above it.
                normal[axis] = islower(static_cast<unsigned char>(*p)) ? 1 : -1;
                select_plane(point, normal);
            }
        } else if (kinds[i - 1] & kKindInteger) {
            const int n = ivals[i - 1];
            message_printf("cutting at edge %d\n", n);
            // An edge is known by the index of its first bead. The sign test keeps a negative
            // number from turning into a large unsigned index in the cast.
            work.mark_edges([n](Edge e) { return n >= 0 && e.first.index == static_cast<uint32_t>(n); },
                            1);
        } else if (is("plane")) {
            double point[3] = {0, 0, 0}, normal[3];
            // Six numbers are tried before three, since six would satisfy the shorter test too.
            // Three numbers alone are the normal of a plane through the origin.
            if (numbers_at(i + 1, 6)) {
                vec3_set(point, value(i + 1), value(i + 2), value(i + 3));
                vec3_set(normal, value(i + 4), value(i + 5), value(i + 6));
                i += 6;
            } else if (numbers_at(i + 1, 3)) {
                vec3_set(normal, value(i + 1), value(i + 2), value(i + 3));
                i += 3;
            } else {
                return incorrect();
            }
            select_plane(point, normal);
        } else if (is("line")) {
            if (!numbers_at(i + 1, 4)) return incorrect();
            double a[3] = {value(i + 1), value(i + 2), 0}, b[3] = {value(i + 3), value(i + 4), 0};
            i += 4;
            double d[3], u[3], normal[3];
            const double up[3] = {0, 0, 1};
            vec3_sub(d, b, a);
            vec3_normalize(u, d);
            // Crossing the line's direction with z gives a plane that stands upright on the line.
            // From 0,0 to 1,0 the normal is (0, -1, 0), so the inside is y > 0, the left side when
            // looking along the line.
            vec3_cross(normal, u, up);
            select_plane(a, normal);
        } else {
            complainf("!unknown option `%s'", w);
            return;
        }
    }
    // The arena is replaced, recoloured and flagged as changed only if some edge was cut; when
    // nothing was selected it stays as it is.
    if (work.cut_marked(1) > 0) {
        work.install_arena();
        spread_component_hues();
        params.dirty = 1;
    }
}
