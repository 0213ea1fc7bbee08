// One mixer period with the load of a busy show: 32 or 64 sources, each on one or two of the six
// tracks and sending to the four monitor buses, every bus playing into its output ring and every
// track read by a tap. Reports the time of one period; the period has 10 ms to run. The second
// case gives every source a chain of a noise gate, a compressor, a three-band equaliser and a
// limiter, the heaviest usual chain. The last cases time one block through each filter of that
// chain alone, so that a change to one filter shows in its own line.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/engine/audio_shared.h"
#include "audio/filters/filter_kinds.h"
#include "audio/filters/filter_plan.h"
#include "audio/engine/mixer.h"

namespace {

using namespace tandra::audio;

std::vector<FilterEntry> heavy_chain() {
    auto entry = [](std::string kind, std::vector<double> settings) {
        FilterEntry filter;
        filter.kind = std::move(kind);
        filter.settings = std::move(settings);
        return filter;
    };
    return {entry("noise_gate", {-40, -50, 5, 100, 50}),
            entry("compressor", {4, -18, 5, 60, 3, 6}), entry("eq", {2, 0, -2}),
            entry("limiter", {-1, 60})};
}

// The sound each source pushes every period: two slow full-scale waves.
std::vector<float> period_sound() {
    std::vector<float> sound(960);
    for (std::size_t k = 0; k < 480; ++k) {
        sound[2 * k] = static_cast<float>(std::sin(k * 0.13));
        sound[2 * k + 1] = static_cast<float>(std::cos(k * 0.07));
    }
    return sound;
}

void mixer_period(benchmark::State& bench, bool filters) {
    const auto source_count = static_cast<std::size_t>(bench.range(0));
    AudioShared shared;
    RingRegistry rings;
    MixerState state(shared, rings, nullptr, std::chrono::seconds(1));

    std::vector<RingWriter> writers;
    MixerInputList list;
    for (std::size_t i = 0; i < source_count; ++i) {
        RingEnds ends = make_sample_ring(48000);
        writers.push_back(std::move(ends.writer));
        MixerInput input;
        input.plan.id = "source-" + std::to_string(i);
        input.plan.kind = input_kind::Pushed{48000, 2};
        input.plan.gain = 0.5f;
        input.plan.pan = static_cast<float>(i) / source_count;
        input.plan.tracks = (1u << (i % 6)) | 1u;
        input.plan.on_air = true;
        input.plan.bus_sends_set = true;
        input.plan.bus_sends = {1.0f, 0.5f, 0.25f, 0.125f};
        input.generation = i + 1;
        input.ring = RingHandover{std::move(ends.reader), 48000, 2};
        if (filters) {
            input.plan.filters = heavy_chain();
            input.chain = build_filter_chain({}, input.plan.filters, false);
        }
        list.push_back(std::move(input));
    }
    std::vector<MixerInputList> messages;
    messages.push_back(std::move(list));

    std::vector<RingReader> bus_readers;
    for (MonitorBus& bus : shared.monitor) {
        RingEnds ends = make_sample_ring(19200);
        bus.ring = std::move(ends.writer);
        bus_readers.push_back(std::move(ends.reader));
    }
    std::vector<tandra::Receiver<TapBlock>> track_taps;
    for (uint32_t t = 0; t < 6; ++t) {
        auto [sender, receiver] = tandra::make_channel<TapBlock>(100);
        shared.taps.push_back(TrackTap{t, std::move(sender)});
        track_taps.push_back(std::move(receiver));
    }

    const std::vector<float> period_input = period_sound();
    auto feed = [&] {
        for (RingWriter& writer : writers) {
            writer.write(period_input);
        }
    };
    auto drain = [&] {
        for (RingReader& reader : bus_readers) {
            reader.consume(reader.readable());
        }
        for (auto& tap : track_taps) {
            while (tap.try_recv()) {
            }
        }
        state.retired = Retired{};
    };
    // Prime every source before measuring.
    for (int p = 0; p < 8; ++p) {
        feed();
        mix_period(state, messages, period_deadline(state));
        drain();
    }

    for (auto _ : bench) {
        feed();
        mix_period(state, messages, period_deadline(state));
        drain();
    }
    bench.counters["sources"] = static_cast<double>(state.sources.size());
}

void BM_MixerPeriod(benchmark::State& bench) { mixer_period(bench, false); }
void BM_MixerPeriodWithFilters(benchmark::State& bench) { mixer_period(bench, true); }
BENCHMARK(BM_MixerPeriod)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixerPeriodWithFilters)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// One block through the filter at `position` of the heavy chain, fed what the filters before it
// leave of the mixer's sound, as in a source of the filtered mixer period.
void BM_FilterBlock(benchmark::State& bench) {
    const std::vector<FilterEntry> chain = heavy_chain();
    const auto position = static_cast<std::size_t>(bench.range(0));
    std::vector<std::unique_ptr<RuntimeFilter>> before;
    for (std::size_t i = 0; i < position; ++i) {
        before.push_back(build_running_filter(chain[i], false));
    }
    std::unique_ptr<RuntimeFilter> filter = build_running_filter(chain[position], false);
    const std::vector<float> sound = period_sound();
    Block input;
    Block block;
    auto next_input = [&] {
        std::copy(sound.begin(), sound.end(), input.begin());
        for (const std::unique_ptr<RuntimeFilter>& earlier : before) {
            run_filter_checked(*earlier, input, false, nullptr);
        }
    };
    for (int p = 0; p < 8; ++p) {
        next_input();
        block = input;
        run_filter_checked(*filter, block, false, nullptr);
    }
    // The input repeats every period, as the mixer benchmark's does.
    next_input();
    for (auto _ : bench) {
        block = input;
        run_filter_checked(*filter, block, false, nullptr);
        benchmark::DoNotOptimize(block);
    }
    bench.SetLabel(chain[position].kind);
}
BENCHMARK(BM_FilterBlock)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
