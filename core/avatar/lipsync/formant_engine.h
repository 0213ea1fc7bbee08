#pragma once
// The lightest lip-sync engine, "formant": the vowel from the voice's formants, the opening from
// its loudness against a slowly falling peak; only the five vowel mouths move.

#include <array>
#include <vector>

#include "avatar/lipsync/formant_estimation.h"
#include "avatar/lipsync/lipsync_engine.h"

namespace tandra::avatar {

class FormantEngine final : public LipSyncEngine {
  public:
    explicit FormantEngine(const Tuning& tuning);

    std::string_view engine_id() const override { return "formant"; }
    VowelWeights process_vowels(std::span<const float> block) override;
    VisemeWeights process_visemes(std::span<const float> block) override;
    float laughter_level() const override { return 0; }
    void reset_state() override;
    void set_bleed_floor(float level_db) override;
    void set_calibration(const std::optional<Calibration>&) override {}
    void set_tuning(const Tuning& tuning) override;
    EngineMeter read_meter() const override { return meter_; }
    std::optional<LipSyncQuality> engine_quality() const override { return std::nullopt; }
    void carry_over_from(const LipSyncEngine&) override {}

  private:
    struct Section {
        float b0, b1, b2, a1, a2;
        float z1 = 0;
        float z2 = 0;
        float run(float in);
    };

    FormantTables tables_;
    std::vector<float> history_;  // the last 384 samples at 12 kHz, oldest first
    std::vector<float> fresh_;
    VowelTargets targets_{};
    std::array<Section, 2> filter_;  // a fourth-order Butterworth low-pass at 4500 Hz
    unsigned phase_ = 0;
    float bleed_floor_;
    float gain_ = 1;
    unsigned hold_ = 0;
    float peak_ = -120;
    VowelWeights smoothed_{};
    Tuning tuning_;
    EngineMeter meter_;
    bool open_ = false;
};

}  // namespace tandra::avatar
