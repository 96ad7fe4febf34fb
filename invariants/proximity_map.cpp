/*
 * Measures how near the knot's beads or edges lie to one another and offers the result as a table,
 * colours, exported files and a movable cursor pair. Settings, table and cursor live in one shared
 * ProximityMap, which the map command changes. map_compute fills the table; after an edit it runs
 * only if the window is open, while several map options run it regardless. The cursor keys search
 * the table, but the exports and the cursor's report measure the beads afresh. Window work goes
 * through map_window_hooks.
 */
#include "invariants/proximity_map.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/util/segments.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "render/colours.h"
#include "render/materials.h"

ProximityMap proximity_map;
ProximityMapWindowHooks map_window_hooks;

namespace {

ProximityMap& pm = proximity_map;

const double* pos(int bead) { return arena.bead_pos[bead]; }

// Unit vector from the previous bead to BEAD.
void tangent(int bead, double t[3]) {
    const double* a = pos(arena.bead_prev[bead]);
    const double* b = pos(bead);
    double len = 0;
    for (int k = 0; k < 3; ++k) {
        t[k] = b[k] - a[k];
        len += t[k] * t[k];
    }
    len = std::sqrt(len);
    // Two beads at the same point give the zero vector instead of a division by zero; mode 8 then
    // sees a dot product of 0 and keeps the full distance.
    for (int k = 0; k < 3; ++k) t[k] = len > 0 ? t[k] / len : 0;
}

double bead_distance(int i, int j) {
    double s = 0;
    for (int k = 0; k < 3; ++k) {
        const double d = pos(i)[k] - pos(j)[k];
        s += d * d;
    }
    return std::sqrt(s);
}

void redisplay_map() {
    if (pm.window && map_window_hooks.redisplay) map_window_hooks.redisplay(pm.window);
}

void hide_cursor() {
    pm.cursor_shown = false;
    pm.cursor_x = pm.cursor_y = 0;
}

bool window_open() { return pm.window != 0; }

}  // namespace

const char* map_mode_name(int mode) {
    switch (mode) {
    case 1: return "edges";
    case 2: return "beads";
    case 4: return "lattice";
    case 8: return "angle";
    default: return "unknown";
    }
}

double map_pair_distance(int i, int j) {
    switch (pm.mode) {
    case 1: {
        double a[3], b[3];
        // An edge is named by its first bead: edge i runs from bead i to its successor.
        return segment_distance(pos(i), pos(arena.bead_next[i]), pos(j), pos(arena.bead_next[j]), a, b);
    }
    case 2: return bead_distance(i, j);
    case 4: {
        int sum = 0;
        // Each coordinate difference is rounded before adding, so the sum is a whole number of
        // lattice steps: (0, 0, 0) and (1, 2, 0) give 3.
        for (int k = 0; k < 3; ++k) sum += nint(std::fabs(pos(i)[k] - pos(j)[k]));
        return sum;
    }
    case 8: {
        double ti[3], tj[3];
        tangent(i, ti);
        tangent(j, tj);
        const double dot = ti[0] * tj[0] + ti[1] * tj[1] + ti[2] * tj[2];
        // Parallel or opposite tangents bring the value to 0 and perpendicular ones leave the full
        // distance: at distance 10 with a dot product of 0.6 it is 4.
        return bead_distance(i, j) * (1 - std::fabs(dot));
    }
    default: return 0;
    }
}

// Only pairs with i <= j are stored, so the arguments are swapped into that order. Both must lie
// in 0 to pm.n - 1, and the table must have been filled.
double map_table_value(int i, int j) {
    if (j < i) std::swap(i, j);
    return pm.table[map_index(pm.n, i, j)];
}

