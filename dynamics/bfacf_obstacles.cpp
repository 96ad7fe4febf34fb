// The `bfacf` keywords that place and remove obstacles in the lattice box
// (boxes, hollow boxes, spheres and shells, slabs, plates beside the knot,
// moving walls and curbs, tubes round the arena knot, scenery objects and
// images) and those that freeze single edges.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/aliases.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/registry.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "dynamics/bfacf.h"
#include "dynamics/bfacf_keywords.h"
#include "dynamics/lattice_obstacles.h"
#include "model/arena.h"
#include "model/transform.h"

namespace {

void run(const std::string& line) { execute_line(std::string(line)); }

void changed() {
    params.dirty = 1;
    bfacf.auto_centring = 0;
}

bool equal_dimensions() {
    if (lattice_box.dimx == lattice_box.dimy && lattice_box.dimy == lattice_box.dimz) return true;
    complain("!not implemented for variable size lattices yet");
    return false;
}

void report_sphere(const std::string& text) {
    if (!text.empty()) message_out(text.c_str());
}

// "sphere R X Y Z" after the keyword.
bool sphere_form(const BfacfArgs& a) { return a.n >= 2 && abbrev_match(a.word(2), "sphere"); }

void sphere_edit(BfacfArgs& a, unsigned char value) {
    LatticeKnot* knot = bfacf.knot.get();
    if (!knot) return;
    std::string text;
    lattice_sphere(knot, value, &text, a.rval(3), a.rval(4), a.rval(5), a.rval(6));
    report_sphere(text);
    if (value == 0) bfacf.refill_pending = 1;
    changed();
}

void block_plate(LatticeKnot* knot, int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {
    const int32_t lo[3] = {x1, y1, z1}, hi[3] = {x2, y2, z2};
    lattice_block_box(knot, lo, hi);
}

void print_curbs() {
    message_out("curbs at: ");
    for (int k = 0; k < 6; ++k)
        if (bfacf.curbs[k] != kCurbUnset) message_printf("%c=%d ", "xyz"[k % 3], bfacf.curbs[k]);
    message_out("\n");
}

void sfreeze_cylinder(int bead, int, int next, int) {
    if (arena.bead_pos[bead][0] > -0.5 || arena.bead_pos[next][0] > -0.5) return;
    char line[64];
    snprintf(line, sizeof line, "clk efreeze %d", bead);
    if (params.verbose) message_printf("%s\n", line);
    run(line);
}

}  // namespace

// ---- frozen edges

void bfacf_sfreeze_keyword(BfacfArgs&) { for_each_cylinder_ex(sfreeze_cylinder); }

void bfacf_efreeze_keyword(BfacfArgs& a) {
    int32_t site[3];
    if (a.n == 2) {
        const int b = a.ival(2);
        if (b < 0 || b >= arena.bead_count) {
            complainf_int("!hilarious choice of `%d' for bead number, ignoring", b);
            return;
        }
        for (int k = 0; k < 3; ++k) site[k] = nint(arena.bead_pos[b][k]);
    } else {
        for (int k = 0; k < 3; ++k) site[k] = a.ival(2 + k);
    }
    if (!lattice_freeze_edge_at(bfacf.knot.get(), site))
        complain_printf("!no edge found starting at (%d, %d, %d)", site[0], site[1], site[2]);
}

// ---- boxes and spheres

void bfacf_flip_sites_keyword(BfacfArgs& a) {
    if (!bfacf.knot) return;
    lattice_mark_flip_sites(bfacf.knot.get(), a.word(1)[0] == 'f' ? 1 : 0);
    bfacf_refill();
}

void bfacf_fill_box_keyword(BfacfArgs& a) {
    if (sphere_form(a)) {
        sphere_edit(a, 1);
        return;
    }
    int32_t lo[3], hi[3];
    if (!bfacf_parse_box(a, lo, hi, bfacf.fill_offset)) return;
    lattice_block_box(bfacf.knot.get(), lo, hi);
    changed();
}

void bfacf_clear_box_keyword(BfacfArgs& a) {
    if (sphere_form(a)) {
        sphere_edit(a, 0);
        return;
    }
    int32_t lo[3], hi[3];
    if (!bfacf_parse_box(a, lo, hi, bfacf.fill_offset)) return;
    lattice_clear_box(bfacf.knot.get(), lo, hi);
    bfacf.refill_pending = 1;
    changed();
}

void bfacf_box_keyword(BfacfArgs& a) {
    int32_t lo[3], hi[3];
    if (!bfacf_parse_box(a, lo, hi, bfacf.fill_offset)) return;
    LatticeKnot* knot = bfacf.knot.get();
    lattice_block_box(knot, lo, hi);
    int32_t in_lo[3], in_hi[3];
    for (int k = 0; k < 3; ++k) {
        in_lo[k] = lo[k] + 1;
        in_hi[k] = hi[k] - 1;
    }
    lattice_clear_box(knot, in_lo, in_hi);
    bfacf_refill();
    bfacf.auto_centring = 0;
}

void bfacf_sphere_keyword(BfacfArgs& a) {
    LatticeKnot* knot = bfacf.knot.get();
    if (!knot) return;
    const double r = a.rval(2), x = a.rval(3), y = a.rval(4), z = a.rval(5);
    std::string text;
    lattice_sphere(knot, 1, &text, r, x, y, z);
    if (params.verbose) report_sphere(text);
    lattice_dilate(knot);
    if (params.verbose) message_out("dilating lattice\n");
    lattice_sphere(knot, 0, &text, r, x, y, z);
    if (params.verbose) report_sphere(text);
    const int64_t hits = lattice_count_knot_sites(knot, 1);
    if (hits != 0) complain_printf("!knot path intersects sphere boundary (%lld sites)", static_cast<long long>(hits));
    if (params.verbose) message_out("refilling knot paths\n");
    bfacf_refill();
    bfacf.auto_centring = 0;
}

void bfacf_invert_keyword(BfacfArgs&) {
    lattice_invert(bfacf.knot.get());
    bfacf.refill_pending = 1;
    params.dirty = 1;
}

void bfacf_dilate_keyword(BfacfArgs& a) {
    LatticeKnot* knot = bfacf.knot.get();
    if (a.n == 2 && abbrev_match(a.word(2), "curb")) {
        message_out("dilating, avoiding the knot\n");
        lattice_mark_knot_sites(knot, 3);
        lattice_dilate(knot);
        lattice_mark_knot_sites(knot, 1);
    } else {
        lattice_dilate(knot);
    }
    params.dirty = 1;
}

// ---- slabs and plates

void bfacf_ldslab_keyword(BfacfArgs& a) {
    const int H = a.n >= 2 ? a.ival(2) : 2;
    if (arena.component_count != 1) {
        complain("!nuthin' loaded");
        return;
    }
    double zmin = arena.bead_pos[0][2], zmax = zmin;
    for (int32_t i = 0; i < arena.bead_count; ++i) {
        zmin = std::min(zmin, arena.bead_pos[i][2]);
        zmax = std::max(zmax, arena.bead_pos[i][2]);
    }
    const int height = nint(zmax - zmin);
    if (height > H) {
        complain_printf("!knot is too tall (%d) to fit in slab of height %d", height, H);
        return;
    }
    translate_knot(0, 0, -zmin);
    bfacf.auto_centring = 0;
    run("bfacf load");
    char line[96];
    snprintf(line, sizeof line, "bfacf clear 124 124 %d", H + 2);
    run(line);
    snprintf(line, sizeof line, "bfacf box -124 -124 -1 124 124 %d", H + 1);
    run(line);
}

void bfacf_fitslab_keyword(BfacfArgs&) {
    LatticeKnot* knot = bfacf.knot.get();
    if (!knot) return;
    int32_t mn[3], mx[3];
    lattice_bounding_box(*knot, mn, mx);
    constexpr int32_t kFar = 2000000000;
    block_plate(knot, -kFar, -kFar, mn[2] - 1, kFar, kFar, mn[2] - 1);
    block_plate(knot, -kFar, -kFar, mx[2] + 1, kFar, kFar, mx[2] + 1);
    message_printf("knot extends from z = %d to z = %d and fits in slab of height %d\n", mn[2], mx[2], mx[2] - mn[2]);
}

void bfacf_smbox_keyword(BfacfArgs& a) {
    LatticeKnot* knot = bfacf.knot.get();
    if (!knot) return;
    const int M = a.n >= 2 ? a.ival(2) : 1;
    int32_t mn[3], mx[3];
    lattice_bounding_box(*knot, mn, mx);
    char line[160];
    snprintf(line, sizeof line, "bfacf box %d %d %d %d %d %d", mn[0] - M, mn[1] - M, mn[2] - M, mx[0] + M, mx[1] + M,
             mx[2] + M);
    run(line);
}

void bfacf_squish_keyword(BfacfArgs& a) {
    int32_t lo[3], hi[3];
    if (!bfacf_parse_box(a, lo, hi, nullptr)) return;
    LatticeKnot* knot = bfacf.knot.get();
    if (!knot) return;
    block_plate(knot, lo[0], lo[1], lo[2] - 1, hi[0], hi[1], lo[2] - 1);
    bfacf.display_min[0] = lo[0];
    bfacf.display_min[1] = lo[1];
    bfacf.display_min[2] = lo[2] - 1;
    block_plate(knot, lo[0], lo[1], hi[2] + 1, hi[0], hi[1], hi[2] + 1);
    bfacf.display_max[0] = hi[0];
    bfacf.display_max[1] = hi[1];
    bfacf.display_max[2] = hi[2] + 1;
    changed();
}

// ---- moving walls and curbs

void bfacf_wall_keyword(BfacfArgs& a) {
    BfacfSession& s = bfacf;
    if (a.n == 3 && abbrev_match(a.word(2), "action")) {
        if (form_refused("bfacf wall action", kEffectDefinesBindings)) return;
        s.wall_action = a.word(3);
        message_printf("wall action set to `%s'\n", a.word(3));
        return;
    }
    LatticeKnot* knot = s.knot.get();
    if (!knot) return;
    int32_t mn[3], mx[3];
    lattice_bounding_box(*knot, mn, mx);
    const int32_t m = mx[0] >= 0 ? mx[0] : -1;
    block_plate(knot, m + 1, -54, -54, m + 3, 54, 54);
    if (m + 1 != s.wall_position) {
        // Announced only to a listener that defined the alias.
        if (alias_table_contains("~moveWallAnnounce")) {
            char line[64];
            snprintf(line, sizeof line, "~moveWallAnnounce %d", m + 1);
            run(line);
        }
    }
    s.wall_position = m + 1;
    changed();
    if (m + 1 == 0 && !s.wall_action.empty()) {
        const std::string action = s.wall_action;
        s.wall_action.clear();
        run(action);
    }
    if (a.ival(2) == 2) {
        if (30 >= mx[1] + 1) block_plate(knot, 0, mx[1] + 1, -2, 30, 30, 2);
        if (mn[1] - 1 > -30) block_plate(knot, 0, -30, -2, 30, mn[1] - 1, 2);
    }
}

void bfacf_curb_keyword(BfacfArgs& a) {
    BfacfSession& s = bfacf;
    if (a.n == 2 && std::strcmp(a.word(2), "init") == 0) {
        for (int32_t& c : s.curbs) c = kCurbUnset;
        return;
    }
    if (bfacf_guard_loaded()) return;
    if (a.n == 1) {
        print_curbs();
        return;
    }
    int face = 0;
    if (!lattice_curb_wall(s.knot.get(), a.word(2), a.n >= 3 ? a.ival(3) : 0, s.curbs, &face)) {
        complainf("!unknown option `%s'", a.word(2));
        return;
    }
    if (face >= 1 && face <= 6 && bfacf_hooks.music_note) bfacf_hooks.music_note(2 * face + 74, 127, true);
    changed();
}

// ---- tubes, objects and images

void bfacf_tube_keyword(BfacfArgs& a) {
    BfacfSession& s = bfacf;
    if (!equal_dimensions() || !s.knot) return;
    if (!bfacf_hooks.voxelize_knot) {
        complain("!bfacf tube is not available: no knot stamping");
        return;
    }
    const bool fill = a.word(1)[0] == 'f';
    LatticeKnot& knot = *s.knot;
    const int n = lattice_box.dimx;
    // The stamp puts the arena's origin at the cube's middle; the engine
    // knot's world origin sits at its own box origin, so the stamp is laid
    // into the occupancy shifted by that origin's offset from the middle.
    std::vector<unsigned char> grid(static_cast<size_t>(n) * n * n, 0);
    bfacf_hooks.voxelize_knot(grid.data(), n, 10, nint(params.sradius), 1);
    if (work_stop_requested()) return;   // a stamp of part of the knot
    int32_t shift[3];
    for (int k = 0; k < 3; ++k) shift[k] = knot.origin[k] - n / 2;
    for (int32_t z = 0; z < n; ++z)
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) {
                if (!grid[(static_cast<size_t>(z) * n + y) * n + x]) continue;
                const int32_t b[3] = {x + shift[0], y + shift[1], z + shift[2]};
                if (b[0] < 0 || b[0] >= n || b[1] < 0 || b[1] >= n || b[2] < 0 || b[2] >= n) continue;
                knot.occupancy.set(b, fill ? 1 : 0);
            }
    if (!fill) s.refill_pending = 1;
    s.auto_centring = 0;
}

