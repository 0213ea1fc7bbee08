#pragma once
// The limiter: delays the sound by 240 frames (5 ms), finds the highest peak of the 241 frames
// coming, between samples too, and lowers the gain as soon as that peak enters, so the gain is
// already down when the peak is played. Afterwards the gain recovers with a one-pole release.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/filters/filter_chain.h"
#include "audio/engine/interpolation_kernel.h"

namespace tandra::audio {

inline constexpr std::size_t limiter_look_ahead = 240;
// A frame's peak may be held down to this share of the ceiling, never nearer.
inline constexpr float limiter_margin = 0.99f;

struct LimiterState {
    // The eight phases by tap: phase_taps[t][p] is tap t of phase p, so that one pass over the
    // taps gives all eight estimates between two samples at once.
    std::array<std::array<float, interpolation_phases>, interpolation_taps> phase_taps{};
    // The last 64 input samples of each channel, written twice so that every window of 64 is
    // contiguous: the window, oldest first, starts just after `history_next`.
    std::array<std::array<float, 2 * interpolation_taps>, 2> history{};
    std::size_t history_next = 0;
    // Bounds of the estimates between samples from the loudest positive and negative samples
    // of each group of 8 in a window. For a window that starts `r` samples into a group
    // (r = 0 to 7), positive_weights[j][r] is the largest sum any phase gives its positive taps
    // that fall into the window's j-th group, negative_weights[j][r] the same of the negative
    // taps' magnitudes.
    std::array<std::array<float, 8>, interpolation_taps / 8 + 1> positive_weights{};
    std::array<std::array<float, 8>, interpolation_taps / 8 + 1> negative_weights{};
    std::array<float, 2 * limiter_look_ahead> delay{};  // indexed by frame_counter modulo 240
    struct Peak {
        uint64_t frame = 0;
        float peak = 0.0f;
    };
    // A queue of falling peak estimates over the window: the first slot is the highest.
    std::array<Peak, limiter_look_ahead + 2> window{};
    std::size_t window_head = 0;
    std::size_t window_count = 0;
    uint64_t frame_counter = 0;
    float ceiling = 1.0f;
    float release_coef = 0.0f;
    float gain = 1.0f;
    float reduction = 0.0f;  // 1 - gain, the value the release works on
};

class LimiterFilter final : public RuntimeFilter {
  public:
    // Numbers: ceiling dB, release ms.
    explicit LimiterFilter(const FilterEntry& entry);

    const std::string& kind() const override { return kind_; }
    void process(std::span<float, block_samples> block, bool mono_input,
                 const Block* sidechain) override;
    void reset() override;
    void retune(const FilterEntry& entry) override;
    std::optional<float> limiter_gain() const override { return state_->gain; }

    const LimiterState& state() const { return *state_; }

  private:
    std::string kind_ = "limiter";
    std::unique_ptr<LimiterState> state_;  // large: kept apart and moved, never copied
};

}  // namespace tandra::audio