void map_colour(double d, double rgb[3]) {
    // v runs from 0 at contact to 1 at cldist and beyond. In heatmap 0 the brightness 1 - v fades
    // to black there: cldist 10 and d 2.5 give v = 0.25 and brightness 0.75.
    const double v = std::fmin(d / pm.cldist, 1.0);
    switch (pm.heatmap) {
    case 0: hsv_to_rgb(&rgb[0], &rgb[1], &rgb[2], pm.hstart + v * pm.hrange, 1, 1 - v); break;
    case 1: {
        const double ratio = d / pm.cldist;
        rgb[0] = rgb[1] = rgb[2] = ratio > 1 ? 0 : 1 - ratio;
        break;
    }
    case 2: cmode_colour(&rgb[0], &rgb[1], &rgb[2], pm.hstart + v * pm.hrange, 1, 1 - v); break;
    case 3: {
        // Bands of width M run from red to blue in equal steps, and beyond the last band all is
        // black: with M = 2 and steps = 4, d = 5 falls in band 2 and gives (0.5, 0, 0.5).
        const int k = static_cast<int>(d / pm.M);
        if (k <= pm.steps && pm.steps > 0) {
            rgb[0] = static_cast<double>(pm.steps - k) / pm.steps;
            rgb[1] = 0;
            rgb[2] = static_cast<double>(k) / pm.steps;
        } else {
            rgb[0] = rgb[1] = rgb[2] = 0;
        }
        break;
    }
    default: {
        // Here the colour shows nearness to the chosen distance D, fading to black at W or more on
        // either side: with D = 4 and W = 2, d = 5 gives w = 0.5.
        const double w = std::fmin(std::fabs(d - pm.D) / pm.W, 1.0);
        hsv_to_rgb(&rgb[0], &rgb[1], &rgb[2], pm.hstart + w * pm.hrange, 1, 1 - w);
        break;
    }
    }
}

void map_compute() {
    const int n = arena.bead_count;
    if (n < 4) return;
    if (n > pm.bead_limit) {
        // The warning appears once for a given bead count, since recomputing after each edit would
        // otherwise repeat it. The return leaves the old table and pm.n in place, which
        // write_export detects by comparing pm.n with the bead count.
        if (pm.warned_count != n) {
            pm.warned_count = n;
            complain("!map: too many beads!");
            message_printf("only allowing %d but you have %d, use `map nbeads NEWMAX' to increase limit\n",
                           pm.bead_limit, n);
        }
        return;
    }
    redisplay_map();
    // The table is reallocated only when the count changes; the cursor is reset with it, as its
    // indices could lie outside the new table.
    if (n != pm.n) {
        pm.table.assign(static_cast<size_t>(n + 1) * n, 0.0);
        pm.n = n;
        hide_cursor();
    }
    if (pm.mode != 1 && pm.mode != 2 && pm.mode != 4 && pm.mode != 8) return;
    // Each entry depends on its two beads alone, so the rows are shared out
    // among threads (interleaved, as the rows shorten) without changing any
    // value. A pair of segments in line is reported once, afterwards.
    const int mode = pm.mode;
    // The segments one coordinate per array, for the row routine.
    std::vector<double> seg;
    SegmentArrays q{};
    if (mode == 1) {
        // One block holds seven arrays of n: the start point in columns 0 to 2, the vector to the
        // next bead in 3 to 5, and its squared length in 6. q points into this block, so seg must
        // not be resized or freed while the threads run.
        seg.resize(static_cast<size_t>(7) * n);
        double* col[7];
        for (int k = 0; k < 7; ++k) col[k] = seg.data() + static_cast<size_t>(k) * n;
        for (int j = 0; j < n; ++j) {
            const double* a = pos(j);
            const double* b = pos(arena.bead_next[j]);
            double len2 = 0;
            for (int k = 0; k < 3; ++k) {
                col[k][j] = a[k];
                col[3 + k][j] = b[k] - a[k];
                len2 += col[3 + k][j] * col[3 + k][j];
            }
            col[6][j] = len2;
        }
        q = SegmentArrays{col[0], col[1], col[2], col[3], col[4], col[5], col[6]};
    }
    std::atomic<bool> any_in_line{false};
    auto fill_rows = [n, mode, &q, &any_in_line](int first, int stride) {
        bool in_line = false;
        std::vector<double> dist(mode == 1 ? n : 0);
        std::vector<unsigned char> hard(mode == 1 ? n : 0);
        // With stride 4, the thread starting at 1 takes rows 1, 5, 9 and so on. No two threads
        // write the same row, so the table needs no lock.
        for (int i = first; i < n; i += stride) {
            double* row = &pm.table[map_index(n, i, i)];
            if (mode == 1) {
                const double* a0 = pos(i);
                const double* a1 = pos(arena.bead_next[i]);
                const double d[3] = {a1[0] - a0[0], a1[1] - a0[1], a1[2] - a0[2]};
                segment_distances_row(a0, d, q, i, n - i, dist.data(), hard.data());
                for (int j = i; j < n; ++j) {
                    double v = dist[j - i];
                    if (hard[j - i]) {
                        // Points and nearly parallel pairs take the general routine.
                        double pa[3], pb[3];
                        bool flag = false;
                        v = segment_distance_quiet(a0, a1, pos(j), pos(arena.bead_next[j]), pa, pb, &flag);
                        in_line |= flag;
                    }
                    row[j - i] = static_cast<float>(v);
                }
            } else {
                for (int j = i; j < n; ++j) {
                    const double d = map_pair_distance(i, j);
                    row[j - i] = mode == 8 ? d : static_cast<double>(static_cast<float>(d));
                }
            }
        }
        if (in_line) any_in_line = true;
    };
    const unsigned cores = std::thread::hardware_concurrency();
    // Below 200 beads the calling thread works alone; otherwise at most eight threads run.
    // hardware_concurrency may return 0 when the number is unknown, which counts as 1.
    const int threads = n < 200 ? 1 : static_cast<int>(cores < 1 ? 1 : cores > 8 ? 8 : cores);
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) workers.emplace_back(fill_rows, t, threads);
    // The calling thread takes the first share. The workers must be joined before any_in_line is
    // read, and before it and q, which they hold by reference, go out of scope.
    fill_rows(0, threads);
    for (std::thread& w : workers) w.join();
    if (any_in_line) report_segments_in_line();
}

