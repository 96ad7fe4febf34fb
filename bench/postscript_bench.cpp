// EPS pages of closed random walks of 1,000, 10,000 and 100,000 beads: the
// curve method without and with crossing records, and the surface method
// (psmode 1). Apart from the depth sort a page costs the same per bead at
// every size. Beside them the crossing records of the page alone: the grid
// search the writer uses against the search over every pair of beads, which
// must find the same records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "bench/bench_knots.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "export/postscript.h"
#include "export/ps_curve.h"
#include "export/ps_options.h"
#include "model/arena.h"
#include "model/view_rotation.h"
#include "render/draw.h"

namespace {

void setup_once() {
    static const bool done = [] {
        init_commands();
        ps_options_reset();
        return true;
    }();
    (void)done;
}

// A closed random walk seen in a turned view, so that no axis of the walk
// lines up with the page.
void closed_random_walk(int n) {
    setup_once();
    closed_gaussian_polygon(n);
    draw_state.show_flags = kShowSmoothTubes;
    double* m = knot_rotation_matrix();
    const double c = 0.8, s = 0.6;
    for (int k = 0; k < 16; ++k) m[k] = k % 5 == 0;
    m[5] = c, m[9] = -s, m[6] = s, m[10] = c;
}

const std::string& page_name() {
    static const std::string name = [] {
        char folder[] = "/tmp/yw-bench-ps-XXXXXX";
        return std::string(mkdtemp(folder) ? folder : "/tmp") + "/page";
    }();
    return name;
}

void write_pages(benchmark::State& state, int mode, int crossings) {
    const int n = static_cast<int>(state.range(0));
    closed_random_walk(n);
    params.psmode = mode;
    params.psxing = crossings;
    params.ncurve = 1;
    params.smart = 0;
    for (auto _ : state) ps_output(page_name().c_str(), "", "", 1, 0.0);
    std::remove((page_name() + ".eps").c_str());
    // Printed with the prefix of its size: "5u" is 5 microseconds per bead.
    state.counters["s/bead"] = benchmark::Counter(static_cast<double>(n),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_curve_page(benchmark::State& s) { write_pages(s, 40, 0); }
void BM_curve_page_with_crossings(benchmark::State& s) { write_pages(s, 40, 1); }
void BM_surface_page(benchmark::State& s) { write_pages(s, 1, 0); }

template <bool reference>
void BM_page_crossings(benchmark::State& state) {
    closed_random_walk(static_cast<int>(state.range(0)));
    ps_view_frame();
    const PsExport& e = ps_export;
    // The records must be the same, whichever search finds them.
    static std::vector<PsCrossing> found_by_grid;
    std::vector<PsCrossing> found;
    for (auto _ : state) {
        found = reference ? ps_find_crossings_reference(e.R, e.U, e.V) : ps_find_crossings(e.R, e.U, e.V);
        benchmark::DoNotOptimize(found.data());
    }
    if (!reference) {
        found_by_grid = found;
    } else if (found_by_grid.size() == found.size()) {
        for (size_t k = 0; k < found.size(); ++k)
            if (found[k].i != found_by_grid[k].i || found[k].j != found_by_grid[k].j ||
                found[k].x != found_by_grid[k].x || found[k].sign != found_by_grid[k].sign) {
                state.SkipWithError("the two searches found different records");
                break;
            }
    } else if (!found_by_grid.empty()) {
        state.SkipWithError("the two searches found different numbers of records");
    }
    state.counters["crossings"] = static_cast<double>(found.size());
}

}  // namespace

BENCHMARK(BM_curve_page)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_curve_page_with_crossings)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_surface_page)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Each reference run follows the grid run of the same size and checks its records.
BENCHMARK(BM_page_crossings<false>)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_page_crossings<true>)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_page_crossings<false>)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_page_crossings<true>)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
