#pragma once
// The limiter: looks 240 frames (5 ms) ahead, finds the highest peak coming, between samples
// too, and lowers the gain before that peak is played, so nothing leaves above the ceiling.

#include <array>
#include <cstdint>
#include <string>

#include "audio/filter_chain.h"
#include "audio/interpolation_kernel.h"

namespace tandra::audio {

inline constexpr std::size_t limiter_look_ahead = 240;

struct LimiterState {
    // The eight phases by tap: taps[t][p] is tap t of phase p, so that one pass over the taps
    // gives all eight values between two samples at once.
    std::array<std::array<float, interpolation_phases>, interpolation_taps> taps{};
    // The last 64 samples of each channel, written twice so that every window of 64 is
    // contiguous: the window starts just after `history_next`.
    std::array<std::array<float, 2 * interpolation_taps>, 2> history{};
    std::size_t history_next = 0;
    // The most any phase can make of a window whose samples stay within 1: the sum of its
    // taps' magnitudes. A block whose samples times this stay under the ceiling has no peak
    // between samples above it, and skips the interpolation.
    float tap_bound = 1.0f;
    std::array<float, 2 * limiter_look_ahead> delay{};
    std::size_t delay_head = 0;
    struct Peak {
        uint64_t frame = 0;
        float peak = 0.0f;
    };
    // The falling peaks of the window: the front is the highest.
    std::array<Peak, limiter_look_ahead + 2> queue{};
    std::size_t queue_head = 0;
    std::size_t queue_length = 0;
    uint64_t frame = 0;
    float ceiling = 1.0f;
    float release_coef = 0.0f;
    float gain = 1.0f;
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
    float incoming_peak(float left, float right, bool between_samples);

    std::string kind_ = "limiter";
    std::unique_ptr<LimiterState> state_;  // large: kept apart and moved, never copied
};

}  // namespace tandra::audio