void map_invalidate(int) {
    if (window_open()) map_compute();
}

void map_compute_if_on() {
    if (window_open()) map_compute();
}

void map_reset() { hide_cursor(); }

bool proximity_map_used() { return pm.used; }

ProximityPair proximity_map_pair() {
    ProximityPair pair;
    pair.shown = pm.cursor_shown && window_open();
    pair.type = pm.mode;
    pair.first = pm.cursor_x;
    pair.second = pm.cursor_y;
    return pair;
}

void map_open(int width, int height, int nwords) {
    if (nwords < 1) width = height = 432;
    else if (nwords < 2) height = width;
    if ((width < height ? width : height) <= 4) {
        complain("!not good values for window dimensions");
        return;
    }
    // The window needs GLUT; without graphics there is none to open.
    if (!graphics_enabled() || !map_window_hooks.create) {
        complain("!map: no proximity map window without graphics");
        return;
    }
    if (window_open()) {
        complain("!already opened, resizing");
        map_window_hooks.resize(pm.window, width, height);
    } else {
        hide_cursor();
        pm.angle = 0;
        pm.scale = 1;
        pm.window = map_window_hooks.create(width, height);
    }
    if (arena.bead_count >= 4) map_compute();
}

namespace {

void map_close() {
    if (!window_open()) {
        complain("!not opened");
        return;
    }
    if (pm.window < 0) {
        complain("!invalid window ID!");
        return;
    }
    if (map_window_hooks.destroy) map_window_hooks.destroy(pm.window);
    pm.window = 0;
    hide_cursor();
    // Destroying a GLUT window can leave no window current, so the view is made current again for
    // later drawing calls.
    make_view_current();
}

std::string with_suffix(const char* name, const char* fallback, const char* suffix) {
    char buffer[kWordSize + 8];
    snprintf(buffer, sizeof buffer, "%s", name && *name ? name : fallback);
    append_suffix(suffix, buffer);
    return buffer;
}

}  // namespace

namespace {

// Opens the export NAME (or "proxmap") with SUFFIX through the search paths
// and lets WRITE fill it; false after a report. FILE_NAME gets the name.
template <class Write>
bool write_export(const char* name, int nwords, const char* suffix, std::string* file_name, Write write) {
    // The table serves only as a test here: it must have been computed for the present number of
    // beads. Without a window, options such as map mode or map untran fill it.
    if (pm.table.empty() || pm.n != arena.bead_count) {
        complain("!nothing to output!");
        return false;
    }
    *file_name = with_suffix(nwords >= 1 ? name : "", "proxmap", suffix);
    SafeFile file;
    if (!file.open(*file_name)) return false;
    return file.finish(write(file.stream()));
}

}  // namespace

bool map_write_csv(const char* name, int nwords) {
    std::string file_name;
    const bool written = write_export(name, nwords, ".csv", &file_name, [](FILE* out) {
        bool ok = true;
        for (int i = 0; i < pm.n && ok; ++i) {
            for (int j = 0; j < pm.n; ++j)
                if (fprintf(out, j ? ", %f" : "%f", map_pair_distance(i, j)) < 0) ok = false;
            if (fputc('\n', out) == EOF) ok = false;
        }
        return ok;
    });
    if (!written) return false;
    const char* kind = pm.mode == 1 ? "edge" : pm.mode == 2 ? "bead" : pm.mode == 4 ? "lattice" : "";
    message_printf("%s proximity map written to file `%s'\n", kind, file_name.c_str());
    return true;
}

