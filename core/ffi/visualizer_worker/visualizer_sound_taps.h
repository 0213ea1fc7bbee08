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

#include "audio/audio_engine.h"
#include "audio/audio_shared.h"
#include "ffi/visualizer/sample_ring.h"
#include "ffi/visualizer_worker/visualizer_feed.h"

namespace tandra {

// Writes interleaved stereo periods into one tap's ring; frames the ring has no room for are
// dropped (the worker is behind, and it reads only the newest sound anyway).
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

// The engine's tap lists for the given writing ends: one analyser per source key, the mix tap
// when there is one (the engine's lists are replaced whole, so none stays fed after a change).
void hand_taps_to_engine(audio::AudioEngine& engine,
                         std::vector<std::pair<std::string, visualizer::SampleProducer>> sources,
                         std::optional<visualizer::SampleProducer> mix);

}  // namespace tandra
