// The mesh writers on closed random-walk knots of 2,000 and 20,000 beads at
// the default subdivisions: `stlout` in binary and ASCII, `objout` (the
// smooth tube's OBJ) and `export` (the mesh-tube OBJ). The plain reference
// is the display pass into a counting sink, which computes the same tube
// without writing it. Every writer also writes to the null device, which
// leaves out what the system spends on the file's pages: that is the writer
// to set beside the reference. Each reports its facets per second (STL: two
// a quad; OBJ: one face a quad) and the time per facet, which should not
// grow with the knot; the reference reports both, s/facet for STL and
// s/quad for the OBJ faces. The twist fix is off: it is one more display
// pass, not part of writing.
//
// The CAD and rendering writers follow, to the null device: `dxf` (a DXF
// VERTEX record a tube point), `sdl` (an SDL control vertex a point),
// `povray` (a bicubic patch a quad) and `pfdxf` (a 3DFACE a quad). Each
// reports its quads per second as facets/s, to set beside the reference's
// s/quad; they run at 80,000 beads too, where each writes tens of
// megabytes (`povray` some 2 GB).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/registrars.h"
#include "bench/bench_knots.h"
#include "core/parameters.h"
#include "core/util/threaded_text.h"
#include "export/animate_commands.h"
#include "export/mesh_files.h"
#include "export/mesh_obj.h"
#include "export/nurbs.h"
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
    // Counted as STL facets, two a quad, to set beside the STL writer, and
    // as quads, one a face of the OBJ writers.
    const double quads = static_cast<double>(counted);
    facet_rates(state, 2.0 * quads / static_cast<double>(state.iterations()));
    state.counters["s/quad"] = benchmark::Counter(quads, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_display_pass_reference)->Arg(2000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The name of a file in the scratch folder, or of a link there to the null
// device: writing through the link is the writer alone, without the pages
// the system allocates for the file.
std::string target(const char* file, bool null_device) {
    const std::string name = scratch.path + "/" + file;
    if (null_device) {
        std::filesystem::remove(name);
        std::filesystem::create_symlink("/dev/null", name);
    }
    return name;
}

void stl(benchmark::State& state, uint32_t flavour, const char* file, bool null_device, int threads = 0) {
    make_knot(static_cast<int>(state.range(0)));
    stl_options.flavour = flavour;
    stl_options.text_threads = threads;
    const std::string name = target(file, null_device);
    for (auto _ : state) stl_export(name.c_str(), "", 1, 0, 0);
    facet_rates(state, stl_options.facets);
    stl_options.flavour = 1;
    stl_options.text_threads = 0;
}
void BM_binary_stl(benchmark::State& state) { stl(state, 2, "knot.stl", false); }
void BM_binary_stl_to_null_device(benchmark::State& state) { stl(state, 2, "null.stl", true); }
// The ASCII text is made on the threads of the second argument: timed by
// the clock, with the threads' work in it.
void BM_ascii_stl_to_null_device(benchmark::State& state) {
    stl(state, 1, "ascii.stl", true, static_cast<int>(state.range(1)));
    state.counters["threads"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_binary_stl)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_binary_stl_to_null_device)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ascii_stl_to_null_device)
    ->Args({2000, 1})
    ->Args({20000, 1})
    ->Args({2000, 8})
    ->Args({20000, 8})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void export_obj(benchmark::State& state, const char* file, bool null_device) {
    make_knot(static_cast<int>(state.range(0)));
    export_settings = ExportSettings();
    const std::string name = target(file, null_device);
    for (auto _ : state) export_to_file(name.c_str());
    facet_rates(state, mesh_export.quad_counts.empty() ? 0 : mesh_export.quad_counts[0]);
}
void BM_export_obj(benchmark::State& state) { export_obj(state, "knot.obj", false); }
void BM_export_obj_to_null_device(benchmark::State& state) { export_obj(state, "null.obj", true); }
BENCHMARK(BM_export_obj)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export_obj_to_null_device)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// objout: the vertex pass, then the face pass, each a display pass.
void BM_objout_to_null_device(benchmark::State& state) {
    make_knot(static_cast<int>(state.range(0)));
    const std::string name = target("objout.obj", true);
    params.verbose = 0;
    for (auto _ : state) obj_write_knot(name.c_str(), "", 1);
    facet_rates(state, static_cast<double>(arena.bead_count) * params.nsegments * params.ncurve);
}
BENCHMARK(BM_objout_to_null_device)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The CAD writers, each through its command's body with the file name as
// its one word; their text is made on the threads of the second argument
// (0: as many as they take, the counter says how many), timed by the clock.
void cad_writer(benchmark::State& state, const char* file, void (*write)(const std::string& name)) {
    make_knot(static_cast<int>(state.range(0)));
    threaded_text.threads = static_cast<int>(state.range(1));
    const std::string name = target(file, true);
    const std::string word = name.substr(0, name.rfind('.'));
    for (auto _ : state) write(word);
    facet_rates(state, static_cast<double>(arena.bead_count) * params.nsegments * params.ncurve);
    state.counters["threads"] = threaded_text_threads();
    threaded_text.threads = 0;
}
void BM_dxf_to_null_device(benchmark::State& state) {
    cad_writer(state, "dxf.dxf", [](const std::string& word) { dxf_mesh_export(word.c_str(), 1, 0, 0); });
}
void BM_sdl_to_null_device(benchmark::State& state) {
    cad_writer(state, "sdl.sdl", [](const std::string& word) { sdl_patch_export(word.c_str(), "", "", 1); });
}
void BM_povray_to_null_device(benchmark::State& state) {
    cad_writer(state, "povray.pov", [](const std::string& word) {
        static char words[2][kWordSize];
        snprintf(words[1], sizeof words[1], "%s", word.c_str());
        const int ivals[2] = {0, 0};
        povray_export(words, ivals, 1);
    });
}
void BM_pfdxf_to_null_device(benchmark::State& state) {
    cad_writer(state, "pfdxf.dxf", [](const std::string& word) { dxf_face_export(word.c_str(), "", 1); });
}
void cad_sizes(benchmark::internal::Benchmark* b) {
    for (int threads : {1, 0})
        for (int beads : {2000, 20000, 80000}) b->Args({beads, threads});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_dxf_to_null_device)->Apply(cad_sizes);
BENCHMARK(BM_sdl_to_null_device)->Apply(cad_sizes);
BENCHMARK(BM_povray_to_null_device)->Apply(cad_sizes);
BENCHMARK(BM_pfdxf_to_null_device)->Apply(cad_sizes);

}  // namespace