bool map_write_ppm(const char* name, int nwords) {
    std::string file_name;
    const bool written = write_export(name, nwords, ".ppm", &file_name, [](FILE* out) {
        bool ok = fprintf(out, "P6\n%d %d\n255\n", pm.n, pm.n) > 0;
        std::vector<unsigned char> row(static_cast<size_t>(pm.n) * 3);
        // A PPM file stores its top row first, so counting i down puts bead 0 at the bottom, in
        // line with the Up key raising the cursor's y.
        for (int i = pm.n - 1; i >= 0 && ok; --i) {
            for (int j = 0; j < pm.n; ++j) {
                double rgb[3];
                map_colour(map_pair_distance(i, j), rgb);
                for (int k = 0; k < 3; ++k) {
                    // Clamping comes before the cast because an unsigned char would wrap 256 round
                    // to 0; a component of 0.75 gives 191.
                    const int byte = nint(255 * rgb[k]);
                    row[3 * j + k] = static_cast<unsigned char>(byte < 0 ? 0 : byte > 255 ? 255 : byte);
                }
            }
            ok = fwrite(row.data(), 1, row.size(), out) == row.size();
        }
        return ok;
    });
    if (!written) return false;
    message_printf("Proximity map image of size %d by %d written to file `%s'\n", pm.n, pm.n,
                   file_name.c_str());
    return true;
}

void map_report_cursor() {
    message_printf("distance between %s %d and %d is %f\n", map_mode_name(pm.mode), pm.cursor_x,
                   pm.cursor_y, map_pair_distance(pm.cursor_x, pm.cursor_y));
}

void map_cursor_key(MapKey key) {
    const int n = pm.n;
    if (pm.table.empty() || n < 1) return;
    // The remainder of a negative number is negative or zero in C++, hence the second step: with n
    // = 10, -1 becomes 9, so the cursor leaves one edge and enters at the other.
    auto wrap = [n](int v) { return ((v % n) + n) % n; };
    int& x = pm.cursor_x;
    int& y = pm.cursor_y;
    switch (key) {
    case MapKey::Left: x = wrap(x - 1); break;
    case MapKey::Right: x = wrap(x + 1); break;
    case MapKey::Up: y = wrap(y + 1); break;
    case MapKey::Down: y = wrap(y - 1); break;
    case MapKey::Farthest:
    case MapKey::Nearest: {
        int bx = x, by = y;
        double best = 0;
        bool first = true;
        // Searches the cursor's own cell and its eight neighbours, so one key press moves at most
        // one step each way. The best cell is kept in bx and by because x and y refer to the
        // cursor itself and must not change during the search. Among equal values the first cell
        // met wins.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int cx = wrap(x + dx), cy = wrap(y + dy);
                const double d = map_table_value(cx, cy);
                const bool better = key == MapKey::Farthest ? d > best : d < best;
                if (first || better) {
                    best = d;
                    bx = cx;
                    by = cy;
                    first = false;
                }
            }
        x = bx;
        y = by;
        break;
    }
    }
    pm.cursor_shown = true;
    redisplay_map();
    post_view_redisplay();
    map_report_cursor();
}

