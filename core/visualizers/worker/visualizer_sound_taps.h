#pragma once
// The audio engine's side of the visualizer taps: the listened sources' filtered sound and the
// stream mix written into the rings the visualizer worker drains, on the mixer thread and
// without blocking it, and the hand-over of new taps to the engine whenever the sounds the
// visualizers listen to change.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_shared.h"
#include "visualizers/sample_ring/sample_ring.h"
#include "visualizers/worker/visualizer_feed.h"

namespace tandra {

// Writes interleaved stereo periods into one tap's ring, each period whole or, when the ring has
// no room for all of it, not at all (the worker is behind, and it reads only the newest sound
// anyway). Never blocks and never allocates.
class TapRingWriter {
  public:
    explicit TapRingWriter(visualizer::SampleProducer producer) : producer_(std::move(producer)) {}
    void write(std::span<const float> interleaved, size_t frames);

  private:
    visualizer::SampleProducer producer_;
};

// One listened source's sound, as the engine hands it to its analysers.
class VisualizerSourceTap final : public audio::Analyser {
  public:
    explicit VisualizerSourceTap(visualizer::SampleProducer producer)
        : writer_(std::move(producer)) {}
    void analyse(std::span<const float> samples, std::size_t frames,
                 std::chrono::nanoseconds time) override;

  private:
    TapRingWriter writer_;
};

// The stream mix (track 1), once a period.
class VisualizerMixTap final : public audio::MixTap {
  public:
    explicit VisualizerMixTap(visualizer::SampleProducer producer) : writer_(std::move(producer)) {}
    void take(std::span<const float> track1, std::chrono::nanoseconds now) override;

  private:
    TapRingWriter writer_;
};

// One analyser per listened source key, for the engine's analyser list (whose other entries are
// the plug-in feeds').
std::vector<std::pair<std::string, std::shared_ptr<audio::Analyser>>> visualizer_source_analysers(
    std::vector<std::pair<std::string, visualizer::SampleProducer>> sources);

// The engine's mix-tap list: the mix tap when there is one (the list is replaced whole, so none
// stays fed after a change).
std::vector<std::shared_ptr<audio::MixTap>> visualizer_mix_taps(
    std::optional<visualizer::SampleProducer> mix);

}  // namespace tandra
