// Attempted moves per second of the lattice sampler's attempt loop, for
// BFACF, BFACFq, kjc and move0 on three walks: an unknot grown from the unit
// square at z = 0.2135, a trefoil near 100 edges at z = 0.208 and a walk of
// about 2,000 edges at the critical fugacity, kept between 1,900 and 2,100
// edges. Each stands beside the plain
// reference engine (bench/bfacf_reference.h) run from the same state with
// the same seed, and, for BFACF, beside the attempt loop over other site
// layouts: one bit per site, and bricks of 4 x 4 x 4 sites in one cache
// line.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "bench/bfacf_reference.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "dynamics/bfacf.h"
#include "dynamics/bfacf_kernel.h"
#include "dynamics/bfacf_moves.h"
#include "model/arena.h"

namespace {

constexpr int64_t kBatch = 1000000;   // attempts per benchmark iteration

void run(const std::string& line) { execute_line(std::string(line)); }

enum Scene { kUnknot, kTrefoil, kLongWalk };

// Puts the scene's walk into the engine with the method chosen and the
// generator at a fixed state.
LatticeKnot& prepare(Scene scene, const char* method) {
    static const bool registered = (init_commands(), true);
    (void)registered;
    params.verbose = 0;
    channels.graphics = 0;
    interp.running = 1;
    if (arena.bead_capacity < 20000) allocate_beads(20000, 1);
    if (arena.component_capacity < 1022) allocate_components(1022, 1);
    run("bfacf init");
    run("bfacf jitter 0");
    sRand(2024);
    switch (scene) {
        case kUnknot:
            run("bfacf news NESW");
            run("bfacf z 0.2135");
            break;
        case kTrefoil:
            run(std::string("bfacf load ") + YW_SOURCE_HOME + "/basic/mscl/3_1.k");
            run("bfacf z 0.208");
            run("bfacf runtolength 100");
            break;
        case kLongWalk:
            run("bfacf news NESW");
            run("bfacf z 0.25");
            run("bfacf runtolength 2000");
            run("bfacf z 0.2134");
            run("bfacf nedges 1900 2100");
            break;
    }
    run(std::string("bfacf method ") + method);
    sRand(108);
    if (!bfacf.knot) {
        fprintf(stderr, "bfacf_bench: the scene's walk did not load\n");
        std::abort();
    }
    return *bfacf.knot;
}

int32_t method_code(const char* method) {
    const std::string m = method;
    return m == "BFACFq" ? kMethodBfacfQ : m == "kjc" ? kMethodKjc : m == "move0" ? kMethodMove0 : kMethodBfacf;
}

void report(benchmark::State& state, int64_t attempts, int32_t edges) {
    state.counters["attempts_per_s"] = benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kIsRate);
    state.counters["edges"] = edges;
}

void BM_engine(benchmark::State& state, Scene scene, const char* method) {
    LatticeKnot& knot = prepare(scene, method);
    const int32_t code = method_code(method);
    int64_t attempts = 0;
    for (auto _ : state) {
        bfacf_attempts(knot, code, kBatch);
        attempts += kBatch;
    }
    report(state, attempts, knot.edge_count);
}

void BM_reference(benchmark::State& state, Scene scene, const char* method) {
    LatticeKnot& knot = prepare(scene, method);
    auto r = reference::copy_of(knot, random_stream.random_state);
    const int32_t code = method_code(method);
    int64_t attempts = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < kBatch; ++i) r->step(code);
        attempts += kBatch;
    }
    report(state, attempts, r->edge_count);
}

// ---- other site layouts

// One bit per site, in the linear site order.
class BitSites {
public:
    explicit BitSites(const LatticeKnot& knot) : words_(static_cast<size_t>(lattice_box.volume / 64 + 1), 0) {
        for_each_knot_site(knot, [&](const int32_t* s) { set(s); });
    }
    static int64_t index(const int32_t s[3]) { return LatticeOccupancy::index(s); }
    unsigned char at(const int32_t s[3]) const {
        const int64_t i = index(s);
        return (words_[static_cast<size_t>(i >> 6)] >> (i & 63)) & 1;
    }
    bool taken(const int32_t s[3]) const { return at(s) == 1; }
    void set(const int32_t s[3], unsigned char value = 1) {
        const int64_t i = index(s);
        const uint64_t bit = uint64_t{1} << (i & 63);
        if (value) words_[static_cast<size_t>(i >> 6)] |= bit;
        else words_[static_cast<size_t>(i >> 6)] &= ~bit;
    }
    void clear(const int32_t s[3]) { set(s, 0); }

private:
    std::vector<uint64_t> words_;
};

