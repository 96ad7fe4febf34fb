#include "app/lattice_links.h"

#include <cstdio>
#include <string>
#include <vector>

#include "dynamics/bfacf.h"
#include "export/image_readers.h"
#include "export/voxels.h"
#include "scene/eobj.h"
#include "scene/scenery.h"
#include "scene/txt.h"

namespace {

// A raw P5 or P6 image, top row first. The reader keeps a P6 image bottom
// row first (as textures want it) and a P5 image in file order.
std::vector<uint8_t> read_image_top_first(const char* name, int* width, int* height) {
    FILE* f = nullptr;
    int w = 0, h = 0, type = 0;
    if (!pnm_open_header(&f, name, &w, &h, &type)) return {};
    fclose(f);
    std::vector<uint8_t> pixels = read_pnm_image(name, width, height);
    if (pixels.empty() || type != 6) return pixels;
    const size_t row = static_cast<size_t>(*width) * 3;
    for (int r = 0; r < *height / 2; ++r)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(r * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((r + 1) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((*height - 1 - r) * row));
    return pixels;
}

void stamp_knot(unsigned char* grid, int n, int steps, int r, unsigned char stamp) {
    voxelize_knot2(grid, n, steps, r, stamp, 1.0);
}

// The marker object attached in the markers' group; the group as it was after.
void attach_marker(const char* name, const double at[3], int32_t group) {
    const int32_t before = scenery.group;
    scenery.group = group;
    attach_scenery_at(name, at);
    scenery.group = before;
}

int rasterize_object(int id, unsigned char value, LatticeKnot& knot) {
    const SceneryObject* o = scenery_by_id(id);
    if (!o) return 1;
    if (o->kind != kSceneryEobj || !o->eobj) return 2;
    eobj_rasterize_into_lattice(o->eobj, value, knot.occupancy.data(), lattice_box.dimx, knot.origin);
    return 0;
}

}  // namespace

void connect_lattice_services() {
    bfacf_hooks.attach_scenery = attach_marker;
    bfacf_hooks.delete_scenery_group = [](int32_t group) { scenery_delete_group(group); };
    bfacf_hooks.rasterize_scenery = rasterize_object;
    bfacf_hooks.read_image = read_image_top_first;
    bfacf_hooks.voxelize_knot = stamp_knot;
    bfacf_hooks.txt_push = [](bool push) { txt_pop(push ? 1 : 0); };
    bfacf_hooks.txt_delete_group = [](int32_t group) { txt_delete_group(group); };
}
