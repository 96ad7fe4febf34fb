/*
 * Grows a cluster by diffusion: walkers take random steps, and one that comes closer than the
 * threshold to a segment leaves a new segment from the nearest point to its own position, then
 * starts again outside the cluster. Segments, walkers, settings and the grid live in the one
 * global `dla`, which the commands, the walk and the drawing share. The grid files segment indices
 * by midpoint, so the segment list and the grid have to change together. Its cell width follows
 * from the threshold, so a new threshold means filing everything again. The indexed search and the
 * plain scan pick the same segment.
 */
#include "construct/dla.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "core/util/segments.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/scene.h"

DlaState dla;

namespace {

// Cells are counted in 21 bits per axis; coordinates further out share the
// outermost cells, which keeps neighbouring points in neighbouring cells.
constexpr int64_t kCellLimit = (int64_t{1} << 20) - 2;

// The result stays within 2^20 - 2 on either side of zero, so the neighbour one cell further out
// still fits the 21 signed bits that cell_key keeps.
int64_t cell_of(double x) {
    const double c = std::floor(x / dla.cell);
    if (!(c > -kCellLimit)) return c < 0 ? -kCellLimit : 0;   // NaN lands in cell 0
    if (c > kCellLimit) return kCellLimit;
    return static_cast<int64_t>(c);
}

// Mixes the high bits down before masking, as the j and k parts of a key sit above the bits a
// small table looks at. MASK must be a power of two less one.
size_t slot_of(uint64_t key, size_t mask) {
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ull;
    key ^= key >> 32;
    return static_cast<size_t>(key) & mask;
}

// A negative index keeps its low 21 bits in two's complement, so -1 becomes 0x1fffff and shares no
// key with an index in range. The three fields fill bits 0 to 62.
uint64_t cell_key(int64_t i, int64_t j, int64_t k) {
    const uint64_t mask = (uint64_t{1} << 21) - 1;
    return (static_cast<uint64_t>(i) & mask) | ((static_cast<uint64_t>(j) & mask) << 21) |
           ((static_cast<uint64_t>(k) & mask) << 42);
}

// Reads the segment by its index, so it has to be in the list already, and dla.cell must hold the
// width the rest of the grid was filed with.
void file_segment(int32_t index) {
    const double* m = dla.segments[index].mid;
    dla.grid.add(cell_key(cell_of(m[0]), cell_of(m[1]), cell_of(m[2])), m, index);
}

// Needed whenever the cell width changes, as old keys would then name other places. The floor of
// 1e-9 keeps cell_of from dividing by zero at threshold 0.
void rebuild_grid() {
    dla.grid.clear();
    // A cell must hold the whole capture radius, whatever sign the
    // threshold was given.
    dla.cell = std::fmax(1.5 * std::fabs(dla.threshold), 1e-9);
    for (int32_t k = 0; k < static_cast<int32_t>(dla.segments.size()); ++k) file_segment(k);
}

}  // namespace

// The table starts at 1024 slots and only ever doubles, which keeps its size the power of two that
// the masks rely on.
void MidpointGrid::clear() {
    keys.assign(1024, kEmpty);
    cell_of_slot.assign(1024, -1);
    cells.clear();
}