void bfacf_object_keyword(BfacfArgs& a) {
    BfacfSession& s = bfacf;
    if (!equal_dimensions() || !s.knot) return;
    const int id = a.ival(2);
    const unsigned char value = a.n >= 3 && abbrev_match(a.word(3), "fill") ? 1 : 0;
    const int result = bfacf_hooks.rasterize_scenery ? bfacf_hooks.rasterize_scenery(id, value, *s.knot) : 1;
    if (result == 1) {
        complainf_int("!no scenery with ID number %d", id);
        return;
    }
    if (result == 2) {
        complainf_int("!scenery object #%d is not of the right kind", id);
        return;
    }
    s.refill_pending = 1;
    changed();
}

bool bfacf_image_to_lattice(const char* name, int a, int b, int mode) {
    if (mode == 0) {
        complain("!needs a file name");
        return false;
    }
    if (!equal_dimensions()) return false;
    LatticeKnot* knot = bfacf.knot.get();
    if (!knot) return false;
    std::string file = name;
    const size_t len = file.size();
    if (len < 4 || strcasecmp(file.c_str() + len - 4, ".ppm") != 0) file += ".ppm";
    if (!bfacf_hooks.read_image) {
        complain("!no image reader");
        return false;
    }
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = bfacf_hooks.read_image(file.c_str(), &w, &h);
    if (pixels.empty() || w <= 0 || h <= 0) return false;
    const int half = lattice_box.dimx / 2;
    int zlo = 2 - half, zhi = half - 2;
    if (mode == 2) {
        zlo = -a;
        zhi = a;
    } else if (mode == 3) {
        zlo = std::min(a, b);
        zhi = std::max(a, b);
    }
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const int y = r - h / 2, x = c - w / 2;
            if (std::abs(x) > half - 2 || std::abs(y) > half - 2) continue;
            const int32_t lo[3] = {x, y, zlo}, hi[3] = {x, y, zhi};
            const bool red = pixels[(static_cast<size_t>(r) * w + c) * 3] != 0;
            lattice_fill_box(knot, red ? 1 : 0, lo, hi);
        }
    message_printf("filled / cleared lattice with image `%s' from z = %d to z = %d\n", file.c_str(), zlo, zhi);
    return true;
}

void bfacf_image_keyword(BfacfArgs& a) {
    if (bfacf_image_to_lattice(a.word(2), a.ival(3), a.ival(4), a.n - 1)) changed();
}
