// The mesh writers on closed random-walk knots of 2,000 and 20,000 beads at
// the default subdivisions: `stlout` in binary, and `export` (the mesh-tube
// OBJ). The plain reference is the display pass into a counting sink,
// which computes the same tube without writing it; binary STL is also
// written to the null device, which leaves out what the system spends on
// the file's pages. Each reports its
// facets per second (STL: two a quad; OBJ: one face a quad) and the time
// per facet, which should not grow with the knot. The twist fix is off:
// it is one more display pass, not part of writing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/registrars.h"
#include "bench/bench_knots.h"
#include "core/parameters.h"
#include "export/mesh_obj.h"
#include "export/stl.h"
#include "model/arena.h"
#include "render/draw.h"
#include "render/geometry_sink.h"

namespace {

// A scratch folder for the files, removed at the end of the run; in memory
// where the system has a folder there, so that the writers are measured
// and not the disk.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        const bool in_memory = std::filesystem::is_directory("/dev/shm");
        std::string pattern = std::string(in_memory ? "/dev/shm" : "/tmp") + "/yw-mesh-bench-XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};
ScratchFolder scratch;

long counted = 0;
void count_end_quad() { ++counted; }

void make_knot(int beads) {
    // The registrars install the exporters' sinks in the draw functions.
    static const bool registered = (init_commands(), true);
    (void)registered;
    closed_gaussian_polygon(beads);
    params.smart = 0;
    draw_state.show_flags = kShowSmoothTubes;
    set_draw_function("normal");
}

void facet_rates(benchmark::State& state, double facets_per_pass) {
    const double facets = facets_per_pass * static_cast<double>(state.iterations());
    state.counters["facets/s"] = benchmark::Counter(facets, benchmark::Counter::kIsRate);
    state.counters["s/facet"] =
        benchmark::Counter(facets, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_display_pass_reference(benchmark::State& state) {
    make_knot(static_cast<int>(state.range(0)));
    sink.begin_quad = sink_noop_primitive;
    sink.normal = sink_noop;
    sink.vertex = sink_noop;
    sink.end_quad = count_end_quad;
    counted = 0;
    for (auto _ : state) draw_knot();
    set_draw_function("normal");
    // Counted as STL facets, two a quad, to set beside the STL writer.
    facet_rates(state, 2.0 * static_cast<double>(counted) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_display_pass_reference)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Binary STL into a file (in memory where possible), and through a link to
// the null device: the second is the writer alone, without the pages the
// system allocates for a file of 50 bytes a facet.
void binary_stl(benchmark::State& state, const char* file) {
    make_knot(static_cast<int>(state.range(0)));
    stl_options.flavour = 2;
    const std::string name = scratch.path + "/" + file;
    for (auto _ : state) stl_export(name.c_str(), "", 1, 0, 0);
    facet_rates(state, stl_options.facets);
}
void BM_binary_stl(benchmark::State& state) { binary_stl(state, "knot.stl"); }
void BM_binary_stl_to_null_device(benchmark::State& state) {
    const std::string link = scratch.path + "/null.stl";
    std::filesystem::remove(link);
    std::filesystem::create_symlink("/dev/null", link);
    binary_stl(state, "null.stl");
}
BENCHMARK(BM_binary_stl)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_binary_stl_to_null_device)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_export_obj(benchmark::State& state) {
    make_knot(static_cast<int>(state.range(0)));
    export_settings = ExportSettings();
    const std::string name = scratch.path + "/knot.obj";
    for (auto _ : state) export_to_file(name.c_str());
    facet_rates(state, mesh_export.quad_counts.empty() ? 0 : mesh_export.quad_counts[0]);
}
BENCHMARK(BM_export_obj)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
