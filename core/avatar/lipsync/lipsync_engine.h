#pragma once
// A lip-sync engine turns a microphone's sound, 480 samples (10 ms at 48 kHz) at a time, into
// mouth-shape weights. One engine a running pairing, owned by the lip-sync worker and never
// shared.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "avatar/settings/avatar_settings.h"
#include "avatar/vmc/viseme_sets.h"

namespace tandra::avatar {

inline constexpr size_t voice_block_samples = 480;

// The readout of the last block.
struct EngineMeter {
    float level_db = -120;  // after the input gain
    bool open = false;      // voice above the gate
    bool voiced = false;
    float f1 = 0;  // Hz, where the engine estimates formants
    float f2 = 0;
    friend bool operator==(const EngineMeter&, const EngineMeter&) = default;
};

class LipSyncEngine {
  public:
    virtual ~LipSyncEngine() = default;
    virtual std::string_view engine_id() const = 0;
    // Five weights, A, I, U, E, O, each 0 to 1 and summing to at most 1.
    virtual VowelWeights process_vowels(std::span<const float> block) = 0;
    virtual VisemeWeights process_visemes(std::span<const float> block) = 0;
    virtual float laughter_level() const = 0;
    // Forgets what it learned from past sound and all smoothing; settings stay.
    virtual void reset_state() = 0;
    // Quieter sound counts as another person's voice; NaN means no floor.
    virtual void set_bleed_floor(float level_db) = 0;
    virtual void set_calibration(const std::optional<Calibration>& calibration) = 0;
    virtual void set_tuning(const Tuning& tuning) = 0;
    virtual EngineMeter read_meter() const = 0;
    virtual std::optional<LipSyncQuality> engine_quality() const = 0;
    // Takes over what it can from an engine of its own kind; nothing from another kind.
    virtual void carry_over_from(const LipSyncEngine& old) = 0;
};

// "formant" gives the formant engine (quality none), "phonetic" the phonetic engine of the
// built-in network of that quality; any other text gives none.
std::unique_ptr<LipSyncEngine> make_engine(std::string_view engine_id, const Tuning& tuning,
                                           LipSyncQuality quality);

}  // namespace tandra::avatar