// Open addressing with linear probing. The table grows before more than half its slots are taken:
// with 1024 slots, the call that finds 512 occupied cells moves to 2048. So a free slot always
// exists and the probe loops end. An add may move the cell lists, so a pointer from cell() should
// not be kept across it.
void MidpointGrid::add(uint64_t key, const double mid[3], int32_t segment) {
    if (keys.empty() || 2 * (cells.size() + 1) > keys.size()) {
        // Twice the room, every occupied cell filed again.
        std::vector<uint64_t> old_keys(2 * std::max<size_t>(keys.size(), 512), kEmpty);
        std::vector<int32_t> old_cells(old_keys.size(), -1);
        old_keys.swap(keys);
        old_cells.swap(cell_of_slot);
        const size_t mask = keys.size() - 1;
        for (size_t k = 0; k < old_keys.size(); ++k) {
            if (old_keys[k] == kEmpty) continue;
            // Only the slot changes here; the number stored in it still names the same entry of
            // `cells`, so the lists themselves stay where they are.
            size_t slot = slot_of(old_keys[k], mask);
            while (keys[slot] != kEmpty) slot = (slot + 1) & mask;
            keys[slot] = old_keys[k];
            cell_of_slot[slot] = old_cells[k];
        }
    }
    const size_t mask = keys.size() - 1;
    size_t slot = slot_of(key, mask);
    while (keys[slot] != kEmpty && keys[slot] != key) slot = (slot + 1) & mask;
    if (keys[slot] == kEmpty) {
        keys[slot] = key;
        cell_of_slot[slot] = static_cast<int32_t>(cells.size());
        cells.emplace_back();
    }
    cells[cell_of_slot[slot]].push_back({{mid[0], mid[1], mid[2]}, segment});
}

// Returns null for a cell nothing was filed in. Reaching an empty slot proves the key absent,
// because add() would have used that slot and keys are never removed singly.
const std::vector<MidpointGrid::Entry>* MidpointGrid::cell(uint64_t key) const {
    if (keys.empty()) return nullptr;
    const size_t mask = keys.size() - 1;
    for (size_t slot = slot_of(key, mask);; slot = (slot + 1) & mask) {
        if (keys[slot] == key) return &cells[cell_of_slot[slot]];
        if (keys[slot] == kEmpty) return nullptr;
    }
}

namespace {

// The sticking test's choice for one candidate: the smallest distance
// below the threshold, the earliest segment among equal ones.
struct Nearest {
    double best = 1e19;
    int32_t index = -1;
    Vec3 point = {0, 0, 0};

    // Passing over far midpoints loses nothing for segments the walk made: they are shorter than
    // the threshold, so a walker within the threshold of one is within 1.5 thresholds of its
    // midpoint. A longer seed segment catches walkers only inside that radius of its middle.
    void consider(int32_t k, const double* w) {
        if (vec3_distance2(dla.segments[k].mid, w) >= dla.capture2) return;
        consider_close(k, w);
    }
    // A segment whose midpoint lies within the capture radius.
    void consider_close(int32_t k, const double* w) {
        const DlaSegment& s = dla.segments[k];
        Vec3 c;
        const double d = point_segment_distance(c, w, s.start, s.end);
        // The index decides between equal distances because the grid visits segments cell by cell,
        // not in list order; without it the two searches could choose differently. A negative
        // threshold lets nothing stick.
        if (d < dla.threshold && (d < best || (d == best && k < index))) {
            best = d;
            index = k;
            vec3_copy(point, c);
        }
    }
};

void find_nearest_scan(const double* w, Nearest& n) {
    for (int32_t k = 0; k < static_cast<int32_t>(dla.segments.size()); ++k) n.consider(k, w);
}

// The squared distance from the walker's coordinate X in cell C to the
// neighbouring cell C + OFFSET (0 for its own), a little short so that
// rounding never drops a cell that holds a candidate; 0 for the outermost
// cells, whose boxes are not where their numbers say.
double gap2(double x, int64_t c, int offset) {
    // With cell 0.15 and x = 0.16 in cell 1, the lower neighbour is 0.01 away and the upper one
    // 0.14, giving about 0.0001 and 0.0196.
    if (offset == 0 || c <= -kCellLimit || c >= kCellLimit) return 0;
    const double inside = x - static_cast<double>(c) * dla.cell;   // 0 ... cell
    const double gap = (offset < 0 ? inside : dla.cell - inside) - 1e-9 * dla.cell;
    return gap > 0 ? gap * gap : 0;
}

// Looks through the walker's cell and its 26 neighbours, which is enough because a cell is at
// least as wide as the capture radius. The squared gaps add up over the axes: at threshold 0.1 the
// limit is 0.0225, so a gap of 0.14 on one axis (0.0196) is still searched, while the same gap on
// two axes (0.0392) is skipped.
void find_nearest_indexed(const double* w, Nearest& n) {
    const int64_t ci = cell_of(w[0]), cj = cell_of(w[1]), ck = cell_of(w[2]);
    const double gx[3] = {gap2(w[0], ci, -1), 0, gap2(w[0], ci, 1)};
    const double gy[3] = {gap2(w[1], cj, -1), 0, gap2(w[1], cj, 1)};
    const double gz[3] = {gap2(w[2], ck, -1), 0, gap2(w[2], ck, 1)};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (gx[i] + gy[j] >= dla.capture2) continue;
            for (int k = 0; k < 3; ++k) {
                // A neighbour whose box lies beyond the capture radius holds
                // no candidate.
                if (gx[i] + gy[j] + gz[k] >= dla.capture2) continue;
                const std::vector<MidpointGrid::Entry>* cell =
                    dla.grid.cell(cell_key(ci + i - 1, cj + j - 1, ck + k - 1));
                if (!cell) continue;
                for (const MidpointGrid::Entry& e : *cell) {
                    // The squared distance as the plain scan computes it.
                    const double dx = e.mid[0] - w[0], dy = e.mid[1] - w[1], dz = e.mid[2] - w[2];
                    if (dx * dx + dy * dy + dz * dz < dla.capture2) n.consider_close(e.segment, w);
                }
            }
        }
}

