/*
 * Samples the knot, or the potential of its beads, on a cubic grid and writes one raw byte file
 * per slice. The stamping path runs from voxel_write_slices through voxelize_knot to stamp_cube
 * and fills the whole grid in memory before a file is made. The potential path, voxel_auto_scale,
 * holds one slice at a time and can first call itself to find a scale. Both read the shared arena
 * and poll for interrupts; voxelize_knot reports no stop, so its caller must ask for itself.
 */
#include "export/voxels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "core/interrupt.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "dynamics/forces.h"
#include "model/arena.h"
#include "model/transform.h"

namespace {

// The cell of one coordinate of a sample: kept two cells inside the grid,
// so that a cube of radius 2 round it still fits.
int clamp_cell(double s, int n) {
    // With n = 40 a sample at 25 gives 45 and is held at 37, and one at -30 gives -10 and is
    // raised to 2.
    int64_t c = static_cast<int64_t>(nint(s)) + n / 2;   // far samples must not overflow
    if (c > n - 3) c = n - 3;
    if (c < 3) c = 2;
    return static_cast<int>(c);
}

// False when the work was stopped part way: a cube as large as the grid
// takes a while, so each plane of it is a safe point.
bool stamp_cube(unsigned char* grid, int n, const int* c, int r, unsigned char stamp,
                PacedSafePoint& safe_point) {
    if (r < 0) return true;
    int lo[3], hi[3];
    // The cube is clipped to the grid in 64 bits, so a huge r cannot overflow: with n = 40, cell 2
    // and r = 5 the range is 0 to 7.
    for (int e = 0; e < 3; ++e) {
        lo[e] = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(c[e]) - r));
        hi[e] = static_cast<int>(std::min<int64_t>(n - 1, static_cast<int64_t>(c[e]) + r));
    }
    const int64_t plane = (static_cast<int64_t>(hi[1]) - lo[1] + 1) * (hi[0] - lo[0] + 1);
    for (int z = lo[2]; z <= hi[2]; ++z) {
        if (safe_point.stop_requested(1 + plane)) return false;
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int x = lo[0]; x <= hi[0]; ++x) grid[voxel_index(n, x, y, z)] = stamp;
    }
    return true;
}

}  // namespace

unsigned char voxel_low_byte(double v) {
    if (!std::isfinite(v)) return 0;
    // The remainder keeps the sign of v, so a negative one is moved up by 256: 300.7 becomes 44
    // and -1.5 becomes 255.
    double m = std::fmod(std::trunc(v), 256.0);
    if (m < 0) m += 256.0;
    return static_cast<unsigned char>(m);
}

bool voxel_size_accepted(int64_t n) {
    if (n >= kVoxelMinSize && n <= kVoxelMaxSize) return true;
    complain_printf("!grid size must be from %d to %d, not %lld", kVoxelMinSize, kVoxelMaxSize,
                    static_cast<long long>(n));
    return false;
}

void voxelize_knot(unsigned char* grid, int n, int steps, int r, unsigned char stamp,
                   double scale) {
    if (arena.component_count < 1 || steps < 1 || n < 1) return;
    // No clamped cell is below 2, so the first sample is always stamped. The last cell is carried
    // over segment and component borders, which loses nothing because its cube is already set.
    int previous[3] = {-1, -1, -1};
    // A file may be open for the grid: stopped, the callers drop it.
    PacedSafePoint safe_point;
    for (int c = 0; c < arena.component_count; ++c) {
        const int end = last_cylinder_bead(c);
        for (int i = arena.components[c].first; i <= end; ++i) {
            Vec3 sample, step;
            vec3_scale(sample, arena.bead_pos[i], scale);
            vec3_scale(step, arena.bead_pos[arena.bead_next[i]], scale);
            vec3_sub(step, step, sample);
            vec3_scale(step, step, 1.0 / steps);
            for (int k = 0; k < steps; ++k, vec3_add(sample, sample, step)) {
                const int cell[3] = {clamp_cell(sample[0], n), clamp_cell(sample[1], n),
                                     clamp_cell(sample[2], n)};
                if (cell[0] == previous[0] && cell[1] == previous[1] && cell[2] == previous[2])
                    continue;
                if (!stamp_cube(grid, n, cell, r, stamp, safe_point)) return;
                std::copy(cell, cell + 3, previous);
            }
        }
    }
}

int voxelize_knot2(unsigned char* grid, int n, int steps, int r, unsigned char stamp,
                   double scale) {
    voxelize_knot(grid, n, steps, r, stamp, scale);
    return arena.component_count;
}

void voxel_downsample(unsigned char* grid, int n, double multiplier) {
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int64_t sum = 0;
            // A stamp of 255 counts as -1 here, so such a grid needs a negative multiplier to
            // show: four of them in a column of 40 with multiplier -500 give 50.
            for (int z = 0; z < n; ++z) sum += static_cast<signed char>(grid[voxel_index(n, x, y, z)]);
            const int v = nint(static_cast<double>(sum) * multiplier / n);
            // Cell z = 0 is overwritten only after its own column has been summed, so the
            // projection can be made in place.
            grid[voxel_index(n, x, y, 0)] = static_cast<unsigned char>(std::clamp(v, 0, 255));
        }
}

