// Picking under the pointer, run on every pointer motion: the pick that
// reads the camera's matrices once and projects every bead from that copy,
// beside the plain pick that rebuilds the matrices for every bead, on a
// torus knot of 20,000 beads seen through a perspective camera, with the
// pointer over a bead and over empty space.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/torus_knot.h"
#include "ui/camera.h"
#include "ui/select.h"
#include "ui/windows.h"

namespace {

constexpr int kWindow = 800;

// The camera 160 units away, 60 degrees wide, over an 800 x 800 window.
void perspective_camera() {
    ViewState& v = view_state;
    const double eye[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -160, 1};
    std::memcpy(v.base_modelview, eye, sizeof eye);
    const double f = 1 / std::tan(M_PI / 6), n = 1, far_plane = 400;
    const double projection[16] = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, (far_plane + n) / (n - far_plane), -1,
                                   0, 0, 2 * far_plane * n / (n - far_plane), 0};
    std::memcpy(v.cached_projection, projection, sizeof projection);
    v.cached_viewport[0] = v.cached_viewport[1] = 0;
    v.cached_viewport[2] = v.cached_viewport[3] = kWindow;
    knot_modelview(v.cached_modelview);
    v.cache_state = 0;
    windows.records[0].reshaped_width = windows.records[0].reshaped_height = kWindow;
}

// The pointer (GLUT's y) 3 pixels beside bead 0, or in a corner.
void pointer(bool over_bead, int* x, int* y) {
    if (!over_bead) {
        *x = *y = 5;
        return;
    }
    double w[3];
    world_to_window(w, arena.bead_pos[0]);
    *x = static_cast<int>(w[0]) + 3;
    *y = kWindow - static_cast<int>(w[1]);
}

template <void (*pick)(int, int)>
void run(benchmark::State& state) {
    build_torus_knot(static_cast<int>(state.range(0)));
    perspective_camera();
    int x, y;
    pointer(state.range(1) != 0, &x, &y);
    for (auto _ : state) {
        pick(x, y);
        benchmark::DoNotOptimize(selection.pick.index);
    }
    state.counters["kind"] = selection.pick.kind;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_pick_under_mouse(benchmark::State& state) { run<pick_under_mouse>(state); }
void BM_pick_rereading_matrices_per_bead(benchmark::State& state) {
    run<pick_under_mouse_reference>(state);
}

BENCHMARK(BM_pick_under_mouse)->Args({20000, 1})->Args({20000, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pick_rereading_matrices_per_bead)->Args({20000, 1})->Args({20000, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