// One byte per site, the box cut into bricks of 4 x 4 x 4 sites that each
// fill one 64-byte line.
class BrickSites {
public:
    explicit BrickSites(const LatticeKnot& knot)
        : bx_((lattice_box.dimx + 3) / 4), by_((lattice_box.dimy + 3) / 4), bz_((lattice_box.dimz + 3) / 4),
          bytes_(static_cast<size_t>(bx_) * by_ * bz_ * 64 + 64, 0) {
        for_each_knot_site(knot, [&](const int32_t* s) { set(s); });
    }
    int64_t index(const int32_t s[3]) const {
        const int64_t brick = (s[0] >> 2) + bx_ * ((s[1] >> 2) + static_cast<int64_t>(by_) * (s[2] >> 2));
        return brick * 64 + (s[0] & 3) + 4 * (s[1] & 3) + 16 * (s[2] & 3);
    }
    unsigned char at(const int32_t s[3]) const { return bytes_[static_cast<size_t>(index(s))]; }
    bool taken(const int32_t s[3]) const { return at(s) == 1; }
    void set(const int32_t s[3], unsigned char value = 1) { bytes_[static_cast<size_t>(index(s))] = value; }
    void clear(const int32_t s[3]) { set(s, 0); }

private:
    int32_t bx_, by_, bz_;
    std::vector<unsigned char> bytes_;
};

template <typename Sites>
void BM_layout(benchmark::State& state, Scene scene) {
    LatticeKnot& knot = prepare(scene, "BFACF");
    Sites sites(knot);
    int64_t attempts = 0;
    for (auto _ : state) {
        BfacfKernel<Sites>(knot, sites).run(kMethodBfacf, kBatch);
        attempts += kBatch;
    }
    report(state, attempts, knot.edge_count);
}

// Thirty batches each: the unknot grows over the run the same way every time.
#define YW_SAMPLER_BENCH(NAME, SCENE, METHOD)                                                          \
    BENCHMARK_CAPTURE(BM_engine, NAME, SCENE, METHOD)->Iterations(30)->Unit(benchmark::kMillisecond);    \
    BENCHMARK_CAPTURE(BM_reference, NAME, SCENE, METHOD)->Iterations(30)->Unit(benchmark::kMillisecond)

YW_SAMPLER_BENCH(unknot_BFACF, kUnknot, "BFACF");
YW_SAMPLER_BENCH(unknot_BFACFq, kUnknot, "BFACFq");
YW_SAMPLER_BENCH(unknot_kjc, kUnknot, "kjc");
YW_SAMPLER_BENCH(unknot_move0, kUnknot, "move0");
YW_SAMPLER_BENCH(trefoil_BFACF, kTrefoil, "BFACF");
YW_SAMPLER_BENCH(trefoil_BFACFq, kTrefoil, "BFACFq");
YW_SAMPLER_BENCH(trefoil_kjc, kTrefoil, "kjc");
YW_SAMPLER_BENCH(trefoil_move0, kTrefoil, "move0");
YW_SAMPLER_BENCH(walk2000_BFACF, kLongWalk, "BFACF");
YW_SAMPLER_BENCH(walk2000_BFACFq, kLongWalk, "BFACFq");
YW_SAMPLER_BENCH(walk2000_kjc, kLongWalk, "kjc");
YW_SAMPLER_BENCH(walk2000_move0, kLongWalk, "move0");

// The knot's own bytes, through the kernel as the other layouts.
void BM_byte_sites(benchmark::State& state, Scene scene) {
    LatticeKnot& knot = prepare(scene, "BFACF");
    int64_t attempts = 0;
    for (auto _ : state) {
        BfacfKernel<LatticeOccupancy>(knot, knot.occupancy).run(kMethodBfacf, kBatch);
        attempts += kBatch;
    }
    report(state, attempts, knot.edge_count);
}
void BM_bit_sites(benchmark::State& state, Scene scene) { BM_layout<BitSites>(state, scene); }
void BM_brick_sites(benchmark::State& state, Scene scene) { BM_layout<BrickSites>(state, scene); }

#define YW_LAYOUT_BENCH(NAME, SCENE)                                                                     \
    BENCHMARK_CAPTURE(BM_byte_sites, NAME, SCENE)->Iterations(30)->Unit(benchmark::kMillisecond);       \
    BENCHMARK_CAPTURE(BM_bit_sites, NAME, SCENE)->Iterations(30)->Unit(benchmark::kMillisecond);        \
    BENCHMARK_CAPTURE(BM_brick_sites, NAME, SCENE)->Iterations(30)->Unit(benchmark::kMillisecond)

YW_LAYOUT_BENCH(unknot, kUnknot);
YW_LAYOUT_BENCH(trefoil, kTrefoil);
YW_LAYOUT_BENCH(walk2000, kLongWalk);

}  // namespace