// In 2d mode the z part is dropped without scaling the rest up again, so steps and release
// distances come out shorter than in 3d, and stepping leaves a walker's z as it was.
void random_direction(Vec3 u) {
    random_unit_vec3(u);
    if (dla.flat) u[2] = 0;
}

void show_threshold() { message_printf("DLA threshold is %f\n", dla.threshold); }
void show_step() { message_printf("DLA stepsize is %f\n", dla.step); }

// for_each_cylinder_ex takes a plain function: every cylinder of the knot
// becomes a segment.
void seed_cylinder(int bead, int, int next, int) { dla_add_segment(arena.bead_pos[bead], arena.bead_pos[next]); }

// Integers pass as well as reals; the callers read both from rvals.
bool numbers(const unsigned char* kinds, int first, int count) {
    for (int k = first; k < first + count; ++k)
        if (!(kinds[k] & (kKindInteger | kKindReal))) return false;
    return true;
}

// `words` counts the command itself and the other arrays do not, so words[2] and rvals[1] are the
// same argument. New seeds join the segments already there.
void seed(COMMAND_ARGS) {
    const int given = nargs - 1;
    if (given == 1 && abbrev_match(words[2], "knot")) {
        if (arena.bead_count == 0) {
            complain("!nothing to use for seed");
            return;
        }
        // The segments must be taken from the knot before `delete all` runs.
        for_each_cylinder_ex(seed_cylinder);
        dla.shown = true;
        execute_line(std::string("delete all"));
    } else if (given == 1 && abbrev_match(words[2], "clear")) {
        dla_clear_segments();
    } else if (given == 3 && numbers(kinds, 1, 3)) {
        const double p[3] = {rvals[1], rvals[2], rvals[3]};
        // A single point is kept as a segment of zero length, with start, end and midpoint equal.
        dla_add_segment(p, p);
    } else if (given == 6 && numbers(kinds, 1, 6)) {
        const double a[3] = {rvals[1], rvals[2], rvals[3]}, b[3] = {rvals[4], rvals[5], rvals[6]};
        dla_add_segment(a, b);
    } else {
        complain("!invalid usage of command");
        return;
    }
    params.dirty = 1;
}

