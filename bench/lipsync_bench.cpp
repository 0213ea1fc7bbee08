// The lip-sync engines' cost per 10 ms block of voice: the phonetic engine on the standard and
// high built-in networks (one network step each block) and the formant engine.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "avatar/lipsync/lipsync_engine.h"

namespace {

std::vector<float> voice_block() {
    std::vector<float> block(480);
    for (size_t i = 0; i < block.size(); ++i) {
        const double t = double(i) / 48000;
        block[i] = static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * 180 * t) +
                                      0.05 * std::sin(2 * std::numbers::pi * 760 * t));
    }
    return block;
}

void run_engine(benchmark::State& state, const char* id, tandra::avatar::LipSyncQuality quality) {
    auto engine = tandra::avatar::make_engine(id, tandra::avatar::Tuning{}, quality);
    const std::vector<float> block = voice_block();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine->process_visemes(block));
    }
}

void BM_PhoneticStandard(benchmark::State& state) {
    run_engine(state, "phonetic", tandra::avatar::LipSyncQuality::standard);
}
void BM_PhoneticHigh(benchmark::State& state) {
    run_engine(state, "phonetic", tandra::avatar::LipSyncQuality::high);
}
void BM_Formant(benchmark::State& state) {
    run_engine(state, "formant", tandra::avatar::LipSyncQuality::standard);
}

BENCHMARK(BM_PhoneticStandard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhoneticHigh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Formant)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
