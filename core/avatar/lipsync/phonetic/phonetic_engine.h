#pragma once
// The phonetic lip-sync engine, "phonetic": every 10 ms the viseme network hears the last few
// feature frames and its guesses become fifteen smoothly moving mouth-shape weights. The voice
// gate keeps room noise out, the mouth opens with loudness against the speaker's recent peak,
// consonants and vowels never add up to more than one mouth, each shape is held and eased in and
// out and blended into the next, and laughter has a weight of its own.

#include <array>
#include <expected>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "avatar/lipsync/lipsync_engine.h"
#include "avatar/lipsync/phonetic/phonetic_features.h"
#include "avatar/network/viseme_network.h"

namespace tandra::avatar {

inline constexpr size_t most_stacked_frames = 8;

class PhoneticEngine final : public LipSyncEngine {
  public:
    std::string_view engine_id() const override { return "phonetic"; }
    VowelWeights process_vowels(std::span<const float> block) override;
    VisemeWeights process_visemes(std::span<const float> block) override;
    float laughter_level() const override { return laughter_; }
    void reset_state() override;
    void set_bleed_floor(float level_db) override;
    void set_calibration(const std::optional<Calibration>& calibration) override;
    void set_tuning(const Tuning& tuning) override;
    EngineMeter read_meter() const override { return meter_; }
    std::optional<LipSyncQuality> engine_quality() const override { return quality_; }
    void carry_over_from(const LipSyncEngine& old) override;

    void set_quality(LipSyncQuality quality) { quality_ = quality; }
    const PhoneticFeatures& features() const { return features_; }
    const VisemeNetwork& network() const { return network_; }
    // Network steps so far, for those who check when the network runs.
    uint64_t network_steps() const { return steps_; }

  private:
    friend std::expected<std::unique_ptr<PhoneticEngine>, std::string> build_phonetic_engine(
        std::span<const uint8_t> network_file, const Tuning& tuning);
    PhoneticEngine() = default;
    void initial_state();
    void step();

    VisemeNetwork network_;
    PhoneticFeatures features_;
    std::optional<size_t> laughter_head_;
    std::array<size_t, most_stacked_frames> viseme_heads_{};  // sorted by frame offset
    size_t viseme_head_count_ = 0;
    size_t stacked_ = 1;  // frames the network hears at once
    FeatureFrame current_{};
    std::array<float, most_stacked_frames * frame_features> history_{};  // newest first
    bool needs_fill_ = true;
    bool warm_up_pending_ = true;
    Tuning tuning_;  // effective
    float bleed_floor_ = -std::numeric_limits<float>::infinity();
    bool gate_open_ = false;
    unsigned hold_count_ = 0;
    uint32_t quiet_frames_ = 30;
    bool silent_ = true;
    VisemeWeights probabilities_{};
    // The smoothing chain of shapes 1 to 14 (index 0, silence, unused).
    VisemeWeights held_{};
    std::array<unsigned, 15> hold_left_{};
    VisemeWeights follow_{};
    VisemeWeights blend_first_{};
    VisemeWeights blend_second_{};
    float laughter_ = 0;
    EngineMeter meter_;
    std::optional<LipSyncQuality> quality_;
    uint64_t steps_ = 0;
};

// The engine of a viseme network file (its quality none until set); the loader's error, or why
// the network does not fit the engine.
std::expected<std::unique_ptr<PhoneticEngine>, std::string> build_phonetic_engine(
    std::span<const uint8_t> network_file, const Tuning& tuning);

// The engine of the built-in network of that quality; a built-in network that does not load is
// a defect of the program, which stops.
std::unique_ptr<PhoneticEngine> make_builtin_phonetic_engine(LipSyncQuality quality);

// Adds weight x the softmax of a head's fifteen scores to `into`.
void mix_head_softmax(std::span<const float> scores, float weight, VisemeWeights& into);

}  // namespace tandra::avatar