void points(COMMAND_ARGS) {
    if (nargs == 2 && abbrev_match(words[2], "knot")) {
        if (arena.bead_count == 0) {
            complain("!nothing to use for points");
            return;
        }
        // One walker per bead; the walkers from before are replaced, not added to.
        dla.walkers.resize(arena.bead_count);
        for (int b = 0; b < arena.bead_count; ++b)
            for (int k = 0; k < 3; ++k) dla.walkers[b][k] = arena.bead_pos[b][k];
        dla.shown = true;
        execute_line(std::string("delete all"));
    } else if (nargs == 2 && abbrev_match(words[2], "clear")) {
        dla.walkers.clear();
    } else {
        complain("!invalid usage of command");
        return;
    }
    params.dirty = 1;
}

// dla [N] | dla init | info | seed ... | points knot|clear | luxo on|off|toggle
//     | compact | 2d [FLAG] | threshold [X] | stepsize [X]
void dla_command(COMMAND_ARGS) {
    if (nargs == 0) {
        dla_walk(1000);
        return;
    }
    // The names are tried in order, so a word that matches two of them goes to the first. A bare
    // integer is looked at last and gives the number of sweeps.
    const char* w = words[1];
    if (abbrev_match(w, "init")) {
        dla_reset(false);
        params.dirty = 1;
    } else if (abbrev_match(w, "info")) {
        message_printf("%d segment, %d point, %f radius\n", static_cast<int>(dla.segments.size()),
                       static_cast<int>(dla.walkers.size()), dla.cluster_radius);
    } else if (abbrev_match(w, "seed")) {
        seed(words, ivals, rvals, kinds, nargs);
    } else if (abbrev_match(w, "points")) {
        points(words, ivals, rvals, kinds, nargs);
    } else if (abbrev_match(w, "luxo")) {
        if (strcmp(words[2], "on") == 0)
            dla.tubes = true;
        else if (strcmp(words[2], "off") == 0)
            dla.tubes = false;
        else if (strcmp(words[2], "toggle") == 0)
            dla.tubes = !dla.tubes;
        params.dirty = 1;
    } else if (abbrev_match(w, "compact")) {
        // Only walkers further from the origin than the cluster radius are placed anew; the others
        // keep their positions.
        for (size_t i = 0; i < dla.walkers.size(); ++i)
            if (vec3_length(dla.walkers[i].data()) > dla.cluster_radius) dla_release(i);
        params.dirty = 1;
    } else if (abbrev_match(w, "2d")) {
        if (nargs == 2) dla.flat = ivals[1] != 0;
        message_out(dla.flat ? "2d mode is on\n" : "2d mode is off\n");
    } else if (abbrev_match(w, "threshold")) {
        if (nargs == 2) dla_set_threshold(rvals[1]);
        show_threshold();
    } else if (abbrev_match(w, "stepsize")) {
        if (nargs == 2) dla_set_step(rvals[1]);
        show_step();
    } else if (kinds[0] & kKindInteger) {
        dla_walk(ivals[0]);
    } else {
        complainf("!unknown option `%s'", w);
    }
}

}  // namespace

// The one way to change the threshold, since the capture radius, the cell width and the grid all
// depend on it. For 0.1 the squares become 0.01 and 0.0225, the latter being 0.15 squared, and the
// cells are 0.15 wide.
void dla_set_threshold(double threshold) {
    dla.threshold = threshold;
    dla.threshold2 = threshold * threshold;
    dla.capture2 = 2.25 * dla.threshold2;
    rebuild_grid();
}

void dla_set_step(double step) {
    dla.step = step;
    dla.step2 = step * step;
}

// The segments go first, so that the rebuild inside dla_set_threshold leaves an empty grid.
// Whether the cluster is shown, drawn as tubes or searched by index stays as set.
void dla_reset(bool report) {
    dla.segments.clear();
    dla.walkers.clear();
    dla.cluster_radius = 0;
    dla.flat = false;
    dla_set_threshold(0.1);
    dla_set_step(0.05);
    if (report) {
        show_threshold();
        show_step();
    }
}