namespace {

void set_mode_from_word(const char* word, int ival, unsigned char kind) {
    int mode = 0;
    // The integer flag must be set before ival counts, so that a word that is no number cannot
    // select a mode through whatever value it carries.
    const bool number = kind & kKindInteger;
    if (!strcmp(word, "edges") || !strcmp(word, "cylinders") || (number && ival == 1)) mode = 1;
    else if (!strcmp(word, "beads") || !strcmp(word, "vertices") || (number && ival == 2)) mode = 2;
    else if (!strcmp(word, "lattice") || (number && ival == 4)) mode = 4;
    else if (!strcmp(word, "angle") || (number && ival == 8)) mode = 8;
    if (!mode) {
        complainf("!unknown option %s, use one of: edges/cylinders beads/vertices lattice", word);
        return;
    }
    pm.mode = mode;
    pm.mode_bits = mode;
}

void map_command(COMMAND_ARGS) {
    pm.used = true;
    if (!pm.panel_built && map_window_hooks.build_panel_page && graphics_enabled()) {
        pm.panel_built = true;
        map_window_hooks.build_panel_page();
    }
    // words[1] is the option, but ivals, rvals and kinds count the option as 0, so the first
    // argument is words[2] and also ivals[1]: map cldist 3 has the text 3 in words[2] and its
    // value in rvals[1].
    const char* option = nargs >= 1 ? words[1] : "";
    const int more = nargs - 1;   // words after the option
    if (!strcmp(option, "open")) {
        map_open(more >= 1 ? ivals[1] : 432, more >= 2 ? ivals[2] : 0, more);
    } else if (!strcmp(option, "close")) {
        map_close();
    } else if (!strcmp(option, "demo")) {
        execute_line(std::string("<proximity_map_demo.yws"));
    } else if (abbrev_match(option, "cldistance") || !strcmp(option, "distance")) {
        if (!strcmp(option, "distance"))
            complainf("!keyword `%s' is deprecated, but I'll allow it this time.  Use `cldist' instead",
                      option);
        if (more >= 1) {
            // map_colour divides by cldist, so zero and negative values are refused and the old
            // value stays.
            if (rvals[1] > 0) {
                pm.cldist = rvals[1];
                map_compute();
            } else {
                complainf_double("!unfortunate value of %f for clamping distance, ignoring...", rvals[1]);
            }
        }
        message_printf("clipping distance is %.2f\n", pm.cldist);
    } else if (!strcmp(option, "nbeads")) {
        if (more >= 1) pm.bead_limit = ivals[1];
        message_printf("Bead limit set to %d\n", pm.bead_limit);
    } else if (!strcmp(option, "angle")) {
        if (more >= 1) {
            pm.angle = rvals[1];
            redisplay_map();
        }
        message_printf("map angle is %f\n", pm.angle);
    } else if (!strcmp(option, "scale")) {
        if (more >= 1) {
            pm.scale = rvals[1];
            redisplay_map();
        }
        message_printf("map scale is %f\n", pm.scale);
    } else if (!strcmp(option, "imgout")) {
        map_write_ppm(more >= 1 ? words[2] : "", more);
    } else if (!strcmp(option, "ontop")) {
        if (more >= 1) pm.on_top = ivals[1] != 0;
        message_printf("proximity map on top of other windows: %s", pm.on_top ? "yes\n" : "no\n");
    } else if (!strcmp(option, "offset")) {
        if (more < 2) {
            complain("!map offset needs two numbers: X Y");
            return;
        }
        pm.xoff = rvals[1];
        pm.yoff = rvals[2];
        map_compute();
    } else if (!strcmp(option, "shift")) {
        if (more < 2) {
            complain("!map shift needs two integers: I J");
            return;
        }
        pm.shift_i = ivals[1];
        pm.shift_j = ivals[2];
        map_compute();
    } else if (!strcmp(option, "untran")) {
        pm.angle = pm.xoff = pm.yoff = 0;
        pm.scale = 1;
        map_compute();
    } else if (!strcmp(option, "cmode") || abbrev_match(option, "heatmap")) {
        if (more >= 1) {
            if (ivals[1] >= 0 && ivals[1] <= 4) {
                pm.heatmap = ivals[1];
                pm.heatmap_bits = 1 << pm.heatmap;
                map_compute();
            } else {
                complainf_int("!shocking value of %d for heatmap", ivals[1]);
            }
        }
        message_printf("current heatmap is %d\n", pm.heatmap);
    } else if (!strcmp(option, "csvout")) {
        map_write_csv(more >= 1 ? words[2] : "", more);
    } else if (!strcmp(option, "mode")) {
        if (more >= 1) set_mode_from_word(words[2], ivals[1], kinds[1]);
        message_printf("map mode is `%s'\n", map_mode_name(pm.mode));
        // Runs even when no mode was given. The cursor is hidden afterwards but keeps its
        // position, and the view redraws to drop the old pair.
        map_compute();
        pm.cursor_shown = false;
        post_view_redisplay();
    } else if (!strcmp(option, "panel")) {
        execute_line(std::string("panel set map"));
    } else {
        complainf("!unknown option `%s'", option);
    }
}

void refresh_map_after_change() { map_invalidate(1); }

}  // namespace

void register_map_command() {
    register_command("map", map_command, kEffectWritesFiles | kEffectRunsPrograms);
    // Through this hook a change in the arena reaches map_invalidate, which recomputes the map
    // only while its window is open.
    arena.change_hooks.refresh_proximity_map = refresh_map_after_change;
}
