// One after-frame step of the software accumulation buffer on a 1920 x 1080
// window: the decay (GL_MULT), the new frame added (GL_ACCUM) and the sum
// turned back into pixels (GL_RETURN), without the readback and the drawing
// that OpenGL does. The step runs the three in one sweep, as the frames do;
// beside it the three passes one after the other (as the separate
// operations run them), and the reference, which walks the same arrays
// pixel by pixel and channel by channel in doubles, as a plain emulation
// would.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/accumulation.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr size_t kChannels = 4ul * kWidth * kHeight;

struct Frame {
    std::vector<float> sums = std::vector<float>(kChannels, 0.25f);
    std::vector<uint8_t> frame = std::vector<uint8_t>(kChannels);
    std::vector<uint8_t> shown = std::vector<uint8_t>(kChannels);
    Frame() {
        for (size_t i = 0; i < kChannels; i++) frame[i] = static_cast<uint8_t>(i * 7 % 251);
    }
};

void BM_AccumulationStep(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        state.PauseTiming();
        f.shown = f.frame;   // the readback
        state.ResumeTiming();
        accum_frame_step(f.sums.data(), f.shown.data(), kChannels, 0.8f, 0.2f, 1.0f);
        benchmark::DoNotOptimize(f.shown.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_AccumulationStep)->Unit(benchmark::kMillisecond);

void BM_AccumulationThreePasses(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        accum_multiply(f.sums.data(), kChannels, 0.8f);
        accum_add(f.sums.data(), f.frame.data(), kChannels, 0.2f);
        accum_return(f.sums.data(), f.shown.data(), kChannels, 1.0f);
        benchmark::DoNotOptimize(f.shown.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_AccumulationThreePasses)->Unit(benchmark::kMillisecond);

void BM_AccumulationStepReference(benchmark::State& state) {
    Frame f;
    const double decay = 0.8, accumulate = 0.2, ret = 1.0;
    for (auto _ : state) {
        for (int p = 0; p < kWidth * kHeight; p++) {
            for (int c = 0; c < 4; c++) {
                const size_t i = 4ul * p + c;
                double sum = f.sums[i] * decay;
                sum += f.frame[i] * accumulate / 255.0;
                f.sums[i] = static_cast<float>(sum);
                double v = std::round(f.sums[i] * ret * 255.0);
                f.shown[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
        benchmark::DoNotOptimize(f.shown.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_AccumulationStepReference)->Unit(benchmark::kMillisecond);

}  // namespace
