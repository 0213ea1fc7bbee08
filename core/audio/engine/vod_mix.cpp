#include <algorithm>

#include "audio/engine/mixer.h"
#include "audio/engine/split.h"

namespace tandra::audio {

namespace {

bool listed(const std::vector<std::string>& sources, const std::string& id) {
    return std::find(sources.begin(), sources.end(), id) != sources.end();
}

void add_delayed(DelayLine& line, uint64_t frames, const Block& in, Block& mix) {
    line.resize(static_cast<std::size_t>(frames));
    if (line.size() == 0) {
        for (std::size_t i = 0; i < block_samples; ++i) {
            mix[i] += in[i];
        }
        return;
    }
    for (std::size_t k = 0; k < period_frames; ++k) {
        const std::array<float, 2> out = line.push_pop({in[2 * k], in[2 * k + 1]});
        mix[2 * k] += out[0];
        mix[2 * k + 1] += out[1];
    }
}

}  // namespace

SharedBlock make_vod_mix(MixerState& state, const std::vector<std::string>& sources,
                         std::chrono::nanoseconds& time) {
    // No late block waits longer than the most a splitter may lag, so no delay line is sized
    // from a number nobody checked.
    constexpr uint64_t most = max_split_latency_frames + split_delay_frames;
    uint64_t largest = 0;
    for (const VodBlock& late : state.vod) {
        largest = std::max(largest, std::min(late.latency, most));
    }
    std::shared_ptr<Block> mix = state.pool.take();
    std::shared_ptr<Block> base = state.pool.take();
    for (const KeyedBlock& member : state.members) {
        const bool late = std::any_of(state.vod.begin(), state.vod.end(), [&](const VodBlock& v) {
            return *v.source == *member.source;
        });
        if (!late && listed(sources, *member.source)) {
            for (std::size_t i = 0; i < block_samples; ++i) {
                (*base)[i] += (*member.block)[i];
            }
        }
    }
    // Everything is held back to the latest source, so that the sources stay in step.
    add_delayed(state.vod_base, largest, *base, *mix);
    for (const VodBlock& late : state.vod) {
        if (listed(sources, *late.source)) {
            DelayLine& line = state.vod_alignment.try_emplace(*late.source).first->second;
            add_delayed(line, largest - std::min(late.latency, most), *late.block, *mix);
        }
    }
    time -= std::chrono::nanoseconds(static_cast<int64_t>(largest) * 1'000'000'000 / 48000);
    return mix;
}

}  // namespace tandra::audio
