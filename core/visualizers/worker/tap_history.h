#pragma once
// What the visualizer worker keeps of one sound tap: the newest 8192 samples of each channel,
// drained from the tap's ring once per pass, and whether any of them is above silence.

#include <array>
#include <cstddef>
#include <vector>

#include "visualizers/sample_ring/sample_ring.h"

namespace tandra {

inline constexpr size_t tap_history_samples = 8192;
// Frames a tap's ring holds: a quarter of a second at 48 kHz.
inline constexpr uint64_t tap_ring_frames = 12000;

// A fixed ring of the newest samples of one channel, oldest first.
class ChannelHistory {
  public:
    void push(float sample);
    size_t size() const { return length_; }
    float operator[](size_t i) const { return samples_[(start_ + i) % tap_history_samples]; }

  private:
    std::vector<float> samples_ = std::vector<float>(tap_history_samples, 0.0f);
    size_t start_ = 0;
    size_t length_ = 0;
};

struct TapAnalyzer {
    explicit TapAnalyzer(visualizer::SampleConsumer consumer) : tap(std::move(consumer)) {}
    ChannelHistory left;
    ChannelHistory right;
    visualizer::SampleConsumer tap;
    bool has_signal = false;
};

// Takes every frame the ring holds into the histories, gives their slots back and updates
// `has_signal` (a sample above 1e-6 in either history).
void drain_tap(TapAnalyzer& analyzer);

}  // namespace tandra
