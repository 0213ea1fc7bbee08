#include "visualizers/worker/visualizer_sound_taps.h"

#include <algorithm>

namespace tandra {

void TapRingWriter::write(std::span<const float> interleaved, size_t frames) {
    frames = std::min(frames, interleaved.size() / 2);
    if (frames == 0) {
        return;
    }
    // The whole block or nothing: a block cut short would leave a gap in the sound the worker
    // reads as continuous.
    auto chunk = producer_.write_chunk(frames);
    if (!chunk) {
        return;
    }
    visualizer::fill_stereo(*chunk, interleaved, 0, frames);
}

void VisualizerSourceTap::analyse(std::span<const float> samples, std::size_t frames,
                                  std::chrono::nanoseconds) {
    writer_.write(samples, frames);
}

void VisualizerMixTap::take(std::span<const float> track1, std::chrono::nanoseconds) {
    writer_.write(track1, track1.size() / 2);
}

std::vector<std::pair<std::string, std::shared_ptr<audio::Analyser>>> visualizer_source_analysers(
    std::vector<std::pair<std::string, visualizer::SampleProducer>> sources) {
    std::vector<std::pair<std::string, std::shared_ptr<audio::Analyser>>> analysers;
    for (auto& [key, producer] : sources) {
        analysers.emplace_back(key, std::make_shared<VisualizerSourceTap>(std::move(producer)));
    }
    return analysers;
}

std::vector<std::shared_ptr<audio::MixTap>> visualizer_mix_taps(
    std::optional<visualizer::SampleProducer> mix) {
    std::vector<std::shared_ptr<audio::MixTap>> mix_taps;
    if (mix) {
        mix_taps.push_back(std::make_shared<VisualizerMixTap>(std::move(*mix)));
    }
    return mix_taps;
}

}  // namespace tandra