void voxel_write_slices(int n, int steps, int r) {
    if (!voxel_size_accepted(n)) return;
    const int64_t slice = static_cast<int64_t>(n) * n;
    std::vector<unsigned char> grid;
    try {
        grid.assign(static_cast<size_t>(slice * n), 0);
    } catch (const std::bad_alloc&) {
        complain("Can't get memory!");
        return;
    }
    // Knot coordinates from -5 to 5 fill the grid up to a margin of about five cells: for n = 110
    // the scale is 10 and they land on cells 5 to 105.
    voxelize_knot(grid.data(), n, steps, r, 255, (n - 10) / 10.0);
    if (work_interrupted()) return;
    {
        SafeFile dims;
        if (!dims.open("mydim")) return;
        fprintf(dims.stream(), "%d %d %d\n", n, n, n);
        if (!dims.finish(true)) return;
    }
    for (int k = 1; k <= n; ++k) {
        if (work_interrupted()) return;   // the slices written stay, each whole
        message_printf("Writing file `%d'.\n", k);
        SafeFile file;
        if (!file.open(std::to_string(k))) return;
        fwrite(grid.data() + (k - 1) * slice, 1, static_cast<size_t>(slice), file.stream());
        if (!file.finish(true)) return;
    }
}

// With "check" it only measures and writes no files; with "scale" it runs a check first and uses
// the answer. Returns 255 / highest, 0 for a refused size or no positive potential, and 1.0 when
// stopped or when a file fails.
double voxel_auto_scale(int n, const char* word, int nargs, double scale) {
    if (nargs < 1) n = 40;
    if (nargs < 2) scale = 1.0;
    if (n == 0) {
        complain("Zero size.");
        return 0;
    }
    if (n < 0 || n > kVoxelMaxSize) {
        complain_printf("!grid size must be from 1 to %d, not %d", kVoxelMaxSize, n);
        return 0;
    }
    update_force_constants();
    Vec3 high = {0, 0, 0}, low = {0, 0, 0};
    centre_knot("", high, low);
    // m is half the widest side, and samples start at -m in steps of 2m / n: for m = 5 and n = 40
    // they run from -5 to 4.75.
    double m = 0;
    for (int e = 0; e < 3; ++e) m = std::max(m, (high[e] - low[e]) / 2);
    const bool checking = nargs >= 3 && abbrev_match(word, "check");
    if (checking) {
        message_out("Checking for correct scale.\n");
    } else if (nargs >= 3 && abbrev_match(word, "scale")) {
        message_out("Using auto scale. \n");
        scale = voxel_auto_scale(n, "check", 3, scale);
        message_printf("Found scale of %g\n", scale);
    }
    const double increment = 2 * m / n;
    message_printf("Start = %g, Increment = %g\n", -m, increment);
    const double k_charge = forces.k_charge;
    double highest = 0;
    std::vector<unsigned char> bytes(checking ? 0 : static_cast<size_t>(n) * n);
    PacedSafePoint safe_point;
    for (int k = 0; k < n; ++k) {
        message_printf("*%d", k);
        fflush(stdout);
        if (work_interrupted()) return 1.0;
        SafeFile file;
        if (!checking && !file.open(std::to_string(k + 1))) return 1.0;
        const double z = -m + k * increment;
        for (int i = 0; i < n; ++i) {
            // The slice's file is open: stopped, it is dropped.
            if (safe_point.stop_requested(static_cast<int64_t>(n) * (1 + arena.bead_count))) return 1.0;
            const double x = -m + i * increment;
            for (int j = 0; j < n; ++j) {
                // Within a slice y runs fastest here, whereas voxel_index puts x first.
                const Vec3 sample = {x, -m + j * increment, z};
                double potential = 0;
                // The squared distance is held at 0.01 or more, so a bead right at the sample adds
                // 10 * k_charge instead of dividing by zero.
                for (int b = 0; b < arena.bead_count; ++b)
                    potential += k_charge /
                                 std::sqrt(std::max(0.01, vec3_distance2(sample, arena.bead_pos[b])));
                highest = std::max(highest, potential);
                // Products past 255 wrap round rather than saturate, so the scale matters: 300 is
                // stored as 44.
                if (!checking) bytes[static_cast<size_t>(i) * n + j] = voxel_low_byte(potential * scale);
            }
        }
        if (!checking) {
            fwrite(bytes.data(), 1, bytes.size(), file.stream());
            if (!file.finish(true)) return 1.0;
        }
    }
    message_printf("*\n\nDone.\n\nMaximum potential is %g", highest);
    // Without beads, or with a charge constant not above zero, highest is still 0 and must not be
    // divided by.
    if (highest == 0) {
        message_out("\n\n");
        return 0;
    }
    message_printf(": Use scale of %g", 255 / highest);
    message_out("\n\n");
    return 255 / highest;
}

static void voxel_command(COMMAND_ARGS) {
    if (nargs < 3) {
        complain("!usage: voxel N STEPS RADIUS");
        return;
    }
    voxel_write_slices(ivals[0], ivals[1], ivals[2]);
}

// words counts the command itself, so words[3] is the third argument while rvals[1] is the second.
static void ovoxel_command(COMMAND_ARGS) { voxel_auto_scale(ivals[0], words[3], nargs, rvals[1]); }

void register_voxel_commands() {
    register_command("voxel", voxel_command, kEffectWritesFiles);
    register_command("ovoxel", ovoxel_command, kEffectWritesFiles);
}
