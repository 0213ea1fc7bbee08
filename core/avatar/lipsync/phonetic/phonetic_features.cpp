#include "avatar/lipsync/phonetic/phonetic_features.h"

#include <algorithm>
#include <limits>

namespace tandra::avatar {

namespace {

constexpr uint32_t calibrated_frames = 150;
constexpr float slowest_rate = 0.0033333334f;
constexpr float peak_fall_db = 0.03f;

BandValues first_bands(std::span<const float> values) {
    BandValues out{};
    std::copy_n(values.begin(), std::min(values.size(), out.size()), out.begin());
    return out;
}

}  // namespace

PhoneticFeatures make_phonetic_features(std::span<const float> default_band_means) {
    PhoneticFeatures f;
    f.reference_means = first_bands(default_band_means);
    f.band_means = f.reference_means;
    return f;
}

FrameResult make_frame_features(PhoneticFeatures& f, std::span<const float> block) {
    FrameResult out{};
    out.level_db = push_voice_block(f.front, block, f.gain);
    f.log_mel = log_mel_energies(f.front);
    if (out.level_db >= f.gate_db) {
        if (f.heard_frames < std::numeric_limits<uint32_t>::max()) {
            ++f.heard_frames;
        }
        const float rate = std::max(1.0f / (static_cast<float>(f.heard_frames) + 50), slowest_rate);
        for (size_t k = 0; k < mel_bands; ++k) {
            f.band_means[k] += (f.log_mel[k] - f.band_means[k]) * rate;
        }
    }
    if (out.level_db > f.peak_db) {
        f.peak_db = out.level_db;
    } else {
        f.peak_db = std::max(f.peak_db - peak_fall_db, f.gate_db + 12);
    }
    for (size_t k = 0; k < mel_bands; ++k) {
        out.features[k] = f.log_mel[k] - f.band_means[k];
    }
    out.features[40] = std::clamp((out.level_db - f.peak_db) / 20, -4.0f, 1.0f);
    out.features[41] = std::clamp((out.level_db + 40) / 20, -4.0f, 2.0f);
    return out;
}

void reset_phonetic_features(PhoneticFeatures& f) {
    clear_voice_front_end(f.front);
    f.band_means = f.reference_means;
    f.heard_frames = f.reference_frames;
    f.peak_db = f.reference_peak_db;
}

void seed_band_means(PhoneticFeatures& f, const std::optional<Calibration>& calibration,
                     std::span<const float> default_band_means) {
    if (calibration && calibration->cmn.size() == mel_bands) {
        f.reference_means = first_bands(calibration->cmn);
        f.reference_frames = calibrated_frames;
        f.reference_peak_db = calibration->peak_db;
    } else {
        f.reference_means = first_bands(default_band_means);
        f.reference_frames = 0;
        f.reference_peak_db = -120;
    }
    if (f.heard_frames == 0 || f.heard_frames == f.reference_frames) {
        f.band_means = f.reference_means;
        f.heard_frames = f.reference_frames;
        f.peak_db = f.reference_peak_db;
    }
}

}  // namespace tandra::avatar
