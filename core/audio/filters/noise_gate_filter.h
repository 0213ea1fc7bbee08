#pragma once
// The noise gate: opens when the sound rises above the open level, closes when its level falls
// below the close level, and once closed for the hold time ramps its gain down; while open it
// ramps its gain up.

#include <string>

#include "audio/filters/filter_chain.h"

namespace tandra::audio {

struct NoiseGateState {
    float open_level = 0.0f;
    float close_level = 0.0f;
    float attack_step = 1.0f;
    float release_step = 1.0f;
    float level_decay = 0.0f;  // how far the level falls a frame
    float hold_seconds = 0.0f;
    float gain = 0.0f;  // a new gate starts shut and silent
    float level = 0.0f;
    float hold_timer = 0.0f;  // seconds closed
    bool open = false;
};

class NoiseGateFilter final : public RuntimeFilter {
  public:
    // Numbers: open dB, close dB, attack ms, hold ms, release ms.
    explicit NoiseGateFilter(const FilterEntry& entry);

    const std::string& kind() const override { return kind_; }
    void process(std::span<float, block_samples> block, bool mono_input,
                 const Block* sidechain) override;
    void reset() override;
    void retune(const FilterEntry& entry) override;

    const NoiseGateState& state() const { return state_; }

  private:
    std::string kind_ = "noise_gate";
    NoiseGateState state_;
};

}  // namespace tandra::audio
