#pragma once
// The compressor and the expander share their state: a level detector (peak or RMS), an
// envelope with attack and release, and the gain change last applied.

#include <string>

#include "audio/filters/filter_chain.h"

namespace tandra::audio {

struct DynamicsState {
    float ratio = 4.0f;
    float threshold_db = -18.0f;
    float attack_coef = 0.0f;
    float release_coef = 0.0f;
    float makeup_gain = 1.0f;
    float knee_db = 0.0f;
    float mean_square = 0.0f;
    float envelope = 0.0f;
    float last_gain_db = 0.0f;  // the change applied to the last frame; 0 or less
    bool expander = false;
    bool rms = false;
};

class DynamicsFilter final : public RuntimeFilter {
  public:
    // Compressor numbers: ratio, threshold dB, attack ms, release ms, makeup dB, knee dB.
    // Expander numbers: ratio, threshold dB, attack ms, release ms, makeup dB, RMS (non-zero).
    DynamicsFilter(const FilterEntry& entry, bool expander);

    const std::string& kind() const override { return kind_; }
    void process(std::span<float, block_samples> block, bool mono_input,
                 const Block* sidechain) override;
    void reset() override;
    void retune(const FilterEntry& entry) override;
    std::optional<float> gain_reduction_db() const override { return state_.last_gain_db; }

    const DynamicsState& state() const { return state_; }
    // The gain change in dB the computer asks for at a detected level.
    float gain_change_db(float level_db) const;

  private:
    std::string kind_;
    DynamicsState state_;
    float loud_edge_ = 0.0f;   // a compressor's envelope at or under this changes nothing
    float quiet_edge_ = 0.0f;  // an expander's envelope at or over this changes nothing
};

}  // namespace tandra::audio