// The cluster radius is the largest distance of a midpoint from the origin, not from the cluster's
// centre, and adding never shrinks it. The push comes before the filing, which looks the segment
// up by index.
void dla_add_segment(const double a[3], const double b[3]) {
    DlaSegment s;
    vec3_copy(s.start, a);
    vec3_copy(s.end, b);
    for (int k = 0; k < 3; ++k) s.mid[k] = 0.5 * (a[k] + b[k]);
    dla.cluster_radius = std::fmax(dla.cluster_radius, vec3_length(s.mid));
    dla.segments.push_back(s);
    file_segment(static_cast<int32_t>(dla.segments.size()) - 1);
}

// The grid has to be emptied too, or its entries would point at indices that no longer exist.
void dla_clear_segments() {
    dla.segments.clear();
    dla.grid.clear();
}

// Puts the walker in a random direction from the origin, 8 percent beyond the cluster radius in
// 3d.
void dla_release(size_t i) {
    Vec3 u;
    random_direction(u);
    vec3_scale(dla.walkers[i].data(), u, 1.08 * dla.cluster_radius);
}

void dla_walk(int64_t sweeps) {
    // A sweep over few walkers or none takes nanoseconds: the safe point
    // counts the sweeps and the walkers' steps, a step of the plain scan
    // as long as its list makes it.
    PacedSafePoint safe_point(4096);
    for (int64_t n = 0; n < sweeps; ++n) {
        // With 3200 segments and the plain scan a step counts as 101, so a sweep of 10 walkers
        // reports 1011. An interrupt is looked for only between sweeps, so no sweep stops halfway.
        const int64_t step_work = dla.indexed ? 1 : 1 + static_cast<int64_t>(dla.segments.size()) / 32;
        if (safe_point.interrupted(1 + static_cast<int64_t>(dla.walkers.size()) * step_work)) break;
        for (size_t i = 0; i < dla.walkers.size(); ++i) {
            double* w = dla.walkers[i].data();
            Vec3 u;
            random_direction(u);
            const double length = random_uniform() * dla.step;
            for (int k = 0; k < 3; ++k) w[k] += u[k] * length;
            // With nothing to stick to, the walkers simply wander.
            if (dla.segments.empty()) continue;
            Nearest nearest;
            if (dla.indexed)
                find_nearest_indexed(w, nearest);
            else
                find_nearest_scan(w, nearest);
            if (nearest.index < 0) continue;
            // Has to come before the release, which overwrites the position W points to. The new
            // segment can catch the walkers that follow in the same sweep.
            dla_add_segment(nearest.point, w);
            dla_release(i);
        }
    }
    params.dirty = 0;
}

void dla_draw() {
    if (!dla.shown || !sink_state.gl_ready) return;
    if (dla.tubes) {
        for (const DlaSegment& s : dla.segments) draw_straight_cylinder(s.start, s.end, params.cyl_rad);
    } else {
        glDisable(GL_LIGHTING);
        glColor3d(0, 1, 0);
        glBegin(GL_LINES);
        for (const DlaSegment& s : dla.segments) {
            glVertex3dv(s.start);
            glVertex3dv(s.end);
        }
        glEnd();
    }
    // Repeated for the tube branch, which leaves lighting as it found it; the points are to show
    // in plain white. Lighting is on at the end in either case.
    glDisable(GL_LIGHTING);
    glColor3d(1, 1, 1);
    glBegin(GL_POINTS);
    for (const auto& w : dla.walkers) glVertex3dv(w.data());
    glEnd();
    glEnable(GL_LIGHTING);
}

// Besides the command, this hooks the drawing into the scene, where dla_draw does nothing until
// the cluster is marked as shown and GL is ready.
void register_dla_commands() {
    register_command("dla", dla_command);
    scene_hooks.draw_cluster = dla_draw;
}
