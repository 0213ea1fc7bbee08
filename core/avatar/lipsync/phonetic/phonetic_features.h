#pragma once
// One frame of the viseme network's 42 features a block: the 40 log-mel bands less the
// speaker's own running band means (which adapt only while the voice is above the gate, from
// the network's trained means or a calibration), the level against the recent peak, and the
// level itself.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "answers/replies/pairing.h"
#include "avatar/lipsync/phonetic/voice_front_end.h"

namespace tandra::avatar {

inline constexpr size_t frame_features = 42;
using FeatureFrame = std::array<float, frame_features>;
using BandValues = std::array<float, mel_bands>;

struct PhoneticFeatures {
    VoiceFrontEnd front = new_voice_front_end();
    BandValues band_means{};
    BandValues reference_means{};
    BandValues log_mel{};
    uint32_t heard_frames = 0;  // saturating
    float peak_db = -120;
    float gate_db = -50;
    float gain = 1;
    uint32_t reference_frames = 0;
    float reference_peak_db = -120;
};

// Starting from the network's default band means (the first 40; missing ones count as 0).
PhoneticFeatures make_phonetic_features(std::span<const float> default_band_means);

struct FrameResult {
    float level_db;
    FeatureFrame features;
};
FrameResult make_frame_features(PhoneticFeatures& features, std::span<const float> block);

// Back to the reference: the front end's signal state zero, the means, heard frames and peak
// those of the reference.
void reset_phonetic_features(PhoneticFeatures& features);

// A calibration with exactly 40 band means becomes the reference (150 heard frames, its peak);
// anything else the default means. The state takes it at once when it has not adapted since its
// last reference, else at the next reset.
void seed_band_means(PhoneticFeatures& features, const std::optional<Calibration>& calibration,
                     std::span<const float> default_band_means);

}  // namespace tandra::avatar
